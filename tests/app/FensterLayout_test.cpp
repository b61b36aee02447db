#include "app/FensterLayout.h"

#include <gtest/gtest.h>

TEST(FensterLayout, TheSettingsListIsAtLeast20PixelsAndAtMostHalfTheWindow) {
  EXPECT_EQ(EinstellungsListenBreite("150", 1000), 150);
  EXPECT_EQ(EinstellungsListenBreite("5", 1000), 20);
  EXPECT_EQ(EinstellungsListenBreite("900", 1000), 500);
  EXPECT_EQ(EinstellungsListenBreite("", 1000), 20);
  EXPECT_EQ(EinstellungsListenBreite("99999999999", 1000), 500);
}
