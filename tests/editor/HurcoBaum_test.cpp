/*
 * Checks the tree widget on top of the model: keys, focus, clipboard, dropping, context menu,
 * column layout and search. BaumFenster shows a loaded and expanded tree. Each test sets the focus
 * first, because the commands act on the focused node, then sends a key or calls the command and
 * looks at the model, the new focus and the number of change signals. Search questions are
 * answered by scripted dialogs, whose answers must be queued before the call.
 */
#include "editor/HurcoBaum.h"

#include "HurcoTestHilfen.h"
#include "platform/MemIniFile.h"
#include "support/ScriptedDialogs.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The spy needs the model of baum and is therefore declared after it. It already listens while the
// text is loaded, and the tests count from zero, so loading and setting the first check digit must
// not report a change.
struct BaumFenster {
  THurcoBaum baum;
  QSignalSpy geaendert{baum.modell(), &THurcoBaumModell::Geaendert};
  explicit BaumFenster(const QStringList& zeilen = HurcoBeispielZeilen()) {
    baum.resize(800, 400);
    baum.show();
    EXPECT_TRUE(baum.modell()->ladeText(HurcoText(zeilen)).ok);
    baum.modell()->pruefziffer(true, false);
    baum.expandAll();
  }
  THurcoGriff k(int i) { return baum.modell()->wurzel().kind(i); }
  QString ziffer() { return baum.modell()->wurzel().letztesKind()->erstesKind()->daten(); }
};

} // namespace

TEST(HurcoBaum, EnterEditsTheDataColumnOfALineAndTheCheckDigitFollows) {
  BaumFenster f;
  const QString alt = f.ziffer();
  f.baum.fokussiere(f.k(1)->kind(1));
  QTest::keyClick(&f.baum, Qt::Key_Return);
  auto* editor = f.baum.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // The typed text has to replace the old "MM" and not be added to it.
  editor->selectAll();
  QTest::keyClicks(editor, "INCH");
  QTest::keyClick(editor, Qt::Key_Return);
  QTRY_VERIFY(!f.baum.bearbeitet());  // the delegate commits through a queued call
  EXPECT_EQ(f.k(1)->kind(1)->daten(), "INCH");
  EXPECT_EQ(f.geaendert.count(), 1);
  EXPECT_NE(f.ziffer(), alt);

  // A block opens no editor.
  f.baum.fokussiere(f.k(1));
  QTest::keyClick(&f.baum, Qt::Key_Return);
  EXPECT_FALSE(f.baum.bearbeitet());
}

TEST(HurcoBaum, DeletingTheLastSubBlockFocusesTheParentsNextSibling) {
  BaumFenster f;
  THurcoGriff b49 = f.k(2);
  f.baum.fokussiere(b49->letztesKind());
  f.baum.Loeschen();
  EXPECT_EQ(f.baum.fokusKnoten(), f.k(3));
  // Two lines and one sub-block are left of the four children.
  EXPECT_EQ(b49->anzahl(), 3);
  EXPECT_EQ(f.geaendert.count(), 1);
  EXPECT_EQ(f.baum.modell()->pruefziffer(false, true).Status, HurcoPruefStatus::Stimmt);

  // A line of a block is not deleted; a free line is.
  f.baum.fokussiere(f.k(1)->kind(0));
  f.baum.Loeschen();
  EXPECT_EQ(f.k(1)->anzahl(), 2);
  // With the free line gone, the last block moves up to index 3 and takes the focus.
  f.baum.fokussiere(f.k(3));
  f.baum.Loeschen();
  EXPECT_EQ(f.baum.fokusKnoten(), f.k(3));
  EXPECT_EQ(f.k(3)->typ(), 255);
}

