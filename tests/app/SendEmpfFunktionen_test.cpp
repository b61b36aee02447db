/*
 * Drives the main window's function table through its widgets, then checks how a function gets
 * from that table into the program editor: through the input dialog, or directly in editor mode.
 * The main fixture starts the window on a settings folder; a test then loads a table from a file
 * or sets it directly, acts by key events or handler calls, and reads back widgets, editor lines,
 * files and the recorded dialogs. Replies to dialogs are queued before the call that asks for
 * them, since that call returns only after the dialog is done. Further tests cover renumbering,
 * new programs from templates, the remark search and the block input dialog.
 */
#include "SendEmpfTest.h"

#include "settings/SendEmpfVariablen.h"
#include "editor/BemSuchen.h"
#include "editor/FunktionsEingabeDialog.h"
#include "editor/SatzEingabeDialog.h"
#include "support/DateiWahlMerker.h"
#include "editor/SynEdit.h"
#include "common/Mil_VAR.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Starts from NeuerSatz() and changes the name alone, so the other fields keep the defaults of a
// new record. Returned by value: a test can add arguments before it hands the record to
// setzeTabelle.
ASatz Funktion(const QString& name) {
  ASatz s = NeuerSatz();
  s[kFeldName] = name;
  return s;
}

// Fills the five fields of argument row r, counted from 0. All five are written, so leaving out
// the last two parameters makes the argument mandatory and its input empty.
void Argument(ASatz& s, int r, const QString& beschreibung, const QString& beginn, const QString& typ,
              const QString& art = QStringLiteral("Muss Eingabe"), const QString& eingabe = {}) {
  s[ArgFeld(r, afBeschreibung)] = beschreibung;
  s[ArgFeld(r, afBeginn)] = beginn;
  s[ArgFeld(r, afTyp)] = typ;
  s[ArgFeld(r, afArt)] = art;
  s[ArgFeld(r, afEingabe)] = eingabe;
}

class SendEmpfFunktionenTest : public SendEmpfTest {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    starteMitEinstellungsOrdner();
    // Forgets whatever dialogs the start brought up; the tests below compare exact dialog counts.
    dialoge().reset();
  }
  QString konfig(const QString& name) { return pfad("Konfig/" + name); }
  // Puts a table in without any file. The window's own methods must follow, because the tests read
  // the widgets and not just the table. The unsaved mark stays off, which the copy and page key
  // tests rely on.
  void setzeTabelle(const TSatzListe& t) {
    f().Funktionen.SetzeTabelle(t);
    f().SetzeAnzahlPosA();
    f().TabelleAClick();
    f().FunktionanBearbeitenAuswahl();
  }
  // The function tab in front with the focus in one of its lists.
  void fokus(QWidget* w) {
    // Key events need a visible page and an active window, so tab and window come first and the
    // focus last. The focus arrives through the event loop, hence the wait of up to 20 seconds. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    f().PageControl1->setCurrentWidget(f().TabSheet8);
    QApplication::setActiveWindow(&f());
    w->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->hasFocus(); }, 20000));
  }
  // Reads the names through the view's model, in row order, so a test sees what the list shows.
  QStringList namen() {
    QStringList n;
    for (int i = 0; i < f().TabelleA->model()->rowCount(); ++i)
      n << f().TabelleA->model()->index(i, 0).data().toString();
    return n;
  }
  // Creates the editor on first use and keeps it in the window's own member, so later calls and
  // the window's handlers work on the same object. The tab page is its parent and deletes it.
  TSynEdit* editor() {
    if (!f().SynMemoB) {
      f().SynMemoB = new TSynEdit(f().TabSheet6);
      f().TabSheet6->layout()->addWidget(f().SynMemoB);
    }
    return f().SynMemoB;
  }
};

