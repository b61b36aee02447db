// The send tab of the main window: finding and loading a program, sending it
// over a pseudo-terminal and the scripted port, several programs in one go,
// deleting with the backup copy, and the send control window.
#include "app/SendEmpfTest.h"
#include "settings/SendEmpfVariablen.h"
#include "common/CFileListBox.h"
#include "platform/Cp1252.h"
#include "platform/TestPort.h"
#include "port/CommPortDriver.h"
#include "port/Pty.h"
#include "transfer/KontrollText.h"
#include "transfer/OrdnerListe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Exercises the send tab from finding a program to the bytes on the port, along with deletion,
// block protocol requests and the send control text. Tests write files with programm(), list them
// with zeigeOrdner() and then work the window's controls or call its handlers directly. Loading
// fills SendDaten(), which both sending and the control window read. Folder listing and large
// control texts are completed from the event loop, so tests have to wait for them before checking
// the final state. SetUp saves the global machine variables and TearDown restores them after
// disconnecting.
class SendenTest : public SendEmpfTest {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    gesichert = SendEmpfVariablen;
    ordner = pfad("daten");
    QDir().mkpath(ordner);
    starte();
    f().FehlerNurInLogfile = true;
    // No start or end characters by default, so the port shows just the program bytes; a test that
    // needs them sets its own.
    SendBeginnZ.clear();
    SendAbschlussZ.clear();
  }
  void TearDown() override {
    if (fenster_) f().TrennenClick(nullptr);
    setzePortFabrik({});
    SendEmpfVariablen = gesichert;
    SendEmpfTest::TearDown();
  }
  void programm(const QString& name, const QByteArray& inhalt) { SchreibeDatei(ordner + "/" + name, inhalt); }
  // Lists all files of the folder and returns once the background reading has finished. Files have
  // to be written before this call unless the test is about a file arriving later.
  void zeigeOrdner() {
    f().DatenPfadO = ordner;
    f().SendeListeNachEinstellungen();
    f().FilterComboBox1->setCurrentText(QStringLiteral("*.*"));
    f().FileListBox1->SetMask(QStringLiteral("*.*"));
    QTRY_VERIFY(!f().FileListBox1->Liest());
  }
  // Selects the old text first, so the new input replaces it. Real key events make the search run
  // as it does for a user, after each character.
  void tippe(const QString& text) {
    f().EditFile->setFocus();
    f().EditFile->selectAll();
    QTest::keyClicks(f().EditFile, text);
  }
  QStringList fehlerTexte() {
    QStringList out;
    for (const QString& z : f().FehlerLog().Zeilen()) out << z;
    return out;
  }

  MaschinenVariablen gesichert;
  QString ordner;
};

TEST_F(SendenTest, ATypedNameIsFoundLoadedAndSentWithStartAndEndCharacters) {
  programm("AB.MPF", "X");
  programm("TEIL1.MPF", "G0\r\n");
  programm("TEIL2.MPF", "G1\r\n");
  zeigeOrdner();
  // Lower case finds the upper case names, and the first of the two hits, TEIL1.MPF, becomes
  // current.
  tippe(QStringLiteral("te"));
  EXPECT_EQ(f().FileListBox1->AktuellerEintrag(), "TEIL1.MPF");
  EXPECT_TRUE(f().BitBtn31->isEnabled());
  // Sending stays locked until a program is loaded; after the load the two buttons swap their
  // states.
  EXPECT_FALSE(f().BitBtn33->isEnabled());

  f().BitBtn31->click();
  EXPECT_TRUE(f().BitBtn33->isEnabled());
  EXPECT_FALSE(f().BitBtn31->isEnabled());
  EXPECT_TRUE(f().Label18->text().startsWith("TEIL1.MPF (4 Byte)  ")) << f().Label18->text().toStdString();
  // Control characters appear as $ and two hex digits, and a real line break follows the $0D$0A.
  EXPECT_EQ(f().SynMemoS->toPlainText(), "G0$0D$0A\n");

  Pty pty;
  ASSERT_FALSE(pty.pfad.isEmpty());
  f().CpDrv->SetPortName(pty.pfad);
  f().CpDrv->SetSwFlow(sfNONE);
  f().CpDrv->SetHwFlow(hfNONE);
  f().BitBtn1->click();
  ASSERT_TRUE(f().IfConnected());
  // One start byte, 4 program bytes and one end byte give the 6 bytes read and reported below.
  SendBeginnZ = QStringLiteral("$12");
  SendAbschlussZ = QStringLiteral("$14");
  f().BitBtn33->click();
  EXPECT_EQ(pty.lies(6), QByteArray("\x12G0\r\n\x14"));
  EXPECT_TRUE(f().EditS3->text().startsWith("6 Byte gesendet (in ")) << f().EditS3->text().toStdString();
  EXPECT_EQ(f().EditS2->text(), "bereit zum senden");
  EXPECT_TRUE(f().PageControl1->isEnabled());
  EXPECT_FALSE(f().DatenSendenFehler);
  f().LogAnzeigenAktualisieren();
  EXPECT_TRUE(f().SendenLog().Zeilen().join('\n').contains("6 Byte gesendet (in ")) ;

  // Saved again elsewhere: the send command sends the new content.
  programm("TEIL1.MPF", "G2\r\n");
  QFile datei(ordner + "/TEIL1.MPF");
  ASSERT_TRUE(datei.open(QIODevice::ReadWrite));
  // The new content is 4 bytes long like the old one, so size tells nothing, and two quick writes
  // could carry the same time. Moving the time 60 seconds ahead makes the change certain to be
  // seen.
  datei.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
  datei.close();
  SendBeginnZ.clear();
  SendAbschlussZ.clear();
  // Clicked without loading again: the send itself has to notice the newer file and read it.
  f().BitBtn33->click();
  EXPECT_EQ(pty.lies(4), QByteArray("G2\r\n"));
}

