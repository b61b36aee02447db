#pragma once
// How long the window leaves an event waiting: a second thread posts an event
// stamped with its time every few milliseconds; the GUI thread notes the delay
// at which each one arrives. The largest delay is what a user would feel
// while a long step runs (and right after it).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

class LatenzMesser : public QObject {
public:
  LatenzMesser() { m_uhr.start(); }
  ~LatenzMesser() override { Stop(); }

  void Start() {
    Stop();
    m_max = m_maxNach = 0;
    m_nach = false;
    m_laeuft = true;
    m_poster = std::thread([this] {
      while (m_laeuft) {
        QCoreApplication::postEvent(this, new Gestempelt(m_uhr.nsecsElapsed()));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  // From now on delays count as "after the step".
  void SchrittFertig() { m_nach = true; }
  // Lets events run for a while so the waiting ones arrive, then stops posting.
  void Ausklingen(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Stop();
    QCoreApplication::removePostedEvents(this);
  }
  void Stop() {
    m_laeuft = false;
    if (m_poster.joinable()) m_poster.join();
  }
  // Largest delay of all, and of the events delivered after the step, in ms.
  double MaxMs() const { return m_max / 1e6; }
  double MaxNachMs() const { return m_maxNach / 1e6; }

protected:
  void customEvent(QEvent* e) override {
    if (e->type() != kTyp) return;
    const qint64 d = m_uhr.nsecsElapsed() - static_cast<Gestempelt*>(e)->gepostet;
    if (d > m_max) m_max = d;
    if (m_nach && d > m_maxNach) m_maxNach = d;
  }

private:
  static constexpr QEvent::Type kTyp = QEvent::Type(QEvent::User + 77);
  struct Gestempelt : QEvent {
    explicit Gestempelt(qint64 t) : QEvent(kTyp), gepostet(t) {}
    qint64 gepostet;
  };
  QElapsedTimer m_uhr;
  std::atomic<bool> m_laeuft{false};
  std::thread m_poster;
  qint64 m_max = 0, m_maxNach = 0;
  bool m_nach = false;
};

// The window pinged by its own timer: a tick every few milliseconds, and the
// largest gap between two ticks is the longest the GUI thread did not answer.
class TaktMesser {
public:
  TaktMesser() {
    m_takt.setInterval(5);
    QObject::connect(&m_takt, &QTimer::timeout, [this] {
      const qint64 jetzt = m_uhr.nsecsElapsed();
      if (jetzt - m_letzter > m_max) m_max = jetzt - m_letzter;
      m_letzter = jetzt;
    });
  }
  void Start() {
    m_max = 0;
    m_uhr.start();
    m_letzter = 0;
    m_takt.start();
  }
  void Stop() { m_takt.stop(); }
  double MaxLueckeMs() const { return m_max / 1e6; }

private:
  QTimer m_takt;
  QElapsedTimer m_uhr;
  qint64 m_letzter = 0, m_max = 0;
};
