#pragma once
// Waiting in benchmarks: the event loop runs until a condition holds or a bound passes.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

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

// The program's own event loop, asleep between events (processEvents with a
// time bound never sleeps: a loop of it spins and keeps a processor busy the
// program would leave to others); the condition is looked at every pruefMs.
template <typename F>
bool laufeBis(qint64 grenzeMs, F bedingung, int pruefMs = 10) {
  QElapsedTimer t;
  t.start();
  QEventLoop schleife;
  QTimer pruefen;
  QObject::connect(&pruefen, &QTimer::timeout, &schleife, [&] {
    if (bedingung() || t.elapsed() > grenzeMs) schleife.quit();
  });
  pruefen.start(pruefMs);
  if (!bedingung()) schleife.exec();
  return bedingung();
}
