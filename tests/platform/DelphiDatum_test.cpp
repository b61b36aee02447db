/*
 * Checks how dates become text by a Delphi pattern and how German date text is read back. The
 * formatter runs over a table of patterns with one fixed moment; the readers return success as a
 * bool and hand the value out through their second argument.
 */
#include "platform/DelphiDatum.h"

#include <gtest/gtest.h>

TEST(FormatDateTime, WritesThePatternsOfLogsAndTemplates) {
  const QDateTime t(QDate(2021, 3, 4), QTime(7, 5, 9, 42));
  struct Fall { const char* muster; const char* ergebnis; };
  const Fall faelle[] = {
      {"dd.mm.yyyy  hh:nn:ss", "04.03.2021  07:05:09"},
      {"d/m/yy", "4.3.21"},
      {"hh:mm", "07:05"},              // minutes right after an hour
      {"hh 'Uhr' mm", "07 Uhr 05"},   // literals do not break that
      {"yyyymmdd_hhnnss_zzz", "20210304_070509_042"},
      {"ddd dddd mmm mmmm", "Do Donnerstag M\u00e4r M\u00e4rz"},
      {"h:nn am/pm", "7:05 am"},
      {"c", "04.03.2021 07:05:09"},
      {"\"KW\"yyyy", "KW2021"},
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(FormatDateTime(QString::fromUtf8(f.muster), t), QString::fromUtf8(f.ergebnis)) << f.muster;
}

TEST(TextZuDatum, ReadsGermanDatesAndRefusesNonsense) {
  QDate d;
  ASSERT_TRUE(TextZuDatum("29.12.2025", d));
  EXPECT_EQ(d, QDate(2025, 12, 29));
  ASSERT_TRUE(TextZuDatum("1.2.21", d));
  EXPECT_EQ(d, QDate(2021, 2, 1));
  // The right shape is not enough: 31 February is refused because that day does not exist.
  EXPECT_FALSE(TextZuDatum("31.02.2021", d));
  EXPECT_FALSE(TextZuDatum("2021-02-01", d));
  QDateTime z;
  ASSERT_TRUE(TextZuDatumZeit("01.02.2021 13:14", z));
  EXPECT_EQ(z, QDateTime(QDate(2021, 2, 1), QTime(13, 14)));
}
