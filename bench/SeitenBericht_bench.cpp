// Paginating a very long text and painting its last page.
#include "drawing/SeitenBericht.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

static void BM_MillionZeilenLetzteSeite(benchmark::State& state) {
  TSeitenBericht b;
  b.Memo.Schrift = QFont(QStringLiteral("DejaVu Sans Mono"), 9);
  b.Memo.RechteckMM = b.Seite.Band();
  b.Memo.Zeilen.reserve(1000000);
  for (int i = 0; i < 1000000; ++i) b.Memo.Zeilen << QStringLiteral("N%1 G01 X12.345 Y-67.890 F1500").arg(i * 10);
  QImage bild(210 * 4, 297 * 4, QImage::Format_RGB32);
  for (auto _ : state) {
    const int seiten = b.Vorbereiten();
    bild.fill(Qt::white);
    QPainter p(&bild);
    b.Zeichne(p, seiten, 4);
    p.end();
    benchmark::DoNotOptimize(seiten);
  }
  state.counters["Seiten"] = b.Seitenzahl();
}
BENCHMARK(BM_MillionZeilenLetzteSeite)->Unit(benchmark::kMillisecond);
