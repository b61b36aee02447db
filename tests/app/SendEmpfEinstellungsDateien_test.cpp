/*
 * Runs the form's handlers for choosing, saving, saving under a new name and deleting settings
 * files, against a folder that the tests fill themselves. A test writes its files, puts a name
 * into the settings box with waehleEinstellung and then calls the handler directly, as the name
 * alone is not taken to load anything. The results are read from the form, from the files on disk
 * and from the recorded dialogs. Dialogs are answered by a script, so an answer has to be queued
 * before the handler that asks for it runs.
 */
#include "SendEmpfTest.h"

#include "editor/SynEdit.h"
#include "settings/SendEmpfVariablen.h"
#include "editor/SynEditTypen.h"
#include "platform/MemIniFile.h"
#include "port/CommPortDriver.h"
#include "support/EchteBoxen.h"
#include "support/EchteDateiwahl.h"
#include "transfer/EmpfangsEngine.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QLabel>
#include <QSignalSpy>

namespace {

// Starts the form on its settings folder for each test; the helpers work on names relative to
// "Konfig".
class SendEmpfEinstellungsDateienTest : public SendEmpfTest {
protected:
  // The dialog record is emptied last, so a test that counts messages counts only those it caused
  // itself and none from the start of the program.
  void SetUp() override {
    SendEmpfTest::SetUp();
    starteMitEinstellungsOrdner();
    dialoge().reset();
  }
  QString konfig(const QString& name) { return pfad("Konfig/" + name); }
  void legeAn(const QString& name, const QByteArray& inhalt) { SchreibeDatei(konfig(name), inhalt); }
  // Returns the names in the order the box shows them, so comparing with a list checks the order
  // as well.
  QStringList eintraege() {
    QStringList l;
    for (int i = 0; i < f().ComboBox1->count(); ++i) l << f().ComboBox1->itemText(i);
    return l;
  }
};

TEST_F(SendEmpfEinstellungsDateienTest, SelectingAFileLoadsItsSettingsColoursAndLists) {
  // The list number in a key counts from one but the array from zero, while the entry number stays
  // as it is: "Liste2-Wert-3" arrives in Liste[1][3].
  legeAn("Fraese1.CNC",
         "[Schnittstelle]\r\nBaud-Rate=4800\r\n"
         "[Farben-Bearbeiten]\r\nFarbe-65=clBlue\r\nFarbe-36=$00008000\r\n"
         "[Listen-Funktionen]\r\nListe2-Wert-3=G02\r\n");
  // Set beforehand so that the last check proves that loading clears the flag.
  EinstellungenGeaendert = true;
  waehleEinstellung("Fraese1.CNC");
  f().ComboBox1Change(nullptr);
  EXPECT_EQ(f().CpDrv->BaudRateValue(), 4800u);
  // The file names neither the space nor index 138. The space is expected in the blue stored for
  // code 65, index 138 in the green stored for code 36.
  EXPECT_EQ(f().FarbProfil.ZFarben[' '], clBlue);
  EXPECT_EQ(f().FarbProfil.ZFarben[138], clGreen);
  EXPECT_EQ(f().AuswahlListen.Liste[1][3].Wert, "G02");
  EXPECT_TRUE(f().FarbenGeaendert);
  EXPECT_FALSE(EinstellungenGeaendert);
}

// A program loaded or received under one machine's settings is not carried over to the next.
TEST_F(SendEmpfEinstellungsDateienTest, ChoosingAMachineForgetsWhatWasLoadedAndReceived) {
  // An empty section is enough: the file only has to exist and be selectable.
  legeAn("A.CNC", "[Schnittstelle]\r\n");
  SchreibeDatei(pfad("P1.NC"), "%\r\nG01 X1\r\nM30\r\n");
  f().DatenLadenZumSenden(pfad("P1.NC"));
  // Must hold here, otherwise the later check that the button is disabled would prove nothing.
  ASSERT_TRUE(f().BitBtn33->isEnabled());
  // No transfer runs. The receiving side is filled by hand, each item with a value that differs
  // from the cleared state expected below.
  f().Empfang->EmpfDaten = QStringLiteral("G01 X2\r\n");
  f().SynMemoE->setPlainText(QStringLiteral("G01 X2"));
  f().EditE3->setText(QStringLiteral("Datei gesichert"));
  // Gives the field a colour of its own, so the palette check further down shows that the colour
  // is reset along with the text.
  f().SetzeFarbeEdit(2, f().EditE3);
  f().EditEBem->setPlainText(QStringLiteral("Bemerkung"));
  f().BitBtn19->setEnabled(true);
  f().EmpfangenerDateiName = pfad("P2.NC");
  f().KermitVerzeichnis.EmpfDatenVerz = QStringLiteral("alt");
  f().KermitVerzeichnis.EmpfDatenVerzLaenge = 3;

  waehleEinstellung("A.CNC");
  f().ComboBox1Change(nullptr);
  EXPECT_TRUE(f().SendDaten().isEmpty());
  EXPECT_TRUE(f().SynMemoS->toPlainText().isEmpty());
  EXPECT_FALSE(f().BitBtn33->isEnabled());
  EXPECT_FALSE(f().BitBtn44->isEnabled());
  EXPECT_TRUE(f().Label18->text().isEmpty());
  EXPECT_TRUE(f().Empfang->EmpfDaten.isEmpty());
  EXPECT_TRUE(f().SynMemoE->toPlainText().isEmpty());
  EXPECT_TRUE(f().EditE3->text().isEmpty());
  EXPECT_EQ(f().EditE3->palette().color(QPalette::Text), QApplication::palette().color(QPalette::Text));
  EXPECT_TRUE(f().EditEBem->toPlainText().isEmpty());
  EXPECT_FALSE(f().BitBtn19->isEnabled());
  EXPECT_TRUE(f().EmpfangenerDateiName.isEmpty());
  EXPECT_TRUE(f().KermitVerzeichnis.EmpfDatenVerz.isEmpty());
  EXPECT_EQ(f().KermitVerzeichnis.EmpfDatenVerzLaenge, 0);
  EXPECT_EQ(f().LabelPingTest->text(), "kein Status");
}

// The edit tab's program: an unchanged one goes without a question, a changed one
// stays and the user is warned that it may not suit the new machine.
TEST_F(SendEmpfEinstellungsDateienTest, ChoosingAMachineEmptiesAnUnchangedProgramAndWarnsAboutAChangedOne) {
  legeAn("A.CNC", "[Schnittstelle]\r\n");
  for (const bool gesichert : {true, false}) {
    SCOPED_TRACE(gesichert);
    // Each pass counts its own dialogs; the pass with the saved program must show none.
    dialoge().reset();
    f().SynMemoB->SetText(QStringLiteral("%\r\nG01 X1\r\nM30\r\n"));
    // Set after the text, so the flag has the value this pass needs whatever loading the text did
    // to it.
    EditorGesichert = gesichert;
    waehleEinstellung("A.CNC");
    f().ComboBox1Change(nullptr);
    if (gesichert) {
      EXPECT_TRUE(dialoge().gezeigt.isEmpty());
      EXPECT_TRUE(f().SynMemoB->Text().isEmpty());
      EXPECT_EQ(f().LabelBDateiName->text(), "Unbenannt");
    } else {
      ASSERT_EQ(dialoge().gezeigt.size(), 1);
      EXPECT_EQ(dialoge().gezeigt[0].typ, dlg::Typ::Warnung);
      // The text is compared in full, including its line breaks, which are written as \n\r and not
      // \r\n.
      EXPECT_EQ(dialoge().gezeigt[0].text,
                QString::fromUtf8("Achtung! Sie haben im Editor (Daten Bearbeiten) ein Programm geladen oder bearbeitet!"
                                  "\n\r\n\rWenn Sie die Einstellungen wechseln, kann es sein, daß das Programm falsch "
                                  "formatiert und gesichert wird!\n\r\n\rStellen Sie bitte sicher, daß die neuen "
                                  "Einstellungen zu dem Programm und Maschine passen!"));
      EXPECT_EQ(f().SynMemoB->Text(), QStringLiteral("%\r\nG01 X1\r\nM30\r\n"));
    }
  }
  // The last pass leaves the flag false; putting it back keeps an unsaved program from being seen
  // by whatever runs afterwards.
  EditorGesichert = true;
}

TEST_F(SendEmpfEinstellungsDateienTest, AVanishedFileIsReportedAndTheSettingsStay) {
  // Taken before the attempt, as the test does not fix the rate itself and only needs to see that
  // it stays the same.
  const quint32 baud = f().CpDrv->BaudRateValue();
  waehleEinstellung("Weg.CNC");
  f().ComboBox1Change(nullptr);
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].typ, dlg::Typ::Warnung);
  EXPECT_TRUE(dialoge().gezeigt[0].text.contains("\"Weg.CNC\" wurde nicht gefunden!"));
  EXPECT_EQ(f().CpDrv->BaudRateValue(), baud);
}