TEST_F(SendEmpfFunktionenTest, SelectingSettingsReadsTheTableAndAMissingFileGivesOneEmptyFunction) {
  SchreibeDatei(konfig("Fraese.CNC"), "[Schnittstelle]\r\n");
  // The function table lies beside the settings file under the same base name: Fraese.CNC goes
  // with Fraese.FUN.
  SchreibeDatei(konfig("Fraese.FUN"), LeseDatei(TestDaten("funktionen/G81.FUN")));
  waehleEinstellung("Fraese.CNC");
  f().ComboBox1Change(nullptr);
  EXPECT_EQ(namen(), QStringList({"G81"}));
  EXPECT_EQ(f().ComboBoxFA->count(), 1);
  EXPECT_TRUE(f().GesichertA);

  SchreibeDatei(konfig("Leer.CNC"), "[Editor]\r\nEinfuegemodus-Funktion=1\r\nSchrittweite=10\r\n");
  waehleEinstellung("Leer.CNC");
  f().ComboBox1Change(nullptr);
  // No Leer.FUN exists. The list then holds one function with an empty name, not zero rows, and
  // the file name is set all the same, so a later save has its target.
  EXPECT_EQ(namen(), QStringList({""}));
  EXPECT_EQ(f().FunktionenDateiName, konfig("Leer.FUN"));
  EXPECT_TRUE(f().GesichertA);
  // The machine's insert mode and numbering come with it, and edits go back into its settings.
  EXPECT_EQ(f().ComboBox3->currentText(), "Editor");
  EXPECT_EQ(f().EditSW->text(), "10");
  // The new value has to reach the active settings on the text change itself, without Return or a
  // change of focus.
  f().EditSW->setText("2");
  EXPECT_EQ(f().AktiveEinstellungen().C.Schrittweite, "2");
}

TEST_F(SendEmpfFunktionenTest, TypingANameShowsItAndSavingWritesTheGoldenFile) {
  SchreibeDatei(konfig("M1.CNC"), "[Schnittstelle]\r\n");
  waehleEinstellung("M1.CNC");
  // M1.FUN is missing, so the table starts with one unnamed function. The typing below names that
  // row, which is why the list still has one entry afterwards.
  f().ComboBox1Change(nullptr);
  ASSERT_FALSE(f().Sichern1->isEnabled());
  fokus(f().EditF1);
  QTest::keyClicks(f().EditF1, "g81");
  EXPECT_EQ(f().EditF1->text(), "G81");
  EXPECT_EQ(namen(), QStringList({"G81"}));
  EXPECT_FALSE(f().GesichertA);
  EXPECT_TRUE(f().Sichern1->isEnabled());
  EXPECT_EQ(f().LabelFunktionVorschau->text(), "\"G81\"");
  QTest::keyClick(f().EditF1, Qt::Key_F2);
  EXPECT_TRUE(f().GesichertA);
  // Compares the whole file byte for byte. The same golden file serves as input in other tests
  // here, so a change of the format touches both reading and writing.
  EXPECT_EQ(LeseDatei(konfig("M1.FUN")), LeseDatei(TestDaten("funktionen/G81.FUN")));
}

TEST_F(SendEmpfFunktionenTest, AnImportIsWrittenToTheCurrentSettingsWhenTheNextSelectionSavesIt) {
  SchreibeDatei(konfig("A.CNC"), "[Schnittstelle]\r\n");
  SchreibeDatei(konfig("B.CNC"), "[Schnittstelle]\r\n");
  SchreibeDatei(pfad("Fremd.FUN"), LeseDatei(TestDaten("funktionen/G81.FUN")));
  waehleEinstellung("A.CNC");
  f().ComboBox1Change(nullptr);
  dialoge().antworteDatei(pfad("Fremd.FUN"));
  f().Import2Click(nullptr);
  EXPECT_EQ(namen(), QStringList({"G81"}));
  EXPECT_FALSE(f().GesichertA);
  // The import brings in the content only: saving still goes to A.FUN, not to the imported file.
  EXPECT_EQ(f().FunktionenDateiName, konfig("A.FUN"));

  // Queued before the selection changes, since the question appears during that change. The old
  // table must be written to A.FUN before B's table takes its place.
  dialoge().antworte(dlg::Ja);
  waehleEinstellung("B.CNC");
  f().ComboBox1Change(nullptr);
  ASSERT_FALSE(dialoge().gezeigt.isEmpty());
  EXPECT_TRUE(dialoge().gezeigt.last().text.startsWith("Die Funktionen wurden ge\u00e4ndert"));
  EXPECT_EQ(LeseDatei(konfig("A.FUN")), LeseDatei(TestDaten("funktionen/G81.FUN")));
  EXPECT_EQ(namen(), QStringList({""}));
}

