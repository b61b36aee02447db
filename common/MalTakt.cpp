#include "common/MalTakt.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

TMalTakt::TMalTakt(QWidget* fenster, int IntervallMs) : QObject(fenster), m_fenster(fenster), m_intervall(IntervallMs) {
  m_nachholen.setSingleShot(true);
  m_nachholen.setTimerType(Qt::PreciseTimer);
  // Posted as the window's own requests are: behind the input and the other events.
  connect(&m_nachholen, &QTimer::timeout, this, [this] {
    QCoreApplication::postEvent(m_fenster, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
  });
  fenster->installEventFilter(this);
}

bool TMalTakt::eventFilter(QObject* obj, QEvent* ev) {
  if (obj != m_fenster || ev->type() != QEvent::UpdateRequest) return false;
  if (m_gemalt.isValid()) {
    const qint64 vergangen = m_gemalt.elapsed();
    if (vergangen < m_intervall) {
      // The window asks for no further paint until one happened: the held one follows.
      if (!m_nachholen.isActive()) m_nachholen.start(int(m_intervall - vergangen));
      return true;
    }
  }
  m_nachholen.stop();
  m_gemalt.start();
  return false;
}
