// The main window's tabs, keys, idle update, info and log tabs, option boxes
// and the deferred start-up.
#include "SendEmpfTest.h"
#include "support/EchteBoxen.h"

#include "calculator/TaschenRechner.h"
#include "port/LSV2DateiDienst.h"
#include "common/CFileListBox.h"
#include "common/MilLed.h"
#include "app/Funktionstasten.h"
#include "editor/FunktionsEingabeDialog.h"
#include "editor/HurcoBaum.h"
#include "transfer/OrdnerListe.h"
#include "platform/MemIniFile.h"
#include "platform/TastenStatus.h"
#include "platform/TestPort.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QPointer>

namespace {

// Counts the keys that reach a widget's own handling.
struct TastenZaehler : QObject {
  // Counts KeyPress events only: the release that a keyClick sends as well adds nothing, so one
  // typed key that arrives makes 1.
  int gedrueckt = 0;
  // Returning false lets the event go on to the control, so counting changes nothing in what the
  // key does. A key consumed before it reaches the watched control leaves the count as it was.
  bool eventFilter(QObject*, QEvent* ev) override {
    if (ev->type() == QEvent::KeyPress) ++gedrueckt;
    return false;
  }
};

// Reports Ctrl as held whatever the real keyboard does. setzeTastenStatus takes it by pointer, so
// an instance on the stack has to be taken out again with nullptr before it goes out of scope.
struct StrgGehalten final : TastenStatus {
  bool gedrueckt(Taste t) override { return t == Taste::Strg; }
  bool gedruecktSeitLetzterAbfrage(Taste) override { return false; }
};

// Fixture for the tab tests. What a test leaves in globals, namely the calculator window, the key
// state and the port factory, is put back in TearDown, so that the next test starts without it.
class SendEmpfTabsTest : public SendEmpfTest {
protected:
  // Deleting a null TRechner does nothing, so tests that closed the calculator or never opened it
  // need no case of their own. The port factory is emptied only after the base class has torn
  // down.
  void TearDown() override {
    delete TRechner;
    setzeTastenStatus(nullptr);
    SendEmpfTest::TearDown();
    setzePortFabrik({});
  }
  // Sends a key to the focused control, as the user types it.
  void taste(int key, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    // With no focused control the key goes to the main window itself, so a test still gets its key
    // delivered when nothing has the focus.
    QWidget* ziel = QApplication::focusWidget() ? QApplication::focusWidget() : fenster_.get();
    QTest::keyClick(ziel, Qt::Key(key), mod);
  }
  // Puts a settings file with one empty section into Konfig. mkpath also succeeds on a folder that
  // exists, so a test may call this several times. Files must be there before the window starts if
  // it is to list them.
  void schreibeEinstellung(const QString& name) {
    QDir().mkpath(pfad("Konfig"));
    SchreibeDatei(pfad("Konfig/" + name), "[Sonstiges]\r\n");
  }
};

// Three ways out of a changed settings tab: the scripted default answer, the real box closed
// without a choice, and "Verwerfen". Only the last one changes the tab and clears
// EinstellungenGeaendert.
TEST_F(SendEmpfTabsTest, LeavingChangedSettingsAsksAndZurueckKeepsTheTab) {
  TSendEmpf1& w = starte();
  w.PageControl1->setCurrentWidget(w.TabSheet2);
  ASSERT_EQ(w.PageControl1->currentWidget(), w.TabSheet2);
  // Unchanged settings leave without a question.
  w.PageControl1->setCurrentWidget(w.TabSheet4);
  EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet4);
  EXPECT_TRUE(dialoge().gezeigt.isEmpty());

