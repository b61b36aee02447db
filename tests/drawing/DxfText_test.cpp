#include "DxfTestHilfen.h"
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

namespace {

// Loads one MTEXT and returns the primitives it became.
TDxfEntityList LadeMText(TestCanvas& c, const QString& text, const QString& weitere = {}) {
  LadeOk(c, Zeichnung(u"0 MTEXT|10 100|20 50|40 2|1 " + text + (weitere.isEmpty() ? QString() : u"|" + weitere)));
  return c.FDrawList;
}

} // namespace

TEST(DxfText, SpecialCodesBecomeTheirCharacters) {
  TDxfCanvas c;
  const struct { const char16_t *ein, *aus; } faelle[] = {
    {u"%%c25", u"ø25"},
    {u"90%%D", u"90°"},
    {u"5%%p0.1", u"5±0.1"},
    {u"Gro%%225e", u"Große"},
    {u"%%132%%uX%%u", u"äX"},
    {u"100%", u"100%"},
    {u"\\U+2205 12", u"ø 12"},
    {u"\\U+00b0", u"°"},
    {u"\\U+00E4rger", u"ärger"},
    {u"a\\U+zzzzb", u"a b"},
    {u"Rest \\U+00", u"Rest \\U+00"},
  };
  for (const auto& f : faelle)
    EXPECT_EQ(c.FixUTF8TextFormat(QString::fromUtf16(f.ein)), QString::fromUtf16(f.aus)) << QString::fromUtf16(f.ein).toStdString();
}

TEST(DxfText, Utf8IsRecognisedPerTextSoALaterCp1252TextStaysIntact) {
  TDxfCanvas c;
  // "ä" written as UTF-8 bytes, read through the code page
  EXPECT_EQ(c.FixUTF8TextFormat(cp1252::decode(QByteArray("M\xC3\xA4rz"))), u"März"_qs);
  EXPECT_TRUE(c.UTF8Geladen);
  EXPECT_EQ(c.FixUTF8TextFormat(cp1252::decode(QByteArray("Ma\xDF"))), u"Maß"_qs);
  EXPECT_EQ(c.FixUTF8TextFormat(cp1252::decode(QByteArray("\xC3 bleibt"))), u"Ã bleibt"_qs);
}

TEST(DxfText, TextRotatedBy90EndsStraightAboveItsStart) {
  TestCanvas c;
  LadeOk(c, Zeichnung(u"0 TEXT|10 5|20 5|40 2|50 90|1 Abc"_qs));
  ASSERT_EQ(c.FDrawList.size(), 1u);
  const TIntDxfEntity& t = c.FDrawList[0];
  EXPECT_NEAR(t.Point2.x, 5, 1e-9);
  EXPECT_NEAR(t.Point2.y, 5 + 6, 1e-9); // three characters as wide as the height 2
}

TEST(DxfText, MTextParagraphsAndLineBreakCodesSplitIntoParts) {
  const struct {
    const char16_t* text;
    std::vector<QString> teile;
    std::vector<std::pair<double, double>> punkte; // insertion at (100, 50), height 2, attachment 7
  } faelle[] = {
    {u"a\\Pb", {u"a"_qs, u"b"_qs}, {{100, 50}, {100, 50 - 2 * 1.66}}},
    {u"Eins\\LZwei", {u"Eins"_qs, u"Zwei"_qs}, {{100, 50}, {100 + 8 + 0.2, 50}}},
    {u"Eins\\LZwei\\l", {u"Eins"_qs, u"Zwei"_qs}, {{100, 50}, {100 + 8 + 0.2, 50}}},
    {u"{\\C1;rot} und", {u"rot"_qs, u" und"_qs}, {{100, 50}, {100 + 6 + 0.2, 50}}},
    {u"3\\S1/2;", {u"3"_qs, u"1"_qs, u"2"_qs}, {{100, 50}, {102.2, 52}, {102.2, 47}}},
    {u"50\\~mm \\{x\\}", {u"50 mm {x}"_qs}, {{100, 50}}},
  };
  for (const auto& f : faelle) {
    TestCanvas c;
    const TDxfEntityList teile = LadeMText(c, QString::fromUtf16(f.text));
    ASSERT_EQ(teile.size(), f.teile.size()) << QString::fromUtf16(f.text).toStdString();
    for (size_t i = 0; i < teile.size(); ++i) {
      EXPECT_EQ(teile[i].Text, f.teile[i]);
      EXPECT_NEAR(teile[i].Point1.x, f.punkte[i].first, 1e-9) << i;
      EXPECT_NEAR(teile[i].Point1.y, f.punkte[i].second, 1e-9) << i;
      EXPECT_EQ(teile[i].Kind, dxfText);
    }
  }
}

