#include "common/FreeWinBitmap.h"
#include "drawing/BildEinrichten.h"
#include "drawing/BildPlatzierung.h"
#include "drawing/DxfCanvas.h"
#include "drawing/SeitenAnsicht.h"
#include "drawing/SeitenQuelle.h"
#include "support/TestHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

namespace {

TEST(BildPlatzierung, WorkImagesAndPaintBoxAreBounded) {
  EXPECT_EQ(ArbeitsbildGroesse({9000, 4500}), QSize(6000, 3000));
  EXPECT_EQ(ArbeitsbildGroesse({8000, 4000}), QSize(8000, 4000));
  EXPECT_EQ(ArbeitsbildGroesse({3000, 15000}), QSize(1200, 6000));
  EXPECT_EQ(PaintBoxGroesse({200000, 1000}), QSize(100000, 500));
}

TEST(BildPlatzierung, PrintedPartFollowsTheMarginsAndTheTurn) {
  // A picture 100 mm wide, half of it left of the 10 mm margin.
  const QRectF I(-40, 50, 100, 50);
  const TDruckTeil t0 = PlatziereDruckteil(I, 210, 297, 10, 10, 10, 10, 0);
  EXPECT_DOUBLE_EQ(t0.ProzL, 50);
  EXPECT_DOUBLE_EQ(t0.ProzB, 50);
  EXPECT_EQ(t0.P, QRectF(10, 50, 50, 50));
  const TDruckTeil t180 = PlatziereDruckteil(I, 210, 297, 10, 10, 10, 10, 180);
  EXPECT_DOUBLE_EQ(t180.ProzL, 0);
  EXPECT_DOUBLE_EQ(t180.ProzB, 50);
  EXPECT_EQ(DruckQuelle({400, 200}, t180, 180), QRect(0, 0, 200, 200));
}

TEST(BildPlatzierung, BackgroundDarkensOnlyWhereItIsDark) {
  QImage bild(40, 20, QImage::Format_RGB32);
  bild.fill(qRgb(200, 100, 50));
  QImage weiss(10, 5, QImage::Format_RGB32);
  weiss.fill(Qt::white);
  QImage a = bild;
  ZeichneHintergrundbild(a, weiss);
  EXPECT_EQ(a, bild);
  QImage logo = weiss;
  logo.setPixel(5, 2, qRgb(128, 128, 128));
  ZeichneHintergrundbild(a, logo);
  EXPECT_EQ(a.pixel(21, 9) & 0xFFFFFF, qRgb(128, 0, 0) & 0xFFFFFF); // 200&128, 100&128, 50&128
  EXPECT_EQ(a.pixel(2, 2), bild.pixel(2, 2));
}

// What a picture leaves transparent is paper: white, as the window draws it, not black.
TEST(BildPlatzierung, TransparentPartsPrintWhite) {
  QImage bild(40, 20, QImage::Format_ARGB32_Premultiplied);
  bild.fill(Qt::transparent);
  for (int x = 0; x < 20; ++x) bild.setPixel(x, 10, qRgb(200, 0, 0));
  const QImage teil = DruckteilBild(bild, TDruckTeil{}, 0, QSize(80, 40), false);
  ASSERT_EQ(teil.size(), QSize(80, 40));
  EXPECT_EQ(teil.pixel(70, 5), qRgb(255, 255, 255));
  EXPECT_EQ(teil.pixel(10, 20), qRgb(200, 0, 0));
}

class MehrseitenDruck : public MilloraTest {};

// A three-page TIFF printed through the set-up: page k shows picture k.
TEST_F(MehrseitenDruck, EachPageShowsItsPicture) {
  const QColor farben[] = {Qt::red, Qt::green, Qt::blue};
  {
    TFreeMultiBitmap m;
    ASSERT_TRUE(m.Open(pfad("drei.tif"), true, false));
    for (const QColor& c : farben) {
      QImage b(60, 40, QImage::Format_BGR888);
      b.fill(c);
      TFreeBitmap seite;
      ASSERT_TRUE(seite.AusQImage(b));
      ASSERT_TRUE(m.AppendPage(seite));
    }
    ASSERT_TRUE(m.Close());
  }
  auto seiten = OeffneMehrseitenBild(pfad("drei.tif"));
  ASSERT_TRUE(seiten);
  ASSERT_EQ(seiten->Seitenzahl(), 3);

  TBildEinrichten f;
  f.setAttribute(Qt::WA_DeleteOnClose, false);
  f.PaintBox1Picture = std::make_unique<TRasterBild>(seiten->Seite(0));
  f.FMultiBitmap = seiten.get();
  f.QRStringsBand1Items() = {"1", "2", "3"};
  f.SetzePaintBoxBild();
  f.show();
  f.CheckBox2->setChecked(false);
  f.DruckDatei = pfad("drei.pdf");
  f.DruckAusgClick(false);
  EXPECT_TRUE(QString::fromUtf8(FuehreAus("pdfinfo", {f.DruckDatei})).contains(QRegularExpression("Pages:\\s+3\\n")));
  FuehreAus("pdftoppm", {"-r", "20", "-png", f.DruckDatei, pfad("d")});
  const QPointF mitte = f.Layout.Dokument.center() * 20 / 25.4;
  for (int k = 0; k < 3; ++k) {
    const QImage s(pfad(QStringLiteral("d-%1.png").arg(k + 1)));
    ASSERT_FALSE(s.isNull());
    const QColor c(s.pixel(mitte.toPoint()));
    for (int kanal = 0; kanal < 3; ++kanal) {
      const int ist = kanal == 0 ? c.red() : kanal == 1 ? c.green() : c.blue();
      const int soll = kanal == 0 ? farben[k].red() : kanal == 1 ? farben[k].green() : farben[k].blue();
      EXPECT_NEAR(ist, soll, 8) << k << " " << kanal;
    }
  }
}

// Mean grey and darkest grey of a part of a picture given in fractions of it.
QRect Anteil(const QImage& bild, const QRectF& a) {
  return QRect(qRound(a.x() * bild.width()), qRound(a.y() * bild.height()), std::max(1, qRound(a.width() * bild.width())),
               std::max(1, qRound(a.height() * bild.height())));
}
int MittleresGrau(const QImage& bild, const QRectF& a) {
  const QRect r = Anteil(bild, a);
  qint64 summe = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) summe += qGray(bild.pixel(x, y));
  return int(summe / (qint64(r.width()) * r.height()));
}
int DunkelstesGrau(const QImage& bild, const QRectF& a) {
  const QRect r = Anteil(bild, a);
  int min = 255;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) min = std::min(min, qGray(bild.pixel(x, y)));
  return min;
}

