/*
 * Keeps the set interval apart from the QTimer, because zero or less must stop the timer and never
 * reach it; start() checks the stored value again.
 */
#include "transfer/IntervallTimer.h"

TIntervallTimer::TIntervallTimer(QTimer* timer) : m_timer(timer ? timer : new QTimer), m_eigen(timer == nullptr) {
  m_intervall = m_timer->interval();
}

TIntervallTimer::~TIntervallTimer() {
  // A wrapped timer is left to its owner.
  if (m_eigen) delete m_timer;
}

void TIntervallTimer::setInterval(int ms) {
  m_intervall = ms;
  if (ms <= 0) {
    m_timer->stop();
    return;
  }
  m_timer->setInterval(ms);
}

void TIntervallTimer::start() {
  if (m_intervall <= 0) {
    m_timer->stop();
    return;
  }
  m_timer->setInterval(m_intervall);
  m_timer->start();
}

void TIntervallTimer::stop() { m_timer->stop(); }
