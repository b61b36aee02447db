/*
 * Drives the dialog that edits pairs of search and replace texts. Both lists arrive as strings
 * joined by a separator, are split into two parallel list boxes and are joined again when read
 * back. After each step one helper compares both columns, both selected rows and both edit fields,
 * since these must move together. The last test goes through the modal call that the opener uses.
 */
#include "transfer/Datenfilter.h"

#include "support/TestHelpers.h"
#include "TestUmgebung.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

const QString T = QString(kFilterTrenner);

class Datenfilter : public MilloraTest {
protected:
  // Loads the pairs before the window is shown and waits until it is active. A failed ASSERT in
  // here leaves only this helper, not the test that called it.
  void oeffne(const QString& suchen, const QString& ersetzen) {
    dialog = std::make_unique<TDatenfilter1>(umgebung.umgebung());
    dialog->ZerlegeFilterDaten(suchen, ersetzen);
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  }
  QStringList spalte(QListWidget* l) const {
    QStringList s;
    for (int i = 0; i < l->count(); ++i) s << l->item(i)->text();
    return s;
  }
  void pruefeTabelle(const QStringList& suchen, const QStringList& ersetzen, int zeile) {
    EXPECT_EQ(spalte(dialog->ListBox1), suchen);
    EXPECT_EQ(spalte(dialog->ListBox2), ersetzen);
    EXPECT_EQ(dialog->ListBox1->currentRow(), zeile);
    EXPECT_EQ(dialog->ListBox2->currentRow(), zeile);
    // The edit fields mirror the selected row; value() yields an empty string for a row outside
    // the expected list instead of failing.
    EXPECT_EQ(dialog->EditSuch->text(), suchen.value(zeile));
    EXPECT_EQ(dialog->EditErsetz->text(), ersetzen.value(zeile));
  }
  TestUmgebung umgebung;
  std::unique_ptr<TDatenfilter1> dialog;
};

} // namespace

TEST_F(Datenfilter, ShowsThePairsAndKeepsBothListsOnTheSameRow) {
  // Splits into "A", "", "B" against "1", "2", "3": the middle pair goes as a whole, so "3" stays
  // with "B" and does not slip up to the gap.
  oeffne("A" + T + T + "B", "1" + T + "2" + T + "3");
  pruefeTabelle({"A", "B"}, {"1", "3"}, 0);  // the pair without a search item is left out
  EXPECT_EQ(dialog->focusWidget(), dialog->EditSuch);

  const QRect r = dialog->ListBox2->visualItemRect(dialog->ListBox2->item(1));
  // The click goes to the viewport because visualItemRect() gives its coordinates relative to
  // that.
  QTest::mouseClick(dialog->ListBox2->viewport(), Qt::LeftButton, {}, r.center());
  pruefeTabelle({"A", "B"}, {"1", "3"}, 1);
  EXPECT_EQ(dialog->focusWidget(), dialog->EditErsetz);

  QTest::keyClicks(dialog->EditErsetz, "4");
  pruefeTabelle({"A", "B"}, {"1", "34"}, 1);
}

TEST_F(Datenfilter, EditsRowsWithNewDeleteAndMove) {
  oeffne("A" + T + "B", "1" + T + "2");
  dialog->NeuClick();  // after the selected first row
  pruefeTabelle({"A", "", "B"}, {"1", "", "2"}, 1);
  QTest::keyClicks(dialog->EditSuch, "C");
  // The pair moves as one: "C" and its empty replacement change places with "B" and "2", and the
  // selection follows them to row 2.
  dialog->NachUntenClick();
  pruefeTabelle({"A", "B", "C"}, {"1", "2", ""}, 2);
  dialog->NachUntenClick();  // already last
  pruefeTabelle({"A", "B", "C"}, {"1", "2", ""}, 2);
  dialog->NachObenClick();
  dialog->NachObenClick();
  dialog->NachObenClick();  // already first
  pruefeTabelle({"C", "A", "B"}, {"", "1", "2"}, 0);
  dialog->ListBox1->setCurrentRow(2);
  dialog->LoeschenClick();  // selects the row before
  pruefeTabelle({"C", "A"}, {"", "1"}, 1);
  dialog->ListBox1->setCurrentRow(0);
  dialog->LoeschenClick();  // the first row: the new first is selected
  pruefeTabelle({"A"}, {"1"}, 0);

  QString s, e;
  dialog->ErstelleFilterDaten(s, e);
  EXPECT_EQ(s, QStringLiteral("A"));
  EXPECT_EQ(e, QStringLiteral("1"));
}

