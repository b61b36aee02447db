/*
 * Checks the tree model for control programs stored as a flat list of lines. A block is written as
 * a count, a type and its own lines, where the count includes the type line; sub-blocks stand in
 * front of the block that owns them and become its last children. Most tests load such a text into
 * Baum and reach nodes by child index. They then compare cell texts, focus targets, the node order
 * or the written lines. Changes to the tree have to keep the check digit in the last block and the
 * node positions up to date.
 */
#include "editor/HurcoBaumModell.h"

#include "HurcoTestHilfen.h"
#include "editor/HurcoSpalten.h"
#include "platform/MemIniFile.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The tester watches the model from before the text is loaded, so it must be declared after it. In
// Warning mode a broken model rule is logged and does not fail the test.
struct Baum {
  THurcoBaumModell m;
  QAbstractItemModelTester tester{&m, QAbstractItemModelTester::FailureReportingMode::Warning};
  explicit Baum(const QStringList& zeilen = HurcoBeispielZeilen()) {
    EXPECT_TRUE(m.ladeText(HurcoText(zeilen)).ok);
    m.pruefziffer(true, false);
  }
  THurcoGriff k(int i) { return m.wurzel().kind(i); }
  QString text(THurcoGriff n, int spalte) { return m.data(m.indexVon(n, spalte)).toString(); }
  // Needs a last root node with at least one child, the line that holds the check digit.
  QString ziffer() { return m.wurzel().letztesKind()->erstesKind()->daten(); }
};

} // namespace

TEST(HurcoBaumModell, CellTextsOfFreeLinesBlocksSubBlocksAndLines) {
  // Count 12 means the type line "0" and L1 to L11. The block of type 35 precedes its owner 49, so
  // it appears below as child 1 of that block, behind the line "D".
  QStringList zeilen = {"_ULTIMAX3_", "12", "0"};
  for (int i = 1; i <= 11; ++i) zeilen << QStringLiteral("L%1").arg(i);
  zeilen << "2" << "35" << "X" << "2" << "49" << "D" << "2" << "255" << "0";
  Baum b(zeilen);
  struct Fall {
    THurcoGriff k;
    QString daten, bem, zeile;
  };
  THurcoGriff b49 = b.k(2);
  // Numbers count from 1 among siblings: child 8 shows ". 9" and child 9 shows ".10". Root numbers
  // are filled with blanks to seven characters, and sub-blocks carry a dot and a shorter filling.
  const Fall faelle[] = {
      {b.k(0), "_ULTIMAX3_", "_ULTIMAX3_", "1      "},
      {b.k(1), "0", "(0)", "2      "},  // no function: the type line as remark
      {b.k(1)->kind(8), "L9", "", ". 9"},
      {b.k(1)->kind(9), "L10", "", ".10"},
      {b49->kind(1), "35", "(35)", ". 2   "},
  };
  for (const Fall& f : faelle) {
    EXPECT_EQ(b.text(f.k, 0), f.daten) << f.daten.toStdString();
    EXPECT_EQ(b.text(f.k, 1), f.bem) << f.daten.toStdString();
    EXPECT_EQ(b.text(f.k, 2), f.zeile) << f.daten.toStdString();
  }
  EXPECT_TRUE(b.m.flags(b.m.indexVon(b.k(0))) & Qt::ItemIsEditable);
  EXPECT_FALSE(b.m.flags(b.m.indexVon(b.k(1))) & Qt::ItemIsEditable);
  EXPECT_FALSE(b.m.flags(b.m.indexVon(b.k(1)->kind(0), 1)) & Qt::ItemIsEditable);
  EXPECT_EQ(b.m.headerData(1, Qt::Horizontal).toString(), "Bemerkung");
}