TEST_F(SendEmpfEinstellungsDateienTest, SaveOnAMissingFileOpensSaveAsAndTheNewFileIsSelected) {
  legeAn("A.CNC", "[Schnittstelle]\r\n");
  // No such file exists, so the save button has to go through the file dialog answered below.
  waehleEinstellung("Neu.CNC");
  // The leading blank matters. The value is written between two LEHR markers, so " M6" becomes
  // "LEHR M6LEHR" and the blank does not stand directly behind the equals sign.
  f().FarbProfil.Zeichenfolge[2] = QStringLiteral(" M6");
  dialoge().antworteDatei(konfig("Neu"));  // no extension: ".CNC" is added
  f().BitBtn21Click(nullptr);
  ASSERT_TRUE(QFile::exists(konfig("Neu.CNC")));
  const TMemIniFile gesichert(konfig("Neu.CNC"));
  EXPECT_TRUE(gesichert.SectionExists("Schnittstelle"));
  EXPECT_EQ(gesichert.ReadString("Farben-Zeichenfolge", "Text-2", ""), "LEHR M6LEHR");
  // The test fills no list entry, yet the section is written with its full set of keys.
  EXPECT_EQ(gesichert.ReadSection("Listen-Funktionen").size(), 120);
  EXPECT_EQ(eintraege(), QStringList({"A.CNC", "Neu.CNC"}));
  EXPECT_EQ(f().ComboBox1->currentText(), "Neu.CNC");
}

