// The main window connects its port, receives over a pseudo-terminal, locks
// itself during a transfer and keeps its receive folder field.
#include "app/SendEmpfTest.h"
#include "settings/SendEmpfVariablen.h"
#include "platform/TestPort.h"
#include "port/CommPortDriver.h"
#include "port/KermitManager.h"
#include "port/LSV2Manager.h"
#include "port/BLOCKLeitung.h"
#include "port/Pty.h"
#include "common/Mil_VAR.h"
#include "editor/SynEdit.h"
#include "transfer/EmpfangsEngine.h"
#include "transfer/StueckweiseAnzeige.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

namespace {

// Runs the real main window through its own buttons and handlers and checks what it shows, stores
// and logs. Each test gets a started window whose errors go to the log, where letzterFehler()
// reads them back. Bytes come over a pseudo-terminal, from a test port, or through the simulated
// reception. Connecting, receiving and the window lock share state in the window and in
// SendEmpfVariablen, so teardown disconnects, drops the port factory and then puts the settings
// back.
class VerbindungTest : public SendEmpfTest {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    starte();
    f().FehlerNurInLogfile = true;
    // Taken after starte(), so teardown restores the settings as the started window left them, not
    // as they were before the start.
    gesichert = SendEmpfVariablen;
  }
  void TearDown() override {
    // The window may be missing if the setup failed. The disconnect comes before the factory is
    // dropped, so a connection is ended while the test's port setup is still in place.
    if (fenster_) f().TrennenClick(nullptr);
    setzePortFabrik({});
    SendEmpfVariablen = gesichert;
    SendEmpfTest::TearDown();
  }
  // The first line of the newest error log entry's "Wo" and "Was".
  QPair<QString, QString> letzterFehler() {
    // The newest entry stands at the head of the log. Fewer than three lines give an empty pair,
    // so a comparison fails instead of the index running past the end.
    const QStringList z = f().FehlerLog().Zeilen();
    if (z.size() < 3) return {};
    // Both lines lose a label of six characters. The first also ends before the settings note:
    // with the note at index 30, 30 - 6 = 24 characters are kept.
    return {z[1].mid(6, z[1].indexOf("  (Einstellung") - 6), z[2].mid(6)};
  }
  MaschinenVariablen gesichert;
};

TEST_F(VerbindungTest, APseudoTerminalConnectsReceivesAProgramAndDisconnects) {
  Pty pty;
  ASSERT_FALSE(pty.pfad.isEmpty());
  f().CpDrv->SetPortName(pty.pfad);
  f().CpDrv->SetPollingDelay(5);
  f().CpDrv->SetSwFlow(sfNONE);
  // Byte 0x1A ends a program. It closes the reception below and does not appear in the saved file.
  EmpfAbschlussZ = QStringLiteral("$1A");
  f().BitBtn1->click();
  EXPECT_EQ(f().Edit1->text(), "Schnittstelle verbunden (" + pty.pfad + ")");
  EXPECT_EQ(f().EditS2->text(), "bereit zum senden");
  EXPECT_EQ(f().EditE2->text(), "bereit zum empfangen");
  EXPECT_EQ(f().LabelTerminalSStatus->text(), "bereit zum senden");
  EXPECT_TRUE(f().IfConnected());

  f().DatenPfadS = m_dir.filePath("Empfang");
  // Without the end character the reception stays open, which gives the test time to look at the
  // lock. The name in this first line later becomes the file name TEIL1.CNC.
  pty.schreibe("%_N_TEIL1_MPF\r\nG0\r\n");
  // The bytes arrive through the polled port, so the event loop has to run before the flag can
  // change.
  QTRY_VERIFY(f().Empfang->EmpfDatenAktiv);
  EXPECT_TRUE(f().VonSperreErfasst(f().PageControl1));  // locked while receiving
  EXPECT_TRUE(f().Trennen->isEnabled());
  pty.schreibe("M30\r\n\x1A");
  QTRY_VERIFY(QFile::exists(m_dir.filePath("Empfang/TEIL1.CNC")));
  EXPECT_EQ(LeseDatei(m_dir.filePath("Empfang/TEIL1.CNC")), "%_N_TEIL1_MPF\r\nG0\r\nM30\r\n");
  EXPECT_FALSE(f().Empfang->EmpfDatenAktiv);
  EXPECT_TRUE(f().PageControl1->isEnabled());
  EXPECT_EQ(f().PageControl1->currentWidget(), f().TabSheet1);
  EXPECT_EQ(f().EditS2->text(), "bereit zum senden");

  f().Trennen->click();
  EXPECT_EQ(f().Edit1->text(), "Schnittstelle getrennt (" + pty.pfad + ")");
  EXPECT_EQ(f().EditE2->text(), "nicht bereit");
  EXPECT_TRUE(f().TrennenClickAktiv);
  EXPECT_FALSE(f().IfConnected());
}

