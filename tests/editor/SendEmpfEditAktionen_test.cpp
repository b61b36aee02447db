// The edit tab's part of the window's idle update and of entering the tab,
// on the real window with the editor services module.
#include "HurcoTestHilfen.h"
#include "app/EditorModul.h"
#include "app/SendEmpfTest.h"
#include "editor/HurcoBaum.h"
#include "editor/HurcoProgramm.h"
#include "editor/StatusBar.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Only the name is set, as the choice of a function by its text needs no more; the other fields
// stay as NeuerSatz() leaves them.
ASatz Funktion(const QString& name) {
  ASatz s = NeuerSatz();
  s[kFeldName] = name;
  return s;
}

// Starts the window on the edit tab with the timers at rest, so a button or menu state changes
// only when a test calls ActionListAUpdate() itself. The helpers read these states back by object
// name or menu text.
class EditAktionenTest : public SendEmpfTest {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    // The editor module has to exist before the window starts, since the window's editors work
    // with SynEditDataModule1.
    ErzeugeEditorModul();
    starte();
    f().TimerEnter->stop();
    f().TimerLeerlauf->stop();  // the tests run the idle update themselves
    f().PageControl1->setCurrentWidget(f().TabSheet6);
    QApplication::clipboard()->clear();
    dialoge().reset();
  }
  void TearDown() override {
    // Reverse order of SetUp: the window goes first, so the module is still there while the window
    // is taken down.
    fenster_.reset();
    FreigebenEditorModul();
    SendEmpfTest::TearDown();
  }
  // A widget has the focus only in the active window, and the focus may arrive after some events,
  // hence the activation and the wait. A failed ASSERT_TRUE leaves this helper only, not the
  // calling test.
  void fokus(QWidget* w) {
    QApplication::setActiveWindow(&f());
    w->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->hasFocus(); }, 20000));
  }
  // Names of the enabled buttons among the edit tab's clipboard and cursor buttons and BitBtn38.
  QStringList freigegeben() {
    QStringList aus;
    // The result keeps the order of this list, so the expected lists in the tests must name the
    // buttons in the same order.
    for (QPushButton* b : {f().BitBtn38, f().BitBtn49, f().BitBtn50, f().BitBtn51, f().BitBtn52, f().BitBtn53,
                           f().BitBtn54, f().BitBtn55, f().BitBtn59})
      if (b->isEnabled()) aus << b->objectName();
    return aus;
  }
  bool menue(const char* name) { return SynEditDataModule1->MenuEintrag(QLatin1String(name))->isEnabled(); }
  // Finds the entry by its full text including the "&". An unknown text is recorded as a failure,
  // so a renamed entry is not mistaken for a disabled one.
  bool baumMenue(const QString& text) {
    for (QAction* a : f().TabelleH->PopupMenuH()->actions())
      if (a->text() == text) return a->isEnabled();
    ADD_FAILURE() << text.toStdString();
    return false;
  }
  void setzeTabelle(const TSatzListe& t) {
    f().Funktionen.SetzeTabelle(t);
    f().SetzeAnzahlPosA();
    f().FunktionanBearbeitenAuswahl();
  }
};

TEST_F(EditAktionenTest, TextButtonsAndTheContextMenuFollowSelectionClipboardUndoAndFocus) {
  TSynEdit* e = f().SynMemoB;
  e->SetText("N10 G01 X5\r\nN20 M30");
  fokus(e);
  ASSERT_EQ(SynEditDataModule1->SynEdit, e);
  f().ActionListAUpdate();
  // Nothing is selected and SetUp emptied the clipboard, so cutting and pasting are both off.
  EXPECT_EQ(freigegeben(), (QStringList{"BitBtn53", "BitBtn54", "BitBtn55", "BitBtn59"}));
  EXPECT_FALSE(menue("Ausschneiden1"));
  EXPECT_FALSE(menue("Einfgen1"));

  e->SelectAll();
  QApplication::clipboard()->setText("G0");
  f().ActionListAUpdate();
  EXPECT_EQ(freigegeben(), (QStringList{"BitBtn49", "BitBtn50", "BitBtn51", "BitBtn52", "BitBtn53", "BitBtn54",
                                        "BitBtn55", "BitBtn59"}));
  EXPECT_TRUE(menue("Ausschneiden1") && menue("Kopieren1") && menue("Lschen1") && menue("Einfgen1"));

  // Replacing the selection leaves a step to undo and nothing selected: undo comes on and cutting
  // goes off.
  e->SetSelText("M2");
  f().ActionListAUpdate();
  EXPECT_TRUE(menue("Rueckgaengig1"));
  EXPECT_FALSE(menue("Ausschneiden1"));

  // Outside the editor the buttons rest; on another tab the shared menu serves other editors again.
  fokus(f().EditKA);
  f().ActionListAUpdate();
  EXPECT_EQ(freigegeben(), QStringList());
  f().PageControl1->setCurrentWidget(f().TabSheet3);
  f().ActionListAUpdate();
  EXPECT_TRUE(menue("Ausschneiden1") && menue("Einfgen1"));
}