TEST_F(Datenfilter, DeletingTheOnlyRowEmptiesItAndTakesOverTwoEmptyLists) {
  oeffne("N(%??%)$0D$0A", "");
  // The table keeps one empty pair instead of becoming empty, so there is still a row to edit.
  dialog->LoeschenClick();
  pruefeTabelle({""}, {""}, 0);
  QTest::keyClick(dialog.get(), Qt::Key_F2);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  // Filled beforehand, so that empty strings afterwards prove that both outputs were overwritten.
  QString s = "x", e = "y";
  dialog->ErstelleFilterDaten(s, e);
  EXPECT_TRUE(s.isEmpty() && e.isEmpty());
  // A single empty pair counts as an empty filter and passes without the warning that an empty
  // search text among other rows causes.
  EXPECT_TRUE(dialoge().gezeigt.isEmpty());
}

TEST_F(Datenfilter, RefusesToTakeOverAnEmptySearchItemAndSelectsItsRow) {
  oeffne("A" + T + "B", "1" + T + "2");
  dialog->NeuClick();
  // Moves away from the new empty row 1, so that finding row 1 selected later shows that the
  // refusal itself went there.
  dialog->ListBox1->setCurrentRow(0);
  dialog->UebernehmenClick();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_NE(dialog->result(), QDialog::Accepted);
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].typ, dlg::Typ::Warnung);
  EXPECT_EQ(dialoge().gezeigt[0].text,
            QStringLiteral("Ein \"Suchen nach\" darf nich leer sein!\r\rBitte einen Text eingeben oder den Eintrag löschen!"));
  EXPECT_EQ(dialog->ListBox1->currentRow(), 1);
  EXPECT_EQ(dialog->focusWidget(), dialog->ListBox1);

  QTest::keyClick(dialog.get(), Qt::Key_Escape);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(Datenfilter, InsertsMarkerAndWildcardAtTheCaretAndSwallowsEnter) {
  oeffne("AB", "XY");
  dialog->EditSuch->setFocus();
  dialog->EditSuch->setCursorPosition(1);
  // With the caret between "A" and "B", the marker goes in at position 1 and the caret ends up
  // behind it, so the next character lands between marker and "B".
  dialog->PlatzhalterClick();
  dialog->SZZeichenClick();
  EXPECT_EQ(dialog->EditSuch->text(), "A(%??%)" + QString(QChar(0x0160)) + "B");
  EXPECT_EQ(dialog->ListBox1->item(0)->text(), dialog->EditSuch->text());

  dialog->EditErsetz->setFocus();
  dialog->EditErsetz->setCursorPosition(0);
  dialog->PlatzhalterClick();  // never into the replace field
  dialog->SZZeichenClick();
  EXPECT_EQ(dialog->ListBox2->item(0)->text(), QString(QChar(0x0160)) + "XY");

  // An Enter that reaches a QDialog can press its default button; the dialog staying open with its
  // text unchanged shows that the fields keep the key.
  QTest::keyClick(dialog->EditErsetz, Qt::Key_Return);
  QTest::keyClick(dialog->EditSuch, Qt::Key_Enter);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->ListBox2->item(0)->text(), QString(QChar(0x0160)) + "XY");
}

TEST_F(Datenfilter, HelpKeyAndRightClickReachTheHelpOfTheMainWindow) {
  oeffne("A", "B");
  QTest::keyClick(dialog.get(), Qt::Key_F1);
  EXPECT_EQ(umgebung.hilfe, QList<int>{TDatenfilter1::kHilfeKontext});
  QContextMenuEvent rechts(QContextMenuEvent::Mouse, QPoint(2, 2), dialog->BitBtnNeu->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(dialog->BitBtnNeu, &rechts);
  EXPECT_EQ(umgebung.toolHilfe, QList<int>{TDatenfilter1::kHilfeKontext});
}

TEST_F(Datenfilter, EditingByTheOpenerRewritesBothListsOnlyWhenTakenOver) {
  // One replacement stands against two search texts; after the row of "A" is deleted, "B" still
  // comes back with "X".
  QString suchen = "A" + T + "B", ersetzen = "X";
  auto ersteZeileLoeschenUnd = [](bool uebernehmen) {
    // Captures the flag by value, because the inner function runs only after the outer one has
    // returned. It must be queued before the modal call that it operates.
    QTimer::singleShot(0, [uebernehmen] {
      auto* d = qobject_cast<TDatenfilter1*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      d->LoeschenClick();
      if (uebernehmen) d->UebernehmenClick();
      else d->reject();
    });
  };
  ersteZeileLoeschenUnd(false);
  EXPECT_FALSE(BearbeiteDatenfilter(suchen, ersetzen, umgebung.umgebung()));
  // The deletion was made in the dialog only, so rejecting it leaves the caller's string as it was
  // and the second round starts from the same two rows.
  EXPECT_EQ(suchen, "A" + T + "B");
  ersteZeileLoeschenUnd(true);
  EXPECT_TRUE(BearbeiteDatenfilter(suchen, ersetzen, umgebung.umgebung()));
  EXPECT_EQ(suchen, QStringLiteral("B"));
  EXPECT_EQ(ersetzen, QStringLiteral("X"));
}