TEST_F(VerbindungTest, ABlockReceptionKeepsOneLineEndPerLineShowsTheRemarkAndOpensForEditing) {
  Pty pty;
  ASSERT_FALSE(pty.pfad.isEmpty());
  f().CpDrv->SetPortName(pty.pfad);
  f().CpDrv->SetPollingDelay(5);
  f().CpDrv->SetSwFlow(sfNONE);
  f().CpDrv->SetHwFlow(hfNONE);
  f().CpDrv->SetProtokollMode(pkmBLOCK_H);
  f().BitBtn1->click();
  ASSERT_TRUE(f().IfConnected());
  f().DatenPfadS = m_dir.filePath("Empfang");
  // The remark file is written before any program arrives, so the folder must exist already.
  QDir().mkpath(f().DatenPfadS);
  SchreibeDatei(m_dir.filePath("Empfang/777") + f().DatenEXTBem, "Spannmittel 3");

  QString fehler;
  EXPECT_TRUE(block::mitSteuerung(
      pty.master,
      [&](block::SteuerungsLeitung& leitung) {
        const auto sende = [&](const QByteArray& telegramm) {
          leitung.schreibe(telegramm);
          // Each telegram must be answered by exactly one ACK. Only the first miss is recorded,
          // and it is checked after the exchange has ended.
          if (leitung.einheit() != QByteArray(1, block::ACK) && fehler.isEmpty()) fehler = "keine Quittung";
        };
        sende(block::tel(block::SOH, "H777A"));
        // The lines are passed without a line end, yet the file checked below has one CR LF after
        // each.
        for (const char* zeile : {"%777", "G01 X7", "M30"}) sende(block::tel(block::STX, zeile));
        // The end goes out as ETX and EOT in one write, and no answer is read for it.
        leitung.schreibe(QByteArray(1, block::ETX) + block::EOT);
      },
      [] {}));
  EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
  QTRY_VERIFY(QFile::exists(m_dir.filePath("Empfang/777.H")));
  EXPECT_EQ(LeseDatei(m_dir.filePath("Empfang/777.H")), "%777\r\nG01 X7\r\nM30\r\n");
  // The saved program's remark is shown; "Bearbeiten" opens the program on the edit tab.
  EXPECT_EQ(f().EditEBem->toPlainText(), "Spannmittel 3");
  ASSERT_TRUE(f().BitBtn19->isEnabled());
  f().BitBtn19->click();
  EXPECT_EQ(f().PageControl1->currentWidget(), f().TabSheet6);
  EXPECT_TRUE(f().SynMemoB->Text().startsWith("%777")) << f().SynMemoB->Text().toStdString();
}

TEST_F(VerbindungTest, SimulatedReceptionTakesTheProgramAsASendWouldPrepareIt) {
  // With no end character set, the $1A that the preparation appends does not close the reception,
  // so EmpfDaten still holds the whole text when it is checked.
  EmpfAbschlussZ.clear();
  FilterSendenAktiv = true;
  FilterSendenSuchen = QStringLiteral("G0");
  FilterSendenErsetzen = QStringLiteral("G1");
  SendBeginnZ = QStringLiteral("$25$0D$0A");
  SendAbschlussZ = QStringLiteral("$1A");
  f().SendDaten() = "_N_TEIL4_MPF\r\nG0 X1\r\n";
  // click() does nothing on a disabled button, so it is enabled by hand.
  f().BitBtn44->setEnabled(true);
  f().BitBtn44->click();
  // $25$0D$0A becomes "%" with CR LF in front, the filter turns "G0 X1" into "G1 X1", and $1A
  // follows as the last byte.
  EXPECT_EQ(f().Empfang->EmpfDaten, "%\r\n_N_TEIL4_MPF\r\nG1 X1\r\n\x1A");
  // Ends the reception that is still open, and with it the lock.
  f().BitBtn27Click();
}

