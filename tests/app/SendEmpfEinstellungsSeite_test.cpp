/*
 * Checks the settings page from loading a file through editing the fields to applying them, and
 * after that the colour profile tab. Loading fills the controls, and EinstellungUebernehmen
 * carries their content to the port driver, the form and the shared settings variables, where the
 * tests look for it. Applying asks about data folders that do not exist, so tests that expect no
 * question create them first, after loading. The colour tests work on FarbProfil and its lists,
 * and look into the file to see what was written and what was not.
 */
#include "SendEmpfTest.h"

#include "settings/SendEmpfVariablen.h"
#include "platform/MemIniFile.h"
#include "port/CommPortDriver.h"
#include "port/KermitManager.h"
#include "transfer/DateinameEx.h"
#include "tests/port/Pty.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace {

// Adds a serial line of its own and helpers that reach the page's controls by name.
class SendEmpfEinstellungsSeiteTest : public SendEmpfTest {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    // Applying opens COM1: a line of the test's own, not the machine's /dev/ttyS0
    // that parallel test runs would hold.
    SchreibeDatei(pfad("Millora.INI"), "[Sonstiges]\r\n[COM-Ports]\r\nCOM1=" + pty.pfad.toLocal8Bit() + "\r\n");
    // Has to follow the writing of the INI file, so that the start already finds the replaced
    // COM1.
    starteMitEinstellungsOrdner();
    dialoge().reset();
  }
  // Finds a control by name and expected type. A wrong name or type is reported with the name; as
  // the function returns a value, it cannot use ASSERT and goes on to return null.
  template <typename T = QWidget>
  T* el(const char* name) {
    T* w = qobject_cast<T*>(f().EinstellungsElement(QLatin1String(name)));
    EXPECT_TRUE(w) << name;
    return w;
  }
  QLineEdit* edit(const char* name) { return el<QLineEdit>(name); }
  // Loads a settings file as selecting it in the list does.
  void lade(const QString& name, const QByteArray& inhalt) {
    SchreibeDatei(pfad("Konfig/" + name), inhalt);
    waehleEinstellung(name);
    f().ComboBox1Change(nullptr);
  }
  // Sends the event straight to the field, so the check on leaving runs without the window needing
  // the real keyboard focus.
  void verlasse(QLineEdit* e) {
    QFocusEvent aus(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(e, &aus);
  }
  // The folders the settings hold exist, so applying asks nothing.
  void ordnerAnlegen() {
    // Takes the paths the form holds at this moment, so it belongs after lade. Paths only typed
    // into the page are not covered.
    for (const QString& o : {f().DatenPfadO, f().DatenPfadS}) QDir().mkpath(o);
  }
  // As a member it exists before SetUp needs its path, and it stays open until the test is over.
  Pty pty;
};

TEST_F(SendEmpfEinstellungsSeiteTest, LoadingAFileFillsThePageAndApplyingKeepsValuesWithoutItems) {
  // The values are chosen to miss the items of the boxes. 1000 is no offered rate, so the box has
  // no selection and shows it as a placeholder. The timeout of 7500 is shown as 7.
  lade("A.CNC",
       "[Schnittstelle]\r\nBaud-Rate=1000\r\nSchreib-Zeit=3000\r\n"
       "[Protokoll]\r\nProtokollMode=1\r\n"
       "[Protokoll-Kermit]\r\nPacketSizeSend=95\r\nTimeoutSend=7500\r\n");
  auto* baud = el<QComboBox>("ComboBoxBR");
  EXPECT_EQ(baud->currentIndex(), -1);
  EXPECT_EQ(baud->placeholderText(), "1000");
  EXPECT_EQ(el<QComboBox>("ComboBoxKSB")->currentIndex(), -1);
  EXPECT_EQ(el<QComboBox>("ComboBoxKST")->currentText(), "7");
  EXPECT_EQ(edit("EditSZ")->text(), "3000");
  EXPECT_FALSE(EinstellungenGeaendert);

  ordnerAnlegen();
  ASSERT_TRUE(f().EinstellungUebernehmen());
  // Without a selection the loaded value is kept: 1000 and 95 come back unchanged. The timeout has
  // an item, so the 7 shown is taken and 7500 becomes 7000.
  EXPECT_EQ(f().CpDrv->BaudRateValue(), 1000u);
  EXPECT_EQ(f().CpDrv->KermitPacketSizeSend, 95);
  EXPECT_EQ(f().CpDrv->KermitTimeoutSend, 7000);
  EXPECT_TRUE(dialoge().gezeigt.isEmpty());
}

