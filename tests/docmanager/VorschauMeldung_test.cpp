// Files the preview cannot show: it says so, and why, where the view stood.
#include "VorschauBereichTest.h"

#include "docmanager/BildZoomPanel.h"
#include "docmanager/OleWandler.h"
#include "docmanager/PdfAnsicht.h"
#include "support/PdfFeindlich.h"

#include "drawing/BildEinrichten.h"
#include "drawing/DruckBild.h"

#include <QDir>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <QTimer>

namespace {

class VorschauMeldungTest : public VorschauBereichTest {
protected:
  // A copy in the test's folder, as the user would have it.
  QString kaputt(const QString& name) {
    const QString ziel = pfad(name);
    QFile::copy(TestDaten(QStringLiteral("kaputt/") + name), ziel);
    return ziel;
  }
  QString meldung() const {
    return v->LabelVorschauMeldung->isVisibleTo(w) ? v->LabelVorschauMeldung->text() : QString();
  }
};

// PDF helpers of this test program that still run.
int LaufendePdfHelfer() {
  int n = 0;
  for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    for (const QByteArray& pid : LeseDatei(QStringLiteral("/proc/self/task/%1/children").arg(tid)).split(' '))
      if (!pid.trimmed().isEmpty() &&
          LeseDatei(QStringLiteral("/proc/%1/cmdline").arg(QString::fromLatin1(pid.trimmed()))).contains(kPdfDienstArgument))
        ++n;
  return n;
}

// The memory this test program holds, in MB.
qint64 EigenerSpeicherMB() {
  const QByteArray status = LeseDatei(QStringLiteral("/proc/self/status"));
  const qsizetype i = status.indexOf("VmRSS:");
  return i < 0 ? 0 : status.mid(i + 6, status.indexOf('\n', i) - i - 6).replace("kB", "").trimmed().toLongLong() / 1024;
}

}  // namespace

// PDFs that make the library eat memory or time cost its helper, not the
// program: each is refused with the reason, its helper is ended, and the next
// PDF shows at once.
TEST_F(VorschauMeldungTest, AHostilePdfCostsItsHelperAndTheNextPdfShowsAtOnce) {
  const QByteArray flut = LeerzeichenGepackt(qint64(1) << 30);
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's helper has no ceiling (its shadow memory alone is beyond any): the time limit ends it.
  const QString speicher = u"Die PDF-Bibliothek braucht für die"_qs;
#else
  const QString speicher = u"mehr als 64 MB Speicher"_qs;
#endif
  const QString gut = pdf("gut.pdf", 2);
  const QString speicherOderZeit = u"Die PDF-Bibliothek braucht für die"_qs;
  const std::pair<QString, QString> faelle[] = {
      // Hex around Flate: a look before the library sees no Flate stream.
      {text("hexflate.pdf", PdfGefilterteSeite("[/ASCIIHexDecode /FlateDecode]", flut.toHex() + ">")),
       speicher},
      {text("name.pdf", PdfGefilterteSeite("/Flat#65Decode", flut)), speicher},
      {text("verweis.pdf", PdfGefilterteSeite("5 0 R", flut).replace("trailer", "5 0 obj /FlateDecode endobj\ntrailer")),
       speicher},
      {text("weit.pdf", PdfGefilterteSeite("/FlateDecode /Fuell (" + QByteArray(5000, 'x') + ")", flut)), speicher},
      {text("lzw.pdf", PdfGefilterteSeite("/LZWDecode", LzwLeerzeichen(qint64(1) << 30))), speicherOderZeit},
      {kaputt("PdfFlateUeberLzw.pdf"), speicherOderZeit},
      // The filter's name in an object stream, as current writers pack small objects.
      {kaputt("PdfFilterImObjektstrom.pdf"), speicherOderZeit},
      // Memory or time, whichever it meets first.
      {kaputt("PdfFormVerdopplung.pdf"), speicherOderZeit},
  };
  QStringList dateien;
  for (const auto& f : faelle) dateien << f.first << gut;
  zuordnen(dateien);
  v->PDFViewer1->SpeicherGrenzeMB = 64;
  v->PDFViewer1->ZeitGrenzeMs = 2000;
  [[maybe_unused]] const qint64 vorher = EigenerSpeicherMB();
  // The helpers started for each file: the page the library gave up on is not asked again.
  QSet<qint64> helfer;
  QTimer schau;
  QObject::connect(&schau, &QTimer::timeout, [&] {
    if (const auto dok = v->PDFViewer1->Dokument(); dok && dok->ProzessId()) helfer.insert(dok->ProzessId());
  });
  schau.start(2);
  for (int i = 0; i < int(std::size(faelle)); ++i) {
    SCOPED_TRACE(dateien[2 * i].toStdString());
    helfer.clear();
    zeige(2 * i);
    EXPECT_EQ(helfer.size(), 1);
    EXPECT_EQ(sichtbar(), "");
    EXPECT_TRUE(meldung().contains(faelle[i].second)) << meldung().toStdString();
#if !defined(__SANITIZE_ADDRESS__)
    // (The sanitizer keeps freed memory in its quarantine: its growth says nothing there.)
    EXPECT_LT(EigenerSpeicherMB() - vorher, 100);
#endif
    // Its helper is gone; the next one starts at once, without waiting for
    // anything of the file before (how fast is the benchmark's question).
    QTRY_COMPARE_WITH_TIMEOUT(LaufendePdfHelfer(), 0, 5000);
    zeige(2 * i + 1);
    EXPECT_EQ(sichtbar(), "PanelPDFViewer1") << meldung().toStdString();
    EXPECT_FALSE(v->PDFViewer1->GerenderteSeite().isNull());
    // Opened and rendered once, at the size the view has when shown.
    EXPECT_EQ(v->PDFViewer1->Dokument()->AnfrageNummer(), 2u);
  }
}

