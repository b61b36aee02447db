/*
 * Checks the small helpers behind typing in the editor: converting keys, numbering new blocks,
 * finding comments and functions in a line, choosing search options, and reading name and font
 * settings. Each is a plain function without shared state, so the tests are tables or single calls
 * that can be changed independently. Columns count from 1, and 0 means not found.
 */
#include "editor/Eingabehilfen.h"

#include <gtest/gtest.h>

TEST(Eingabehilfen, TypedCharactersAreConverted) {
  struct Fall {
    QChar taste;
    bool gross, umlaute, komma;
    QString text;
    // True where one key became two letters, as with ae; a single replacement such as a point for
    // a comma leaves it false.
    bool einfuegen;
  } faelle[] = {
      {u'\u00e4', false, true, false, "ae", true},  {u'\u00e4', true, true, false, "AE", true},
      {u'\u00d6', false, true, false, "OE", true},  {u'\u00df', true, true, true, "\u00df", false},
      {u',', true, false, true, ".", false},        {u'a', true, false, false, "A", false},
      {u'\u00fc', false, false, false, "\u00fc", false}, {u',', false, false, false, ",", false},
  };
  for (const Fall& f : faelle) {
    const GewandelteTaste t = WandleTaste(f.taste, f.gross, f.umlaute, f.komma);
    EXPECT_EQ(t.Text, f.text) << QString(f.taste).toStdString();
    EXPECT_EQ(t.Einfuegen, f.einfuegen) << QString(f.taste).toStdString();
  }
}

TEST(Eingabehilfen, BlockNumberOnEnterFollowsThePreviousLine) {
  struct Fall {
    const char* vorige;
    const char* format;
    const char* schritt;
    // The number keeps the width of the format: 15 plus 5 gives 20 padded to three places, while
    // 9995 plus 10 simply grows to 10005. Without a number in the line above, counting starts at
    // the step. N100G0 gives nothing, as the blank the format asks for is missing.
    std::optional<QString> praefix;
  } faelle[] = {
      {"N  15 G1 X10", "N XXX ", "5", QString("N  20 ")},
      {"N100G0", "N XXX ", "5", std::nullopt},
      {"N 100 G0", "N XXX ", "5", QString("N 105 ")},
      {"N100 G0", "N XXX ", "5", QString("N 105 ")},
      {"G0 X1", "NXXX", "5", QString("N  5")},
      {"N9995 G0", "N XXX ", "10", QString("N 10005 ")},
      {"N 15 G1", "N XXX ", "x", std::nullopt},
      {"N 15 G1", "", "5", std::nullopt},
  };
  for (const Fall& f : faelle) EXPECT_EQ(BlockNummerPraefix(f.vorige, f.format, f.schritt), f.praefix) << f.vorige;
}

TEST(Eingabehilfen, CommentStartAndFunctionText) {
  // 12 is the place of the bracket, although the semicolon already stands at 8.
  EXPECT_EQ(KommentarAbZeichen("G01 X1 ; A (B)", "(;"), 12);
  EXPECT_EQ(KommentarAbZeichen("G01 X1", "(;"), 0);
  EXPECT_EQ(KommentarAbZeichen("G01 ; X1", ""), 0);
  const auto t = FunktionsTextInZeile("G01 X10 ; COMMENT", {"M3", "G01"}, QString(), "(;");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Spalte, 1);
  // From the G up to the character before the semicolon, the blank included: 8 characters.
  EXPECT_EQ(t->Laenge, 8);
  // A comment before the function does not end its text.
  const auto n = FunktionsTextInZeile("(X) g01 X1", {"G01"}, QString(), "(;");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->Spalte, 5);
  EXPECT_EQ(n->Laenge, 6);
  EXPECT_FALSE(FunktionsTextInZeile("G02 X1", {"G01"}, QString(), "(;"));
  EXPECT_FALSE(ZeileEnthaeltFunktion("G02 X1", {"G01"}));
}

TEST(Eingabehilfen, SearchTextChoosesTheEngineAndDirection) {
  // A question mark or an asterisk in the text is enough to select the wildcard search.
  EXPECT_TRUE(SuchOptionen("G0?", true, false, false, false) & ssWildcard);
  EXPECT_TRUE(SuchOptionen("G*", true, false, false, false) & ssWildcard);
  EXPECT_FALSE(SuchOptionen("G01", true, false, false, false) & ssWildcard);
  EXPECT_FALSE(SuchOptionen("G01", true, false, false, false) & ssoBackwards);
  EXPECT_TRUE(SuchOptionen("G01", true, true, false, false) & ssoBackwards);
  EXPECT_TRUE(SuchOptionen("G01", false, false, true, true) & (ssoBackwards | ssoMatchCase | ssoWholeWord));
}

TEST(Eingabehilfen, FileNameTextAndFontSize) {
  EXPECT_EQ(CNCDateinamenText("NC1.CNC", ".CNC"), "");
  EXPECT_EQ(CNCDateinamenText("WELLE12.CNC", ".CNC"), "welle12");
  EXPECT_EQ(CNCDateinamenText("Unbenannt", ".CNC"), "unbenannt");
  // An empty setting falls back to size 10.
  EXPECT_EQ(SchriftGroesse(""), 10);
  EXPECT_EQ(SchriftGroesse("12"), 12);
}