TEST_F(SendenTest, ALargeProgramLoadsWithTheEventsPassingButNoSendStartsInsideIt) {
  QByteArray inhalt;
  // At least 8 MiB, enough for the load to let events through before it is done.
  for (int n = 1; inhalt.size() < 8 * 1024 * 1024; ++n) inhalt += "N" + QByteArray::number(n) + " G01 X12.5 Y-3 F200\r\n";
  programm(QStringLiteral("GROSS.MPF"), inhalt);
  // A timer that comes due during the load, as the remote answer or the
  // folder pass would, and the send it tries.
  bool waehrendDesLadens = false;
  // Queued now, but it can run only when something processes events, here the load itself.
  // SendDaten() must still be empty at that point, so no half-read program is ever visible, and
  // the send tried from inside must do nothing.
  QTimer::singleShot(0, &f(), [&] {
    waehrendDesLadens = f().SendDaten().isEmpty();
    f().BitBtn33Click(nullptr);
  });
  f().DatenLadenZumSenden(ordner + QStringLiteral("/GROSS.MPF"));
  // Stays false if the load never let the timer run, which would make the other checks
  // meaningless.
  EXPECT_TRUE(waehrendDesLadens);
  EXPECT_TRUE(f().SendDaten() == inhalt);
  EXPECT_TRUE(f().Geladen());
  // Not connected: a send that had started would have logged so.
  EXPECT_TRUE(fehlerTexte().isEmpty()) << fehlerTexte().join(u'\n').toStdString();
}

TEST_F(SendenTest, TypingWithoutAMatchClearsTheSelectionAndAnEmptyEditDeselectsAll) {
  // With multiple selection on, typing selects every match: "te" takes TE1 and TE2 but not XY.
  MehrfachauswahlBeimSenden = true;
  programm("TE1.MPF", "1");
  programm("TE2.MPF", "2");
  programm("XY.MPF", "3");
  zeigeOrdner();
  tippe(QStringLiteral("te"));
  EXPECT_EQ(f().FileListBox1->AusgewaehltAnzahl(), 2);
  EXPECT_EQ(f().FileListBox1->currentRow(), 0);
  // Replaces "te" with "q", which begins no name, so current row, selection and load button all
  // have to fall back.
  tippe(QStringLiteral("q"));
  EXPECT_EQ(f().FileListBox1->currentRow(), -1);
  EXPECT_EQ(f().FileListBox1->AusgewaehltAnzahl(), 0);
  EXPECT_FALSE(f().BitBtn31->isEnabled());
}

