// Folder monitoring in the main window: started on connect, a pass feeds the
// real reception and saving or sends through the send tab over the scripted port.
#include "app/SendEmpfTest.h"
#include "settings/SendEmpfVariablen.h"
#include "platform/TestPort.h"
#include "port/CommPortDriver.h"
#include "transfer/EmpfangsEngine.h"
#include "transfer/OrdnerListe.h"

#include "common/CFileListBox.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

// Drives folder monitoring, import and export in the main window and checks the result on disk, in
// the error log and in the bytes the scripted port took. SetUp saves the global machine variables,
// starts the window and sets a valid monitoring setup. A monitoring test then writes its files,
// changes the settings it needs, connects with verbinde() and runs one pass with durchgang(),
// which calls the timer handler directly. TearDown disconnects first and puts the globals back
// afterwards, so no test sees the settings of another.
class OrdnerUeberwFensterTest : public SendEmpfTest {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    // Taken before starte(), so whatever the window's start or a test writes to the globals is
    // undone in TearDown.
    gesichert = SendEmpfVariablen;
    starte();
    f().FehlerNurInLogfile = true;
    QDir().mkpath(pfad("in"));
    f().DatenPfadS = pfad("Empfang");
    f().OrdnerUeberwAktiv = true;
    f().OrdnerUeberwUPfad = pfad("in");
    f().OrdnerUeberwVPfad = pfad("fertig");
    // Seconds: 5 becomes a timer interval of 5000 ms, while 4 is already refused on connect.
    f().OrdnerUeberwAlleXSec = 5;
    // The tests use 0 to feed the file to the reception, 1 to send it and 2 to read it as a job
    // list.
    f().OrdnerUeberwDann = 0;
    // With 0 the processed file moves to OrdnerUeberwVPfad, with 1 it is deleted.
    f().OrdnerUeberwDanach = 0;
    SendBeginnZ.clear();
    SendAbschlussZ = QStringLiteral("$03");
    EmpfAbschlussZ = QStringLiteral("$03");
    port = InstalliereTestPort();
    f().CpDrv->SetSwFlow(sfNONE);
    f().CpDrv->SetHwFlow(hfNONE);
  }
  void TearDown() override {
    // Disconnects while the scripted port and the test's settings are still in place; without a
    // window there is nothing to disconnect.
    if (fenster_) f().TrennenClick(nullptr);
    setzePortFabrik({});
    SendEmpfVariablen = gesichert;
    SendEmpfTest::TearDown();
  }
  // Monitoring starts as part of connecting, so every setting has to be in place before this call.
  // A failed ASSERT leaves only this helper, not the calling test.
  void verbinde() {
    f().BitBtn1->click();
    ASSERT_TRUE(f().IfConnected());
  }
  // One call is exactly one pass, without waiting for the interval. It needs a timer, hence a
  // connection made with valid settings.
  void durchgang() {
    ASSERT_NE(f().OrdnerUeberwTimer, nullptr);
    f().OrdnerUeberwTimerTimer(f().OrdnerUeberwTimer);
  }
  QString fehler() {
    f().LogAnzeigenAktualisieren();
    return f().FehlerLog().Zeilen().join('\n');
  }

  MaschinenVariablen gesichert;
  std::shared_ptr<TestPortZustand> port;
};

TEST_F(OrdnerUeberwFensterTest, FourSecondsAreRefusedOnConnectAndFiveStartTheTimer) {
  f().OrdnerUeberwAlleXSec = 4;
  verbinde();
  EXPECT_EQ(f().OrdnerUeberwTimer, nullptr);
  EXPECT_TRUE(fehler().contains("Einstellungen nicht g\u00fcltig f\u00fcr eine \u00dcberwachung"));
  // The settings are checked on connect, so the corrected interval takes effect only after
  // disconnecting and connecting again.
  f().TrennenClick(nullptr);
  f().OrdnerUeberwAlleXSec = 5;
  verbinde();
  ASSERT_NE(f().OrdnerUeberwTimer, nullptr);
  EXPECT_TRUE(f().OrdnerUeberwTimer->isActive());
  EXPECT_EQ(f().OrdnerUeberwTimer->interval(), 5000);
  f().TrennenClick(nullptr);
  EXPECT_EQ(f().OrdnerUeberwTimer, nullptr);
}

