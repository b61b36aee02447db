#include "platform/ArbeitsFaden.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

// Waits up to a generous time for a flag another thread sets.
bool WarteAuf(const std::atomic<bool>& flagge) {
  QElapsedTimer uhr;
  uhr.start();
  while (!flagge && uhr.elapsed() < 30000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return flagge;
}

} // namespace

// A step runs in the worker; the waiting thread's timers fire meanwhile, and
// the step's end is waited for. An exception of a step comes out of the wait.
TEST(ArbeitsFaden, StepsRunInTheWorkerWhileTheWaitingThreadsEventsGoOn) {
  TArbeitsFaden faden;
  std::atomic<bool> timerLief{false};
  std::thread::id schrittFaden;
  QTimer::singleShot(0, [&] { timerLief = true; });
  // The step ends only once the timer has fired, which needs the waiting thread's events.
  EXPECT_TRUE(faden.Fuehre([&] {
    schrittFaden = std::this_thread::get_id();
    EXPECT_TRUE(WarteAuf(timerLief));
  }));
  EXPECT_TRUE(timerLief);
  EXPECT_NE(schrittFaden, std::this_thread::get_id());
  int zaehler = 0;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(faden.Fuehre([&] { ++zaehler; }));
  EXPECT_EQ(zaehler, 3);
  EXPECT_THROW(faden.Fuehre([] { throw std::runtime_error("kaputt"); }), std::runtime_error);
  EXPECT_TRUE(faden.Fuehre([] {}));
}

// A wait given up returns while its step still runs; the step then cannot
// make its work final, no further step runs, and what the steps used is
// freed in the worker once it ends, which the program's end waits for.
TEST(ArbeitsFaden, AGivenUpStepEndsInTheBackgroundWithoutMakingItsWorkFinal) {
  std::atomic<bool> begonnen{false}, weiter{false}, abgeschlossen{true}, schlussImFaden{false};
  std::thread::id schrittFaden;
  {
    TArbeitsFaden faden;
    faden.ZumSchluss([&] { schlussImFaden = std::this_thread::get_id() == schrittFaden; });
    TFadenWarten warten;
    warten.Abbruch = [&] { return begonnen.load(); };
    EXPECT_FALSE(faden.Fuehre([&] {
      schrittFaden = std::this_thread::get_id();
      begonnen = true;
      WarteAuf(weiter);
      abgeschlossen = TArbeitsFaden::Abschliessen();
    }, warten));
    EXPECT_TRUE(faden.Aufgegeben());
    bool lief = false;
    EXPECT_FALSE(faden.Fuehre([&] { lief = true; }));
    EXPECT_FALSE(lief);
  }
  EXPECT_GE(TArbeitsFaden::Nachlaufende(), 1);
  weiter = true;
  TArbeitsFaden::NachlaufendeAbwarten();
  EXPECT_EQ(TArbeitsFaden::Nachlaufende(), 0);
  EXPECT_FALSE(abgeschlossen);
  EXPECT_TRUE(schlussImFaden);
}

// Once a step has begun making its work final, a stop no longer gives it up:
// the wait goes on to its end, so a file said to be stopped never appears.
TEST(ArbeitsFaden, AStepMakingItsWorkFinalIsNoLongerGivenUp) {
  TArbeitsFaden faden;
  std::atomic<bool> abgeschlossen{false}, weiter{false};
  TFadenWarten warten;
  warten.Abbruch = [&] {
    if (abgeschlossen) weiter = true;
    return abgeschlossen.load();
  };
  EXPECT_TRUE(faden.Fuehre([&] {
    abgeschlossen = TArbeitsFaden::Abschliessen();
    WarteAuf(weiter);
  }, warten));
  EXPECT_FALSE(faden.Aufgegeben());
}
