#include "docmanager/BildZoom.h"

#include <gtest/gtest.h>

namespace {

// A scroll box whose usable client area is breite x hoehe while nothing scrolls.
TBildZoomLage Lage(int bildB, int bildH, int breite, int hoehe) {
  TBildZoomLage l;
  l.BildBreite = bildB;
  l.BildHoehe = bildH;
  l.Box = QSize(breite + 4, hoehe + 4);
  return l;
}

}  // namespace

TEST(BildZoom, FitPlacesAndReportsTheZoom) {
  TBildZoomLage hoch = Lage(1000, 1600, 500, 400);
  EXPECT_EQ(hoch.Optimal(), "25.00");
  EXPECT_EQ(hoch.PaintBox, QRect(125, 0, 250, 400));
  TBildZoomLage breit = Lage(1600, 800, 500, 400);
  EXPECT_EQ(breit.Optimal(), "31.25");
  EXPECT_EQ(breit.PaintBox, QRect(0, 75, 500, 250));
  // No width or height: the paint box stays empty and the loop ends.
  TBildZoomLage leer = Lage(0, 800, 500, 400);
  EXPECT_EQ(leer.Optimal(), "0");
  EXPECT_TRUE(leer.PaintBox.isEmpty());
  TBildZoomLage winzig = Lage(100, 50, -10, -10);
  winzig.Optimal();
  EXPECT_TRUE(winzig.PaintBox.isEmpty());
}

TEST(BildZoom, StepTables) {
  struct Fall {
    double von;
    bool rein;
    double nach;
  };
  const Fall faelle[] = {{100, true, 110},  {45.23, true, 50.23}, {4, true, 5},      {499, true, 549},
                         {500, true, 600},  {150, false, 125},    {500, false, 400}, {5.5, false, 4.5},
                         {2.5, false, 2},   {6, false, 2},        {10, false, 5},    {499, false, 449},
                         {2, true, 3},      {5, true, 10}};
  for (const Fall& f : faelle) {
    int zaehler = 0;
    EXPECT_DOUBLE_EQ(ZoomSchritte(f.von, f.rein, zaehler), f.nach) << f.von << (f.rein ? " rein" : " raus");
    EXPECT_EQ(zaehler, 0);
  }
  EXPECT_EQ(ZoomAlsText(ZoomSchritte(45.23, true, *std::make_unique<int>(0))), "50.23");

  // Pending steps of this direction all apply; of the other one, one step and the count stays.
  int zaehler = 3;
  EXPECT_DOUBLE_EQ(ZoomSchritte(100, true, zaehler), 130);
  EXPECT_EQ(zaehler, 0);
  zaehler = -2;
  EXPECT_DOUBLE_EQ(ZoomSchritte(100, true, zaehler), 110);
  EXPECT_EQ(zaehler, -2);
}

TEST(BildZoom, PercentagePixelAndRectangle) {
  TBildZoomLage l = Lage(1600, 1200, 500, 400);
  EXPECT_TRUE(l.Pixel("px-b 800"));
  EXPECT_EQ(l.PaintBox.size(), QSize(800, 600));
  for (const char* falsch : {"px-b abc", "px-b 0", "px-h -5"}) EXPECT_FALSE(l.Pixel(falsch)) << falsch;
  EXPECT_EQ(l.PaintBox.size(), QSize(800, 600));
  EXPECT_TRUE(l.Pixel("px-h 300"));
  EXPECT_EQ(l.PaintBox, QRect(50, 50, 400, 300));

  // Percentage keeps the centre: from 50 % scrolled to the middle, 100 % is still centred.
  l.Prozent(50);
  EXPECT_EQ(l.PaintBox.size(), QSize(800, 600));
  l.Zentrieren();
  const double mitte = (l.ScrollX + l.ClientBreiteMax() / 2.0) / l.PaintBox.width();
  l.Prozent(100);
  EXPECT_EQ(l.PaintBox.size(), QSize(1600, 1200));
  EXPECT_NEAR((l.ScrollX + l.ClientBreiteMax() / 2.0) / l.PaintBox.width(), mitte, 0.01);
  EXPECT_EQ(l.PaintBox.left(), -l.ScrollX);

  // 100 pixels at 50 % in an 800 pixel client: 200 picture pixels fill it at 400 %.
  TBildZoomLage r = Lage(4000, 3000, 816, 600);  // 800 beside the vertical bar
  r.Prozent(50);
  double neu = 0;
  ASSERT_TRUE(r.ZoomAufRechteck(QRect(300, 200, 100, 80), neu));
  EXPECT_EQ(ZoomAlsText(RundeGerade(neu)), "400");
  EXPECT_EQ(r.PaintBox.size(), QSize(16000, 12000));
  const QRect vorher = r.PaintBox;
  EXPECT_FALSE(r.ZoomAufRechteck(QRect(300, 200, 0, 80), neu));
  EXPECT_EQ(r.PaintBox, vorher);
}

