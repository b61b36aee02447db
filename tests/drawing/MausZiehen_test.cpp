#include "drawing/MausZiehen.h"

#include <gtest/gtest.h>

namespace {

TEST(MausZiehen, ZonesOfThePageAndTheDocument) {
  const QRect ansicht(0, 0, 210, 297), band(10, 10, 190, 277), kopf(10, 150, 100, 5);
  const struct { QPoint p; int modus; } seite[] = {
      {{100, 100}, 9}, {{203, 100}, 1}, {{7, 100}, 2}, {{100, 290}, 3}, {{100, 7}, 4},
      {{203, 290}, 5}, {{7, 8}, 6},     {{203, 8}, 7},  {{7, 290}, 8},  {{50, 152}, 10}};
  for (const auto& f : seite) EXPECT_EQ(SeitenZiehModus(f.p, ansicht, band, kopf, true), f.modus) << f.p.x() << "," << f.p.y();
  EXPECT_EQ(SeitenZiehModus({50, 152}, ansicht, band, kopf, false), 9);
  EXPECT_EQ(DokumentZiehModus({50, 50}, {100, 100}), 0);
  EXPECT_EQ(DokumentZiehModus({95, 95}, {100, 100}), 5);
  EXPECT_EQ(DokumentZiehModus({2, 95}, {100, 100}), 8);
}

TEST(MausZiehen, MarginsAndAreaDrags) {
  TDruckLayout l;
  l.RandLinks = 5, l.RandRechts = 10;
  QRectF kopf(10, 3, 100, 5);
  // Right edge 20 px to the right at 0.5 mm per pixel.
  ZieheSeite(1, -20 * 0.5, 0, l, kopf);
  EXPECT_DOUBLE_EQ(l.RandRechts, 0);
  l.RandRechts = 30;
  ZieheSeite(1, -10, 0, l, kopf);
  EXPECT_DOUBLE_EQ(l.RandRechts, 20);
  // The whole area 10 mm to the left with a left margin of 5.
  ZieheSeite(9, 10, 0, l, kopf);
  EXPECT_DOUBLE_EQ(l.RandLinks, 0);
  EXPECT_DOUBLE_EQ(l.RandRechts, 25);
  ZieheSeite(10, 20, 20, l, kopf);
  EXPECT_EQ(kopf.topLeft(), QPointF(0, 0));
}

TEST(MausZiehen, ResizeKeepsTheRatioAndTheOppositeCorner) {
  const QRect start(50, 50, 200, 100);
  EXPECT_EQ(ZieheDokumentGroesse(1, true, 2, start, start, 100, 0), QRect(50, 25, 300, 150));
  EXPECT_EQ(ZieheDokumentGroesse(1, false, 2, start, start, 100, 0), QRect(50, 50, 300, 100));
  const QRect ecke = ZieheDokumentGroesse(6, true, 2, start, start, -40, -10);
  EXPECT_EQ(ecke.bottomRight(), start.bottomRight());
  EXPECT_EQ(ecke.width(), 240);
}

TEST(MausZiehen, ZoomToTheSelection) {
  // A picture shown as wide as the view; its left quarter selected.
  const QRect neu = ZoomAuswahl(QRect(0, 0, 200, 600), {800, 600}, {400, 300}, {800, 600});
  EXPECT_EQ(neu.size(), QSize(3200, 2400));
  EXPECT_EQ(neu.left(), 0); // the quarter spans the view
  EXPECT_EQ(neu.top(), 300 - 1200);
}

} // namespace
