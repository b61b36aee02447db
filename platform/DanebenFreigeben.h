#pragma once
// Lets go of a large value in a pool thread: handing hundreds of megabytes
// back to the system (a received program, a flood that was dropped, a
// million rows of a folder) takes the window's thread longer than the work
// around it. The value must be one that may be destroyed in another thread
// (an implicitly shared Qt value, a shared_ptr, a container of its own).
#include <QThreadPool>
#include <malloc.h>
#include <memory>
#include <utility>

template <class T>
void DanebenFreigeben(T wert) {
  QThreadPool::globalInstance()->start([w = std::move(wert)]() mutable { T weg = std::move(w); });
}

// With zurueckgeben the heap then hands its free pages back, when this was
// the last holder: small blocks (rows, paths) stay with the heap otherwise.
template <class T>
void DanebenFreigeben(std::shared_ptr<T> p, bool zurueckgeben = false) {
  if (p)
    QThreadPool::globalInstance()->start([p = std::move(p), zurueckgeben]() mutable {
      const bool letzte = p.use_count() == 1;
      p.reset();
      if (letzte && zurueckgeben) malloc_trim(0);
    });
}
