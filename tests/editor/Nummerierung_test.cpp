/*
 * Checks the block numbering on plain lists of lines. A format string is read into its parts, the
 * start number is taken from the lines in front of the range, and the numbering then rewrites the
 * range with it. Most cases run these steps through one helper that works on its own copy, so
 * input and result can be compared as a whole. Line numbers count from 1, and both ends of a range
 * belong to it.
 */
#include "editor/Nummerierung.h"
#include "support/TestHelpers.h"

namespace {

QStringList Nummeriert(QStringList zeilen, const QString& format, int von, int bis, bool alle, int schritt = 5,
                       int* fehler = nullptr) {
  // The start number is read before the numbering changes the lines; bis and von are passed on
  // unclamped.
  const TNummerFormat f = LeseNummerFormat(format);
  const int start = StartNummer(zeilen, von, f.Buchstabe);
  const int z = Nummeriere(zeilen, f, von, bis, schritt, alle, start);
  if (fehler) *fehler = z;
  return zeilen;
}

const QStringList kProgramm = {"N10 G01 X5", "N20 G00", "(KOMMENTAR)", "N30 M30"};

}  // namespace

TEST(Nummerierung, FormatIsReadIntoLetterPrefixFieldAndSuffix) {
  const TNummerFormat f = LeseNummerFormat("N XXX ");
  EXPECT_EQ(f.Buchstabe, QChar(u'N'));
  EXPECT_EQ(f.Praefix, "N ");
  EXPECT_EQ(f.Breite, 3);
  EXPECT_EQ(f.Suffix, " ");
  EXPECT_TRUE(f.LeerAmEnde);
  const TNummerFormat g = LeseNummerFormat("NXXXX");
  EXPECT_EQ(g.Praefix, "N");
  EXPECT_EQ(g.Breite, 4);
  EXPECT_EQ(g.Suffix, "");
  EXPECT_FALSE(g.LeerAmEnde);
}

TEST(Nummerierung, NumbersOnlyBlockLinesWithoutAlle) {
  EXPECT_EQ(Nummeriert(kProgramm, "N XXX ", 1, 4, false),
            QStringList({"N   5 G01 X5", "N  10 G00", "(KOMMENTAR)", "N  15 M30"}));
}

TEST(Nummerierung, WithAlleEveryLineOfTheRangeGetsANumber) {
  EXPECT_EQ(Nummeriert(kProgramm, "N XXX ", 1, 4, true),
            QStringList({"N   5 G01 X5", "N  10 G00", "N  15 (KOMMENTAR)", "N  20 M30"}));
}

TEST(Nummerierung, BlankRuleLeavesNumbersRunningIntoTheNextWord) {
  const QStringList z = {"N10G01", "N"};
  EXPECT_EQ(Nummeriert(z, "N XXX ", 1, 2, false), z);
  // Without the blank at the format's end, 5 and 10 are padded to three places and fit even
  // "N10G01" and the bare "N".
  EXPECT_EQ(Nummeriert(z, "NXXX", 1, 2, false), QStringList({"N  5G01", "N 10"}));
}

TEST(Nummerierung, ContinuesFromTheLineBeforeTheRange) {
  const QStringList z = {"%", "N40 G0", "N1 X1", "N2 X2", "N3 X3"};
  EXPECT_EQ(StartNummer(z, 3, u'N'), 40);
  EXPECT_EQ(Nummeriert(z, "N XXX ", 3, 5, false).mid(2), QStringList({"N  45 X1", "N  50 X2", "N  55 X3"}));
  // A number broken by a blank, as in "N 4 0", gives no start value, so 0 comes back.
  EXPECT_EQ(StartNummer({"N 4 0", "N1"}, 2, u'N'), 0);
}

TEST(Nummerierung, RangeIsClampedAndAReversedRangeChangesNothing) {
  EXPECT_EQ(BegrenzeZeile(0, 4), 1);
  EXPECT_EQ(BegrenzeZeile(-3, 4), 1);
  EXPECT_EQ(BegrenzeZeile(9, 4), 4);
  // Without lines the upper limit wins over the lower limit 1.
  EXPECT_EQ(BegrenzeZeile(5, 0), 0);
  EXPECT_EQ(Nummeriert(kProgramm, "N XXX ", 4, 2, true), kProgramm);
  EXPECT_EQ(VorschlagBeginnZeile({"%", "N1", "N2", "M30"}, u'N'), 2);
  EXPECT_EQ(VorschlagEndeZeile({"%", "N1", "N2", "M30"}, u'N'), 3);
  // With no numbered line the proposal is the last line, here 2.
  EXPECT_EQ(VorschlagEndeZeile({"%", "M30"}, u'N'), 2);
}

TEST(Nummerierung, AWideNumberPushesTheLineRight) {
  // The width 2 is a minimum: 1000 is written in full.
  EXPECT_EQ(Nummeriert({"N1 G0"}, "N XX ", 1, 1, false, 1000), QStringList({"N 1000 G0"}));
}

TEST(Nummerierung, LeavingTheIntegerRangeStopsAtThatLineKeepingEarlierOnes) {
  const QStringList z = {"N1 A", "N2 B", "N3 C"};
  int fehler = 0;
  const QStringList aus = Nummeriert(z, "N XXX ", 1, 3, false, 1500000000, &fehler);
  EXPECT_EQ(fehler, 2);
  EXPECT_EQ(aus, QStringList({"N 1500000000 A", "N2 B", "N3 C"}));
}

TEST(Nummerierung, SplitsAtEveryKindOfLineEnd) {
  EXPECT_EQ(TeileInZeilen("A\r\nB\rC\nD"), QStringList({"A", "B", "C", "D"}));
  // The last line end opens no further line, so two of them give "A" and one empty line.
  EXPECT_EQ(TeileInZeilen("A\r\n\r\n"), QStringList({"A", ""}));
}
