/*
 * Feeds small drawings through the DXF reader and checks the entities, layers and extents left in
 * the canvas. Inputs are written as short group strings, which the helpers turn into file bytes,
 * and most tests load them with LadeOk, while those that expect a failure look at the returned
 * result. The cases cover the raw text level first, such as line ends, block boundaries, garbage
 * and cut files, then the meaning of the entities, and last appending loads and very long record
 * lists.
 */
#include "DxfTestHilfen.h"
#include "support/TestHelpers.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Groups are separated by bars, with the code before the first blank and the value after it. This
// line runs from (1,2) to (5,2).
const QString EineLinie = u"0 LINE|8 0|10 1|20 2|11 5|21 2"_qs;

// Hands back the result unchecked, for loads that are meant to fail.
TDxfLadeErgebnis Lade(TDxfCanvas& c, const QByteArray& daten) { return c.LoadFromBytes(daten); }

} // namespace

TEST(DxfLeser, LineEndsOfEveryKindGiveTheSameDrawing) {
  for (const char* ende : {"\n", "\r\n", "\r"}) {
    TestCanvas c;
    LadeOk(c, Gruppen(u"0 SECTION|2 ENTITIES|"_qs + EineLinie + u"|0 ENDSEC|0 EOF"_qs, ende));
    ASSERT_EQ(c.FDrawList.size(), 1u) << ende;
    EXPECT_EQ(c.FDrawList[0].Point2.x, 5);
    EXPECT_FALSE(c.Empty());
  }
}

TEST(DxfLeser, CrLfSplitAtTheBufferBoundaryIsOneLineEnd) {
  // A comment pads the file so that the CR after the code of a text value is
  // the last byte of the first block; an extra line end would shift the value.
  auto datei = [](qsizetype fuell) -> QByteArray {
    return Gruppen(u"0 SECTION|2 ENTITIES|999 "_qs + QString(fuell, u'x') + u"|0 TEXT|10 0|20 0|40 2"_qs, "\r\n") +
           "1\r\nHallo\r\n" + Gruppen(u"0 ENDSEC|0 EOF"_qs, "\r\n");
  };
  // Position of the CR in a file without padding. Each x in the comment moves it by one byte, so
  // the padding needed is the target position minus this value.
  const qsizetype ohne = datei(0).indexOf("1\r\nHallo") + 1;
  // Puts the CR on the second to last byte of the block, on the last one, and on the first byte of
  // the next block.
  for (int verschiebung : {-1, 0, 1}) {
    const QByteArray daten = datei(DxfPufferGroesse - 1 + verschiebung - ohne);
    ASSERT_EQ(daten.indexOf("\r\nHallo"), DxfPufferGroesse - 1 + verschiebung);
    TestCanvas c;
    LadeOk(c, daten);
    ASSERT_EQ(c.FDrawList.size(), 1u) << verschiebung;
    EXPECT_EQ(c.FDrawList[0].Text, u"Hallo"_qs);
  }
}

TEST(DxfLeser, TwoGarbageLinesBeforeACodeAreToleratedAThirdFails) {
  const QByteArray anfang = Gruppen(u"0 SECTION|2 ENTITIES"_qs);
  const QByteArray schluss = Gruppen(EineLinie + u"|0 ENDSEC|0 EOF"_qs);
  TestCanvas c;
  LadeOk(c, anfang + "Muell\nnoch Muell\n" + schluss);
  EXPECT_EQ(c.FDrawList.size(), 1u);

  TestCanvas d;
  const TDxfLadeErgebnis r = Lade(d, anfang + "a\nb\nc\n" + schluss);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Meldung, u"Fehlerhafte DXF Datei"_qs);
  EXPECT_EQ(r.Zeile, 7);
  EXPECT_TRUE(d.Empty()); // what was read stays, but the drawing counts as empty
}

TEST(DxfLeser, AFileCutBeforeEofFails) {
  const QByteArray ganz = Zeichnung(EineLinie);
  // The last cut leaves no bytes at all: an empty file is an error too, not an empty drawing.
  for (qsizetype schnitt : {ganz.size() - 4, ganz.indexOf("ENDSEC"), ganz.indexOf("ENDSEC") - 3, qsizetype(0)}) {
    TestCanvas c;
    const TDxfLadeErgebnis r = Lade(c, ganz.left(schnitt));
    EXPECT_FALSE(r.Ok) << schnitt;
    EXPECT_EQ(r.Meldung, DxfFehlerText);
  }
  TestCanvas ohneZeilenende;
  LadeOk(ohneZeilenende, ganz.chopped(1)); // the last line needs no line end
}