TEST_F(SendEmpfEinstellungsSeiteTest, ARefusedFieldIsNamedAndThePortStaysAsItWas) {
  lade("A.CNC", "[Schnittstelle]\r\nBaud-Rate=4800\r\nSchreib-Zeit=3000\r\n");
  // A valid change next to a refused one: the rate must stay at 4800 as well, so nothing may reach
  // the port before the fields have passed.
  el<QComboBox>("ComboBoxBR")->setCurrentText(QStringLiteral("19200"));
  edit("EditSZ")->setText(QStringLiteral("70000"));
  EXPECT_FALSE(f().EinstellungUebernehmen());
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].typ, dlg::Typ::Fehler);
  EXPECT_TRUE(dialoge().gezeigt[0].text.contains(QStringLiteral("\"Max. Schreib-Zeit\"")));
  EXPECT_EQ(f().CpDrv->BaudRateValue(), 4800u);
  EXPECT_EQ(f().CpDrv->OutputTimeout(), 3000);
}

TEST_F(SendEmpfEinstellungsSeiteTest, ApplyingTakesThePageCompletesFieldsAndBuildsTheFilters) {
  lade("A.CNC", "[Sonstiges]\r\nDatenEXT=.MPF\r\n");
  edit("EditDEL")->setText(QStringLiteral(".MPF;.CNC"));
  edit("EditDEK")->setText(QStringLiteral(".BAK"));
  // Emptied fields are not applied as empty: this one yields "_", the line end below "$0D$0A",
  // which also goes to the terminal's field.
  edit("EditUZE")->clear();
  edit("EditZE")->clear();
  // Below the smallest accepted value: 2 is raised to 5, in the setting and in the field.
  edit("EditOrdnerUeberwAlleXSec")->setText(QStringLiteral("2"));
  el<QCheckBox>("CheckBoxAutoV")->setChecked(false);
  ordnerAnlegen();
  ASSERT_TRUE(f().EinstellungUebernehmen());
  // Each extension gets a star, so ".MPF;.CNC" becomes "*.MPF;*.CNC". It appears in the label and
  // again as the pattern, followed by the backups and all files.
  EXPECT_EQ(f().DateiFilter.OeffnenFilter,
            "CNC-Dateien (*.MPF;*.CNC)|*.MPF;*.CNC|Sicherungen (*.BAK)|*.BAK|Alle-Dateien (*.*)|*.*");
  EXPECT_EQ(f().DatenEXTLadenStern, "*.MPF;*.CNC");
  EXPECT_EQ(DateinameUZErsetzen, "_");
  EXPECT_EQ(edit("EditZE")->text(), "$0D$0A");
  EXPECT_EQ(ZeilenEnde, "$0D$0A");
  EXPECT_EQ(f().EditZETerminal->text(), "$0D$0A");
  EXPECT_EQ(f().OrdnerUeberwAlleXSec, 5);
  EXPECT_EQ(edit("EditOrdnerUeberwAlleXSec")->text(), "5");
  EXPECT_EQ(f().Edit1->text(), "nicht verbunden");
}

TEST_F(SendEmpfEinstellungsSeiteTest, AMissingDataFolderIsOfferedAndMadeOnYes) {
  lade("A.CNC", "");
  const QString neu = pfad("Neu/Programme");
  // Two levels are missing, and the slash at the end must disappear from the question and from the
  // field.
  edit("EditDPO")->setText(neu + QStringLiteral("/"));
  edit("EditDPS")->setText(pfad("Empfang"));
  // The answers are used in the order they are queued, which has to match the order of the
  // questions.
  dialoge().antworte(dlg::Ja);   // open folder: make it
  dialoge().antworte(dlg::Nein);  // save folder: leave it missing
  ASSERT_TRUE(f().EinstellungUebernehmen());
  ASSERT_EQ(dialoge().gezeigt.size(), 2);
  EXPECT_EQ(dialoge().gezeigt[0].text, QStringLiteral("Datenverzeichnis f\u00fcr \u00f6ffnen \"") + neu +
                                           QStringLiteral("\" existiert noch nicht!\n\nVerzeichnis anlegen?"));
  EXPECT_TRUE(QFileInfo(neu).isDir());
  EXPECT_EQ(edit("EditDPO")->text(), neu);
  EXPECT_TRUE(dialoge().gezeigt[1].text.startsWith(QStringLiteral("Datenverzeichnis f\u00fcr sichern")));
  EXPECT_FALSE(QFileInfo::exists(pfad("Empfang")));
  // Declining does not stop the applying: the path is kept although the folder does not exist.
  EXPECT_EQ(f().DatenPfadS, pfad("Empfang"));
}

