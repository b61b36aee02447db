/*
 * Drives the program editor tab on the real window: programs are opened, edited, checked by name,
 * saved, searched and coloured. Results are read back from the files on disk, the labels, the
 * error log and the recorded message boxes. Message boxes and file dialogs are answered by a
 * script, so a test queues its answers before the click that needs them and looks at the shown
 * texts afterwards. EditorGesichert and PruefungDateinamEditor are global state shared with the
 * window, and several tests switch the name check off to reach the step they are about.
 */
#include "app/SendEmpfTest.h"

#include "app/EditorModul.h"
#include "platform/Cp1252.h"
#include "settings/SendEmpfVariablen.h"
#include "editor/StatusBar.h"
#include "editor/SuchDialoge.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "editor/SynHighlighterCNC.h"
#include "editor/dlgConfirmReplace.h"
#include "transfer/ProgrammSchreiben.h"
#include "transfer/OrdnerListe.h"
#include "support/DateiWahlMerker.h"
#include "common/CFileListBox.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Leads a hex group: a control character appears in the text as this sign and two hex digits, byte
// 0 as "00" and a tab as "09" behind it.
const QString kS = QString(QChar(0x0160));

// Puts the window on the edit tab with a send folder and a receive folder that holds TEIL1. The
// order matters: the module is made before the window starts, and the script is reset last so that
// boxes from the start-up do not count in a test.
class EditTabTest : public SendEmpfTest {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    ErzeugeEditorModul();
    starte();
    // While this timer runs, Enter in the editor gets no line number, so it is stopped here and
    // again after a file has been opened.
    f().TimerEnter->stop();
    f().PageControl1->setCurrentWidget(f().TabSheet6);
    f().DatenPfadO = pfad("senden");
    f().DatenPfadS = pfad("empfang");
    QDir().mkpath(pfad("senden"));
    QDir().mkpath(pfad("empfang/TEIL1"));
    dialoge().reset();
  }
  void TearDown() override {
    // The window must be gone before the module its editor works with is released.
    fenster_.reset();
    FreigebenEditorModul();
    SendEmpfTest::TearDown();
  }
  // Opens a file through the open dialog.
  void oeffne(const QString& datei) {
    // The answer is queued first, because the click handler runs the file dialog before it
    // returns.
    dialoge().antworteDatei(datei);
    f().BitBtn8Click(f().BitBtn8);
    f().TimerEnter->stop();
  }
  QStringList zeilen() { return f().SynMemoB->Lines().Zeilen(); }
  // Texts of the message boxes shown since the last reset; an empty list means that no question or
  // message came up.
  QStringList texte() {
    QStringList t;
    for (const Nachricht& n : dialoge().gezeigt) t << n.text;
    return t;
  }
};

TEST_F(EditTabTest, OpensAProgramAndSavesItBackUnchanged) {
  QByteArray alle;
  // All 256 byte values go through one line, so the save below proves that loading and saving lose
  // no byte, control characters included.
  for (int i = 0; i < 256; ++i) alle += char(i);
  const QByteArray inhalt = "%_N_WELLE_MPF\r\n" + alle + "\r\nN10 G0\r\n";
  SchreibeDatei(pfad("empfang/TEIL1/WELLE.CNC"), inhalt);
  SchreibeDatei(pfad("empfang/TEIL1/WELLE.BEM"), "Bemerkung");
  oeffne(pfad("empfang/TEIL1/WELLE.CNC"));
  EXPECT_EQ(f().LabelBDateiName->text(), "WELLE.CNC");
  EXPECT_EQ(f().LabelBDateiName->toolTip(), pfad("empfang/TEIL1/WELLE.CNC"));
  EXPECT_EQ(f().LabelPDateiStatus->text(), "geladen");
  EXPECT_EQ(f().EditBBem->toPlainText(), "Bemerkung");
  // The single LF and CR among the 256 bytes break no line. The head, the byte line, "N10 G0" and
  // the empty line after the last line end make 4.
  EXPECT_EQ(zeilen().size(), 4);
  EXPECT_TRUE(zeilen()[1].startsWith(kS + "00" + kS + "01"));
  EXPECT_TRUE(EditorGesichert);
  EXPECT_TRUE(texte().isEmpty()) << texte().join("|").toStdString();

  f().SynMemoB->SetCaretXY({1, 3});
  f().SynMemoB->SetSelText("X");
  EXPECT_FALSE(EditorGesichert);
  EXPECT_EQ(f().LabelPDateiStatus->text(), QStringLiteral("ge\u00e4ndert"));
  // The text is as loaded again, and the save must write exactly the bytes that were read. The
  // name in the head agrees with the file, so no question comes up.
  f().SynMemoB->Undo();
  f().BitBtn6Click(f().BitBtn6);
  EXPECT_TRUE(texte().isEmpty()) << texte().join("|").toStdString();
  EXPECT_EQ(f().LabelPDateiStatus->text(), "gesichert");
  EXPECT_EQ(LeseDatei(pfad("empfang/TEIL1/WELLE.CNC")), inhalt);
}