TEST_F(SendEmpfEinstellungsDateienTest, SaveAsCancelledWritesNothing) {
  waehleEinstellung("Neu.CNC");
  f().BitBtn22Click(nullptr);  // the script has no file: cancelled
  // Works only because SetUp leaves the folder empty and the chosen name was never written to
  // disk.
  EXPECT_TRUE(QDir(pfad("Konfig")).isEmpty());
}

TEST_F(SendEmpfEinstellungsDateienTest, SaveAsksFirstAndKeepsTheOtherKeysOfTheFile) {
  // A section the program does not write itself shows whether saving merges into the file or
  // replaces it.
  legeAn("A.CNC", "[Eigenes]\r\nSchluessel=1\r\n");
  waehleEinstellung("A.CNC");
  dialoge().antworte(dlg::Abbrechen);
  f().BitBtn21Click(nullptr);
  // Opened anew from disk: after the cancelled question the file must still lack the program's
  // sections.
  EXPECT_FALSE(TMemIniFile(konfig("A.CNC")).SectionExists("Schnittstelle"));
  dialoge().antworte(dlg::OK);
  f().BitBtn21Click(nullptr);
  const TMemIniFile gesichert(konfig("A.CNC"));
  EXPECT_TRUE(gesichert.SectionExists("Farben-Bearbeiten"));
  EXPECT_EQ(gesichert.ReadString("Eigenes", "Schluessel", ""), "1");
}

