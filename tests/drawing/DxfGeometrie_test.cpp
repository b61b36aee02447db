/*
 * Checks the geometry helpers for angles, arcs and text boxes, then the canvas model without
 * reading any file. Entities are built by hand with NewDxfEntity, and results are compared with
 * values that can be worked out on paper. The canvas tests set extents, layers and styles directly
 * and look at colours, lookups, zoom and the computed drawing area.
 */
#include "DxfTestHilfen.h"
#include "drawing/DxfGeometrie.h"

#include <gtest/gtest.h>

using namespace dxf;

TEST(DxfGeometrie, NormalizeAngleKeepsFullTurnAndStopsOnAbsurdValues) {
  // A full turn stays 360 instead of becoming 0, so 720 gives 360 and 725 gives 5. Absurd values
  // are cut off rather than reduced: 100000 would leave 280 but yields 360, and -100000 would
  // leave 80 but yields 0.
  const struct { double ein, aus; } faelle[] = {
    {360, 360}, {-90, 270}, {720, 360}, {725, 5}, {0, 0}, {100000, 360}, {-100000, 0},
  };
  for (const auto& f : faelle) EXPECT_DOUBLE_EQ(NormalizeAngle(f.ein), f.aus) << f.ein;
}

TEST(DxfGeometrie, ArcSweepRunsCounterClockwiseAndEqualAnglesGiveAFullTurn) {
  // From 350 to 10 the arc passes zero: 10 - 350 + 360 = 20. Equal angles mean a full circle, not
  // an empty arc.
  const struct { double beg, end, sweep; } faelle[] = {
    {30, 30, 360}, {350, 10, 20}, {10, 350, 340}, {0, 360, 360}, {270, 90, 180},
  };
  for (const auto& f : faelle) EXPECT_NEAR(ArcSweep(f.beg, f.end), f.sweep, 1e-12) << f.beg << " " << f.end;
}

TEST(DxfGeometrie, PointAngleIsTheDirectionFromTheSecondPointToTheFirst) {
  EXPECT_DOUBLE_EQ(PointAngle(0, 1, 0, 0), 90);
  EXPECT_DOUBLE_EQ(PointAngle(0, -1, 0, 0), 270);
  EXPECT_DOUBLE_EQ(PointAngle(-1, 0, 0, 0), 180);
  EXPECT_NEAR(PointAngle(1, -1, 0, 0), 315, 1e-12);
  EXPECT_NEAR(PointAngle(-2, -2, -1, -1), 225, 1e-12);
  EXPECT_EQ(PointAngle(5, 5, 5.00005, 5), 0); // closer than 1e-4
}

TEST(DxfGeometrie, ArcFromChordFindsTheCircleAndRefusesShortChords) {
  double r = 0, cx = 0, cy = 0;
  ASSERT_TRUE(ArcFromChord(0, 0, 2, 0, 180, r, cx, cy));
  EXPECT_NEAR(r, 1, 1e-12);
  EXPECT_NEAR(cx, 1, 1e-12);
  EXPECT_NEAR(cy, 0, 1e-12);
  ASSERT_TRUE(ArcFromChord(0, 0, 2, 0, 90, r, cx, cy)); // counter-clockwise from P2 to P1
  // Half the chord is 1 and half the angle 45 degrees, so the radius is 1 / sin 45 = 1.414 and the
  // centre lies 1 / tan 45 = 1 from the chord, below it because the arc runs from P2 to P1.
  EXPECT_NEAR(cx, 1, 1e-12);
  EXPECT_NEAR(cy, -1, 1e-12);
  EXPECT_FALSE(ArcFromChord(0, 0, 0.005, 0, 90, r, cx, cy));
  // At 0 and at a full turn the sine of half the angle vanishes and no finite radius follows;
  // 359.95 is already refused as too close.
  EXPECT_FALSE(ArcFromChord(0, 0, 2, 0, 0, r, cx, cy));
  EXPECT_FALSE(ArcFromChord(0, 0, 2, 0, 359.95, r, cx, cy));
}

