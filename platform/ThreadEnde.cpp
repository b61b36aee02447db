/*
 * Waits in short steps on the exchangeable clock, so a test clock can run the time-out down
 * without real waiting.
 */
#include "platform/ThreadEnde.h"

#include "platform/Uhr.h"

#include <QDeadlineTimer>
#include <QThread>

bool ThreadBeenden(QThread* t, int ms) {
  t->requestInterruption();
  const qint64 ende = uhr().tickMs() + ms;
  while (!t->wait(QDeadlineTimer(1))) {
    if (uhr().tickMs() >= ende) {
      t->setParent(nullptr);
      QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
      // Catches a thread that ended before the connect above, whose finished signal would be
      // missed.
      if (t->isFinished()) t->deleteLater();
      return false;
    }
    uhr().schlafe(10);
  }
  delete t;
  return true;
}
