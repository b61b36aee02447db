#include "compare/WortVergleich.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {
struct Zeile {
  const char* seite1;
  const char* seite2;
  // File compare window: 1-based first and last character per side.
  std::vector<std::pair<int, int>> datei1, datei2;
  bool dateiUngleich;
  // Program compare window: 0-based offset and length per side.
  std::vector<std::pair<int, int>> programm1, programm3;
};

const Zeile kTabelle[] = {
    {"G01 X10 Y20", "G01 X11 Y20", {{7, 7}}, {{7, 7}}, true, {{6, 1}}, {{6, 1}}},
    {"G01 X10", "G01 Z5 X10", {}, {{5, 7}}, true, {}, {{3, 3}}},
    {"N10 G0", "N10 G00", {}, {{7, 7}}, true, {}, {{6, 1}}},
    {"T1 M6", "T12 M6", {}, {{3, 3}}, true, {}, {{2, 1}}},
    {"G01 X10  Y20", "G01 X10 Y20", {{9, 9}}, {}, true, {{7, 1}}, {}},
    {"", "X", {}, {{1, 1}}, true, {}, {{0, 1}}},
    // The tail scan reaches column 1: the row counts as changed, nothing coloured.
    {"X1 Y2", "AX1 Y2", {}, {}, true, {{0, 2}}, {{0, 3}, {2, 1}}},
    {"G01 X10", "G01 X10", {}, {}, false, {}, {}},
    {"", "", {}, {}, false, {}, {}},
};

std::vector<std::pair<int, int>> Paare(const QVector<FarbBereich>& b, int zeile) {
  std::vector<std::pair<int, int>> r;
  for (const FarbBereich& f : b) {
    EXPECT_EQ(f.zeile, zeile);
    r.emplace_back(f.ab, f.bis);
  }
  return r;
}

std::vector<std::pair<int, int>> Paare(const QVector<TextBereich>& b, qsizetype versatz) {
  std::vector<std::pair<int, int>> r;
  for (const TextBereich& t : b) r.emplace_back(int(t.start - versatz), int(t.laenge));
  return r;
}
} // namespace

TEST(VergleichenZeileWoerter, TrimsChangedWordsToTheirDifferingMiddle) {
  TDiff diffW;
  for (const Zeile& z : kTabelle) {
    QVector<FarbBereich> b1, b2;
    EXPECT_EQ(VergleichenZeileWoerter(diffW, 7, z.seite1, z.seite2, b1, b2), z.dateiUngleich) << z.seite1 << " / " << z.seite2;
    EXPECT_EQ(Paare(b1, 7), z.datei1) << z.seite1 << " / " << z.seite2;
    EXPECT_EQ(Paare(b2, 7), z.datei2) << z.seite1 << " / " << z.seite2;
  }
}

TEST(VergleichenWoerter, ColoursFromTheSeparatorBeforeAWord) {
  TDiff diffW;
  for (const Zeile& z : kTabelle) {
    // The row starts at different offsets in the two panes.
    QVector<TextBereich> b1, b3;
    VergleichenWoerter(diffW, z.seite1, z.seite2, 100, 2000, b1, b3);
    EXPECT_EQ(Paare(b1, 100), z.programm1) << z.seite1 << " / " << z.seite2;
    EXPECT_EQ(Paare(b3, 2000), z.programm3) << z.seite1 << " / " << z.seite2;
  }
}

TEST(Wortvergleich, LeadingAndTrailingBlanksFormWordsOfTheirOwn) {
  TDiff diffW;
  QVector<FarbBereich> b1, b2;
  // Trailing blanks form a last word with an empty range; the leading blank is word 1.
  EXPECT_TRUE(VergleichenZeileWoerter(diffW, 0, " X1 Y2 ", " X1 Y3", b1, b2));
  EXPECT_EQ(Paare(b1, 0), (std::vector<std::pair<int, int>>{{6, 7}}));
  EXPECT_EQ(Paare(b2, 0), (std::vector<std::pair<int, int>>{{6, 6}}));
  QVector<TextBereich> t1, t3;
  VergleichenWoerter(diffW, " X1 Y2 ", " X1 Y3", 0, 0, t1, t3);
  EXPECT_EQ(Paare(t1, 0), (std::vector<std::pair<int, int>>{{5, 1}, {6, 1}}));
  EXPECT_EQ(Paare(t3, 0), (std::vector<std::pair<int, int>>{{5, 1}}));
}

TEST(Wortvergleich, ABusyWordEngineLeavesTheRowUncoloured) {
  TDiff diffW;
  // A word compare started from inside a running one finds the engine busy.
  QVector<FarbBereich> b1, b2;
  QVector<TextBereich> t1, t3;
  bool geprueft = false;
  QString a, b;
  for (int i = 0; i < 1200; ++i) {
    a += QStringLiteral("A%1 ").arg(i);
    b += QStringLiteral("B%1 ").arg(i);
  }
  QTimer::singleShot(0, [&] {
    EXPECT_FALSE(VergleichenZeileWoerter(diffW, 0, "X1", "X2", b1, b2));
    VergleichenWoerter(diffW, "X1", "X2", 0, 0, t1, t3);
    geprueft = true;
  });
  QVector<FarbBereich> g1, g2;
  EXPECT_TRUE(VergleichenZeileWoerter(diffW, 0, a, b, g1, g2));
  EXPECT_TRUE(geprueft);
  EXPECT_TRUE(b1.isEmpty() && b2.isEmpty() && t1.isEmpty() && t3.isEmpty());
  EXPECT_EQ(g1.size(), 1200);
}
