// A station floods the UDP server with datagrams of 65,507 bytes for two
// seconds as fast as it can. The driver behind the socket set takes
// everything from its poll tick and drops it, as a line protocol drops junk
// (argument 1), or takes nothing, as while a send of its own reads (0).
// Spitze_MB: what the process grew by; Takt_luecke_ms: the largest gap
// between the ticks of a 5 ms timer; genommen_MB: what the driver took.
#include "Latenz.h"
#include "Spitzenspeicher.h"
#include "port/CommPortDriver.h"
#include "port/TCPIPTransport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <atomic>
#include <benchmark/benchmark.h>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kFlutMs = 2000;
constexpr int kDatagramm = 65507;

struct Satz : QObject, TTCPIPSocketSatz {};

void flut(quint16 port, std::atomic<bool>& stop) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  std::vector<char> d(kDatagramm, 'x');
  while (!stop) ::sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::close(fd);
}

void BM_UDPFlut(benchmark::State& state) {
  const bool nimmt = state.range(0) != 0;
  TCommPortDriver drv;
  drv.SetSchnittstType(stTCPIP);
  drv.SetPollingDelay(TCommPortDriver::kPollingDelayMin);
  qint64 genommen = 0;
  drv.OnTCPIPIfConnected = [] { return true; };
  drv.OnTCPIPDatenEmpfangen = [&](const QString& s) { genommen += s.size(); };
  drv.ConnectTCPIP();
  if (!nimmt) drv.PausePolling();
  Satz satz;
  TTCPIPEreignisse e;
  e.UDPLesen = [&](QObject*, const QByteArray& d, const QString&, int) { drv.TCPIPDatenEingang(d); };
  e.UDPPlatz = [&](TUDPServer* s) { return UDPPlatzFuerDatagramm(&drv, s); };
  satz.SocketSatzErzeugen(&satz, std::move(e));
  satz.UDPOeffnen(QStringLiteral("127.0.0.1"), 9, 0);
  const quint16 port = quint16(satz.IdUDPServer1->LokalerPort());
  TaktMesser takt;
  for (auto _ : state) {
    spitze::FreienSpeicherAbgeben();
    spitze::Messung speicher;
    std::atomic<bool> stop{false};
    takt.Start();
    std::thread station(flut, port, std::ref(stop));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kFlutMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    stop = true;
    station.join();
    takt.Stop();
    speicher.Melden(state, 0);
  }
  state.counters["Takt_luecke_ms"] = takt.MaxLueckeMs();
  state.counters["genommen_MB"] = double(genommen) / 1e6;
  state.counters["gepuffert_MB"] = double(drv.TCPIPAusstehend()) / 1e6;
  satz.SocketSatzFreigeben();
  drv.DisconnectTCPIP();
}

} // namespace

BENCHMARK(BM_UDPFlut)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