TEST_F(EditTabTest, SavingAsksWhenTheNameInTheTextDisagrees) {
  // The text names folder TEIL1 and program WELLE, while the file is called WELLE2. Opening only
  // informs about this; saving asks.
  const QByteArray inhalt = "; WKS.DIR\\TEIL1.WPD\\\r\n%_N_WELLE_MPF\r\nG0";
  SchreibeDatei(pfad("empfang/TEIL1/WELLE2.CNC"), inhalt);
  oeffne(pfad("empfang/TEIL1/WELLE2.CNC"));
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_TRUE(dialoge().gezeigt[0].text.startsWith(QStringLiteral("Info: Programm \u00f6ffnen \"WELLE2.CNC\"")));
  dialoge().reset();
  f().SynMemoB->SetCaretXY({1, 3});
  f().SynMemoB->SetSelText("N1 ");
  // The question is whether to abandon the save, so Ja leaves the file untouched and the program
  // unsaved, and Nein further down writes it.
  dialoge().antworte(dlg::Ja);
  f().BitBtn6Click(f().BitBtn6);
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_TRUE(dialoge().gezeigt[0].text.endsWith("Das Sichern abbrechen?"));
  // The path found from the text is shown in capitals, so the expected path is converted as well.
  EXPECT_TRUE(dialoge().gezeigt[0].text.contains("Ermittelt : \r" + pfad("empfang/TEIL1/WELLE.CNC").toUpper()));
  EXPECT_EQ(LeseDatei(pfad("empfang/TEIL1/WELLE2.CNC")), inhalt);
  EXPECT_FALSE(EditorGesichert);
  dialoge().antworte(dlg::Nein);
  f().BitBtn6Click(f().BitBtn6);
  EXPECT_EQ(LeseDatei(pfad("empfang/TEIL1/WELLE2.CNC")), "; WKS.DIR\\TEIL1.WPD\\\r\n%_N_WELLE_MPF\r\nN1 G0");
  EXPECT_TRUE(EditorGesichert);
}

TEST_F(EditTabTest, AMatchingNameSavesWithoutAQuestionAndAMissingNameAsks) {
  SchreibeDatei(pfad("empfang/TEIL1/WELLE.CNC"), "; WKS.DIR\\TEIL1.WPD\\\r\n%_N_WELLE_MPF\r\n");
  oeffne(pfad("empfang/TEIL1/WELLE.CNC"));
  f().BitBtn6Click(f().BitBtn6);
  EXPECT_TRUE(dialoge().gezeigt.isEmpty());
  // Replacing the whole text removes the head with the name, so the same file that was just saved
  // silently now leads to a question.
  f().SynMemoB->SetText("G0 X1");
  dialoge().antworte(dlg::Ja);
  f().BitBtn6Click(f().BitBtn6);
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text, "Programm Sichern \"WELLE.CNC\"\r\rEs konnte im Programmtext kein Dateiname "
                                       "ermittelt werden!\r\rDas Sichern abbrechen?");
}

// A program named only by its head (no name markers) is checked by the name
// the reception saves it under: opened and saved under that name, no box; under
// another name the box names the head's name.
TEST_F(EditTabTest, TheNameCheckReadsTheProgramHeadAsTheReceptionDoes) {
  // The first name stands in the O line behind "%", the second in the BEGIN PGM line. Each file is
  // stored under the name its head gives.
  const struct {
    const char* datei;
    QByteArray inhalt;
  } faelle[] = {
      {"O2000.CNC", "%\r\nO2000 (WELLE)\r\nN10 G0 X0\r\nM30\r\n%\r\n"},
      {"1234.CNC", "0 BEGIN PGM 1234 MM\r\n1 L X+0\r\n2 END PGM 1234 MM\r\n"},
  };
  // The loop variable is called f_ because f would hide the fixture's f(), which the body needs.
  for (const auto& f_ : faelle) {
    SchreibeDatei(pfad("empfang/") + f_.datei, f_.inhalt);
    dialoge().reset();
    oeffne(pfad("empfang/") + f_.datei);
    EXPECT_TRUE(texte().isEmpty()) << f_.datei << ": " << texte().join("|").toStdString();
    f().SynMemoB->SetCaretXY({1, 3});
    f().SynMemoB->SetSelText("N1 ");
    QTest::mouseClick(f().BitBtn6, Qt::LeftButton);
    EXPECT_TRUE(texte().isEmpty()) << f_.datei << ": " << texte().join("|").toStdString();
    EXPECT_TRUE(EditorGesichert) << f_.datei;
  }
  // The counterpart: the head says O2000 but the file is O2001, so opening alone brings the box,
  // with the path the head leads to.
  SchreibeDatei(pfad("empfang/O2001.CNC"), "%\r\nO2000 (WELLE)\r\n");
  dialoge().reset();
  oeffne(pfad("empfang/O2001.CNC"));
  ASSERT_EQ(texte().size(), 1);
  EXPECT_TRUE(texte()[0].contains(pfad("empfang/O2000.CNC").toUpper())) << texte()[0].toStdString();
}