TEST(HurcoBaumModell, RemarksComeFromTheFunctionTableThroughTheNameIndex) {
  HurcoStubTabelle tab;
  // 500 other records stand in front of the wanted one, which makes a search through the whole
  // table visible in the read counter. Of the two records named "0" the first must win.
  for (int i = 0; i < 500; ++i) tab.saetze.push_back(HurcoFunktion(QStringLiteral("F%1").arg(i), "x", 1));
  tab.saetze.push_back(HurcoFunktion("0", "Kopfdaten", 61));
  tab.saetze.push_back(HurcoFunktion("0", "zweiter Satz gleichen Namens", 1));
  // 63 is the type line plus 62 lines, two more than the sixty that can have a remark.
  QStringList zeilen = {"_ULTIMAX3_", "63", "0"};
  for (int i = 1; i <= 62; ++i) zeilen << QStringLiteral("L%1").arg(i);
  zeilen << "2" << "7" << "Q";
  Baum b(zeilen);
  b.m.setzeFunktionen(&tab.index);
  THurcoGriff block = b.k(1);
  // With a function known, its description takes the data column and the type moves to the remark;
  // without one the type stands in both.
  EXPECT_EQ(b.text(block, 0), "Kopfdaten");
  EXPECT_EQ(b.text(block, 1), "(0)");
  EXPECT_EQ(b.text(block->kind(0), 1), "Eingabe0");
  EXPECT_EQ(b.m.data(b.m.indexVon(block->kind(59)), THurcoBaumModell::InfoRolle).toString(), "Info59");
  EXPECT_EQ(b.text(block->kind(60), 1), "");  // from the 61st line on: nothing
  EXPECT_EQ(b.text(b.k(2), 0), "7");          // type without function

  // Scrolling over the cells asks the index, not the table: element reads stay
  // bounded by one index build plus the remark elements of the block.
  const int vorher = tab.elementAufrufe;
  for (int i = 0; i < 1000; ++i) b.text(block->kind(i % 62), 1);
  // The bound is 124600 reads. Searching the table for "0" takes about 500 reads per cell, some
  // 500000 for the thousand cells, and would break it.
  EXPECT_LT(tab.elementAufrufe - vorher, 1000 * 2 * 62 + 600);
  tab.elementAufrufe = 0;
  for (int i = 0; i < 100; ++i) tab.index.Suche("0");
  EXPECT_EQ(tab.elementAufrufe, 0);

  // A record added to the table is found without an explicit rebuild.
  tab.saetze.push_back(HurcoFunktion("7", "neu", 1));
  // The index has to notice by itself that the table has grown, as type 7 had no function a moment
  // ago.
  EXPECT_EQ(b.text(b.k(2), 0), "neu");
}

TEST(HurcoBaumModell, EditingALineMarksChangedAndRewritesTheCheckDigit) {
  Baum b;
  QSignalSpy geaendert(&b.m, &THurcoBaumModell::Geaendert);
  const QString alt = b.ziffer();
  THurcoGriff zeile = b.k(1)->kind(0);
  EXPECT_TRUE(b.m.setData(b.m.indexVon(zeile), "MASCHINE2"));
  EXPECT_EQ(zeile->daten(), "MASCHINE2");
  EXPECT_EQ(geaendert.count(), 1);
  EXPECT_NE(b.ziffer(), alt);
  // This call only compares, so it shows that setData itself brought the digit up to date.
  EXPECT_EQ(b.m.pruefziffer(false, true).Status, HurcoPruefStatus::Stimmt);

  // The digit line itself is overwritten with the computed value; blocks are not editable.
  const QString richtig = b.ziffer();
  b.m.setData(b.m.indexVon(b.m.wurzel().letztesKind()->erstesKind()), "99");
  EXPECT_EQ(b.ziffer(), richtig);
  EXPECT_FALSE(b.m.setData(b.m.indexVon(b.k(1)), "5"));
  EXPECT_TRUE(b.m.setData(b.m.indexVon(zeile), "MASCHINE2"));  // unchanged text: no change
  // The first edit and the overwritten digit line count as changes, even though the digit ends up
  // as before. The refused block and the unchanged text add none.
  EXPECT_EQ(geaendert.count(), 2);
}

TEST(HurcoBaumModell, DeletingFocusesTheNextSiblingOrTheParentsNext) {
  Baum b;
  // Held as a handle, because deleting a root node shifts the child indexes behind it.
  THurcoGriff b49 = b.k(2);
  // The last sub-block of the owner: its parent's next sibling (the empty free line).
  EXPECT_EQ(b.m.loesche(b49->kind(3)), b.k(3));
  EXPECT_EQ(b.m.loesche(b49->kind(2)), b.k(3));
  EXPECT_EQ(b49->anzahl(), 2);
  // A root block with a next sibling: that sibling.
  EXPECT_EQ(b.m.loesche(b.k(1)), b49);
  // The last root node: the first node of the tree.
  EXPECT_EQ(b.m.loesche(b.m.wurzel().letztesKind()), b.k(0));
}

