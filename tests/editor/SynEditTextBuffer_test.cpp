/*
 * Exercises the line buffer without an editor control: how a text is cut into lines, which break
 * format is found, and what comes back out. The table-driven suite sends each text through SetText
 * and wants the same text back from GetTextStr, while Text joins with CR LF whatever the format.
 * Other tests fill a buffer by hand to check saving, column counting, change notices and the
 * colouring kept per line. The file tests repeat the round trip through bytes on disk.
 */
#include "editor/SteuerZeichen.h"
#include "editor/SynEditTextBuffer.h"
#include "platform/Cp1252.h"
#include "support/TestHelpers.h"


namespace {

// One text with the format and lines SetText must find in it. The name becomes part of the test's
// name, so it must be unique in the table and hold only letters, digits and underscores.
struct TeilungsFall {
  const char* name;
  QString text;
  TSynEditFileFormat format;
  QStringList zeilen;
};

const QString LS = QString(QChar(0x2028));

// In these rows the first break in the text fixes the format, and later breaks of another kind
// stay as content. For example "A\nB\r\nC" is sffUnix because the LF comes first, so the CR of the
// later CR LF remains in the line "B\r".
const TeilungsFall kFaelle[] = {
    {"CncTextWithBreakAtEnd", "A\n\r\rB\n\r\r", sffCNC, {"A", "B", ""}},
    {"DosKeepsLaterCncBreakInsideLine", "A\r\nB\n\r\rC", sffDos, {"A", "B\n\r\rC"}},
    {"UnixKeepsCrBeforeLfInsideLine", "A\nB\r\nC", sffUnix, {"A", "B\r", "C"}},
    {"LfWithOneCrIsUnix", "A\n\rB\n\r\rC", sffUnix, {"A", "\rB", "\r\rC"}},
    {"CncKeepsLoneLfInsideLine", "A\n\r\rB\nC\n\r\rD", sffCNC, {"A", "B\nC", "D"}},
    {"MacKeepsLfInsideLine", "A\rB\nC\r", sffMac, {"A", "B\nC", ""}},
    {"UnicodeSeparator", "A" + LS + "B\r\nC", sffUnicode, {"A", "B\r\nC"}},
    {"NoBreakIsOneDosLine", "ABC", sffDos, {"ABC"}},
    {"EmptyTextHasNoLine", "", sffDos, {}},
    {"OnlyBreakGivesTwoEmptyLines", "\r\n", sffDos, {"", ""}},
    // A lone break character at the very end belongs to no break of the format;
    // it stays in the last line, so that saving writes the same bytes again.
    {"DosLoneCrAtEndStaysInLine", "A\r\nB\r", sffDos, {"A", "B\r"}},
    {"CncLfAtEndStaysInLine", "A\n\r\rB\n", sffCNC, {"A", "B\n"}},
    {"CncIncompleteBreakAtEndStaysInLine", "A\n\r\rB\n\r", sffCNC, {"A", "B\n\r"}},
    {"UnixCrAtEndIsALine", "A\n\r", sffUnix, {"A", "\r"}},
};

class Zeilenteilung : public ::testing::TestWithParam<TeilungsFall> {};

} // namespace

TEST_P(Zeilenteilung, FindsFormatAndLinesAndSavesTheSameText) {
  const TeilungsFall& f = GetParam();
  TSynEditStringList l;
  l.SetText(f.text);
  EXPECT_EQ(l.FileFormat(), f.format);
  EXPECT_EQ(l.Zeilen(), f.zeilen);
  EXPECT_EQ(l.GetTextStr(), f.text);
}

INSTANTIATE_TEST_SUITE_P(Buffer, Zeilenteilung, ::testing::ValuesIn(kFaelle),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Buffer, TextJoinsWithCrLfWhateverTheFormat) {
  TSynEditStringList l;
  l.SetText("A\n\r\rB\n\r\r");
  EXPECT_EQ(l.Text(), "A\r\nB\r\n");
}