// The printed part of every page as pdftoppm shows it.
QList<QImage> GedruckteTeile(TBildEinrichten& f, const QString& pdf, const QString& praefix) {
  f.DruckDatei = pdf;
  f.DruckAusgClick(false);
  constexpr double dpi = 50;
  const QRectF teil = f.QuickRep1.Bilder.front().RechteckMM;
  const QRect px = QRectF(teil.topLeft() * dpi / 25.4, teil.size() * dpi / 25.4).toRect().adjusted(1, 1, -1, -1);
  FuehreAus("pdftoppm", {"-r", QString::number(dpi), "-png", pdf, praefix});
  QList<QImage> teile;
  for (int s = 1; QFile::exists(praefix + QStringLiteral("-%1.png").arg(s)); ++s)
    teile << QImage(praefix + QStringLiteral("-%1.png").arg(s)).copy(px);
  return teile;
}

const QRectF kLinks(0.05, 0.4, 0.2, 0.2), kRechts(0.75, 0.4, 0.2, 0.2), kOben(0.4, 0.05, 0.2, 0.2),
    kUnten(0.4, 0.75, 0.2, 0.2);

// A two-page PDF (page 1 black on its left half, page 2 on its top half) prints
// its pages' content, turned once however the turn was given.
TEST_F(MehrseitenDruck, PdfPagesPrintTheirContentTurnedOnce) {
  {
    QPdfWriter w(pfad("zwei.pdf"));
    w.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&w);
    p.fillRect(QRect(0, 0, w.width() / 2, w.height()), Qt::black);
    w.newPage();
    p.fillRect(QRect(0, 0, w.width(), w.height() / 2), Qt::black);
  }
  EXPECT_FALSE(OeffnePdf(pfad("fehlt.pdf")));
  struct Fall {
    const char* name;
    int geoeffnet;    // the caller's turn when it opened the document
    bool imFenster;   // turned with the window's button
    int winkel;       // the turn on paper
  };
  for (const Fall& fall : {Fall{"aufrecht", 0, false, 0}, Fall{"vom Aufrufer gedreht", 90, false, 90},
                           Fall{"im Fenster gedreht", 0, true, 90}}) {
    SCOPED_TRACE(fall.name);
    auto pdf = OeffnePdf(pfad("zwei.pdf"), fall.geoeffnet);
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->Seitenzahl(), 2);
    TBildEinrichten f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    // As the preview hands a PDF over: the page shown, its size, the turn, the pages.
    f.PaintBox1Picture = std::make_unique<TRasterBild>(pdf->Seite(0));
    f.PaintBox1PictureWidth = pdf->SeitenGroesse(0).width();
    f.PaintBox1PictureHeight = pdf->SeitenGroesse(0).height();
    f.PDFViewer1 = true;
    f.PDFRotationAngle = fall.geoeffnet;
    f.FMultiBitmap = pdf.get();
    f.QRStringsBand1Items() = {"1", "2"};
    f.SetzePaintBoxBild();
    f.show();
    f.CheckBox2->setChecked(false);
    f.ComboBoxQ->setCurrentIndex(2); // screen resolution: pages of a few hundred pixels
    if (fall.imFenster) {
      f.BitBtn21Click(false);
      EXPECT_EQ(f.PDFRotationAngle, 90);
      EXPECT_EQ(f.VorschauDrehenWinkel, 0);
      // The page on screen turns with it.
      const auto* gezeigt = dynamic_cast<TRasterBild*>(f.PaintBox1Picture.get());
      ASSERT_TRUE(gezeigt);
      EXPECT_GT(gezeigt->Width(), gezeigt->Height());
      EXPECT_LT(MittleresGrau(gezeigt->Bild(), kOben), 64);
      EXPECT_GT(MittleresGrau(gezeigt->Bild(), kUnten), 192);
    }
    const QList<QImage> seiten =
        GedruckteTeile(f, pfad(QStringLiteral("%1.pdf").arg(fall.name)), pfad(QString::fromUtf8(fall.name)));
    ASSERT_EQ(seiten.size(), 2);
    const bool quer = fall.winkel == 90;
    EXPECT_EQ(seiten[0].width() > seiten[0].height(), quer);
    // Page 1: its black left half lies on top after a quarter turn; page 2: its top half on the right.
    EXPECT_LT(MittleresGrau(seiten[0], quer ? kOben : kLinks), 64);
    EXPECT_GT(MittleresGrau(seiten[0], quer ? kUnten : kRechts), 192);
    EXPECT_LT(MittleresGrau(seiten[1], quer ? kRechts : kOben), 64);
    EXPECT_GT(MittleresGrau(seiten[1], quer ? kLinks : kUnten), 192);
  }
}