TEST(DxfLeser, ByteOrderMarkAndGroupsBeforeTheFirstSectionAreSkipped) {
  TestCanvas c;
  LadeOk(c, "\xEF\xBB\xBF" + Zeichnung(EineLinie));
  EXPECT_TRUE(c.UTF8Geladen);
  EXPECT_EQ(c.FDrawList.size(), 1u);

  TestCanvas d;
  // The LINE before the first SECTION must not be drawn; its x of 99 would show if it were.
  LadeOk(d, Gruppen(u"999 Kommentar|0 LINE|10 99|0 SECTION|2 ENTITIES|"_qs + EineLinie + u"|0 ENDSEC|0 EOF"_qs));
  EXPECT_FALSE(d.UTF8Geladen);
  ASSERT_EQ(d.FDrawList.size(), 1u);
  EXPECT_EQ(d.FDrawList[0].Point1.x, 1);
}

TEST(DxfLeser, NumbersAreReadLenientlyAndBrokenOnesBecomeZero) {
  TestCanvas c;
  // A broken number spoils just its own coordinate and the line is kept. Whole-number groups
  // accept decimals as well, so 1.0 gives colour 1.
  LadeOk(c, Zeichnung(u"0 LINE|10 abc|20 1e1|11   +7.5  |21 .5|62 1.0"_qs));
  ASSERT_EQ(c.FDrawList.size(), 1u);
  const TIntDxfEntity& l = c.FDrawList[0];
  EXPECT_EQ(l.Point1.x, 0);
  EXPECT_EQ(l.Point1.y, 10);
  EXPECT_EQ(l.Point2.x, 7.5);
  EXPECT_EQ(l.Point2.y, 0.5);
  EXPECT_EQ(l.Color, 1);
}

TEST(DxfLeser, TinyPrimitivesAndEmptyTextsAreDropped) {
  TestCanvas c;
  // The arc at the end shows that reading goes on normally after dropped entities.
  LadeOk(c, Zeichnung(u"0 LINE|10 0|20 0|11 0.005|21 0|0 CIRCLE|10 0|20 0|40 0.005|0 TEXT|10 0|20 0|40 2|"
                      u"0 ARC|10 0|20 0|40 3|50 0|51 90"_qs));
  ASSERT_EQ(c.FDrawList.size(), 1u);
  EXPECT_EQ(c.FDrawList[0].Kind, dxfArc);
}

TEST(DxfLeser, LayersGiveTheirColourToPrimitivesWithoutOne) {
  // Layer 0 has colour 7 and Kontur colour 1, so the colours found below reveal which layer an
  // entity was given.
  const QString tabellen =
    u"0 TABLE|2 LAYER|0 LAYER|2 0|62 7|0 LAYER|2 Kontur|62 1|6 STRICH|0 ENDTAB|"
    u"0 TABLE|2 LTYPE|0 LTYPE|2 STRICH|73 2|0 ENDTAB"_qs;
  TestCanvas c;
  LadeOk(c, Zeichnung(u"0 LINE|8 Kontur|10 0|20 0|11 5|21 0|"
                      u"0 LINE|8 Unbekannt|62 256|10 0|20 0|11 5|21 0|"
                      u"0 LINE|8 Kontur|62 3|6 STRICH|10 0|20 0|11 5|21 0|"
                      u"0 LWPOLYLINE|8 Kontur|70 0|10 0|20 0|10 5|20 5"_qs,
                      tabellen));
  ASSERT_EQ(c.Layers().size(), 2u); // the first table layer replaced the stand-in layer
  EXPECT_EQ(c.Layers()[0].Name, u"0"_qs);
  ASSERT_EQ(c.FDrawList.size(), 4u);
  EXPECT_EQ(c.FDrawList[0].Color, 1);
  // An unknown layer name falls back to the first layer, and colour 256 means the colour of the
  // layer, here 7.
  EXPECT_EQ(c.FDrawList[1].Layer, 0);
  EXPECT_EQ(c.FDrawList[1].Color, 7);
  EXPECT_EQ(c.FDrawList[2].Color, 3);
  EXPECT_EQ(c.FDrawList[2].LineStyle, psDash);
  EXPECT_EQ(c.FDrawList[3].Color, 1); // a polyline on its layer
}

