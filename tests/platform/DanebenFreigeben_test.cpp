#include "platform/DanebenFreigeben.h"

#include <QString>
#include <QThread>
#include <future>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Says in which thread it ends, then waits until the test lets it go (at
// most a minute, so that an end in the caller's thread fails, not hangs).
struct LangsamesEnde {
  std::shared_future<void> freigabe;
  std::promise<Qt::HANDLE> faden;
  ~LangsamesEnde() {
    faden.set_value(QThread::currentThreadId());
    freigabe.wait_for(std::chrono::seconds(60));
  }
};
} // namespace

// The caller goes on while the value is let go of in another thread.
TEST(DanebenFreigeben, FreesTheValueInAnotherThreadWithoutWaitingForIt) {
  std::promise<void> los;
  auto wert = std::make_shared<LangsamesEnde>();
  wert->freigabe = los.get_future().share();
  std::future<Qt::HANDLE> wo = wert->faden.get_future();
  DanebenFreigeben(std::move(wert));
  ASSERT_EQ(wo.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_NE(wo.get(), QThread::currentThreadId());
  los.set_value();

  // A large text's buffer goes with it.
  QString gross(50 << 20, u'x');
  const QString kopie = gross;
  DanebenFreigeben(std::move(gross));
  EXPECT_TRUE(gross.isEmpty());
  EXPECT_EQ(kopie.size(), 50 << 20);
}