TEST_F(OrdnerUeberwFensterTest, AProgramFileIsReceivedSavedAndMovedAndOtherFilesStay) {
  // The file is called A.CNC but its header names TEIL7: the saved name TEIL7.CNC shows that the
  // content went through the reception and was not just copied.
  SchreibeDatei(pfad("in/A.CNC"), "_N_TEIL7_MPF\r\nG0 X1\r\nM30\r\n");
  SchreibeDatei(pfad("in/B.TXT"), "_N_TEIL8_MPF\r\nG0\r\n");
  verbinde();
  durchgang();
  EXPECT_EQ(LeseDatei(pfad("Empfang/TEIL7.CNC")), "_N_TEIL7_MPF\r\nG0 X1\r\nM30\r\n");
  EXPECT_FALSE(QFile::exists(pfad("Empfang/TEIL8.CNC")));
  EXPECT_FALSE(QFile::exists(pfad("in/A.CNC")));
  EXPECT_TRUE(QFile::exists(pfad("fertig/A.CNC")));
  EXPECT_TRUE(QFile::exists(pfad("in/B.TXT")));
  EXPECT_TRUE(f().PageControl1->isEnabled());
  EXPECT_EQ(f().FehlerProdoMessageDlgActivCount, 0);
  // The pass must leave the timer running, or the monitoring would end after its first file.
  EXPECT_TRUE(f().OrdnerUeberwTimer->isActive());
}

TEST_F(OrdnerUeberwFensterTest, AReceptionDiscardedAsTooShortKeepsItsFileWhenDeleteIsChosen) {
  // The file below has 18 bytes, less than 50, so the reception is discarded and nothing is saved.
  EmpfDatenVerwerfenByte = 50;
  // With deletion chosen, the file in the folder is the sole copy of the discarded program, so it
  // has to stay.
  f().OrdnerUeberwDanach = 1;
  SchreibeDatei(pfad("in/A.CNC"), "_N_TEIL7_MPF\r\nG0\r\n");
  verbinde();
  durchgang();
  EXPECT_FALSE(QFile::exists(pfad("Empfang/TEIL7.CNC")));
  EXPECT_TRUE(QFile::exists(pfad("in/A.CNC")));
  EXPECT_FALSE(QFile::exists(pfad("fertig/A.CNC")));
  EXPECT_EQ(fehler().count("Empfang nicht gesichert, Datei nicht gel\u00f6scht"), 1);
  durchgang();  // unchanged: not taken again, not reported again
  EXPECT_EQ(fehler().count("Empfang nicht gesichert, Datei nicht gel\u00f6scht"), 1);
}

TEST_F(OrdnerUeberwFensterTest, AJobListSendsItsFilesInOrderThroughTheSendTab) {
  QDir().mkpath(pfad("prog"));
  SchreibeDatei(pfad("prog/P1.MPF"), "A1");
  SchreibeDatei(pfad("prog/P2.MPF"), "B2");
  // Covers both ways of writing a line: a path in quotes, and a bare path closed by a semicolon.
  SchreibeDatei(pfad("in/liste.txt"), ("\"" + pfad("prog/P1.MPF") + "\"\r\n" + pfad("prog/P2.MPF") + ";\r\n").toUtf8());
  // Without end characters the port holds nothing but the two programs, so A1B2 proves both
  // content and order.
  SendAbschlussZ.clear();
  f().OrdnerUeberwDann = 2;
  f().OrdnerUeberwDanach = 1;
  verbinde();
  durchgang();
  EXPECT_EQ(port->geschrieben, QByteArray("A1B2"));
  EXPECT_FALSE(QFile::exists(pfad("in/liste.txt")));
  // Deletion applies to the list itself, not to the programs it names.
  EXPECT_TRUE(QFile::exists(pfad("prog/P1.MPF")));
  EXPECT_TRUE(QFile::exists(pfad("prog/P2.MPF")));
  EXPECT_EQ(f().PageControl1->currentWidget(), f().TabSheet3);
  EXPECT_TRUE(f().PageControl1->isEnabled());
}

