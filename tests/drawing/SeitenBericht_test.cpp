/*
 * Checks a paged report through what it puts out. The fixture builds a report with known margins,
 * then either prints it to a PDF that pdfinfo, pdftotext and pdftoppm read back, or paints page 1
 * into an image whose dark pixels are measured. Vorbereiten runs before each output, since the
 * page count and the pages come from it. The last test skips drawing and looks at the display list
 * and the page-start callback instead.
 */
#include "drawing/SeitenBericht.h"
#include "drawing/BerichtExport.h"
#include "support/TestHelpers.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

namespace {

class SeitenBericht : public MilloraTest {
protected:
  // Page L10 T15 R20 B25 with a framed memo filling the band, 60 lines high,
  // and a header label "Seite &s".
  TSeitenBericht bericht(bool quer = false) {
    TSeitenBericht b;
    b.Seite.Quer = quer;
    b.Seite.RandLinks = 10;
    b.Seite.RandOben = 15;
    b.Seite.RandRechts = 20;
    b.Seite.RandUnten = 25;
    b.Memo.Schrift = QFont(QStringLiteral("DejaVu Sans Mono"), 8);
    b.Memo.RechteckMM = b.Seite.Band();
    // The height is set in line heights, not millimetres, so the page break falls after 60 lines
    // whatever the font measures. The 150 lines below then give pages of 60, 60 and 30.
    b.Memo.RechteckMM.setHeight(60 * b.ZeilenhoeheMM());
    b.Memo.Rahmen = true;
    for (int i = 1; i <= 150; ++i) b.Memo.Zeilen << QStringLiteral("Zeile%1").arg(i);
    TBerichtLabel l;
    l.RechteckMM = QRectF(10, 5, 100, 6);
    l.Schrift = QFont(QStringLiteral("DejaVu Sans"), 10);
    l.Text = [](int s) { return QStringLiteral("Seite %1").arg(s); };
    b.Labels.push_back(l);
    return b;
  }
  QString druckePdf(TSeitenBericht& b) {
    const QString datei = pfad("bericht.pdf");
    b.Vorbereiten();
    QString fehler;
    // EXPECT rather than ASSERT: the fatal macros return without a value and so don't compile in a
    // function that returns a QString.
    EXPECT_EQ(b.DruckeImFaden(PdfDateiZiel(datei, QString()), 0, 0, {}, fehler), TSeitenBericht::TStand::Fertig);
    return datei;
  }
  // The page painted at pxProMm pixels per millimetre.
  static QImage Gemalt(TSeitenBericht& b, int pxProMm) {
    b.Vorbereiten();
    // Portrait A4 in millimetres times the scale, so only upright reports fit. A new QImage holds
    // uninitialised pixels, hence the white fill before painting.
    QImage bild(210 * pxProMm, 297 * pxProMm, QImage::Format_RGB32);
    bild.fill(Qt::white);
    QPainter p(&bild);
    b.Zeichne(p, 1, pxProMm);
    return bild;
  }
  // Bounding box of all dark pixels.
  static QRect Tinte(const QImage& bild) {
    // Starts as a null rectangle, which the union ignores, so the box begins at the first dark
    // pixel and stays null on a blank image.
    QRect r;
    for (int y = 0; y < bild.height(); ++y)
      for (int x = 0; x < bild.width(); ++x)
        if (qGray(bild.pixel(x, y)) < 128) r |= QRect(x, y, 1, 1);
    return r;
  }
};

TEST_F(SeitenBericht, LongMemoFlowsOverPagesCountedByThePageNumber) {
  for (const bool quer : {false, true}) {
    SCOPED_TRACE(quer);
    TSeitenBericht b = bericht(quer);
    const QString datei = druckePdf(b);
    EXPECT_EQ(b.Seitenzahl(), 3);
    const QString info = QString::fromUtf8(FuehreAus("pdfinfo", {datei}));
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
    // Qt's PDF writer rounds the page box to whole points.
    const QRegularExpression a4(quer ? "Page size:\\s+84(1\\.89|2) x 595(\\.28)? pts \\(A4\\)"
                                     : "Page size:\\s+595(\\.28)? x 84(1\\.89|2) pts \\(A4\\)");
    EXPECT_TRUE(info.contains(a4)) << info.toStdString();
    const QString text = QString::fromUtf8(FuehreAus("pdftotext", {"-layout", datei, "-"}));
    const QStringList seiten = text.split(u'\f');
    // pdftotext ends every page with a form feed, so three pages split into four parts, the last
    // one empty.
    ASSERT_GE(seiten.size(), 3);
    // Page s starts at line s * 60 + 1, so at 1, 61 and 121. The word boundaries keep Zeile1 from
    // matching Zeile10 or Zeile100.
    for (int s = 0; s < 3; ++s) {
      EXPECT_TRUE(seiten[s].contains(QStringLiteral("Seite %1").arg(s + 1)));
      // Each page holds its own 60 lines and no other.
      EXPECT_TRUE(seiten[s].contains(QRegularExpression(QStringLiteral("\\bZeile%1\\b").arg(s * 60 + 1))));
      EXPECT_FALSE(seiten[s].contains(QRegularExpression(QStringLiteral("\\bZeile%1\\b").arg(s * 60 + 61))));
    }
    EXPECT_TRUE(seiten[2].contains(QRegularExpression("\\bZeile150\\b")));
  }
}

TEST_F(SeitenBericht, FrameAroundTheBandLiesOnTheMargins) {
  TSeitenBericht b = bericht();
  b.Memo.Zeilen.clear();
  b.Labels.clear();
  // Back to the full band, as bericht() cut the height to 60 lines. With text and labels gone, the
  // frame is the only ink.
  b.Memo.RechteckMM = b.Seite.Band();
  const QString datei = druckePdf(b);
  FuehreAus("pdftoppm", {"-r", "72", "-png", "-singlefile", datei, pfad("seite")});
  const QImage bild(pfad("seite.png"));
  ASSERT_FALSE(bild.isNull());
  const QRect r = Tinte(bild);
  // At 72 dpi one pixel is one point, about 2.83 per millimetre: the left margin of 10 mm lies
  // near pixel 28, the lower edge at 272 mm near 771. QRect::right() and bottom() name the last
  // pixel inside, so 1 is added to get the edge.
  const double pt = 72 / 25.4;
  EXPECT_NEAR(r.left(), 10 * pt, 1);
  EXPECT_NEAR(r.top(), 15 * pt, 1);
  EXPECT_NEAR(r.right() + 1, (210 - 20) * pt, 1);
  EXPECT_NEAR(r.bottom() + 1, (297 - 25) * pt, 1);
}

TEST_F(SeitenBericht, LongLinesAreClippedAtTheMemoRightEdge) {
  TSeitenBericht b = bericht();
  b.Labels.clear();
  b.Memo.Rahmen = false;
  b.Memo.RechteckMM = QRectF(20, 20, 30, 20);
  b.Memo.Zeilen = {QString(200, u'W')};
  const QRect r = Tinte(Gemalt(b, 4));
  EXPECT_GE(r.left(), 20 * 4 - 1);
  EXPECT_LE(r.right(), 50 * 4);
  // The text must also come close to the edge at pixel 200; otherwise a line left out or broken
  // early would pass as clipped.
  EXPECT_GT(r.right(), 45 * 4);
}

TEST_F(SeitenBericht, TurnedLabelsRunAlongTheirRectangle) {
  struct Fall { int degree; bool hoch; };
  // Degree counts tenths of a degree: 900 and 2700 are quarter turns and get the tall rectangle, 0
  // and 1800 the flat one.
  for (const Fall f : {Fall{0, false}, Fall{900, true}, Fall{1800, false}, Fall{2700, true}}) {
    SCOPED_TRACE(f.degree);
    TSeitenBericht b;
    b.Memo.Sichtbar = false;
    TBerichtLabel l;
    l.Degree = f.degree;
    l.Schrift = QFont(QStringLiteral("DejaVu Sans"), 14);
    l.RechteckMM = f.hoch ? QRectF(50, 50, 8, 120) : QRectF(50, 50, 120, 8);
    l.Text = [](int) { return QStringLiteral("Kopfzeile gedreht"); };
    b.Labels.push_back(l);
    const QRect r = Tinte(Gemalt(b, 2));
    // A blank image has a box of 0 by 0, which would satisfy the comparison below for the two flat
    // cases.
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.height() > r.width(), f.hoch);
    // The ink stays inside the label's rectangle.
    EXPECT_TRUE(QRectF(l.RechteckMM.topLeft() * 2, l.RechteckMM.size() * 2).adjusted(-1, -1, 1, 1).contains(QRectF(r)));
  }
}

