#include "docmanager/PdfAnsicht.h"
#include "docmanager/PdfSuche.h"

#include "support/PdfFeindlich.h"
#include "support/TestHelpers.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QTest>
#include <QTimer>

namespace {

class PdfAnsichtTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    ansicht = std::make_unique<TPdfAnsicht>();
    ansicht->resize(600, 500);
    ansicht->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ansicht.get()));
  }
  void TearDown() override {
    ansicht.reset();
    MilloraTest::TearDown();
  }
  // Five A4 pages; the word on pages 2 and 5.
  QString FuenfSeiten() {
    const QString datei = pfad("fuenf.pdf");
    QPdfWriter w(datei);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setResolution(72);
    QPainter p(&w);
    p.setFont(QFont("DejaVu Sans", 14));
    for (int i = 1; i <= 5; ++i) {
      if (i > 1) w.newPage();
      p.drawText(QPointF(60, 100), QString("Seite %1").arg(i));
      if (i == 2 || i == 5) p.drawText(QPointF(60, 200), "Spindel Drehzahl");
    }
    return datei;
  }
  std::unique_ptr<TPdfAnsicht> ansicht;
};

}  // namespace

TEST_F(PdfAnsichtTest, PagesSizeRotationAndSearch) {
  const QString datei = FuenfSeiten();
  const QByteArray info = FuehreAus("pdfinfo", {datei});
  ASSERT_TRUE(info.contains("Pages:           5"));
  ASSERT_TRUE(info.contains("595 x 842 pts"));
  const QByteArray text = FuehreAus("pdftotext", {"-f", "2", "-l", "2", datei, "-"});
  ASSERT_TRUE(text.contains("Spindel"));

  ASSERT_TRUE(ansicht->LadeDatei(datei, {}));
  EXPECT_EQ(ansicht->SeitenAnzahl(), 5);
  const QSizeF s = ansicht->SeitenGroesse(0);
  EXPECT_EQ(QString("%1x%2 Pixel").arg(qRound(s.width())).arg(qRound(s.height())), "595x842 Pixel");

  ansicht->SetzeZoom(100);
  const QSize gerade = ansicht->SeitenPixel();
  ansicht->SetzeRotation(90);
  EXPECT_EQ(ansicht->SeitenPixel(), gerade.transposed());
  ASSERT_TRUE(ansicht->WarteAufSeite());
  EXPECT_EQ(ansicht->GerenderteSeite().size(), gerade.transposed());
  ansicht->SetzeRotation(360);
  EXPECT_EQ(ansicht->Rotation(), 0);
  ansicht->SetzeFit();
  EXPECT_LE(ansicht->SeitenPixel().height(), ansicht->viewport()->height());

  TPdfSuche suche;
  suche.SeitenAnzahl = ansicht->SeitenAnzahl();
  suche.SeitenText = [this](int i) { return ansicht->SeitenText(i); };
  auto t = suche.Suche("spindel", 0, true, false, false);
  ASSERT_EQ(t.seite, 1);
  ansicht->SetzeSeite(t.seite);
  ansicht->Markiere(t.seite, t.index, t.laenge);
  EXPECT_EQ(ansicht->MarkierterText(), "Spindel");
  EXPECT_EQ(suche.Suche("spindel", 1, true, false, false).seite, 4);
  EXPECT_EQ(suche.Suche("spindel", 4, true, false, false).seite, -1);
  EXPECT_EQ(suche.Suche("spindel", 0, true, false, false).seite, 1);  // "Yes": from the start
  EXPECT_EQ(suche.Suche("spindel", 0, false, false, false).seite, -1);
  EXPECT_EQ(suche.Suche("spindel", 4, false, false, false).seite, 4);  // "Yes": from the end
}

