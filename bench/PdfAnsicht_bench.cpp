// A PDF page rendered 6000 pixels wide, a search through 500 pages that finds
// its word only on the last one, and the load of 500 pages through the reading
// thread and the look at the file before it, against the PDF library alone.
#include "docmanager/PdfAnsicht.h"
#include "docmanager/PdfSuche.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPdfDocument>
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
    ansicht.WarteAufSeite();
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

void Laden500Seiten(benchmark::State& state) {
  QTemporaryDir dir;
  const QString datei = Dokument(dir, 500);
  double s = 0, ref = 0;
  for (auto _ : state) {
    QElapsedTimer uhr;
    uhr.start();
    {
      QPdfDocument dok;
      dok.load(datei);
      for (int i = 0; i < dok.pageCount(); ++i) benchmark::DoNotOptimize(dok.pagePointSize(i));
    }
    ref += uhr.nsecsElapsed() / 1e9;
    uhr.restart();
    TPdfAnsicht ansicht;
    ansicht.LadeDatei(datei, {});
    s += uhr.nsecsElapsed() / 1e9;
  }
  state.counters["s"] = s / state.iterations();
  state.counters["ref_s"] = ref / state.iterations();
  state.counters["faktor"] = ref / s;
}
BENCHMARK(Laden500Seiten)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