TEST(BildZoom, WorkSizeAndLimit) {
  QSize korrektur;
  EXPECT_EQ(ArbeitsGroesse(QSize(8000, 6000), &korrektur), QSize(6000, 4500));
  EXPECT_FALSE(korrektur.isValid());
  EXPECT_EQ(ArbeitsGroesse(QSize(6000, 6000)), QSize(6000, 6000));
  EXPECT_EQ(ArbeitsGroesse(QSize(120000, 1200), &korrektur), QSize(6000, 60));
  EXPECT_EQ(korrektur, QSize(100000, 1000));
  EXPECT_EQ(ArbeitsGroesse(QSize(3000, 200000), &korrektur), QSize(90, 6000));
  EXPECT_EQ(korrektur, QSize(1500, 100000));
  EXPECT_EQ(RundeGerade(2.5), 2);
  EXPECT_EQ(RundeGerade(3.5), 4);
}

TEST(BildZoom, BitDepths) {
  EXPECT_EQ(FormatFuerBittiefe(15), QImage::Format_RGB16);
  EXPECT_EQ(AktBittiefe(1, true), 16);
  EXPECT_EQ(AktBittiefe(8, true), 24);
  EXPECT_EQ(AktBittiefe(8, false), 8);
  QImage bild(4, 4, QImage::Format_RGB32);
  bild.fill(qRgb(255, 255, 255));
  bild.setPixel(1, 1, qRgb(0, 0, 0));
  for (int bpp : {32, 24, 16, 15, 8, 4, 1}) {
    const QImage b = InBittiefe(bild, bpp);
    EXPECT_EQ(BittiefeVonFormat(b.format()), bpp == 15 ? 16 : bpp == 4 ? 8 : bpp) << bpp;
    EXPECT_EQ(b.pixel(1, 1), qRgb(0, 0, 0)) << bpp;
    EXPECT_EQ(b.pixel(2, 2), qRgb(255, 255, 255)) << bpp;
  }
}

TEST(BildZoom, TurnedViewMapsCornersAndVisiblePart) {
  // 400 x 300 turned by 90: the paint box is 300 x 400; the source's top-left shows top right.
  const QSize pb(300, 400);
  const QTransform t = DrehTransform(90, pb);
  EXPECT_EQ(t.map(QPointF(0, 0)), QPointF(300, 0));
  EXPECT_EQ(t.map(QPointF(400, 300)), QPointF(0, 400));
  EXPECT_EQ(DrehTransform(180, pb).map(QPointF(0, 0)), QPointF(300, 400));
  EXPECT_EQ(DrehTransform(270, QSize(300, 400)).map(QPointF(0, 0)), QPointF(0, 400));

  // Only the visible right half of the turned box is drawn: the top half of the work image.
  const TSichtbarerTeil teil = SichtbarerTeil(pb, 90, QSize(400, 300), QRect(150, 0, 150, 400));
  EXPECT_EQ(teil.quelle, QRectF(0, 0, 400, 150));
  EXPECT_EQ(teil.ziel, QRectF(0, 0, 400, 150));
  // A work image of half the size maps onto whole work pixels.
  const TSichtbarerTeil halb = SichtbarerTeil(QSize(400, 300), 0, QSize(200, 150), QRect(101, 0, 50, 300));
  EXPECT_EQ(halb.quelle, QRectF(50, 0, 26, 150));
  EXPECT_EQ(halb.ziel, QRectF(100, 0, 52, 300));
}