TEST_F(PdfAnsichtTest, EncryptedDocumentAsksForThePassword) {
  const QString offen = FuenfSeiten(), zu = pfad("zu.pdf");
  FuehreAus("qpdf", {"--encrypt", "u", "o", "256", "--", offen, zu});
  int gefragt = 0;
  EXPECT_FALSE(ansicht->LadeDatei(zu, [&](QString&) {
    ++gefragt;
    return false;
  }));
  EXPECT_EQ(gefragt, 1);
  EXPECT_EQ(ansicht->SeitenAnzahl(), 0);
  ASSERT_TRUE(ansicht->LadeDatei(zu, [](QString& w) {
    w = "u";
    return true;
  }));
  EXPECT_EQ(ansicht->SeitenAnzahl(), 5);
  ASSERT_TRUE(ansicht->WarteAufSeite());
  EXPECT_FALSE(ansicht->GerenderteSeite().isNull());

  // A document lent out stays usable after the view has moved on, also in a new
  // helper, which opens the file again with the password.
  std::shared_ptr<TPdfDokument> geliehen = ansicht->Dokument();
  ansicht->Schliessen();
  EXPECT_EQ(geliehen->SeitenAnzahl(), 5);
  geliehen->Beende(QString());
  const TPdfAntwort a = geliehen->Warte([&](auto f) { geliehen->Text(1, std::move(f)); });
  EXPECT_TRUE(a.Text.contains("Spindel")) << a.Fehler.toStdString();
}

// A0 at 500 % renders at the largest scale within the ceiling; a plotter roll of
// 10 m shows at the width of the view; a page longer than 100 m is no paper.
TEST_F(PdfAnsichtTest, ARealLargeDrawingShowsAPageBeyondPaperIsRefused) {
  const QByteArray linie = "0 0 m 2000 2000 l S\n";
  SchreibeDatei(pfad("a0.pdf"), PdfEineSeite("0 0 2384 3370", linie));
  ASSERT_TRUE(ansicht->LadeDatei(pfad("a0.pdf"), {}));
  ansicht->SetzeZoom(500);
  const QSize pixel = ansicht->SeitenPixel();
  EXPECT_LE(qint64(pixel.width()) * pixel.height(), kPdfSeitePixelMax);
  EXPECT_GT(qint64(pixel.width()) * pixel.height(), kPdfSeitePixelMax * 99 / 100);
  EXPECT_LT(ansicht->Zoom(), 500);
  ASSERT_TRUE(ansicht->WarteAufSeite());
  EXPECT_EQ(ansicht->GerenderteSeite().size(), pixel);

  SchreibeDatei(pfad("rolle.pdf"), PdfEineSeite("0 0 2591 28346", linie));
  ASSERT_TRUE(ansicht->LadeDatei(pfad("rolle.pdf"), {}));
  ansicht->SetzeFitBreite();
  ASSERT_TRUE(ansicht->WarteAufSeite());
  EXPECT_NEAR(ansicht->GerenderteSeite().width(), ansicht->viewport()->width() - 16, 30);

  SchreibeDatei(pfad("weg.pdf"), PdfEineSeite("0 0 595 283500", linie));
  QString fehler;
  EXPECT_FALSE(ansicht->LadeDatei(pfad("weg.pdf"), {}, &fehler));
  EXPECT_EQ(fehler, u"Die Seite 1 ist 210 x 100013 mm groß; so groß ist kein Papier."_qs);
  EXPECT_EQ(ansicht->SeitenAnzahl(), 0);
}

// A page the helper gives up on is refused once: a zoom asked while it renders
// is not rendered again in a new helper.
TEST_F(PdfAnsichtTest, APageGivenUpOnIsNotAskedAgainAtAnotherSize) {
  SchreibeDatei(pfad("formen.pdf"), LeseDatei(TestDaten(u"kaputt/PdfFormVerdopplung.pdf"_qs)));
  ansicht->ZeitGrenzeMs = 2500;
  ASSERT_TRUE(ansicht->LadeDatei(pfad("formen.pdf"), {}));
  std::shared_ptr<TPdfDokument> dok = ansicht->Dokument();
  QSet<qint64> helfer;
  QTimer schau;
  QObject::connect(&schau, &QTimer::timeout, [&] {
    if (dok->ProzessId()) helfer.insert(dok->ProzessId());
  });
  schau.start(2);
  QTest::qWait(300);
  ansicht->SetzeZoom(150);
  QString fehler;
  EXPECT_FALSE(ansicht->WarteAufSeite(&fehler));
  EXPECT_TRUE(fehler.startsWith(u"Die PDF-Bibliothek braucht für die"_qs)) << fehler.toStdString();
  EXPECT_EQ(helfer.size(), 1);
}

