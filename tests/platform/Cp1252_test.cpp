#include "platform/Cp1252.h"

#include <gtest/gtest.h>
#include <vector>

TEST(Cp1252, EveryByteRoundTripsThroughText) {
  QByteArray alle;
  for (int b = 0; b < 256; ++b) alle.append(char(b));
  const QString text = cp1252::decode(alle);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(cp1252::encode(text), alle);
  EXPECT_TRUE(cp1252::darstellbar(text));
  // The same through the 16-bit line bytes the port driver's events carry.
  const std::u16string leitung = cp1252::alsLeitungsBytes(text);
  ASSERT_EQ(leitung.size(), 256u);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(int(leitung[size_t(b)]), b);
  EXPECT_EQ(cp1252::ausLeitungsBytes(leitung.data(), qsizetype(leitung.size())), text);
}

TEST(Cp1252, MapsTheSpecialBytesOfTheCodePage) {
  EXPECT_EQ(cp1252::zeichen(0x80), u'\u20AC');
  EXPECT_EQ(cp1252::zeichen(0x8A), u'\u0160');
  EXPECT_EQ(cp1252::zeichen(0x8D), u'\u008D');
  EXPECT_EQ(cp1252::zeichen(0xDF), u'\u00DF');
  EXPECT_EQ(cp1252::byteVon(u'\u20AC'), 0x80);
  EXPECT_EQ(cp1252::byteVon(u'\u0160'), 0x8A);
  EXPECT_EQ(cp1252::byteVon(u'\u0178'), 0x9F);
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(cp1252::byteVon(u'\u0100'), -1);
  EXPECT_EQ(cp1252::byteVon(u'\u0080'), -1);  // U+0080 has no byte: 0x80 is the euro sign
  EXPECT_EQ(cp1252::encode(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
  EXPECT_FALSE(cp1252::darstellbar(QStringLiteral("\u4E2D")));
  // Every other character of the 16-bit range has no byte.
  std::vector<int> byteVon(0x10000, -1);
  for (int b = 0; b < 256; ++b) byteVon[cp1252::zeichen(uchar(b))] = b;
  int falsch = 0;
  for (int z = 0; z < 0x10000; ++z) falsch += cp1252::byteVon(char16_t(z)) != byteVon[size_t(z)];
  EXPECT_EQ(falsch, 0);
}
