#include "platform/ArbeitsFaden.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// The worker's own state, for Abschliessen.
thread_local TArbeitsFaden::TZustand* t_zustand = nullptr;
// Waits in Fuehre on this thread, one inside another's events included.
thread_local int t_wartend = 0;
} // namespace

struct TArbeitsFaden::TZustand {
  std::mutex mutex;
  std::condition_variable cv;
  std::function<void()> schritt;  // waiting to run
  std::function<void()> schluss;
  bool laeuft = false;            // a step runs
  bool ende = false;
  bool aufgegeben = false;
  bool abgeschlossen = false;     // the running step has run its Abschliessen
  std::exception_ptr fehler;
  std::thread thread;

  void Lauf() {
    t_zustand = this;
    std::unique_lock<std::mutex> sperre(mutex);
    for (;;) {
      cv.wait(sperre, [this] { return ende || schritt; });
      if (!schritt) {
        std::function<void()> f = std::move(schluss);
        sperre.unlock();
        if (f) f();
        return;
      }
      std::function<void()> s = std::move(schritt);
      schritt = nullptr;
      laeuft = true;
      abgeschlossen = false;
      sperre.unlock();
      std::exception_ptr f;
      try {
        s();
      } catch (...) {
        f = std::current_exception();
      }
      // What the step holds goes here, in this thread, also when nobody waits any more.
      s = nullptr;
      sperre.lock();
      fehler = f;
      laeuft = false;
      cv.notify_all();
    }
  }
};

namespace {
// Threads given up on, until they have ended.
std::mutex g_nachlaufMutex;
std::vector<std::shared_ptr<TArbeitsFaden::TZustand>>& Nachlauf() {
  static std::vector<std::shared_ptr<TArbeitsFaden::TZustand>> liste;
  return liste;
}

void Abwarten(std::vector<std::shared_ptr<TArbeitsFaden::TZustand>> liste) {
  for (auto& z : liste)
    if (z->thread.joinable()) z->thread.join();
}

// The ended ones are joined and forgotten.
void Aufraeumen() {
  std::vector<std::shared_ptr<TArbeitsFaden::TZustand>> fertig;
  {
    const std::lock_guard<std::mutex> sperre(g_nachlaufMutex);
    auto& liste = Nachlauf();
    for (auto it = liste.begin(); it != liste.end();) {
      bool frei;
      {
        const std::lock_guard<std::mutex> s((*it)->mutex);
        frei = !(*it)->laeuft;
      }
      if (frei) {
        fertig.push_back(std::move(*it));
        it = liste.erase(it);
      } else {
        ++it;
      }
    }
  }
  Abwarten(std::move(fertig));
}

// A step still painting must not meet the application's fonts and devices
// going away: those given up on are waited for as the application object
// goes (its post routines run before), and at exit when there was none.
void NachlaufEndeSichern() {
  static struct Ende {
    ~Ende() { TArbeitsFaden::NachlaufendeAbwarten(); }
  } ende;
  static bool angemeldet = false;
  if (!angemeldet && QCoreApplication::instance()) {
    angemeldet = true;
    qAddPostRoutine(&TArbeitsFaden::NachlaufendeAbwarten);
  }
}
} // namespace

TArbeitsFaden::TArbeitsFaden() : m_z(std::make_shared<TZustand>()) {
  NachlaufEndeSichern();
  Aufraeumen();
  TZustand* z = m_z.get();
  z->thread = std::thread([z] { z->Lauf(); });
}

TArbeitsFaden::~TArbeitsFaden() {
  bool beschaeftigt;
  {
    const std::lock_guard<std::mutex> sperre(m_z->mutex);
    m_z->ende = true;
    m_z->schritt = nullptr;
    beschaeftigt = m_z->laeuft;
    m_z->cv.notify_all();
  }
  if (!beschaeftigt) {
    m_z->thread.join();
    return;
  }
  const std::lock_guard<std::mutex> sperre(g_nachlaufMutex);
  Nachlauf().push_back(std::move(m_z));
}

bool TArbeitsFaden::Fuehre(std::function<void()> schritt, const TFadenWarten& warten) {
  if (Aufgegeben()) return false;
  Starte(std::move(schritt));
  return Warte(warten);
}

void TArbeitsFaden::Starte(std::function<void()> schritt) {
  const std::lock_guard<std::mutex> sperre(m_z->mutex);
  if (m_z->aufgegeben) return;
  m_z->schritt = std::move(schritt);
  m_z->abgeschlossen = false;
  m_z->fehler = nullptr;
  m_z->cv.notify_all();
}

bool TArbeitsFaden::Warte(const TFadenWarten& warten) {
  std::unique_lock<std::mutex> sperre(m_z->mutex);
  if (m_z->aufgegeben) return false;
  QElapsedTimer uhr;
  uhr.start();
  ++t_wartend;
  struct Ende {
    ~Ende() { --t_wartend; }
  } ende;
  // The events run at least once, also for a step that ended while the caller prepared the next.
  bool erstesMal = true;
  while (erstesMal || m_z->laeuft || m_z->schritt) {
    erstesMal = false;
    sperre.unlock();
    // The caller's hooks and events run without the lock: a step may wait on nothing of theirs.
    const bool abbrechen = warten.Abbruch && warten.Abbruch();
    if (!abbrechen) {
      if (warten.Fortschritt) warten.Fortschritt(uhr.elapsed());
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    sperre.lock();
    if (abbrechen && !m_z->abgeschlossen && (m_z->laeuft || m_z->schritt)) {
      m_z->aufgegeben = true;
      m_z->schritt = nullptr;
      return false;
    }
    if (!m_z->laeuft && !m_z->schritt) break;
    // Wakes as soon as the step ends; the window's events wait a few ms at most.
    m_z->cv.wait_for(sperre, std::chrono::milliseconds(5));
  }
  if (m_z->fehler) std::rethrow_exception(std::exchange(m_z->fehler, nullptr));
  return true;
}

bool TArbeitsFaden::Abschliessen() {
  TZustand* z = t_zustand;
  if (!z) return true;
  const std::lock_guard<std::mutex> sperre(z->mutex);
  if (z->aufgegeben) return false;
  z->abgeschlossen = true;
  return true;
}

void TArbeitsFaden::ZumSchluss(std::function<void()> schluss) {
  const std::lock_guard<std::mutex> sperre(m_z->mutex);
  m_z->schluss = std::move(schluss);
}

bool TArbeitsFaden::ImWarten() { return t_wartend > 0; }

bool TArbeitsFaden::Aufgegeben() const {
  const std::lock_guard<std::mutex> sperre(m_z->mutex);
  return m_z->aufgegeben;
}

int TArbeitsFaden::Nachlaufende() {
  Aufraeumen();
  const std::lock_guard<std::mutex> sperre(g_nachlaufMutex);
  return int(Nachlauf().size());
}

void TArbeitsFaden::NachlaufendeAbwarten() {
  std::vector<std::shared_ptr<TZustand>> liste;
  {
    const std::lock_guard<std::mutex> sperre(g_nachlaufMutex);
    liste.swap(Nachlauf());
  }
  Abwarten(std::move(liste));
}
