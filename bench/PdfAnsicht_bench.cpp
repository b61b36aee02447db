// A PDF page rendered 6000 pixels wide, and a search through 500 pages that
// finds its word only on the last one.
#include "docmanager/PdfAnsicht.h"
#include "docmanager/PdfSuche.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString Dokument(QTemporaryDir& dir, int seiten) {
  const QString datei = dir.filePath("b.pdf");
  QPdfWriter w(datei);
  w.setResolution(72);
  QPainter p(&w);
  for (int i = 0; i < seiten; ++i) {
    if (i) w.newPage();
    for (int z = 0; z < 40; ++z) p.drawText(QPointF(40, 40 + z * 18), QString("Zeile %1 der Seite %2 N10 G01 X100").arg(z).arg(i));
    if (i == seiten - 1) p.drawText(QPointF(40, 800), "Spindelstock");
  }
  return datei;
}

void SeiteRendern6000(benchmark::State& state) {
  QTemporaryDir dir;
  TPdfAnsicht ansicht;
  ansicht.resize(800, 600);
  ansicht.LadeDatei(Dokument(dir, 1), {});
  const double zoom = PdfZoomFuerPixel(6000, ansicht.SeitenGroesse(0).width(), ansicht.logicalDpiX());
  for (auto _ : state) {
    ansicht.SetzeZoom(zoom + (state.iterations() % 2) * 0.01);
    benchmark::DoNotOptimize(ansicht.GerenderteSeite().width());
  }
}
BENCHMARK(SeiteRendern6000)->Unit(benchmark::kMillisecond);

void Suche500Seiten(benchmark::State& state) {
  QTemporaryDir dir;
  TPdfAnsicht ansicht;
  ansicht.LadeDatei(Dokument(dir, 500), {});
  for (auto _ : state) {
    TPdfSuche suche;
    suche.SeitenAnzahl = ansicht.SeitenAnzahl();
    suche.SeitenText = [&](int i) { return ansicht.SeitenText(i); };
    benchmark::DoNotOptimize(suche.Suche("spindelstock", 0, true, false, false).seite);
  }
}
BENCHMARK(Suche500Seiten)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
