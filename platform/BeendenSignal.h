#pragma once
// SIGTERM and SIGHUP (log-out, shut-down, kill) end the program as the user
// would, not in the middle of what it writes: the handler only writes the
// signal's number into a socket pair, and the event loop reads it and asks
// the owner to end. A safety exit follows if the ending does not come through.
#include <QObject>
#include <functional>

class QSocketNotifier;

class TBeendenSignal : public QObject {
  Q_OBJECT
public:
  // One object per program; it takes SIGTERM and SIGHUP until it goes.
  explicit TBeendenSignal(QObject* parent = nullptr);
  ~TBeendenSignal() override;

  // Called in the event loop for each signal; Erstes is true for the first.
  std::function<void(int Signal, bool Erstes)> Beenden;

  // After the first signal: ends the process with 0 after ms milliseconds
  // when it is still running then (a loop that handles no events, an ending
  // that hangs); files being written are dropped first.
  static constexpr int kNotausgangMs = 4500;
  static void StarteNotausgang(int ms = kNotausgangMs);

private:
  void Lesen();
  QSocketNotifier* m_notifier = nullptr;
  bool m_erstes = true;
};
