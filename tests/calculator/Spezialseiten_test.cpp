#include "calculator/Spezialseiten.h"

#include <gtest/gtest.h>

TEST(Spezialseiten, Zahlensysteme) {
  EXPECT_EQ(BaseNConvert(10, 16, "255"), QStringLiteral("FF"));
  EXPECT_EQ(BaseNConvert(10, 2, "255"), QStringLiteral("11111111"));
  EXPECT_EQ(BaseNConvert(10, 8, "255"), QStringLiteral("377"));
  EXPECT_EQ(BaseNConvert(16, 10, "ff"), QStringLiteral("255"));
  EXPECT_EQ(BaseNConvert(10, 16, "9223372036854775807"), QStringLiteral("7FFFFFFFFFFFFFFF"));
  EXPECT_EQ(BaseNConvert(10, 8, "9223372036854775807"), QStringLiteral("777777777777777777777"));
  EXPECT_EQ(BaseNConvert(10, 2, "9223372036854775807"), QString(63, u'1'));
  EXPECT_EQ(BaseNConvert(10, 2, "0"), QString());
  for (const auto& [von, nach, zahl] : {std::tuple{10, 16, "9223372036854775808"}, {8, 10, "78"}, {10, 2, "-5"},
                                        {1, 10, "0"}, {10, 37, "5"}, {0, 10, "1"}})
    EXPECT_FALSE(BaseNConvert(von, nach, zahl).has_value()) << zahl;
}

TEST(Spezialseiten, KalenderwocheIstIsoWoche) {
  QString tag;
  EXPECT_EQ(GebeKalenderwocheUndTag(QDate(2021, 1, 3), &tag), QStringLiteral("53"));
  EXPECT_EQ(tag, QStringLiteral("3"));
  EXPECT_EQ(GebeKalenderwocheUndTag(QDate(2024, 12, 30), &tag), QStringLiteral("01"));
  EXPECT_EQ(tag, QStringLiteral("365"));
  EXPECT_EQ(GebeKalenderwocheUndTag(QDate(), &tag), QString());
  EXPECT_TRUE(tag.isEmpty());
}

TEST(Spezialseiten, Pruefzeichen) {
  EXPECT_EQ(Code39Pruefzeichen("ABC"), QChar(u'X'));
  EXPECT_EQ(Code39Pruefzeichen("Z3"), QChar(u' '));
  EXPECT_FALSE(Code39Pruefzeichen("ab").has_value());
  EXPECT_EQ(Interleaved25Pruefziffer("123"), 6);
  EXPECT_FALSE(Interleaved25Pruefziffer("12a").has_value());
  EXPECT_EQ(EANPruefziffer("4006381333930"), 1);
  EXPECT_EQ(EANPruefziffer("96385070"), 4);
}
