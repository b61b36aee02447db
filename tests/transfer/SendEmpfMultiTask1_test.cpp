// A background channel on its own settings file: set-up and defaults,
// reception and saving through the shared engines, its logs and its send
// time-outs.
#include "KanalTest.h"
#include "editor/HurcoProgramm.h"
#include "editor/HurcoPruefziffer.h"
#include "platform/Cp1252.h"
#include "platform/MemIniFile.h"
#include "platform/TestPort.h"
#include "port/CommPortDriver.h"
#include "support/TestHelpers.h"
#include "transfer/EmpfangsEngine.h"

#include <QDir>
#include <QTimer>

namespace {

// Two readers take the same file, which has no [Schnittstelle] section, so the port values
// compared here are all defaults. The channel gets XON/XOFF and time-outs of 1000 and 2000, while
// the main window's reader gets RTS/CTS and 500 and 1000. Merging the two sets of defaults would
// break one side.
TEST_F(KanalTest, AFileWithoutThePortSectionGivesTheChannelDefaultsNotTheMainWindows) {
  einstellung("Maschine1.CNC", "[Sonstiges]\r\nCTSSendeTimeout=0\r\n");
  TSendEmpfMultiTask1 k(wirt);
  ASSERT_TRUE(richteEin(k, "Maschine1.CNC"));
  EXPECT_EQ(k.CpDrv->SchnittstType(), stCOMRS232);
  EXPECT_EQ(k.CpDrv->BaudRateValue(), 9600u);
  EXPECT_EQ(k.CpDrv->HwFlow(), hfNONE);
  EXPECT_EQ(k.CpDrv->SwFlow(), sfXONXOFF);
  EXPECT_EQ(k.CpDrv->InputTimeout(), 1000u);
  EXPECT_EQ(k.CpDrv->OutputTimeout(), 2000u);
  EXPECT_EQ(k.Einst.U.CTSSendeTimeout, 60) << "a time-out below one second waits 60 s";

  // The same file in the main window's reader.
  TMemIniFile ini(wirt.einst + "Maschine1.CNC");
  MachineSettings haupt;
  LeseMaschinenEinstellungen(ini, haupt);
  EXPECT_EQ(haupt.P.HwFlow, hfRTSCTS);
  EXPECT_EQ(haupt.P.SwFlow, sfNONE);
  EXPECT_EQ(haupt.P.InputTimeout, 500u);
  EXPECT_EQ(haupt.P.OutputTimeout, 1000u);

  einstellung("Maschine2.CNC", "[Schnittstelle]\r\nBaud-Rate=4800\r\n");
  // A channel is reused by naming another file and then resetting and reading it. The reset has to
  // clear the old values: Maschine2.CNC has no CTSSendeTimeout, so the 60 from the first file must
  // give way to 3. A missing key and a written 0 therefore end differently.
  k.AktEinstellung = QStringLiteral("Maschine2.CNC");
  k.ZuruecksetzenUndIniLesen();
  EXPECT_EQ(k.CpDrv->BaudRateValue(), 4800u);
  EXPECT_EQ(k.Einst.U.CTSSendeTimeout, 3) << "the channel's own default";
}

TEST_F(KanalTest, TheLoadMaskPutsAStarBeforeEveryExtension) {
  // The lone dot is the special case. A star put in front of it would give only "*.", but the
  // expected mask is "*.*", which matches every extension.
  const std::pair<const char*, const char*> faelle[] = {
      {".NC;.DIN", "*.NC;*.DIN"}, {".NC;.DIN;.H", "*.NC;*.DIN;*.H"}, {".", "*.*"}, {".CNC", "*.CNC"}};
  for (const auto& [ext, maske] : faelle) EXPECT_EQ(TSendEmpfMultiTask1::LadeMaske(ext), maske) << ext;
}

TEST_F(KanalTest, AMissingSettingsFileIsLoggedWithTheChannelMarkerAndLeavesNoUsableChannel) {
  TSendEmpfMultiTask1 k(wirt);
  EXPECT_FALSE(richteEin(k, "Fehlt.CNC"));
  EXPECT_FALSE(k.Eingerichtet());
  // A channel whose set-up failed must refuse to connect instead of opening a port with leftover
  // or default values.
  EXPECT_FALSE(k.VerbindungClick());
  const QString log = alles(wirt.fehlerLog);
  EXPECT_TRUE(log.contains("Wo  : MultTaskstart  (Multitask Einstellung: Fehlt.CNC)")) << log.toStdString();
  EXPECT_TRUE(log.contains("Die Einstellungen-Laden Datei \"Fehlt.CNC\" wurde nicht gefunden!"));
  // The yearly log of the channel's machine gets it too.
  EXPECT_TRUE(maschinenLog("Fehlt").contains("Was : Die Einstellungen-Laden"));
}

TEST_F(KanalTest, AReceptionEndedByItsEndCharacterIsSavedUpperCasedInTheChannelsFolderAndLogged) {
  // The program below has 24 characters, 16 in the header line and 8 in the second, so it stays
  // under the limit of 50. It is saved because the end character closes the reception, not
  // silence.
  einstellung("Maschine1.CNC", "[Sonstiges]\r\nDatenPfad-S=Empfang1\r\nDatenEXT=.NC\r\nEmpfangAbschlusszeichen=$03\r\n"
                               "EmpfDatenVerwerfenByte=50\r\n");
  TSendEmpfMultiTask1 k(wirt);
  ASSERT_TRUE(richteEin(k, "Maschine1.CNC"));
  // Shorter than EmpfDatenVerwerfenByte: the main window would drop it.
  const QString programm = QStringLiteral("%_N_Welle1_MPF\r\nG0 X\u00c41\r\n");
  // The first piece stops right after "%_N_Welle1", before "_MPF", so the name can only be found
  // once the pieces are joined. The channel has to stay in reception between the two calls.
  empfange(k, programm.left(10));
  EXPECT_TRUE(k.EmpfDatenAktiv);
  empfange(k, programm.mid(10) + QChar(3));
  EXPECT_FALSE(k.EmpfDatenAktiv);
  const QString datei = pfad("Empfang1/WELLE1.NC");
  ASSERT_TRUE(QFileInfo::exists(datei)) << k.EditE3Text.toStdString();
  // Only the file name is upper-cased; the content keeps "Welle1". The end character is not saved.
  // In this code page the umlaut is a single byte, so the character count of 24 is also the byte
  // count in the message below.
  EXPECT_EQ(LeseDatei(datei), cp1252::encode(programm));
  EXPECT_EQ(k.EditE3Text, QStringLiteral("empfangene Daten: %1 Byte unter Empfang1/WELLE1.NC  gesichert!")
                              .arg(programm.size()))
      << k.EditE3Text.toStdString();
  const QString log = alles(wirt.empfangenLog);
  EXPECT_TRUE(log.contains(" Multitask Einstellung: Maschine1.CNC")) << log.toStdString();
  EXPECT_TRUE(log.contains("Info: " + k.EditE3Text));
  ASSERT_FALSE(wirt.info.isEmpty());
  // Each info entry pairs a colour number with its text: 4 while data is coming in, 2 once it is
  // saved.
  EXPECT_EQ(wirt.info.back(), qMakePair(2, QString("Multitask: " + k.EditE3Text)));
  EXPECT_EQ(wirt.info.front(), qMakePair(4, QStringLiteral("Multitask: empfange Daten:")));
  EXPECT_TRUE(maschinenLog().contains("  Multitask Einstellung: Maschine1.CNC\r\nInfo: empfangene Daten"));
  EXPECT_TRUE(wirt.fehlerLog.isEmpty()) << alles(wirt.fehlerLog).toStdString();
}

TEST_F(KanalTest, SeveralProgramsOfOneReceptionAreLoggedInTheirColoursAndWithoutNamesOpenTheSaveWindow) {
  einstellung("Maschine1.CNC", "[Sonstiges]\r\nDatenPfad-S=E\r\nDatenEXT=.NC\r\nEmpfangAbschlusszeichen=$03\r\n"
                               "MehrfacherkennungBeimEmpf=1\r\nMehrfacherkennungProgrammEnde=M30\r\n");
  TSendEmpfMultiTask1 k(wirt);
  ASSERT_TRUE(richteEin(k, "Maschine1.CNC"));
  // Both programs arrive in one call with a single end character after the second. M30 marks where
  // each one stops, and each is named from its own header.
  empfange(k, QStringLiteral("%_N_P1_MPF\r\nG1\r\nM30\r\n%_N_P2_MPF\r\nG2\r\nM30\r\n\x03"));
  EXPECT_TRUE(QFileInfo::exists(pfad("E/P1.NC"))) << alles(wirt.empfangenLog).toStdString();
  EXPECT_TRUE(QFileInfo::exists(pfad("E/P2.NC")));
  // Progress lines are left out because their number depends on how the data is handled; only the
  // result lines have a fixed order.
  QList<int> farben;
  for (const auto& [farbe, text] : wirt.info)
    if (!text.startsWith(QStringLiteral("Multitask: empfange Daten:"))) farben.append(farbe);
  EXPECT_EQ(farben, (QList<int>{2, 2, 2})) << "two programs and the sum";
  EXPECT_TRUE(wirt.info.back().second.contains(QStringLiteral("in 2 Dateien gesichert!")));

  // Without automatic names the save window opens with "Unbenannt", and the line is red.
  einstellung("Maschine1.CNC", "[Sonstiges]\r\nDatenPfad-S=E\r\nEmpfangAbschlusszeichen=$03\r\nAutoDateiname=0\r\n"
                               "MehrfacherkennungBeimEmpf=1\r\nMehrfacherkennungProgrammEnde=M30\r\n");
  k.ZuruecksetzenUndIniLesen();
  // There is no name header here, and automatic names are off. The 12 bytes in the message are "G1
  // X1" and "M30", each with its line end, without the end character.
  empfange(k, QStringLiteral("G1 X1\r\nM30\r\n\x03"));
  EXPECT_EQ(wirt.handSichern, 1);
  EXPECT_EQ(wirt.info.back().first, 3);
  EXPECT_TRUE(k.EditE3Text.startsWith(QStringLiteral("empfangene Daten: 12 Byte beendet, Bitte noch Sichern!")))
      << k.EditE3Text.toStdString();
}

TEST_F(KanalTest, SavingDifferencesOfTheChannel) {
  einstellung("Maschine1.CNC", "[Sonstiges]\r\nDatenPfad-S=E\r\nDatenEXT=.NC\r\nEmpfangAbschlusszeichen=$03\r\n"
                               "AutoSichernRueckfrage=1\r\n");
  TSendEmpfMultiTask1 k(wirt);
  ASSERT_TRUE(richteEin(k, "Maschine1.CNC"));
  QDir().mkpath(pfad("E"));
  // The file must exist before the reception, or no overwrite question is asked. Its content
  // differs from the received program, so an overwrite would show.
  SchreibeDatei(pfad("E/P1.NC"), "alt");
  // The overwrite question names the channel's settings; No leaves the file.
  dialoge().antworte(dlg::Nein);
  // The question is raised inside this call, so its answer has to be queued beforehand. The 16
  // bytes reported below are 12 for the header line and 4 for "G1" with its line end.
  empfange(k, QStringLiteral("%_N_P1_MPF\r\nG1\r\n\x03"));
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_TRUE(dialoge().gezeigt[0].text.startsWith(
      "Multitask Einstellung: Maschine1.CNC\r\rEmpfangenes Programm (Datei) P1.NC existiert bereits!\r\rDatei"));
  EXPECT_EQ(LeseDatei(pfad("E/P1.NC")), "alt");
  EXPECT_EQ(k.EditE3Text, "empfangene Daten (16 Byte) nicht gesichert!");
  ASSERT_FALSE(wirt.info.isEmpty());
  EXPECT_EQ(wirt.info.back().first, 3) << "a text saying nicht gesichert is red";

  // Without automatic names the save window opens at once with "Unbenannt".
  einstellung("Maschine1.CNC", "[Sonstiges]\r\nDatenPfad-S=E\r\nEmpfangAbschlusszeichen=$03\r\nAutoDateiname=0\r\n");
  k.ZuruecksetzenUndIniLesen();
  empfange(k, QStringLiteral("G1 X1\r\n\x03"));
  EXPECT_EQ(wirt.handSichern, 1);
  EXPECT_EQ(k.EditE3Text, "empfangene Daten: 7 Byte beendet, Bitte noch Sichern!, von Hand nicht gesichert!");
}

TEST_F(KanalTest, HurcoCheckDigitFindingsGoToTheErrorLogAndTheProgramIsSavedAllTheSame) {
  einstellung("Maschine1.CNC", "[Sonstiges]\r\nDatenPfad-S=E\r\nDatenEXT=.HD3\r\nEmpfangAbschlusszeichen=$03\r\n"
                               "HurcoDateinameErmitteln=1\r\nFehlerNurInLogfile=1\r\n");
  TSendEmpfMultiTask1 k(wirt);
  ASSERT_TRUE(richteEin(k, "Maschine1.CNC"));
  // A program in transfer form that names itself TEIL1.HD3, with the given closing block.
  auto programm = [&](const QStringList& schluss) {
    return HurcoDateiInhalt(k.HurcoZeichen, QStringList{"_ULTIMAX3_", "2", "0", "TEIL1.HD3"} + schluss,
                            HurcoUebertragungsForm, 2, "\r\n");
  };
  // The program is first built with the digit 1 to learn the sum the checker computes, and that
  // sum then goes into the "right digit" row. This relies on the sum not depending on the digit
  // stored in the program.
  const QString falsch = programm({"2", "255", "1"});
  const QString summe = PruefzifferPruefen(k.HurcoZeichen, falsch).Berechnet;
  ASSERT_FALSE(summe.isEmpty());
  // If the true sum happened to be 1, the "wrong digit" row would hold a correct program and test
  // nothing.
  ASSERT_NE(summe, "1");
  struct Fall {
    const char* name;
    QString daten, kopf;
    QStringList text;  // the lines of the entry's text
  };
  // An empty kopf means that no log entry is expected. Otherwise kopf is the entry's heading and
  // text holds its lines in order.
  const Fall faelle[] = {
      {"right digit", programm({"2", "255", summe}), {}, {}},
      {"wrong digit", falsch, "Warnung!",
       {"Die berechnette Pr\u00fcfziffer stimmt nicht mit der in den HURCO Daten \u00fcberein!", "Berechnet: " + summe,
        "Vorhandene: 1", "Die Daten k\u00f6nnen Fehlerhaft sein!"}},
      {"no digit", programm({}), "Fehler beim berechnen der HURCO Pr\u00fcfziffer!",
       {"P\u00fcfziffer in den Daten nicht gefunden!"}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // Each row starts with an empty log and without the saved file, so the single entry and the
    // file compared below belong to this row alone.
    wirt.fehlerLog.clear();
    QFile::remove(pfad("E/TEIL1.HD3"));
    empfange(k, f.daten + QChar(3));
    EXPECT_EQ(LeseDatei(pfad("E/TEIL1.HD3")), cp1252::encode(f.daten)) << k.EditE3Text.toStdString();
    const QString log = alles(wirt.fehlerLog);
    if (f.kopf.isEmpty()) {
      EXPECT_TRUE(log.isEmpty()) << log.toStdString();
      continue;
    }
    ASSERT_EQ(wirt.fehlerLog.size(), 1) << log.toStdString();
    EXPECT_TRUE(log.contains("Wo  : " + f.kopf + "  (Multitask Einstellung: Maschine1.CNC)")) << log.toStdString();
    // Further lines are indented by six blanks, the width of "Was : ", so they line up under the
    // first one.
    EXPECT_TRUE(log.contains("Was : " + f.text.join("\n      "))) << log.toStdString();
  }
  EXPECT_TRUE(dialoge().gezeigt.isEmpty());
}

TEST_F(KanalTest, ATooShortReceptionEndedBySilenceLeavesNoTrace) {
  einstellung("Maschine1.CNC", "[Sonstiges]\r\nEmpfangAbschlusszeichen=\r\nEmpfDatenVerwerfenByte=5\r\n");
  TSendEmpfMultiTask1 k(wirt);
  ASSERT_TRUE(richteEin(k, "Maschine1.CNC"));
  empfange(k, QStringLiteral("G1"));
  // With no end character set, silence ends the reception, and calling the timer's handler
  // directly saves the wait. Two bytes are below the limit of 5, so they are dropped without a
  // message or a log entry.
  k.Timer1Timer();
  EXPECT_FALSE(k.EmpfDatenAktiv);
  EXPECT_TRUE(k.EditE3Text.isEmpty());
  EXPECT_TRUE(wirt.empfangenLog.isEmpty());
}

// Replaces the real serial port with a test port. The test sets its behaviour through the shared
// state in port and reads back what was written to it.
class KanalPortTest : public KanalTest {
protected:
  void SetUp() override {
    KanalTest::SetUp();
    port = InstalliereTestPort();
  }
  void TearDown() override {
    // The port factory outlives the fixture, so it is cleared here; otherwise later tests would
    // still get the test port.
    setzePortFabrik({});
    KanalTest::TearDown();
  }
  std::shared_ptr<TestPortZustand> port;
};

TEST_F(KanalPortTest, ABusyPortIsLoggedWithItsWholeDevicePathInQuotes) {
  einstellung("Maschine1.CNC", "[Schnittstelle]\r\nCOM-Port=/dev/ttyS7\r\n");
  // Set before connecting, because the port is opened by VerbindungClick; setting up the channel
  // still succeeds.
  port->oeffnenScheitert = true;
  TSendEmpfMultiTask1 k(wirt);
  ASSERT_TRUE(richteEin(k, "Maschine1.CNC"));
  EXPECT_FALSE(k.VerbindungClick());
  const QString log = alles(wirt.fehlerLog);
  EXPECT_TRUE(log.contains("Wo  : Fehler (151) Verbindung aufbauen  (Multitask Einstellung: Maschine1.CNC)"));
  EXPECT_TRUE(log.contains("Keine Verbindung mit dem COM-Port \"/dev/ttyS7\"! Einstellungen pr\u00fcfen!"))
      << log.toStdString();
  EXPECT_FALSE(k.EmpfDatenAktiv);
}

TEST_F(KanalPortTest, ACTSTimeOutIsOneCodeAndAReusedChannelTakesTheCurrentTimeOut) {
  einstellung("Maschine1.CNC", "[Schnittstelle]\r\nHardware-Flu\xdf=2\r\n[Sonstiges]\r\nCTSSendeTimeout=7\r\n"
                               "SendeBeginnzeichen=\r\nSendeAbschlusszeichen=\r\n");
  einstellung("Maschine2.CNC", "[Schnittstelle]\r\nHardware-Flu\xdf=2\r\n[Sonstiges]\r\nCTSSendeTimeout=11\r\n"
                               "SendeBeginnzeichen=\r\nSendeAbschlusszeichen=\r\n");
  SchreibeDatei(pfad("P1.NC"), "G0 X1\r\n");
  port->leitungen = PortLeitung::Dsr;  // CTS stays off
  TSendEmpfMultiTask1 k(wirt);
  ASSERT_TRUE(richteEin(k, "Maschine1.CNC"));
  // Puts the driver's own tick far off so that it does not interfere during the wait.
  k.CpDrv->SetPollingDelay(65535);
  ASSERT_TRUE(k.VerbindungClick());
  int intervall = 0;
  // The machine never raises CTS; the time-out fires once the wait is under way
  // (the wait keeps processing events).
  QTimer ausloeser;
  // An interval of 0 fires on each pass of the event loop, so the trigger runs inside the wait of
  // DatenSenden, which does not return until the sending has ended.
  ausloeser.setInterval(0);
  QObject::connect(&ausloeser, &QTimer::timeout, [&] {
    // Acts only while the channel's time-out timer is running and the flag is still clear, so it
    // records the interval once per wait. Setting the flag ends the wait at once instead of after
    // 7 real seconds.
    if (k.TimerCTSTimeout && k.TimerCTSTimeout->isActive() && !k.CTSTimeout) {
      intervall = k.TimerCTSTimeout->interval();
      k.CTSTimeout = true;
    }
  });
  ausloeser.start();
  ASSERT_TRUE(k.DatenLadenZumSenden(pfad("P1.NC")));
  k.DatenSenden();
  EXPECT_TRUE(k.DatenSendenFehler);
  EXPECT_FALSE(k.DatenSendenAktiv);
  // The setting is in seconds and the timer in milliseconds: 7 becomes 7000, and 11 becomes 11000
  // for the second file.
  EXPECT_EQ(intervall, 7000);
  ASSERT_EQ(wirt.fehlerLog.size(), 1);
  const QString log = alles(wirt.fehlerLog);
  EXPECT_TRUE(log.contains("Wo  : Fehler (106) Senden  (Multitask Einstellung: Maschine1.CNC)")) << log.toStdString();
  EXPECT_TRUE(log.contains("Was : Timeout beim Senden (CTS an Schnittstelle nicht an)! Datei: P1.NC (7 Byte)  "));
  EXPECT_EQ(k.EditS3Text, "Timeout beim Senden (CTS nicht an)");
  EXPECT_TRUE(port->geschrieben.isEmpty());

  // Stopped and reused for another file: its time-out, not the first one's.
  k.TrennenClick();
  k.AktEinstellung = QStringLiteral("Maschine2.CNC");
  k.ZuruecksetzenUndIniLesen();
  ASSERT_TRUE(k.VerbindungClick());
  // The trigger set this flag during the first send. While it stays set the trigger does nothing,
  // and intervall would keep the old 7000.
  k.CTSTimeout = false;
  ASSERT_TRUE(k.DatenLadenZumSenden(pfad("P1.NC")));
  k.DatenSenden();
  EXPECT_EQ(intervall, 11000);
  k.TrennenClick();
}

} // namespace