TEST_F(VerbindungTest, HandSavingWritesTheTypedRemarkBesideTheProgram) {
  f().Empfang->EmpfDaten = QStringLiteral("%\r\nG0\r\n");
  f().EditEBem->setPlainText(QStringLiteral("Vorrichtung 12"));
  QDir().mkpath(m_dir.filePath("Hand"));
  // The answer is queued first because the handler asks for the file name while it runs.
  dialoge().antworteDatei(m_dir.filePath("Hand/X.CNC"));
  f().BitBtn25Click();
  EXPECT_EQ(LeseDatei(m_dir.filePath("Hand/X.CNC")), "%\r\nG0\r\n");
  EXPECT_EQ(LeseDatei(m_dir.filePath("Hand/X") + f().DatenEXTBem), "Vorrichtung 12");
  EXPECT_EQ(f().EmpfangenerDateiName, m_dir.filePath("Hand/X.CNC"));
}

TEST_F(VerbindungTest, AMissingDeviceIsLoggedAsError151AndKeepsTheReceivedData) {
  f().Empfang->EmpfDaten = QStringLiteral("N1");
  // No port factory is installed here, so the connect really tries to open a path that does not
  // exist.
  f().CpDrv->SetPortName(m_dir.filePath("nichtda"));
  f().VerbindungClick(f().BitBtn1);
  EXPECT_EQ(letzterFehler().first, "Fehler (151) Verbindung aufbauen");
  EXPECT_EQ(letzterFehler().second,
            "Keine Verbindung mit dem COM-Port (" + m_dir.filePath("nichtda") + ")! Einstellungen pr\u00fcfen!");
  EXPECT_EQ(f().Edit1->text(), "Fehler! COM-Port Einstellungen pr\u00fcfen (" + m_dir.filePath("nichtda") + ")");
  EXPECT_EQ(f().Empfang->EmpfDaten, "N1");  // a failed connect resets nothing
}

TEST_F(VerbindungTest, ThePortSearchNamesTheLastPortTriedWhenNoneOpens) {
  auto port = InstalliereTestPort();
  port->oeffnenScheitert = true;
  // The last port tried shows the direction: type 1 ends at COM32, type 2 at COM1.
  for (auto [typ, name] : {std::pair{1, "COM32"}, std::pair{2, "COM1"}}) {
    VerbindungSuchenTyp = typ;
    f().VerbindungClick(nullptr);
    EXPECT_EQ(f().Edit1->text(), QStringLiteral("Fehler! COM-Port Einstellungen pr\u00fcfen (%1)").arg(name));
  }
  // A port that opens ends the search there and is selected.
  port->oeffnenScheitert = false;
  // Type 2 begins at the top, so a port that opens at once is COM32, which is index 31 in the
  // list.
  VerbindungSuchenTyp = 2;
  f().VerbindungClick(nullptr);
  EXPECT_EQ(f().Edit1->text(), "Schnittstelle verbunden (COM32)");
  EXPECT_EQ(f().ComboBoxCP->currentIndex(), 31);
}

TEST_F(VerbindungTest, AUserConnectDiscardsReceivedDataAndASettingsConnectKeepsThem) {
  auto port = InstalliereTestPort();
  f().Empfang->EmpfDaten = QStringLiteral("N1");
  f().Empfang->EmpfDatenAktiv = true;
  // The sender decides: null stands for a connect from the settings, BitBtn1 for one by the user.
  // Both end a running reception, but only the user's empties the data.
  f().VerbindungClick(nullptr);
  EXPECT_EQ(f().Empfang->EmpfDaten, "N1");
  EXPECT_FALSE(f().Empfang->EmpfDatenAktiv);
  f().VerbindungClick(f().BitBtn1);
  EXPECT_TRUE(f().Empfang->EmpfDaten.isEmpty());
}

