/*
 * Drives a tree widget through its methods and through simulated mouse and key input, and checks
 * what it stores, reports and paints. Each node carries a text record that the fixture's callbacks
 * read and write, so edits, sorting and selection can all be checked by text. Time, the Esc key
 * and drags are replaced by test versions, which keeps those cases repeatable. A selection model
 * that keeps one flag per row is first compared with Qt's own model and then used inside the tree.
 */
#include "common/VirtualStringTree.h"
#include "common/ZeilenAuswahl.h"
#include "platform/TastenStatus.h"
#include "support/TestHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

namespace {
// The record of every node made here. GetNodeData<TextDaten> relies on that, so a node with
// another record type must not reach these callbacks.
struct TextDaten : TNodeDaten {
  explicit TextDaten(QString t) : text(std::move(t)) {}
  QString text;
};

// Records drags instead of running one.
class ProbeBaum : public TVirtualStringTree {
public:
  int drags = 0;

protected:
  void BeginDrag(Qt::DropActions) override { ++drags; }
};

// Reports Esc as pressed after n queries: with 5, the first five answer no and the sixth yes.
// Other keys do not count down, because the comparison with Esc comes first. The object registers
// itself as the key source and its destructor removes it, so only one may live at a time.
class EscNachAbfragen final : public TastenStatus {
public:
  explicit EscNachAbfragen(int n) : m_rest(n) { setzeTastenStatus(this); }
  ~EscNachAbfragen() override { setzeTastenStatus(nullptr); }
  bool gedrueckt(Taste t) override { return t == Taste::Esc && --m_rest < 0; }
  bool gedruecktSeitLetzterAbfrage(Taste) override { return false; }

private:
  int m_rest;
};

class VirtualStringTreeTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    // Ignores the column, so every column shows the same text unless a test sets its own callback.
    baum.OnGetText = [](TVirtualStringTree*, TVirtualNode* n, int, TTextArt, QString& text) {
      text = TVirtualStringTree::GetNodeData<TextDaten>(n)->text;
    };
    baum.OnNewText = [](TVirtualStringTree*, TVirtualNode* n, int, const QString& text) {
      TVirtualStringTree::GetNodeData<TextDaten>(n)->text = text;
    };
    // The test for cut texts calculates with this width of 300 pixels.
    baum.resize(300, 200);
  }
  TVirtualNode* Neu(TVirtualNode* parent, const QString& text) {
    return baum.AddChild(parent, std::make_unique<TextDaten>(text));
  }
  // The window must be active before focus, editor and clicks behave as for a user. A failed
  // ASSERT here leaves only this helper; the calling test goes on.
  void Zeigen() {
    baum.show();
    baum.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&baum));
    baum.setFocus();
  }
  // Asked anew for each click, since sorting, scrolling and column changes move the rows.
  QPoint MitteVon(TVirtualNode* n) { return baum.GetDisplayRect(n, 0, true).center(); }
  void Klick(TVirtualNode* n) { QTest::mouseClick(baum.viewport(), Qt::LeftButton, {}, MitteVon(n)); }
  // An open editor holds the focus inside the tree. The result is null when nothing is edited or
  // the focused widget is no line edit, so check it before use.
  QLineEdit* Editor() { return baum.IsEditing() ? qobject_cast<QLineEdit*>(baum.focusWidget()) : nullptr; }

  // Declared before the tree and therefore destroyed after it.
  TestUhr uhr;
  ProbeBaum baum;
};
} // namespace

