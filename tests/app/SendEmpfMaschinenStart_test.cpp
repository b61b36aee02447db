// A machine's settings file at the start and on a change of machine: the port
// connects by itself when the file says so (its first program is not lost),
// the receive folder field shows the machine's folder, and the delete switch
// of the options reaches the machine's file services from the start.
#include "SendEmpfTest.h"

#include "settings/SendEmpfVariablen.h"
#include "port/CommPortDriver.h"
#include "port/KermitServer.h"
#include "port/LSV2DateiDienst.h"
#include "port/Pty.h"

#include "platform/MemIniFile.h"
#include "platform/SeriellerPort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTcpServer>
#include <QTest>
#include <QWheelEvent>
#include <QApplication>

namespace {

class MaschinenStartTest : public SendEmpfTest {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    gesichert = SendEmpfVariablen;
    QDir().mkpath(pfad("Konfig"));
  }
  void TearDown() override {
    if (fenster_) f().TrennenClick(nullptr);
    SendEmpfVariablen = gesichert;
    SendEmpfTest::TearDown();
  }
  // A machine on a serial port that connects by itself; its programs end with SUB.
  void maschine(const QString& name, const QString& port, const QString& empfang, bool autoVerbinden = true) {
    SchreibeDatei(pfad("Konfig/" + name),
                  "[Schnittstelle]\r\nSchnittstelleAutoVerbinden=" + QByteArray(autoVerbinden ? "1" : "0") +
                      "\r\nCOM-Port=" + port.toUtf8() + "\r\nHardware-Flu\xDF=0\r\nLS-Verz\xF6gerung=5\r\n" +
                      "[Sonstiges]\r\nDatenPfad-S=" + empfang.toUtf8() + "\r\nEmpfangAbschlusszeichen=$1A\r\n");
  }
  // Started as the program starts: the machine used last is loaded and may connect.
  void starteMit(const QString& zuletzt, const QByteArray& optionen = {}) {
    SchreibeDatei(pfad("Millora.INI"), "[Programm-Status]\r\nEinstellung=" + zuletzt.toUtf8() + "\r\n[Sonstiges]\r\n" +
                                           optionen);
    erzeuge();
    f().StartVerbindet = true;
    f().show();
    f().TimerEnterTimer();
  }
  // A machine that is a TCP server on the loopback.
  void tcpMaschine(const QString& name, quint16 port, const QString& empfang) {
    SchreibeDatei(pfad("Konfig/" + name),
                  "[Schnittstelle]\r\nSchnittstelleAutoVerbinden=1\r\nAktSchnittstType=1\r\nAktTCPProdokollType=0\r\n"
                  "RemoteHostIPName=127.0.0.1\r\nRemoteHostPort=" + QByteArray::number(port) + "\r\n" +
                      "[Sonstiges]\r\nDatenPfad-S=" + empfang.toUtf8() + "\r\nEmpfangAbschlusszeichen=$1A\r\n");
  }
  void waehle(const QString& name) {
    f().ComboBox1->setCurrentIndex(f().ComboBox1->findText(name));
    f().ComboBox1Change(f().ComboBox1);
  }
  MaschinenVariablen gesichert;
};