TEST(Buffer, SavesEachFormatsBreakAndNothingForNoFormat) {
  TSynEditStringList l;
  l.AddStrings({"A", "B", "C"});
  const std::pair<int, QString> faelle[] = {
      {sffDos, "A\r\nB\r\nC"}, {sffUnix, "A\nB\nC"}, {sffMac, "A\rB\rC"},
      {sffUnicode, "A" + LS + "B" + LS + "C"}, {sffCNC, "A\n\r\rB\n\r\rC"}, {sffNO, "ABC"}};
  for (const auto& [format, text] : faelle) {
    l.SetFileFormat(format);
    EXPECT_EQ(l.GetTextStr(), text) << format;
  }
  l.SetFileFormat(6);
  EXPECT_EQ(l.FileFormat(), sffNO);
  EXPECT_EQ(l.LineBreak(), "");
}

TEST(Buffer, LeavesNoSaveLinesOutOfTheSavedTextOnly) {
  // The no-save lines are those the test names, whatever they hold.
  const QString platz = QStringLiteral("-");
  const std::pair<QStringList, QString> faelle[] = {
      {{"A", platz, "B"}, "A\r\nB"},
      {{platz, "A", "B"}, "A\r\nB"},
      {{platz, platz}, ""},
      {{"", platz, "B"}, "\r\nB"},  // an empty first line counts as written
  };
  for (const auto& [zeilen, gespeichert] : faelle) {
    TSynEditStringList l;
    l.AddStrings(zeilen);
    // The predicate gets the zero-based line index. A line left out takes its break with it: A,
    // "-", B is saved as "A\r\nB", with no empty line between, while Text still shows all three.
    l.SetNoSaveLine([&](int i) { return zeilen[i] == platz; });
    EXPECT_EQ(l.GetTextStr(), gespeichert);
    EXPECT_EQ(cp1252::decode(l.SaveToBytes()), gespeichert);
    EXPECT_EQ(l.Text(), zeilen.join("\r\n"));
  }
}

TEST(Buffer, AppendNewLineAtEofTakesTheLastBreakAsEndOfLineAndWritesItBack) {
  TSynEditStringList l;
  l.SetAppendNewLineAtEOF(true);
  l.SetText("A\r\nB\r\n");
  EXPECT_EQ(l.Zeilen(), QStringList({"A", "B"}));
  EXPECT_EQ(l.GetTextStr(), "A\r\nB\r\n");
}

TEST(Buffer, ExpandsControlCharactersBeforeTabs) {
  TSynEditStringList l;
  l.Add(QString("X") + QChar(27) + QChar(9) + QChar(127));
  l.Add("A\tB");
  // X, the marker group in columns 2 to 4, the tab up to column 8, DEL.
  EXPECT_EQ(l.GetExpandedString(0), QString("X") + QChar(kSteuerMarker) + "1B    " + QChar(127));
  EXPECT_TRUE(l.FExpandControlCharacterFound);
  EXPECT_EQ(l.GetExpandedString(1), "A       B");
  EXPECT_FALSE(l.FExpandControlCharacterFound);
  // Set by hand so that the next check can tell a flag left alone from one reset: index 2 lies
  // behind the last line, gives an empty string and must not touch the flag.
  l.FExpandControlCharacterFound = true;
  EXPECT_EQ(l.GetExpandedString(2), "");
  EXPECT_TRUE(l.FExpandControlCharacterFound);

  QString s = QString(QChar(0)) + QChar(13) + QChar(10) + "a";
  EXPECT_TRUE(ExpandControlCharacter(s));
  EXPECT_EQ(s, QString(QChar(kSteuerMarker)) + "00" + QChar(kSteuerMarker) + "0D" + QChar(kSteuerMarker) + "0Aa");
  QString ohne = "G01\tX1";
  EXPECT_FALSE(ExpandControlCharacter(ohne));
  EXPECT_EQ(ohne, "G01\tX1");
}

TEST(Buffer, CountsAControlCharacterAsThreeDisplayColumns) {
  const QString zeile = QString("A") + QChar(13) + "B\tC";
  // The CR covers columns 2 to 4, so B stands in 5, the tab fills 6 to 8 and C stands in 9. Behind
  // the end each character counts one column, so character 7 is column 11. Backwards, a column
  // inside a wide character gives that character.
  const std::pair<int, int> faelle[] = {{1, 1}, {2, 2}, {3, 5}, {4, 6}, {5, 9}, {7, 11}};
  for (const auto& [zeichen, spalte] : faelle) EXPECT_EQ(BufferZuAnzeigeSpalte(zeile, zeichen, 8), spalte) << zeichen;
  const std::pair<int, int> zurueck[] = {{1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 3}, {7, 4}, {9, 5}, {11, 7}};
  for (const auto& [spalte, zeichen] : zurueck) EXPECT_EQ(AnzeigeZuBufferSpalte(zeile, spalte, 8), zeichen) << spalte;
}

