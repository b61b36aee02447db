// 5 MB through the send loop and the socket set the window sends with: over
// a TCP connection and as UDP datagrams to a station on the loopback that
// reads everything. Both with the default block length of 128 characters and
// with the largest one a datagram takes in one piece on an Ethernet line.
// bytes_per_second compares the two; "angekommen" is the share the station
// received (UDP has no repeat: what it could not take is lost).
#include "port/TCPIPTransport.h"
#include "settings/MaschinenEinstellungen.h"
#include "Socketsenke.h"
#include "StilleSendeSenke.h"
#include "transfer/SendeEngine.h"

#include <QCoreApplication>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <benchmark/benchmark.h>
#include <thread>

#include <unistd.h>

namespace {

constexpr qsizetype kGroesse = 5 << 20;

struct Satz : QObject, TTCPIPSocketSatz {
  TCommPortDriver* CpDrv = nullptr;
};

struct SatzSenke : StilleSenke {
  Satz* satz = nullptr;
  int art = ptTCPClient;
  int TCPIPSendeBytes(const QByteArray& b) override { return satz->SendeBytes(art, b, false, 0, 0); }
};

void senden(benchmark::State& state, int art) {
  const int block = int(state.range(0));
  quint16 port = 0;
  const int hoerer = lauscher(art == ptUDP ? SOCK_DGRAM : SOCK_STREAM, port);
  Satz satz;
  satz.SocketSatzErzeugen(&satz, TTCPIPEreignisse{});
  int gegenstelle = hoerer;
  if (art == ptUDP) {
    satz.UDPOeffnen(QStringLiteral("127.0.0.1"), port, 0);
  } else {
    satz.ClientSocket1->Host = QStringLiteral("127.0.0.1");
    satz.ClientSocket1->Port = port;
    satz.ClientSocket1->Open();
    gegenstelle = ::accept(hoerer, nullptr, nullptr);
    for (int i = 0; i < 1000 && !satz.ClientSocket1->Active(); ++i) QCoreApplication::processEvents();
  }
  std::atomic<bool> stop{false};
  std::atomic<qint64> gelesen{0};
  std::thread leser(leere, gegenstelle, std::ref(stop), std::ref(gelesen));
  TCommPortDriver drv;
  drv.SetSchnittstType(stTCPIP);
  MaschinenVariablen e;
  e.SendBeginnZ.clear();
  e.SendAbschlussZ.clear();
  SatzSenke senke;
  senke.satz = &satz;
  senke.art = art;
  bool aktiv = false, fehler = false;
  TSendeEngine engine(senke, e, drv, aktiv, fehler);
  engine.TCPIPSendeBlocklaenge = block;
  engine.SendDaten = SendeProgramm(kGroesse);
  for (auto _ : state) engine.DatenSenden(nullptr);
  // What is still under way arrives.
  for (int i = 0; i < 200 && gelesen < kGroesse; ++i) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  stop = true;
  leser.join();
  satz.SocketSatzFreigeben();
  if (gegenstelle != hoerer) ::close(gegenstelle);
  ::close(hoerer);
  if (fehler) state.SkipWithError(senke.ergebnis.toStdString().c_str());
  state.SetBytesProcessed(state.iterations() * kGroesse);
  state.counters["angekommen"] = double(gelesen) / double(kGroesse * state.iterations());
}

} // namespace

static void BM_SendenTCP(benchmark::State& state) { senden(state, ptTCPClient); }
static void BM_SendenUDP(benchmark::State& state) { senden(state, ptUDP); }
BENCHMARK(BM_SendenTCP)->Arg(128)->Arg(1400)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SendenUDP)->Arg(128)->Arg(1400)->Unit(benchmark::kMillisecond)->Iterations(1);