TEST_F(SendEmpfEinstellungsDateienTest, DeleteWithoutPasswordAsksAndCancelKeepsBothFiles) {
  legeAn("A.CNC", "[Schnittstelle]\r\n");
  // The function table belongs to the settings file by its base name. Only its existence counts
  // here, so the content is arbitrary.
  legeAn("A.FUN", "x");
  legeAn("B.CNC", "[Schnittstelle]\r\n");
  waehleEinstellung("A.CNC");
  dialoge().antworte(dlg::Abbrechen);
  f().BitBtn13Click(nullptr);
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].typ, dlg::Typ::Bestaetigung);
  EXPECT_TRUE(QFile::exists(konfig("A.CNC")));
  EXPECT_TRUE(QFile::exists(konfig("A.FUN")));

  // The same call with the other answer: now both files go, while B.CNC stays.
  dialoge().antworte(dlg::OK);
  f().BitBtn13Click(nullptr);
  EXPECT_FALSE(QFile::exists(konfig("A.CNC")));
  EXPECT_FALSE(QFile::exists(konfig("A.FUN")));
  EXPECT_EQ(eintraege(), QStringList({"B.CNC"}));
  // The remaining file is not selected in place of the deleted one.
  EXPECT_EQ(f().ComboBox1->currentIndex(), -1);
}

TEST_F(SendEmpfEinstellungsDateienTest, DeletingAMissingFileIsRefused) {
  waehleEinstellung("Weg.CNC");
  // The refusal comes instead of the question: exactly one dialog is shown and no answer is
  // queued.
  f().BitBtn13Click(nullptr);
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text, QString::fromUtf8("Aktueller Dateiname ungültig!"));
}

TEST_F(SendEmpfEinstellungsDateienTest, SaveAsOutsideTheSettingsFolderKeepsTheFunctionTableBesideTheFile) {
  legeAn("A.CNC", "[Schnittstelle]\r\n");
  waehleEinstellung("A.CNC");
  QDir().mkpath(pfad("Anderswo"));
  dialoge().antworteDatei(pfad("Anderswo/Drehen.CNC"));
  f().BitBtn22Click(nullptr);
  EXPECT_TRUE(QFile::exists(pfad("Anderswo/Drehen.CNC")));
  EXPECT_EQ(f().FunktionenDateiName, pfad("Anderswo/Drehen.FUN"));
  // A file outside the folder has no entry in the box or the list, so both end without a selection
  // rather than still pointing at A.CNC.
  EXPECT_EQ(f().ComboBox1->currentIndex(), -1);
  EXPECT_EQ(f().ListBoxMEinst->currentRow(), -1);
}

// Save as in the real dialog: ".CNC" goes on before the question, also after
// a name ending in a point, so the file replaced is the one asked about and
// a file of the bare name stays untouched.
TEST_F(SendEmpfEinstellungsDateienTest, SaveAsAsksAboutTheFileItReplaces) {
  legeAn("A.CNC", "[Schnittstelle]\r\n");
  waehleEinstellung("A.CNC");
  // Both spellings must lead to "Drehen.CNC", each once with the replacement refused and once with
  // it accepted.
  for (const char* getippt : {"Drehen", "Drehen."}) {
    for (const bool ersetzen : {false, true}) {
      SCOPED_TRACE(std::string(getippt) + (ersetzen ? " ersetzen" : " behalten"));
      // An accepted pass leaves "Drehen.FUN" behind. Without this clearing, the next refused pass
      // would find three files instead of two.
      for (const QString& alt : QDir(pfad("Konfig")).entryList({"Drehen*"}, QDir::Files)) QFile::remove(konfig(alt));
      legeAn("Drehen.CNC", "alt");
      legeAn("Drehen", "ohne Endung");
      {
        // The block limits the life of the helper that operates the real dialog; the files are
        // checked after it is gone.
        EchteDateiwahl wahl(pfad("Konfig"), QString::fromLatin1(getippt), ersetzen);
        f().BitBtn22Click(nullptr);
        ASSERT_EQ(wahl.qtFragen.size(), 1);
        EXPECT_TRUE(wahl.qtFragen[0].contains("Drehen.CNC")) << wahl.qtFragen[0].toStdString();
      }
      // The old content must survive exactly when the replacement was refused.
      EXPECT_EQ(LeseDatei(konfig("Drehen.CNC")) == "alt", !ersetzen);
      EXPECT_EQ(LeseDatei(konfig("Drehen")), "ohne Endung");
      // Beside the settings the function table of the same name.
      const QStringList dateien = QDir(pfad("Konfig")).entryList({"Drehen*"}, QDir::Files);
      EXPECT_EQ(dateien, ersetzen ? QStringList({"Drehen", "Drehen.CNC", "Drehen.FUN"}) : QStringList({"Drehen", "Drehen.CNC"}));
    }
  }
}

