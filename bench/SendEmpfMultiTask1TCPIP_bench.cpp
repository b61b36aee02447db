// Four background channels, each a TCP server on the loopback, receive a 10 MB
// program each at the same time, all in the one GUI thread; then one channel
// sends its program back over TCP. Reports the rates and whether every byte
// arrived as it was sent.
#include "KanalBench.h"
#include "Warten.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int kKanaele = 4;
constexpr qint64 kGrenzeMs = 600000;

// Listening without a port number lets the system choose a free one. The probing server closes
// when the function returns, which frees the port for the channel to listen on.
quint16 freierPort() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost);
  return s.serverPort();
}

} // namespace

static void BM_KanaeleEmpfangenUndSendenUeberTCP(benchmark::State& state) {
  KanalBenchUmgebung umgebung;
  std::vector<std::unique_ptr<TSendEmpfMultiTask1>> kanaele;
  std::vector<std::unique_ptr<QTcpSocket>> maschinen;
  std::vector<QByteArray> daten;
  for (int i = 0; i < kKanaele; ++i) {
    const quint16 port = freierPort();
    auto k = umgebung.verbundenerKanal(
        i + 1, QStringLiteral("[Schnittstelle]\r\nAktSchnittstType=1\r\nAktTCPProdokollType=1\r\n"
                              "LokalerHostPort=%1\r\nTCPIPSendeBlocklaenge=4096\r\n"
                              "[Sonstiges]\r\nDatenPfad-S=Empf%2\r\nDatenEXT=.NC\r\n"
                              "EmpfangAbschlusszeichen=$03\r\nAutoEmpfangsEnde=60\r\n"
                              "SendeBeginnzeichen=\r\nSendeAbschlusszeichen=\r\n")
                   .arg(port)
                   .arg(i + 1));
    if (!k) {
      state.SkipWithError("Kanal nicht verbunden");
      return;
    }
    auto m = std::make_unique<QTcpSocket>();
    m->connectToHost(QHostAddress::LocalHost, port);
    // The plain pointer is taken while k still owns the channel, because the wait's lambda needs
    // it before k is moved into kanaele.
    TSendEmpfMultiTask1* kanal = k.get();
    if (!warteBis(kGrenzeMs, [&] { return kanal->IfConnected(); })) {
      state.SkipWithError("keine Verbindung");
      return;
    }
    kanaele.push_back(std::move(k));
    maschinen.push_back(std::move(m));
    // The ETX matches EmpfangAbschlusszeichen=$03 and ends the reception. It is not part of the
    // saved program, so the comparisons below take it off with chopped(1).
    daten.push_back(programm(i + 1) + "\x03");
  }
  auto datei = [&](int i) { return umgebung.datei(i + 1); };
  double empfangSekunden = 0, sendeSekunden = 0;
  QByteArray zurueck;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    // QTcpSocket::write only queues the bytes. The sockets send them as their events are handled,
    // so the four transfers overlap instead of running one after another.
    for (int i = 0; i < kKanaele; ++i) maschinen[i]->write(daten[i]);
    // Every file must reach exactly kGroesse, so the slowest channel sets the time. A wait that
    // runs out is not reported here; the missing bytes show in the comparison after the loop.
    warteBis(kGrenzeMs, [&] {
      for (int i = 0; i < kKanaele; ++i)
        if (QFileInfo(datei(i)).size() != kGroesse) return false;
      return true;
    });
    empfangSekunden = t.elapsed() / 1000.0;
    t.restart();
    // The program sent back is the file channel 1 has just saved, so the return leg depends on the
    // reception before it.
    if (kanaele[0]->DatenLadenZumSenden(datei(0))) kanaele[0]->DatenSenden();
    // Each check drains the socket into zurueck. Surplus bytes also end the wait, and the exact
    // comparison then fails.
    warteBis(kGrenzeMs, [&] { return (zurueck += maschinen[0]->readAll()).size() >= kGroesse; });
    sendeSekunden = t.elapsed() / 1000.0;
  }
  bool vollstaendig = zurueck == daten[0].chopped(1);
  for (int i = 0; i < kKanaele; ++i) {
    QFile f(datei(i));
    vollstaendig = vollstaendig && f.open(QIODevice::ReadOnly) && f.readAll() == daten[i].chopped(1);
  }
  for (auto& k : kanaele) k->FormClose();
  // Bytes of all four channels over the shared time: 40 MB in 8 s give 5. The lower bound of 1 ms
  // avoids a division by zero.
  state.counters["MB_pro_s_Empfang_gesamt"] =
      benchmark::Counter(kKanaele * double(kGroesse) / (1 << 20) / qMax(empfangSekunden, 0.001));
  state.counters["MB_pro_s_Senden"] = benchmark::Counter(double(kGroesse) / (1 << 20) / qMax(sendeSekunden, 0.001));
  state.counters["vollstaendig"] = vollstaendig ? 1 : 0;
  state.counters["fehler"] = double(umgebung.wirt.fehlerLog.size());
  if (!vollstaendig) state.SkipWithError("Daten verloren oder verfaelscht");
}
BENCHMARK(BM_KanaeleEmpfangenUndSendenUeberTCP)->Unit(benchmark::kSecond)->Iterations(1);