TEST(DxfGeometrie, ArcExtremesCoverOnlyTheAxesTheArcPasses) {
  TIntDxfEntity a = NewDxfEntity(dxfArc);
  a.aRadius() = 1;
  const double c100 = std::cos(100 * RadProGrad), s100 = std::sin(100 * RadProGrad);
  // An axis direction inside the sweep contributes the full radius, otherwise the ends decide. 350
  // to 10 passes 0, so maxX is 1; 100 to 170 passes no axis, so all four limits come from its two
  // ends.
  const struct { double beg, end, maxX, maxY, minX, minY; } faelle[] = {
    {350, 10, 1, std::sin(10 * RadProGrad), std::cos(10 * RadProGrad), -std::sin(10 * RadProGrad)},
    {100, 170, c100, s100, std::cos(170 * RadProGrad), std::sin(170 * RadProGrad)},
    {60, 120, 0.5, 1, -0.5, std::sin(60 * RadProGrad)},
    {45, 45.00001, 1, 1, -1, -1}, // begin and end agree: a full circle
  };
  for (const auto& f : faelle) {
    a.BegAngle() = f.beg;
    a.EndAngle() = f.end;
    const TXYZPoint hoch = EntityMaxCorner(a), tief = EntityMinCorner(a);
    EXPECT_NEAR(hoch.x, f.maxX, 1e-12) << f.beg;
    EXPECT_NEAR(hoch.y, f.maxY, 1e-12) << f.beg;
    EXPECT_NEAR(tief.x, f.minX, 1e-12) << f.beg;
    EXPECT_NEAR(tief.y, f.minY, 1e-12) << f.beg;
  }
}

TEST(DxfGeometrie, PathEndsOfAClockwiseArcAreSwapped) {
  TIntDxfEntity a = NewDxfEntity(dxfArc);
  a.aRadius() = 2;
  a.BegAngle() = 0;
  a.EndAngle() = 90;
  // Angles stay stored counter-clockwise; this mark says that the path along the arc ends at
  // BegAngle. Start, end and angle setters must all respect it.
  a.EntityEndType = dxfBegAngle;
  EXPECT_NEAR(EntityStartPoint(a).y, 2, 1e-12); // starts at EndAngle
  EXPECT_NEAR(EntityEndPoint(a).x, 2, 1e-12);
  SetEntityEndAngle(a, 350); // the path end is BegAngle
  EXPECT_EQ(a.BegAngle(), 350);
  EXPECT_EQ(a.EndAngle(), 90);
}

TEST(DxfGeometrie, TextBoxCornersLieAboveTheBaseLine) {
  TIntDxfEntity t = NewDxfEntity(dxfText);
  t.Point1 = {0, 0, 0};
  t.Point2 = {10, 0, 0};
  t.Zahl1 = 3;
  EXPECT_NEAR(EntityMaxCorner(t).y, 3, 1e-12);
  EXPECT_NEAR(EntityMinCorner(t).y, 0, 1e-12);
  // Turns the base line about Point1 and keeps its length of 10, so Point2 moves from (10,0) to
  // (0,10). Zahl3 records the angle.
  SetEntityStartAngle(t, 90);
  EXPECT_NEAR(t.Point2.x, 0, 1e-12);
  EXPECT_NEAR(t.Point2.y, 10, 1e-12);
  EXPECT_NEAR(t.Zahl3, 90, 1e-12);
}

TEST(DxfCanvasModell, ColourTablesFollowTheIndexScheme) {
  // In the rows below, an odd index is the paler form of the even one before it: 20 is (255,63,0),
  // and 21 lifts it halfway to white, giving 159 and 127.
  const TColorArray& s = DxfWhiteOnBlackColors();
  const struct { int index, r, g, b; } faelle[] = {
    {10, 255, 0, 0}, {11, 255, 127, 127}, {12, 165, 0, 0}, {13, 165, 82, 82}, {20, 255, 63, 0},
    {21, 255, 159, 127}, {22, 165, 41, 0}, {29, 38, 23, 19}, {33, 165, 124, 82}, {250, 84, 84, 84},
    {130, 0, 255, 255}, {170, 0, 0, 255},
  };
  for (const auto& f : faelle) EXPECT_EQ(s[size_t(f.index)], RGBFarbe(f.r, f.g, f.b)) << f.index;
  const TColorArray& w = DxfBlackOnWhiteColors();
  EXPECT_EQ(w[7], clBlack);
  EXPECT_EQ(w[12], RGBFarbe(213, 0, 0));
  // The table for a white background replaces certain entries and leaves others, such as 100, as
  // they are.
  EXPECT_EQ(w[100], s[100]);
}

TEST(DxfCanvasModell, DrawingColourOfBlackOrMissingIsWhiteOnTheDarkBackground) {
  TDxfCanvas c;
  EXPECT_EQ(c.GetDrawingColor(-1), clWhite);
  EXPECT_EQ(c.GetDrawingColor(0), clWhite);
  EXPECT_EQ(c.GetDrawingColor(256), RGBFarbe(255, 0, 0));
  c.SetBlackOnWhite(true);
  EXPECT_EQ(c.GetDrawingColor(7), clBlack);
  EXPECT_EQ(c.FLinieColor, clBlue);
}

