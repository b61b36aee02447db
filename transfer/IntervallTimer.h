#pragma once
// A timer whose interval comes from a setting in which 0 (or less) means
// "off": such a timer never fires, where a plain QTimer with interval 0 would
// fire on every pass of the event loop.
#include <QTimer>

class TIntervallTimer {
public:
  // Wraps a timer the owner keeps (for its object name and signal); without
  // one the wrapper makes its own.
  explicit TIntervallTimer(QTimer* timer = nullptr);
  ~TIntervallTimer();
  TIntervallTimer(const TIntervallTimer&) = delete;
  TIntervallTimer& operator=(const TIntervallTimer&) = delete;

  // ms; 0 or less switches the timer off until a positive interval is set.
  void setInterval(int ms);
  int interval() const { return m_intervall; }
  // Arms the timer; does nothing while the interval is off.
  void start();
  void stop();
  // On and off as a Delphi timer's Enabled.
  void setEnabled(bool an) { an ? start() : stop(); }
  bool isActive() const { return m_timer->isActive(); }
  QTimer* timer() const { return m_timer; }

private:
  QTimer* m_timer;
  bool m_eigen;
  int m_intervall = 0;
};