  w.PageControl1->setCurrentWidget(w.TabSheet2);
  // Set by hand in place of an edit; the same change of tab that passed silently above must now
  // ask.
  EinstellungenGeaendert = true;
  w.PageControl1->setCurrentWidget(w.TabSheet3);  // the default answer is "Zurück"
  EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet2);
  EXPECT_TRUE(EinstellungenGeaendert);
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  const Nachricht& n = dialoge().gezeigt[0];
  EXPECT_EQ(n.text, "Sie haben Einstellungen ver\u00e4ndert!\n\n"
                    "Wenn Sie jetzt das Register verlassen, werden diese \u00c4nderungen verworfen!\n\n"
                    "Das verlassen mit Zur\u00fcck abbrechen?");
  EXPECT_EQ(n.typ, dlg::Typ::Warnung);
  EXPECT_EQ(n.freieKnoepfe, (QStringList{"Zur\u00fcck", "Verwerfen"}));

  // The real box: Esc and its close button go back as "Zurück" does.
  {
    // Inside this block real boxes answer instead of the scripted dialogs, one queued answer for
    // each box in turn.
    EchteBoxen boxen;
    boxen.antworteEsc();
    boxen.antworteSchliessen();
    w.PageControl1->setCurrentWidget(w.TabSheet3);
    // The same call again is a new attempt, because the refused one left TabSheet2 current. Had
    // the first gone through, this would change nothing and only one box would be counted.
    w.PageControl1->setCurrentWidget(w.TabSheet3);
    EXPECT_EQ(boxen.texte.size(), 2);
  }
  EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet2);
  EXPECT_TRUE(EinstellungenGeaendert);

  // Free buttons are answered by position: FreierKnopf + 0 is "Zurück" and + 1 is "Verwerfen", in
  // the order of freieKnoepfe checked above.
  dialoge().antworte(dlg::FreierKnopf + 1);  // "Verwerfen"
  w.PageControl1->setCurrentWidget(w.TabSheet3);
  EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet3);
  EXPECT_FALSE(EinstellungenGeaendert);
  // One scripted question for "Zurück" and one for "Verwerfen"; the two real boxes in between are
  // not recorded here.
  EXPECT_EQ(dialoge().gezeigt.size(), 2);
}

TEST_F(SendEmpfTabsTest, FunctionKeysOnTheSendTabClickEnabledButtonsAndF6IsAlwaysConsumed) {
  TSendEmpf1& w = starte();
  ASSERT_EQ(w.PageControl1->currentWidget(), w.TabSheet3);
  TastenZaehler zaehler;  // on the control that gets the key first
  QWidget* ziel = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
  // Watches the control that taste() will send to, so a count of 0 after a key means that the
  // window took it before the control saw it.
  ziel->installEventFilter(&zaehler);
  QSignalSpy doku(w.BitBtn62, &QPushButton::clicked);
  QSignalSpy senden(w.BitBtn33, &QPushButton::clicked);

  // Both document buttons have to be disabled here, or the first F6 would not show that the key is
  // consumed even when there is nothing to click.
  ASSERT_FALSE(w.BitBtn62->isEnabled());
  ASSERT_FALSE(w.BitBtn63->isEnabled());
  taste(Qt::Key_F6);
  EXPECT_EQ(doku.count(), 0);
  EXPECT_EQ(zaehler.gedrueckt, 0);  // consumed

  w.BitBtn63->setEnabled(true);  // the other document button opens the manager as well
  taste(Qt::Key_F6);
  // The spy sits on BitBtn62 although the test enabled only BitBtn63: F6 ends in a click of the
  // same button for both.
  EXPECT_EQ(doku.count(), 1);
  // The document manager opened: close it and go on in the main window.
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->objectName() == QLatin1String("DokuSuchen")) t->close();
  QApplication::processEvents();
  // taste() sends to the focused control and the counter watches only ziel, so the window and the
  // focus must both come back after the document manager. Otherwise F4 would miss the counter.
  QApplication::setActiveWindow(&w);
  ziel->setFocus();

  taste(Qt::Key_F4);  // "Senden" is disabled: nothing runs and the key goes on
  EXPECT_EQ(senden.count(), 0);
  // The count runs on over the whole test: both F6 were consumed and added 0, the F4 with its
  // button disabled adds the 1.
  EXPECT_EQ(zaehler.gedrueckt, 1);
  w.BitBtn33->setEnabled(true);
  taste(Qt::Key_F4);
  EXPECT_EQ(senden.count(), 1);
  ziel->removeEventFilter(&zaehler);
}

