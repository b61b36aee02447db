// A PDF page rendered 6000 pixels wide, a search through 500 pages that finds
// its word only on the last one, and the load of 500 pages through the PDF
// helper and the look at the file before it, against the PDF library alone.
// Then the hostile PDFs: the time until each is shown or refused, the
// window's longest wait meanwhile, the program's own memory growth (the
// helper's is bounded by its ceiling), and the time the next PDF takes.
#include "Latenz.h"
#include "docmanager/BildQuellen.h"
#include "docmanager/PdfAnsicht.h"
#include "docmanager/PdfSuche.h"
#include "../tests/support/PdfFeindlich.h"

#include <QFile>

#include <QElapsedTimer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times the PDF view on documents generated here, which each benchmark writes into its own
// temporary directory before the timing loop, so generating them is not counted. The text document
// below feeds the render, search and load runs and is also the ordinary file loaded after each
// heavy one. Loading must come first, since page sizes, texts and pictures are then asked of the
// loaded view. Where one pass does several things, separate clocks feed counters instead of
// relying on the benchmark's own time.
QString Dokument(QTemporaryDir& dir, int seiten) {
  const QString datei = dir.filePath("b.pdf");
  QPdfWriter w(datei);
  // At 72 dpi one painter unit is one point: the last of the 40 rows lies at 40 + 39 * 18 = 742,
  // clear of the word at 800.
  w.setResolution(72);
  QPainter p(&w);
  for (int i = 0; i < seiten; ++i) {
    // The writer starts with a page already open, so 500 pages need 499 calls.
    if (i) w.newPage();
    for (int z = 0; z < 40; ++z) p.drawText(QPointF(40, 40 + z * 18), QString("Zeile %1 der Seite %2 N10 G01 X100").arg(z).arg(i));
    if (i == seiten - 1) p.drawText(QPointF(40, 800), "Spindelstock");
  }
  // The painter is destroyed before the writer declared ahead of it, so the PDF is finished when
  // the caller receives the path.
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
    // Text is fetched page by page through the callback, so the measured time includes extracting
    // it.
    suche.SeitenText = [&](int i) { return ansicht.SeitenText(i); };
    // The document has the word capitalised, so a hit depends on the search ignoring case.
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
      // The inner scope destroys the document before the clock is read, so the reference includes
      // freeing it.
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
  // Ratio of the summed times: 1 s for the library against 2 s for the view gives 0.5, and above 1
  // the view is faster.
  state.counters["faktor"] = ref / s;
}
BENCHMARK(Laden500Seiten)->Unit(benchmark::kMillisecond)->Iterations(5);

// Takes the resident size from Linux's status file, skipping the six characters of the label.
// Whole megabytes only: "205823 kB" gives 200.
qint64 EigenerSpeicherMB() {
  QFile f("/proc/self/status");
  f.open(QIODevice::ReadOnly);
  const QByteArray s = f.readAll();
  const qsizetype i = s.indexOf("VmRSS:");
  return s.mid(i + 6, s.indexOf('\n', i) - i - 6).replace("kB", "").trimmed().toLongLong() / 1024;
}

QString Schreibe(QTemporaryDir& dir, const QString& name, const QByteArray& daten) {
  QFile f(dir.filePath(name));
  f.open(QIODevice::WriteOnly);
  f.write(daten);
  return f.fileName();
}

QByteArray Fuenftausend() {
  // The entry at index k becomes object k + 1. The empty second entry reserves number 2 for the
  // page tree, which can only be written once all its children are known.
  QList<QByteArray> o = {"<< /Type /Catalog /Pages 2 0 R >>", {}, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  QByteArray kinder;
  for (int i = 0; i < 5000; ++i) {
    const QByteArray inhalt = "BT /F1 10 Tf 40 800 Td (Seite " + QByteArray::number(i) +
                              " N10 G01 X100 Y200 Spindel) Tj 0 -14 Td (Zeile zwei der Seite) Tj ET";
    // Must run before the page is appended, as the number comes from the list's length: with 3
    // entries the first page is object 4 and its content object 5.
    kinder += QByteArray::number(o.size() + 1) + " 0 R ";
    o.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
             QByteArray::number(o.size() + 2) + " 0 R >>");
    o.append("<< /Length " + QByteArray::number(inhalt.size()) + " >>\nstream\n" + inhalt + "\nendstream");
  }
  o[1] = "<< /Type /Pages /Kids [" + kinder + "] /Count 5000 >>";
  return PdfAusObjekten(o);
}

