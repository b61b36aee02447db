/*
 * Checks how special ranges, a block text and a search text are merged into coloured runs for one
 * line. A test fills Hervorhebungen, builds a TSynDekoration from its two highlights and asks
 * Zeile for the runs, which Bild can draw as one letter per character. Texts and engines are set
 * before the pass is built, as it may clear a text it cannot use.
 */
#include "editor/SynEditDekoration.h"

#include <gtest/gtest.h>

namespace {

constexpr TColor kSucheFarbe = 0x00C4E1FF;
constexpr TColor kBlockFarbe = 0x00CEFFCE;

// One character per buffer character: '.' none, 'p' special, 'b' block, 's' search.
QString Bild(const QString& zeile, const QVector<TDekoLauf>& laeufe) {
  // Runs are half-open, with bis the first character no longer covered.
  QString b(zeile.size(), u'.');
  for (const TDekoLauf& l : laeufe)
    for (int k = l.von; k < l.bis; ++k)
      b[k] = l.art == TDekoArt::Speziell ? u'p' : l.art == TDekoArt::Block ? u'b' : u's';
  return b;
}

// The highlights point to engines in the same object, so the engines are declared first. A copy
// would still point into the original.
struct Hervorhebungen {
  TSynEditSearch sucheEngine, blockEngine;
  TSynEditRegexSearch regex;
  TSynTextHervorhebung suche{{}, {}, &sucheEngine, kSucheFarbe};
  TSynTextHervorhebung block{{}, {}, &blockEngine, kBlockFarbe};
};

} // namespace

TEST(Dekoration, SearchTextMarksEveryOccurrenceOnTheLine) {
  Hervorhebungen h;
  h.suche.Text = "G0";
  TSynDekoration pass(h.suche, h.block);
  const QString zeile = "N10 G0 X1 G01";
  EXPECT_EQ(Bild(zeile, pass.Zeile(zeile, 8, nullptr)), "....ss....ss.");
}

TEST(Dekoration, LaterLayersCoverEarlierOnesAndKeepTheirOwnTextColour) {
  Hervorhebungen h;
  h.suche.Text = "34";
  TSynEditSpecial s;
  // Ranges count from 1 and include their end: {1, 3} covers indexes 0 to 2 and {2, 5} covers 1 to
  // 4. The search then takes 2 and 3, which splits the green range into two runs.
  s.SpecialDrawArray = {{1, 3, clRed, clBlue}, {2, 5, clGreen, clWhite}};
  TSynDekoration pass(h.suche, h.block);
  const QVector<TDekoLauf> l = pass.Zeile("123456", 8, &s);
  EXPECT_EQ(Bild("123456", l), "ppssp.");
  ASSERT_EQ(l.size(), 4);
  EXPECT_EQ(l[0], (TDekoLauf{0, 1, TDekoArt::Speziell, clRed, clBlue}));
  EXPECT_EQ(l[1], (TDekoLauf{1, 2, TDekoArt::Speziell, clGreen, clWhite}));
  EXPECT_EQ(l[2], (TDekoLauf{2, 4, TDekoArt::Suche, kSucheFarbe, clNone}));
  EXPECT_EQ(l[3], (TDekoLauf{4, 5, TDekoArt::Speziell, clGreen, clWhite}));
}

TEST(Dekoration, SelectedCharactersGetNoDecoration) {
  Hervorhebungen h;
  h.suche.Text = "G0";
  h.block.Text = "X1";
  TSynDekoration pass(h.suche, h.block);
  const QString zeile = "G0 X1 G0";
  // The selection covers indexes 0 to 3. It hides the first G0 and cuts X1, at 3 and 4, down to
  // its second character.
  EXPECT_EQ(Bild(zeile, pass.Zeile(zeile, 8, nullptr, 0, 4)), "....b.ss");
}

TEST(Dekoration, BlockTextEqualToSearchTextIsClearedSoOnlyTheSearchShows) {
  Hervorhebungen h;
  h.suche.Text = "X1";
  h.block.Text = "X1";
  // The pass works on the caller's highlights by reference, so the clearing is visible in h before
  // any line is asked for.
  TSynDekoration pass(h.suche, h.block);
  EXPECT_TRUE(h.block.Text.isEmpty());
  EXPECT_EQ(Bild("G0 X1", pass.Zeile("G0 X1", 8, nullptr)), "...ss");
}

TEST(Dekoration, InvalidExpressionClearsTheSearchTextQuietly) {
  Hervorhebungen h;
  h.suche.Engine = &h.regex;
  h.suche.Text = "[";
  h.block.Text = "X";
  // An unclosed bracket must not throw here, and the block text has to go on working without the
  // search.
  TSynDekoration pass(h.suche, h.block);
  EXPECT_EQ(Bild("G0 X1", pass.Zeile("G0 X1", 8, nullptr)), "...b.");
  EXPECT_TRUE(h.suche.Text.isEmpty());
  EXPECT_FALSE(pass.SucheAktiv());
}

TEST(Dekoration, RangesInDisplayColumnsCoverTheCharactersShownThere) {
  Hervorhebungen h;
  // A search text holding CR finds the CR of the line, shown as a marker group.
  h.suche.Text = QString("B") + QChar(13);
  TSynEditSpecial s;
  // The end column 9 is included, so C is marked along with the tab.
  s.SpecialDrawArray = {{6, 9, clRed, clBlack}};  // the tab's cells
  TSynDekoration pass(h.suche, h.block);
  const QString zeile = QString("AB") + QChar(13) + "\tC";
  // display: A B [0D] tab(6..8) C(9)
  EXPECT_EQ(Bild(zeile, pass.Zeile(zeile, 8, &s)), ".sspp");
}

TEST(Dekoration, WithoutEngineOrTextNothingIsMarked) {
  Hervorhebungen h;
  h.suche.Text = "G0";
  h.suche.Engine = nullptr;
  TSynDekoration pass(h.suche, h.block);
  EXPECT_TRUE(pass.Zeile("G0", 8, nullptr).isEmpty());
  TSynEditSpecial leer;
  EXPECT_TRUE(pass.Zeile("", 8, &leer).isEmpty());
}