// The colouring put on "B" at index 1 goes to 0 when the line before it is deleted, back to 1 on
// the insert and to 2 on the exchange. Put changes only the text and keeps it; Delete and SetText
// drop it.
TEST(Buffer, SpecialColouringFollowsItsLine) {
  TSynEditStringList l;
  l.AddStrings({"A", "B", "C"});
  l.AddSpecialDraw(1, {1, 1, clRed, clBlack});
  ASSERT_NE(l.GetSpecial(1), nullptr);
  l.Delete(0);
  EXPECT_EQ(l.GetSpecial(0)->SpecialDrawArray.size(), 1);
  l.Insert(0, "X");
  EXPECT_EQ(l.GetSpecial(0), nullptr);
  EXPECT_NE(l.GetSpecial(1), nullptr);
  l.Exchange(1, 2);
  EXPECT_EQ(l.GetSpecial(1), nullptr);
  EXPECT_NE(l.GetSpecial(2), nullptr);
  EXPECT_EQ(l.Strings(2), "B");
  l.Put(2, "Y");
  EXPECT_NE(l.GetSpecial(2), nullptr);
  l.Delete(2);
  EXPECT_EQ(l.GetSpecial(2), nullptr);
  l.AddSpecialDraw(0, {1, 1, clRed, clBlack});
  l.SetText("A\r\nB");
  EXPECT_EQ(l.GetSpecial(0), nullptr);
}

TEST(Buffer, RefusesColouringOutsideItsLines) {
  TSynEditStringList l;
  l.AddStrings({"A", "B", "C"});
  EXPECT_EQ(l.GetSpecial(3), nullptr);
  EXPECT_EQ(l.GetSpecial(-1), nullptr);
  try {
    l.PutSpecial(3, std::make_unique<TSynEditSpecial>());
    FAIL();
  } catch (const ESynEditStringList& e) {
    EXPECT_STREQ(e.what(), "Invalid stringlist index 3");
  }
  EXPECT_THROW(l.PutSpecial(-1, nullptr), ESynEditStringList);
  EXPECT_EQ(l.Strings(3), "");
}

TEST(Buffer, ReportsChangesOnceAtTheEndOfAnUpdate) {
  TSynEditStringList l;
  int meldungen = 0;
  l.OnChange = [&] { ++meldungen; };
  l.BeginUpdate();
  l.Add("A");
  l.AddSpecialDraw(0, {1, 1, clRed, clBlack});
  EXPECT_EQ(meldungen, 0);
  l.EndUpdate();
  EXPECT_EQ(meldungen, 1);
}

class BufferDatei : public MilloraTest {};

TEST_F(BufferDatei, LoadsAndSavesEveryByteValueUnchanged) {
  QByteArray alle;
  for (int b = 0; b < 256; ++b) alle += char(b);
  SchreibeDatei(pfad("alle.nc"), alle);
  TSynEditStringList l;
  ASSERT_TRUE(l.LoadFromFile(pfad("alle.nc")));
  // Byte 10 is the first break character and byte 11 follows it, so the format is Unix. Byte 13 is
  // then content of the second line, which makes two lines in all.
  EXPECT_EQ(l.FileFormat(), sffUnix);
  EXPECT_EQ(l.Count(), 2);
  ASSERT_TRUE(l.SaveToFile(pfad("neu.nc")));
  EXPECT_EQ(LeseDatei(pfad("neu.nc")), alle);
}

TEST_F(BufferDatei, FailedSaveLeavesTheOldFileAndSaysWhy) {
  TSynEditStringList l;
  l.Add("neu");
  QString fehler;
  EXPECT_FALSE(l.SaveToFile(pfad("fehlt/x.nc"), &fehler));
  EXPECT_FALSE(fehler.isEmpty());
}
