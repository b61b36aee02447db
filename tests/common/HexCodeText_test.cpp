#include "common/HexCodeText.h"
#include "support/TestHelpers.h"

namespace {
const QString CR = QStringLiteral("\r");
const QString LF = QStringLiteral("\n");
const QString S = QString(QChar(0x0160));  // "Š"
} // namespace

TEST(HexCodeText, ControlCharactersRoundTripThroughTheEscapeNotation) {
  const QString text = "N10" + CR + LF;
  EXPECT_EQ(SteuerzeichenZuHexCodeText(text), "N10" + S + "0D" + S + "0A");
  EXPECT_EQ(HexCodeTextZuSteuerzeichen(SteuerzeichenZuHexCodeText(text)), text);
  EXPECT_EQ(SteuerzeichenZuHexCodeText(QString(QChar(0)) + "\t" + QChar(31) + " " + QChar(127)),
            S + "00" + S + "09" + S + "1F" + " " + QChar(127));
  // Every byte value with a bare escape character in between comes back.
  QString alle;
  for (int c = 0; c < 256; ++c)
    if (c != 0x8A) alle += QChar(c);
  alle += S;
  EXPECT_EQ(HexCodeTextZuSteuerzeichen(SteuerzeichenZuHexCodeText(alle)), alle);
}

TEST(HexCodeText, ReadsOnlyTheEscapeWithTwoUpperCaseDigits) {
  struct Fall { QString ein, aus; };
  const Fall faelle[] = {
      {S + "0d", S + "0d"},          // lower-case digits are not read
      {S + "8A", S},                 // code 138 is the escape character itself
      {"X" + S + "4", "X" + S + "4"},  // too short at the end
      {S + S + "41", S + "A"},
      {S + "0G", S + "0G"},
      {"", ""},
  };
  for (const Fall& f : faelle) EXPECT_EQ(HexCodeTextZuSteuerzeichen(f.ein), f.aus) << f.ein.toStdString();
  // Text that already looks like a code is read as one on the way back.
  EXPECT_EQ(HexCodeTextZuSteuerzeichen(SteuerzeichenZuHexCodeText(S + "41")), "A");
}

TEST(DollarText, WritesEveryCharacterAsAGroup) {
  EXPECT_EQ(TextZuHexText("A" + CR), "$41$0D");
  EXPECT_EQ(TextZuHexText(S), "$0160");
  EXPECT_EQ(TextZuHexText(""), "");
}

TEST(DollarText, AnInvalidGroupDropsWhatWasCollectedBeforeIt) {
  struct Fall { const char* ein; QString aus; };
  const Fall faelle[] = {
      {"$41$42", "AB"},
      {"$41X42", ""},      // the invalid second group empties the result
      {"$41X42$43", "C"},  // reading goes on after it
      {"$4", ""},          // "$4" then an empty, invalid group
      {"$0d$0A", CR + LF},
      {"$8A", S},
      {"$4G", ""},
      {"", ""},
  };
  for (const Fall& f : faelle) EXPECT_EQ(HexTextZuText(f.ein), f.aus) << f.ein;
}
