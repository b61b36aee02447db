// The compare of two Hurco program trees: alignment with placeholder nodes,
// flags, counters, a repeated run and flag-free copies.
#include "compare/HurcoVergleich.h"
#include "editor/HurcoProgramm.h"
#include "editor/HurcoPruefziffer.h"

#include <gtest/gtest.h>

namespace {

// A program: the header line, then the given blocks (count, type, lines).
THurcoGriff programm(THurcoGriff w, const QList<QStringList>& bloecke) {
  QStringList zeilen{"_ULTIMAX3_"};
  for (const QStringList& b : bloecke) zeilen << QString::number(b.size()) << b;
  EXPECT_TRUE(HurcoTextEinlesen(zeilen.join("\r\n"), w).ok);
  return w;
}

// Every node in tree order: indent by level, data, flags.
QStringList bild(THurcoGriff w) {
  QStringList r;
  for (THurcoGriff k = ersterKnoten(w); k; k = k->naechster())
    r << QString(k->ebene() * 2, u' ') + k->daten().text() + u'|' + QString::number(k->vergleich());
  return r;
}

const QString P = kZeileNichtVorhanden;

TEST(HurcoVergleich, IdenticalProgramsGetNoPlaceholderAndNoFlag) {
  THurcoKnoten a, b;
  const QList<QStringList> bloecke{{"1", "X1", "Y2"}, {"35", "Z1"}, {"49", "T3"}, {"255", "0"}};
  programm(a, bloecke);
  programm(b, bloecke);
  const QStringList vorher = bild(a);
  HurcoBaumVergleich v;
  v.Abbruch = nullptr;
  const HurcoVergleichErgebnis e = v.Vergleichen(a, b, false);
  EXPECT_EQ(bild(a), vorher);
  EXPECT_EQ(bild(b), vorher);
  EXPECT_TRUE(e.identisch);
  EXPECT_EQ(e.LabelVergl, "Vergleich: Identisch!");
  EXPECT_FALSE(e.ungleicheGroesse);
}

TEST(HurcoVergleich, AMissingLineGetsAPlaceholderAndIsCountedTwice) {
  THurcoKnoten a, b;
  programm(a, {{"1", "L1", "L2", "L3", "L4", "L5"}});
  programm(b, {{"1", "L1", "L2", "L3", "L4"}});
  HurcoBaumVergleich v;
  v.Abbruch = nullptr;
  const HurcoVergleichErgebnis e = v.Vergleichen(a, b, false);
  EXPECT_EQ(bild(a), (QStringList{"_ULTIMAX3_|0", "1|32", "  L1|0", "  L2|0", "  L3|0", "  L4|0", "  L5|2"}));
  EXPECT_EQ(bild(b), (QStringList{"_ULTIMAX3_|0", "1|32", "  L1|0", "  L2|0", "  L3|0", "  L4|0", "  " + P + "|1"}));
  // Once when the placeholder goes in, once when the padded pair is compared;
  // the matches are the four lines and the two top-level nodes.
  EXPECT_EQ(e.z.Ungleich, 2);
  EXPECT_EQ(e.z.deletes, 1);
  EXPECT_EQ(e.z.modifies, 1);
  EXPECT_EQ(e.z.matches, 4 + 2);
  EXPECT_EQ(e.LabelVergl, "Vergleich: nicht Identisch, 2 Zeile/n ungleich, 6 gleich, 1 geändert");
  EXPECT_EQ(e.LabelVergl3, "1 hinzugefügt");
  // A second run starts from the loaded trees again.
  const QStringList a1 = bild(a), b1 = bild(b);
  const HurcoVergleichErgebnis e2 = v.Vergleichen(a, b, true);
  EXPECT_EQ(bild(a), a1);
  EXPECT_EQ(bild(b), b1);
  EXPECT_EQ(e2.LabelVergl, e.LabelVergl);
}

TEST(HurcoVergleich, BlocksOfDifferentTypesEndAsAPlaceholderPair) {
  THurcoKnoten a, b;
  programm(a, {{"31", "A"}, {"255", "0"}});
  programm(b, {{"40", "A"}, {"255", "0"}});
  HurcoBaumVergleich v;
  v.Abbruch = nullptr;
  const HurcoVergleichErgebnis e = v.Vergleichen(a, b, false);
  EXPECT_EQ(bild(a), (QStringList{"_ULTIMAX3_|0", "31|2", "  A|0", P + "|1", "  A|0", "255|0", "  0|0"}));
  EXPECT_EQ(bild(b), (QStringList{"_ULTIMAX3_|0", P + "|1", "  A|0", "40|2", "  A|0", "255|0", "  0|0"}));
  EXPECT_FALSE(e.identisch);
  EXPECT_FALSE(e.ungleicheGroesse);
  // The sign of the highest flag.
  const std::pair<int, QString> zeichen[] = {{0, ""}, {1, "-"}, {2, "+"}, {1 | 4, "\u2021"}, {2 | 32, "\u00bb"},
                                             {8, "<"}, {16, ">"}, {64, "?"}};
  for (const auto& [wert, text] : zeichen) EXPECT_EQ(HurcoVergleichZeichen(wert), text) << wert;
}

TEST(HurcoVergleich, AlignmentHoldsWhereOnlyOneSideHasNodesAtTheEnds) {
  // A block only on side 2 in front of the last node, one only on side 2 at the
  // end, a block without lines against one with lines.
  THurcoKnoten a, b;
  programm(a, {{"1", "X"}, {"2"}, {"255", "0"}});
  programm(b, {{"7", "N"}, {"1", "X"}, {"2", "Y"}, {"255", "0"}, {"8", "E"}});
  HurcoBaumVergleich v;
  v.Abbruch = nullptr;
  const HurcoVergleichErgebnis e = v.Vergleichen(a, b, false);
  ASSERT_EQ(a.anzahl(), b.anzahl());
  for (int i = 0; i < a.anzahl(); ++i) {
    THurcoGriff x = a.kind(i);
    THurcoGriff y = b.kind(i);
    EXPECT_TRUE(x.daten() == y.daten() || x.daten() == P || y.daten() == P) << i;
  }
  EXPECT_EQ(b.kind(5)->daten(), "8");
  EXPECT_EQ(a.kind(5)->daten(), P);
  // The empty block got a placeholder of the other side's first line.
  THurcoGriff leer = a.kind(3);
  ASSERT_EQ(leer.daten(), "2");
  ASSERT_EQ(leer.anzahl(), 1);
  EXPECT_EQ(leer.kind(0)->daten(), P);
  EXPECT_EQ(b.kind(3)->kind(0)->vergleich() & HurcoNurHier, HurcoNurHier);
  EXPECT_FALSE(e.ungleicheGroesse);
  // Written back, the placeholders are gone and the program is as loaded.
  EXPECT_EQ(HurcoBaumInZeilen(a), (QStringList{"_ULTIMAX3_", "2", "1", "X", "1", "2", "2", "255", "0"}));
}

TEST(HurcoVergleich, SubBlocksAreComparedUnderTheirOwner) {
  THurcoKnoten a, b;
  programm(a, {{"35", "X1", "Y1"}, {"40", "Z1"}, {"49", "T3"}});
  programm(b, {{"35", "X1", "Y2", "F5"}, {"40", "Z1"}, {"49", "T3"}});
  HurcoBaumVergleich v;
  v.Abbruch = nullptr;
  const HurcoVergleichErgebnis e = v.Vergleichen(a, b, false);
  // The owner's key holds its children's data, so the owners differ; they
  // keep their type line and are compared as changed.
  THurcoGriff u1 = a.kind(1)->kind(1);
  THurcoGriff u3 = b.kind(1)->kind(1);
  ASSERT_EQ(u1.daten(), "35");
  EXPECT_EQ(u1.kind(1)->vergleich(), HurcoGeaendert);
  EXPECT_EQ(u3.kind(1)->vergleich(), HurcoGeaendert);
  ASSERT_EQ(u1.anzahl(), 3);
  EXPECT_EQ(u1.kind(2)->daten(), P);
  EXPECT_TRUE(u1.vergleich() & HurcoBlockUngleich);
  EXPECT_TRUE(a.kind(1)->vergleich() & HurcoBlockUngleich);
  EXPECT_FALSE(e.ungleicheGroesse);
}

TEST(HurcoVergleich, CopiesThroughTheNodeStreamCarryNoFlags) {
  THurcoKnoten a;
  programm(a, {{"1", "X"}});
  a.kind(1)->setzeVergleich(HurcoBlockUngleich);
  a.kind(1)->kind(0)->setzeVergleich(HurcoGeaendert);
  QByteArray strom;
  SchreibeKnoten(*a.kind(1), strom);
  qsizetype pos = 0;
  const auto k = LeseKnoten(strom, pos);
  ASSERT_TRUE(k);
  EXPECT_EQ(k->vergleich(), 0);
  EXPECT_EQ(k->kind(0)->vergleich(), 0);
  EXPECT_EQ(k->kind(0)->daten(), "X");
}

// A data line that reads as the placeholder text is the user's data: a
// repeated compare keeps it, and it is written, recounted and summed; only
// the compare's own placeholders are left out, also after a trip through
// the node stream (carrying a node to the other side).
TEST(HurcoVergleich, ALineReadingAsThePlaceholderIsData) {
  THurcoKnoten a, b;
  programm(a, {{"1", P, "X"}, {"255", "0"}});
  programm(b, {{"1", P, "X"}, {"2", "Y"}, {"255", "0"}});
  const QStringList geladen = HurcoBaumInZeilen(a);
  ASSERT_TRUE(geladen.contains(P));
  HurcoBaumVergleich v;
  v.Abbruch = nullptr;
  const HurcoVergleichErgebnis e1 = v.Vergleichen(a, b, false);
  const HurcoVergleichErgebnis e = v.Vergleichen(a, b, true);
  EXPECT_EQ(e.LabelVergl, e1.LabelVergl);
  EXPECT_FALSE(e.ungleicheGroesse);
  EXPECT_EQ(a.kind(1)->anzahl(), 2);
  EXPECT_EQ(a.kind(1)->kind(0)->vergleich(), 0);
  EXPECT_EQ(HurcoBaumInZeilen(a), geladen);
  HurcoSatzMENeuBerechnen(a);
  EXPECT_EQ(a.kind(1)->satzME(), 3);

  // The placeholder of side 1 (for block 2 of side 2) goes through the stream
  // and stays one; the data line reading as it stays data.
  THurcoGriff platzhalter = a.kind(2);
  ASSERT_TRUE(platzhalter->vergleich() & HurcoPlatzhalter);
  for (THurcoGriff k : {platzhalter, static_cast<THurcoGriff>(a.kind(1))}) {
    QByteArray strom;
    SchreibeKnoten(k, strom);
    qsizetype pos = 0;
    THurcoKnoten w;
    w.anhaengen(LeseKnoten(strom, pos));
    EXPECT_EQ(HurcoBaumInZeilen(w).size(), k == platzhalter ? 0 : 4);
  }

  // The check digit sums the line: it differs from that of the program without it.
  THurcoKnoten ohne;
  programm(ohne, {{"1", "X"}, {"255", "0"}});
  EXPECT_NE(PruefzifferTabelleHBerechen(a, false, false).Berechnet,
            PruefzifferTabelleHBerechen(ohne, false, false).Berechnet);
}

} // namespace