TEST_F(VirtualStringTreeTest, RenamingBySecondClickNeedsThePauseOfTheEditDelayWindowAndNeverTheFocusingClick) {
  // The real waits of 450 ms below are longer than this delay, so an edit that was wrongly started
  // would be open by then.
  baum.EditDelay = 300;
  baum.setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  TVirtualNode* n = Neu(nullptr, "Bericht1.txt");
  Neu(nullptr, "Zweiter");
  Zeigen();
  baum.SetFocusedNode(n);
  baum.SetSelected(n, true);
  baum.FirstMouseDown = true;  // as after the tree lost and regained the focus

  Klick(n);
  QTest::qWait(450);
  EXPECT_FALSE(baum.IsEditing()) << "the click that only brings the focus back renames";

  // 200 is shorter than the edit delay, 2000 is too long to count as a second click, and 800 lies
  // between. The renaming case comes last because it leaves the editor open, and a following round
  // would find it still editing.
  struct Fall {
    qint64 pause;
    bool benennt;
  } faelle[] = {{200, false}, {2000, false}, {800, true}};
  for (const Fall& f : faelle) {
    Klick(n);  // its release starts the pause
    // Moves the test clock instead of waiting, so only the pause between the two clicks differs
    // from case to case.
    uhr.vor(f.pause);
    Klick(n);
    if (f.benennt) {
      QTRY_VERIFY(baum.IsEditing());
    } else {
      QTest::qWait(450);
      EXPECT_FALSE(baum.IsEditing()) << "pause " << f.pause;
    }
  }
}

TEST_F(VirtualStringTreeTest, EditorPreselectsTheGivenRangeOnceThenEverything) {
  TVirtualNode* n = Neu(nullptr, "Bericht1.txt");
  Zeigen();
  baum.SetFocusedNode(n);
  baum.FEditSelStart = 0;
  // Eight characters from position 0 cover "Bericht1" and leave out the extension. Opening the
  // editor uses the range up and sets the start to -1, so the next edit selects the whole text.
  baum.FEditSelLength = 8;
  ASSERT_TRUE(baum.EditNode(n, 0));
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->selectedText(), "Bericht1");
  EXPECT_EQ(baum.FEditSelStart, -1);
  QTest::keyClick(Editor(), Qt::Key_Escape);
  QTRY_VERIFY(!baum.IsEditing());

  ASSERT_TRUE(baum.EditNode(n, 0));
  // The full old name also shows that leaving with Escape stored nothing.
  EXPECT_EQ(Editor()->selectedText(), "Bericht1.txt");
  Editor()->setText("Neu.txt");
  QTest::keyClick(Editor(), Qt::Key_Return);
  QTRY_VERIFY(!baum.IsEditing());

  EXPECT_EQ(TVirtualStringTree::GetNodeData<TextDaten>(n)->text, "Neu.txt");
}

TEST_F(VirtualStringTreeTest, EscStopsFullExpandLeavingWhatWasExpandedAndClearsTheHint) {
  QStringList hinweise;
  baum.OnHinweis = [&](const QString& h) { hinweise << h; };
  // The inner call makes the folder, the outer one its leaf, giving 20 nodes that can be expanded.
  for (int i = 0; i < 20; ++i) Neu(Neu(nullptr, QString("K%1").arg(i)), "Blatt");
  EscNachAbfragen esc(5);
  baum.FullExpand();
  int offen = 0;
  for (TVirtualNode* n = baum.GetFirstChild(nullptr); n; n = baum.GetNextSibling(n)) offen += baum.Expanded(n);
  // Only the bounds are checked: some folders were opened before Esc took effect and they stay
  // open, but not all 20. The exact number depends on how often the tree asks for the key.
  EXPECT_GT(offen, 0);
  EXPECT_LT(offen, 20);
  // One text at the start and an empty one at the end, even though the run was broken off.
  EXPECT_EQ(hinweise, QStringList({"Expandieren, Abbruch mit Esc", ""}));
}