TEST_F(MaschinenStartTest, TheMachineConnectsAtTheStartAndOnAChangeAndReceivesAtOnce) {
  Pty a, b;
  ASSERT_FALSE(a.pfad.isEmpty() || b.pfad.isEmpty());
  maschine("A.CNC", a.pfad, pfad("EmpfA"));
  maschine("B.CNC", b.pfad, pfad("EmpfB"));
  maschine("C.CNC", a.pfad, pfad("EmpfC"), false);
  starteMit("A.CNC");
  ASSERT_TRUE(f().IfConnected());
  EXPECT_EQ(f().CpDrv->PortName(), a.pfad);
  EXPECT_EQ(f().Edit1->text(), "Schnittstelle verbunden (" + a.pfad + ")");
  EXPECT_EQ(f().EditEEmpfV->text(), pfad("EmpfA"));
  a.schreibe("%_N_TEIL1_MPF\r\nM30\r\n\x1A");
  QTRY_VERIFY(QFile::exists(pfad("EmpfA/TEIL1.CNC")));

  waehle("B.CNC");
  ASSERT_TRUE(f().IfConnected());
  EXPECT_EQ(f().CpDrv->PortName(), b.pfad);
  EXPECT_EQ(f().EditEEmpfV->text(), pfad("EmpfB"));
  b.schreibe("%_N_TEIL2_MPF\r\nM30\r\n\x1A");
  QTRY_VERIFY(QFile::exists(pfad("EmpfB/TEIL2.CNC")));
  EXPECT_EQ(LeseDatei(pfad("EmpfB/TEIL2.CNC")), "%_N_TEIL2_MPF\r\nM30\r\n");

  // Without the switch the port stays closed, and Enter in the folder field keeps the folder.
  waehle("C.CNC");
  EXPECT_FALSE(f().IfConnected());
  EXPECT_EQ(f().Edit1->text(), "nicht verbunden");
  EXPECT_EQ(f().EditEEmpfV->text(), pfad("EmpfC"));
  f().EditEEmpfV->setFocus();
  QTest::keyClick(f().EditEEmpfV, Qt::Key_Return);
  EXPECT_EQ(f().DatenPfadS, pfad("EmpfC"));
}

// socat as a machine that sends one program to whoever connects, then hangs up.
struct SendendeMaschine {
  SendendeMaschine(const QString& programmDatei, quint16 port) {
    p.start(QStringLiteral("socat"),
            {QStringLiteral("-d"), QStringLiteral("-d"), QStringLiteral("-u"), "OPEN:" + programmDatei + ",rdonly",
             QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr").arg(port)});
  }
  ~SendendeMaschine() {
    p.kill();
    p.waitForFinished(5000);
  }
  bool lauscht() {
    QByteArray fehler;
    return QTest::qWaitFor([&] { return (fehler += p.readAllStandardError()).contains("listening on"); }, 10000);
  }
  QProcess p;
};

TEST_F(MaschinenStartTest, AMachineOverTCPConnectsAtTheStartAndOnAChange) {
  SchreibeDatei(pfad("prog1.nc"), "%_N_TCP1_MPF\r\nM30\r\n\x1A");
  SchreibeDatei(pfad("prog2.nc"), "%_N_TCP2_MPF\r\nM30\r\n\x1A");
  const quint16 port1 = FreierPort(), port2 = FreierPort();
  SendendeMaschine eins(pfad("prog1.nc"), port1), zwei(pfad("prog2.nc"), port2);
  ASSERT_TRUE(eins.lauscht() && zwei.lauscht());
  tcpMaschine("T1.CNC", port1, pfad("Empf1"));
  tcpMaschine("T2.CNC", port2, pfad("Empf2"));
  starteMit("T1.CNC");
  EXPECT_EQ(f().CpDrv->SchnittstType(), stTCPIP);
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pfad("Empf1/TCP1.CNC")), 10000);
  EXPECT_EQ(LeseDatei(pfad("Empf1/TCP1.CNC")), "%_N_TCP1_MPF\r\nM30\r\n");
  waehle("T2.CNC");
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pfad("Empf2/TCP2.CNC")), 10000);
  EXPECT_EQ(f().EditEEmpfV->text(), pfad("Empf2"));
}

TEST_F(MaschinenStartTest, DeletesAreAllowedFromTheStartWhenTheOptionIsTicked) {
  for (const bool erlaubt : {true, false}) {
    SCOPED_TRACE(erlaubt);
    maschine("A.CNC", pfad("keinPort"), pfad("EmpfA"), false);
    starteMit("A.CNC", erlaubt ? "DateiLoeschen=1\r\n" : "DateiLoeschen=0\r\n");
    EXPECT_EQ(f().CheckBox19->isChecked(), erlaubt);
    ASSERT_TRUE(f().LSV2Dienst);
    EXPECT_EQ(f().LSV2Dienst->DateiLoeschenErlaubt, erlaubt);
    EXPECT_EQ(f().KermitServer.DateiLoeschenErlaubt, erlaubt);
    fenster_.reset();
  }
}

} // namespace