TEST_F(SendenTest, ClickingTheLoadedEntryKeepsItAndAnotherEntryDiscardsIt) {
  programm("A.MPF", "1");
  programm("B.MPF", "2");
  zeigeOrdner();
  f().CheckBox10->setChecked(true);  // "Auto": a click loads
  // Sets the row and calls the change handler itself, so the handler also runs when the row was
  // current already.
  auto klick = [this](int zeile) {
    f().FileListBox1->setCurrentRow(zeile);
    f().FileListBox1Change(f().FileListBox1);
  };
  klick(0);
  EXPECT_EQ(f().SendDaten(), "1");
  EXPECT_EQ(f().EditFile->text(), "A.MPF");
  // With "Auto" off, the next click cannot load again; data found after it is data that was kept.
  f().CheckBox10->setChecked(false);
  klick(0);
  EXPECT_EQ(f().SendDaten(), "1");
  EXPECT_TRUE(f().BitBtn33->isEnabled());
  // A different row drops the loaded program, and without "Auto" nothing replaces it, so loading
  // is offered again and sending is not.
  klick(1);
  EXPECT_TRUE(f().SendDaten().isEmpty());
  EXPECT_FALSE(f().BitBtn33->isEnabled());
  EXPECT_EQ(f().EditFile->text(), "B.MPF");
  EXPECT_TRUE(f().BitBtn31->isEnabled());
}

// A program arriving in a big send folder: the folder is read again beside
// the window (its timers go on), and the chosen program stays chosen.
TEST_F(SendenTest, AProgramArrivingInABigFolderKeepsTheChosenOneAndTheWindowFree) {
  // So many entries make reading the folder take long enough for a 5 ms timer to fire during it.
  VieleProgramme(ordner, 50000);
  programm("B.MPF", "G1\r\n");
  zeigeOrdner();
  // Switches on the folder notification, through which the new file is to be noticed without the
  // test reading the list again.
  f().SetzeShellNotifyD(true);
  const int zeile = f().FileListBox1->FindeEintrag("B.MPF");
  ASSERT_GE(zeile, 0);
  f().FileListBox1->setCurrentRow(zeile);
  f().FileListBox1Change(f().FileListBox1);
  ASSERT_EQ(f().EditFile->text(), "B.MPF");

  int takteBeimLesen = 0;
  QTimer takt;
  QObject::connect(&takt, &QTimer::timeout, [&] {
    // Counts only ticks that fall into a running read. A read that blocked the window would leave
    // this at 0, so the 3 expected below show that the event loop kept turning.
    if (f().FileListBox1->Liest()) ++takteBeimLesen;
  });
  takt.start(5);
  programm("A.MPF", "G0\r\n");  // comes before the chosen one
  QTRY_VERIFY(f().FileListBox1->FindeEintrag("A.MPF") >= 0);
  QTRY_VERIFY(!f().FileListBox1->Liest());
  EXPECT_GE(takteBeimLesen, 3);
  // A.MPF moves the chosen program down by one row, so the choice has to follow the name and not
  // the row number.
  EXPECT_EQ(f().FileListBox1->AktuellerEintrag(), "B.MPF");
  EXPECT_TRUE(f().FileListBox1->IstAusgewaehlt(f().FileListBox1->currentRow()));
  EXPECT_EQ(f().EditFile->text(), "B.MPF");
  EXPECT_TRUE(f().BitBtn31->isEnabled());
}

TEST_F(SendenTest, AMouseClickOnTheCurrentButUnselectedEntryChoosesIt) {
  programm("TEST1.CNC", "G1\r\n");
  zeigeOrdner();
  TCFileListBox* liste = f().FileListBox1;
  ASSERT_EQ(liste->count(), 1);
  // A fresh listing leaves entry 0 current without selecting it: the click changes no row.
  liste->clearSelection();
  // NoUpdate moves the current index without touching the selection, which gives the state that is
  // current but not selected.
  liste->selectionModel()->setCurrentIndex(liste->model()->index(0, 0), QItemSelectionModel::NoUpdate);
  f().show();
  // The click needs real coordinates, and the entry's rectangle is dependable only once the window
  // is on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f()));
  QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualRect(liste->model()->index(0, 0)).center());
  EXPECT_EQ(f().EditFile->text(), "TEST1.CNC");
  EXPECT_TRUE(f().BitBtn31->isEnabled());
  EXPECT_TRUE(f().BitBtn20->isEnabled());
}

