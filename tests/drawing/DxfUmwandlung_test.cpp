/*
 * Checks how DXF geometry is turned into the lines, arcs and circles that a canvas keeps. Some
 * tests call a conversion directly with an empty target list and a template entity; the others
 * build a drawing with Zeichnung, load it through LadeOk and look at FDrawList, whose order
 * matters because the checks go by index. The beep counter lives in ScriptedDialogs, outside the
 * canvas, so the tests that count beeps reset it first. Expected coordinates are worked out by
 * hand from the input.
 */
#include "DxfTestHilfen.h"
#include "drawing/DxfGeometrie.h"
#include "support/ScriptedDialogs.h"
#include "support/TestHelpers.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace dxf;

namespace {

TIntDxfEntity Segment(double x1, double y1, double x2, double y2) {
  TIntDxfEntity l = NewDxfEntity(dxfLine);
  l.Point1 = {x1, y1, 0};
  l.Point2 = {x2, y2, 0};
  return l;
}

// Base point (0, 0), a line without a colour group and a circle whose colour is explicitly 0; the
// insert tests rely on this difference and on the exact text of the block's head.
const QString TeilBlock = u"0 BLOCK|2 TEIL|10 0|20 0|0 LINE|10 0|20 0|11 5|21 0|0 CIRCLE|62 0|10 0|20 5|40 1|0 ENDBLK"_qs;

} // namespace

TEST(DxfUmwandlung, BulgeTurnsASegmentIntoTheHalfCircleOnTheRightSide) {
  TIntDxfEntity l = Segment(0, 0, 2, 0);
  BulgeToArc(l, 1); // counter-clockwise from start to end: below the chord
  EXPECT_EQ(l.Kind, dxfArc);
  // A bulge is the tangent of a quarter of the arc's angle, so 1 means 4 * 45 = 180 degrees: over
  // a chord of 2 the radius is 1 and the centre lies midway.
  EXPECT_NEAR(l.aCenter().x, 1, 1e-12);
  EXPECT_NEAR(l.aRadius(), 1, 1e-12);
  EXPECT_NEAR(l.BegAngle(), 180, 1e-9);
  EXPECT_NEAR(l.EndAngle(), 0, 1e-9);
  EXPECT_EQ(l.EntityEndType, dxfEndAngle);

  TIntDxfEntity m = Segment(0, 0, 2, 0);
  BulgeToArc(m, -1);
  // The angles are kept counter-clockwise, so a clockwise path has them swapped, and EntityEndType
  // says that it ends at the begin angle. Code that follows the path has to ask EntityStartPoint,
  // not assume BegAngle.
  EXPECT_NEAR(m.BegAngle(), 0, 1e-9);
  EXPECT_NEAR(m.EndAngle(), 180, 1e-9);
  EXPECT_EQ(m.EntityEndType, dxfBegAngle);
  EXPECT_NEAR(EntityStartPoint(m).x, 0, 1e-9); // the path still runs from the start
}

TEST(DxfUmwandlung, ClosedLightweightPolylineClosesOnlyBeyondATenth) {
  TestCanvas c;
  TDxfEntityList ziel;
  const TIntDxfEntity vorlage = NewDxfEntity(dxfLine);
  // The third number of a vertex is its bulge. The last vertex is 0.08 from the first, under a
  // tenth, so no closing segment is added to the two.
  c.LwPolylineToEntities(ziel, vorlage, {{0, 0, 0}, {10, 0, 0}, {0.08, 0, 0}}, true);
  EXPECT_EQ(ziel.size(), 2u);
  ziel.clear();
  c.LwPolylineToEntities(ziel, vorlage, {{0, 0, 0}, {10, 0, 0}, {10, 5, 0.4}}, true);
  ASSERT_EQ(ziel.size(), 3u);
  // The closing segment takes the bulge of the last vertex, 0.4, and so becomes an arc.
  EXPECT_EQ(ziel[2].Kind, dxfArc);
  // The counter goes up once per polyline, not per segment, and clearing the target list does not
  // touch it.
  EXPECT_EQ(c.F_LWPOLYLINECount, 2);
}

