#pragma once
// Lets go of a large value in a pool thread: handing hundreds of megabytes
// back to the system (a received program, a flood that was dropped) takes
// the window's thread longer than the work around it. The value must be one
// that may be destroyed in another thread (an implicitly shared Qt value, a
// shared_ptr, a container of its own).
#include <QThreadPool>
#include <utility>

template <class T>
void DanebenFreigeben(T wert) {
  QThreadPool::globalInstance()->start([w = std::move(wert)]() mutable { T weg = std::move(w); });
}