TEST_F(SendEmpfEinstellungsSeiteTest, TheProtocolAndConnectionKindShowTheirControls) {
  // Two files with opposite values, loaded one after the other, so each control is seen in both
  // states and not just in its initial one.
  lade("K.CNC", "[Protokoll]\r\nProtokollMode=1\r\n[Schnittstelle]\r\nAktTCPProdokollType=1\r\n");
  // isHidden looks at the control's own state; isVisible would also be false whenever a parent is
  // not on screen.
  EXPECT_FALSE(el("GroupBoxKermitE")->isHidden());
  EXPECT_TRUE(el("CheckBoxLSV2eB")->isHidden());
  EXPECT_TRUE(el("EditLPort")->isEnabled());
  EXPECT_FALSE(el("EditRHost")->isEnabled());
  lade("L.CNC", "[Protokoll]\r\nProtokollMode=2\r\n[Schnittstelle]\r\nAktTCPProdokollType=0\r\n");
  EXPECT_TRUE(el("GroupBoxKermitE")->isHidden());
  EXPECT_FALSE(el("CheckBoxLSV2eB")->isHidden());
  EXPECT_FALSE(el("EditLPort")->isEnabled());
  EXPECT_TRUE(el("EditRHost")->isEnabled());
}

TEST_F(SendEmpfEinstellungsSeiteTest, TheKermitManagerOffersTheMasksOfTheExtensions) {
  lade("K.CNC", "[Protokoll]\r\nProtokollMode=1\r\n[Sonstiges]\r\nDatenEXT=.MPF;.CNC\r\nDatenEXTSichern=.MPF\r\n");
  ASSERT_TRUE(KermitManager1);
  QStringList masken;
  for (int i = 0; i < KermitManager1->ComboBox1->count(); ++i) masken << KermitManager1->ComboBox1->itemText(i);
  // All files first, then the extensions for opening, for saving and for backups. Doubles stay, so
  // "*.MPF" appears twice; "*.BAK" comes without an entry in the file.
  EXPECT_EQ(masken, QStringList({"*.*", "*.MPF", "*.CNC", "*.MPF", "*.BAK"}));
  // Preselected is the first extension for opening, not the mask for all files.
  EXPECT_EQ(KermitManager1->ComboBox1->currentIndex(), 1);
}

TEST_F(SendEmpfEinstellungsSeiteTest, UserChangesMarkTheSettingsChangedButFillingDoesNot) {
  lade("A.CNC", "");
  EXPECT_FALSE(EinstellungenGeaendert);
  auto* kpt = el<QComboBox>("ComboBoxKPT");
  // Changing the index from the program does not send activated, the signal for a user's choice,
  // so the settings still count as unchanged.
  kpt->setCurrentIndex(1);
  EXPECT_FALSE(EinstellungenGeaendert);
  Q_EMIT kpt->activated(1);
  EXPECT_TRUE(EinstellungenGeaendert);
  EXPECT_FALSE(el("GroupBoxKermitE")->isHidden());
  EinstellungenGeaendert = false;
  // A real key press, since text set by the program is not what this checks.
  QTest::keyClick(edit("EditRHost"), Qt::Key_X);
  EXPECT_TRUE(EinstellungenGeaendert);
}

TEST_F(SendEmpfEinstellungsSeiteTest, FieldsFilterTheirKeysAndCheckWhenLeft) {
  lade("A.CNC", "");
  auto* eaz = edit("EditEAZ");
  eaz->clear();
  // The lower-case "a" is refused with a beep and the text stops at "$0". The beeps are counted on
  // through the test, hence 1, 2 and 3.
  QTest::keyClicks(eaz, QStringLiteral("$0a"));
  EXPECT_EQ(eaz->text(), "$0");
  EXPECT_EQ(dialoge().piepser, 1);
  QTest::keyClick(f().EditZETerminal, Qt::Key_G);
  EXPECT_EQ(dialoge().piepser, 2);
  auto* lb = edit("EditLB");
  QTest::keyClick(lb, Qt::Key_Minus);
  EXPECT_EQ(dialoge().piepser, 3);

  verlasse(eaz);  // "$0": not a whole group
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_TRUE(dialoge().gezeigt[0].text.startsWith(QStringLiteral("Falsche Eingabe!")));
  // An incomplete group is reported but left for correction, whereas the emptied number field
  // below is set to "0".
  EXPECT_EQ(eaz->text(), "$0");
  lb->clear();
  verlasse(lb);
  ASSERT_EQ(dialoge().gezeigt.size(), 2);
  EXPECT_EQ(dialoge().gezeigt[1].text, "Eingabe ist keine Zahl!");
  EXPECT_EQ(lb->text(), "0");
  edit("EditDEK")->setText(QStringLiteral(".*"));
  verlasse(edit("EditDEK"));
  ASSERT_EQ(dialoge().gezeigt.size(), 3);
  EXPECT_EQ(dialoge().gezeigt[2].text, "* ist hier nicht erlaubt!");

  auto* fe = el<QCheckBox>("CheckBoxFE");
  // The text comes first, so that the box is ticked while its field is filled; leaving the field
  // empty then takes the tick away.
  edit("EditFES")->setText(QStringLiteral("A"));
  fe->setChecked(true);
  edit("EditFES")->clear();
  verlasse(edit("EditFES"));
  EXPECT_FALSE(fe->isChecked());
}