TEST_F(SendEmpfFunktionenTest, SavingBeforeAnySettingsWereReadIsRefused) {
  f().ASichernClick(nullptr);
  ASSERT_EQ(fehlerDialoge().size(), 1);
  EXPECT_TRUE(fehlerDialoge()[0].text.startsWith("Funktionen sichern nicht m\u00f6glich!"));
}

TEST_F(SendEmpfFunktionenTest, AFailedSaveIsLoggedKeepsTheOldFileAndStaysUnsaved) {
  SchreibeDatei(konfig("M1.CNC"), "[Schnittstelle]\r\n");
  waehleEinstellung("M1.CNC");
  f().ComboBox1Change(nullptr);
  // A folder in the file's place refuses the replace, for root as well.
  QDir().mkpath(konfig("M1.FUN"));
  // The table counts as saved after loading, so the mark is cleared by hand. Only then does the
  // check after the failed save show that the save did not set it.
  f().GesichertA = false;
  f().ASichernClick(nullptr);
  EXPECT_FALSE(f().GesichertA);
  EXPECT_TRUE(QFileInfo(konfig("M1.FUN")).isDir());
  const QString log = f().FehlerLog().Zeilen().join('\n');
  EXPECT_TRUE(log.contains("Fehler (121) Funktionen Sichern"));
  EXPECT_TRUE(log.contains("Fehler beim Sichern der Funktionen (" + konfig("M1.FUN") + ")!"));
}

