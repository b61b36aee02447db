/*
 * Carries SIGTERM and SIGHUP out of the signal handler into the Qt event loop, where ordinary code
 * may run. The handler writes the signal number into a socket pair, the notifier wakes Lesen, and
 * that calls Beenden. StarteNotausgang works apart from this path and ends the process after a
 * delay.
 */
#include "platform/BeendenSignal.h"

#include "platform/DateiSchreiber.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <utility>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
// The handler writes to [0], the notifier reads from [1].
int g_paar[2] = {-1, -1};
struct sigaction g_alt[2];
constexpr int kSignale[2] = {SIGTERM, SIGHUP};
std::atomic<bool> g_notausgang{false};

// Async-signal-safe: one byte into the pair, errno as it was.
void Handler(int sig) {
  const int gesichert = errno;
  const char c = char(sig);
  [[maybe_unused]] const ssize_t n = ::write(g_paar[0], &c, 1);
  errno = gesichert;
}
} // namespace

TBeendenSignal::TBeendenSignal(QObject* parent) : QObject(parent) {
  // Non-blocking on both ends: a full buffer cannot stall the handler, and the loop in Lesen ends
  // once the pair is empty.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_paar) != 0) return;
  m_notifier = new QSocketNotifier(g_paar[1], QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, [this] { Lesen(); });
  for (int i = 0; i < 2; ++i) {
    struct sigaction neu {};
    neu.sa_handler = Handler;
    sigemptyset(&neu.sa_mask);
    neu.sa_flags = SA_RESTART;
    ::sigaction(kSignale[i], &neu, &g_alt[i]);
  }
}

TBeendenSignal::~TBeendenSignal() {
  if (!m_notifier) return;
  // The old handlers come back before the descriptors close, so no signal writes into a closed
  // one.
  for (int i = 0; i < 2; ++i) ::sigaction(kSignale[i], &g_alt[i], nullptr);
  delete m_notifier;
  ::close(g_paar[0]);
  ::close(g_paar[1]);
  g_paar[0] = g_paar[1] = -1;
}

void TBeendenSignal::Lesen() {
  char c[16];
  ssize_t n;
  while ((n = ::read(g_paar[1], c, sizeof c)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      // Two signals read together give true for the first byte and false for the second.
      const bool erstes = std::exchange(m_erstes, false);
      if (Beenden) Beenden(int(c[i]), erstes);
    }
  }
}

void TBeendenSignal::StarteNotausgang(int ms) {
  if (g_notausgang.exchange(true)) return;
  // A thread of its own keeps the deadline even when the event loop is stuck.
  std::thread([ms] {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    VerwerfeOffeneSchreiber();
    std::fflush(nullptr);
    ::_exit(0);
  }).detach();
}
