#pragma once
// Waiting in benchmarks: the event loop runs until a condition holds or a bound passes.
#include <QCoreApplication>
#include <QElapsedTimer>

template <typename F>
bool warteBis(qint64 grenzeMs, F bedingung) {
  QElapsedTimer t;
  t.start();
  while (!bedingung()) {
    if (t.elapsed() > grenzeMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}