TEST_F(VerbindungTest, AUdpPortThatIsNoNumberIsReportedAsConnectFailure) {
  f().CpDrv->SetSchnittstType(stTCPIP);
  f().AktTCPProdokollType = ptUDP;
  // 70000 is a number but above the highest port, 65535; "abc" is no number at all. Both must end
  // in the same logged error.
  for (const char* port : {"70000", "abc"}) {
    f().RemoteHostPort = QString::fromLatin1(port);
    f().VerbindungClick(f().BitBtn1);
    EXPECT_EQ(letzterFehler().first, "Fehler beim Verbinden");
    EXPECT_EQ(letzterFehler().second, "Unerwarteter Fehler beim Verbinden mit der Schnittstelle");
  }
  f().TrennenClick(nullptr);
  EXPECT_TRUE(f().Edit1->text().startsWith("UDP getrennt"));
  // Teardown calls TrennenClick again, which should then find the serial interface type set.
  f().CpDrv->SetSchnittstType(stCOMRS232);
}

TEST_F(VerbindungTest, TheLockNestsAndLeavesTheDisconnectButtonUsable) {
  // If this release counted, the depth would be -1 and the first lock below would only bring it
  // back to 0.
  f().SetzeEnabled(true);  // unpaired: nothing to release
  EXPECT_TRUE(f().PageControl1->isEnabled());
  f().SetzeEnabled(false);
  f().SetzeEnabled(false);
  // The controls are greyed out only after a delay, hence the wait. The depth is 2 here, 1 after
  // the first release, which still locks, and 0 after the second.
  QTRY_VERIFY(!f().BitBtn1->isEnabled());  // a lock that lasts shows
  EXPECT_FALSE(f().ComboBox1->isEnabled());
  EXPECT_TRUE(f().Trennen->isEnabled());
  f().SetzeEnabled(true);
  EXPECT_FALSE(f().PageControl1->isEnabled());
  f().SetzeEnabled(true);
  EXPECT_TRUE(f().PageControl1->isEnabled());
  EXPECT_EQ(SanduhrTiefe(), 0);
}

// A machine's short transfer changes no control, yet the user's clicks and
// keys on the locked ones are held back as if they were disabled; Esc passes.
TEST_F(VerbindungTest, AShortLockShowsNothingButHoldsTheUsersInputBack) {
  f().show();
  QSignalSpy hilfe(f().BitBtn4, &QPushButton::clicked);
  f().SetzeEnabled(false);
  // The controls are still enabled, so only the holding back of input can keep the click and the
  // key from reaching the button.
  EXPECT_TRUE(f().PageControl1->isEnabled());
  QTest::mouseClick(f().BitBtn4, Qt::LeftButton);
  QTest::keyClick(f().BitBtn4, Qt::Key_Space);
  EXPECT_EQ(hilfe.count(), 0);
  // The function keys ask the same: a page's button counts as locked, "Trennen" not.
  EXPECT_TRUE(f().VonSperreErfasst(f().TabSheet3));
  EXPECT_FALSE(f().VonSperreErfasst(f().Trennen));
  f().SetzeEnabled(true);
  EXPECT_FALSE(f().VonSperreErfasst(f().TabSheet3));
  EXPECT_TRUE(f().PageControl1->isEnabled());
  EXPECT_EQ(SanduhrTiefe(), 0);
}

// A machine that uploads program after program keeps the window locked most
// of the time: the window's function keys work as under a shown lock, even
// with the focus on a locked control, while a locked button's mnemonic and the
// typed keys stay held back.
TEST_F(VerbindungTest, UnderAShortLockTheFunctionKeysReachTheWindow) {
  f().show();
  f().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f()));
  f().ComboBox1->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == f().ComboBox1; }, 20000));
  QSignalSpy verbinden(f().BitBtn1, &QPushButton::clicked);
  QSignalSpy geschlossen(&f(), &TSendEmpf1::Geschlossen);
  const int vorher = f().ComboBox1->currentIndex();
  f().SetzeEnabled(false);
  // On an enabled combo box this key would move the selection, so an unchanged index shows that it
  // was held back.
  QTest::keyClick(f().ComboBox1, Qt::Key_Down);
  QTest::keyClick(f().ComboBox1, Qt::Key_V, Qt::AltModifier);  // "&Verbinden"
  EXPECT_EQ(f().ComboBox1->currentIndex(), vorher);
  EXPECT_EQ(verbinden.count(), 0);
  QTest::keyClick(f().ComboBox1, Qt::Key_F10);
  EXPECT_TRUE(QTest::qWaitFor([&] { return geschlossen.count() == 1; }, 20000));
  EXPECT_FALSE(f().isVisible());
  // Pairs the lock taken above, even though F10 has closed the window by now.
  f().SetzeEnabled(true);
}