TEST(HurcoBaumModell, NodeClipboardCopiesBlocksOnlyAndPastesAfterTheTarget) {
  Baum b;
  QByteArray strom;
  EXPECT_FALSE(THurcoBaumModell::kopiere(*b.k(1)->kind(0), strom));
  EXPECT_TRUE(strom.isEmpty());
  ASSERT_TRUE(THurcoBaumModell::kopiere(*b.k(1), strom));
  const QStringList vorher = b.m.programmZeilen();

  // Empty, truncated or line-target pastes do nothing.
  EXPECT_EQ(b.m.einfuegenNach(b.k(1), QByteArray()), nullptr);
  // A stream cut short by three bytes must be noticed before anything is added, as the program
  // lines are compared afterwards.
  EXPECT_EQ(b.m.einfuegenNach(b.k(1), strom.left(strom.size() - 3)), nullptr);
  EXPECT_EQ(b.m.einfuegenNach(b.k(1)->kind(0), strom), nullptr);
  EXPECT_EQ(b.m.programmZeilen(), vorher);

  THurcoGriff neu = b.m.einfuegenNach(b.k(2), strom);
  ASSERT_NE(neu, nullptr);
  EXPECT_EQ(neu, b.k(3));
  EXPECT_EQ(neu->anzahl(), 2);
  EXPECT_EQ(neu->kind(1)->daten(), "MM");
  EXPECT_NE(b.m.einfuegenNach(b.k(2), strom), nullptr);  // pasting does not empty the clipboard
  // Five root nodes plus the two pasted blocks.
  EXPECT_EQ(b.m.wurzel().anzahl(), 7);
}

TEST(HurcoBaumModell, DropRulesFollowKindAndFamily) {
  // 33 and 40 become sub-blocks of 49, and 55 and 60 sub-blocks of 69. All four have count 1, so
  // they have no lines of their own.
  Baum b({"_ULTIMAX3_", "1", "33", "1", "40", "2", "49", "A", "1", "55", "1", "60", "2", "69", "B", "1", "0"});
  THurcoGriff s33 = b.k(1)->kind(1), s40 = b.k(1)->kind(2), s55 = b.k(2)->kind(1), s60 = b.k(2)->kind(2);
  struct Fall {
    THurcoGriff quelle, ziel;
    bool erlaubt;
  };
  // A sub-block goes only behind one of the same family, not onto a block. Blocks go behind other
  // blocks, but neither onto themselves nor onto the free header line, and single lines do not
  // move.
  const Fall faelle[] = {
      {s33, s40, true},  {s33, s55, false}, {s55, s60, true}, {s33, b.k(1), false},
      {b.k(1), b.k(3), true}, {b.k(1), b.k(1), false}, {b.k(1)->kind(0), b.k(2)->kind(0), false},
      {b.k(3), b.k(0), false},
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(THurcoBaumModell::dropErlaubt(f.quelle, f.ziel), f.erlaubt)
        << f.quelle->daten().text().toStdString() << " -> " << f.ziel->daten().text().toStdString();

  // Moving the 33 sub-block behind the 40 one, and copying a block behind the last.
  b.m.verschiebeNach({s33}, s40, false);
  EXPECT_EQ(b.k(1)->kind(1), s40);
  // The node itself is moved and not rebuilt, so handles taken earlier stay valid.
  EXPECT_EQ(b.k(1)->kind(2), s33);
  // A copy may go behind its own source, although dropErlaubt refuses that pair for a drop.
  THurcoGriff kopie = b.m.verschiebeNach({b.k(3)}, b.k(3), true);
  EXPECT_EQ(kopie, b.k(4));
  EXPECT_EQ(kopie->daten(), "0");
  const QStringList z = b.m.programmZeilen();
  // Sub-blocks are written before their owner, so the new order 40, 33 shows up in front of 49.
  EXPECT_EQ(z.mid(1, 6), QStringList({"1", "40", "1", "33", "2", "49"}));
}

TEST(HurcoBaumModell, SearchWalksTreeOrderWithCaseAndWholeWordOptions) {
  Baum b;
  THurcoGriff mm = b.k(1)->kind(1);
  // The flags are upwards, match case and whole word, in this order.
  EXPECT_EQ(b.m.suche(b.k(0), "mm", false, false, false), mm);
  EXPECT_EQ(b.m.suche(b.k(0), "mm", false, true, false), nullptr);
  EXPECT_EQ(b.m.suche(b.k(0), "Z-5", false, false, true), nullptr);
  EXPECT_EQ(b.m.suche(b.k(0), "Z-5.0", false, false, true), b.k(2)->kind(3)->kind(0));
  // Upwards from the last node; the start node itself is not examined.
  EXPECT_EQ(b.m.suche(letzterKnoten(b.m.wurzel()), "vorschub", true, false, false), b.k(2)->kind(1));
  // The search does not go round: from the only match it finds nothing. Without a start node it
  // begins at the first node and examines that one too.
  EXPECT_EQ(b.m.suche(mm, "MM", false, true, true), nullptr);
  EXPECT_EQ(b.m.suche(nullptr, "MM", false, true, true), mm);
}

TEST(HurcoBaumModell, ColumnLayoutIsWrittenAndReadBack) {
  TMemIniFile ini(QString{});
  const QString abschnitt = HurcoSpaltenAbschnitt("TabelleH");
  EXPECT_EQ(abschnitt, "TabelleHE-Spalten");
  std::vector<THurcoSpalte> spalten = {{1, 450}, {2, 850}, {0, 75}};
  std::vector<THurcoSpalte> gelesen = spalten;
  HurcoSpaltenLesen(ini, abschnitt, gelesen);  // no section: the form layout stays
  EXPECT_EQ(gelesen[0].Breite, 450);
  spalten = {{2, 300}, {0, 500}, {1, 60}};
  HurcoSpaltenSchreiben(ini, abschnitt, spalten);
  // The entries are stored by position and the vector is indexed by column: column 1 has position
  // 0, so "Nr 0" holds 1.
  EXPECT_EQ(ini.ReadInteger(abschnitt, "Nr 0", -1), 1);
  // Set back to other values first, so that a read which does nothing would be noticed.
  gelesen = {{1, 450}, {2, 850}, {0, 75}};
  HurcoSpaltenLesen(ini, abschnitt, gelesen);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(gelesen[i].Position, spalten[i].Position) << i;
    EXPECT_EQ(gelesen[i].Breite, spalten[i].Breite) << i;
  }
}