TEST(DxfLeser, ClosedPolylineGetsAClosingSegmentOnlyWhenItsEndsAreApart) {
  // The bulge is the tangent of a quarter of the sweep, so 1 makes the first segment a half
  // circle: from (0,0) to (10,0) with centre (5,0) and radius 5. The placeholder sets how far the
  // last vertex stays from the first.
  const QString vertices = u"0 VERTEX|10 0|20 0|42 1|0 VERTEX|10 10|20 0|0 VERTEX|10 10|20 10|0 VERTEX|10 %1|20 0.03"_qs;
  TestCanvas c;
  LadeOk(c, Zeichnung(u"0 POLYLINE|70 1|"_qs + vertices.arg(u"0.03"_qs) + u"|0 SEQEND"_qs));
  ASSERT_EQ(c.FDrawList.size(), 3u); // within 0.05 of the first vertex: no closing segment
  EXPECT_EQ(c.FDrawList[0].Kind, dxfArc);
  EXPECT_NEAR(c.FDrawList[0].aCenter().x, 5, 1e-9);
  EXPECT_NEAR(c.FDrawList[0].aRadius(), 5, 1e-9);

  // Now the gap is 0.5, well above 0.05, so a fourth segment closes the outline. Its negative
  // bulge runs clockwise, hence the path end at BegAngle.
  TestCanvas d;
  LadeOk(d, Zeichnung(u"0 POLYLINE|70 1|"_qs + vertices.arg(u"0.5"_qs) + u"|42 -0.5|0 SEQEND"_qs));
  ASSERT_EQ(d.FDrawList.size(), 4u);
  EXPECT_EQ(d.FDrawList[3].Kind, dxfArc); // the last vertex's bulge bends the closing segment
  EXPECT_EQ(d.FDrawList[3].EntityEndType, dxfBegAngle);
}

TEST(DxfLeser, BulgeOfAnOpenPolylineDoesNotBendTheNextLine) {
  TestCanvas c;
  // The bulge on the last vertex belongs to a segment that an open polyline does not have. It must
  // be forgotten at the end, or the following line would become an arc.
  LadeOk(c, Zeichnung(u"0 POLYLINE|0 VERTEX|10 0|20 0|0 VERTEX|10 10|20 0|42 1|0 SEQEND|"_qs + EineLinie));
  ASSERT_EQ(c.FDrawList.size(), 2u);
  EXPECT_EQ(c.FDrawList[1].Kind, dxfLine);
}

TEST(DxfLeser, ClosedLightweightPolylineDoesNotCloseTheNextLine) {
  TestCanvas c;
  LadeOk(c, Zeichnung(u"0 LWPOLYLINE|70 1|10 0|20 0|10 10|20 0|10 10|20 10|"_qs + EineLinie));
  // Three sides including the closing one, plus the separate line. LWPOLYLINE has no end record,
  // so its closed state has to end when the next entity begins.
  EXPECT_EQ(c.FDrawList.size(), 4u);
}

TEST(DxfLeser, ExtrusionMinusOneMirrorsWhateverTheGroupOrder) {
  // Group 230 may come before or after the values it affects, so mirroring has to wait until the
  // entity is complete.
  for (const QString& arc : {u"0 ARC|230 -1|10 5|20 1|40 2|50 0|51 90"_qs, u"0 ARC|10 5|20 1|40 2|50 0|51 90|230 -1"_qs}) {
    TestCanvas c;
    LadeOk(c, Zeichnung(arc + u"|0 LINE|230 -1|10 1|20 1|11 4|21 1"_qs));
    ASSERT_EQ(c.FDrawList.size(), 2u);
    const TIntDxfEntity& a = c.FDrawList[0];
    // Mirroring negates x and turns an angle w into 180 - w. 0 and 90 become 180 and 90, and they
    // swap places so that the arc still runs counter-clockwise.
    EXPECT_EQ(a.aCenter().x, -5);
    EXPECT_EQ(a.BegAngle(), 90); // the quarter now runs from 90 to 180
    EXPECT_EQ(a.EndAngle(), 180);
    EXPECT_EQ(c.FDrawList[1].Point1.x, 1); // a line carries world coordinates
  }
}

TEST(DxfLeser, SolidOutlineRunsThroughCornersOneTwoFourThree) {
  TestCanvas c;
  // The third and fourth corners are stored crosswise: taken in file order, the outline would
  // cross itself. The second solid repeats its third corner as the fourth and so gives three
  // sides, making seven lines in all.
  LadeOk(c, Zeichnung(u"0 SOLID|62 2|10 0|20 0|11 10|21 0|12 0|22 5|13 10|23 5|"
                      u"0 SOLID|10 20|20 0|11 30|21 0|12 25|22 5|13 25|23 5"_qs));
  ASSERT_EQ(c.FDrawList.size(), 7u);
  const double umriss[4][2] = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(c.FDrawList[size_t(i)].Point1.x, umriss[i][0]) << i;
    EXPECT_EQ(c.FDrawList[size_t(i)].Point1.y, umriss[i][1]) << i;
    EXPECT_EQ(c.FDrawList[size_t(i)].Color, 2);
  }
  EXPECT_EQ(c.FDrawList[6].Point2.x, 20); // a triangle closes at its first corner
}