// An L drawing (long foot at the bottom, short leg on the left) turned a
// quarter clockwise: the foot runs down the left side, the leg along the top,
// on the page view and on paper.
TEST_F(MehrseitenDruck, DxfDrawingTurnsOnThePageAndOnPaper) {
  const QRectF oben(0.3, 0, 0.4, 0.2), unten(0.3, 0.8, 0.4, 0.2), links(0, 0.3, 0.2, 0.4), rechts(0.8, 0.3, 0.2, 0.4);
  for (const int winkel : {0, 90}) {
    SCOPED_TRACE(winkel);
    TBildEinrichten f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.PaintBox1Picture = LadeDruckBild(QStringLiteral(DXF_FIXTURES "/winkel_l.dxf"));
    ASSERT_TRUE(f.PaintBox1Picture && f.PaintBox1Picture->Dxf());
    f.PaintBox1Picture->Dxf()->SetBlackOnWhite(true);
    f.PaintBox1PictureWidth = f.PaintBox1Picture->Width();
    f.PaintBox1PictureHeight = f.PaintBox1Picture->Height();
    f.SetzePaintBoxBild();
    f.resize(900, 700);
    f.show();
    f.CheckBox2->setChecked(false);
    if (winkel) f.BitBtn21Click(false);
    ASSERT_EQ(f.VorschauDrehenWinkel, winkel);

    QApplication::processEvents();
    const QImage ansicht = f.QuickRep1Ansicht->grab().toImage();
    const QRect dokument = f.QuickRep1Ansicht->PixelRechteck(f.Layout.Dokument).intersected(ansicht.rect());
    const QImage gezeigt = ansicht.copy(dokument.adjusted(1, 1, -1, -1));
    const QImage gedruckt = GedruckteTeile(f, pfad("l.pdf"), pfad(QStringLiteral("l%1").arg(winkel))).value(0);
    ASSERT_FALSE(gedruckt.isNull());
    for (const QImage& bild : {gezeigt, gedruckt}) {
      EXPECT_EQ(bild.height() > bild.width(), winkel == 90);
      EXPECT_LT(DunkelstesGrau(bild, links), 128);
      EXPECT_GT(DunkelstesGrau(bild, rechts), 200);
      EXPECT_LT(DunkelstesGrau(bild, winkel ? oben : unten), 128);
      EXPECT_GT(DunkelstesGrau(bild, winkel ? unten : oben), 200);
    }
  }
}

} // namespace
