#pragma once
// A shown value that follows a fast stream of changes. Laying out a text in
// a line edit costs more than a small packet of a flood takes to handle, and
// a control window that a machine's uploads fill would lay out every
// program, so the latest value is shown at most once per interval; a value
// that comes sooner is held and shown when the interval is over, so the last
// one of a burst is never lost.
#include "platform/Uhr.h"

#include <QString>
#include <QTimer>

#include <functional>
#include <utility>

template <typename T>
class TGedrosselt {
public:
  static constexpr int kIntervallMs = 100;

  explicit TGedrosselt(std::function<void(T)> Zeigen, int IntervallMs = kIntervallMs)
      : m_zeigen(std::move(Zeigen)), m_intervall(IntervallMs) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Nachreichen(); });
  }
  TGedrosselt(const TGedrosselt&) = delete;
  TGedrosselt& operator=(const TGedrosselt&) = delete;

  // Shows the value now, or holds it when the last one was shown less than an
  // interval ago.
  void Setze(T Wert) {
    const qint64 jetzt = uhr().tickMs();
    const qint64 frist = m_gezeigt + m_intervall;
    if (m_frei || jetzt >= frist) {
      m_frei = false;
      m_gezeigt = jetzt;
      Zeige(std::move(Wert));
      return;
    }
    m_wert = std::move(Wert);
    m_gehalten = true;
    if (!m_timer.isActive()) m_timer.start(int(frist - jetzt));
  }
  // Shows a held value now: before the value is read or others write it.
  void Nachreichen() {
    if (!m_gehalten) return;
    // The clock may have stood still (or the event came early): the shown value counts from now.
    m_gezeigt = uhr().tickMs();
    Zeige(std::exchange(m_wert, T()));
  }
  // Drops a held value; the next one shows at once.
  void Verwerfen() {
    m_frei = true;
    m_gehalten = false;
    m_wert = T();
    m_timer.stop();
  }
  bool Gehalten() const { return m_gehalten; }

private:
  void Zeige(T Wert) {
    m_gehalten = false;
    m_timer.stop();
    m_zeigen(std::move(Wert));
  }

  std::function<void(T)> m_zeigen;
  int m_intervall;
  QTimer m_timer;
  T m_wert{};
  bool m_gehalten = false;
  bool m_frei = true;    // the next value may show at once
  qint64 m_gezeigt = 0;  // tick of the last value shown by Setze
};

// A status text.
using TGedrosselteAnzeige = TGedrosselt<QString>;