TEST_F(SendEmpfFunktionenTest, CopyAndPasteByKeysInTheFunctionList) {
  setzeTabelle({Funktion("G0"), Funktion("G81")});
  fokus(f().TabelleA);
  f().TabelleA->setCurrentIndex(f().TabelleA->model()->index(1, 0));
  EXPECT_TRUE(f().PosCopy1->isEnabled());
  QTest::keyClick(f().TabelleA, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(f().GesichertA);  // copying changes nothing
  QTest::keyClick(f().TabelleA, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(f().TabelleA, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(namen(), QStringList({"G0", "G81", "G81?", "G81??"}));
  EXPECT_FALSE(f().GesichertA);
  EXPECT_EQ(f().EditF1->text(), "G81??");
}

TEST_F(SendEmpfFunktionenTest, DeletingAnArgumentRowKeepsSixtyRowsAndTheArgumentListRefusesNewRows) {
  ASatz g81 = Funktion("G81");
  Argument(g81, 0, "X", "X", "Komma Zahl");
  Argument(g81, 1, "Z", "Z", "Text Block");
  setzeTabelle({g81});
  fokus(f().TabelleB);
  // The argument list has a fixed length of 60 rows, so inserting is disabled while it has the
  // focus.
  EXPECT_FALSE(f().ZeileEinf1->isEnabled());
  f().TabelleB->setCurrentIndex(f().TabelleB->model()->index(0, 0));
  QTest::keyClick(f().TabelleB, Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(f().TabelleB->model()->rowCount(), 60);
  // The rows below the deleted one move up: Z goes from row 1 to row 0. A fresh row with the
  // default type fills the end at index 59.
  EXPECT_EQ(f().Funktionen.Aktuell()[ArgFeld(0, afBeginn)], "Z");
  EXPECT_EQ(f().Funktionen.Aktuell()[ArgFeld(59, afTyp)], "Beliebige Zahl");
  // The row now shown is a text block: the button stands in place of the input field.
  EXPECT_TRUE(f().SpeedButtonBlochE->isVisibleTo(f().TabSheet8));
  EXPECT_FALSE(f().EditF5->isVisibleTo(f().TabSheet8));
}

// The block input takes typed text; its file choice starts in the send folder
// with the machine's extension.
TEST_F(SendEmpfFunktionenTest, BlockInputTakesTypedTextAndOpensFromTheSendFolder) {
  ASatz g81 = Funktion("G81");
  Argument(g81, 0, "Kopf", "", "Text Block");
  setzeTabelle({g81});
  f().DatenPfadO = pfad("senden");
  f().DatenEXTLaden = ".NC";
  f().TabelleB->setCurrentIndex(f().TabelleB->model()->index(0, 0));
  // The function tab was not brought to the front here. isVisibleTo asks whether the button would
  // show if its page did, so the check does not depend on the current tab.
  ASSERT_TRUE(f().SpeedButtonBlochE->isVisibleTo(f().TabSheet8));
  bool gesehen = false;
  DateiWahlMerker wahl;
  // click() below stays inside the modal dialog's event loop, so the script has to be scheduled
  // first and runs once that loop turns. If no such dialog is active it returns early, and gesehen
  // stays false.
  QTimer::singleShot(0, [&] {
    auto* b = qobject_cast<TBlockEingabe1*>(QApplication::activeModalWidget());
    if (!b) return;
    gesehen = true;
    // Keys go to the inner widget that holds the focus, if there is one, otherwise to the editor
    // itself.
    QWidget* editor = b->SynMemoB->focusWidget() ? b->SynMemoB->focusWidget() : b->SynMemoB;
    QTest::keyClicks(editor, "G17");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "G90");
    QTest::keyClick(editor, Qt::Key_F3);  // the file choice, cancelled
    QTest::keyClick(editor, Qt::Key_F2);
  });
  f().SpeedButtonBlochE->click();
  ASSERT_TRUE(gesehen);
  EXPECT_EQ(wahl.start, pfad("senden"));
  EXPECT_EQ(wahl.filter, "CNC-Dateien (*.NC);;Alle-Dateien (*)");
  // The field holds the block on one line with its line break encoded. Decoded, it is the two
  // typed lines, so the cancelled file choice has not touched the text.
  EXPECT_EQ(ZeilenumbruchDekodieren(f().EditF5->text()), "G17\r\nG90");
}

// A function with a long text block shows its preview cut at the label's
// edge: the window keeps its width.
TEST_F(SendEmpfFunktionenTest, ALongTextBlockDoesNotWidenTheWindow) {
  f().PageControl1->setCurrentWidget(f().TabSheet8);
  QApplication::processEvents();
  const int vorher = f().minimumSizeHint().width();
  const int breite = f().width();
  QStringList zeilen;
  // Each line uses its index three times: i = 7 gives "N7 G1 X7 Y7 F500".
  for (int i = 0; i < 200; ++i) zeilen << QStringLiteral("N%1 G1 X%1 Y%1 F500").arg(i);
  ASatz kopf = Funktion("KOPF");
  Argument(kopf, 0, "Kopf", "", "Text Block", "Muss Eingabe", ZeilenumbruchKodieren(zeilen.join("\r\n")));
  setzeTabelle({kopf});
  QApplication::processEvents();
  // Makes sure the label really holds the long text; with a short one the width checks below would
  // prove nothing.
  ASSERT_GT(f().LabelFunktionVorschau->text().size(), 2000);
  EXPECT_LE(f().minimumSizeHint().width(), vorher);
  EXPECT_EQ(f().width(), breite);
}

TEST_F(SendEmpfFunktionenTest, PageKeysInTheFieldsWalkThroughFunctionsAndBeepAtTheEnd) {
  setzeTabelle({Funktion("G0"), Funktion("G81")});
  fokus(f().EditF1);
  QTest::keyClick(f().EditF1, Qt::Key_PageDown);
  EXPECT_EQ(f().EditF1->text(), "G81");
  // Already on the last function: the key does not wrap round to G0, it beeps once and leaves row
  // and focus alone.
  QTest::keyClick(f().EditF1, Qt::Key_PageDown);
  EXPECT_EQ(dialoge().piepser, 1);
  EXPECT_EQ(f().EditF1->text(), "G81");
  EXPECT_TRUE(f().EditF1->hasFocus());
  EXPECT_TRUE(f().GesichertA);  // showing another function changes nothing
}

// Runs the function input dialog of the next insertion with a script.
void imDialog(TSendEmpf1& w, std::function<void(TFunktionEingabe1&)> tun) {
  // Call this before the insertion, which returns only after the dialog is closed; the script must
  // therefore end by accepting or cancelling. The script is copied into the timer because this
  // helper returns before it runs, and the window as context object drops the timer if it is
  // destroyed first.
  QTimer::singleShot(0, &w, [&w, tun] {
    auto* d = w.findChild<TFunktionEingabe1*>();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->isVisible());
    tun(*d);
  });
}

TEST_F(SendEmpfFunktionenTest, DialogBuildsTheFunctionAndAnEmptyMandatoryFieldBlocksAccepting) {
  ASatz g0 = Funktion("G0");
  Argument(g0, 0, "X-Wert", "X", "Komma Zahl");
  Argument(g0, 1, "Y-Wert", "Y", "Komma Zahl", "Kann Eingabe");
  Argument(g0, 2, "Z-Wert", "Z", "Komma Zahl");
  setzeTabelle({g0});
  editor()->SetText("N10 \r\nN20");
  f().ComboBox3->setCurrentIndex(0);
  f().ComboBoxFA->setCurrentIndex(0);
  bool blockiert = false;
  imDialog(f(), [&](TFunktionEingabe1& d) {
    // X and Z are mandatory, Y is optional. With only X filled the accept button is still
    // disabled; after Z it can be accepted, and the empty Y leaves no trace in the result: G0,
    // X10, Z-5.5.
    d.Zeilen[0].Edit->setText("10");
    blockiert = !d.BitBtn2->isEnabled();
    d.Zeilen[2].Edit->setText("-5.5");
    d.BitBtn2Click();
  });
  // Column 5 is just behind the four characters of "N10 ", so the call is added after the line
  // number.
  editor()->SetCaretXY({5, 1});
  f().BitBtn38Click(nullptr);
  EXPECT_TRUE(blockiert);
  EXPECT_EQ(editor()->Lines().Strings(0), "N10 G0X10Z-5.5");
  EXPECT_FALSE(editor()->SelAvail());
}

TEST_F(SendEmpfFunktionenTest, DialogCancelCollapsesTheSelectionAndChangesNothing) {
  ASatz g0 = Funktion("G0");
  Argument(g0, 0, "X-Wert", "X", "Komma Zahl");
  setzeTabelle({g0});
  editor()->SetText("G0 X1");
  // The call standing in the caret line is selected for the replacement.
  f().ComboBoxFA->setCurrentIndex(0);
  imDialog(f(), [](TFunktionEingabe1& d) { d.BitBtn1Click(); });
  f().BitBtn38Click(nullptr);
  EXPECT_EQ(editor()->Text(), "G0 X1");
  EXPECT_FALSE(editor()->SelAvail());
  // The selected call has five characters; cancelling puts the caret behind it, at column 6.
  EXPECT_EQ(editor()->CaretXY().Char, 6);
}

TEST_F(SendEmpfFunktionenTest, ReadOnlyFieldsAreAcceptedAtOnceWithoutRepeatingACheckMessage) {
  ASatz g4 = Funktion("G4");
  // A default that fails its own type's check, in a field the user cannot change.
  Argument(g4, 0, "Zeit", "F", "Ganze Zahl", "Keine Eingabe", "1,5");
  setzeTabelle({g4});
  editor()->SetText("");
  f().ComboBoxFA->setCurrentIndex(0);
  // No script is scheduled: with nothing to enter, the insertion has to finish by itself. The
  // value 1,5 is no whole number, yet it is taken over unchanged behind the F and raises no
  // message.
  f().BitBtn38Click(nullptr);
  EXPECT_EQ(editor()->Text(), "G4F1,5");
  EXPECT_TRUE(fehlerDialoge().isEmpty());
}

TEST_F(SendEmpfFunktionenTest, ATextBlockArgumentDropsTheCommandPrefix) {
  ASatz kopf = Funktion("KOPF");
  // The character pair 209, 208 is the encoded line break inside a stored block. It comes out as
  // two editor lines, and the function name KOPF is not written.
  Argument(kopf, 0, "Kopf", "", "Text Block", "Kann Eingabe", QString("G17") + QChar(209) + QChar(208) + "G90");
  setzeTabelle({kopf});
  editor()->SetText("");
  f().ComboBoxFA->setCurrentIndex(0);
  imDialog(f(), [](TFunktionEingabe1& d) { d.BitBtn2Click(); });
  f().BitBtn38Click(nullptr);
  EXPECT_EQ(editor()->Lines().Count(), 2);
  EXPECT_EQ(editor()->Lines().Strings(0), "G17");
  EXPECT_EQ(editor()->Lines().Strings(1), "G90");
}

TEST_F(SendEmpfFunktionenTest, EditorModeInsertsG81XWithTheCaretBehindTheX) {
  ASatz g81 = Funktion("G81");
  Argument(g81, 0, "X", "X", "Komma Zahl");
  setzeTabelle({Funktion("G0"), g81});
  editor()->SetText("N5\r\n\r\nM30");
  editor()->SetCaretXY({1, 2});
  f().ComboBox3->setCurrentIndex(1);
  f().ComboBoxFA->setCurrentIndex(1);
  EXPECT_TRUE(f().BitBtn38->isEnabled());
  f().BitBtn38Click(f().BitBtn38);
  EXPECT_EQ(editor()->Lines().Strings(1), "G81X");
  EXPECT_EQ(editor()->CaretXY().Line, 2);
  EXPECT_EQ(editor()->CaretXY().Char, 5);
}

TEST_F(SendEmpfFunktionenTest, ShiftSpaceReplacesTheCallInTheCaretLineByThePreselectedFunction) {
  ASatz g81 = Funktion("G81");
  Argument(g81, 0, "X", "X", "Komma Zahl");
  setzeTabelle({Funktion("G0"), g81});
  editor()->SetText("N5 G81 X7 (alt)");
  editor()->SetCaretXY({3, 1});
  f().PageControl1->setCurrentWidget(f().TabSheet6);
  // With the timer stopped and the preselection called by hand, the outcome does not depend on
  // timing.
  f().TimerEnter->stop();
  f().ComboBox3->setCurrentIndex(1);
  f().FunktionsVorauswahlAktualisieren();
  int taste = Qt::Key_Space;
  // The handler takes the key by reference and sets it to 0 to mark it as used up.
  f().SynMemoBKeyUp(taste, Qt::ShiftModifier);
  EXPECT_EQ(taste, 0);
  // The old call goes together with its value and the blank behind it ("G81 X7 "); the line number
  // and the remark in brackets stay.
  EXPECT_EQ(editor()->Lines().Strings(0), "N5 G81X(alt)");
}

TEST_F(SendEmpfFunktionenTest, AnOpenedProgramGetsItsOwnPreselectionWithTheCaretOnTheSamePlace) {
  setzeTabelle({Funktion("G81"), Funktion("G0")});
  f().PageControl1->setCurrentWidget(f().TabSheet6);
  editor()->SetText("G0 X1");
  editor()->SetCaretXY({1, 1});
  f().FunktionsVorauswahlAktualisieren();
  ASSERT_EQ(f().ComboBoxFA->currentIndex(), 1);
  SchreibeDatei(pfad("P.NC"), "G81 R2\r\n");
  dialoge().antworteDatei(pfad("P.NC"));
  f().BitBtn8Click(f().BitBtn8);
  ASSERT_EQ(editor()->CaretXY().Line, 1);
  ASSERT_EQ(editor()->CaretXY().Char, 1);
  f().FunktionsVorauswahlAktualisieren();
  EXPECT_EQ(f().ComboBoxFA->currentIndex(), 0);
}

TEST_F(SendEmpfFunktionenTest, TheCaretLinePreselectsTheFunctionStandingFirst) {
  // The table lists G81 first while the line begins with G0. Index 1 therefore proves that the
  // place in the line decides, not the order of the table.
  setzeTabelle({Funktion("G81"), Funktion("G0")});
  editor()->SetText("G0 X10 G81 R2");
  f().PageControl1->setCurrentWidget(f().TabSheet6);
  f().FunktionsVorauswahlAktualisieren();
  EXPECT_EQ(f().ComboBoxFA->currentIndex(), 1);
  EXPECT_EQ(f().ListBoxFA->currentRow(), 1);
  EXPECT_TRUE(f().BitBtn38->isEnabled());
}

class NummerierungTest : public SendEmpfFunktionenTest {
protected:
  // Sets the text anew on each call, so results do not build on each other. The first queued reply
  // is the start line, the second the end line.
  QStringList nummeriere(bool alle, const QString& von, const QString& bis) {
    editor()->SetText("N10 G01 X5\r\nN20 G00\r\n(KOMMENTAR)\r\nN30 M30");
    // The X's give the number's place and least width, padded with blanks on the left: 5 becomes
    // "N   5 ", 10 becomes "N  10 ". A longer number is not cut, as the overflow test shows.
    f().EditFN->setText("N XXX ");
    f().EditSW->setText("5");
    f().CheckBoxNAlle->setChecked(alle);
    dialoge().antworteEingabe(von);
    dialoge().antworteEingabe(bis);
    f().BitBtn15Click(nullptr);
    QStringList z;
    for (int i = 0; i < editor()->Lines().Count(); ++i) z << editor()->Lines().Strings(i);
    return z;
  }
};

TEST_F(NummerierungTest, RenumbersTheRangeWithAndWithoutAlle) {
  // Numbering starts with the step itself. Without "Alle" the remark line has no number to
  // replace, so it is skipped and uses up no step: 5, 10, 15. With it, the remark takes 15 and M30
  // gets 20. The range 0 to 99 may reach beyond the four lines.
  EXPECT_EQ(nummeriere(false, "1", "4"), QStringList({"N   5 G01 X5", "N  10 G00", "(KOMMENTAR)", "N  15 M30"}));
  EXPECT_FALSE(EditorGesichert);
  EXPECT_EQ(nummeriere(true, "0", "99"),
            QStringList({"N   5 G01 X5", "N  10 G00", "N  15 (KOMMENTAR)", "N  20 M30"}));
  EXPECT_EQ(editor()->Lines().FileFormat(), sffDos);
}

TEST_F(NummerierungTest, WrongInputChangesNothingAndAnOverflowStopsWithItsMessage) {
  EXPECT_EQ(nummeriere(true, "x", "4")[0], "N10 G01 X5");
  ASSERT_EQ(fehlerDialoge().size(), 1);
  EXPECT_EQ(fehlerDialoge()[0].text, "Falsche Eingabe! Geben sie nur ganze Zahlen ein!");
  dialoge().reset();
  editor()->SetText("N1 A\r\nN2 B\r\nN3 C");
  f().EditSW->setText("1500000000");
  dialoge().antworteEingabe("1");
  dialoge().antworteEingabe("3");
  f().BitBtn15Click(nullptr);
  ASSERT_EQ(fehlerDialoge().size(), 1);
  EXPECT_EQ(fehlerDialoge()[0].text, "Fehler bei Nummerierung Zeile 2! Es wurde abgebrochen! Bitte Nummerierung Pr\u00fcfen!");
  EXPECT_EQ(editor()->Lines().Strings(0), "N 1500000000 A");
  EXPECT_EQ(editor()->Lines().Strings(1), "N2 B");
}

TEST_F(SendEmpfFunktionenTest, ANewProgramFromATemplateKeepsItsTextButNotItsName) {
  QDir().mkpath(pfad("Vorlagen-Neu"));
  SchreibeDatei(pfad("Vorlagen-Neu/Fraesen.NC"), "%\r\nG17 G90\r\nM30\r\n");
  editor()->SetText("alt");
  // Unsaved text makes the window ask first. Cancelling keeps the text; "Nein" discards it and
  // goes on to the choice of template.
  EditorGesichert = false;
  dialoge().antworte(dlg::Abbrechen);
  f().BitBtn5Click(f().BitBtn5);
  EXPECT_EQ(editor()->Text(), "alt");

  dialoge().antworte(dlg::Nein);
  dialoge().antworteDatei(pfad("Vorlagen-Neu/Fraesen.NC"));
  f().BitBtn5Click(f().BitBtn5);
  EXPECT_EQ(editor()->Lines().Strings(1), "G17 G90");
  EXPECT_EQ(f().LabelBDateiName->text(), "Unbenannt");
  EXPECT_TRUE(EditorGesichert);

  // The same handler serves both buttons and tells them apart by the sender: this one gives an
  // empty program without asking for a template.
  f().BitBtn5Click(f().BitBtn41);
  EXPECT_EQ(editor()->Text(), "");
  EXPECT_TRUE(EditorGesichert);
}

// Works on the search dialog alone, without the main window. Both remark files contain the search
// word, but only Teil.BEM has a program of the same base name. The replacement for ZeileAnzeigen
// turns a tab into visible text, so a test can tell the displayed line from the raw one.
class BemSuchenTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    SchreibeDatei(pfad("Teil.BEM"), "Spannen\tin Vorrichtung\r\n");
    SchreibeDatei(pfad("Waise.BEM"), "Vorrichtung\r\n");
    SchreibeDatei(pfad("Teil.NC"), "%\r\nN10 G0\r\n");
    d.LabelSuchVerzeichnis->setText(m_dir.path());
    d.SetzeDateiArten({"*.BEM", "*.NC", "*.BAK", "*.*"}, {true, true, false, false});
    d.DatenEXTBem = ".BEM";
    d.DatenEXT2 = ".NC";
    d.ZeileAnzeigen = [](const QString& z) { return QString(z).replace('\t', "$09"); };
  }
  TBemSuchen1 d;
};