TEST(DxfUmwandlung, EllipsesBecomeChainsOfArcsOverTheirWholeRange) {
  const TIntDxfEntity vorlage = NewDxfEntity(dxfArc);
  TDxfEntityList voll;
  EllipseToArcs(voll, vorlage, 0, 0, 0, 2 * M_PI, 10, 0, 0.5, 0.1, 50);
  bool quadrant[4] = {};
  for (const auto& a : voll) {
    const TXYZPoint m = EntityMidPoint(a);
    // Index 0 to 3 from the signs of the midpoint: a negative x adds 1, a negative y adds 2, so
    // (-3, 2) marks quadrant 1. A range cut short would leave a quadrant unmarked.
    quadrant[(m.x >= 0 ? 0 : 1) + (m.y >= 0 ? 0 : 2)] = true;
  }
  EXPECT_TRUE(quadrant[0] && quadrant[1] && quadrant[2] && quadrant[3]);

  TDxfEntityList kreis;
  // With ratio 1 the ellipse is a circle, so its arcs must share the radius 7, the length of the
  // axis vector (0, 7), and the centre (3, 4).
  EllipseToArcs(kreis, vorlage, 3, 4, 0, M_PI, 0, 7, 1.0, 0.1, 50);
  ASSERT_FALSE(kreis.empty());
  for (const auto& a : kreis) {
    EXPECT_NEAR(a.aRadius(), 7, 1e-9);
    EXPECT_NEAR(a.aCenter().x, 3, 1e-9);
  }

  // An arc over parameter 0 runs from 5.5 on through 2 pi to 1.0.
  TDxfEntityList ueberNull;
  EllipseToArcs(ueberNull, vorlage, 0, 0, 5.5, 1.0, 10, 0, 0.5, 0.1, 50);
  ASSERT_FALSE(ueberNull.empty());
  const TXYZPoint anfang = EntityStartPoint(ueberNull.front()), ende = EntityEndPoint(ueberNull.back());
  // The half axes are 10 and 10 * 0.5 = 5, so the point at parameter t is (10 cos t, 5 sin t); the
  // chain must begin and end exactly there.
  EXPECT_NEAR(anfang.x, 10 * std::cos(5.5), 1e-9);
  EXPECT_NEAR(anfang.y, 5 * std::sin(5.5), 1e-9);
  EXPECT_NEAR(ende.x, 10 * std::cos(1.0), 1e-9);
  EXPECT_NEAR(ende.y, 5 * std::sin(1.0), 1e-9);
}

TEST(DxfUmwandlung, SplinesOfCollinearPointsBecomeOneLine) {
  TestCanvas c;
  TDxfEntityList ziel;
  TDxfSplineDaten zwei;
  zwei.Kontrollpunkte = {{0, 0, 0}, {10, 5, 0}};
  c.SplineToArcs(ziel, NewDxfEntity(dxfArc), zwei);
  ASSERT_EQ(ziel.size(), 1u);
  EXPECT_EQ(ziel[0].Kind, dxfLine);

  ziel.clear();
  TDxfSplineDaten gerade;
  gerade.Grad = 3;
  // Unevenly spaced points on one straight line: the result must be a single line reaching the
  // last point, not a chain of pieces.
  gerade.Kontrollpunkte = {{0, 0, 0}, {5, 0, 0}, {12, 0, 0}, {20, 0, 0}, {30, 0, 0}, {31, 0, 0}};
  c.SplineToArcs(ziel, NewDxfEntity(dxfArc), gerade);
  ASSERT_EQ(ziel.size(), 1u);
  EXPECT_NEAR(ziel[0].Point2.x, 31, 1e-9);
}

TEST(DxfUmwandlung, SplineWithKnotsOutOfOrderBeepsAndKeepsWhatItMade) {
  TestCanvas c;
  ScriptedDialogs::aktiv().reset();
  TDxfEntityList ziel;
  TDxfSplineDaten s;
  s.Grad = 2;
  s.Kontrollpunkte = {{0, 0, 0}, {5, 5, 0}, {10, 0, 0}};
  // Three control points of degree 2 need 3 + 2 + 1 = 6 knots, so the count is right and only the
  // step from 1 back to 0.5 breaks the rising order.
  s.Knoten = {0, 0, 0, 1, 0.5, 1};
  c.SplineToArcs(ziel, NewDxfEntity(dxfArc), s);
  EXPECT_TRUE(ziel.empty());
  EXPECT_EQ(ScriptedDialogs::aktiv().piepser, 1);
}