TEST(HurcoBaum, ClipboardKeysCopyCutAndPasteBlocksOnly) {
  BaumFenster f;
  // Paste with an empty node clipboard does nothing.
  f.baum.fokussiere(f.k(1));
  QTest::keyClick(&f.baum, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.baum.modell()->wurzel().anzahl(), 5);
  EXPECT_EQ(f.geaendert.count(), 0);

  // Copying a line changes nothing, not even the clipboard.
  f.baum.fokussiere(f.k(1)->kind(0));
  QTest::keyClick(&f.baum, Qt::Key_C, Qt::ControlModifier);
  f.baum.fokussiere(f.k(1));
  QTest::keyClick(&f.baum, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.baum.modell()->wurzel().anzahl(), 5);

  QTest::keyClick(&f.baum, Qt::Key_X, Qt::ControlModifier);  // cut block 0
  EXPECT_EQ(f.baum.modell()->wurzel().anzahl(), 4);
  EXPECT_EQ(f.baum.fokusKnoten(), f.k(1));  // the owner block that followed
  // Each paste goes behind the focused node and takes the focus, so the second lands behind the
  // first: indexes 2 and 3, six root nodes in all.
  QTest::keyClick(&f.baum, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(&f.baum, Qt::Key_V, Qt::ControlModifier);  // pasting does not empty it
  EXPECT_EQ(f.baum.modell()->wurzel().anzahl(), 6);
  EXPECT_EQ(f.baum.fokusKnoten(), f.k(3));
  EXPECT_EQ(f.k(2)->typ(), 0);
  EXPECT_EQ(f.k(3)->typ(), 0);
  EXPECT_EQ(f.baum.modell()->pruefziffer(false, true).Status, HurcoPruefStatus::Stimmt);
}

TEST(HurcoBaum, DroppingFollowsTheRulesWithinAndBetweenTrees) {
  BaumFenster a, b;
  THurcoGriff s35 = a.k(2)->kind(2);
  a.baum.fokussiere(s35);
  // What is dropped is the focused node of the source tree. The last argument asks for a copy.
  EXPECT_FALSE(a.baum.Ablegen(&a.baum, a.k(1), false));  // sub-block on a block
  EXPECT_EQ(a.geaendert.count(), 0);
  EXPECT_TRUE(a.baum.Ablegen(&a.baum, a.k(2)->kind(3), false));
  // 35 was child 2 and now stands behind its sibling as child 3, still the same node.
  EXPECT_EQ(a.k(2)->kind(3), s35);
  EXPECT_EQ(a.geaendert.count(), 1);

  // Between trees: a copy stays in the source, a move leaves it.
  a.baum.fokussiere(a.k(1));
  EXPECT_TRUE(b.baum.Ablegen(&a.baum, b.k(1), true));
  EXPECT_EQ(b.baum.modell()->wurzel().anzahl(), 6);
  EXPECT_EQ(a.baum.modell()->wurzel().anzahl(), 5);
  // The block is still there after the copy. It is focused again and now moved, which leaves four
  // root nodes here.
  a.baum.fokussiere(a.k(1));
  EXPECT_TRUE(b.baum.Ablegen(&a.baum, b.k(1), false));
  EXPECT_EQ(a.baum.modell()->wurzel().anzahl(), 4);
  // A move between trees changes both programs, so both check digits must have been renewed.
  EXPECT_EQ(b.baum.modell()->pruefziffer(false, true).Status, HurcoPruefStatus::Stimmt);
  EXPECT_EQ(a.baum.modell()->pruefziffer(false, true).Status, HurcoPruefStatus::Stimmt);
}

TEST(HurcoBaum, ContextMenuOffersFunctionsOfTheFocusedNodesFamily) {
  HurcoStubTabelle tab;
  for (const char* n : {"0", "35", "40", "55", "255"}) tab.saetze.push_back(HurcoFunktion(n, QStringLiteral("Typ ") + n, 0));
  BaumFenster f;
  f.baum.modell()->setzeFunktionen(&tab.index);
  int eingefuegt = -1;
  f.baum.FunktionEinfuegen = [&](int pos) { eingefuegt = pos; };
  f.baum.fokussiere(f.k(2)->kind(2));
  // The menu is filled when it is about to show. Raising the signal directly runs that step
  // without opening a popup.
  QMetaObject::invokeMethod(f.baum.PopupMenuH(), "aboutToShow");
  QMenu* funktionen = nullptr;
  for (QAction* a : f.baum.PopupMenuH()->actions())
    if (a->menu() && a->text() == "Funktion Einfügen") funktionen = a->menu();
  ASSERT_NE(funktionen, nullptr);
  // 35 and 40 belong to the family of the focused sub-block; 55 does not, and the others are root
  // types.
  ASSERT_EQ(funktionen->actions().size(), 2);
  EXPECT_EQ(funktionen->actions()[1]->text(), "Typ 40");
  funktionen->actions()[1]->trigger();
  // The callback receives the position in the function table, 2 for "40", and not its place 1 in
  // the menu.
  EXPECT_EQ(eingefuegt, 2);
}

TEST(HurcoBaum, ColumnLayoutSurvivesTheSettingsFileAndStatusCountsTreeOrder) {
  TMemIniFile ini{QString()};
  {
    // The first tree is gone before the second one reads, so only the settings carry the layout
    // over.
    THurcoBaum baum;
    EXPECT_EQ(baum.header()->visualIndex(THurcoBaumModell::SpalteZeile), 0);
    baum.header()->resizeSection(THurcoBaumModell::SpalteBemerkung, 333);
    // moveSection works with visual positions, so the column number has to be translated first.
    baum.header()->moveSection(baum.header()->visualIndex(THurcoBaumModell::SpalteBemerkung), 0);
    baum.SpaltenSichern(ini);
  }
  THurcoBaum baum;
  baum.SpaltenLesen(ini);
  EXPECT_EQ(baum.header()->visualIndex(THurcoBaumModell::SpalteBemerkung), 0);
  EXPECT_EQ(baum.header()->sectionSize(THurcoBaumModell::SpalteBemerkung), 333);
  // A column that was not resized comes back with its usual width.
  EXPECT_EQ(baum.header()->sectionSize(THurcoBaumModell::SpalteDaten), 450);

  BaumFenster f;
  EXPECT_EQ(f.baum.StatusText(), "Ze: 0/ 15");
  f.baum.fokussiere(f.k(2)->kind(2)->kind(0));  // X1.0 in the 35 sub-block
  EXPECT_EQ(f.baum.StatusText(), "Ze:   9/ 15");
}

TEST(HurcoBaum, SearchAsksToGoOnFromTheStartAndSkipsTheNodeItFocuses) {
  BaumFenster f;
  auto& d = ScriptedDialogs::aktiv();
  d.reset();
  f.baum.fokussiere(f.k(2));
  // The match lies before the focus, so the first pass runs to the end and the question comes up
  // once.
  d.antworte(dlg::Ja);
  EXPECT_TRUE(f.baum.SuchenMitFrage("MM", false, false, false));  // found after going round
  EXPECT_EQ(f.baum.fokusKnoten(), f.k(1)->kind(1));
  ASSERT_EQ(d.gezeigt.size(), 1);
  // Without the match case option the search text appears in lower case in the message.
  EXPECT_EQ(d.gezeigt[0].text, "Der Suchtext \"mm\" konnte nicht gefunden werden.\r\rSoll vom Begin an weitergesucht werden?");

  // Clears the recorded dialogs too, so the count below covers this search alone.
  d.reset();
  d.antworte(dlg::Ja);
  // The second pass fails as well and asks again; this answer ends the search, with the focus left
  // on the first node.
  d.antworte(dlg::Nein);
  // Only the first node holds the text: the repeat starts behind it and never finds it.
  EXPECT_FALSE(f.baum.SuchenMitFrage("_ultimax3_", false, false, true));
  EXPECT_EQ(d.gezeigt.size(), 2);
  EXPECT_EQ(f.baum.fokusKnoten(), f.k(0));
}