TEST(HurcoBaumModell, InsertionMenuOffersFunctionsByFamily) {
  HurcoStubTabelle tab;
  for (const char* n : {"_ULTIMAX3_", "0", "35", "49", "55", "255", "G1"}) tab.saetze.push_back(HurcoFunktion(n, n, 0));
  Baum b;
  // EinfuegbareFunktionen returns positions in the table, which are turned into names here.
  auto namen = [&](THurcoGriff k) {
    QStringList aus;
    for (int i : EinfuegbareFunktionen(k, tab.index)) aus << tab.saetze[size_t(i)][0];
    return aus;
  };
  // On a sub-block the list holds its own family, so 55 is left out. On root nodes both sub-block
  // types are missing, and a line inside a block offers nothing.
  EXPECT_EQ(namen(b.k(2)->kind(2)), QStringList({"35"}));
  EXPECT_EQ(namen(b.k(1)), QStringList({"_ULTIMAX3_", "0", "49", "255", "G1"}));
  EXPECT_EQ(namen(b.k(0)), namen(b.k(1)));
  EXPECT_TRUE(namen(b.k(1)->kind(0)).isEmpty());
}

TEST(HurcoBaumModell, PositionsFollowTreeOrderThroughInsertsAndDeletes) {
  Baum b;
  // Walks the tree from the first node and expects positions 1, 2, 3 and so on, ending at the node
  // count. A failing ASSERT leaves just this lambda, so later steps are still checked.
  auto pruefe = [&](const char* schritt) {
    qint64 i = 0;
    for (THurcoGriff k = ersterKnoten(b.m.wurzel()); k; k = k->naechster())
      ASSERT_EQ(b.m.position(k), ++i) << schritt;
    EXPECT_EQ(b.m.knotenAnzahl(), i) << schritt;
  };
  pruefe("loaded");
  QByteArray strom;
  ASSERT_TRUE(THurcoBaumModell::kopiere(*b.k(1), strom));
  b.m.einfuegenNach(b.k(1), strom);
  pruefe("block pasted");
  b.m.einfuegenKnoten(b.k(1), 0, std::make_unique<THurcoKnoten>());
  pruefe("line inserted into the first block");
  b.m.loesche(b.k(2)->erstesKind());
  pruefe("line deleted from the pasted block");
  b.m.loesche(b.k(0));
  pruefe("header deleted");
  THurcoKnoten fremd;
  // Positions start at 1, so 0 is free to mean a node outside this tree.
  EXPECT_EQ(b.m.position(&fremd), 0);
}