// The list reports a row change only when the user makes one: the program
// moves its row silently.
TEST_F(SendEmpfEinstellungsDateienTest, TheListLoadsOnlyAnotherRowChosenInIt) {
  legeAn("A.CNC", "[Schnittstelle]\r\nBaud-Rate=4800\r\n");
  legeAn("B.CNC", "[Schnittstelle]\r\nBaud-Rate=19200\r\n");
  f().ComboBox1->addItems({"A.CNC", "B.CNC"});
  f().ComboBox1->setCurrentIndex(0);
  f().ComboBox1Change(nullptr);
  QListWidget* liste = f().ListBoxMEinst;
  ASSERT_EQ(liste->count(), 2);
  // The list shows the names without ".CNC", the box shows them with it.
  EXPECT_EQ(liste->item(1)->text(), "B");
  EXPECT_EQ(liste->currentRow(), 0);
  // Created only after the first load, so it counts just the row changes from here on.
  QSignalSpy zeilen(liste, &QListWidget::currentRowChanged);
  // The settings box moves the list along without a word.
  f().ComboBox1->setCurrentIndex(1);
  EXPECT_EQ(liste->currentRow(), 1);
  f().ComboBox1->setCurrentIndex(0);
  EXPECT_EQ(liste->currentRow(), 0);
  EXPECT_EQ(zeilen.count(), 0);
  EXPECT_EQ(f().CpDrv->BaudRateValue(), 4800u);

  // A rate found in neither file: had row 0 been loaded again, it would be back at 4800.
  f().CpDrv->SetBaudRateValue(9600);
  // Emitted by hand, because setCurrentRow with the current row would send no signal.
  Q_EMIT liste->currentRowChanged(0);  // the row already active: nothing is loaded
  EXPECT_EQ(f().CpDrv->BaudRateValue(), 9600u);
  // Nothing blocks the signal here, so for the form this is the same as a click: the box follows
  // and B.CNC is loaded.
  liste->setCurrentRow(1);  // the user's choice
  EXPECT_EQ(f().ComboBox1->currentText(), "B.CNC");
  EXPECT_EQ(f().CpDrv->BaudRateValue(), 19200u);
  EXPECT_EQ(liste->currentRow(), 1);
}

}  // namespace

// "Nein" on the question about unsaved functions drops them; Esc and the box's
// close button save them before the other settings are loaded.
TEST_F(SendEmpfEinstellungsDateienTest, EscOnTheUnsavedFunctionsQuestionSavesThem) {
  legeAn("A.CNC", "[Schnittstelle]\r\n");
  legeAn("B.CNC", "[Schnittstelle]\r\n");
  for (const bool schliessen : {false, true}) {
    SCOPED_TRACE(schliessen ? "closed" : "Esc");
    waehleEinstellung("A.CNC");
    f().ComboBox1Change(nullptr);
    // Copied now, because the form's own name changes with the settings chosen later.
    const QString tabelle = f().FunktionenDateiName;
    ASSERT_FALSE(tabelle.isEmpty());
    // With the table gone from disk, finding it again at the end proves that it was saved.
    QFile::remove(tabelle);
    f().GesichertA = false;
    // Real message boxes this time, as Esc and the close button are not among the scripted answers
    // used elsewhere. The reply is set before the change that brings up the question.
    EchteBoxen boxen;
    if (schliessen) boxen.antworteSchliessen();
    else boxen.antworteEsc();
    waehleEinstellung("B.CNC");
    f().ComboBox1Change(nullptr);
    ASSERT_EQ(boxen.texte.size(), 1);
    EXPECT_TRUE(boxen.texte[0].startsWith(QStringLiteral("Die Funktionen wurden ge\u00e4ndert")));
    EXPECT_TRUE(QFileInfo::exists(tabelle));
  }
}