TEST(HurcoVergleich, LargeTreesAreAlignedNodeForNode) {
  // Thousands of top-level nodes, so that their keys are made in parts at
  // once: a changed line in the first half and a block missing in the second
  // are found where they are, and nothing else moves or is flagged.
  QList<QStringList> bloecke;
  for (int i = 0; i < 6000; ++i)
    bloecke << QStringList{QString::number(1 + i % 20), QStringLiteral("X%1").arg(i), QStringLiteral("Y%1").arg(i % 7)};
  QList<QStringList> anders = bloecke;
  anders[1000][2] = "Y99";
  anders.removeAt(4000);
  THurcoKnoten a, b;
  programm(a, bloecke);
  programm(b, anders);
  QStringList bildA = bild(a), bildB = bild(b);
  HurcoBaumVergleich v;
  v.Abbruch = nullptr;
  const HurcoVergleichErgebnis e = v.Vergleichen(a, b, false);
  // Rows: the header, then per block its type line and two lines.
  const int zeile1000 = 1 + 3 * 1000, zeile4000 = 1 + 3 * 4000;
  for (QStringList* bild : {&bildA, &bildB}) {
    (*bild)[zeile1000].replace("|0", "|32");
    (*bild)[zeile1000 + 2].replace("|0", "|4");
  }
  bildA[zeile4000].replace("|0", "|2");
  bildB.insert(zeile4000, P + "|1");
  bildB.insert(zeile4000 + 1, "  X4000|0");
  bildB.insert(zeile4000 + 2, "  Y3|0");
  EXPECT_EQ(bild(a), bildA);
  EXPECT_EQ(bild(b), bildB);
  EXPECT_FALSE(e.ungleicheGroesse);
}