TEST_F(SendenTest, ASendErrorInTheMiddleOfSeveralProgramsStopsTheRest) {
  MehrfachauswahlBeimSenden = true;
  programm("P1.MPF", "A1");
  programm("P2.MPF", "B2");
  programm("P3.MPF", "C3");
  zeigeOrdner();
  // Installed before the connect click, so that the connection opens the scripted port.
  auto port = InstalliereTestPort();
  f().CpDrv->SetSwFlow(sfNONE);
  f().CpDrv->SetHwFlow(hfNONE);
  f().BitBtn1->click();
  ASSERT_TRUE(f().IfConnected());
  // The line breaks down once the first program is out.
  port->beiStatus = [](TestPortZustand& z) {
    if (z.geschrieben == "A1") z.schreibFehler = 5;
  };
  f().FileListBox1->selectAll();
  // Makes row 0 current with a flag that leaves the selection alone; a plain setCurrentRow() would
  // reduce the three selected programs to one.
  f().FileListBox1->setCurrentRow(0, QItemSelectionModel::Current);
  // Drops earlier dialogs, so the last one checked below belongs to this send.
  dialoge().gezeigt.clear();
  f().BitBtn33Click(f().BitBtn33);
  f().LogAnzeigenAktualisieren();
  EXPECT_EQ(port->geschrieben, QByteArray("A1"));
  ASSERT_FALSE(dialoge().gezeigt.isEmpty());
  EXPECT_EQ(dialoge().gezeigt.last().text,
            "Das Mehrfachsenden, wurde durch einen Sendefehler (siehe Logfile) abgebrochen!");
  EXPECT_TRUE(f().DatenSendenFehler);
  EXPECT_TRUE(f().PageControl1->isEnabled());
  f().LogAnzeigenAktualisieren();
  EXPECT_TRUE(fehlerTexte().join('\n').contains("Fehler (106.15) Senden (Daten)"));
}

TEST_F(SendenTest, DeletingAProgramAsksForItsBackupCopyToo) {
  programm("TEIL.MPF", "G0");
  // The backup copy shares the base name and differs only in its extension.
  programm("TEIL" + f().DatenEXTKopie, "G0 alt");
  zeigeOrdner();
  f().CheckBox19->setChecked(true);
  tippe(QStringLiteral("TEIL.MPF"));
  ASSERT_TRUE(f().BitBtn32->isEnabled());
  // Answers are used up in the order of the questions: yes for the program, no for its copy, so
  // the first file goes and the second stays.
  dialoge().antworte(dlg::Ja);
  dialoge().antworte(dlg::Nein);
  dialoge().gezeigt.clear();
  f().BitBtn32->click();
  // Must be exactly two before they are read by index.
  ASSERT_EQ(dialoge().gezeigt.size(), 2);
  EXPECT_EQ(dialoge().gezeigt[0].text, "Datei \"TEIL.MPF\" wirklich l\u00f6schen?");
  EXPECT_EQ(dialoge().gezeigt[1].text, "Die Sicherungskopie \"TEIL" + f().DatenEXTKopie + "\" auch l\u00f6schen?");
  EXPECT_FALSE(QFile::exists(ordner + "/TEIL.MPF"));
  EXPECT_TRUE(QFile::exists(ordner + "/TEIL" + f().DatenEXTKopie));
  EXPECT_TRUE(f().EditFile->text().isEmpty());
}

TEST_F(SendenTest, ABlockProtocolRequestLoadsFromTheSendFolderOrIsRefused) {
  programm("123.H", "N10\r\n");
  f().DatenPfadO = ordner;
  ASSERT_TRUE(f().CpDrv->OnBLOCKOrder);
  QString fehler;
  // The letter in front of the number becomes the extension: H999 asks for 999.H, which does not
  // exist in the send folder.
  f().CpDrv->OnBLOCKOrder(f().CpDrv, QStringLiteral("E"), QStringLiteral("H999"), fehler);
  EXPECT_EQ(fehler, "Datei nicht vorhanden!");
  EXPECT_EQ(f().EditS3->text(), "Fehler bei Dateianforderung, Datei nicht vorhanden: 999.H");
  // A refused request must not leave the window locked.
  EXPECT_TRUE(f().PageControl1->isEnabled());
  f().CpDrv->OnBLOCKOrder(f().CpDrv, QStringLiteral("E"), QStringLiteral("H123"), fehler);
  EXPECT_EQ(f().SendDaten(), "N10\r\n");
  EXPECT_EQ(f().CpDrv->FProtokollSendDateiname, "123.H");
  EXPECT_EQ(f().PageControl1->currentWidget(), f().TabSheet3);
  EXPECT_TRUE(f().PageControl1->isEnabled());
}

