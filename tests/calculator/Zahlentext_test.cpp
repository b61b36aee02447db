/*
 * Checks number formatting and parsing in two ways: row by row against a tab-separated reference
 * table, then against hand-picked edge cases. The table comes from the path in CALC_REFERENZ; each
 * row gives the number, the count of places and the expected text.
 */
#include "calculator/Zahlentext.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <cstdlib>

// The whole table written by Python's decimal module (ROUND_HALF_UP on the exact value).
TEST(Zahlentext, GleichtDecimalReferenz) {
  QFile datei(QStringLiteral(CALC_REFERENZ));
  ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
  int faelle = 0;
  while (!datei.atEnd()) {
    // The file is opened without text translation, so chopped(1) takes off just the line feed. The
    // table therefore needs bare LF endings, also after its last row, or the expected text would
    // be wrong.
    const QList<QByteArray> teile = datei.readLine().chopped(1).split('\t');
    ASSERT_EQ(teile.size(), 3);
    const double wert = std::strtod(teile[0].constData(), nullptr);
    const int stellen = teile[1].toInt();
    EXPECT_EQ(FormatiereZahl(wert, stellen), QString::fromLatin1(teile[2]))
        << teile[0].constData() << " mit " << stellen << " Stellen";
    ++faelle;
  }
  // Without this an empty table would pass, as the loop would compare nothing.
  EXPECT_GT(faelle, 1000);
}

TEST(Zahlentext, BreiteUndNichtEndlich) {
  EXPECT_EQ(FormatiereZahl(5, 0), QStringLiteral(" 5"));
  EXPECT_EQ(FormatiereZahl(-5, 0), QStringLiteral("-5"));
  EXPECT_EQ(FesteZahl(M_PI, 8, 6), QStringLiteral("3.141593"));
  EXPECT_EQ(FesteZahl(-0.0000001, 8, 6), QStringLiteral("0.000000"));
  EXPECT_EQ(FesteZahl(1, 8, 6), QStringLiteral("1.000000"));
  // The half rounds up to 1, then seven spaces fill the width of 8.
  EXPECT_EQ(FesteZahl(0.5, 8, 0), QStringLiteral("       1"));
  EXPECT_EQ(FormatiereZahl(HUGE_VAL, -1), QStringLiteral("Error"));
  EXPECT_EQ(FormatiereZahl(std::nan(""), 2), QStringLiteral("Error"));
}

TEST(Zahlentext, LesenMitPraefixUndStreng) {
  struct Fall {
    const char* text;
    double praefix;
    bool streng;
  };
  const Fall faelle[] = {
      {"12.5", 12.5, true},   {"  -3e2x", -300, false}, {"Error", 0, false}, {"", 0, false},
      {".", 0, false},        {".5", 0.5, true},        {"5.", 5, true},     {"1e", 1, false},
      {"+7 ", 7, true},       {"1.2.3", 1.2, false},    {"1,5", 1, false},   {"-", 0, false},
      {"1E-3", 0.001, true},  {"0x10", 0, false},       {"1e999", 0, false}, {"nan", 0, false},
  };
  for (const Fall& f : faelle) {
    const QString text = QString::fromLatin1(f.text);
    if (std::isfinite(LiesZahl(text))) {
      EXPECT_DOUBLE_EQ(LiesZahl(text), f.praefix) << f.text;
    }
    // Starts as the opposite of the expected result, so a parser that leaves ok untouched fails.
    bool ok = !f.streng;
    const double wert = LiesZahlStreng(text, &ok);
    EXPECT_EQ(ok, f.streng) << f.text;
    if (ok) {
      EXPECT_DOUBLE_EQ(wert, f.praefix) << f.text;
    }
  }
}
