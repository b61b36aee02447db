/*
 * Checks the rules for showing text files at their limits: 2097152 bytes still wrap, one byte more
 * does not.
 */
#include "docmanager/VorschauTextRegeln.h"

#include <gtest/gtest.h>

TEST(VorschauTextRegeln, WrapLimitScrollWidthAndFormFiles) {
  EXPECT_FALSE(ZeilenumbruchAbschalten(2097152));
  EXPECT_TRUE(ZeilenumbruchAbschalten(2097153));
  EXPECT_FALSE(ZeilenumbruchAbschalten(0));

  EXPECT_EQ(ScrollBreiteFuer(300), 300);
  EXPECT_EQ(ScrollBreiteFuer(256), 256);
  EXPECT_EQ(ScrollBreiteFuer(12), 256);

  // Leading blanks, a UTF-8 mark and letter case do not matter; empty content counts as binary.
  EXPECT_FALSE(IstBinaereFormDatei("object Form1: TForm1\r\n"));
  EXPECT_FALSE(IstBinaereFormDatei("  Inherited Form2: TForm2"));
  EXPECT_FALSE(IstBinaereFormDatei("\xEF\xBB\xBFinline Frame1: TFrame1"));
  EXPECT_TRUE(IstBinaereFormDatei(QByteArray("TPF0\x06TForm1", 10)));
  EXPECT_TRUE(IstBinaereFormDatei(""));
}