TEST_F(VerbindungTest, TheLockReachesTheManagerWindowsAndTheirCommandsLockTheMainWindow) {
  f().LSV2ManagerAnzeigen(true);
  f().KermitManagerAnzeigen(true);
  ASSERT_TRUE(LSV2Manager1 && KermitManager1);
  f().SetzeEnabled(false);
  QTRY_VERIFY(!LSV2Manager1->Panel1->isEnabled());
  EXPECT_FALSE(KermitManager1->Panel1->isEnabled());
  f().SetzeEnabled(true);
  EXPECT_TRUE(KermitManager1->Panel1->isEnabled());
  // A command of the LSV2 manager and the Kermit server take the same nested lock.
  LSV2Manager1->SetzeEnabled(false);
  f().KermitNachbarn.SetzeEnabled(false);
  QTRY_VERIFY(!f().PageControl1->isEnabled());
  // Both callers share one count: 2 after their locks, 1 after this release. The LSV2 manager
  // therefore stays locked by the Kermit server's hold, although its own command is done.
  LSV2Manager1->SetzeEnabled(true);
  EXPECT_FALSE(LSV2Manager1->Panel1->isEnabled());
  f().KermitNachbarn.SetzeEnabled(true);
  EXPECT_TRUE(f().PageControl1->isEnabled());
  EXPECT_TRUE(LSV2Manager1->Panel1->isEnabled());
  f().KermitManagerAnzeigen(false);
  f().LSV2ManagerAnzeigen(false);
}

TEST_F(VerbindungTest, ACtsTimeoutOfZeroSecondsNeverFires) {
  CTSSendeTimeout = 0;
  f().CTSTimeout = false;
  f().StarteTimerCTSTimeout();
  EXPECT_FALSE(f().TimerCTSTimeout->isActive());
  // Called directly, the handler still sets the flag. What prevents a time-out at zero seconds is
  // that the timer is not started.
  f().TimerCTSTimeoutTimer();
  EXPECT_TRUE(f().CTSTimeout);
}

TEST_F(VerbindungTest, SimulatedReceptionGoesInPiecesOfAHundredAndSilenceSavesIt) {
  EmpfAbschlussZ.clear();
  f().DatenPfadS = m_dir.filePath("Empfang");
  // 12 characters of name and 238 of filler make 250, which at a hundred per piece is 100, 100 and
  // 50.
  const QString programm = QStringLiteral("_N_TEIL2_MPF") + QString(238, u'X');
  f().EmpfangSimulieren(programm);
  EXPECT_TRUE(f().Empfang->EmpfDatenAktiv);
  EXPECT_EQ(f().EditE2->text(), "empfange Daten: 250 Byte (0.000 sec)");
  EXPECT_TRUE(f().Timer1->isActive());
  // Stands in for the silence: with no end character set, the timer's handler is what ends and
  // saves the program.
  f().Timer1Timer();
  EXPECT_EQ(LeseDatei(m_dir.filePath("Empfang/TEIL2.CNC")), programm.toLatin1());
  EXPECT_TRUE(f().EditE3->text().endsWith(" (nach 5 sec. Auto-Empfangsende)"));
  EXPECT_TRUE(f().EmpfangenLog().Zeilen().join('\n').contains(" (nach 5 sec. Auto-Empfangsende)"));
  EXPECT_TRUE(f().PageControl1->isEnabled());
}

TEST_F(VerbindungTest, TheResetButtonDropsTheReception) {
  // Without an end character the reception is still running when the reset comes.
  EmpfAbschlussZ.clear();
  f().EmpfangSimulieren(QStringLiteral("%\r\nG0\r\n"));
  f().BitBtn27Click();  // the tabs are locked while receiving: the handler itself
  EXPECT_FALSE(f().Empfang->EmpfDatenAktiv);
  EXPECT_FALSE(f().Timer1->isActive());
  EXPECT_EQ(f().EditE2->text(), "nicht bereit");
  EXPECT_TRUE(f().SynMemoE->toPlainText().isEmpty());
  EXPECT_TRUE(f().PageControl1->isEnabled());
}