TEST_F(SendEmpfEinstellungsSeiteTest, TheWheelScrollsTheListUnderThePointer) {
  auto* liste = new QListWidget(f().TabSheet4);
  for (int i = 0; i < 200; ++i) liste->addItem(QString::number(i));
  liste->resize(200, 100);
  // The page must be the current one and the events processed, otherwise the list has no layout
  // and its scroll bar no range.
  f().PageControl1->setCurrentWidget(f().TabSheet4);
  liste->show();
  QCoreApplication::processEvents();
  QScrollBar* balken = liste->verticalScrollBar();
  ASSERT_GT(balken->maximum(), 50);
  auto drehe = [&](Qt::KeyboardModifiers m) {
    const QPointF p(10, 10);
    // An angle of -120 is one notch downwards.
    QWheelEvent rad(p, liste->viewport()->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton, m,
                    Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(liste->viewport(), &rad);
  };
  drehe(Qt::NoModifier);
  // The bar counts rows, and the steps add up: three rows, then a page more with Ctrl, then the
  // very end with Alt.
  EXPECT_EQ(balken->value(), 3);
  drehe(Qt::ControlModifier);
  EXPECT_EQ(balken->value(), 3 + balken->pageStep());
  drehe(Qt::AltModifier);
  EXPECT_EQ(balken->value(), balken->maximum());
}

TEST_F(SendEmpfEinstellungsSeiteTest, WakingTheScreenFollowsTheOptionAndAnOpenErrorDialog) {
  // The window comes back only when the option is on and no error dialog is counted as open; the
  // three calls change one condition at a time.
  f().Optionen.BeiEmpfangFensterAktiveren = false;
  f().showMinimized();
  f().BildschirmschonerAusblenden();
  EXPECT_TRUE(f().isMinimized());
  f().Optionen.BeiEmpfangFensterAktiveren = true;
  f().FehlerProdoMessageDlgActivCount = 1;
  f().BildschirmschonerAusblenden();
  EXPECT_TRUE(f().isMinimized());
  f().FehlerProdoMessageDlgActivCount = 0;
  f().BildschirmschonerAusblenden();
  EXPECT_FALSE(f().isMinimized());
}

TEST_F(SendEmpfEinstellungsSeiteTest, TheTemplateButtonEditsItsLabelInTheTemplateDialog) {
  lade("A.CNC", "[Sonstiges]\r\nDatenEXTKopie=.ALT\r\n");
  QString endung;
  // Set up before the click, because the click does not return until the dialog is closed. The
  // timer fires inside the dialog's own event loop.
  QTimer::singleShot(0, [&endung] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<TDateinameEx1*>(w); d && d->isVisible()) {
        endung = d->DateiEndung;
        d->EditBesNrAufbau->setText(QStringLiteral("(%KW%)-(%DATEINAME%)"));
        d->UebernehmenClick();
        return;
      }
    // No dialog: end the modal loop rather than hang.
    if (QWidget* m = QApplication::activeModalWidget()) m->close();
  });
  // The sender decides which label is edited: passing BitBtn72 changes the backup template and
  // leaves the file name template as it was.
  f().BitBtn71Click(el("BitBtn72"));
  EXPECT_EQ(endung, ".ALT");
  EXPECT_EQ(el<QLabel>("LabelSicherungskopieModifizierung")->text(), "(%KW%)-(%DATEINAME%)");
  EXPECT_EQ(el<QLabel>("LabelDateinameModifizierung")->text(), "(%DATEINAME%)");
  EXPECT_TRUE(EinstellungenGeaendert);
  // Up to here only the label has changed; the shared variable takes the template when the page is
  // applied.
  ordnerAnlegen();
  ASSERT_TRUE(f().EinstellungUebernehmen());
  EXPECT_EQ(SicherungskopieModifizierung, "(%KW%)-(%DATEINAME%)");
}

// --- colour profile tab ---------------------------------------------------------------------------

