#include "platform/BeendenSignal.h"

#include "support/TestHelpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <utility>
#include <vector>

// The signals reach the owner in the event loop, not in the handler; the
// first one is told apart from those that follow.
TEST(BeendenSignal, TermAndHupArriveInTheEventLoop) {
  std::vector<std::pair<int, bool>> gekommen;
  {
    TBeendenSignal s;
    s.Beenden = [&](int sig, bool erstes) { gekommen.emplace_back(sig, erstes); };
    ::raise(SIGTERM);
    EXPECT_TRUE(gekommen.empty());  // nothing runs inside the handler
    ::raise(SIGHUP);
    QElapsedTimer t;
    t.start();
    while (gekommen.size() < 2 && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  const std::vector<std::pair<int, bool>> erwartet{{SIGTERM, true}, {SIGHUP, false}};
  EXPECT_EQ(gekommen, erwartet);
}