// One hostile or merely heavy PDF and what is done with it, as the user does.
void FeindlichePdf(benchmark::State& state) {
  QTemporaryDir dir;
  const int fall = int(state.range(0));
  // Only cases 0 to 3 use this data. The cast is needed because 4 << 30 is 4294967296, too large
  // for a 32-bit int.
  const QByteArray flut = fall <= 3 ? LeerzeichenGepackt(fall == 0 ? qint64(4) << 30 : qint64(1) << 30) : QByteArray();
  QString datei;
  // Cases 5 and 6 share a file, as do 7 and 8; they differ in what is done after loading.
  switch (fall) {
    case 0: datei = Schreibe(dir, "hexflate.pdf", PdfGefilterteSeite("[/ASCIIHexDecode /FlateDecode]", flut.toHex() + ">")); break;
    // In a PDF name #65 stands for the letter e, so this is FlateDecode spelled differently.
    case 1: datei = Schreibe(dir, "name.pdf", PdfGefilterteSeite("/Flat#65Decode", flut)); break;
    case 2: datei = Schreibe(dir, "verweis.pdf", PdfGefilterteSeite("5 0 R", flut).replace("trailer", "5 0 obj /FlateDecode endobj\ntrailer")); break;
    case 3: datei = Schreibe(dir, "weit.pdf", PdfGefilterteSeite("/FlateDecode /Fuell (" + QByteArray(5000, 'x') + ")", flut)); break;
    case 4: datei = Schreibe(dir, "formen.pdf", PdfFormVerdopplung(40)); break;
    case 5: case 6: datei = Schreibe(dir, "a0.pdf", A0Striche(500'000)); break;
    case 7: case 8: datei = Schreibe(dir, "fuenftausend.pdf", Fuenftausend()); break;
    case 9: datei = Schreibe(dir, "linien.pdf", PdfEineSeite("0 0 595 842", PdfLinienInhalt(100'000 / 3 * 18))); break;
    // In points, about 914 mm by 10.6 m.
    case 10: datei = Schreibe(dir, "rolle.pdf", PdfEineSeite("0 0 2591 30047", "0 0 m 2591 30047 l S\n")); break;
    case 11: datei = Schreibe(dir, "lzw.pdf", PdfGefilterteSeite("/LZWDecode", LzwLeerzeichen(qint64(4) << 30))); break;
    case 12: {
      QByteArray gepackt;
      ZLibPacken(LzwLeerzeichen(qint64(4) << 30), gepackt);
      // Filters are listed in decoding order, so the outer zlib layer comes first.
      datei = Schreibe(dir, "flatelzw.pdf", PdfGefilterteSeite("[/FlateDecode /LZWDecode]", gepackt));
      break;
    }
  }
  const QString gut = Dokument(dir, 1);
  for (auto _ : state) {
    TPdfAnsicht ansicht;
    ansicht.resize(1000, 800);
    ansicht.show();
    // Read after the window is shown, so its own memory is not counted as growth.
    const qint64 vorher = EigenerSpeicherMB();
    LatenzMesser latenz;
    latenz.Start();
    QElapsedTimer uhr;
    uhr.start();
    QString grund;
    bool gezeigt = ansicht.LadeDatei(datei, {}, &grund) && ansicht.WarteAufSeite(&grund);
    if (gezeigt && (fall == 5 || fall == 6)) {
      ansicht.SetzeZoom(400);
      // From here the clock covers only the action, while memory and latency still include the
      // load.
      uhr.restart();
      if (fall == 5) {
        ansicht.SeitenText(0, &grund);
      } else {
        TPdfSeitenZeichnung seite(ansicht.Dokument(), 0);
        seite.Bild(ansicht.SeitenPixel());
        grund = seite.Fehler();
      }
    } else if (gezeigt && fall == 7) {
      uhr.restart();
      ansicht.Text(0, ansicht.SeitenAnzahl() - 1, &grund);
    } else if (gezeigt && fall == 8) {
      uhr.restart();
      TPdfSuche suche;
      suche.SeitenAnzahl = ansicht.SeitenAnzahl();
      suche.SeitenText = [&](int i) { return ansicht.SeitenText(i); };
      // The word is on none of the pages, so no hit can end the search early.
      suche.Suche("nirgends", 0, true, false, false);
    } else if (gezeigt && (fall == 9 || fall == 10)) {
      // The picture view and the print set-up render the page at its own size.
      uhr.restart();
      TPdfSeitenZeichnung seite(ansicht.Dokument(), 0);
      const QImage bild = seite.Bild(seite.Groesse());
      grund = seite.Fehler();
      state.counters["megapixel"] = double(bild.width()) * bild.height() / 1e6;
    }
    const double ms = uhr.elapsed();
    latenz.SchrittFertig();
    // Memory still held at this moment; a peak released earlier does not show.
    const qint64 zuwachs = EigenerSpeicherMB() - vorher;
    uhr.restart();
    // The same view is reused, so anything the heavy file leaves behind counts towards this time.
    const bool naechste = ansicht.LadeDatei(gut, {}) && ansicht.WarteAufSeite();
    const double naechsteMs = uhr.elapsed();
    latenz.Ausklingen(100);
    state.counters["ms"] = ms;
    state.counters["fenster_max_ms"] = latenz.MaxMs();
    state.counters["speicher_mb"] = double(zuwachs);
    state.counters["grund"] = grund.isEmpty() ? 0 : 1;
    // -1 marks that the ordinary file could not be shown.
    state.counters["naechste_ms"] = naechste ? naechsteMs : -1;
    if (!grund.isEmpty()) state.SetLabel(grund.toStdString());
  }
}
// The range must match the case numbers above. Counters are assigned, not summed, which suits a
// single pass.
BENCHMARK(FeindlichePdf)->DenseRange(0, 12)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
