#pragma once
// A status text that follows a fast stream of changes. Laying out a text in
// a line edit costs more than a small packet of a flood takes to handle, so
// the latest text is shown at most once per interval; a text that comes
// sooner is held and shown when the interval is over, so the last one of a
// burst is never lost.
#include <QString>
#include <QTimer>

#include <functional>

class TGedrosselteAnzeige {
public:
  static constexpr int kIntervallMs = 100;

  explicit TGedrosselteAnzeige(std::function<void(const QString&)> Zeigen, int IntervallMs = kIntervallMs);
  TGedrosselteAnzeige(const TGedrosselteAnzeige&) = delete;
  TGedrosselteAnzeige& operator=(const TGedrosselteAnzeige&) = delete;

  // Shows the text now, or holds it when the last one was shown less than an
  // interval ago.
  void Setze(const QString& Text);
  // Shows a held text now: before the status is read or others write it.
  void Nachreichen();
  // Drops a held text; the next one shows at once.
  void Verwerfen();
  bool Gehalten() const { return m_gehalten; }

private:
  void Zeige(const QString& Text);

  std::function<void(const QString&)> m_zeigen;
  int m_intervall;
  QTimer m_timer;
  QString m_text;
  bool m_gehalten = false;
  bool m_frei = true;      // the next text may show at once
  qint64 m_gezeigt = 0;    // tick of the last text shown by Setze
};