TEST(DxfText, MTextCodesSetColourFontAndHeight) {
  TestCanvas c;
  const TDxfEntityList t = LadeMText(c, u"{\\fArial||b0||i0;Wort}"_qs);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].Text, u"Wort"_qs);
  EXPECT_EQ(c.Styles()[size_t(t[0].Integer1)].Schriftname, u"ARIAL"_qs);

  TestCanvas d;
  const TDxfEntityList u = LadeMText(d, u"{\\C3;\\H2x;gross}klein"_qs);
  ASSERT_EQ(u.size(), 2u);
  EXPECT_EQ(u[0].Color, 3);
  EXPECT_EQ(u[0].Zahl1, 4);
  EXPECT_EQ(u[1].Color, 0); // the brace restores the colour: by layer (layer 0 has 0)
}

TEST(DxfText, MTextWithACodeThatDoesNotConvertKeepsItsRawText) {
  TestCanvas c;
  const TDxfEntityList t = LadeMText(c, u"\\H1,5;Text"_qs);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].Text, u"\\H1,5;Text"_qs);
}

TEST(DxfText, MTextWrapsAtItsReferenceWidthAndAlignsByAttachment) {
  TestCanvas c;
  // width 9 + 0.4: "aa bb cc" (16 wide at height 2) wraps after "aa bb " no, after "aa "
  const TDxfEntityList t = LadeMText(c, u"aa bb cc"_qs, u"41 9|71 1"_qs);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].Text, u"aa "_qs);
  EXPECT_EQ(t[1].Text, u"bb "_qs);
  EXPECT_EQ(t[2].Text, u"cc"_qs);
  EXPECT_NEAR(t[0].Point1.y, 50 - 2, 1e-9); // attachment 1: top left, lowered by the first height
  EXPECT_NEAR(t[2].Point1.y, 50 - 2 - 2 * 2 * 1.66, 1e-9);

  TestCanvas m;
  const TDxfEntityList z = LadeMText(m, u"abcd\\Pab"_qs, u"71 5"_qs);
  ASSERT_EQ(z.size(), 2u);
  EXPECT_NEAR(z[0].Point1.x, 100 - 4, 1e-9); // each line centred on the insertion point
  EXPECT_NEAR(z[1].Point1.x, 100 - 2, 1e-9);
  const double block = 2 + 2 * 1.66;
  EXPECT_NEAR(z[0].Point1.y, 50 + block / 2 - 2, 1e-9);
}

TEST(DxfText, MTextDirectionVectorTurnsTheParts) {
  TestCanvas c;
  const TDxfEntityList t = LadeMText(c, u"ab\\Pcd"_qs, u"11 0|21 1|31 0"_qs);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_NEAR(t[0].Zahl3, 90, 1e-9);
  // the second line lies to the right of the first once turned by 90 degrees
  EXPECT_NEAR(t[1].Point1.x, 100 + 2 * 1.66, 1e-9);
  EXPECT_NEAR(t[1].Point1.y, 50, 1e-9);
  EXPECT_NEAR(t[1].Point2.y, 50 + 4, 1e-9);
}

TEST(DxfText, SystemFontsMeasureTextsWithAPlausibleCapHeight) {
  TDxfCanvas c; // the measurer of the installed fonts
  LadeOk(c, Zeichnung(u"0 TEXT|10 0|20 0|40 10|1 HHHH|0 TEXT|10 0|20 20|40 10|41 2|1 HHHH"_qs));
  ASSERT_EQ(c.FDrawList.size(), 2u);
  EXPECT_GT(c.TextFontHoehenfaktor, 0.5);
  EXPECT_LT(c.TextFontHoehenfaktor, 0.9);
  const double breite = c.FDrawList[0].Point2.x;
  EXPECT_GT(breite, 4 * 5.0); // a capital H is wider than half its height
  EXPECT_LT(breite, 4 * 15.0);
  EXPECT_NEAR(c.FDrawList[1].Point2.x, 2 * breite, 1e-9); // width factor 2
}