TEST_F(SeitenBericht, DisplayListAndPageStartPerBandItem) {
  TSeitenBericht b;
  b.Memo.Sichtbar = false;
  b.BandItems = {"a", "b", "c", "d"};
  QImage rot(4, 4, QImage::Format_RGB32);
  rot.fill(Qt::red);
  b.Bilder.push_back({true, QRectF(10, 10, 50, 40), rot, true});
  std::vector<std::pair<int, int>> starts;
  b.BeimSeitenStart = [&](int seite, int item) {
    starts.emplace_back(seite, item);
    b.Bilder[0].Sichtbar = item != 2; // the caller hides the picture on one page
  };
  ASSERT_EQ(b.Vorbereiten(), 4);
  const TAnzeigeListe l2 = b.Anzeige(2);
  ASSERT_EQ(l2.size(), 5u); // picture and its four frame lines
  EXPECT_EQ(l2[0].art, TAnzeigeEintrag::Art::Bild);
  EXPECT_EQ(l2[0].Rechteck, QRectF(10, 10, 50, 40));
  EXPECT_TRUE(b.Anzeige(3).empty());
  EXPECT_TRUE(b.Anzeige(5).empty());
  // Pages count from 1 and items from 0, so page 2 reports item 1. The callback runs before the
  // page's list is built, as hiding the picture already empties page 3. Neither Vorbereiten nor
  // page 5, past the last of four, calls it.
  EXPECT_EQ(starts, (std::vector<std::pair<int, int>>{{2, 1}, {3, 2}}));
}

} // namespace