TEST_F(BemSuchenTest, ARemarkHitShowsItsLineAndHandsOverItsProgram) {
  d.EditSuch->setText("vorrichtung");
  d.CheckBoxImDateinamen->setChecked(false);
  d.CheckBoxImDateininhalt->setChecked(false);
  // With both places to search switched off, the search switches both on again.
  d.BitBtn43Click();
  EXPECT_TRUE(d.CheckBoxImDateinamen->isChecked());
  EXPECT_TRUE(d.CheckBoxImDateininhalt->isChecked());
  // The search ignores case. Waise.BEM contains the word too but has no Waise.NC beside it, so one
  // hit remains.
  ASSERT_EQ(d.TabelleA->topLevelItemCount(), 1);
  const QTreeWidgetItem* t = d.TabelleA->topLevelItem(0);
  EXPECT_EQ(t->text(0), "Teil.BEM");
  EXPECT_EQ(t->text(2), "Spannen$09in Vorrichtung");
  EXPECT_EQ(t->text(4), pfad("Teil.NC"));
  EXPECT_TRUE(d.BitBtn1->isEnabled());
  // The preview shows the file's own text with the real tab, unlike the hit's column.
  EXPECT_EQ(d.SynMemoS->Lines().Strings(0), "Spannen\tin Vorrichtung");
  QString uebergeben;
  d.Uebernehmen = [&](const QString& p) {
    uebergeben = p;
    // Returning true reports that the program was taken over, and the dialog then closes as
    // accepted.
    return true;
  };
  d.UebernehmenClick();
  EXPECT_EQ(uebergeben, pfad("Teil.NC"));
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(BemSuchenTest, NoHitSaysSo) {
  d.EditSuch->setText("Gibtsnicht");
  d.BitBtn43Click();
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text, "Suchtext nicht gefunden!");
  EXPECT_FALSE(d.BitBtn1->isEnabled());
}

TEST_F(BemSuchenTest, BlockInputTakesAFileInPlaceOfTheBlockAndKeepsItOnCancel) {
  TBlockEingabe1 b;
  b.SynMemoB->SetText("G17\r\nG90");
  // No file reply is queued, which counts as a cancelled choice.
  b.BitBtn8Click();  // open dialog cancelled
  EXPECT_EQ(b.SynMemoB->Text(), "G17\r\nG90");
  SchreibeDatei(pfad("Kopf.MPF"), "%\r\nG54\r\n");
  dialoge().antworteDatei(pfad("Kopf.MPF"));
  b.BitBtn8Click();
  EXPECT_EQ(b.SynMemoB->Lines().Strings(1), "G54");
  // An empty file is a valid choice and clears the block, unlike a cancelled one, which keeps it.
  SchreibeDatei(pfad("Leer.MPF"), "");
  dialoge().antworteDatei(pfad("Leer.MPF"));
  b.BitBtn8Click();
  EXPECT_EQ(b.SynMemoB->Text(), "");
}

}  // namespace
