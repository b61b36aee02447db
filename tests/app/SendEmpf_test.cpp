#include "app/SendEmpf.h"

#include <gtest/gtest.h>

TEST(SendEmpf1, OpensWithItsTitleAndClosesCleanly) {
  auto* f = new TSendEmpf1;
  EXPECT_EQ(SendEmpf1, f);
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Millora  Datentransfer CNC <-> PC"));
  f->show();
  EXPECT_TRUE(f->close());
  delete f;
  EXPECT_EQ(SendEmpf1, nullptr);
}