// The text of a page asked while the page renders for a while (a drawing at a
// large zoom) goes first, in a new helper; the page is rendered after it.
TEST_F(PdfAnsichtTest, TextAskedWhileAPageRendersGoesFirst) {
  SchreibeDatei(pfad("a0.pdf"), A0Striche(500'000));
  ansicht->ZeitGrenzeMs = 60'000;
  ASSERT_TRUE(ansicht->LadeDatei(pfad("a0.pdf"), {}));
  ASSERT_TRUE(ansicht->WarteAufSeite());
  const qint64 eingepasst = ansicht->GerenderteSeite().cacheKey();
  ansicht->SetzeZoom(400);
  QTest::qWait(700);
  QString fehler = u"nicht gefragt"_qs;
  EXPECT_EQ(ansicht->Text(0, 0, &fehler), QString());
  EXPECT_EQ(fehler, QString()) << fehler.toStdString();
  // The page at 400 % is still to come.
  EXPECT_EQ(ansicht->GerenderteSeite().cacheKey(), eingepasst);
}

// The page that gave way to the text keeps the time it has had: it is refused
// within its time limit from when it was first asked, not from when it starts again.
TEST_F(PdfAnsichtTest, APageThatGaveWayKeepsItsTime) {
  SchreibeDatei(pfad("a0.pdf"), A0Striche(500'000));
  // The fitted page gets all the time a busy machine needs; the limit under
  // test holds from the zoom on.
  ansicht->ZeitGrenzeMs = 60'000;
  ASSERT_TRUE(ansicht->LadeDatei(pfad("a0.pdf"), {}));
  ASSERT_TRUE(ansicht->WarteAufSeite());
  ansicht->Dokument()->ZeitGrenzeMs = 3000;
  QElapsedTimer uhr;
  uhr.start();
  ansicht->SetzeZoom(400);
  QTest::qWait(2500);
  QString fehler;
  QElapsedTimer textUhr;
  textUhr.start();
  ansicht->Text(0, 0, &fehler);
  const qint64 textMs = textUhr.elapsed();
  EXPECT_EQ(fehler, QString()) << fehler.toStdString();
  EXPECT_FALSE(ansicht->WarteAufSeite(&fehler));
  EXPECT_TRUE(fehler.startsWith(u"Die PDF-Bibliothek braucht für die Seite länger als"_qs)) << fehler.toStdString();
  // Kept, the page has 0.5 s left after the text; started again with the whole
  // limit it would take 2.5 s + 3 s besides the text.
  EXPECT_LT(uhr.elapsed() - textMs, 4500);
}

// Opening a file and drawing its first page share the time limit: a file slow
// to open whose page draws for ever is refused within the limit, not the
// limit after the opening.
TEST_F(PdfAnsichtTest, OpeningAndFirstPageShareTheTimeLimit) {
  SchreibeDatei(pfad("tief.pdf"), PdfEineSeite("0 0 595 842", PdfLinienInhalt(16 << 20), 1, PdfTiefeFelder(1'000'000)));
  ansicht->ZeitGrenzeMs = 5000;
  QElapsedTimer uhr;
  uhr.start();
  ASSERT_TRUE(ansicht->LadeDatei(pfad("tief.pdf"), {}));
  const qint64 oeffnenMs = uhr.elapsed();
  QString fehler;
  EXPECT_FALSE(ansicht->WarteAufSeite(&fehler));
  EXPECT_TRUE(fehler.startsWith(u"Die PDF-Bibliothek braucht für die Seite länger als 5 s"_qs)) << fehler.toStdString();
  // Counted apart, the page would be refused the whole limit after the opening.
  EXPECT_LT(uhr.elapsed(), 5000 + oeffnenMs / 2) << "opening " << oeffnenMs << " ms";
}
