// The main window answers a machine's remote request over a pseudo-terminal.
#include "app/SendEmpfTest.h"
#include "settings/SendEmpfVariablen.h"
#include "platform/Cp1252.h"
#include "port/CommPortDriver.h"
#include "port/Pty.h"
#include "transfer/EmpfangsEngine.h"
#include "transfer/IntervallTimer.h"
#include "transfer/RemoteAnforderung.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Plays the machine's side of remote requests and checks the window's answer. Requests go straight
// to PruefeUndSetzteRemote(), through the Kermit order handler, or as bytes over a
// pseudo-terminal. A request for a program only arms TimerRemote, and the program goes out when
// that timer's handler runs; a request to receive instead leaves the target name in the Empfang
// engine for the reception that follows. SetUp saves the global machine variables and sets the
// keywords the requests are searched for, and TearDown restores them after disconnecting.
class SendEmpfRemoteTest : public SendEmpfTest {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    gesichert = SendEmpfVariablen;
    starte();
    f().FehlerNurInLogfile = true;
    RemoteSenden = true;
    // Seconds between request and answer; the timer gets 30000 ms.
    RemoteSendeverz = 30;
    RemoteIdentifizierung = ";DNC-REMOTEMODUS;";
    // A value is what stands between its begin and end text: ";DNC-DATEINAME TEIL1;" with CR LF
    // gives TEIL1. The trailing space counts, since it keeps this keyword from matching
    // ";DNC-DATEINAME-E ".
    RemoteDateinameB = ";DNC-DATEINAME ";
    RemoteDateinameE = ";$0D$0A";
    RemoteVerzeichnisB = ";DNC-DATEIVERZ ";
    RemoteVerzeichnisE = ";$0D$0A";
    // The -E keywords name the target of a reception, those without it the program to be sent.
    RemoteDateinameBE = ";DNC-DATEINAME-E ";
    RemoteDateinameEE = ";$0D$0A";
    // No keyword for a receive folder by default; the test with numbered folders sets its own.
    RemoteVerzeichnisBE.clear();
    RemoteVerzeichnisEE.clear();
    QDir().mkpath(pfad("CNC/SUB"));
    f().DatenPfadO = pfad("CNC");
  }
  void TearDown() override {
    if (fenster_) f().TrennenClick(nullptr);
    SendEmpfVariablen = gesichert;
    SendEmpfTest::TearDown();
  }
  // Port name and flow control are set before the click, because connecting opens the port with
  // them.
  void verbinde(Pty& pty) {
    ASSERT_FALSE(pty.pfad.isEmpty());
    f().CpDrv->SetPortName(pty.pfad);
    f().CpDrv->SetPollingDelay(5);
    f().CpDrv->SetSwFlow(sfNONE);
    f().CpDrv->SetHwFlow(hfNONE);  // a pseudo-terminal has no CTS line
    f().BitBtn1->click();
    ASSERT_TRUE(f().IfConnected());
  }
  // Returns the bytes waiting at the machine's end, at most 64 in one read; an empty array means
  // that nothing arrived or the read failed.
  static QByteArray nichtsGesendet(const Pty& pty) {
    char b[64];
    const ssize_t n = ::read(pty.master, b, sizeof b);
    return n > 0 ? QByteArray(b, n) : QByteArray();
  }
  MaschinenVariablen gesichert;
};

TEST_F(SendEmpfRemoteTest, ARequestedProgramGoesOutByteExactAndAPathOutsideTheFolderNotAtAll) {
  Pty pty;
  verbinde(pty);
  QByteArray programm = "%\r\nN10 G0 X1\r\n(";
  // All 128 values from 0x80 to 0xFF, so that any text conversion on the way from file to port
  // would show as a changed byte.
  for (int b = 0x80; b <= 0xFF; ++b) programm.append(char(b));
  programm.append(")\r\nM30\r\n");
  SchreibeDatei(pfad("CNC/SUB/TEIL1.CNC"), programm);

  // Names folder SUB and program TEIL1 without an extension; the window looks for SUB/TEIL1.CNC
  // below DatenPfadO.
  QString anfrage = "%1\r\n;DNC-REMOTEMODUS;\r\n;DNC-DATEIVERZ SUB;\r\n;DNC-DATEINAME TEIL1;\r\nM30\r\n";
  ASSERT_TRUE(f().PruefeUndSetzteRemote(anfrage));
  EXPECT_TRUE(f().EditE3->text().endsWith(" Byte beendet, als Remote-Senden (1 Datei/en) Identifiziert!"));
  EXPECT_TRUE(f().TimerRemote->isActive());
  EXPECT_EQ(f().TimerRemote->interval(), 30000);
  // Called directly instead of waiting 30 seconds; the handler also has to stop the timer, or the
  // program would be sent again.
  f().TimerRemoteTimer();
  EXPECT_FALSE(f().TimerRemote->isActive());
  EXPECT_EQ(pty.lies(programm.size()), programm);
  EXPECT_TRUE(f().PageControl1->isEnabled());

  // The request is still recognised as one, hence the ASSERT_TRUE below; the path that climbs out
  // of the folder is turned down when the timer handler runs, with a log entry and no byte sent.
  anfrage = ";DNC-REMOTEMODUS;\r\n;DNC-DATEIVERZ ..\\..\\etc;\r\n;DNC-DATEINAME passwd;\r\n";
  ASSERT_TRUE(f().PruefeUndSetzteRemote(anfrage));
  f().TimerRemoteTimer();
  EXPECT_TRUE(nichtsGesendet(pty).isEmpty());
  const QStringList log = f().FehlerLog().Zeilen();
  // Guards the access to the third log line below.
  ASSERT_GE(log.size(), 3);
  EXPECT_TRUE(log[2].contains("Remote-Senden, die angeforderte Datei ..\\..\\etc\\passwd.CNC wurde nicht gefunden!"))
      << log[2].toStdString();
}

