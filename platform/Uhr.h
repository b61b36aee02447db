#pragma once
// The clock: a 64-bit monotonic millisecond tick, the wall-clock time and a
// short sleep. Tests install a clock that advances on sleep, so no test waits
// for a real time-out.
#include <QDateTime>

class Uhr {
public:
  virtual ~Uhr() = default;
  virtual qint64 tickMs() = 0;
  virtual QDateTime jetzt() = 0;
  virtual void schlafe(int ms) = 0;
};

Uhr& uhr();
// nullptr restores the system clock; the caller keeps ownership.
void setzeUhr(Uhr* u);