TEST(DxfUmwandlung, InsertPlacesTheBasePointOnTheInsertionPoint) {
  // A point p lands at insertion + rotation(scale * (p - base)). First case: (0 - 1) * 2 + 10 = 8
  // and (5 - 1) * 2 + 10 = 18. Turned by 90 degrees, (-1, 0) becomes (0, -1) and lands at (10, 9).
  // With scale -1 the line runs from 11 to 6 while the radius stays positive.
  const struct {
    const char16_t* insert;
    double x0, y0, x1, y1; // the block's line (0,0)-(5,0) after the reference; base point (1, 0)
    double radius;
  } faelle[] = {
    {u"0 INSERT|2 TEIL|10 10|20 0|41 2|42 2|43 1", 8, 0, 18, 0, 2},
    {u"0 INSERT|2 TEIL|10 0|20 0", -1, 0, 4, 0, 1},
    {u"0 INSERT|2 TEIL|10 10|20 10|50 90", 10, 9, 10, 14, 1},
    {u"0 INSERT|2 TEIL|10 10|20 0|41 -1", 11, 0, 6, 0, 1},
  };
  for (const auto& f : faelle) {
    TestCanvas c;
    // The search text reaches as far as the LINE keyword, so only the block's base point changes
    // and the line's own start, written the same way, stays at 0.
    LadeOk(c, Zeichnung(QString::fromUtf16(f.insert), {}, QString(TeilBlock).replace(u"10 0|20 0|0 LINE"_qs, u"10 1|20 0|0 LINE"_qs)));
    ASSERT_EQ(c.FDrawList.size(), 2u);
    const TIntDxfEntity& l = c.FDrawList[0];
    EXPECT_NEAR(l.Point1.x, f.x0, 1e-9) << QString::fromUtf16(f.insert).toStdString();
    EXPECT_NEAR(l.Point1.y, f.y0, 1e-9);
    EXPECT_NEAR(l.Point2.x, f.x1, 1e-9);
    EXPECT_NEAR(l.Point2.y, f.y1, 1e-9);
    EXPECT_NEAR(c.FDrawList[1].aRadius(), f.radius, 1e-9);
  }
}

TEST(DxfUmwandlung, InsertColourFillsInByBlockPrimitivesOnly) {
  TestCanvas c;
  LadeOk(c, Zeichnung(u"0 INSERT|2 TEIL|62 3|10 0|20 0"_qs, u"0 TABLE|2 LAYER|0 LAYER|2 0|62 5|0 ENDTAB"_qs, TeilBlock));
  ASSERT_EQ(c.FDrawList.size(), 2u);
  EXPECT_EQ(c.FDrawList[0].Color, 5); // took its layer's colour when it was read
  EXPECT_EQ(c.FDrawList[1].Color, 3); // colour 0: by block
}

TEST(DxfUmwandlung, DimensionBlocksStayWhereTheyAreAndCountAsDimensions) {
  TestCanvas c;
  LadeOk(c, Zeichnung(u"0 DIMENSION|2 *D1|10 50|20 50"_qs, {},
                      u"0 BLOCK|2 *D1|10 3|20 3|0 LINE|10 0|20 0|11 5|21 0|0 ENDBLK"_qs));
  ASSERT_EQ(c.FDrawList.size(), 1u);
  // Treated like an INSERT, the line would have moved by 50 - 3 = 47; neither the base point nor
  // the dimension's own point may shift it.
  EXPECT_EQ(c.FDrawList[0].Point1.x, 0);
  EXPECT_EQ(c.FDrawList[0].EntityElementType, dxfBemasung);
}