TEST(DxfCanvasModell, LookupsFindTheLastOfEqualNames) {
  TestCanvas c;
  for (const char* n : {"A", "B", "A"}) c.AddLayer({QString::fromLatin1(n), 1, 0, 0});
  EXPECT_EQ(c.FindLayer(u"A"_qs), 2);
  EXPECT_EQ(c.FindLayer(u"a"_qs), 0); // case counts
  // A missing layer yields 0, the same as a hit on the first layer, whereas a missing block yields
  // -1. Callers cannot detect an unknown layer from the index.
  EXPECT_EQ(c.FindLayer(u"X"_qs), 0);
  EXPECT_EQ(c.FindBlock(u"X"_qs), -1);
  for (const char* f : {"TXT", "ROMANS", "ISOCP"}) {
    TIntDxfStyle s;
    s.Name = QString::fromLatin1(f);
    s.Schriftname = s.Name;
    c.AddStyle(s);
  }
  // Three styles exist, so the new one gets index 3 and the name ExStyle3. The font name is stored
  // in capitals and searched without regard to case, which is why "arial" below adds no second
  // style.
  EXPECT_EQ(c.FindOrAddFontStyle(u"Arial"_qs), 3);
  EXPECT_EQ(c.Styles()[3].Name, u"ExStyle3"_qs);
  EXPECT_EQ(c.Styles()[3].Schriftname, u"ARIAL"_qs);
  EXPECT_EQ(c.FindOrAddFontStyle(u"arial"_qs), 3);
  EXPECT_EQ(c.FindOrAddFontStyle(u"romans"_qs), 1);
}

TEST(DxfCanvasModell, ScaleFactorKeepsThePictureWithinThePixelLimit) {
  // The scale depends on this setting, so it is fixed here to make the expected factors hold on
  // any screen.
  SetzeDxfBildschirmDpi(96);
  TDxfCanvas c;
  c.FMinMappingExtent = {0, 0, 0};
  c.FMaxMappingExtent = {250, 100, 0};
  c.SetZoomProz(100);
  EXPECT_NEAR(c.ScaleFactor(), 96 / 25.4, 1e-12);
  EXPECT_NEAR(c.GetZoomProz(), 100, 1e-9);
  // Zero stands for the normal size and must not produce an empty picture.
  c.SetZoomProz(0);
  EXPECT_NEAR(c.GetZoomProz(), 100, 1e-9);

  c.FMaxMappingExtent = {10000, 100, 0};
  c.SetZoomProz(100);
  // 10000 units at 3.78 would need 37795 pixels, above the limit. One step down leaves 2.78 and
  // 27795 pixels, which is 73.5 percent.
  EXPECT_NEAR(c.ScaleFactor(), 96 / 25.4 - 1, 1e-12); // lowered in steps of one
  EXPECT_EQ(c.Width(), 27795);
  EXPECT_NEAR(c.GetZoomProz(), 73.5, 0.1);

  // So large that no step of one fits: the largest factor that does, and the loop ends.
  c.FMaxMappingExtent = {1e9, 100, 0};
  c.SetZoomProz(100);
  EXPECT_GT(c.ScaleFactor(), 0);
  EXPECT_LE(c.Width(), DxfMaxPixel);
  EXPECT_GE(c.Width(), DxfMaxPixel - 1);
}

TEST(DxfCanvasModell, ExtentsOfAnEmptyDrawingAndOfFarAwayCoordinates) {
  TDxfCanvas c;
  c.BerechneOptimaleGroeseDXF(2);
  // Without entities an area from -20 to 20 is assumed, widened by the border of 2 passed in.
  EXPECT_EQ(c.FMinMappingExtent.x, -22);
  EXPECT_EQ(c.FMaxMappingExtent.y, 22);

  // Survey coordinates lie beyond a million: the extents must still hug them.
  TIntDxfEntity l = NewDxfEntity(dxfLine);
  l.Point1 = {3500000, 5800000, 0};
  l.Point2 = {3500100, 5800050, 0};
  c.FDrawList.push_back(l);
  c.BerechneOptimaleGroeseDXF(2);
  EXPECT_EQ(c.FMinMappingExtentEntity.x, 3500000);
  EXPECT_EQ(c.FMaxMappingExtentEntity.y, 5800050);
  EXPECT_EQ(c.FMinMappingExtent.y, 5800000 - 2);
}
