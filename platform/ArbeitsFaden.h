#pragma once
// A worker thread for one long output (painting pages onto a printer, a PDF
// writer or a picture, encoding a file). Its steps run there one after the
// other, while the window that waits for each step goes on with its events,
// shows progress and stops at its user's word. A step given up on runs to its
// end in the background and everything after it is dropped; so a step owns
// what it works on (its captures), never the window. Threads still busy then
// are joined before the application object goes, and at the latest at exit.
#include <QtGlobal>
#include <functional>
#include <memory>

struct TFadenWarten {
  // Asked while waiting: true gives up.
  std::function<bool()> Abbruch;
  // Called now and then with the time this wait has taken so far.
  std::function<void(qint64 ms)> Fortschritt;
};

class TArbeitsFaden {
public:
  TArbeitsFaden();
  // Waits for the thread when it is idle; one still busy with a step given up
  // on is left to end on its own.
  ~TArbeitsFaden();
  TArbeitsFaden(const TArbeitsFaden&) = delete;
  TArbeitsFaden& operator=(const TArbeitsFaden&) = delete;

  // Runs schritt in the thread and waits for it, the caller's events going on.
  // False: given up (Abbruch), now or before; the thread runs no further step.
  // An exception of the step comes out here.
  bool Fuehre(std::function<void()> schritt, const TFadenWarten& warten = {});
  // The same in two halves, so that the caller prepares the next step while
  // this one runs: Starte hands the step over (after the last one's Warte),
  // Warte waits for it as Fuehre does, the caller's events running at least once.
  void Starte(std::function<void()> schritt);
  bool Warte(const TFadenWarten& warten = {});
  // Called by a step before it makes its work final (a file's commit): from
  // now on its wait is no longer given up. False: it has been given up
  // already, the step leaves its work unfinished. Outside a step: true.
  static bool Abschliessen();
  bool Aufgegeben() const;
  // True while this thread waits in Fuehre: code run by its events (a paint
  // among them) must not wait in a further event loop of its own.
  static bool ImWarten();
  // Runs in the thread as it ends, after its last step, also one given up
  // on: for freeing what the steps used in the thread they used it in.
  void ZumSchluss(std::function<void()> schluss);

  // Threads given up on that still run (for tests and the program's end).
  static int Nachlaufende();
  // Waits for them all.
  static void NachlaufendeAbwarten();

  struct TZustand;

private:
  std::shared_ptr<TZustand> m_z;
};
