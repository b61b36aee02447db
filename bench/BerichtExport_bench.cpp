// Exporting a long text report into the file formats: the time, and the
// window's longest wait for an event meanwhile (the pages are worked in the
// export's worker thread; only their display lists are built in the window's).
#include "Latenz.h"
#include "drawing/BerichtExport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

TSeitenBericht LangerBericht(int zeilen) {
  TSeitenBericht b;
  b.Memo.Schrift = QFont(QStringLiteral("DejaVu Sans Mono"), 9);
  b.Memo.RechteckMM = b.Seite.Band();
  b.Memo.Zeilen.reserve(zeilen);
  for (int i = 0; i < zeilen; ++i) b.Memo.Zeilen << QStringLiteral("N%1 G01 X12.345 Y-67.890 F1500").arg(i * 10);
  b.Vorbereiten();
  return b;
}

void Export(benchmark::State& state, int format, int zeilen) {
  TSeitenBericht b = LangerBericht(zeilen);
  QTemporaryDir dir;
  LatenzMesser messer;
  double ms = 0, fenster = 0;
  for (auto _ : state) {
    QElapsedTimer uhr;
    uhr.start();
    messer.Start();
    const TExportErgebnis e = ExportiereBericht(b, format, dir.filePath(QStringLiteral("plan") + ExportEndung(format)));
    ms = double(uhr.elapsed());
    messer.Ausklingen(50);
    fenster = std::max(fenster, messer.MaxMs());
    if (!e.Ok) state.SkipWithError("Export fehlgeschlagen");
  }
  state.counters["Seiten"] = b.Seitenzahl();
  state.counters["ms"] = ms;
  state.counters["fenster_max_ms"] = fenster;
}

} // namespace

static void BM_Export100000ZeilenTXT(benchmark::State& state) { Export(state, ExpTXT, 100000); }
static void BM_Export100000ZeilenPDF(benchmark::State& state) { Export(state, ExpPDF, 100000); }
static void BM_Export100000ZeilenXLS(benchmark::State& state) { Export(state, ExpXLS, 100000); }
static void BM_Export100000ZeilenQRP(benchmark::State& state) { Export(state, ExpQRP, 100000); }
// Every page a picture of the page at 96 dpi.
static void BM_Export10000ZeilenTIF(benchmark::State& state) { Export(state, ExpTIF, 10000); }
BENCHMARK(BM_Export100000ZeilenTXT)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Export100000ZeilenPDF)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Export100000ZeilenXLS)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Export100000ZeilenQRP)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Export10000ZeilenTIF)->Unit(benchmark::kMillisecond)->Iterations(1);