TEST_F(SendEmpfEinstellungsSeiteTest, RowsOfDifferentColoursClearTheChoiceAndAColourGoesToAllOfThem) {
  // Colours hold red in the lowest byte, so 0x0000FF is clRed and not blue.
  f().FarbProfil.ZFarben['A'] = 0x0000FF;
  f().FarbProfil.ZFarben['B'] = 0x008000;
  QListWidget* l = f().ListBoxFarben;
  l->setCurrentRow(10);  // A
  EXPECT_EQ(f().REdit4->currentText(), "clRed");
  // Adds the row to the selection instead of moving it. With two colours selected the box cannot
  // show one and goes to -1.
  l->item(11)->setSelected(true);  // and B
  EXPECT_EQ(f().REdit4->currentIndex(), -1);
  // A colour the list does not hold yet is added under its text.
  f().FarbDialog = [](TProfilFarbe) { return std::optional<TProfilFarbe>(0x123456); };
  f().BitBtn16Click();
  EXPECT_EQ(f().REdit4->currentText(), "$00123456");
  EXPECT_EQ(f().FarbProfil.ZFarben['A'], 0x123456u);
  EXPECT_EQ(f().FarbProfil.ZFarben['B'], 0x123456u);
  EXPECT_TRUE(f().FarbenGeaendert);
}

TEST_F(SendEmpfEinstellungsSeiteTest, FontSizeSetsTheRowHeight) {
  f().ComboBox2->setCurrentText(QStringLiteral("12"));
  f().ComboBox2Change();
  // Size 12 gives rows 18 pixels high, while the profile keeps the size itself as text.
  EXPECT_EQ(f().ListBoxFarben->sizeHintForRow(0), 18);
  EXPECT_EQ(f().FarbProfil.Groese, "12");
}

TEST_F(SendEmpfEinstellungsSeiteTest, SavingColoursNeedsAFileAndWritesOnlyTheColourSections) {
  // No settings file is selected yet, so there is nowhere to write and only the message appears.
  f().BitBtn18Click();
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_TRUE(dialoge().gezeigt[0].text.startsWith(QStringLiteral("Farbprofil Sichern nicht m\u00f6glich!")));

  lade("A.CNC", "[Schnittstelle]\r\nBaud-Rate=4800\r\n");
  dialoge().reset();
  f().FarbProfil.ZFarben[fkSteuerzeichen] = 0x00FF00;
  // Grid rows count from zero and the keys from one, so row 1 is saved as "Text-2".
  f().StringGrid4->item(1, 1)->setText(QStringLiteral(" M6"));
  f().StringGrid1->item(0, 0)->setText(QStringLiteral("G01"));
  dialoge().antworte(dlg::OK);
  f().BitBtn18Click();
  const TMemIniFile gesichert(pfad("Konfig/A.CNC"));
  EXPECT_EQ(gesichert.ReadString("Schnittstelle", "Baud-Rate", ""), "4800");
  // Saving assigns the class colours first: "$" takes the control-character colour.
  EXPECT_EQ(gesichert.ReadString("Farben-Bearbeiten", "Farbe-36", ""), "clLime");
  EXPECT_EQ(gesichert.ReadString("Farben-Zeichenfolge", "Text-2", ""), "LEHR M6LEHR");
  EXPECT_FALSE(gesichert.SectionExists("Listen-Funktionen"));
  // The function list typed into the grid is taken over in memory, row 0 as entry 1, although its
  // section is not written to the file.
  EXPECT_EQ(f().AuswahlListen.Liste[0][1].Wert, "G01");
}

TEST_F(SendEmpfEinstellungsSeiteTest, ImportingAProfileShowsItWithoutSaving) {
  lade("A.CNC", "");
  // Lies outside the settings folder, so the imported profile and the selected file A.CNC are kept
  // apart.
  SchreibeDatei(pfad("B.CNC"), "[Farben-Bearbeiten]\r\nFarbe-65=clBlue\r\n[Schriftart]\r\nGroese=14\r\nFett=0\r\n");
  dialoge().antworteDatei(pfad("B.CNC"));
  f().BitBtn17Click();
  // Code 65 is "A", and clBlue has its blue in the highest of the three bytes.
  EXPECT_EQ(f().FarbProfil.ZFarben['A'], 0xFF0000u);
  EXPECT_EQ(f().ComboBox2->currentText(), "14");
  EXPECT_FALSE(f().CheckBox9->isChecked());
  // Read from disk: the import changes only what is shown until the colours are saved.
  EXPECT_FALSE(TMemIniFile(pfad("Konfig/A.CNC")).SectionExists("Farben-Bearbeiten"));
}

}  // namespace
