#include "common/MalTakt.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <utility>

TMalTakt::TMalTakt(QWidget* fenster, int IntervallMs) : QObject(fenster), m_fenster(fenster), m_intervall(IntervallMs) {
  m_nachholen.setSingleShot(true);
  m_nachholen.setTimerType(Qt::PreciseTimer);
  // Posted as the window's own requests are: behind the input and the other events.
  connect(&m_nachholen, &QTimer::timeout, this, [this] {
    QCoreApplication::postEvent(m_fenster, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
  });
  fenster->installEventFilter(this);
}

void TMalTakt::SetzeUebertragung(bool laeuft) {
  if (std::exchange(m_uebertragung, laeuft) && !laeuft && m_nachholen.isActive()) m_nachholen.start(0);
}

bool TMalTakt::eventFilter(QObject* obj, QEvent* ev) {
  if (obj != m_fenster || ev->type() != QEvent::UpdateRequest) return false;
  if (m_gemalt.isValid()) {
    // A display that answers slowly makes a paint long: the pause is ten times as long.
    const qint64 pause = m_uebertragung ? std::max<qint64>(m_dauer, kLaengstePauseMs)
                                        : std::max<qint64>({m_intervall, m_dauer, std::min<qint64>(10 * m_dauer, kLaengstePauseMs)});
    const qint64 vergangen = m_gemalt.elapsed();
    if (vergangen < pause) {
      // The window asks for no further paint until one happened: the held one follows.
      if (!m_nachholen.isActive()) m_nachholen.start(int(pause - vergangen));
      return true;
    }
  }
  m_nachholen.stop();
  // Painted here, so that the pause counts from the end of the paint.
  QElapsedTimer dauer;
  dauer.start();
  static_cast<QObject*>(m_fenster)->event(ev);
  m_dauer = dauer.elapsed();
  m_gemalt.start();
  return true;
}