TEST_F(SendEmpfTabsTest, CtrlFOpensTheTextSearchOnTheLogTabButNotOnTheColourTab) {
  TSendEmpf1& w = starte();
  int suchen = 0;
  // Replaces the entry in the window's handler table, so the test sees whether the key is routed
  // without a search dialog opening. The lambda holds a reference to a local and may run only
  // while this test does.
  w.TastenHandler["SuchenTextDialogClick"] = [&] { ++suchen; };
  w.PageControl1->setCurrentWidget(w.TabSheet7);
  taste(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(suchen, 0);
  w.PageControl1->setCurrentWidget(w.TabSheet4);
  taste(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(suchen, 1);
  // The modifiers must match exactly: with Shift added it is a different key and the count stays
  // at 1.
  taste(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(suchen, 1);
}

TEST_F(SendEmpfTabsTest, EveryHandlerTheKeyTablesNameIsOneTheWindowHas) {
  TSendEmpf1& w = starte();
  // Served elsewhere: the Hurco tree's own clipboard keys, the function tab's
  // shortcuts, and the receive tab's remark and document buttons still to come.
  const QStringList woanders = {"Ausschneiden1Click", "Kopieren1Click",     "Einfuegen1Click",    "ASichernClick",
                                "TabelleEZeileClick", "TabelleLZeileClick", "PosCopyClick",       "PosEinfClick",
                                "AusschneitenPosClick", "TabelleZEinfClick", "TabelleZLoechClick", "PosCopyBAlleClick",
                                "PosEinfBAlleClick",  "BitBtn36Click",      "BitBtn64Click"};
  // A name added to the key tables fails here until the window has a handler for it or it is
  // entered in the list above.
  for (const QString& name : TastenHandlerNamen())
    if (!woanders.contains(name)) {
      EXPECT_TRUE(w.TastenHandlerFinden(name)) << name.toStdString();
    }
}

TEST_F(SendEmpfTabsTest, F8TwiceShowsOneCalculatorWindowThatFreesItselfWhenClosed) {
  TSendEmpf1& w = starte();
  taste(Qt::Key_F8);
  ASSERT_NE(TRechner, nullptr);
  TTRechner* erster = TRechner;
  EXPECT_TRUE(erster->isVisible());
  // The changed title marks this very window; a calculator built anew by the second F8 or by the
  // button would not carry it.
  erster->setWindowTitle("Zustand bleibt");
  taste(Qt::Key_F8);
  w.BitBtn12->click();
  EXPECT_EQ(TRechner, erster);
  const QWidgetList fenster = QApplication::topLevelWidgets();
  // TRechner alone could not show a second window that nobody points to, so the top-level windows
  // are counted as well.
  EXPECT_EQ(std::count_if(fenster.begin(), fenster.end(), [](QWidget* t) { return qobject_cast<TTRechner*>(t); }), 1);
  EXPECT_EQ(TRechner->windowTitle(), "Zustand bleibt");
  erster->close();
  // Deferred deletions are not carried out by closing alone; they wait for an event loop. Sending
  // them here lets the window go before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TRechner, nullptr);
}

TEST_F(SendEmpfTabsTest, F8InTheFunctionDialogShowsANewCalculatorModallyAndOnlyIt) {
  TSendEmpf1& w = starte();
  w.BitBtn12Click();
  // A QPointer turns null when its object is deleted, so the end of the old window can be seen
  // without touching freed memory.
  QPointer<TTRechner> modeless = TRechner;
  ASSERT_FALSE(modeless.isNull());
  // -1 can't come from counting, so it would show that the timer's lambda never ran.
  int offen = -1;
  bool alterWeg = false, istEs = false, modal = false;
  // Queued before the key is pressed, because the modal window holds up the keyClick below until
  // it closes. The lambda runs in that window's event loop, notes what it sees in the locals and
  // then closes the window; without the close the test would hang.
  QTimer::singleShot(0, &w, [&] {
    // While the modal window runs, the old one is gone already.
    alterWeg = modeless.isNull();
    const QWidgetList fenster = QApplication::topLevelWidgets();
    offen = int(std::count_if(fenster.begin(), fenster.end(), [](QWidget* t) { return qobject_cast<TTRechner*>(t); }));
    istEs = TRechner && TRechner->isVisible();
    modal = TRechner && TRechner->isModal();
    if (TRechner) TRechner->close();
  });
  TFunktionEingabe1* d = w.FunktionEingabeDialog();
  ASSERT_TRUE(d->RechnerZeigen);
  QTest::keyClick(d, Qt::Key_F8);
  EXPECT_TRUE(alterWeg);
  EXPECT_EQ(offen, 1);
  EXPECT_TRUE(istEs);
  EXPECT_TRUE(modal);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TRechner, nullptr);
}

TEST_F(SendEmpfTabsTest, OptionBoxesActAtOnceAndAreWrittenBack) {
  TSendEmpf1& w = starte();
  EXPECT_TRUE(w.CheckBox19->isChecked());
  // After the start this button is disabled anyway. It is enabled by hand so that the check below
  // shows the effect of the option box and not the initial state.
  w.BitBtn32->setEnabled(true);
  // One click has to reach three places at once: the button, the Kermit server and the LSV2
  // service.
  w.CheckBox19->click();  // "Datei-Löschen erlauben" off
  EXPECT_FALSE(w.BitBtn32->isEnabled());
  EXPECT_FALSE(w.KermitServer.DateiLoeschenErlaubt);
  EXPECT_FALSE(w.LSV2Dienst->DateiLoeschenErlaubt);
  w.CheckBox19->click();
  EXPECT_TRUE(w.BitBtn32->isEnabled());
  EXPECT_TRUE(w.KermitServer.DateiLoeschenErlaubt);
  EXPECT_TRUE(w.LSV2Dienst->DateiLoeschenErlaubt);

  w.CheckBox17->setChecked(false);
  EXPECT_EQ(w.FileListBox1->Tag(), 0);
  w.CheckBox17->setChecked(true);
  EXPECT_EQ(w.FileListBox1->Tag(), TCFileListBox::kTagErweitert);

  // The settings list: at least 20 pixels wide.
  w.resize(1000, 700);
  w.CheckBox20->setChecked(true);
  // The minimum applies to the shown width only: 5 gives a list 20 pixels wide, while the INI file
  // below still holds "5".
  w.EditEBreite->setText("5");
  w.FormResize(nullptr);
  EXPECT_TRUE(w.ListBoxMEinst->isVisibleTo(&w));
  EXPECT_EQ(w.ListBoxMEinst->width(), 20);

  w.CheckBox19->setChecked(false);
  w.ComboBoxStartRegister->setCurrentIndex(5);
  // Closing writes the settings, so the INI file can be read only after this.
  EXPECT_TRUE(w.close());
  const TMemIniFile ini(pfad("Millora.INI"));
  // The defaults given to the reads differ from the expected values, so a key that was not written
  // fails the test instead of passing by its default.
  EXPECT_FALSE(ini.ReadBool("Sonstiges", "DateiLoeschen", true));
  EXPECT_TRUE(ini.ReadBool("Sonstiges", "Einstellungen-Als-Liste", false));
  EXPECT_EQ(ini.ReadString("Sonstiges", "Einstellungen-Breite", ""), "5");
  EXPECT_EQ(ini.ReadInteger("Sonstiges", "Start-Register", 0), 5);

  // The next start shows the chosen tab and the stored boxes.
  fenster_.reset();
  // The old window is destroyed by now and w refers to nothing; from here on only v may be used.
  TSendEmpf1& v = starte();
  EXPECT_EQ(v.PageControl1->currentWidget(), v.TabSheet5);
  EXPECT_FALSE(v.CheckBox19->isChecked());
  EXPECT_FALSE(v.BitBtn32->isEnabled());
  EXPECT_TRUE(v.ListBoxMEinst->isVisibleTo(&v));
}

TEST_F(SendEmpfTabsTest, TheMachineLogTabAlwaysStartsEmptyAndShowsAChosenYearlyLog) {
  QDir().mkpath(pfad("Logfile"));
  // The bytes F6 and DF are "öß" in the Windows code page; the memo must show them as those
  // characters, not as broken UTF-8.
  SchreibeDatei(pfad("Logfile/2026-Fraese.LOG"), "Wann: 01.02.2026  10:00:00\r\nFehler: gr\xf6\xdf\r\n");
  SchreibeDatei(pfad("Logfile/notiz.txt"), "nicht dabei");
  TSendEmpf1& w = starte();
  w.PageControl1->setCurrentWidget(w.TabSheet4);
  w.PageControlLogfile->setCurrentWidget(w.TabSheetMaschinenLogfile);
  EXPECT_FALSE(w.BitBtn2->isEnabled());
  // Two files lie in the folder and one is listed: the .txt file is left out.
  ASSERT_EQ(w.FileListBoxMLogfile->count(), 1);
  w.FileListBoxMLogfile->setCurrentRow(0);
  w.FileListBoxMLogfileChange();
  EXPECT_TRUE(w.LogfileMaschinenSynMemo1->toPlainText().contains(QString::fromUtf8("Fehler: gr\u00f6\u00df")));
  EXPECT_EQ(w.LogfileMaschinenSynMemo1->toolTip(), pfad("Logfile/2026-Fraese.LOG"));

  w.PageControlLogfile->setCurrentWidget(w.TabSheetFehler);
  EXPECT_TRUE(w.BitBtn2->isEnabled());
  // Coming back to the sub-tab, not leaving it, is what the test looks at: text, tool tip and
  // selection of the earlier log must all be gone.
  w.PageControlLogfile->setCurrentWidget(w.TabSheetMaschinenLogfile);
  EXPECT_TRUE(w.LogfileMaschinenSynMemo1->toPlainText().isEmpty());
  EXPECT_TRUE(w.LogfileMaschinenSynMemo1->toolTip().isEmpty());
  EXPECT_EQ(w.FileListBoxMLogfile->AusgewaehltAnzahl(), 0);

  w.CheckBox11->setChecked(true);
  EXPECT_EQ(w.FehlerPSynMemo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

TEST_F(SendEmpfTabsTest, ASettingsNameOnTheCommandLineWinsOverTheLastUsedOne) {
  schreibeEinstellung("Drehen.CNC");
  schreibeEinstellung("Fraese.CNC");
  // One complete start with the given arguments. The INI file is written anew each time, so every
  // run has Drehen.CNC as the last used settings whatever the run before stored. The arguments
  // must be set before TimerEnterTimer, which does the deferred part of the start and is called
  // directly instead of waiting for its timer.
  auto lauf = [this](const QStringList& argumente) {
    SchreibeDatei(pfad("Millora.INI"), "[Programm-Status]\r\nEinstellung=Drehen.CNC\r\n");
    erzeuge();
    fenster_->Befehlszeile = argumente;
    fenster_->show();
    fenster_->TimerEnterTimer();
    const QString gewaehlt = fenster_->ComboBox1->currentText();
    fenster_.reset();
    return gewaehlt;
  };
  // An existing name wins; a name without a file and a word that is no settings name both fall
  // back to the last used one.
  EXPECT_EQ(lauf({"Fraese.CNC"}), "Fraese.CNC");
  EXPECT_EQ(lauf({"Fehlt.CNC"}), "Drehen.CNC");
  EXPECT_EQ(lauf({"Minimize"}), "Drehen.CNC");
}

TEST_F(SendEmpfTabsTest, TheSettingsFilesAreListedInTheComboAndBesideTheTabs) {
  schreibeEinstellung("B-Fraese.CNC");
  schreibeEinstellung("A-Drehen.CNC");
  TSendEmpf1& w = starte();
  ASSERT_EQ(w.ComboBox1->count(), 2);
  // The files were created with B first, so A in front shows that the list is sorted and not in
  // order of creation.
  EXPECT_EQ(w.ComboBox1->itemText(0), "A-Drehen.CNC");
  ASSERT_EQ(w.ListBoxMEinst->count(), 2);
  // The list beside the tabs drops the extension that the combo keeps.
  EXPECT_EQ(w.ListBoxMEinst->item(1)->text(), "B-Fraese");
  // Without a last used name in the INI file nothing is preselected, even though there are files
  // to choose from.
  EXPECT_EQ(w.ComboBox1->currentIndex(), -1);
  EXPECT_EQ(w.Edit1->text(), "nicht verbunden");
}

TEST_F(SendEmpfTabsTest, AnNCProgramOnTheCommandLineEndsOnTheSendTab) {
  QDir().mkpath(pfad("Teile"));
  SchreibeDatei(pfad("Teile/Welle.NC"), "%\r\nG0\r\n");
  erzeuge();
  fenster_->Befehlszeile = {pfad("Teile/Welle.NC")};
  // 5 names TabSheet5, as the option box test shows; a program on the command line is to end on
  // TabSheet3 all the same.
  SchreibeDatei(pfad("Millora.INI"), "[Sonstiges]\r\nStart-Register=5\r\n");
  // "Laden" is not enabled without a selected file: the manual load opens and takes the program.
  dialoge().antworteDatei(pfad("Teile/Welle.NC"));
  fenster_->show();
  fenster_->TimerEnterTimer();
  EXPECT_EQ(f().PageControl1->currentWidget(), f().TabSheet3);
  EXPECT_EQ(f().OpenDialog1FileName, pfad("Teile/Welle.NC"));
  EXPECT_TRUE(f().BitBtn33->isEnabled());
  EXPECT_EQ(f().SendDaten(), "%\r\nG0\r\n");
}

TEST_F(SendEmpfTabsTest, TheStartFillsTheHurcoTableAndSetsTheStatusTexts) {
  TSendEmpf1& w = starte();
  ASSERT_TRUE(w.HurcoZeichen.gefuellt());
  // Each byte becomes two characters, one for each half, counted up from '0'. "A" is 0x41: the 1
  // gives '1', the 4 gives '4' and, raised by 8, '<'. "\r" is 0x0D: the 0 raised by 8 gives '8',
  // and 13 gives '='.
  EXPECT_EQ(w.HurcoZeichen.HurcoZinZZ("A", false), "<1");
  EXPECT_EQ(w.HurcoZeichen.HurcoZinZZ("\r", false), "8=");
  EXPECT_EQ(w.HurcoZeichen.HurcoZZinZ("<1"), "A");
  // The pair without the raised first character reads back as the same "A", so both "<1" and "41"
  // are accepted.
  EXPECT_EQ(w.HurcoZeichen.HurcoZZinZ("41"), "A");
  EXPECT_EQ(w.HurcoZeichen.HurcoZZinZ("8="), "\r");
  EXPECT_EQ(w.LabelTerminalSStatus->text(), "nicht bereit");
  for (QPushButton* b : {w.BitBtn33, w.BitBtn31, w.BitBtn34, w.BitBtn32, w.BitBtn20, w.BitBtn44})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  EXPECT_TRUE(w.TimerLeerlauf->isActive());
}

TEST_F(SendEmpfTabsTest, TheStartBeginsWithOneEmptyFunctionAndReadsTheTreeColumns) {
  SchreibeDatei(pfad("Millora.INI"), "[Sonstiges]\r\n[TabelleHE-Spalten]\r\nNr 0=0\r\nBreite 0=321\r\n");
  erzeuge();
  TSendEmpf1& w = *fenster_;
  // What was there before the start goes.
  w.Funktionen.SetzeTabelle({NeuerSatz(), NeuerSatz()});
  // Gives the start something to undo: two rows, a name, the second row current and the unsaved
  // mark. Each must be back at its initial value below, with one row and position 0.
  w.Funktionen.TabelleAS[1][kFeldName] = "G0";
  w.Funktionen.ZeigeFunktion(1);
  w.GesichertA = false;
  // Shown and started step by step instead of with starte(), because the table has to be filled
  // between construction and the deferred start.
  w.show();
  w.TimerEnterTimer();
  ASSERT_EQ(w.Funktionen.TabelleAS.size(), 1);
  EXPECT_TRUE(w.Funktionen.TabelleAS[0][kFeldName].isEmpty());
  EXPECT_EQ(w.Funktionen.AktPosA, 0);
  EXPECT_TRUE(w.GesichertA);
  EXPECT_FALSE(w.Sichern1->isEnabled());
  EXPECT_EQ(w.TabelleA->model()->rowCount(), 1);
  EXPECT_EQ(w.TabelleA->currentIndex().row(), 0);
  EXPECT_EQ(w.TabelleB->currentIndex().row(), 0);
  EXPECT_EQ(w.TabelleH->header()->sectionSize(0), 321);
}

TEST_F(SendEmpfTabsTest, LeavingTheColourTabSpreadsTheClassColoursOverTheCharacters) {
  TSendEmpf1& w = starte();
  w.PageControl1->setCurrentWidget(w.TabSheet7);
  // Classes and single characters share one array: fkZahlen is the entry for digits, '7' the entry
  // for one of them. Changing the class alone leaves the characters as they are until the tab is
  // left.
  w.FarbProfil.ZFarben[fkZahlen] = 0x00123456;
  EXPECT_NE(w.FarbProfil.ZFarben['7'], 0x00123456u);
  w.PageControl1->setCurrentWidget(w.TabSheet3);
  EXPECT_EQ(w.FarbProfil.ZFarben['7'], 0x00123456u);
}

TEST_F(SendEmpfTabsTest, TheIdleUpdateWarnsOfSeveralSelectedFiles) {
  TSendEmpf1& w = starte();
  w.FileListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);  // several files may be sent
  w.FileListBox1->SetzeEintraege({"A.NC", "B.NC", "C.NC"});
  w.FileListBox1->SetzeAusgewaehlt(0, true);
  // Called directly, so the test need not wait for the window to become idle.
  w.ActionListAUpdate();
  EXPECT_TRUE(w.LabelMehrfachInfo->text().isEmpty());
  w.FileListBox1->SetzeAusgewaehlt(2, true);
  w.ActionListAUpdate();
  EXPECT_EQ(w.LabelMehrfachInfo->text(), "Achtung! es sind 2 Dateien zum Senden ausgew\u00e4hlt!");
}

TEST_F(SendEmpfTabsTest, TheInfoTabShowsMemoryAndSystem) {
  TSendEmpf1& w = starte();
  w.PageControl1->setCurrentWidget(w.TabSheet5);
  // The figures depend on the machine the test runs on, so only the fixed parts of the texts are
  // compared.
  EXPECT_TRUE(w.PhysMem->text().endsWith(" GB"));
  EXPECT_TRUE(w.FreeRes->text().endsWith(" %"));
  EXPECT_TRUE(w.Label35->text().startsWith("System: "));
  w.ActionListAUpdate();
  EXPECT_FALSE(w.MilLed4->LedOn());  // not connected
}

TEST_F(SendEmpfTabsTest, HoldingCtrlOnTheTerminalTabShowsTheSnifferChoiceAndLeavingEndsIt) {
  SchreibeDatei(pfad("Millora.INI"), "[Sonstiges]\r\nTerminal-Register-Anzeigen=1\r\n");
  TSendEmpf1& w = starte();
  StrgGehalten strg;
  // Ctrl counts only at the moment the tab is entered, so the state is taken out again right after
  // the change; the choice stays visible without it.
  setzeTastenStatus(&strg);
  w.PageControl1->setCurrentWidget(w.TabSheetTerminal);
  setzeTastenStatus(nullptr);
  ASSERT_TRUE(w.ComboBoxPortSniffler->isVisibleTo(&w));
  // Moves off the last entry first, so that the return to it on leaving can be seen.
  w.ComboBoxPortSniffler->setCurrentIndex(0);
  w.PageControl1->setCurrentWidget(w.TabSheet3);
  EXPECT_FALSE(w.ComboBoxPortSniffler->isVisibleTo(&w));
  EXPECT_EQ(w.ComboBoxPortSniffler->currentIndex(), w.ComboBoxPortSniffler->count() - 1);
}

TEST_F(SendEmpfTabsTest, InDirectHelpModeAClickDoesNotReachTheControl) {
  TSendEmpf1& w = starte();
  QSignalSpy vergleich(w.BitBtn45, &QPushButton::clicked);
  w.DirekthilfeMaus->click();
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  // This click is swallowed and ends the help mode, which is why the cursor is back to normal and
  // the same click then gets through.
  QTest::mouseClick(w.BitBtn45, Qt::LeftButton);
  EXPECT_EQ(vergleich.count(), 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  QTest::mouseClick(w.BitBtn45, Qt::LeftButton);
  EXPECT_EQ(vergleich.count(), 1);

  // A right click on a button remembers its topic; one on a line edit does not.
  w.ToolHelpContext = 0;
  w.PageControl1->setCurrentWidget(w.TabSheet4);
  w.DirektHilfePopup(w.BitBtn2);
  EXPECT_EQ(w.ToolHelpContext, 8420);
  // The topic of BitBtn2 must stay: a line edit neither sets its own topic nor clears the
  // remembered one.
  w.DirektHilfePopup(w.EditImFehlerfallAusfuehrenText);
  EXPECT_EQ(w.ToolHelpContext, 8420);
}

TEST_F(SendEmpfTabsTest, TheSupportLinkOpensThePageAndAResizeShowsTheWindowSize) {
  TSendEmpf1& w = starte();
  QUrl geoeffnet;
  // Takes the place of opening a browser and keeps the address; only its scheme is checked.
  w.WebSeiteOeffnen = [&](const QUrl& u) { geoeffnet = u; };
  w.Label128Click();
  EXPECT_EQ(geoeffnet.scheme(), "https");
  w.resize(1100, 760);
  QApplication::processEvents();
  EXPECT_TRUE(w.StatusBar1->currentMessage().startsWith("Fenster Breite: "));
  EXPECT_TRUE(w.StatusBar1->currentMessage().endsWith(" px"));
}

} // namespace

namespace {

TEST_F(SendEmpfTabsTest, EnteringTheSettingsPageFocusesTheFirstFieldOfTheShownSubTab) {
  TSendEmpf1& w = starte();
  auto* unter = w.findChild<QTabWidget*>("PageControl2");
  ASSERT_NE(unter, nullptr);
  auto* ae = w.findChild<QLineEdit*>("EditAE");
  auto* dpo = w.findChild<QLineEdit*>("EditDPO");
  ASSERT_TRUE(ae && dpo);
  // Finds the sub-tab by the field it contains, so the test does not depend on the order of the
  // tabs; -1 if no page holds the field.
  auto seiteMit = [unter](QWidget* feld) {
    for (int i = 0; i < unter->count(); ++i)
      if (unter->widget(i)->isAncestorOf(feld)) return i;
    return -1;
  };
  // Chosen while the settings page is still hidden, so the focus checked next comes from entering
  // the page. The second change happens on the visible page and must move the focus by itself.
  unter->setCurrentIndex(seiteMit(ae));
  w.PageControl1->setCurrentWidget(w.TabSheet2);
  // Asks the window for its own focus child, which does not need the window to be the active one,
  // unlike QApplication::focusWidget.
  EXPECT_EQ(w.focusWidget(), ae);
  unter->setCurrentIndex(seiteMit(dpo));
  EXPECT_EQ(w.focusWidget(), dpo);
}

} // namespace

namespace {

TEST_F(SendEmpfTabsTest, ThePortLampsFollowTheLinesAndTheConnectionInformationFollowsThePort) {
  // Installed before the window starts, so that Connect opens the test port and not a real one;
  // TearDown empties the factory again.
  auto port = InstalliereTestPort();
  TSendEmpf1& w = starte();
  w.CpDrv->SetHwFlow(hfRTSCTS);
  ASSERT_TRUE(w.CpDrv->Connect());
  // Sets the input lines the port reports. Only CTS is on, so the DSR lamp stays dark, while RTS
  // and DTR are outputs and do not come from this value.
  port->leitungen = PortLeitung::Cts;
  w.PageControl1->setCurrentWidget(w.TabSheet5);
  w.ActionListAUpdate();
  EXPECT_TRUE(w.MilLed1->LedOn());   // CTS
  EXPECT_TRUE(w.MilLed2->LedOn());   // RTS driven by the handshake
  EXPECT_FALSE(w.MilLed3->LedOn());  // DSR
  EXPECT_TRUE(w.MilLed4->LedOn());   // DTR: connected
  // On the send tab the CTS lamp shows with hardware handshake on a COM port.
  w.PageControl1->setCurrentWidget(w.TabSheet3);
  ASSERT_TRUE(w.MilLed5->isVisibleTo(&w));
  // Replaces the whole set of lines: DSR comes on and CTS goes off, and the lamp follows at the
  // next update.
  port->leitungen = PortLeitung::Dsr;
  w.ActionListAUpdate();
  EXPECT_FALSE(w.MilLed5->LedOn());
  w.CpDrv->Disconnect();

  // Over TCP/IP the connection's information moves onto the info tab, and back with a COM port.
  w.CpDrv->SetSchnittstType(stTCPIP);
  w.PageControl1->setCurrentWidget(w.TabSheet5);
  EXPECT_EQ(w.MemoTCPIPInfo->parentWidget(), w.Panel2);
  EXPECT_EQ(w.Button1->parentWidget(), w.Panel2);
  w.CpDrv->SetSchnittstType(stCOMRS232);
  // The memo is moved when the info tab is entered, so the tab has to be left and entered again
  // for the new port type to take effect.
  w.PageControl1->setCurrentWidget(w.TabSheet3);
  w.PageControl1->setCurrentWidget(w.TabSheet5);
  EXPECT_EQ(w.MemoTCPIPInfo->parentWidget(), w.findChild<QWidget*>("PanelTCPIPInfo"));
}

} // namespace