TEST(DxfUmwandlung, BlocksUsedBeforeTheirDefinitionAreExpandedOnce) {
  // A refers to B before B is defined, C nests A, and B also refers to itself. The circle ends at
  // (10, 100): 10 from B's place in A and 100 from A's place in C.
  const QString bloecke =
    u"0 BLOCK|2 A|10 0|20 0|0 INSERT|2 B|10 10|20 0|0 LINE|10 0|20 0|11 1|21 0|0 ENDBLK|"
    u"0 BLOCK|2 C|10 0|20 0|0 INSERT|2 A|10 0|20 100|0 ENDBLK|"
    u"0 BLOCK|2 B|10 0|20 0|0 CIRCLE|10 0|20 0|40 2|0 INSERT|2 B|10 5|20 5|0 ENDBLK"_qs;
  TestCanvas c;
  LadeOk(c, Zeichnung(u"0 INSERT|2 C|10 0|20 0"_qs, {}, bloecke));
  ASSERT_EQ(c.FDrawList.size(), 2u); // B's reference to itself is dropped
  // The circle comes before A's line because the reference to B stands before that line in A; the
  // late expansion has to keep this order.
  EXPECT_EQ(c.FDrawList[0].Kind, dxfCircle);
  EXPECT_EQ(c.FDrawList[0].aCenter().x, 10);
  EXPECT_EQ(c.FDrawList[0].aCenter().y, 100);
  EXPECT_EQ(c.FDrawList[1].Kind, dxfLine);
  // After loading, no block may still be flagged as holding a placeholder or contain an entity
  // with the placeholder mark.
  for (const TIntDxfBlocks& b : c.Blocks()) {
    EXPECT_FALSE(b.HatPlatzhalter) << b.Name.toStdString();
    for (const TIntDxfEntity& e : *b.BlockEntityList) EXPECT_NE(e.MyCount, DxfPlatzhalterMarke);
  }
}

TEST(DxfUmwandlung, DowelSymbolsAreMarkedAndRemembered) {
  TestCanvas c;
  LadeOk(c, Zeichnung(u"0 INSERT|2 DOWELSYMBOL_6|10 20|20 30"_qs, {},
                      u"0 BLOCK|2 DOWELSYMBOL_6|10 0|20 0|0 LINE|10 -3|20 0|11 3|21 0|0 CIRCLE|10 0|20 0|40 3|0 ENDBLK"_qs));
  ASSERT_EQ(c.FDrawList.size(), 2u);
  EXPECT_EQ(c.FDrawList[0].MyColor, DowelSymbolColor);
  ASSERT_EQ(c.FDOWELSYMBOLList.size(), 1u);
  // The remembered entry is the circle in its final place, 0 + 20; the symbol's line would start
  // at x = 17.
  EXPECT_EQ(c.FDOWELSYMBOLList[0].aCenter().x, 20);
}

TEST(DxfUmwandlung, MirroringScaleTurnsArcsTheOtherWay) {
  TestCanvas c;
  TIntDxfEntity a = NewDxfEntity(dxfArc);
  // Point1 doubles as the centre of an arc, as the check of aCenter below shows.
  a.Point1 = {2, 1, 0};
  a.aRadius() = 1;
  a.BegAngle() = 0;
  a.EndAngle() = 90;
  TDxfEntityList x{a}, y{a}, xy{a};
  c.DehneFDrawList(x, {-1, 1, 1}, false);
  c.DehneFDrawList(y, {2, -2, 1}, false);
  c.DehneFDrawList(xy, {-1, -1, 1}, false);
  // Mirroring x maps an angle a to 180 - a and swaps the ends, giving 90 to 180. Mirroring y maps
  // a to -a, giving 270 to 0. Both together are a half turn, so 180 is added and the ends keep
  // their order.
  EXPECT_EQ(x[0].aCenter().x, -2);
  EXPECT_EQ(x[0].BegAngle(), 90);
  EXPECT_EQ(x[0].EndAngle(), 180);
  EXPECT_EQ(y[0].BegAngle(), 270);
  EXPECT_EQ(y[0].EndAngle(), 0);
  EXPECT_EQ(y[0].aRadius(), 2);
  EXPECT_EQ(xy[0].BegAngle(), 180);
  EXPECT_EQ(xy[0].EndAngle(), 270);
}

