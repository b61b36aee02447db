// Reading a folder of 100,000 files into the folder list's rows, and the
// refresh after one change; the folder is made once in a temporary folder.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "shell/OrdnerListeLeser.h"
#include "shell/OrdnerListeSortierung.h"

namespace {

// Makes the folder at the first call and hands the same one to every later caller. The static
// QTemporaryDir keeps it on disk until the process ends, so the benchmarks share it and whatever
// one of them adds stays for the next.
const QString& Ordner() {
  static QTemporaryDir dir;
  static bool angelegt = false;
  if (!angelegt) {
    for (int i = 0; i < 100000; ++i) {
      // The number is padded to six digits: i = 42 gives O000042.nc.
      QFile f(dir.filePath(QStringLiteral("O%1.nc").arg(i, 6, 10, QLatin1Char('0'))));
      f.open(QIODevice::WriteOnly);
      f.write("%\nM30\n%\n");
    }
    angelegt = true;
  }
  // path() returns a temporary string; the static copy gives the returned reference something that
  // outlives the call.
  static const QString pfad = dir.path();
  return pfad;
}

// The condition is tested before each wait, so one that already holds returns at once. It has to
// become true through an event handled on this thread; without a further event the loop sleeps on.
void Warte(const std::function<bool()>& fertig) {
  // Blocks until the next event: the wait itself costs no CPU.
  while (!fertig()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void BM_Lesen(benchmark::State& state) {
  // Called before the loop so that making the files is not timed.
  const QString ordner = Ordner();
  TOrdnerLeser leser(QStringLiteral("OrdnerExplorerVT1"));
  for (auto _ : state) {
    leser.PopulateIDList(std::make_shared<TDateiordnerQuelle>(ordner));
    Warte([&] { return !leser.PopulateIDListActive; });
  }
  state.counters["Zeilen"] = leser.Zeilen.Anzahl();
}
// Wall time, because the thread sleeps in Warte and its processor time would leave the waiting
// out.
BENCHMARK(BM_Lesen)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The reference: "ls -l" on the same folder (the goal is at most twice its time).
void BM_LsL(benchmark::State& state) {
  const QString ordner = Ordner();
  for (auto _ : state) {
    QProcess ls;
    ls.setStandardOutputFile(QProcess::nullDevice());
    ls.start(QStringLiteral("ls"), {QStringLiteral("-l"), ordner});
    // -1 lifts QProcess's default limit of 30 seconds.
    ls.waitForFinished(-1);
  }
}
BENCHMARK(BM_LsL)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_AktualisierenNachEinerAenderung(benchmark::State& state) {
  const QString ordner = Ordner();
  TOrdnerLeser leser(QStringLiteral("OrdnerExplorerVT1"));
  // The full read happens before the loop, so only the refresh is timed.
  leser.PopulateIDList(std::make_shared<TDateiordnerQuelle>(ordner));
  Warte([&] { return !leser.PopulateIDListActive; });
  int n = 0;
  for (auto _ : state) {
    // Creating the file is kept out of the measurement. n++ gives each pass a new name, neu0.nc to
    // neu2.nc, and the files are not removed, so the folder grows by one per pass.
    state.PauseTiming();
    QFile f(ordner + QStringLiteral("/neu%1.nc").arg(n++));
    f.open(QIODevice::WriteOnly);
    f.close();
    state.ResumeTiming();
    leser.UpdateIDList(true);
    Warte([&] { return !leser.UpdateIDListActive; });
  }
  state.counters["Zeilen"] = leser.Zeilen.Anzahl();
}
BENCHMARK(BM_AktualisierenNachEinerAenderung)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

namespace {

// Sorting 100,000 rows by a date column.
void BM_SortierenNachDatum(benchmark::State& state) {
  TOrdnerSpalten spalten;
  spalten.BindDetailColumns(TOrdnerArt::Dateiordner);
  TOrdnerZeilen vorlage;
  for (int i = 0; i < 100000; ++i) {
    TShellItem item;
    item.DisplayName = QStringLiteral("O%1.nc").arg(i);
    item.Pfad = QStringLiteral("/x/") + item.DisplayName;
    // One empty text per column, so that index 3 below exists.
    item.ShellData = QStringList(spalten.Anzahl(), QString());
    // i = 100 gives 01.09.2020 04:40:00. Days stay at 28 or below, so the date is valid in every
    // month. The pattern repeats after 120 rows, so each date occurs over 800 times and the sort
    // meets many equal keys.
    item.ShellData[3] = QStringLiteral("%1.%2.20%3 %4:%5:00").arg(1 + (i * 7) % 28, 2, 10, QLatin1Char('0'))
                            .arg(1 + (i * 5) % 12, 2, 10, QLatin1Char('0')).arg(10 + i % 15)
                            .arg(i % 24, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
    vorlage.zeilen.push_back({item, false});
  }
  for (auto _ : state) {
    state.PauseTiming();
    // Each pass sorts a fresh copy; otherwise the second would start from rows already in order.
    TOrdnerZeilen zeilen = vorlage;
    state.ResumeTiming();
    SortiereZeilen(zeilen, spalten, 3, false, true);
    benchmark::DoNotOptimize(zeilen.zeilen.data());
  }
}
BENCHMARK(BM_SortierenNachDatum)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

namespace {

// Sorting 1,000,000 rows with real-looking names (long shared beginnings,
// twenty extensions) by name and by type, most of them selected.
void BM_SortierenEchteNamen(benchmark::State& state) {
  // The column to sort by, taken from the Arg values at the registration.
  const int spalte = int(state.range(0));
  TOrdnerSpalten spalten;
  spalten.BindDetailColumns(TOrdnerArt::Dateiordner);
  const QStringList anfaenge = {QStringLiteral("%_N_TEIL_4711_MPF"), QStringLiteral("GEHAEUSE_DECKEL_"),
                                QStringLiteral("WELLE_ABSATZ_RECHTS_"), QStringLiteral("O"),
                                QStringLiteral("FLANSCH_DN100_PN16_")};
  const QStringList endungen = {QStringLiteral(".nc"),  QStringLiteral(".mpf"), QStringLiteral(".spf"),
                                QStringLiteral(".h"),   QStringLiteral(".din"), QStringLiteral(".txt"),
                                QStringLiteral(".dxf"), QStringLiteral(".pdf"), QStringLiteral(".iso"),
                                QStringLiteral(".tap"), QStringLiteral(".ptp"), QStringLiteral(".arc"),
                                QStringLiteral(".cnc"), QStringLiteral(".eia"), QStringLiteral(".prg"),
                                QStringLiteral(".min"), QStringLiteral(".fnc"), QStringLiteral(".pim"),
                                QStringLiteral(".xml"), QStringLiteral(".bak")};
  // The fixed seed restarts the same sequence at each call, so both columns are measured on the
  // same rows.
  QRandomGenerator zufall(1);
  TOrdnerZeilen vorlage;
  for (int i = 0; i < 1000000; ++i) {
    TShellItem item;
    // For example WELLE_ABSATZ_RECHTS_52817.spf. The number is drawn, not counted, so a name can
    // occur twice.
    item.DisplayName = anfaenge[int(zufall.bounded(anfaenge.size()))] +
                       QString::number(zufall.bounded(1000000)) + endungen[int(zufall.bounded(endungen.size()))];
    item.Pfad = QStringLiteral("/x/") + item.DisplayName;
    item.ShellData = QStringList(spalten.Anzahl(), QString());
    // bounded(10) yields 0 to 9 and only 0 leaves the row unselected: about nine in ten are
    // selected.
    vorlage.zeilen.push_back({item, zufall.bounded(10) != 0});
  }
  for (auto _ : state) {
    state.PauseTiming();
    TOrdnerZeilen zeilen = vorlage;
    state.ResumeTiming();
    SortiereZeilen(zeilen, spalten, spalte, false, true);
    benchmark::DoNotOptimize(zeilen.zeilen.data());
  }
}
BENCHMARK(BM_SortierenEchteNamen)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
