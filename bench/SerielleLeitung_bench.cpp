// Transfers over a socat pseudo-terminal pair at the speed of the line, each
// against its reference in the same run: 100 MB sent by the send loop and
// received by the poll timer against cat / head, Kermit both ways against
// C-Kermit with the same settings. Counters: "s" the program's time,
// "ref_s" the reference's, "faktor" ref_s / s (1.0: as fast as the reference);
// where the program and its reference run in turn several times, the medians.
#include "Leitung.h"
#include "settings/MaschinenEinstellungen.h"
#include "platform/Cp1252.h"
#include "port/CommPortDriver.h"
#include "StilleSendeSenke.h"
#include "transfer/SendeEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

namespace {

// Each side of a pair starts a socat line of its own and returns its seconds. On failure
// SkipWithError marks the benchmark, and the comma operator lets the same statement return -1.0 in
// place of a time.
void BM_Senden(benchmark::State& state) {
  const qint64 groesse = state.range(0) * kMB;
  const QByteArray daten = programm(groesse);
  QTemporaryDir dir;
  const QString datei = programmDatei(dir, QStringLiteral("p.nc"), daten);
  const auto referenz = [&]() -> double {
    KermitLeitung leitung;
    if (!leitung.starte(dir.path())) return state.SkipWithError("socat"), -1.0;
    return catReferenz(leitung, datei, groesse);
  };
  const auto eigen = [&]() -> double {
    KermitLeitung leitung;
    if (!leitung.starte(dir.path())) return state.SkipWithError("socat"), -1.0;
    TCommPortDriver drv;
    drv.SetPortName(leitung.seiteA());
    drv.SetSwFlow(sfNONE);
    drv.SetHwFlow(hfNONE);
    drv.SetBaudRate(br115200);
    if (!drv.Connect()) return state.SkipWithError("Connect"), -1.0;
    MaschinenVariablen e;
    e.SendBeginnZ.clear();
    e.SendAbschlussZ.clear();
    StilleSenke senke;
    bool aktiv = false, fehler = false;
    TSendeEngine engine(senke, e, drv, aktiv, fehler);
    engine.SendDaten = daten;
    // Set up before the send, so that side B has its reader when the first byte comes. The time is
    // asked of this reader and not taken around DatenSenden, whose return does not show what is
    // still in the line.
    Leser leser(leitung.seiteB(), groesse);
    engine.DatenSenden(nullptr);
    const double s = leser.sekunden();
    if (fehler) return state.SkipWithError(senke.ergebnis.toStdString().c_str()), -1.0;
    return s;
  };
  for (auto _ : state) paarweise(state, int(state.range(1)), groesse, referenz, eigen);
}
// 100 MB in 3 pairs; paarweise does the repeating, so one iteration is enough. Real time, because
// socat and the reference work in other processes, whose processor time the library does not
// count.
BENCHMARK(BM_Senden)->Args({100, 3})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A thread writes into side B, and the driver's poll tick takes the data from side A while
// processEvents runs. OnReceiveData is thus called on the thread that waits, and empfangen needs
// no lock.
void BM_Empfangen(benchmark::State& state) {
  const qint64 groesse = state.range(0) * kMB;
  const QByteArray daten = programm(groesse);
  Leitungen l;
  std::vector<double> guiCpu;
  // Ended before the program's turn: a socat left running beside it takes a core.
  const auto referenz = [&] {
    return aufNeuerLeitung(state, l, [&](const KermitLeitung& leitung) { return headReferenz(leitung, daten); });
  };
  const auto eigen = [&]() -> double {
    KermitLeitung leitung;
    if (!l.neu(leitung)) return state.SkipWithError("socat"), -1.0;
    // The defaults of the machine settings: 2048 characters, a tick every 200 ms.
    TCommPortDriver drv;
    drv.SetPortName(leitung.seiteA());
    drv.SetSwFlow(sfNONE);
    drv.SetHwFlow(hfNONE);
    // With one buffer per tick, 2048 characters every 200 ms, only 10,240 a second would come
    // through, and 100 MB would take more than two and a half hours. The time therefore shows how
    // much a tick takes beyond one buffer.
    drv.SetInBufSize(2048);
    drv.SetPollingDelay(200);
    qint64 empfangen = 0;
    QString text;
    drv.OnReceiveData = [&](TCommPortDriver*, const char16_t* p, quint32 n, quint32) {
      // The conversion is part of the measured work. Each chunk replaces the last, so the text
      // does not pile up; n counts one character per byte, which is why the wait below can compare
      // the sum with groesse.
      text = cp1252::ausLeitungsBytes(p, n);
      empfangen += n;
    };
    if (!drv.Connect()) return state.SkipWithError("Connect"), -1.0;
    QElapsedTimer t;
    t.start();
    const double cpuVorher = threadCpuSekunden();
    std::thread w = schreiber(leitung.seiteB(), daten);
    while (empfangen < groesse) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Read before the join, so that the end of the writer thread is not counted.
    const double s = double(t.nsecsElapsed()) / 1e9;
    guiCpu.push_back(threadCpuSekunden() - cpuVorher);
    w.join();
    return s;
  };
  for (auto _ : state) paarweise(state, int(state.range(1)), groesse, referenz, eigen);
  state.counters["gui_cpu_s"] = median(guiCpu);
}
BENCHMARK(BM_Empfangen)->Args({100, 3})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_KermitSenden(benchmark::State& state) {
  const qint64 groesse = state.range(0) * kMB;
  const QByteArray daten = programm(groesse);
  QTemporaryDir dir;
  programmDatei(dir, QStringLiteral("k.nc"), daten);
  const auto referenz = [&] { return kermitReferenz(dir.path(), QStringLiteral("k.nc")); };
  const auto eigen = [&]() -> double {
    KermitLeitung leitung;
    if (!leitung.starte(dir.path())) return state.SkipWithError("socat"), -1.0;
    // The peer receives into a subfolder, away from the k.nc in dir that the reference sends again
    // in later pairs. mkpath also succeeds when the folder already exists.
    const QString ziel = dir.filePath(QStringLiteral("peer"));
    QDir().mkpath(ziel);
    TCommPortDriver drv;
    drv.SetPortName(leitung.seiteA());
    drv.SetProtokollMode(pkmKermit);
    drv.SetPollingDelay(200);
    if (!drv.Connect()) return state.SkipWithError("Connect"), -1.0;
    KermitPeer empfang = KermitPeer::cKermit(leitung.seiteB(), ziel, QStringLiteral("receive"), kBinaer);
    // The clock starts only once C-Kermit reads the line. Otherwise its start-up, and packets
    // repeated because nobody answered yet, would count as transfer time.
    if (!empfang.liest(leitung.seiteB())) return state.SkipWithError("C-Kermit liest nicht"), -1.0;
    QElapsedTimer t;
    t.start();
    const QString fehler = KermitSende(drv, QStringLiteral("K.NC"), daten);
    // The peer's end belongs to the measured time, with a limit of 600,000 ms (10 minutes). An
    // error from KermitSende is reported only after this wait.
    empfang.warteEnde(600000);
    const double s = double(t.nsecsElapsed()) / 1e9;
    if (!fehler.isEmpty()) return state.SkipWithError(fehler.toStdString().c_str()), -1.0;
    return s;
  };
  for (auto _ : state) paarweise(state, int(state.range(1)), groesse, referenz, eigen);
}
// Arguments: MB, pairs.
BENCHMARK(BM_KermitSenden)->Args({2, 3})->Args({20, 1})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_KermitEmpfangen(benchmark::State& state) {
  const qint64 groesse = state.range(0) * kMB;
  const QByteArray daten = programm(groesse);
  QTemporaryDir dir;
  programmDatei(dir, QStringLiteral("k.nc"), daten);
  const auto referenz = [&] { return kermitReferenz(dir.path(), QStringLiteral("k.nc")); };
  const auto eigen = [&]() -> double {
    KermitLeitung leitung;
    if (!leitung.starte(dir.path())) return state.SkipWithError("socat"), -1.0;
    TCommPortDriver drv;
    drv.SetPortName(leitung.seiteA());
    drv.SetProtokollMode(pkmKermit);
    drv.SetPollingDelay(quint16(state.range(1)));
    qint64 empfangen = 0;
    bool ende = false;
    // Calls with data add to the count; a call with n == 0 while the driver's end flag is set
    // marks the end of the transfer and releases the loop below.
    drv.OnReceiveData = [&](TCommPortDriver* d, const char16_t*, quint32 n, quint32) {
      empfangen += n;
      if (n == 0 && d->FProtokollUebertragungsEnde) ende = true;
    };
    if (!drv.Connect()) return state.SkipWithError("Connect"), -1.0;
    QElapsedTimer t;
    t.start();
    // Started after the clock, so C-Kermit's start-up counts here, unlike in BM_KermitSenden. The
    // loop also ends when this process exits, so a transfer broken off by the sender does not wait
    // for an end mark.
    KermitPeer senden = KermitPeer::cKermit(leitung.seiteB(), dir.path(), QStringLiteral("send k.nc"), kBinaer);
    while (!ende && senden.laeuft()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    senden.warteEnde(600000);
    const double s = double(t.nsecsElapsed()) / 1e9;
    // Catches a transfer that ended early: the exact number of bytes must have arrived before the
    // time counts.
    if (empfangen != groesse)
      return state.SkipWithError(("unvollstaendig: " + std::to_string(empfangen) + " von " + std::to_string(groesse)).c_str()), -1.0;
    return s;
  };
  for (auto _ : state) paarweise(state, int(state.range(2)), groesse, referenz, eigen);
}
// Arguments: MB, poll delay in ms, pairs. The two 20 MB runs differ only in the delay, 200 against
// 5, and so show what the tick costs.
BENCHMARK(BM_KermitEmpfangen)->Args({2, 200, 3})->Args({20, 200, 1})->Args({20, 5, 1})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