// A plotter roll of 10.6 m is printed within the preview's ceiling, not at its size.
TEST_F(VorschauMeldungTest, ALongPageIsPrintedWithinTheRenderCeiling) {
  const QString rolle = text("rolle.pdf", PdfEineSeite("0 0 2591 30047", "0 0 m 2591 30047 l S\n"));
  qint64 pixel = -1;
  // The preview shows the file first; the print set-up opens after it.
  QTimer schau;
  QObject::connect(&schau, &QTimer::timeout, [&] {
    if (!BildEinrichten || !BildEinrichten->isVisible()) return;
    pixel = qint64(BildEinrichten->PaintBox1PictureWidth) * BildEinrichten->PaintBox1PictureHeight;
    BildEinrichten->reject();
  });
  schau.start(20);
  ASSERT_TRUE(v->DateiDrucken(rolle)) << meldung().toStdString();
  EXPECT_GT(pixel, kPdfSeitePixelMax / 2);
  EXPECT_LE(pixel, kPdfSeitePixelMax);
}

TEST_F(VorschauMeldungTest, AFileThatCannotBeShownSaysWhyInThePreview) {
  const QString dxfKurz = text("kurz.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n");
  const QString pngKaputt = text("kaputt.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x'));
  const std::pair<QString, QString> faelle[] = {
      {dxfKurz, u"Fehlerhafte DXF Datei"_qs},
      {kaputt("TiffEinBit.tif"), u"Das Bild ist zu groß"_qs},
      {kaputt("TiffBreit.tif"), u"Das Bild ist zu groß"_qs},
      {kaputt("PngBombe.png"), u"Das Bild ist zu groß (16000 x 16000 Pixel)."_qs},
      {kaputt("GifRiesig.gif"), u"Das Bild ist zu groß"_qs},
      {pngKaputt, QString()},
      {kaputt("PdfSeitenbaumZyklus.pdf"), u"Der Seitenbaum nennt den Knoten 2 mehrfach"_qs},
      {kaputt("PdfSeiteRiesig.pdf"), u"so groß ist kein Papier."_qs},
      {text("bombe.pdf", PdfEineSeite("0 0 595 842", PdfLinienInhalt(64 << 20))), u"entpackt größer als 24 MB"_qs},
      {text("offen.pdf", PdfOffeneStroeme(5000)), u"Datenströme ohne Ende"_qs},
      {text("leer.pdf", "%PDF-1.4\n"), QString()},
  };
  QStringList dateien;
  for (const auto& f : faelle) dateien << f.first;
  zuordnen(dateien);
  for (int i = 0; i < int(dateien.size()); ++i) {
    SCOPED_TRACE(dateien[i].toStdString());
    zeige(i);
    EXPECT_EQ(sichtbar(), "");
    const QString m = meldung();
    EXPECT_TRUE(m.startsWith(u"Die Datei \""_qs + QFileInfo(dateien[i]).fileName() + u"\" kann nicht angezeigt"_qs))
        << m.toStdString();
    EXPECT_TRUE(m.contains(faelle[i].second)) << m.toStdString();
    EXPECT_GT(m.section(u'\n', 2).trimmed().size(), 5) << m.toStdString();
  }
  // A file that shows takes the message away.
  zuordnen({bild("gut.png", {"-size", "4x3", "xc:red"})});
  zeige(int(dateien.size()));
  EXPECT_EQ(sichtbar(), "PanelBMP");
  EXPECT_EQ(meldung(), QString());
}

// A drawing is drawn at the size shown, never at its own: one circle of radius
// 1e300 or one ellipse of ratio 1e300 is 30000 pixels square, 3.6 GB at 32 bits.
TEST_F(VorschauMeldungTest, ADrawingIsNotRenderedAtItsOwnSize) {
  const QString linie = text("linie.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n100\n21\n50\n0\nENDSEC\n0\nEOF\n");
  zuordnen({linie, kaputt("KreisRiesig.dxf"), kaputt("EllipseVerhaeltnis.dxf")});
  for (int i = 0; i < 3; ++i) {
    zeige(i);
    ASSERT_EQ(sichtbar(), "PanelBMP") << i << meldung().toStdString();
    EXPECT_TRUE(v->Bild->PaintBox1Bmp.isNull()) << i;
    EXPECT_LE(qint64(v->Bild->PaintBox1BmpStretch.width()) * v->Bild->PaintBox1BmpStretch.height(), 36'000'000) << i;
  }
}

// A page the PDF library renders for longer than the time limit is given up
// with the reason while the window goes on; the next PDF waits for the reading
// thread and shows; closing the window while a PDF loads closes it at once.
TEST_F(VorschauMeldungTest, APdfTheLibraryChewsOnIsGivenUpWhileTheWindowGoesOn) {
  const QString langsam = text("langsam.pdf", PdfEineSeite("0 0 595 842", PdfLinienInhalt(16 << 20)));
  zuordnen({langsam, pdf("gut.pdf", 2)});
  int takte = 0;
  QTimer takt;
  QObject::connect(&takt, &QTimer::timeout, [&] { ++takte; });
  takt.start(20);
  v->PDFViewer1->ZeitGrenzeMs = 300;
  zeige(0);
  EXPECT_EQ(sichtbar(), "");
  EXPECT_TRUE(meldung().contains(u"länger als 0.3 s"_qs)) << meldung().toStdString();
  EXPECT_GE(takte, 5);  // the window answered meanwhile

  v->PDFViewer1->ZeitGrenzeMs = 600'000;
  zeige(1);
  EXPECT_EQ(sichtbar(), "PanelPDFViewer1") << meldung().toStdString();
  EXPECT_FALSE(v->PDFViewer1->GerenderteSeite().isNull());

  const QPointer<TDokuSuchen> fenster(w);
  QTimer::singleShot(100, w, [this] { w->close(); });
  zeige(0);
  QTRY_VERIFY(fenster.isNull());
}

// A close asked for while a preview runs comes after the run; refused there
// ("Abbrechen" to the assignment question), it leaves the window as it was:
// the next PDF shows, and no close comes back after it.
TEST_F(VorschauMeldungTest, ACloseRefusedAfterAPreviewRunLeavesTheNextPreviewsAlone) {
  const QString langsam = text("langsam.pdf", PdfEineSeite("0 0 595 842", PdfLinienInhalt(16 << 20)));
  zuordnen({langsam, pdf("gut.pdf", 2)});
  w->ZuordnungGeaendert = true;
  dialoge().reset();
  dialoge().antworte(dlg::Abbrechen);
  QTimer::singleShot(100, w, [this] { w->close(); });
  zeige(0);
  QTRY_COMPARE(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text, u"Änderungen der Dokumentenzuordnung speichern ?"_qs);
  ASSERT_TRUE(w->isVisible());
  zeige(1);
  EXPECT_EQ(sichtbar(), "PanelPDFViewer1") << meldung().toStdString();
  EXPECT_FALSE(v->PDFViewer1->GerenderteSeite().isNull());
  QTest::qWait(200);
  EXPECT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_TRUE(w->isVisible());
}