TEST_F(OrdnerUeberwFensterTest, AFailedSendKeepsTheFileWhenDeleteIsChosen) {
  SchreibeDatei(pfad("in/A.CNC"), "A1");
  f().OrdnerUeberwDann = 1;
  f().OrdnerUeberwDanach = 1;
  verbinde();
  // Set only after connecting, so the connection succeeds and write error 5 hits the send.
  port->beiStatus = [](TestPortZustand& z) { z.schreibFehler = 5; };
  durchgang();
  EXPECT_TRUE(f().DatenSendenFehler);
  EXPECT_TRUE(QFile::exists(pfad("in/A.CNC")));
  port->beiStatus = nullptr;
}

TEST_F(OrdnerUeberwFensterTest, ImportSavesEachProgramAndDeletesOnlyTheSavedOnes) {
  QDir().mkpath(pfad("disk"));
  SchreibeDatei(pfad("disk/A.CNC"), "_N_TEIL1_MPF\r\nG0 X1\r\nM30\r\n");
  SchreibeDatei(pfad("disk/B.CNC"), "_N_X\r\n");  // too short: discarded
  SchreibeDatei(pfad("disk/C.TXT"), "_N_TEIL3_MPF\r\nG0 X1\r\nM30\r\n");
  // A.CNC has 26 bytes and is saved; B.CNC has 6 and is discarded, so its file must survive the
  // chosen deletion.
  EmpfDatenVerwerfenByte = 12;
  f().CheckBoxImportDateiLoeschen->setChecked(true);
  // The folder dialog's answer is queued before the click, because the click runs the whole import
  // before it returns.
  dialoge().antworteDatei(pfad("disk"));
  f().BitBtnImport->click();
  EXPECT_EQ(LeseDatei(pfad("Empfang/TEIL1.CNC")), "_N_TEIL1_MPF\r\nG0 X1\r\nM30\r\n");
  EXPECT_FALSE(QFile::exists(pfad("disk/A.CNC")));
  EXPECT_TRUE(QFile::exists(pfad("disk/B.CNC")));
  EXPECT_TRUE(QFile::exists(pfad("disk/C.TXT")));
  ASSERT_FALSE(dialoge().gezeigt.isEmpty());
  // The 2 counts the files that match the mask, A.CNC and the discarded B.CNC; C.TXT is outside
  // it.
  EXPECT_EQ(dialoge().gezeigt.last().text,
            "Import abgeschlossen!\r\r" + pfad("disk/") + "*.CNC\r\r2 Dateien");
  EXPECT_TRUE(f().PageControl1->isEnabled());
  EXPECT_EQ(f().FehlerProdoMessageDlgActivCount, 0);
  // Nothing chosen: nothing found.
  f().BitBtnImport->click();
  EXPECT_EQ(dialoge().gezeigt.last().text, "Keine Dateien zum Importieren gefunden!\r\r*.CNC");
}

TEST_F(OrdnerUeberwFensterTest, ExportCopiesTheSelectedProgramsOverExistingOnes) {
  QDir().mkpath(pfad("daten"));
  QDir().mkpath(pfad("ziel"));
  SchreibeDatei(pfad("daten/P1.MPF"), "eins");
  SchreibeDatei(pfad("daten/P2.MPF"), "zwei");
  // An older file of the same name in the target, to show that the export replaces its content.
  SchreibeDatei(pfad("ziel/P1.MPF"), "alt");
  f().DatenPfadO = pfad("daten");
  f().SendeListeNachEinstellungen();
  f().FileListBox1->SetMask(QStringLiteral("*.*"));
  // The list is read in the background; selecting before it is complete would miss entries.
  QTRY_VERIFY(!f().FileListBox1->Liest());
  f().FileListBox1->setSelectionMode(QAbstractItemView::MultiSelection);
  f().FileListBox1->selectAll();
  ASSERT_EQ(f().FileListBox1->AusgewaehltAnzahl(), 2);
  dialoge().antworteDatei(pfad("ziel"));
  f().BitBtnExport->click();
  EXPECT_EQ(LeseDatei(pfad("ziel/P1.MPF")), "eins");
  EXPECT_EQ(LeseDatei(pfad("ziel/P2.MPF")), "zwei");
  EXPECT_EQ(dialoge().gezeigt.last().text, "Export abgeschlossen!\r\r2 Dateien");
}

} // namespace