// A degree beyond any CAD program's stops that spline with a beep before its
// knot vector is made (it alone would take gigabytes, and 2^31 - 1 overflowed
// the order); the rest of the drawing stays.
TEST(DxfUmwandlung, ASplineOfAnImpossibleDegreeBeepsAndTheRestDraws) {
  for (const char* name : {"SplineGrad.dxf", "SplineGradMax.dxf"}) {
    ScriptedDialogs::aktiv().reset();
    TestCanvas c;
    QByteArray daten = LeseDatei(TestDaten(QStringLiteral("kaputt/") + name));
    // Puts a line in front of the section's end, so that finding it shows that reading went on
    // after the beep. The pattern needs plain line feeds in the file.
    daten.replace("0\nENDSEC", "0\nLINE\n10\n0\n20\n0\n11\n5\n21\n0\n0\nENDSEC");
    LadeOk(c, daten);
    EXPECT_EQ(ScriptedDialogs::aktiv().piepser, 1) << name;
    ASSERT_EQ(c.FDrawList.size(), 1u) << name;
    EXPECT_EQ(c.FDrawList[0].Kind, dxfLine) << name;
  }
  // The highest degree that CAD programs write still draws its curve.
  QString punkte;
  // Degree 25 needs at least 26 control points, hence 0 to 25 inclusive. The zigzag keeps them
  // from being collinear.
  for (int i = 0; i <= 25; ++i) punkte += QStringLiteral("|10 %1|20 %2").arg(i * 10).arg(i % 2 ? 10 : 0);
  TestCanvas c;
  LadeOk(c, Zeichnung(u"0 SPLINE|71 25"_qs + punkte));
  EXPECT_FALSE(c.FDrawList.empty());
}

// Nested blocks double with every level: forty levels would be 2^40 primitives.
TEST(DxfUmwandlung, BlockExpansionPastItsBudgetEndsAsABrokenFile) {
  // Each block after B0 inserts its predecessor twice, so Bn stands for 2^n lines: ten levels end
  // at B9 with 2^9 = 512.
  auto bloecke = [](int ebenen) {
    QString b = u"0 BLOCK|2 B0|10 0|20 0|0 LINE|10 0|20 0|11 1|21 0|0 ENDBLK"_qs;
    for (int i = 1; i < ebenen; ++i)
      b += QStringLiteral("|0 BLOCK|2 B%1|10 0|20 0|0 INSERT|2 B%2|10 0|20 0|0 INSERT|2 B%2|10 1|20 1|0 ENDBLK")
               .arg(i)
               .arg(i - 1);
    return b;
  };
  TestCanvas klein;
  LadeOk(klein, Zeichnung(u"0 INSERT|2 B9|10 0|20 0"_qs, {}, bloecke(10)));
  EXPECT_EQ(klein.FDrawList.size(), 512u);

  TestCanvas c;
  const TDxfLadeErgebnis e = c.LoadFromBytes(Zeichnung(u"0 INSERT|2 B39|10 0|20 0"_qs, {}, bloecke(40)));
  EXPECT_FALSE(e.Ok);
  EXPECT_EQ(e.Meldung, QStringLiteral("Fehlerhafte DXF Datei"));
  EXPECT_LE(c.FBlockPrimitive, 2 * TDxfCanvas::DxfBlockPrimitivBudget);
}

// Extents far apart or near the end of the double range still give a scale
// above 0 and a picture of at least one pixel each way.
TEST(DxfUmwandlung, ExtremeExtentsKeepAScaleAndPictureSidesAboveZero) {
  // The first case is so flat that its height would round to 0 pixels. In the other two the extent
  // itself, 2e308 and 3.4e308, exceeds the largest double and would become infinite.
  const QString faelle[] = {u"0 LINE|10 0|20 0|11 1e12|21 5"_qs, u"0 LINE|10 -1e308|20 0|11 1e308|21 1"_qs,
                            u"0 LINE|10 0|20 -1.7e308|11 3|21 1.7e308"_qs};
  for (const QString& f : faelle) {
    TestCanvas c;
    LadeOk(c, Zeichnung(f));
    EXPECT_GT(c.ScaleFactor(), 0) << f.toStdString();
    EXPECT_GE(c.Width(), 1) << f.toStdString();
    EXPECT_GE(c.Height(), 1) << f.toStdString();
    c.SetZoomProz(100);
    EXPECT_GT(c.ScaleFactor(), 0) << f.toStdString();
    EXPECT_GE(c.Width(), 1) << f.toStdString();
    EXPECT_GE(c.Height(), 1) << f.toStdString();
  }
}