TEST(DxfLeser, HeaderExtentsAreKeptApartFromTheDrawnArea) {
  TestCanvas c;
  // The UCS origin (1,1) is subtracted from header values and entities alike: -100 becomes -101,
  // 100 becomes 99, and the line starts at (0,1).
  LadeOk(c, Zeichnung(EineLinie, {}, {}, u"9 $UCSORG|10 1|20 1|30 0|9 $EXTMIN|10 -100|20 -100|9 $EXTMAX|10 100|20 100"_qs));
  EXPECT_EQ(c.FMinDrawingExtent.x, -101);
  EXPECT_EQ(c.FMaxDrawingExtent.y, 99);
  EXPECT_EQ(c.FMinMappingExtentEntity.x, 0); // the line from (0, 1) to (4, 1) after the UCS origin
  EXPECT_EQ(c.FMaxMappingExtentEntity.x, 4);
  EXPECT_EQ(c.FMinMappingExtent.x, -2);
}

TEST(DxfLeser, LeadersGetAnArrowheadAndSingleVertexPolylinesNothing) {
  TestCanvas c;
  LadeOk(c, Zeichnung(u"0 LEADER|71 1|10 0|20 0|10 10|20 0|0 LWPOLYLINE|10 3|20 3"_qs));
  // One entity for the leader's segment and three for the arrowhead; the polyline with a single
  // vertex adds nothing.
  ASSERT_EQ(c.FDrawList.size(), 4u);
  EXPECT_EQ(c.FDrawList[0].EntityElementType, dxfBemasung);
  // A corner of the arrowhead, 3.5 along the leader from its tip at (0,0) and 0.5 to the side.
  EXPECT_NEAR(c.FDrawList[1].Point2.x, 3.5, 1e-12);
  EXPECT_NEAR(c.FDrawList[1].Point2.y, 0.5, 1e-12);
}

TEST(DxfLeser, ReadsFromAStreamAndFromAFile) {
  const QByteArray daten = Zeichnung(EineLinie);
  QBuffer puffer;
  puffer.setData(daten);
  TestCanvas c;
  ASSERT_TRUE(c.LoadFromStream(puffer).Ok); // opens the device itself
  EXPECT_EQ(c.FDrawList.size(), 1u);

  QTemporaryDir dir;
  SchreibeDatei(dir.filePath("a.dxf"), daten);
  TestCanvas d;
  ASSERT_TRUE(d.LoadFromFile(dir.filePath("a.dxf")).Ok);
  EXPECT_EQ(d.FDrawList.size(), 1u);
  EXPECT_FALSE(d.LoadFromFile(dir.filePath("fehlt.dxf")).Ok);
}

TEST(DxfLeser, AppendingLoadKeepsThePresentDrawing) {
  TestCanvas c;
  LadeOk(c, Zeichnung(EineLinie));
  // Applies to the next load only, which clears it again, so the third load below replaces the
  // drawing. FDrawListStartCount then holds the number of entities present before the appended
  // ones.
  c.FLoadFromStreamNachladen = true;
  LadeOk(c, Zeichnung(u"0 CIRCLE|10 0|20 0|40 3"_qs));
  EXPECT_EQ(c.FDrawList.size(), 2u);
  EXPECT_EQ(c.FDrawListStartCount, 1);
  EXPECT_FALSE(c.FLoadFromStreamNachladen);
  LadeOk(c, Zeichnung(EineLinie));
  EXPECT_EQ(c.FDrawList.size(), 1u);
}

TEST(DxfLeser, RecordListsGrowingPastTheMappedSizeKeepEveryRecord) {
  // 100,000 records pass from the heap into mapped storage while growing.
  TDxfEntityList liste;
  for (int i = 0; i < 100000; ++i) {
    TIntDxfEntity e = NewDxfEntity(dxfLine);
    e.Point1.x = i;
    e.Point2.y = -i;
    // Sparse texts mix records that own string data with records that do not, so moving them to
    // new storage is tested for both.
    if (i % 997 == 0) e.Text = QString::number(i);
    liste.push_back(std::move(e));
  }
  // Makes sure the list really grew past the threshold; otherwise the test would pass without
  // touching mapped storage.
  ASSERT_GE(liste.capacity() * sizeof(TIntDxfEntity), grossspeicher::GrossSpeicherAb);
  TDxfEntityList kopie = liste;
  // Freeing the original before checking shows that the copy has its own storage and that its
  // texts survive.
  liste.clear();
  liste.shrink_to_fit();
  ASSERT_EQ(kopie.size(), 100000u);
  // Counts wrong records so that a fault gives one message instead of up to 100,000.
  int falsch = 0;
  for (int i = 0; i < 100000; ++i) {
    const TIntDxfEntity& e = kopie[size_t(i)];
    falsch += e.Point1.x != i || e.Point2.y != -i || e.Text != (i % 997 == 0 ? QString::number(i) : QString());
  }
  EXPECT_EQ(falsch, 0);
}