TEST_F(SendEmpfRemoteTest, AReceiveRequestSetsTheEnginesTargetAndAKermitGetArmsTheTimer) {
  QString anfrage = ";DNC-REMOTEMODUS;\r\n;DNC-DATEINAME-E NEU;\r\n";
  ASSERT_TRUE(f().PruefeUndSetzteRemote(anfrage));
  EXPECT_EQ(f().Empfang->RemoteDateinameEmpfangenStri, "NEU.CNC");
  EXPECT_TRUE(f().Empfang->RemoteVerzeichnisEmpfangenStri.isEmpty());
  EXPECT_TRUE(f().Empfang->RemoteVerzeichnisDateinameEmpfangenDateTime.isValid());
  EXPECT_FALSE(f().TimerRemote->isActive());

  SchreibeDatei(pfad("CNC/A.NC"), "a");
  f().DatenPfadOSave = f().DatenPfadO;
  // The Kermit server carries its own switch and delay beside the global ones set in SetUp.
  f().KermitServer.RemoteSenden = true;
  f().KermitServer.RemoteSendeverz = 30;
  QString fehler;
  f().CpDrvKermitOrder(f().CpDrv, "R", "A.NC", fehler);
  EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
  ASSERT_EQ(f().RemoteKern().Anforderung.RemoteDateien.size(), 1);
  // Canonical paths compare equal even if the two sides spell the same file differently.
  EXPECT_EQ(QFileInfo(f().RemoteKern().Anforderung.RemoteDateien[0]).canonicalFilePath(),
            QFileInfo(pfad("CNC/A.NC")).canonicalFilePath());
  EXPECT_TRUE(f().TimerRemote->isActive());
  EXPECT_EQ(f().TimerRemote->interval(), 30000);
}

TEST_F(SendEmpfRemoteTest, ANumberedReceiveRequestSavesIntoItsConfiguredFolderAndNowhereElse) {
  Pty pty;
  verbinde(pty);
  // Requests and programs below both end in 0x1A, which closes each reception.
  EmpfAbschlussZ = QStringLiteral("$1A");
  // With this on, the folder value in the request is a number that picks one of the configured
  // folders: 2 leads to x/NUMMER2.
  RemoteEmpfangVerzeichnis14 = true;
  RemoteVerzeichnisBE = QStringLiteral(";DNC-DATEIVERZ-E ");
  RemoteVerzeichnisEE = QStringLiteral(";$0D$0A");
  RemoteEmpfangsVerzeichnis1 = QStringLiteral("UNTER");  // relative: below the receive folder
  RemoteEmpfangsVerzeichnis2 = pfad("x/NUMMER2");
  f().DatenPfadS = pfad("Empfang");
  QDir().mkpath(f().DatenPfadS);
  const auto fordere = [&](const QByteArray& name, const QByteArray& nummer) {
    pty.schreibe(";DNC-REMOTEMODUS;\r\n;DNC-DATEINAME-E " + name + ";\r\n;DNC-DATEIVERZ-E " + nummer + ";\r\n\x1A");
  };
  // Sends a program that carries no name of its own and waits up to 20 seconds for the file, so
  // the place it is saved in comes from the preceding request alone.
  const auto empfange = [&](const QString& datei) {
    pty.schreibe("%\r\nG01 X7\r\nM30\r\n\x1A");
    return QTest::qWaitFor([&] { return QFile::exists(datei); }, 20000);
  };

  fordere("NEU", "2");
  // The program may follow only once the request has been evaluated; sent earlier, it would arrive
  // without a target.
  QTRY_COMPARE(f().Empfang->RemoteDateinameEmpfangenStri, "NEU.CNC");
  EXPECT_TRUE(empfange(pfad("x/NUMMER2/NEU.CNC")));
  // An absolute folder is used as it stands and not appended to the receive folder.
  EXPECT_FALSE(QFileInfo::exists(pfad("Empfang/x")));

  fordere("ALT", "1");
  QTRY_COMPARE(f().Empfang->RemoteDateinameEmpfangenStri, "ALT.CNC");
  EXPECT_TRUE(empfange(pfad("Empfang/UNTER/ALT.CNC")));

  // Inside the configured folder the name stays confined.
  fordere("../../AUSSEN", "2");
  QTRY_VERIFY(!f().Empfang->EmpfDatenAktiv);
  // An empty name means the request was not accepted as a target, although folder number 2 itself
  // is valid.
  EXPECT_TRUE(f().Empfang->RemoteDateinameEmpfangenStri.isEmpty());
}

} // namespace