// Return at a question that offers to abandon the save saves: No is its default.
TEST_F(EditTabTest, ReturnAtTheAbandonQuestionsSaves) {
  struct Fall {
    const char* name;
    QByteArray inhalt;
    const char* frage;
  };
  // Each case leads to a different question: one text has no name at all, the other gives WELLE
  // while the file is ANDERS.
  const Fall faelle[] = {
      {"no name in the text", "G0 X1\r\n", "kein Dateiname ermittelt"},
      {"another name in the text", "; WKS.DIR\\TEIL1.WPD\\\r\n%_N_WELLE_MPF\r\n", "weichen von dem"},
  };
  for (const Fall& f_ : faelle) {
    SchreibeDatei(pfad("empfang/TEIL1/ANDERS.CNC"), f_.inhalt);
    oeffne(pfad("empfang/TEIL1/ANDERS.CNC"));
    // Drops what opening may have shown, so that the count below covers the save alone.
    dialoge().reset();
    f().SynMemoB->SetCaretXY({1, 1});
    f().SynMemoB->SetSelText("N1 ");
    // No answer is queued, so the box returns its default button. This must be Nein, as Ja would
    // abandon the save.
    f().BitBtn6Click(f().BitBtn6);
    ASSERT_EQ(dialoge().gezeigt.size(), 1) << f_.name;
    EXPECT_TRUE(dialoge().gezeigt[0].text.contains(QLatin1String(f_.frage))) << f_.name;
    EXPECT_EQ(dialoge().gezeigt[0].standard, dlg::Nein) << f_.name;
    EXPECT_EQ(LeseDatei(pfad("empfang/TEIL1/ANDERS.CNC")), "N1 " + f_.inhalt) << f_.name;
    EXPECT_TRUE(EditorGesichert) << f_.name;
  }
}

// Without the template folder the template choice makes it and starts in it,
// offering every file; a program saved into the send folder shown appears in its list.
TEST_F(EditTabTest, TemplatesStartInTheirFolderAndSavedProgramsReachTheSendList) {
  // Precondition: only if the folder is missing here does its existence further down prove that
  // the button made it.
  ASSERT_FALSE(QDir(pfad("Vorlagen-Neu")).exists());
  {
    // Records the start folder and filter of the file dialog. It lives in this block only, as the
    // save below is answered by the script again.
    DateiWahlMerker wahl;
    f().BitBtn5Click(f().BitBtn5);
    EXPECT_EQ(QDir(wahl.start).absolutePath(), pfad("Vorlagen-Neu"));
    EXPECT_TRUE(wahl.filter.startsWith("Alle Dateien (*)")) << wahl.filter.toStdString();
  }
  EXPECT_TRUE(QDir(pfad("Vorlagen-Neu")).exists());
  EXPECT_EQ(f().LabelBDateiName->text(), "Unbenannt");

  // The list has to show the send folder before the save, or the new file would have no list to
  // appear in.
  f().DirectoryListBox1->SetDirectory(pfad("senden"));
  f().SynMemoB->SetText("%_N_NEU_MPF\r\nM30");
  dialoge().antworteDatei(pfad("senden/NEU.CNC"));
  f().BitBtn7Click(f().BitBtn7);
  ASSERT_TRUE(QFile::exists(pfad("senden/NEU.CNC")));
  // Retries while events run, since the list may take up the new file only after the save has
  // returned.
  QTRY_VERIFY(f().FileListBox1->FindeEintrag("NEU.CNC") >= 0);
}

