/*
 * Checks how memory figures are read from meminfo text and turned into display texts, with fixed
 * samples for the arithmetic and one reading of the real machine.
 */
#include "common/SystemSpeicher.h"

#include <gtest/gtest.h>

TEST(SystemSpeicher, ReadsTotalAndAvailableMemoryFromMeminfo) {
  const TSpeicherStand s = LeseMeminfo("MemTotal:       16303196 kB\n"
                                       "MemFree:         1000000 kB\n"
                                       "MemAvailable:    4075799 kB\n"
                                       "Buffers:          200000 kB\n"
                                       "Cached:          3000000 kB\n");
  ASSERT_TRUE(s.Gueltig);
  EXPECT_EQ(s.GesamtKB, 16303196);
  EXPECT_EQ(s.VerfuegbarKB, 4075799);
  // 16303196 / 1048576 is about 15.5, shown rounded as 16. The load below is (16303196 - 4075799)
  // / 16303196, which is 75 %.
  EXPECT_EQ(PhysMemText(s), "16 GB");
  EXPECT_EQ(PhysMemKBText(s), "16.303.196 KB");
  EXPECT_EQ(SpeicherLastText(s), "75 %");
}

TEST(SystemSpeicher, OldKernelsWithoutMemAvailableCountFreeBuffersAndCache) {
  const TSpeicherStand s = LeseMeminfo("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 150 kB\n");
  // 100 + 50 + 150 = 300 KB count as available, so 700 of 1000 are in use.
  EXPECT_EQ(s.VerfuegbarKB, 300);
  EXPECT_EQ(SpeicherLastText(s), "70 %");
}

TEST(SystemSpeicher, LargeFiguresAreGroupedAndBadTextGivesNoDivisionByZero) {
  TSpeicherStand gross;
  // 2^31 KB; the LL keeps the product from overflowing a 32-bit int.
  gross.GesamtKB = 2048LL * 1024 * 1024;
  gross.Gueltig = true;
  EXPECT_EQ(PhysMemText(gross), "2.048 GB");
  // A longer key must not pass for MemTotal, and a value that is no number leaves the result
  // invalid.
  const TSpeicherStand leer = LeseMeminfo("MemTotalX: 5 kB\nMemTotal: abc kB\n");
  EXPECT_FALSE(leer.Gueltig);
  EXPECT_EQ(PhysMemText(leer), "0 GB");
  EXPECT_EQ(SpeicherLastText(leer), "0 %");
}

TEST(SystemSpeicher, ThisMachineHasMemory) { EXPECT_TRUE(AktuellerSpeicherStand().Gueltig); }
