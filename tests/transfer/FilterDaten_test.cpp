/*
 * Checks how two separated lists of search and replace items become pairs, and how these pairs are
 * applied to received data. The tables first cover splitting and joining the lists, then the
 * replacing itself with hex groups, wildcards and empty items. TestUmgebung supplies the
 * conversion of hex groups and records errors; the last test swaps that conversion for one that
 * throws. The hourglass depth must be back at 0 after success and failure.
 */
#include "transfer/FilterDaten.h"

#include "common/Mil_VAR.h"
#include "support/TestHelpers.h"
#include "TestUmgebung.h"

#include <stdexcept>

namespace {
const QString T = QString(kFilterTrenner);
}

TEST(FilterPaare, PairsTheItemsOfBothListsInOrder) {
  struct Fall {
    const char* name;
    QString suchen, ersetzen;
    QList<TFilterPaar> paare;
  };
  const Fall faelle[] = {
      {"one replace item serves all", "A" + T + "B" + T + "C", "X", {{"A", "X"}, {"B", "X"}, {"C", "X"}}},
      {"last takes the rest", "A" + T + "B", "X" + T + "Y" + T + "Z", {{"A", "X"}, {"B", "Y" + T + "Z"}}},
      {"empty items keep their place", "A" + T + T + "B", "1" + T + "2" + T + "3", {{"A", "1"}, {"", "2"}, {"B", "3"}}},
      {"replace list shorter", "A" + T + "B" + T + "C", "1" + T + "2", {{"A", "1"}, {"B", "2"}, {"C", "2"}}},
      {"single pair", "A", "", {{"A", ""}}},
      {"no search list", "", "X", {}},
  };
  for (const Fall& f : faelle) EXPECT_EQ(FilterPaare(f.suchen, f.ersetzen), f.paare) << f.name;

  QString s, e;
  ErstelleFilterListen({{"A", ""}, {"B", "Y"}, {"C", ""}}, s, e);
  EXPECT_EQ(s, "A" + T + "B" + T + "C");
  // The empty replacements at both ends keep their separators. Dropping them would leave the
  // single item Y, which would then serve all three search items.
  EXPECT_EQ(e, T + "Y" + T);  // as many items as rows
  EXPECT_EQ(FilterPaare(s, e), (QList<TFilterPaar>{{"A", ""}, {"B", "Y"}, {"C", ""}}));
  // s and e still hold the lists from before, so this also shows that they are cleared.
  ErstelleFilterListen({}, s, e);
  EXPECT_TRUE(s.isEmpty() && e.isEmpty());
}

TEST(SetzeFilterDaten, AppliesThePairsInOrderWithHexGroupsAndWildcards) {
  TestUmgebung t;
  struct Fall {
    const char* name;
    QString suchen, ersetzen, ein, aus;
  };
  // The pairs run one after the other over the whole text: AB becomes BB through the first pair
  // and CC through the second. A single hex digit as in $0 is no group and is searched for
  // literally.
  const Fall faelle[] = {
      {"all items by one", "A" + T + "B" + T + "C", "X", "ABCD", "XXXD"},
      {"last item takes separators", "A" + T + "B", "X" + T + "Y" + T + "Z", "AB", "XY" + T + "Z"},
      {"wildcard through CR LF", "N(%??%)$0D$0A", "", "G0 N10 X1\r\nG1\r\n", "G0 G1\r\n"},
      {"hex in the replace item", ";", "$0D$0A", "A;B", "A\r\nB"},
      {"marker stands for the dollar", QString(QChar(0x0160)) + "0A", "|", "A\nB", "A|B"},
      {"dollar without hex digits is literal", "$XY" + T + "$0", "-" + T + "+", "$XY $0 $", "- + $"},
      {"later pairs see earlier results", "A" + T + "B", "B" + T + "C", "AB", "CC"},
      {"empty search items are skipped", T + "A", "X" + T + "Y", "AX", "YX"},
      {"empty search list does nothing", "", "X", "ABC", "ABC"},
  };
  for (const Fall& f : faelle) {
    QString s = f.ein;
    SetzeFilterDaten(f.suchen, f.ersetzen, s, t.umgebung());
    EXPECT_EQ(s, f.aus) << f.name;
  }
  EXPECT_TRUE(t.fehler.isEmpty());
  EXPECT_EQ(SanduhrTiefe(), 0);
}

TEST(SetzeFilterDaten, AFailureIsLoggedAndKeepsThePairsAppliedBeforeIt) {
  TestUmgebung t;
  TransferUmgebung u = t.umgebung();
  int aufrufe = 0;
  u.WandleHEXimStriNachStrimitSteuerzeichen = [&](const QString& s) {
    // A pair converts its search and its replace item, so the third call belongs to the second
    // pair. By then A has become 1, and B stays.
    if (++aufrufe == 3) throw std::runtime_error("kaputt");
    return s;
  };
  QString daten = QStringLiteral("ABC");
  SetzeFilterDaten("A" + T + "B", "1" + T + "2", daten, u);
  EXPECT_EQ(daten, QStringLiteral("1BC"));
  ASSERT_EQ(t.fehler.size(), 1);
  EXPECT_EQ(t.fehler[0].first, QStringLiteral("Fehler beim Filtern der Daten"));
  EXPECT_EQ(t.fehler[0].second,
            "Beim Filtern der Daten ist ein Fehler aufgetreten! (Filter: A" + T + "B  1" + T + "2)");
  EXPECT_EQ(SanduhrTiefe(), 0);
}
