// A 10 MB program through the send loop: over a pseudo-terminal at the
// highest baud rate (character path) and over TCP loopback (block path). The
// counters give bytes per second and that rate against the line's rate
// (10 bits per character on the serial line).
#include "settings/MaschinenEinstellungen.h"
#include "port/CommPortDriver.h"
#include "Socketsenke.h"
#include "StilleSendeSenke.h"
#include "transfer/SendeEngine.h"

#include <QCoreApplication>
#include <atomic>
#include <benchmark/benchmark.h>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// 10,485,760 bytes. SendeProgramm cuts the program to exactly this length, so the byte rate and
// gegenLeitung can be worked out from the constant.
constexpr qsizetype kGroesse = 10 << 20;

} // namespace

// The driver opens the slave side by its name and the engine sends through it, while a second
// thread empties the master side.
static void BM_SendenPseudoTerminal(benchmark::State& state) {
  int master = -1, slave = -1;
  char name[256] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    state.SkipWithError("kein Pseudo-Terminal");
    return;
  }
  TCommPortDriver drv;
  drv.SetPortName(QString::fromLocal8Bit(name));
  drv.SetBaudRate(br256000);
  drv.SetHwFlow(hfNONE);
  drv.SetSwFlow(sfNONE);
  drv.SetPollingDelay(65535);
  if (!drv.Connect()) {
    state.SkipWithError("Verbinden gescheitert");
    return;
  }
  std::atomic<bool> stop{false};
  std::atomic<qint64> gelesen{0};
  // Has to run before the send starts: a pseudo-terminal buffers only a few kilobytes, and without
  // a reader it would soon be full.
  std::thread leser(leere, master, std::ref(stop), std::ref(gelesen));
  MaschinenVariablen e;
  e.SendBeginnZ.clear();
  e.SendAbschlussZ.clear();
  StilleSenke senke;
  bool aktiv = false, fehler = false;
  TSendeEngine engine(senke, e, drv, aktiv, fehler);
  engine.SendDaten = SendeProgramm(kGroesse);
  for (auto _ : state) engine.DatenSenden(nullptr);
  // leere looks at stop again after 20 ms at the latest when nothing arrives, so the join is
  // short. It has to come before the closes, because the thread polls the descriptor until then.
  stop = true;
  leser.join();
  drv.Disconnect();
  ::close(master);
  ::close(slave);
  if (fehler) state.SkipWithError(senke.ergebnis.toStdString().c_str());
  state.SetBytesProcessed(state.iterations() * kGroesse);
  // 25,600 bytes a second, so the program would occupy the line for 409.6 s. The counter divides
  // that by the measured seconds: 40.96 s would give 10.
  const double linie = 256000.0 / 10.0;
  // Above 1 the loop outruns the line: the line is the only limit.
  state.counters["gegenLeitung"] =
      benchmark::Counter(double(kGroesse) / linie, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SendenPseudoTerminal)->Unit(benchmark::kSecond)->Iterations(1);

static void BM_SendenTCPLoopback(benchmark::State& state) {
  const int hoerer = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, so bind picks a free one; getsockname writes it back into a, and connect
  // uses it.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t l = sizeof a;
  ::bind(hoerer, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(hoerer, 1);
  ::getsockname(hoerer, reinterpret_cast<sockaddr*>(&a), &l);
  StilleSenke senke;
  senke.socket = ::socket(AF_INET, SOCK_STREAM, 0);
  // Needs no second thread: the kernel completes the connection in the listener's queue, and
  // accept fetches it afterwards.
  if (::connect(senke.socket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    state.SkipWithError("kein Loopback");
    return;
  }
  const int gegenstelle = ::accept(hoerer, nullptr, nullptr);
  std::atomic<bool> stop{false};
  std::atomic<qint64> gelesen{0};
  std::thread leser(leere, gegenstelle, std::ref(stop), std::ref(gelesen));
  TCommPortDriver drv;
  // The driver is not connected here; the bytes leave through senke.socket.
  drv.SetSchnittstType(stTCPIP);
  MaschinenVariablen e;
  e.SendBeginnZ.clear();
  e.SendAbschlussZ.clear();
  bool aktiv = false, fehler = false;
  TSendeEngine engine(senke, e, drv, aktiv, fehler);
  engine.TCPIPSendeBlocklaenge = 128;
  engine.SendDaten = SendeProgramm(kGroesse);
  for (auto _ : state) engine.DatenSenden(nullptr);
  stop = true;
  leser.join();
  ::close(senke.socket);
  ::close(gegenstelle);
  ::close(hoerer);
  if (fehler) state.SkipWithError(senke.ergebnis.toStdString().c_str());
  state.SetBytesProcessed(state.iterations() * kGroesse);
  // The yardstick is again the serial line at 256,000 baud, so the two benchmarks' values compare
  // directly.
  state.counters["gegenLeitung"] =
      benchmark::Counter(double(kGroesse) / (256000.0 / 10.0), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SendenTCPLoopback)->Unit(benchmark::kMillisecond)->Iterations(1);