namespace {
QString fehlerText(TSendEmpf1& w) { return w.FehlerLog().Zeilen().join(u'|'); }
} // namespace

// A first start has no machine: its COM name stands for no device the user chose,
// so nothing is opened; once the user picks the device on the settings page
// (here a by-id link to the line), connecting goes through it.
TEST_F(MaschinenStartTest, AFirstStartOpensNoPortUntilTheUserPicksTheDevice) {
  starteMit(QString());
  EXPECT_FALSE(f().IfConnected());
  EXPECT_EQ(f().Edit1->text(), "nicht verbunden");
  EXPECT_TRUE(fehlerDialoge().isEmpty());

  Pty leitung;
  ASSERT_TRUE(QDir().mkpath(pfad("dev/serial/by-id")));
  const QString link = pfad("dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0");
  ASSERT_TRUE(QFile::link(leitung.pfad, link));
  f().PageControl1->setCurrentWidget(f().TabSheet2);
  auto* port = f().TabSheet2->findChild<QComboBox*>("ComboBoxCP");
  auto* geraet = f().TabSheet2->findChild<QComboBox*>("ComboBoxCPGeraet");
  ASSERT_TRUE(port && geraet);
  EXPECT_EQ(geraet->currentText(), "/dev/ttyS" + QString::number(port->currentIndex()));
  geraet->setFocus();
  geraet->lineEdit()->selectAll();
  QTest::keyClicks(geraet->lineEdit(), link);
  QTest::keyClick(geraet->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(TMemIniFile(pfad("Millora.INI")).ReadString("COM-Ports", "COM" + QString::number(port->currentIndex() + 1), {}),
            link);
  EXPECT_FALSE(EinstellungenGeaendert) << "the device is no machine setting";
  // The field shows the end of the long path, its hint the whole of it.
  EXPECT_GT(geraet->lineEdit()->fontMetrics().horizontalAdvance(link), geraet->lineEdit()->width());
  EXPECT_TRUE(geraet->toolTip().startsWith(link + u'\n')) << geraet->toolTip().toStdString();
  f().VerbindungClick(nullptr);
  EXPECT_TRUE(f().IfConnected()) << fehlerText(f()).toStdString();
  f().TrennenClick(nullptr);

  // A missing device is reported with its path and why.
  f().CpDrv->SetPortName(QStringLiteral("\\\\.\\COM9"));
  f().ProgIni->WriteString("COM-Ports", "COM9", pfad("weg"));
  ASSERT_TRUE(f().ProgIni->UpdateFile());
  f().VerbindungClick(nullptr);
  EXPECT_FALSE(f().IfConnected());
  EXPECT_TRUE(fehlerText(f()).contains("Keine Verbindung mit dem COM-Port (COM9)! Einstellungen pr\u00fcfen!"));
  EXPECT_TRUE(fehlerText(f()).contains("Ger\u00e4t " + pfad("weg") + ": Das Ger\u00e4t ist nicht vorhanden"))
      << fehlerText(f()).toStdString();
}

// A fresh program folder with the defaults: a plain program of the common
// controls is saved under the name in its head, without any error box.
TEST_F(MaschinenStartTest, AFreshInstallSavesAPlainProgramUnderItsName) {
  QFile::remove(pfad("Millora.INI"));
  Pty leitung;
  erzeuge();
  f().show();
  f().TimerEnterTimer();
  f().ProgIni->WriteString("COM-Ports", "COM" + QString::number(ComPortNummer(f().CpDrv->PortName())), leitung.pfad);
  ASSERT_TRUE(f().ProgIni->UpdateFile());
  dialoge().reset();
  f().VerbindungClick(nullptr);
  ASSERT_TRUE(f().IfConnected()) << fehlerText(f()).toStdString();
  leitung.schreibe("O2000 (WELLE)\r\nG0 X0 Y0\r\nM30\r\n");
  const QString ziel = QDir(f().ErstelleDatenPfad(f().DatenPfadS)).filePath("O2000.CNC");
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(ziel); }, 20000)) << ziel.toStdString();
  EXPECT_EQ(LeseDatei(ziel), "O2000 (WELLE)\r\nG0 X0 Y0\r\nM30\r\n");
  EXPECT_TRUE(dialoge().gezeigt.isEmpty()) << dialoge().gezeigt.value(0).text.toStdString();
}

