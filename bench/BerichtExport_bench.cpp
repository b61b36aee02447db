// Exporting a long text report to TXT and to PDF.
#include "drawing/BerichtExport.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

TSeitenBericht LangerBericht() {
  TSeitenBericht b;
  b.Memo.Schrift = QFont(QStringLiteral("DejaVu Sans Mono"), 9);
  b.Memo.RechteckMM = b.Seite.Band();
  b.Memo.Zeilen.reserve(100000);
  for (int i = 0; i < 100000; ++i) b.Memo.Zeilen << QStringLiteral("N%1 G01 X12.345 Y-67.890 F1500").arg(i * 10);
  b.Vorbereiten();
  return b;
}

void Export(benchmark::State& state, int format) {
  TSeitenBericht b = LangerBericht();
  QTemporaryDir dir;
  for (auto _ : state) {
    const TExportErgebnis e = ExportiereBericht(b, format, dir.filePath(QStringLiteral("plan") + ExportEndung(format)));
    if (!e.Ok) state.SkipWithError("Export fehlgeschlagen");
  }
  state.counters["Seiten"] = b.Seitenzahl();
}

} // namespace

static void BM_Export100000ZeilenTXT(benchmark::State& state) { Export(state, ExpTXT); }
static void BM_Export100000ZeilenPDF(benchmark::State& state) { Export(state, ExpPDF); }
BENCHMARK(BM_Export100000ZeilenTXT)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Export100000ZeilenPDF)->Unit(benchmark::kMillisecond)->Iterations(1);