// A new program without a name is proposed as the extension alone. Taken as it
// stands (Return in the dialog) it would be the hidden file ".CNC": the save is
// refused with a message and the dialog asks again, where a typed name saves.
TEST_F(EditTabTest, AProposalWithoutANameIsAskedAgainNotSavedHidden) {
  // Stands in for the file dialog: the first call hands the proposal back like Return, later ones
  // give the typed name. Message boxes are passed on to the script, so they are still recorded.
  struct ReturnDannName final : DialogService {
    QStringList vorschlaege;
    QString getippt;
    int zeige(Nachricht& n) override { return ScriptedDialogs::aktiv().zeige(n); }
    QString speichereDatei(const QString&, const QString& start, const QString&) override {
      // Added before the size is tested, so the first call sees size 1.
      vorschlaege << start;
      return vorschlaege.size() == 1 ? start : getippt;
    }
  } wahl;
  setzeDialoge(&wahl);
  // The guard puts the script back even if an ASSERT leaves the test early; wahl is a local object
  // and must not stay installed after the test.
  const auto zurueck = qScopeGuard([] { setzeDialoge(&ScriptedDialogs::aktiv()); });
  wahl.getippt = pfad("empfang/NEU.CNC");
  // The typed text has no program name, so the name check would add a question of its own to the
  // boxes counted below.
  PruefungDateinamEditor = false;
  const auto pruefen = qScopeGuard([] { PruefungDateinamEditor = true; });
  f().SynMemoB->setFocus();
  QTest::keyClicks(f().SynMemoB, "G0 X1");
  QTest::mouseClick(f().BitBtn6, Qt::LeftButton);

  // Two proposals prove that the dialog came a second time after the message.
  ASSERT_EQ(wahl.vorschlaege.size(), 2);
  EXPECT_EQ(QFileInfo(wahl.vorschlaege[0]).fileName(), ".CNC");
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_TRUE(dialoge().gezeigt[0].text.startsWith(QStringLiteral("Der Dateiname \".CNC\" enth\u00e4lt keinen Namen")));
  EXPECT_FALSE(QFileInfo::exists(pfad("empfang/.CNC")));
  EXPECT_TRUE(LeseDatei(pfad("empfang/NEU.CNC")).startsWith("G0 X1"));
  EXPECT_EQ(f().LabelBDateiName->text(), "NEU.CNC");
  EXPECT_EQ(f().LabelPDateiStatus->text(), "gesichert");
}

// Cancelling the open dialog keeps the loaded program's remark, and the next save keeps it.
TEST_F(EditTabTest, ACancelledOpenKeepsTheRemarkOfTheLoadedProgram) {
  SchreibeDatei(pfad("senden/A.CNC"), "G0\r\n");
  SchreibeDatei(pfad("senden/A.BEM"), "Spannmittel 3");
  PruefungDateinamEditor = false;
  oeffne(pfad("senden/A.CNC"));
  ASSERT_EQ(f().EditBBem->toPlainText(), "Spannmittel 3");
  // With no file queued the dialog ends without a choice, and the handler must then leave name,
  // text and remark as they are.
  f().BitBtn8Click(f().BitBtn8);  // cancelled
  EXPECT_EQ(f().LabelBDateiName->text(), "A.CNC");
  EXPECT_EQ(f().EditBBem->toPlainText(), "Spannmittel 3");
  // Nothing is selected, so the text is inserted at the caret, which stands at the start after
  // loading.
  f().SynMemoB->SetSelText("N1 ");
  f().BitBtn6Click(f().BitBtn6);
  EXPECT_EQ(LeseDatei(pfad("senden/A.CNC")), "N1 G0\r\n");
  EXPECT_EQ(LeseDatei(pfad("senden/A.BEM")), "Spannmittel 3");
}