// A device typed for one COM name stays with that name: switching the name
// (by keys, and by the wheel while the typed text is still in the field) shows
// each name's own device, through saving the machine and choosing it again.
TEST_F(MaschinenStartTest, ATypedDeviceStaysWithItsComName) {
  maschine("M.CNC", "\\\\.\\COM3", pfad("empfang"), false);
  starteMit("M.CNC");
  Pty leitung;
  f().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f()));
  f().PageControl1->setCurrentWidget(f().TabSheet2);
  auto* port = f().TabSheet2->findChild<QComboBox*>("ComboBoxCP");
  auto* geraet = f().TabSheet2->findChild<QComboBox*>("ComboBoxCPGeraet");
  ASSERT_TRUE(port && geraet);
  // One COM box: the one the page shows, which the device row follows.
  EXPECT_EQ(f().TabSheet2->findChildren<QComboBox*>("ComboBoxCP").size(), 1);
  ASSERT_TRUE(port->isVisible());
  ASSERT_EQ(port->currentText(), "\\\\.\\COM3");
  auto tippe = [&](const QString& pfad) {
    geraet->setFocus();
    geraet->lineEdit()->selectAll();
    QTest::keyClicks(geraet->lineEdit(), pfad);
  };
  auto eingetragen = [&](int n) { return TMemIniFile(pfad("Millora.INI")).ReadString("COM-Ports", "COM" + QString::number(n), {}); };

  tippe(leitung.pfad);
  port->setFocus();
  QTest::keyClick(port, Qt::Key_Home);
  EXPECT_EQ(port->currentText(), "\\\\.\\COM1");
  EXPECT_EQ(geraet->currentText(), "/dev/ttyS0");
  EXPECT_TRUE(geraet->toolTip().startsWith("/dev/ttyS0\n")) << geraet->toolTip().toStdString();
  QTest::keyClick(port, Qt::Key_Down);
  QTest::keyClick(port, Qt::Key_Down);
  EXPECT_EQ(geraet->currentText(), leitung.pfad);
  EXPECT_EQ(eingetragen(3), leitung.pfad);
  EXPECT_EQ(eingetragen(1), "");

  // Typed, then the wheel over the COM name, the typing not yet confirmed.
  tippe(pfad("anderes"));
  QWheelEvent rad(QPointF(5, 5), port->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(port, &rad);
  EXPECT_EQ(port->currentText(), "\\\\.\\COM2");
  EXPECT_EQ(geraet->currentText(), "/dev/ttyS1");
  geraet->setFocus();
  port->setFocus();
  EXPECT_EQ(eingetragen(2), "");
  QTest::keyClick(port, Qt::Key_Down);
  EXPECT_EQ(geraet->currentText(), eingetragen(3).isEmpty() ? "/dev/ttyS2" : eingetragen(3));

  // Saved with COM3 and chosen again.
  dialoge().antworte(dlg::OK);
  f().BitBtn21Click(nullptr);
  f().ComboBox1Change(nullptr);
  EXPECT_EQ(port->currentText(), "\\\\.\\COM3");
  EXPECT_EQ(geraet->currentText(), eingetragen(3));
  EXPECT_EQ(eingetragen(1), "");
  EXPECT_EQ(eingetragen(2), "");
  EXPECT_TRUE(fehlerDialoge().isEmpty());
}
