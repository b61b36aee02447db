// Transfers through the main window over a socat pseudo-terminal pair, each
// against its reference in turn: a plain reception until the program is
// saved (the end character ends it) against `head -c`, a plain send with the
// send button against `cat`, and Kermit both ways against C-Kermit to
// C-Kermit with the same user settings. Counters as in Leitung.h.
#include "Hauptfenster.h"
#include "Leitung.h"
#include "Warten.h"

#include "port/CommPortDriver.h"
#include "settings/SendEmpfVariablen.h"
#include "transfer/EmpfangsEngine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <random>
#include <vector>

namespace {

// The window on side A of the pair with the settings of a new machine, no
// handshake, in the given protocol.
bool verbinden(TSendEmpf1& w, const KermitLeitung& leitung, TProtokollMode modus) {
  TCommPortDriver& d = *w.CpDrv;
  d.SetPortName(leitung.seiteA());
  d.SetSwFlow(sfNONE);
  d.SetHwFlow(hfNONE);
  d.SetProtokollMode(modus);
  return d.Connect();
}

// Against head -c into /dev/null (range 2 = 0) or into a file synced to the
// disk afterwards (1), which is what the program's save does beyond it.
void BM_FensterEmpfangen(benchmark::State& state) {
  const qint64 groesse = state.range(0) * kMB;
  const bool referenzSichert = state.range(2) != 0;
  // The program starts with a name the name markers of a new machine find and
  // ends with its receive end character (ETX), which ends the reception at
  // once and is not saved.
  const QByteArray kopf = "%_N_TEIL1_MPF\r\n";
  const QByteArray daten = kopf + programm(groesse - kopf.size()) + '\x03';
  Leitungen l;
  std::vector<double> guiCpu;
  const auto referenz = [&] {
    return aufNeuerLeitung(state, l, [&](const KermitLeitung& leitung) {
      const QString datei = referenzSichert ? l.dir.filePath(QStringLiteral("head%1").arg(l.lauf)) : QString();
      const double s = headReferenz(leitung, daten, datei);
      if (!datei.isEmpty()) QFile::remove(datei);
      return s;
    });
  };
  const auto eigen = [&]() -> double {
    KermitLeitung leitung;
    if (!l.neu(leitung)) return state.SkipWithError("socat"), -1.0;
    Hauptfenster f(l.dir.filePath(QStringLiteral("empfang%1").arg(l.lauf)));
    f.starte();
    if (!verbinden(*f.w, leitung, pkmNone)) return state.SkipWithError("Connect"), -1.0;
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    const double cpuVorher = threadCpuSekunden();
    std::thread w = schreiber(leitung.seiteB(), daten);
    warteBis(120000, [&] { return !f.w->EmpfangenerDateiName.isEmpty(); });
    const double s = double(t.nsecsElapsed()) / 1e9;
    guiCpu.push_back(threadCpuSekunden() - cpuVorher);
    w.join();
    if (QFileInfo(f.w->EmpfangenerDateiName).size() != groesse)
      return state.SkipWithError(QString("nicht gesichert: " + f.w->EditE3->text()).toStdString().c_str()), -1.0;
    return s;
  };
  for (auto _ : state) paarweise(state, int(state.range(1)), groesse, referenz, eigen);
  state.counters["gui_cpu_s"] = median(guiCpu);
}
BENCHMARK(BM_FensterEmpfangen)->Args({100, 3, 0})->Args({100, 3, 1})->Args({20, 1, 0})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Kermit's data: the NC program (range 2 = 0), whose umlauts and C1 control
// need prefixes, or random bytes (1), about a third of them prefixed.
QByteArray kermitDaten(const benchmark::State& state) {
  const qint64 groesse = state.range(0) * kMB;
  if (state.range(2) == 0) return programm(groesse);
  QByteArray d(groesse, Qt::Uninitialized);
  std::mt19937 zufall(80);
  for (char& c : d) c = char(zufall());
  return d;
}

// The program loaded onto the send tab and sent with the send button.
double fensterSenden(benchmark::State& state, Leitungen& l, const QString& datei, qint64 groesse,
                     TProtokollMode modus) {
  KermitLeitung leitung;
  if (!l.neu(leitung)) return state.SkipWithError("socat"), -1.0;
  Hauptfenster f(l.dir.filePath(QStringLiteral("empfang")));
  f.starte();
  if (!verbinden(*f.w, leitung, modus)) return state.SkipWithError("Connect"), -1.0;
  // The file's bytes alone, as C-Kermit sends them: no start and end characters of the machine.
  if (modus == pkmKermit) {
    SendBeginnZ.clear();
    SendAbschlussZ.clear();
  }
  f.w->DatenLadenZumSenden(datei);
  if (f.w->SendDaten().size() != groesse) return state.SkipWithError("nicht geladen"), -1.0;
  QElapsedTimer t;
  double s = 0;
  if (modus == pkmKermit) {
    const QString ziel = l.dir.filePath(QStringLiteral("peer%1").arg(l.lauf));
    QDir().mkpath(ziel);
    KermitPeer empfang = KermitPeer::cKermit(leitung.seiteB(), ziel, QStringLiteral("receive"), kBinaer);
    if (!empfang.liest(leitung.seiteB())) return state.SkipWithError("C-Kermit liest nicht"), -1.0;
    t.start();
    f.w->BitBtn33Click(f.w->BitBtn33);
    empfang.warteEnde(600000);
    s = double(t.nsecsElapsed()) / 1e9;
    if (QFileInfo(ziel + u'/' + QFileInfo(datei).fileName()).size() != groesse &&
        QFileInfo(ziel + u'/' + QFileInfo(datei).fileName().toUpper()).size() != groesse)
      return state.SkipWithError(QString("nicht empfangen: " + f.w->EditS3->text() + " | " +
                                         QDir(ziel).entryList(QDir::Files).join(' ') + " | " +
                                         QString::fromLocal8Bit(empfang.ausgabe().right(300)))
                                     .toStdString()
                                     .c_str()),
             -1.0;
  } else {
    Leser leser(leitung.seiteB(), groesse);
    t.start();
    f.w->BitBtn33Click(f.w->BitBtn33);
    s = leser.sekunden();
  }
  if (f.w->DatenSendenFehler) return state.SkipWithError(f.w->EditS3->text().toStdString().c_str()), -1.0;
  return s;
}

void BM_FensterSenden(benchmark::State& state) {
  const qint64 groesse = state.range(0) * kMB;
  const QByteArray daten = programm(groesse);
  Leitungen l;
  const QString datei = programmDatei(l.dir, QStringLiteral("P.NC"), daten);
  const auto referenz = [&] {
    return aufNeuerLeitung(state, l, [&](const KermitLeitung& leitung) { return catReferenz(leitung, datei, groesse); });
  };
  const auto eigen = [&] { return fensterSenden(state, l, datei, groesse, pkmNone); };
  for (auto _ : state) paarweise(state, int(state.range(1)), groesse, referenz, eigen);
}
BENCHMARK(BM_FensterSenden)->Args({100, 10})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_FensterKermitSenden(benchmark::State& state) {
  const qint64 groesse = state.range(0) * kMB;
  const QByteArray daten = kermitDaten(state);
  Leitungen l;
  const QString datei = programmDatei(l.dir, QStringLiteral("K.NC"), daten);
  // Beside the reference with the user settings, for information, C-Kermit
  // sending with the control prefixing the program uses (codes 128-159 too):
  // `ref_alle_s` and `faktor_alle`, the median of its ratio in each pair.
  std::vector<double> alle, eigene;
  const auto referenz = [&] {
    const double ref = kermitReferenz(l.dir.path(), QStringLiteral("K.NC"));
    if (ref >= 0) alle.push_back(kermitReferenz(l.dir.path(), QStringLiteral("K.NC"), {}, QStringLiteral("set prefixing all")));
    return ref;
  };
  const auto eigen = [&] {
    const double s = fensterSenden(state, l, datei, groesse, pkmKermit);
    eigene.push_back(s);
    return s;
  };
  for (auto _ : state) paarweise(state, int(state.range(1)), groesse, referenz, eigen);
  std::vector<double> faktoren;
  for (size_t i = 0; i < std::min(alle.size(), eigene.size()); ++i)
    if (alle[i] > 0 && eigene[i] > 0) faktoren.push_back(alle[i] / eigene[i]);
  state.counters["ref_alle_s"] = median(alle);
  state.counters["faktor_alle"] = median(faktoren);
}
// Short runs in many pairs: a pair's reference alone varies by 2x on a shared machine.
BENCHMARK(BM_FensterKermitSenden)->Args({5, 3, 0})->Args({1, 20, 0})->Args({1, 20, 1})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// C-Kermit sends the program to the window, which saves it under its name.
void BM_FensterKermitEmpfangen(benchmark::State& state) {
  const qint64 groesse = state.range(0) * kMB;
  const QByteArray daten = kermitDaten(state);
  Leitungen l;
  programmDatei(l.dir, QStringLiteral("K.NC"), daten);
  std::vector<double> guiCpu;
  const auto referenz = [&] { return kermitReferenz(l.dir.path(), QStringLiteral("K.NC")); };
  const auto eigen = [&]() -> double {
    KermitLeitung leitung;
    if (!l.neu(leitung)) return state.SkipWithError("socat"), -1.0;
    Hauptfenster f(l.dir.filePath(QStringLiteral("empfang%1").arg(l.lauf)));
    f.starte();
    if (!verbinden(*f.w, leitung, pkmKermit)) return state.SkipWithError("Connect"), -1.0;
    QElapsedTimer t;
    t.start();
    const double cpuVorher = threadCpuSekunden();
    KermitPeer senden = KermitPeer::cKermit(leitung.seiteB(), l.dir.path(), QStringLiteral("send K.NC"), kBinaer);
    warteBis(600000, [&] { return !f.w->EmpfangenerDateiName.isEmpty(); });
    const double s = double(t.nsecsElapsed()) / 1e9;
    guiCpu.push_back(threadCpuSekunden() - cpuVorher);
    senden.warteEnde(10000);
    if (QFileInfo(f.w->EmpfangenerDateiName).size() != groesse)
      return state.SkipWithError(QString("nicht gesichert: " + f.w->EditE3->text()).toStdString().c_str()), -1.0;
    return s;
  };
  for (auto _ : state) paarweise(state, int(state.range(1)), groesse, referenz, eigen);
  // The window thread's processor time per reception, beside its wall time:
  // on a loaded machine both grow together.
  state.counters["gui_cpu_s"] = median(guiCpu);
}
BENCHMARK(BM_FensterKermitEmpfangen)->Args({5, 3, 0})->Args({1, 20, 0})->Args({1, 20, 1})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