TEST_F(EditTabTest, AFailedSaveLeavesTheProgramUnsavedAndTheFileIntact) {
  SchreibeDatei(pfad("senden/A.CNC"), "G0\r\n");
  PruefungDateinamEditor = false;
  oeffne(pfad("senden/A.CNC"));
  f().SynMemoB->SetSelText("N1 ");
  // Takes away the right to write so that the save fails at the file itself.
  QFile::setPermissions(pfad("senden/A.CNC"), QFileDevice::ReadOwner | QFileDevice::ReadUser);
  f().BitBtn6Click(f().BitBtn6);
  // Given back before the second attempt, so that the next failure can only come from the forced
  // error.
  QFile::setPermissions(pfad("senden/A.CNC"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_FALSE(EditorGesichert);
  EXPECT_NE(f().LabelPDateiStatus->text(), "gesichert");
  EXPECT_EQ(LeseDatei(pfad("senden/A.CNC")), "G0\r\n");
  // The message gives the system's reason, not only that the file is protected.
  EXPECT_TRUE(f().FehlerLog().Zeilen().join("\n").contains(QStringLiteral("Datei ist Schreibgesch\u00fctzt! Keine Berechtigung")));

  // A replace that fails at its last step keeps the old file as well.
  SetzeProgrammSchreibenFehler([](const QString&) { return true; });
  f().BitBtn6Click(f().BitBtn6);
  // An empty function removes the forced error before the checks, so it cannot reach a later save
  // even if one of them fails.
  SetzeProgrammSchreibenFehler({});
  EXPECT_FALSE(EditorGesichert);
  EXPECT_EQ(LeseDatei(pfad("senden/A.CNC")), "G0\r\n");
  EXPECT_TRUE(f().FehlerLog().Zeilen().join("\n").contains("Fehler (119) Daten-Sichern"));
  PruefungDateinamEditor = true;
}

TEST_F(EditTabTest, LargeFilesAskBeforeTheyAreRead) {
  QFile gross(pfad("senden/GROSS.CNC"));
  ASSERT_TRUE(gross.open(QIODevice::WriteOnly));
  // Sets the length without the test having to write the data. 100000001 / 1024 is 97656 whole KB,
  // shown in the question with a German thousands point as 97.656.
  ASSERT_TRUE(gross.resize(100000001));
  gross.close();
  // Ja gives up the loading: the program stays "Unbenannt" and the editor empty.
  dialoge().antworte(dlg::Ja);
  oeffne(pfad("senden/GROSS.CNC"));
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_TRUE(dialoge().gezeigt[0].text.contains(QStringLiteral("Die Datei ist relativ gro\u00df! 97.656 KB ")));
  EXPECT_EQ(f().LabelBDateiName->text(), "Unbenannt");
  EXPECT_EQ(f().EditorDateiname, "Unbenannt");
  EXPECT_TRUE(zeilen().join("").isEmpty());
}

TEST_F(EditTabTest, AFileThatCannotBeReadIsReportedAndTheTabReset) {
  // The dialog delivers a path that does not exist. The failure goes to the error log, and the tab
  // falls back to an unnamed, unchanged program.
  oeffne(pfad("senden/FEHLT.CNC"));
  EXPECT_EQ(f().LabelBDateiName->text(), "Unbenannt");
  EXPECT_EQ(f().LabelPDateiStatus->text(), QStringLiteral("nicht ge\u00e4ndert"));
  EXPECT_TRUE(f().FehlerLog().Zeilen().join("\n").contains("Fehler (118) Daten-Laden"));
}

TEST_F(EditTabTest, SendingAnUnsavedProgramAsksToSaveFirst) {
  f().SynMemoB->SetText("G0");
  // An edit after SetText() leaves the program unsaved. Sending is then refused with a message,
  // and the edit tab stays in front.
  f().SynMemoB->SetSelText("X");
  f().BitBtn10Click(f().BitBtn10);
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text, "Programm \"Unbenannt\" wurde noch nicht gesichert!\r\rBitte zuvor Sichern!");
  EXPECT_EQ(f().PageControl1->currentWidget(), f().TabSheet6);
}

TEST_F(EditTabTest, HandingOverWithoutAFileSaysTheNameIsInvalid) {
  // No received file is set yet, so both buttons answer with the same message, one each.
  f().BitBtn19Click(nullptr);
  f().BitBtn20Click(nullptr);
  EXPECT_EQ(texte(), (QStringList{QStringLiteral("Dateiname ung\u00fcltig!"), QStringLiteral("Dateiname ung\u00fcltig!")}));
  SchreibeDatei(pfad("empfang/E.CNC"), "N1\r\n");
  f().EmpfangenerDateiName = pfad("empfang/E.CNC");
  // "N1" contains no program name, so the check is switched off for the hand-over.
  PruefungDateinamEditor = false;
  f().BitBtn19Click(nullptr);
  PruefungDateinamEditor = true;
  EXPECT_EQ(f().LabelBDateiName->text(), "E.CNC");
  // The line end after "N1" opens an empty second line in the editor.
  EXPECT_EQ(zeilen(), (QStringList{"N1", ""}));
}

TEST_F(EditTabTest, CtrlFOpensTheSearchAndF3FindsTheNextPlace) {
  f().SynMemoB->SetText(QStringLiteral("G00 X0\nG01 X7\nM30\n"));
  f().SynMemoB->setFocus();
  f().SynMemoB->SetCaretXY({1, 1});
  QTest::keyClick(f().SynMemoB, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(f().ReplaceDialog1->isVisible());
  f().ReplaceDialog1->SetFindText(QStringLiteral("X7"));
  // The search text stays in the hidden dialog, and F3 in the editor uses it from there.
  f().ReplaceDialog1->hide();
  f().SynMemoB->setFocus();
  QTest::keyClick(f().SynMemoB, Qt::Key_F3);
  EXPECT_EQ(f().SynMemoB->SelText(), "X7");
  EXPECT_EQ(f().SynMemoB->CaretY(), 2);
}

TEST_F(EditTabTest, TypingAidsConvertKeysAndNumberNewLines) {
  f().CheckBox5->setChecked(true);
  f().CheckBox6->setChecked(true);
  f().SynMemoB->setFocus();
  // Typed in small letters with a comma; the aids turn this into capitals and a point.
  QTest::keyClicks(f().SynMemoB, QStringLiteral("n  15 g1 x10,"));
  // The umlaut is sent as one key event with its own text and must arrive as the two letters AE.
  QTest::sendKeyEvent(QTest::Click, f().SynMemoB, Qt::Key_Adiaeresis, QStringLiteral("\u00e4"), Qt::NoModifier);
  EXPECT_EQ(zeilen(), QStringList{QStringLiteral("N  15 G1 X10.AE")});
  QTest::keyClick(f().SynMemoB, Qt::Key_Return);
  // The new number continues the line above, 15 + 5 = 20, and keeps its two blanks after the N.
  EXPECT_EQ(zeilen(), (QStringList{QStringLiteral("N  15 G1 X10.AE"), QStringLiteral("N  20 ")}));
  EXPECT_EQ(f().SynMemoB->CaretXY(), (TBufferCoord{7, 2}));
  // While the key guard runs after a dialog, Enter gets no number.
  f().TimerEnter->start();
  QTest::keyClick(f().SynMemoB, Qt::Key_Return);
  EXPECT_EQ(zeilen().last(), "");
}

TEST_F(EditTabTest, ReplaceFromTheDialogCountsAndReports) {
  f().SynMemoB->SetText("G0 X1\r\nG0 Y1\r\nG0 Z1");
  f().SynMemoB->setFocus();
  // Called directly so that the search works on this editor without depending on the focus event.
  f().SynMemoEnter(f().SynMemoB);
  f().SynMemoB->SetCaretXY({1, 1});
  int fragen = 0;
  // Takes the place of the confirmation dialog. Yes to all at the first match means one question
  // for all three replacements.
  SynEditDataModule1->ErsetzenDialogZeigen = [&](TConfirmReplaceDialog&) {
    ++fragen;
    return int(mrYesToAll);
  };
  f().ReplaceDialog1->SetFindText("G0");
  f().ReplaceDialog1->SetReplaceText("G1");
  f().ReplaceDialog1Replace(f().ReplaceDialog1);
  EXPECT_EQ(fragen, 1);
  EXPECT_EQ(f().StatusBarSynMemo->PanelText(4), "3 mal ersetzt : G0");
  EXPECT_EQ(f().SynMemoB->Text(), "G1 X1\r\nG1 Y1\r\nG1 Z1");

  // An empty search text replaces nothing and leaves a hint in the same status panel.
  f().ReplaceDialog1->SetFindText("");
  f().ReplaceDialog1Replace(f().ReplaceDialog1);
  EXPECT_EQ(f().StatusBarSynMemo->PanelText(4), "Bitte Suchtext eingeben");

  // The dialog is prefilled from a one-line selection, control characters as hex groups.
  f().SynMemoB->SetText("A\tB C");
  // The end column 4 is exclusive, so A, the tab and B are selected; the tab reaches the search
  // field as a hex group.
  f().SynMemoB->SetSelection({1, 1}, {4, 1});
  f().BitBtn14Click(f().BitBtn14);
  EXPECT_EQ(f().ReplaceDialog1->FindText(), "A" + kS + "09B");
  f().ReplaceDialog1->hide();
}

TEST_F(EditTabTest, SaveAsNamesTheFileAndTakesTheDocumentAssignmentAlong) {
  f().SynMemoB->SetText("%_N_WELLE_MPF\r\nG0");
  dialoge().antworteDatei(pfad("empfang/WELLE.CNC"));
  f().BitBtn6Click(f().BitBtn6);  // a new program goes through "Speichern als ..."
  EXPECT_TRUE(dialoge().gezeigt.isEmpty());
  EXPECT_EQ(LeseDatei(pfad("empfang/WELLE.CNC")), "%_N_WELLE_MPF\r\nG0");
  EXPECT_EQ(f().LabelBDateiName->text(), "WELLE.CNC");
  EXPECT_EQ(f().LabelPDateiStatus->text(), "gesichert");

  // The assignment file has the program's base name. When the program is saved as WELLE9 it must
  // get a copy under the new base name.
  SchreibeDatei(pfad("empfang/WELLE.DZO"), "Zuordnung");
  dialoge().antworteDatei(pfad("empfang/WELLE9.CNC"));
  // The text still names WELLE while WELLE9 was chosen, so the name question comes up, and Nein
  // goes on with the save.
  dialoge().antworte(dlg::Nein);
  f().BitBtn7Click(f().BitBtn7);
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_TRUE(dialoge().gezeigt[0].text.startsWith("Programm Sichern als \"WELLE9.CNC\""));
  EXPECT_EQ(LeseDatei(pfad("empfang/WELLE9.DZO")), "Zuordnung");
  EXPECT_EQ(f().EditorDateiname, pfad("empfang/WELLE9.CNC"));

  // The templates folder takes any name without a question.
  dialoge().reset();
  QDir().mkpath(f().ProgPfad + "Vorlagen-Neu");
  dialoge().antworteDatei(f().ProgPfad + "Vorlagen-Neu/DREHEN.CNC");
  f().BitBtn7Click(f().BitBtn7);
  EXPECT_TRUE(dialoge().gezeigt.isEmpty());
  EXPECT_EQ(LeseDatei(f().ProgPfad + "Vorlagen-Neu/DREHEN.CNC"), "%_N_WELLE_MPF\r\nG0");
}

TEST_F(EditTabTest, TypedCommentCharactersColourAgainOnlyWhileColouringIsOn) {
  f().CheckBox7->setChecked(true);
  // setChecked() sends no click, so the handler is called by hand to switch the colouring on.
  f().CheckBox7Click(nullptr);
  f().EditKA->setFocus();
  // A typed character reaches the highlighter at once, without a further click.
  QTest::keyClicks(f().EditKA, "#");
  EXPECT_EQ(SynEditDataModule1->SynCNCSyn1->CommentChars, f().EditKA->text());
  f().CheckBox7->setChecked(false);
  // With colouring off the field changes but the highlighter keeps its old characters, so the two
  // must differ.
  QTest::keyClicks(f().EditKA, "!");
  EXPECT_NE(SynEditDataModule1->SynCNCSyn1->CommentChars, f().EditKA->text());
}

TEST_F(EditTabTest, ColouringFallsBackToTheStandardStringsAndFontSize) {
  // Empties the whole profile, so every value checked below must come from the fallback.
  for (QString& z : f().FarbProfil.Zeichenfolge) z.clear();
  f().FarbProfil.Groese.clear();
  f().FarbenGeaendert = true;
  f().CheckBox7->setChecked(false);
  f().CheckBox7Click(f().CheckBox7);
  const QStringList erwartet{"g", "m", "t", "d", "h", "s", "f", "$0d", "$0a", "$00"};
  // The profile's strings are counted from 1 and the expected list from 0, hence r - 1.
  for (int r = 1; r <= 10; ++r) EXPECT_EQ(f().FarbProfil.Zeichenfolge[size_t(r)], erwartet[r - 1]);
  EXPECT_EQ(SynEditDataModule1->SynCNCSyn1->KeyWords.size(), 10);
  EXPECT_EQ(f().SynMemoB->Font().pointSize(), 10);
  EXPECT_EQ(f().SynMemoB->Color(), TColor(0xFFFFFF));
  // With the box unchecked the profile is still filled and applied to font and background, but no
  // highlighter is attached to the editor.
  EXPECT_EQ(f().SynMemoB->Highlighter(), nullptr);
  EXPECT_FALSE(f().FarbenGeaendert);
}

// The colouring is set up before the program goes in: a program opened over
// another one is coloured as when it is the first, nothing of the last stays.
TEST_F(EditTabTest, AProgramOpenedOverAnotherIsColouredAsTheFirst) {
  const QString a = pfad("empfang/TEIL1/A.CNC"), b = pfad("empfang/TEIL1/B.CNC");
  SchreibeDatei(a, "; Kommentar ueber die ganze Zeile hin\r\n; und noch einer\r\nN10 G0 X1\r\n");
  SchreibeDatei(b, "N10 G1 X50 F0.2 S1200 M3\r\nN20 T1 D1 ; Werkzeug\r\nN30 M30\r\n");
  f().resize(1000, 700);
  f().show();
  f().CheckBox7->setChecked(true);
  // Returns one style value per position of the text. The editor is painted first, as styling may
  // be put off until the text is drawn.
  auto stile = [&] {
    f().SynMemoB->grab();
    QByteArray s;
    const long n = f().SynMemoB->SendScintilla(TSynEdit::SCI_GETLENGTH);
    for (long i = 0; i < n; ++i) s += char(f().SynMemoB->SendScintilla(TSynEdit::SCI_GETSTYLEAT, i));
    return s;
  };
  oeffne(b);
  const QByteArray zuerst = stile();
  // At least two different styles are needed; without this check two uncoloured runs would compare
  // equal and prove nothing.
  EXPECT_NE(zuerst.count(zuerst[0]), zuerst.size()) << "not coloured";
  oeffne(a);
  // The result is not needed. The call makes sure that A has really been coloured before B
  // replaces it.
  stile();
  oeffne(b);
  EXPECT_EQ(stile(), zuerst);
}

// Leaves a picture of the edit tab with a coloured program where MILLORA_SCREENSHOT names it.
TEST_F(EditTabTest, ShowsAColouredProgram) {
  SchreibeDatei(pfad("empfang/TEIL1/WELLE.CNC"),
                "%_N_WELLE_MPF\r\n; WKS.DIR\\TEIL1.WPD\\\r\nN10 G0 X100. Z-5.5 ; Anfahren\r\n"
                "N20 G1 X50 F0.2 S1200 M3\r\nN30 T1 D1\r\nN40 G0 X200 Z200 (Ende)\r\nN50 M30\r\n");
  f().resize(1000, 700);
  oeffne(pfad("empfang/TEIL1/WELLE.CNC"));
  // Opening leaves the colouring on without the test touching the box, and the editor carries the
  // module's highlighter.
  EXPECT_TRUE(f().CheckBox7->isChecked());
  EXPECT_EQ(f().SynMemoB->Highlighter(), static_cast<QsciLexer*>(SynEditDataModule1->SynCNCSyn1));
  // The checks above run in any case; the picture is made only if the variable names a target.
  const QByteArray ziel = qgetenv("MILLORA_SCREENSHOT");
  if (!ziel.isEmpty()) {
    // Lets pending events and painting finish before the window is captured.
    QTest::qWait(200);
    EXPECT_TRUE(f().grab().save(QString::fromLocal8Bit(ziel)));
  }
}

// The control window colours the lines it shows: a line scrolled into view
// gets its colours as it is painted, lines out of sight stay plain.
TEST_F(EditTabTest, TheControlWindowColoursTheLinesItShows) {
  QString daten;
  for (int n = 1; n <= 20000; ++n) daten += QStringLiteral("N%1 G01 X1.5\r\n").arg(n);
  // The data are held as bytes, so the text is encoded before it is handed over.
  f().SendDaten() = cp1252::encode(daten);
  f().PageControl1->setCurrentWidget(f().TabSheet3);
  f().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f()));
  f().CheckBoxFarbigS->setChecked(true);
  // setChecked() sends no click, so the handler has to be called for the box to take effect, here
  // and when it is switched off.
  f().CheckBoxDatenFarbigFClick(f().CheckBoxFarbigS);
  f().ComboBoxS->setCurrentIndex(1);
  f().ComboBoxSChange();
  QPlainTextEdit* memo = f().SynMemoS;
  // 20000 lines, each with a line end, give 20001 blocks with the empty last one, so more than
  // 20000 means that all the data have arrived.
  ASSERT_TRUE(QTest::qWaitFor([&] { return memo->document()->blockCount() > 20000; }, 10000));
  // The colours are read from the formats in the block's layout; the text itself does not show
  // them.
  const auto gefaerbt = [&](const QTextBlock& b) { return !b.layout()->formats().isEmpty(); };
  // Grabbing forces a paint, and it is the painting that colours the visible lines.
  memo->viewport()->grab();
  EXPECT_TRUE(gefaerbt(memo->document()->firstBlock()));
  // Block numbers start at 0, so 19999 is line N20000, far below the visible part.
  const QTextBlock letzte = memo->document()->findBlockByNumber(19999);
  EXPECT_EQ(letzte.text(), "N20000 G01 X1.5");
  EXPECT_FALSE(gefaerbt(letzte));
  // Scrolling alone is not enough; the grab that follows paints the last lines and so gives them
  // their colours.
  memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
  memo->viewport()->grab();
  EXPECT_TRUE(gefaerbt(letzte));
  // Switched off, no line keeps its colours.
  f().CheckBoxFarbigS->setChecked(false);
  f().CheckBoxDatenFarbigFClick(f().CheckBoxFarbigS);
  memo->viewport()->grab();
  EXPECT_FALSE(gefaerbt(letzte));
}

} // namespace
