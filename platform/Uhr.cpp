/*
 * Holds the process-wide clock, never a null pointer. The system tick comes from CLOCK_MONOTONIC,
 * so setting the wall clock does not shift time-outs measured with it.
 */
#include "platform/Uhr.h"

#include <QThread>
#include <time.h>

namespace {
class SystemUhr final : public Uhr {
public:
  qint64 tickMs() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  }
  QDateTime jetzt() override { return QDateTime::currentDateTime(); }
  void schlafe(int ms) override {
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
  }
};
SystemUhr g_system;
Uhr* g_uhr = &g_system;
} // namespace

Uhr& uhr() { return *g_uhr; }
void setzeUhr(Uhr* u) { g_uhr = u ? u : &g_system; }