TEST_F(EditAktionenTest, TheCaretLineChoosesTheFunctionAndTheStatusBarShowsTheCaret) {
  setzeTabelle({Funktion("G81"), Funktion("G0")});
  TSynEdit* e = f().SynMemoB;
  e->SetText("N10\r\nG0 X10 G81 R2");
  fokus(e);
  e->SetCaretXY({3, 2});
  f().ActionListAUpdate();
  EXPECT_EQ(f().ComboBoxFA->currentIndex(), 1);
  EXPECT_EQ(f().ListBoxFA->currentRow(), 1);
  EXPECT_TRUE(f().BitBtn38->isEnabled());
  EXPECT_EQ(f().StatusBarSynMemo->PanelText(0).simplified(), "2:2 3");

  // Chosen by hand, the choice stays until the caret moves.
  f().ComboBoxFA->setCurrentIndex(0);
  f().ActionListAUpdate();
  EXPECT_EQ(f().ComboBoxFA->currentIndex(), 0);
  e->SetCaretXY({1, 1});
  f().ActionListAUpdate();
  EXPECT_EQ(f().ComboBoxFA->currentIndex(), -1);
  EXPECT_EQ(f().ListBoxFA->currentRow(), -1);
  EXPECT_FALSE(f().BitBtn38->isEnabled());
  EXPECT_EQ(f().StatusBarSynMemo->PanelText(0).simplified(), "1:2 1");
}

TEST_F(EditAktionenTest, TreeButtonsAndTheTreeMenuFollowTheFocusedNodeAndTheNodeClipboard) {
  setzeTabelle({Funktion("1"), Funktion("35")});
  f().SetzeEditorSynMemoBTabelleH(true);
  auto wurzel = std::make_unique<THurcoKnoten>();
  HurcoTextEinlesen(HurcoText(HurcoBeispielZeilen()), *wurzel);
  // The model takes over the root, so wurzel is empty from here on and nodes are reached through
  // the model.
  f().TabelleH->modell()->setzeBaum(std::move(wurzel));
  THurcoGriff block = nullptr;
  // The sample has a single block of type 49. It is picked for its data lines, as the last part of
  // the test needs a child node to focus.
  for (THurcoGriff k = ersterKnoten(f().TabelleH->modell()->wurzel()); k; k = k->naechster())
    if (k->istSatz() == HurcoBlock && k->typ() == 49) block = k;
  ASSERT_TRUE(block && block->anzahl() > 0);
  f().TabelleH->fokussiere(block);
  f().ComboBoxFA->clear();
  f().ComboBoxFA->addItems({"1  Kopf", "35 Bohren"});
  f().ComboBoxFA->setCurrentIndex(0);
  f().ActionListAUpdate();
  // BitBtn51 is missing because no node has been copied yet; BitBtn38 is on because function 1 may
  // stand on the root level.
  EXPECT_EQ(freigegeben(), (QStringList{"BitBtn38", "BitBtn49", "BitBtn50", "BitBtn52", "BitBtn54", "BitBtn55"}));
  EXPECT_TRUE(baumMenue("&Ausschneiden"));
  EXPECT_FALSE(baumMenue("&Einfügen"));

  // Copying fills the node clipboard, which brings BitBtn51 and the paste entry. The change to
  // function 35 takes BitBtn38 away at the same time.
  f().TabelleH->Kopieren();
  f().ComboBoxFA->setCurrentIndex(1);  // a sub-block function does not go on the root level
  f().ActionListAUpdate();
  EXPECT_EQ(freigegeben(), (QStringList{"BitBtn49", "BitBtn50", "BitBtn51", "BitBtn52", "BitBtn54", "BitBtn55"}));
  EXPECT_TRUE(baumMenue("&Einfügen"));

  // A data line of the block takes no commands.
  f().TabelleH->fokussiere(block->erstesKind());
  f().ActionListAUpdate();
  EXPECT_EQ(freigegeben(), (QStringList{"BitBtn54", "BitBtn55"}));
  EXPECT_FALSE(baumMenue("&Kopieren"));
  EXPECT_FALSE(baumMenue("&Löschen"));
  EXPECT_TRUE(baumMenue("Zum ersten Eintrag"));
}

TEST_F(EditAktionenTest, EnteringTheTabCountsAnEmptyUnnamedProgramAsSavedAndChoosesTheView) {
  // The work is done on the change of tab, so the helper has to leave the tab first; selecting the
  // current tab again would trigger nothing.
  const auto betrete = [this] {
    f().PageControl1->setCurrentWidget(f().TabSheet3);
    f().PageControl1->setCurrentWidget(f().TabSheet6);
  };
  f().SynMemoB->SetText("N10");
  EditorGesichert = false;
  f().LabelPDateiStatus->setText(QStringLiteral("ge\u00e4ndert"));
  // Cleared so that the check below proves that entering the tab sets the editor.
  SynEditDataModule1->SynEdit = nullptr;
  betrete();
  EXPECT_FALSE(EditorGesichert);
  // The tab's editor is the one the services module and the search work on.
  EXPECT_EQ(SynEditDataModule1->SynEdit, f().SynMemoB);
  EXPECT_EQ(f().ActiveSynMemo, f().SynMemoB);

  // Now the text is empty and the program still unnamed, so entering sets the saved flag, the
  // status text and the editor's own modified state together.
  f().SynMemoB->SetText("");
  betrete();
  EXPECT_TRUE(EditorGesichert);
  EXPECT_EQ(f().LabelPDateiStatus->text(), QStringLiteral("nicht ge\u00e4ndert"));
  EXPECT_FALSE(f().SynMemoB->Modified());

  // A saved program follows the settings' view; an unsaved one keeps its own.
  f().EditorVergleichKonvertierenTyp = 2;
  // The text is still empty, but the program gets a name below and so no longer counts as saved on
  // entry. The tree therefore stays off until the flag is set by hand.
  EditorGesichert = false;
  f().LabelBDateiName->setText("P1.HD3");
  betrete();
  EXPECT_FALSE(f().TabelleHAktiv());
  EditorGesichert = true;
  betrete();
  EXPECT_TRUE(f().TabelleHAktiv());
}

} // namespace