TEST_F(VirtualStringTreeTest, FirstPressAfterFocusLossStartsNoDragUnlessAllowed) {
  TVirtualNode* n = Neu(nullptr, "Ordner");
  baum.setDragEnabled(true);
  Zeigen();
  baum.SetFocusedNode(n);
  baum.SetSelected(n, true);
  for (bool erlaubt : {false, true}) {
    baum.DragBeginFirstMouseDown = erlaubt;
    baum.drags = 0;
    // Set again in each round, so that both presses count as the first after a focus loss and only
    // the permission differs.
    baum.FirstMouseDown = true;
    const QPoint p = MitteVon(n);
    QTest::mousePress(baum.viewport(), Qt::LeftButton, {}, p);
    // A move during a press: no button changes, but the left one is held. 40 pixels are well
    // beyond Qt's usual distance for starting a drag.
    QMouseEvent bewegung(QEvent::MouseMove, QPointF(p + QPoint(40, 0)), baum.viewport()->mapToGlobal(QPointF(p + QPoint(40, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(baum.viewport(), &bewegung);  // the view decides on a drag
    QApplication::sendEvent(baum.viewport(), &bewegung);  // and starts it
    QTest::mouseRelease(baum.viewport(), Qt::LeftButton, {}, p + QPoint(40, 0));
    EXPECT_EQ(baum.drags, erlaubt ? 1 : 0) << "DragBeginFirstMouseDown " << erlaubt;
  }
}

TEST_F(VirtualStringTreeTest, StandardEditActionsBelongToTheFormUnlessTheHostLetsTheTreeServeThem) {
  TVirtualNode* n = Neu(nullptr, "Kopiertext");
  Zeigen();
  baum.SetFocusedNode(n);
  baum.SetSelected(n, true);
  QApplication::clipboard()->setText("vorher");
  bool aktiv = false;
  EXPECT_FALSE(baum.UpdateAction(TStandardAktion::Kopieren, aktiv));
  QKeyEvent strgC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, "c");
  QApplication::sendEvent(&baum, &strgC);
  // Key events start out accepted in Qt, so this shows that the tree passed the key on, leaving it
  // to the form.
  EXPECT_FALSE(strgC.isAccepted());
  EXPECT_EQ(QApplication::clipboard()->text(), "vorher");

  baum.StandardUpdateActionActive = true;
  EXPECT_TRUE(baum.UpdateAction(TStandardAktion::Kopieren, aktiv));
  EXPECT_TRUE(aktiv);
  // A new event, because the first one still carries its state from being ignored.
  QKeyEvent nochmal(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, "c");
  QApplication::sendEvent(&baum, &nochmal);
  EXPECT_EQ(QApplication::clipboard()->text(), "Kopiertext");
}

TEST_F(VirtualStringTreeTest, ExpandedStateSeenByTheOwnerDrivesTheToggle) {
  TVirtualNode* n = Neu(nullptr, "Ordner");
  Neu(n, "Kind");
  int aufklappen = 0;
  baum.OnExpanding = [&](TVirtualStringTree*, TVirtualNode*, bool&) { ++aufklappen; };
  baum.SetExpanded(n, true);
  ASSERT_EQ(aufklappen, 1);
  // The owner reports the open node as closed. The toggle follows this answer and expands once
  // more, which the counter shows; without the callback it goes by the real state and collapses.
  baum.OnNodeExpandedStateEx = [](TVirtualStringTree*, TVirtualNode*, bool& offen) { offen = false; };
  baum.ToggleNode(n);
  EXPECT_EQ(aufklappen, 2) << "shown closed, so the toggle expands";
  EXPECT_TRUE(baum.Expanded(n));
  baum.OnNodeExpandedStateEx = nullptr;
  baum.ToggleNode(n);
  EXPECT_FALSE(baum.Expanded(n));
}

TEST_F(VirtualStringTreeTest, FittingAndRestoringKeepTheRememberedColumnWidth) {
  baum.setHeaderHidden(false);
  baum.AddColumn("Name", 120);
  baum.AddColumn("Größe", 60);
  EXPECT_EQ(baum.LastWidth(0), 120) << "a column's first width is remembered as it is";
  baum.header()->resizeSection(0, 150);  // as a user drag does
  EXPECT_EQ(baum.LastWidth(0), 120) << "later ones remember the width before";
  Neu(nullptr, "ein sehr langer Name, der nicht in die Spalte passt");
  // Fitting makes the column wider than 150, yet the remembered width stays 120 instead of
  // becoming 150. Restoring can therefore still go back to the width before the user's drag.
  baum.AutoFitColumns();
  EXPECT_GT(baum.columnWidth(0), 150);
  EXPECT_EQ(baum.LastWidth(0), 120);
  baum.RestoreLastWidth(0);
  EXPECT_EQ(baum.columnWidth(0), 120);
  EXPECT_EQ(baum.LastWidth(0), 120);
}

TEST_F(VirtualStringTreeTest, NodesSortAndDeleteWithTheirRecordsFreed) {
  QStringList freigegeben;
  // The record must still be readable while this handler runs; the tree may free it only
  // afterwards.
  baum.OnFreeNode = [&](TVirtualStringTree*, TVirtualNode* n) { freigegeben << TVirtualStringTree::GetNodeData<TextDaten>(n)->text; };
  baum.OnCompareNodes = [](TVirtualStringTree*, TVirtualNode* a, TVirtualNode* b, int) {
    return TVirtualStringTree::GetNodeData<TextDaten>(a)->text.compare(TVirtualStringTree::GetNodeData<TextDaten>(b)->text);
  };
  TVirtualNode* c = Neu(nullptr, "c");
  Neu(c, "c1");
  Neu(nullptr, "a");
  Neu(nullptr, "b");
  baum.SetExpanded(c, true);
  baum.Sort(nullptr, 0, Qt::AscendingOrder);
  QStringList reihe;
  // GetNext goes down into the open node, so "c1" follows "c" rather than standing among the
  // top-level nodes.
  for (TVirtualNode* n = baum.GetFirst(); n; n = baum.GetNext(n)) reihe << baum.model()->data(baum.IndexVon(n)).toString();
  EXPECT_EQ(reihe, QStringList({"a", "b", "c", "c1"}));
  EXPECT_TRUE(baum.Expanded(c)) << "sorting keeps the expanded state";
  baum.DeleteNode(c);
  // Children are released before their parent. Two of the four nodes remain.
  EXPECT_EQ(freigegeben, QStringList({"c1", "c"}));
  EXPECT_EQ(baum.TotalCount(), 2);
  baum.OnFreeNode = nullptr;  // the list goes before the tree
}

// The count and the selected nodes in tree order come from the selection's
// ranges, read once per change, and follow every change of the nodes.
TEST_F(VirtualStringTreeTest, SelectionIsReadOncePerChangeAndFollowsTheNodes) {
  baum.setSelectionMode(QAbstractItemView::ExtendedSelection);
  baum.OnCompareNodes = [](TVirtualStringTree*, TVirtualNode* a, TVirtualNode* b, int) {
    return TVirtualStringTree::GetNodeData<TextDaten>(a)->text.compare(TVirtualStringTree::GetNodeData<TextDaten>(b)->text);
  };
  TVirtualNode* c = Neu(nullptr, "c");
  TVirtualNode* c1 = Neu(c, "c1");
  TVirtualNode* a = Neu(nullptr, "a");
  TVirtualNode* b = Neu(nullptr, "b");
  baum.SetExpanded(c, true);
  auto markiert = [&] {
    QStringList l;
    for (TVirtualNode* n : baum.GetSortedSelection()) l << TVirtualStringTree::GetNodeData<TextDaten>(n)->text;
    return l;
  };
  // Selected in the order b, c1, a on purpose unlike the tree order c1, a, b, which the result
  // must have.
  for (TVirtualNode* n : {b, c1, a}) baum.SetSelected(n, true);
  EXPECT_EQ(baum.SelectedCount(), 3);
  EXPECT_EQ(markiert(), QStringList({"c1", "a", "b"}));
  EXPECT_EQ(baum.GetFirstSelected(), c1);
  // Counts how often the ranges were read. The repeated queries below must be answered from the
  // stored result and leave it unchanged.
  const int gelesen = baum.Auswahl().Gelesen();
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(baum.SelectedCount(), 3);
    EXPECT_EQ(baum.GetFirstSelected(), c1);
  }
  EXPECT_EQ(baum.Auswahl().Gelesen(), gelesen);

  baum.DeleteNode(a);
  EXPECT_EQ(baum.SelectedCount(), 2);
  EXPECT_EQ(markiert(), QStringList({"c1", "b"}));
  baum.SetCheckSupport(true);
  auto haken = [&](TVirtualNode* n) { return baum.model()->data(baum.IndexVon(n), Qt::CheckStateRole).toInt(); };
  baum.Sort(nullptr, 0, Qt::AscendingOrder);
  // After sorting, the rows run b, c, c1, so b is now the first selected node although the same
  // nodes are marked.
  EXPECT_EQ(markiert(), QStringList({"b", "c1"}));
  EXPECT_EQ(baum.GetFirstSelected(), b);
  // The check marks read the runs of the node's parent.
  EXPECT_EQ(haken(b), Qt::Checked);
  EXPECT_EQ(haken(c1), Qt::Checked);
  EXPECT_EQ(haken(c), Qt::Unchecked);
  // One range for b at the top level and one for c1 below c: a Qt selection range cannot span two
  // parents.
  EXPECT_EQ(baum.selectionModel()->selection().size(), 2);
  baum.SetSelected(c1, false);
  EXPECT_EQ(baum.SelectedCount(), 1);
  EXPECT_EQ(baum.GetFirstSelected(), b);
  baum.Clear();
  EXPECT_EQ(baum.SelectedCount(), 0);
  EXPECT_EQ(baum.GetFirstSelected(), nullptr);
}

TEST_F(VirtualStringTreeTest, HeaderCheckBoxTogglesRaisesItsEventAndDoesNotSort) {
  baum.setHeaderHidden(false);
  baum.AddColumn("Dateiname", 150);
  baum.AddColumn("Typ", 80);
  baum.header()->setSectionsClickable(true);
  Neu(nullptr, "a");
  int sortierKlicks = 0;
  QObject::connect(baum.header(), &QHeaderView::sectionClicked, &baum, [&] { ++sortierKlicks; });
  QList<bool> klicks;
  // The active flag holds only while this handler runs; after the clicks it is checked to be false
  // again.
  baum.OnHeaderCheckClick = [&](TVirtualStringTree* t, bool an) {
    EXPECT_TRUE(t->HeaderCheckClickActive());
    klicks << an;
  };
  Zeigen();
  // Six pixels into the first column and at half height, where the box is drawn once it is
  // switched on. Taken after showing, when the header has its layout.
  const QPoint kasten(baum.header()->sectionViewportPosition(0) + 6, baum.header()->height() / 2);
  // Without the box the press is a plain header click.
  EXPECT_FALSE(baum.HeaderCheckBoxHit(kasten));
  QTest::mouseClick(baum.header()->viewport(), Qt::LeftButton, {}, kasten);
  EXPECT_EQ(sortierKlicks, 1);

  baum.SetHeaderCheckBox(true);
  EXPECT_FALSE(baum.model()->headerData(0, Qt::Horizontal, Qt::DecorationRole).isNull());
  EXPECT_TRUE(baum.model()->headerData(1, Qt::Horizontal, Qt::DecorationRole).isNull());
  QTest::mouseClick(baum.header()->viewport(), Qt::LeftButton, {}, kasten);
  QTest::mouseClick(baum.header()->viewport(), Qt::LeftButton, {}, kasten);
  // The first click sets the mark and the second clears it, each with one event that carries the
  // new state.
  EXPECT_EQ(klicks, QList<bool>({true, false}));
  EXPECT_FALSE(baum.HeaderChecked());
  EXPECT_FALSE(baum.HeaderCheckClickActive());
  EXPECT_EQ(sortierKlicks, 1) << "a click on the box does not sort";
  // Right of the box, on the title, the header sorts as before.
  QTest::mouseClick(baum.header()->viewport(), Qt::LeftButton, {}, QPoint(baum.header()->sectionViewportPosition(0) + 100, kasten.y()));
  EXPECT_EQ(sortierKlicks, 2);
  EXPECT_EQ(klicks.size(), 2);
  // The owner sets the state without an event.
  baum.SetHeaderChecked(true);
  EXPECT_TRUE(baum.HeaderChecked());
  EXPECT_EQ(klicks.size(), 2);
}

TEST_F(VirtualStringTreeTest, TextIsCutWhenWiderThanItsCellOrOutsideTheVisibleArea) {
  baum.setHeaderHidden(false);
  baum.AddColumn("Name", 200);
  baum.AddColumn("Pfad", 200);
  baum.OnGetText = [](TVirtualStringTree*, TVirtualNode* n, int spalte, TTextArt, QString& text) {
    // Only column 1 gets the suffix and only column 0 a picture, so the two columns need different
    // room for the same node.
    text = TVirtualStringTree::GetNodeData<TextDaten>(n)->text + (spalte == 1 ? "/pfad" : "");
  };
  baum.OnGetImage = [](TVirtualStringTree*, TVirtualNode*, int spalte, TBildArt) {
    return spalte == 0 ? QApplication::style()->standardIcon(QStyle::SP_FileIcon) : QIcon();
  };
  TVirtualNode* kurz = Neu(nullptr, "ab");
  const QFontMetrics fm(baum.font());
  // Fits the bare column but not beside the picture.
  QString name = "x";
  while (fm.horizontalAdvance(name) < 190) name += "x";
  TVirtualNode* lang = Neu(nullptr, name);
  Zeigen();
  EXPECT_FALSE(baum.TextAbgeschnitten(kurz, 0));
  EXPECT_TRUE(baum.TextAbgeschnitten(lang, 0));
  EXPECT_FALSE(baum.TextAbgeschnitten(kurz, 1));
  EXPECT_FALSE(baum.TextAbgeschnitten(nullptr, 0));
  // Column 1 runs past the right edge of the 300-pixel tree; narrowing column 0 brings it in.
  baum.setColumnWidth(1, 400);
  // Column 1 now starts at 260, leaving 40 visible pixels for "mmmmmmmm/pfad". With column 0 at 40
  // there are about 260, enough for the text.
  baum.setColumnWidth(0, 260);
  TVirtualNode* mittel = Neu(nullptr, QString(8, 'm'));
  EXPECT_TRUE(baum.TextAbgeschnitten(mittel, 1));
  baum.setColumnWidth(0, 40);
  EXPECT_FALSE(baum.TextAbgeschnitten(mittel, 1));
  // Scrolled sideways, column 0 starts left of the visible area.
  baum.header()->setStretchLastSection(false);
  // With stretching off, the columns total 1040 pixels in a tree of 300, so it can scroll. Moved
  // by 30, column 0 begins at -30.
  baum.setColumnWidth(1, 1000);
  baum.horizontalScrollBar()->setValue(30);
  EXPECT_TRUE(baum.TextAbgeschnitten(kurz, 0));
}

#include "common/FlagAuswahl.h"

#include <QRandomGenerator>
#include <QStandardItemModel>

// The flag selection follows Qt's own selection model command for command:
// random ranges and commands (clear, select, deselect, toggle, with and without
// Current, as the view's clicks, Shift and Ctrl make them) on both, compared row by row.
TEST(FlagAuswahl, FollowsQtsSelectionModelCommandForCommand) {
  QStandardItemModel modell(40, 3);
  QItemSelectionModel qt(&modell);
  TFlagAuswahl flags(&modell);
  // The fixed seed repeats the same steps in each run, so a reported step number can be
  // reproduced.
  QRandomGenerator zufall(4711);
  using F = QItemSelectionModel;
  const F::SelectionFlags befehle[] = {F::ClearAndSelect, F::Select, F::Deselect, F::Toggle, F::SelectCurrent,
                                       F::ToggleCurrent, F::Deselect | F::Current, F::Clear, F::NoUpdate,
                                       F::ClearAndSelect | F::Current};
  int meldungen = 0;
  QObject::connect(&flags, &QItemSelectionModel::selectionChanged, [&] { ++meldungen; });
  for (int schritt = 0; schritt < 400; ++schritt) {
    QItemSelection s;
    // One to three ranges, which may overlap. Each spans up to six rows, ends at row 39 at the
    // latest and covers all three columns, so whole rows are selected.
    for (int k = int(zufall.bounded(3)); k >= 0; --k) {
      const int a = int(zufall.bounded(40)), b = std::min(39, a + int(zufall.bounded(6)));
      s.select(modell.index(a, 0), modell.index(b, 2));
    }
    const F::SelectionFlags befehl = befehle[zufall.bounded(int(std::size(befehle)))] | F::Rows;
    // About every fourth step takes the overload for a single index, so both ways in are compared.
    if (zufall.bounded(4) == 0) {
      qt.select(s.first().topLeft(), befehl);
      flags.select(s.first().topLeft(), befehl);
    } else {
      qt.select(s, befehl);
      flags.select(s, befehl);
    }
    int anzahl = 0;
    for (int z = 0; z < 40; ++z) {
      ASSERT_EQ(flags.Markiert(z), qt.isSelected(modell.index(z, 0))) << "step " << schritt << " row " << z;
      anzahl += qt.isSelected(modell.index(z, 0));
    }
    ASSERT_EQ(flags.Anzahl(), anzahl) << "step " << schritt;
  }
  // The rows it keeps never reach the base's ranges, where each would be two persistent indexes.
  EXPECT_FALSE(flags.hasSelection());
  // Not each of the 400 steps has to change something, NoUpdate for one, so only a lower bound is
  // asked.
  EXPECT_GT(meldungen, 100);
  flags.clearSelection();
  EXPECT_EQ(flags.Anzahl(), 0);
  // Rows inserted and removed move the flags with them.
  flags.select(modell.index(5, 0), F::Select | F::Rows);
  // Three rows inserted before row 5 move its mark to row 8. Removing the eight rows 0 to 7 then
  // brings it to row 0.
  modell.insertRows(2, 3);
  EXPECT_TRUE(flags.Markiert(8));
  modell.removeRows(0, 8);
  EXPECT_TRUE(flags.Markiert(0));
  EXPECT_EQ(flags.Anzahl(), 1);
}

// A list with its selection kept as flags: a sort carries every third row's
// mark with its node, the view paints the marks, a plain or right press on a
// selected row keeps a selection of many (for its drag or menu) and the plain
// release selects that row alone.
TEST_F(VirtualStringTreeTest, FlagSelectionSortsPaintsAndKeepsManyOnAPressOfOne) {
  baum.SetzeFlagAuswahl();
  baum.setSelectionMode(QAbstractItemView::ExtendedSelection);
  baum.OnCompareNodes = [](TVirtualStringTree*, TVirtualNode* a, TVirtualNode* b, int) {
    return TVirtualStringTree::GetNodeData<TextDaten>(a)->text.compare(TVirtualStringTree::GetNodeData<TextDaten>(b)->text);
  };
  std::vector<TVirtualNode*> knoten;
  // 7919 and 300 share no factor, so every name from n000 to n299 occurs exactly once, in mixed
  // order: i = 1 gives n119.
  for (int i = 0; i < 300; ++i) knoten.push_back(Neu(nullptr, QString::asprintf("n%03d", (i * 7919) % 300)));
  std::vector<char> jedeDritte(300);
  for (size_t i = 0; i < 300; i += 3) jedeDritte[i] = 1;
  // The flags go by row. Nothing is sorted yet, so row i is still knoten[i], and rows 0, 3 up to
  // 297 make 100 marks.
  baum.FlagAuswahl()->SetzeFlags(jedeDritte);
  auto markiert = [&] {
    QStringList l;
    for (TVirtualNode* n : baum.GetSortedSelection()) l << TVirtualStringTree::GetNodeData<TextDaten>(n)->text;
    // Sorted by name, so the lists before and after the tree's sort can be compared whatever the
    // row order.
    l.sort();
    return l;
  };
  const QStringList vorher = markiert();
  ASSERT_EQ(vorher.size(), 100);
  baum.Sort(nullptr, 0, Qt::DescendingOrder);
  EXPECT_EQ(markiert(), vorher);
  // The node pointers stay valid through the sort; the mark must follow the node and not remain at
  // its old row.
  for (size_t i = 0; i < 300; ++i) EXPECT_EQ(baum.Selected(knoten[i]), i % 3 == 0) << i;
  EXPECT_EQ(baum.SelectedCount(), 100);
  // False despite 100 selected rows, because the flags are kept apart from Qt's ranges. Code that
  // uses this tree has to ask the tree or its flag model instead.
  EXPECT_FALSE(baum.selectionModel()->hasSelection());

  Zeigen();
  baum.ScrollIntoView(baum.GetFirst(), false);
  QApplication::processEvents();
  // The view paints a selected row in the highlight colour, an unselected one not.
  TVirtualNode* oben = baum.GetFirst();
  TVirtualNode* gewaehlt = oben;
  while (!baum.Selected(gewaehlt)) gewaehlt = baum.GetNextSibling(gewaehlt);
  TVirtualNode* frei = oben;
  while (baum.Selected(frei)) frei = baum.GetNextSibling(frei);
  const QImage bild = baum.viewport()->grab().toImage();
  const QColor hell = baum.palette().color(QPalette::Active, QPalette::Highlight);
  // Compares one pixel near the left edge at mid height. The image is a grab of the viewport, so
  // the node's rectangle can be used on it directly.
  auto farbe = [&](TVirtualNode* n) {
    const QRect r = baum.GetDisplayRect(n, 0, false);
    return bild.pixelColor(r.left() + 2, r.center().y());
  };
  EXPECT_EQ(farbe(gewaehlt), hell);
  EXPECT_NE(farbe(frei), hell);

  QTest::mousePress(baum.viewport(), Qt::RightButton, {}, MitteVon(gewaehlt));
  QTest::mouseRelease(baum.viewport(), Qt::RightButton, {}, MitteVon(gewaehlt));
  EXPECT_EQ(baum.SelectedCount(), 100);
  // Press and release are sent separately to see the state between them: still 100 after the
  // press, one only after the release.
  QTest::mousePress(baum.viewport(), Qt::LeftButton, {}, MitteVon(gewaehlt));
  EXPECT_EQ(baum.SelectedCount(), 100);
  QTest::mouseRelease(baum.viewport(), Qt::LeftButton, {}, MitteVon(gewaehlt));
  EXPECT_EQ(baum.SelectedCount(), 1);
  EXPECT_TRUE(baum.Selected(gewaehlt));
  // Ctrl adds a row, Shift a stretch from the anchor, as in any list.
  QTest::mouseClick(baum.viewport(), Qt::LeftButton, Qt::ControlModifier, MitteVon(frei));
  EXPECT_EQ(baum.SelectedCount(), 2);
  // A plain click first, which leaves one row and sets the anchor for Shift. The stretch from the
  // first to the fourth row then gives 4.
  QTest::mouseClick(baum.viewport(), Qt::LeftButton, {}, MitteVon(oben));
  TVirtualNode* vierter = baum.GetNextSibling(baum.GetNextSibling(baum.GetNextSibling(oben)));
  QTest::mouseClick(baum.viewport(), Qt::LeftButton, Qt::ShiftModifier, MitteVon(vierter));
  EXPECT_EQ(baum.SelectedCount(), 4);
  baum.ClearSelection();
  EXPECT_EQ(baum.SelectedCount(), 0);
}
