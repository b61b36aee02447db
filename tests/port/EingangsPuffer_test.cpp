/*
 * Fills a byte buffer through its string-like operators and empties it through nimm, which writes
 * one raw byte into each char16_t. One test checks order and completeness, the other the
 * conversion between text and Windows-1252 bytes.
 */
#include "platform/Cp1252.h"
#include "port/EingangsPuffer.h"

#include <gtest/gtest.h>
#include <vector>

TEST(EingangsPuffer, TakesFromTheFrontInOrderWhileChunksKeepArriving) {
  TEingangsPuffer puffer;
  QByteArray quelle;
  // i * 31 repeats after 256 bytes and i / 256 shifts each round by one, so a lost or doubled
  // block of 256 bytes still shows.
  for (int i = 0; i < 300000; ++i) quelle.append(char(i * 31 + i / 256));
  QByteArray genommen;
  std::vector<char16_t> stueck(1000);
  qsizetype angehaengt = 0;
  // Chunks of 1460 bytes arrive while pieces of 1000 are taken, across
  // several compactions of the storage.
  while (genommen.size() < quelle.size()) {
    if (angehaengt < quelle.size()) {
      puffer += quelle.mid(angehaengt, 1460);
      angehaengt += 1460;
    }
    const qsizetype n = puffer.nimm(stueck.data(), qsizetype(stueck.size()));
    for (qsizetype i = 0; i < n; ++i) {
      ASSERT_LT(stueck[size_t(i)], 256);
      genommen.append(char(stueck[size_t(i)]));
    }
  }
  EXPECT_EQ(genommen, quelle);
  EXPECT_TRUE(puffer.isEmpty());
}

TEST(EingangsPuffer, BehavesAsTheStringOfTheOwnersTextThroughTheCodePage) {
  TEingangsPuffer puffer;
  puffer = QStringLiteral("\u20AC1");
  puffer += QStringLiteral("\u0160");
  puffer += QByteArray("\x8D", 1);
  EXPECT_EQ(puffer.length(), 4);
  // The literal is split after \x80 because a hex escape takes in every hex digit that follows.
  EXPECT_EQ(puffer.bytes(), QByteArray("\x80" "1\x8A\x8D"));
  EXPECT_EQ(puffer, QStringLiteral("\u20AC1\u0160\u008D"));
  char16_t z[2];
  EXPECT_EQ(puffer.nimm(z, 2), 2);
  EXPECT_EQ(z[0], 0x80);
  EXPECT_EQ(puffer.toString(), QStringLiteral("\u0160\u008D"));
  puffer = QStringLiteral("neu");
  EXPECT_EQ(puffer.length(), 3);
  puffer.clear();
  EXPECT_TRUE(puffer.isEmpty());
  EXPECT_EQ(puffer.nimm(z, 2), 0);
}
