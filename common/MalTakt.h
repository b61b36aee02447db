#pragma once
// The paints of a window at a pace the eye can follow. A machine that
// uploads short programs one after the other changes the status lines many
// times for each program, and each pass of the event loop (a handler's own
// loop too) would paint the window again. The first paint after a quiet
// spell comes at once; a request that follows sooner than the pause after the
// end of the last paint waits until then, when everything changed meanwhile
// is painted in one pass. The pause is kIntervallMs, or ten times as long as
// the last paint took (a display that answers slowly, a busy machine), so
// that painting takes at most a tenth of the time, yet at most
// kLaengstePauseMs: the status lines still change several times a second.
// While a transfer holds the window, the pause is kLaengstePauseMs: each
// paint waits for the display's answer (an X server under load takes
// milliseconds), and a reception waits with it for the next packet.
// No change is lost: the request is only held back.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

class TMalTakt : public QObject {
public:
  static constexpr int kIntervallMs = 20;
  static constexpr int kLaengstePauseMs = 250;

  // Watches the top-level window fenster (its paints are requested of it).
  explicit TMalTakt(QWidget* fenster, int IntervallMs = kIntervallMs);

  // A transfer holds the window (true) or has let it go (false): its end is
  // painted at once.
  void SetzeUebertragung(bool laeuft);

protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;

private:
  QWidget* m_fenster;
  int m_intervall;
  QElapsedTimer m_gemalt;  // since the end of the last paint
  qint64 m_dauer = 0;      // how long the last paint took
  bool m_uebertragung = false;
  QTimer m_nachholen;      // delivers a held request when the interval is over
};
