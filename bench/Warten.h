#pragma once
// Waiting in benchmarks: the program's own event loop runs, asleep between
// events, until a condition holds or a bound passes. (processEvents with a
// time bound never sleeps: a loop of it spins and keeps a processor busy that
// the program would leave to others.) The condition is looked at every pruefMs.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

template <typename F>
bool warteBis(qint64 grenzeMs, F bedingung, int pruefMs = 1) {
  if (bedingung()) return true;
  QElapsedTimer t;
  t.start();
  QEventLoop schleife;
  QTimer pruefen;
  QObject::connect(&pruefen, &QTimer::timeout, &schleife, [&] {
    if (bedingung() || t.elapsed() > grenzeMs) schleife.quit();
  });
  pruefen.start(pruefMs);
  schleife.exec();
  return bedingung();
}