// A machine's uploads fill the receive control window once per interval
// (the clock stands: the held text follows by the interval's timer), the
// last one always; a clear drops a held text, colouring keeps it, a print or
// a large program takes the window at once.
TEST_F(VerbindungTest, TheReceiveControlWindowShowsABurstOncePerIntervalAndItsLastProgram) {
  QPlainTextEdit* memo = f().SynMemoE;
  const auto empfangen = [&](const QString& p) { f().DatenAnSynMemo(u'$', 1, p, memo, true); };
  QSignalSpy gefuellt(memo, &QPlainTextEdit::textChanged);
  // N1 shows at once and N2 to N5 are held, each replacing the one before. The timer then shows
  // N5, so five programs cause two changes of the window.
  for (int i = 1; i <= 5; ++i) empfangen(QStringLiteral("N%1\r\n").arg(i));
  EXPECT_EQ(memo->toPlainText(), "N1\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return memo->toPlainText() == "N5\n"; }, 20000)) << memo->toPlainText().toStdString();
  EXPECT_EQ(gefuellt.count(), 2);

  empfangen(QStringLiteral("N6\r\n"));
  memo->clear();
  // Three intervals are long enough for a held N6 to reappear if the clear had not dropped it.
  QTest::qWait(3 * TGedrosselt<QString>::kIntervallMs);
  EXPECT_TRUE(memo->toPlainText().isEmpty());

  empfangen(QStringLiteral("N7\r\n"));  // the first after a clear shows at once
  EXPECT_EQ(memo->toPlainText(), "N7\n");
  empfangen(QStringLiteral("N8\r\n"));
  f().CheckBoxFarbigE->click();  // colouring the window keeps the held text
  ASSERT_TRUE(QTest::qWaitFor([&] { return memo->toPlainText() == "N8\n"; }, 20000)) << memo->toPlainText().toStdString();
  empfangen(QStringLiteral("N9\r\n"));
  // N9 is held because N8 has only just been shown; finishing the display brings it out without
  // waiting for the timer.
  TStueckweiseAnzeige::Fertigstellen(memo);
  EXPECT_EQ(memo->toPlainText(), "N9\n");
  empfangen(QStringLiteral("N10\r\n"));
  // One character above the piece size, the smallest text that counts as large here. The wait
  // afterwards proves that the held N10 does not overwrite it.
  const QString gross(TStueckweiseAnzeige::kStueck + 1, u'x');
  empfangen(gross);
  EXPECT_EQ(memo->toPlainText(), gross);
  QTest::qWait(3 * TGedrosselt<QString>::kIntervallMs);
  EXPECT_EQ(memo->toPlainText(), gross);
}

TEST_F(VerbindungTest, TheReceiveFolderFieldLosesItsTrailingSeparator) {
  f().EditEEmpfV->setText(m_dir.path() + "/NC/");
  // Called directly in place of a focus change. It trims the field and also carries the trimmed
  // path into DatenPfadS.
  f().EditEEmpfVExit();
  EXPECT_EQ(f().EditEEmpfV->text(), m_dir.path() + "/NC");
  EXPECT_EQ(f().DatenPfadS, m_dir.path() + "/NC");
}

TEST_F(VerbindungTest, ALineEndFieldAcceptsOnlyHexGroups) {
  QLineEdit feld;
  // "$0X" fails on a digit that is not hex. An empty field is refused too, and so is "$20", so
  // being a well-formed hex group is not enough.
  for (auto [text, fehler] : {std::pair{"$0D$0A", false}, std::pair{"$0D$0X", true}, std::pair{"", true},
                              std::pair{"$20", true}}) {
    SCOPED_TRACE(text);
    // Otherwise a message from the previous case would count for this one.
    dialoge().gezeigt.clear();
    feld.setText(QString::fromLatin1(text));
    f().EditZEExit(&feld);
    const QList<Nachricht> d = fehlerDialoge();
    // Only the exact text counts, so a different error dialog does not pass for the expected
    // refusal.
    const bool meldung = std::any_of(d.begin(), d.end(), [](const Nachricht& n) {
      return n.text == "Falsche Eingabe!\r\rNur Hex-Werte z.b. \"$0D$0A\" erlaubt!";
    });
    EXPECT_EQ(meldung, fehler);
  }
}

} // namespace
