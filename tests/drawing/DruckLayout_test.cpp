/*
 * Checks the millimetre geometry of a print page: how zoom sizes the document rectangle, how
 * scroll values map to its position, when it collides with the printer's border, and how turns and
 * margin changes move it. Tests that need a page start from a fresh Layout() and change only the
 * fields their case depends on. The layout is passed to the functions and modified in place, so
 * the order of calls within a test matters.
 */
#include "drawing/DruckLayout.h"

#include <gtest/gtest.h>

namespace {

TDruckLayout Layout() {
  TDruckLayout l;
  l.RandLinks = 10, l.RandOben = 15, l.RandRechts = 20, l.RandUnten = 25; // band 180 x 257
  l.Dokument = QRectF(10, 15, 50, 50);
  l.AspectRatio = 2;
  return l;
}

TEST(DruckLayout, TextAtHundredFillsTheBandOtherZoomsKeepTheRatio) {
  TDruckLayout l = Layout();
  QString typ;
  SetzeZoom(l, 100, &typ);
  EXPECT_EQ(l.Dokument.size(), QSizeF(180, 257));
  EXPECT_EQ(typ, "breite"); // 180 < 257 * 2
  // Only exactly 100 stretches text over the band. Here the width is 180 * 1.005 = 180.9, and the
  // height follows from the ratio as 90.45.
  SetzeZoom(l, 100.5f);
  EXPECT_NEAR(l.Dokument.width(), 180.9, 1e-3);
  EXPECT_NEAR(l.Dokument.width() / l.Dokument.height(), 2, 1e-4);
  EXPECT_EQ(BerechneZoomNachBild(l, true), "100.50");
  EXPECT_EQ(BerechneZoomNachBild(l, false), "100.50");

  // A picture at 100 keeps its ratio; a tall one relates to the band's height.
  l.TextModus = false;
  // With ratio 0.5 the band's 180 exceeds 257 * 0.5 = 128.5, so height is the limiting side.
  l.AspectRatio = 0.5f;
  SetzeZoom(l, 100, &typ);
  EXPECT_EQ(typ, "höhe");
  EXPECT_NEAR(l.Dokument.height(), 257, 1e-4);
  EXPECT_NEAR(l.Dokument.width(), 128.5, 1e-4);
}

TEST(DruckLayout, ZoomSteps) {
  // The step depends on both value and direction: 5 goes up by 1, but 6 drops by 5. Zoom stops at
  // 0.10.
  const struct { double von; bool rein; const char* nach; } faelle[] = {
    {6, false, "1.00"}, {1, false, "0.90"}, {0.2, false, "0.10"}, {0.1, false, "0.10"},
    {50, false, "40.00"}, {2, false, "1.00"}, {1.95, true, "2.05"}, {45, true, "50.00"},
    {5, true, "6.00"}, {50, true, "60.00"},
  };
  for (const auto& f : faelle)
    EXPECT_EQ(ZoomText(ZoomSchritt(f.von, f.rein)), f.nach) << f.von << (f.rein ? " +" : " -");
}

TEST(DruckLayout, ScrollBarsSpanPageAndDocument) {
  TDruckLayout l = Layout();
  TScrollLeiste h, v;
  ScrollBarPos(l, h, v);
  // 210 page + 50 document; the position is the document's right edge, 10 + 50.
  EXPECT_EQ(h.Max, 260);
  EXPECT_EQ(h.Position, 60);
  EXPECT_EQ(h.GrosseAenderung, 13);
  EXPECT_EQ(v.Max, 347);
  ScrollHorizontal(l, 0);
  EXPECT_EQ(l.Dokument.right(), 0); // the document's right edge on the page's left edge
  ScrollVertikal(l, v.Max);
  EXPECT_EQ(l.Dokument.top(), 297); // just below the page
  // A large change outside 1..32767 leaves position and large change alone.
  l.Dokument.setWidth(1e6);
  // h must be the same object as before, since it has to keep its earlier values.
  ScrollBarPos(l, h, v);
  EXPECT_EQ(h.GrosseAenderung, 13);
  EXPECT_EQ(h.Position, 60);
}

TEST(DruckLayout, WarningsAgainstThePrinterBorder) {
  TDruckLayout l = Layout();
  l.PrinterLeftMM = 10.05, l.PrinterTopMM = 4, l.PrinterPageWidthMM = 209.7;
  l.Dokument = QRectF(9.9, 3.9, 190.3, 100);
  const TFeldWarnungen w = FeldWarnungen(l);
  EXPECT_TRUE(w.Links);
  EXPECT_TRUE(w.Oben);
  EXPECT_TRUE(w.Breite); // right edge 200.2 >= 210 - 10.05 + 0.1
  EXPECT_FALSE(w.Hoehe);
  EXPECT_TRUE(w.SeiteBreite);
  EXPECT_FALSE(w.SeiteLaenge);
  EXPECT_TRUE(w.RandLinks);
  EXPECT_FALSE(w.RandOben);
  // The same left edge raises no warning for a picture.
  l.TextModus = false;
  EXPECT_FALSE(FeldWarnungen(l).Links);
}

TEST(DruckLayout, ViewFitsThePageAndNeverExceeds300) {
  // A4 view of 794 x 1123 px at 100 %.
  EXPECT_EQ(PassendeAnsichtZoom(410, 585, 210, 297, 794, 1123), 50);
  // The height alone would allow about 445 %, so the cap decides.
  EXPECT_EQ(PassendeAnsichtZoom(5000, 5000, 210, 297, 794, 1123), 300);
  EXPECT_EQ(PassendeAnsichtZoom(410, 585, 210, 0, 794, 1123), 50); // length 0 counts as ratio 1
}

TEST(DruckLayout, FourTurnsRestoreAngleAndSize) {
  TDruckLayout l = Layout();
  // Unequal sides are needed, because the square from Layout() would hide a missing swap.
  l.Dokument.setSize({80, 30});
  int winkel = 0;
  for (int i = 0; i < 4; ++i) {
    winkel = NaechsterDrehwinkel(winkel, false);
    DreheDokument(l);
    if (i == 0) {
      EXPECT_EQ(l.Dokument.size(), QSizeF(30, 80));
    }
  }
  EXPECT_EQ(winkel, 0);
  EXPECT_EQ(l.Dokument.size(), QSizeF(80, 30));
  EXPECT_EQ(NaechsterDrehwinkel(0, true), 270);
}

TEST(DruckLayout, MinimalMarginsMoveTheText) {
  TDruckLayout l = Layout();
  l.PrinterLeftMM = 4.2, l.PrinterTopMM = 3.5;
  // The left and top printer borders also serve for the right and bottom margins.
  MinimaleRaender(l);
  EXPECT_EQ(l.RandRechts, 4.2);
  EXPECT_EQ(l.RandUnten, 3.5);
  EXPECT_EQ(l.Dokument.topLeft(), QPointF(4.2, 3.5));
}

} // namespace
