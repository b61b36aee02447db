// Paginating a very long text and painting its last page; printing a plotter roll.
#include "Latenz.h"
#include "drawing/BerichtExport.h"
#include "drawing/SeitenBericht.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <random>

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

// A plotter roll 914 mm wide and 10.6 m long, its picture of 36 million
// pixels (random strokes on white, as large as a scanned roll), printed into
// a PDF file: the time, and the window's longest wait for an event meanwhile,
// with the painting in the worker thread and, for comparison, in the window's
// own thread.
static void BM_Rolle10m6InPdfDatei(benchmark::State& state) {
  TSeitenBericht b;
  b.Titel = QStringLiteral("Rolle10m6.pdf");
  b.Seite.BreiteMM = 914;
  b.Seite.LaengeMM = 10600;
  b.Seite.RandLinks = b.Seite.RandOben = b.Seite.RandRechts = b.Seite.RandUnten = 0;
  b.Memo.Sichtbar = false;
  TBerichtBild rolle;
  rolle.RechteckMM = QRectF(0, 0, 914, 10600);
  rolle.Bild = QImage(1760, 20450, QImage::Format_RGB32);
  rolle.Bild.fill(Qt::white);
  {
    QPainter p(&rolle.Bild);
    std::mt19937 zufall(4);
    std::uniform_real_distribution<double> x(0, 1760), y(0, 20450);
    for (int i = 0; i < 20000; ++i) p.drawLine(QPointF(x(zufall), y(zufall)), QPointF(x(zufall), y(zufall)));
  }
  b.Bilder.push_back(rolle);
  b.Vorbereiten();
  QTemporaryDir dir;
  const QString datei = dir.filePath(QStringLiteral("rolle.pdf"));
  LatenzMesser messer;
  double imFaden = 0, vorher = 0, ms = 0;
  for (auto _ : state) {
    QElapsedTimer uhr;
    uhr.start();
    messer.Start();
    QString fehler;
    if (b.DruckeImFaden(PdfDateiZiel(datei, b.Titel), 0, 0, {}, fehler) != TSeitenBericht::TStand::Fertig)
      state.SkipWithError("Druck fehlgeschlagen");
    ms = double(uhr.elapsed());
    messer.Ausklingen(50);
    imFaden = std::max(imFaden, messer.MaxMs());
    // The same page painted in this thread, as before.
    messer.Start();
    {
      QPdfWriter pdf(datei);
      pdf.setResolution(600);
      pdf.setPageSize(QPageSize(QSizeF(914, 10600), QPageSize::Millimeter));
      pdf.setPageMargins(QMarginsF());
      QPainter p(&pdf);
      b.Zeichne(p, 1, pdf.logicalDpiX() / 25.4);
    }
    messer.Ausklingen(50);
    vorher = std::max(vorher, messer.MaxMs());
  }
  state.counters["ms"] = ms;
  state.counters["fenster_max_ms"] = imFaden;
  state.counters["fenster_im_fensterfaden_ms"] = vorher;
  state.counters["datei_mb"] = QFileInfo(datei).size() / 1e6;
}
BENCHMARK(BM_Rolle10m6InPdfDatei)->Unit(benchmark::kMillisecond)->Iterations(1);