TEST_F(SendenTest, TheSendControlWindowFollowsItsViewFormAndDropsTheWrapForHugeData) {
  f().SendDaten() = "A\tB\r\n";
  struct Fall {
    int form;
    QString erwartet;
  };
  // The same four characters and bytes in each view: form 0 writes TAB, CR and LF as hex codes and
  // then breaks the line, form 1 keeps the TAB and shows CR LF as one break, form 2 shows nothing.
  const Fall faelle[] = {{0, "A$09B$0D$0A\n"}, {1, "A\tB\n"}, {2, ""}};
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.form);
    f().ComboBoxS->setCurrentIndex(fall.form);
    f().ComboBoxSChange();
    EXPECT_EQ(f().SynMemoS->toPlainText(), fall.erwartet);
  }
  // Nothing chosen: the window keeps its text.
  f().SynMemoS->setPlainText(QStringLiteral("alt"));
  // A combo box without a selection has index -1; the old text must survive that.
  f().DatenAnSynMemo(u'$', -1, QStringLiteral("neu"), f().SynMemoS);
  EXPECT_EQ(f().SynMemoS->toPlainText(), "alt");

  f().CheckBox2->setChecked(true);
  f().CheckBox2Click();
  // 100000 characters are the largest text that keeps the wrap; one more clears the check box,
  // turns wrapping off and makes the scroll width the length of the longest line, 100001.
  f().DatenAnSynMemo(u'$', 1, QString(100000, u'x'), f().SynMemoS);
  EXPECT_TRUE(f().CheckBox2->isChecked());
  f().DatenAnSynMemo(u'$', 1, QString(100001, u'x'), f().SynMemoS);
  EXPECT_FALSE(f().CheckBox2->isChecked());
  EXPECT_EQ(f().SynMemoS->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(f().SynMemoS->property("MaxScrollWidth").toInt(), 100001);
}

// A control text of megabytes fills in pieces while the window answers, and
// ends as the whole text rendered in one go would; the view's own clear drops
// the rest, a print takes the whole text at once.
TEST_F(SendenTest, ALargeControlTextFillsInPiecesAndEndsWholeOrCleared) {
  QString daten;
  // CR LF lines with a lone LF, a CR CR and a TAB among them.
  for (int n = 1; daten.size() < 3 * 1024 * 1024; ++n)
    daten += n % 5000 == 0 ? QStringLiteral("N%1\tX1\n\r\r").arg(n) : QStringLiteral("N%1 X1\r\n").arg(n);
  f().SendDaten() = cp1252::encode(daten);
  QStringList gedruckt;
  // Takes the place of the print dialog and keeps the lines handed to it.
  f().DruckEinrichtungZeigen = [&](const LogDruckAuftrag& a) { gedruckt = a.QRMemo1; };
  const KontrollAusschnitt a = KontrollAusschnittVon(daten);
  // Makes sure the data is large enough for a middle part to be left out; otherwise the expected
  // texts below would not fit.
  ASSERT_GT(a.ausgelassen, 0);
  const QString z = f().HEXStriToStri(ZeilenEnde);
  struct Fall {
    int form;
    QString ganz;
  };
  const Fall faelle[] = {
      {0, KontrollTextOriginal(u'$', a.kopf, z) + KontrollHinweisAusgelassen(a.ausgelassen) +
              KontrollTextOriginal(u'$', a.schwanz, z)},
      {1, KontrollTextOptimiert(a.kopf, z) + KontrollHinweisAusgelassen(a.ausgelassen) +
              KontrollTextOptimiert(a.schwanz, z)},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.form);
    // The edit returns its line breaks as a single LF, so the expected text is brought to the same
    // form.
    const QString erwartet = QString(fall.ganz).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    f().ComboBoxS->setCurrentIndex(fall.form);
    f().ComboBoxSChange();
    // Checked before any event has run: only a first piece may be there, well short of the whole.
    EXPECT_LT(f().SynMemoS->toPlainText().size(), 200 * 1024);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f().SynMemoS->toPlainText() == erwartet; }, 20000));
    // The width is that of the longest line over the whole text, but never less than the minimum,
    // although the text came in pieces.
    EXPECT_EQ(f().SynMemoS->property("MaxScrollWidth").toInt(), qMax(kKontrollScrollMin, int(LaengsteZeile(erwartet))));
  }
  // Starts the filling anew and prints at once, with no wait between, so the print has to complete
  // the text itself.
  f().ComboBoxSChange();
  f().BitBtn30Click();
  EXPECT_EQ(gedruckt.join(u'\n'), f().SynMemoS->toPlainText());
  // More lines than a first piece could hold, so an incomplete text cannot pass the comparison
  // above.
  EXPECT_GT(gedruckt.size(), 50000);

  f().ComboBoxSChange();
  f().SynMemoS->clear();
  // Gives pieces still pending after the clear time to arrive; the view must remain empty.
  QTest::qWait(50);
  EXPECT_TRUE(f().SynMemoS->toPlainText().isEmpty());
}

} // namespace
