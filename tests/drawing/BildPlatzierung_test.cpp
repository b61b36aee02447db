#include "drawing/BildEinrichten.h"
#include "drawing/BildPlatzierung.h"
#include "drawing/SeitenQuelle.h"
#include "support/TestHelpers.h"

#include <QCheckBox>
#include <QPainter>
#include <QPdfWriter>
#include <FreeImage.h>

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

class MehrseitenDruck : public MilloraTest {};

// A three-page TIFF printed through the set-up: page k shows picture k.
TEST_F(MehrseitenDruck, EachPageShowsItsPicture) {
  const QColor farben[] = {Qt::red, Qt::green, Qt::blue};
  const QByteArray name = QFile::encodeName(pfad("drei.tif"));
  FIMULTIBITMAP* m = FreeImage_OpenMultiBitmap(FIF_TIFF, name.constData(), TRUE, FALSE, TRUE, 0);
  ASSERT_TRUE(m);
  for (const QColor& c : farben) {
    FIBITMAP* b = FreeImage_Allocate(60, 40, 24);
    RGBQUAD q{BYTE(c.blue()), BYTE(c.green()), BYTE(c.red()), 0};
    FreeImage_FillBackground(b, &q, 0);
    FreeImage_AppendPage(m, b);
    FreeImage_Unload(b);
  }
  ASSERT_TRUE(FreeImage_CloseMultiBitmap(m, 0));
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

TEST_F(MehrseitenDruck, PdfPagesTurnWithTheView) {
  {
    QPdfWriter w(pfad("zwei.pdf"));
    w.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&w);
    for (int s = 0; s < 2; ++s) {
      if (s) w.newPage();
      p.fillRect(QRect(0, 0, w.width() / 2, w.height()), Qt::black); // left half black
    }
  }
  auto pdf = OeffnePdf(pfad("zwei.pdf"), 90);
  ASSERT_TRUE(pdf);
  EXPECT_EQ(pdf->Seitenzahl(), 2);
  const QSize g = pdf->SeitenGroesse(1);
  EXPECT_GT(g.width(), g.height()); // turned to landscape
  EXPECT_EQ(pdf->Seite(1, g).size(), g);
  EXPECT_FALSE(OeffnePdf(pfad("fehlt.pdf")));
}

} // namespace
