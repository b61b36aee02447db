// The main window as an LSV2 server on the loopback: 1,000 machine connections
// in a row, each logging in, uploading a short program and closing at once in
// one write, as a client library does. A cycle ends when the program is saved.
// Reports the cycles per second.
#include "app/SendEmpf.h"
#include "port/CommPortDriver.h"
#include "port/TCPIPSockets.h"
#include "transfer/EmpfangsEngine.h"
#include "Warten.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kZyklen = 1000;
constexpr qint64 kGrenzeMs = 20000;

// Builds one telegram: four bytes of length with the highest first, the command, then the data.
// The length counts the data alone: C_FL with "P0.H" and its NUL gives 0, 0, 0, 5, and T_FD
// without data gives four zero bytes.
QByteArray telegramm(const QByteArray& befehl, const QByteArray& daten = {}) {
  const quint32 n = quint32(daten.size());
  QByteArray t;
  t.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
  return t + befehl + daten;
}

} // namespace

static void BM_LSV2ServerVerbindenHochladenSchliessen(benchmark::State& state) {
  QTemporaryDir home;
  // Set before the window is constructed, so that a lookup during its construction already finds
  // the temporary folder. home is declared before fenster and therefore outlives it.
  qputenv("MILLORA_HOME", home.path().toLocal8Bit());
  const QString ordner = home.path() + QStringLiteral("/nc");
  QDir().mkpath(ordner);
  TSendEmpf1 fenster;
  fenster.DatenPfadO = ordner;
  fenster.DatenPfadS = ordner;
  fenster.CpDrv->SetSchnittstType(stTCPIP);
  fenster.CpDrv->SetProtokollMode(pkmLSV2_H);
  fenster.CpDrv->SetPollingDelay(TCommPortDriver::kPollingDelayMin);
  fenster.AktTCPProdokollType = ptTCPServer;
  // Port 0 leaves the choice to the system; the real number is read from the listening socket
  // after connecting.
  fenster.LokalerHostPort = QStringLiteral("0");
  fenster.VerbindungClick(nullptr);
  const quint16 port = quint16(fenster.ServerSocket1->LauschPort());
  if (port == 0) {
    state.SkipWithError("Server lauscht nicht");
    return;
  }
  QByteArray zeilen;
  for (const char* z : {"%1", "N10 G00 X10 Y20", "N20 G01 Z-5 F200", "N30 M30"}) zeilen += telegramm("S_FL", QByteArray(z) + '\0');

  qint64 zyklen = 0;
  for (auto _ : state) {
    for (int i = 0; i < kZyklen; ++i) {
      // Every cycle needs a new name, because the wait below takes the file's existence as the
      // sign of success. The first round runs from P0.H to P999.H.
      const QByteArray name = "P" + QByteArray::number(zyklen + i) + ".H";
      QTcpSocket m;
      m.connectToHost(QHostAddress::LocalHost, port);
      if (!m.waitForConnected(5000)) {
        state.SkipWithError("keine Verbindung");
        return;
      }
      // The explicit length 5 keeps the NUL after FILE, where the plain constructor would stop at
      // four bytes. No reply is awaited between telegrams.
      m.write(telegramm("A_LG", QByteArray("FILE\0", 5)) + telegramm("C_FL", name + '\0') + zeilen + telegramm("T_FD"));
      m.waitForBytesWritten(5000);
      m.close();
      const QString datei = ordner + u'/' + QString::fromLatin1(name);
      // The reception must also be over, so that the next connection does not meet one still
      // active.
      if (!warteBis(kGrenzeMs, [&] { return QFile::exists(datei) && !fenster.Empfang->EmpfDatenAktiv; })) {
        state.SkipWithError("Programm nicht gesichert");
        return;
      }
    }
    zyklen += kZyklen;
  }
  // kIsRate divides by the measured time, wall time here: 1000 cycles in 4 s give 250.
  state.counters["Zyklen/s"] = benchmark::Counter(double(zyklen), benchmark::Counter::kIsRate);
  fenster.TrennenClick(nullptr);
}
BENCHMARK(BM_LSV2ServerVerbindenHochladenSchliessen)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
