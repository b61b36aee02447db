// A background channel on TCP/IP and UDP over the loopback, with Qt sockets as
// the machine: reception and saving, sending, the one-client server, the
// quiet reconnect of a refused client and the UDP sender filter.
#include "KanalTest.h"
#include "platform/Cp1252.h"
#include "platform/Uhr.h"
#include "port/CommPortDriver.h"
#include "port/EingangsPuffer.h"
#include "support/TestHelpers.h"
#include "transfer/EmpfangsEngine.h"

#include <QFileInfo>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

namespace {

constexpr int kWarteMs = 5000;

// Waits while processing events; QTest's own waiting macros do not fail a GoogleTest test.
template <typename F>
bool warte(F bedingung) {
  return QTest::qWaitFor(bedingung, kWarteMs);
}

class KanalTCPIPTest : public KanalTest {
protected:
  // A channel on "Maschine1.CNC" with [Schnittstelle] over TCP/IP and the given further lines.
  TSendEmpfMultiTask1& starte(int art, const QString& schnittstelle, const QString& sonstiges = QString()) {
    const QString text = QStringLiteral("[Schnittstelle]\r\nAktSchnittstType=1\r\nAktTCPProdokollType=%1\r\n"
                                        "RemoteHostIPName=127.0.0.1\r\n")
                             .arg(art) +
                         schnittstelle + QStringLiteral("[Sonstiges]\r\n") + sonstiges;
    return starteKanal(QStringLiteral("Maschine1.CNC"), cp1252::encode(text));
  }
};

TEST_F(KanalTCPIPTest, AClientChannelSavesAShortProgramEndedByItsEndCharacterAndSendsOne) {
  QTcpServer maschine;
  ASSERT_TRUE(maschine.listen(QHostAddress::LocalHost));
  const QString port = QString::number(maschine.serverPort());
  // The program is shorter than EmpfDatenVerwerfenByte: its end character saves it all the same.
  auto& k = starte(0, "RemoteHostPort=" + port + "\r\nTCPIPSendeBlocklaenge=7\r\n",
                   "DatenPfad-S=Empfang1\r\nDatenEXT=.NC\r\nEmpfangAbschlusszeichen=$03\r\nEmpfDatenVerwerfenByte=500\r\n"
                   "SendeBeginnzeichen=\r\nSendeAbschlusszeichen=\r\n");
  EXPECT_EQ(k.GetAktivePortName(), "Client 127.0.0.1 auf Port " + port);
  ASSERT_TRUE(k.VerbindungClick());
  ASSERT_TRUE(maschine.waitForNewConnection(kWarteMs));
  QTcpSocket* gegenstelle = maschine.nextPendingConnection();
  ASSERT_TRUE(warte([&] { return k.IfConnected(); }));
  const QString verbunden = "Client wurde verbunden (127.0.0.1 auf Port " + port + ")";
  EXPECT_EQ(wirt.status.back(), "Multitask: Maschine1.CNC " + verbunden);
  EXPECT_TRUE(maschinenLog().contains("Info: " + verbunden));
  EXPECT_EQ(k.TimerClientSocketOpen, nullptr);

  // Every byte above 127 arrives and is saved as it came, in two pieces.
  QByteArray programm("%_N_WELLE1_MPF\r\nG0 X1 ");
  for (int b = 128; b < 256; ++b) programm.append(char(b));
  programm.append("\r\nM30\r\n");
  gegenstelle->write(programm.left(9));
  gegenstelle->flush();
  ASSERT_TRUE(warte([&] { return k.EmpfDatenAktiv; }));
  gegenstelle->write(programm.mid(9) + '\x03');
  gegenstelle->flush();
  ASSERT_TRUE(warte([&] { return !k.EmpfDatenAktiv; }));
  const QString datei = pfad("Empfang1/WELLE1.NC");
  ASSERT_TRUE(QFileInfo::exists(datei)) << k.EditE3Text.toStdString();
  EXPECT_EQ(LeseDatei(datei), programm);
  EXPECT_TRUE(alles(wirt.empfangenLog).contains("Info: " + k.EditE3Text));
  EXPECT_TRUE(wirt.fehlerLog.isEmpty()) << alles(wirt.fehlerLog).toStdString();

  // Sending goes out in blocks through the channel's socket, every byte as it is in the file.
  SchreibeDatei(pfad("P1.NC"), programm);
  ASSERT_TRUE(k.DatenLadenZumSenden(pfad("P1.NC")));
  k.DatenSenden();
  EXPECT_FALSE(k.DatenSendenFehler) << k.EditS3Text.toStdString();
  QByteArray angekommen;
  ASSERT_TRUE(warte([&] { return (angekommen += gegenstelle->readAll()).size() == programm.size(); }));
  EXPECT_EQ(angekommen, programm);

  // Disconnected by hand: said so, and no reconnect.
  k.TrennenClick();
  const QString vonHand = "Info: Client Verbindung wurde von Hand getrennt (127.0.0.1 auf Port " + port + ")!";
  ASSERT_TRUE(warte([&] { return maschinenLog().contains(vonHand); }));
  EXPECT_FALSE(k.IfConnected());
  EXPECT_EQ(k.TimerClientSocketOpen, nullptr);
}

TEST_F(KanalTCPIPTest, BytesThatArriveWhileAPieceIsHandledAreReadToo) {
  QTcpServer maschine;
  ASSERT_TRUE(maschine.listen(QHostAddress::LocalHost));
  auto& k = starte(0, "RemoteHostPort=" + QString::number(maschine.serverPort()) + "\r\n",
                   "DatenPfad-S=E\r\nEmpfangAbschlusszeichen=$03\r\nAutoEmpfangsEnde=60\r\n");
  ASSERT_TRUE(k.VerbindungClick());
  ASSERT_TRUE(warte([&] { return maschine.hasPendingConnections(); }));
  QTcpSocket* gegenstelle = maschine.nextPendingConnection();
  ASSERT_TRUE(warte([&] { return k.IfConnected(); }));
  // Enough for many pieces: the reception processes messages after each one,
  // and the socket does not announce what came in meanwhile.
  QByteArray programm("%_N_LANG_MPF\r\n");
  for (int i = 0; programm.size() < (4 << 20); ++i) programm += "N" + QByteArray::number(i) + " G1 X1\r\n";
  gegenstelle->write(programm + '\x03');
  ASSERT_TRUE(WarteBeiFortschritt([&] { return QFileInfo(pfad("E/LANG.CNC")).size() == programm.size(); },
                                  [&] { return qint64(k.Empfang->EmpfDaten.size()); }))
      << k.Empfang->EmpfDaten.size();
  EXPECT_EQ(LeseDatei(pfad("E/LANG.CNC")), programm);
}

TEST_F(KanalTCPIPTest, AServerChannelServesOneClientAndLogsWhenItLeaves) {
  const QString port = QString::number(FreierPort());
  auto& k = starte(1, "LokalerHostPort=" + port + "\r\n");
  EXPECT_EQ(k.GetAktivePortName(), "Server auf Port " + port);
  ASSERT_TRUE(k.VerbindungClick());
  EXPECT_FALSE(k.IfConnected());
  EXPECT_EQ(k.TCPIPSendeString(QStringLiteral("G1")), 0) << "nothing goes out without a client";

  QTcpSocket client;
  client.connectToHost(QHostAddress::LocalHost, port.toUShort());
  ASSERT_TRUE(warte([&] { return k.IfConnected(); }));
  const QString verbunden = QStringLiteral("Server wurde verbunden (127.0.0.1 auf Port %1)").arg(client.localPort());
  EXPECT_EQ(wirt.status.back(), "Multitask: Maschine1.CNC " + verbunden);
  EXPECT_EQ(k.TCPIPSendeString(QStringLiteral("G1")), 2);
  ASSERT_TRUE(warte([&] { return client.bytesAvailable() == 2; }));

  // A second machine is turned away and reported once; the first one keeps the server.
  for (int i = 0; i < 2; ++i) {
    QTcpSocket fremd;
    fremd.connectToHost(QHostAddress::LocalHost, port.toUShort());
    ASSERT_TRUE(warte([&] { return fremd.state() == QAbstractSocket::UnconnectedState; }));
  }
  ASSERT_EQ(wirt.fehlerLog.size(), 1);
  EXPECT_TRUE(alles(wirt.fehlerLog).contains("Wo  : Fehler (151) Server Verbindung  (Multitask Einstellung: Maschine1.CNC)"));
  EXPECT_TRUE(k.IfConnected());

  client.disconnectFromHost();
  const QString getrennt = "Server Verbindung wurde vom Client getrennt (Port " + port + ")";
  ASSERT_TRUE(warte([&] { return wirt.status.back() == "Multitask: Maschine1.CNC " + getrennt; }));
  EXPECT_TRUE(maschinenLog().contains("Info: " + getrennt));
  EXPECT_FALSE(k.IfConnected());
  EXPECT_EQ(k.TCPIPSendeString(QStringLiteral("G1")), 0);

  // Still listening: the next client is served.
  QTcpSocket wieder;
  wieder.connectToHost(QHostAddress::LocalHost, port.toUShort());
  ASSERT_TRUE(warte([&] { return k.IfConnected(); }));
  EXPECT_EQ(wirt.fehlerLog.size(), 1);

  // Stopped by hand: the channel logs it in the same words and stops listening.
  wirt.status.clear();
  k.TrennenClick();
  ASSERT_TRUE(warte([&] { return !wirt.status.isEmpty(); }));
  EXPECT_EQ(wirt.status.back(), "Multitask: Maschine1.CNC " + getrennt);
  QTcpSocket danach;
  danach.connectToHost(QHostAddress::LocalHost, port.toUShort());
  EXPECT_FALSE(danach.waitForConnected(kWarteMs));
}

TEST_F(KanalTCPIPTest, InAProtocolModeSocketBytesReachTheEngineThroughTheDriversTick) {
  QTcpServer maschine;
  ASSERT_TRUE(maschine.listen(QHostAddress::LocalHost));
  auto& k = starte(0, "RemoteHostPort=" + QString::number(maschine.serverPort()) + "\r\n");
  k.CpDrv->SetProtokollMode(pkmKermit);
  k.CpDrv->SetPollingDelay(65535);  // the test runs the ticks itself
  ASSERT_TRUE(k.VerbindungClick());
  ASSERT_TRUE(warte([&] { return maschine.hasPendingConnections(); }));
  QTcpSocket* gegenstelle = maschine.nextPendingConnection();
  ASSERT_TRUE(warte([&] { return k.IfConnected(); }));
  // The send-init packet as C-Kermit 10 sends it with packet length 90.
  const QByteArray paket("\x01" "9 Sz/ @-#Y1~Z! z0___F\"U1@?\r");
  gegenstelle->write(paket);
  gegenstelle->flush();
  // The socket's handler only records; the Kermit engine answers from the tick.
  // A tick that ran before the packet arrived may have sent a NAK first, as a
  // waiting receiver does; the S packet itself is acknowledged.
  QByteArray antwort;
  const auto bestaetigt = [&] {
    for (qsizetype i = antwort.indexOf('\x01'); i >= 0 && i + 3 < antwort.size(); i = antwort.indexOf('\x01', i + 1))
      if (antwort[i + 3] == 'Y') return true;
    return false;
  };
  ASSERT_TRUE(warte([&] {
    k.CpDrv->TimerWndProc();
    antwort += gegenstelle->readAll();
    return bestaetigt();
  })) << antwort.toStdString();
  EXPECT_FALSE(k.EmpfDatenAktiv) << "no plain reception";
  k.TrennenClick();
  ASSERT_TRUE(warte([&] { return !k.IfConnected(); }));
  k.TCPIPDatenEmpfangen(QStringLiteral("spaet"));
  EXPECT_EQ(k.CpDrv->TCPIPReadFileInBufferString.size(), 0) << "text after the end is dropped";
}

TEST_F(KanalTCPIPTest, TheBaudRateEmulationPacesEachSendAtTheChannelsOwnSettings) {
  QUdpSocket station;
  ASSERT_TRUE(station.bind(QHostAddress::LocalHost, 0));
  auto& k = starte(2,
                   QStringLiteral("RemoteHostPort=%1\r\nLokalerHostPort=%2\r\nTCPIPBaudrateEmulieren=1\r\nBaud-Rate=4800\r\n")
                       .arg(station.localPort())
                       .arg(FreierPort()),
                   "SendeVerzoegerung=2\r\n");
  ASSERT_TRUE(k.VerbindungClick());
  TestUhr uhr;
  EXPECT_EQ(k.TCPIPSendeString(QString(100, u'X')), 100);
  // 100 characters of 12 bits at 4800 baud, and 2 ms each.
  EXPECT_EQ(uhr.geschlafen, 250 + 200);
}

TEST_F(KanalTCPIPTest, ARefusedClientRetriesByItsReconnectTimerWithoutReporting) {
  const quint16 port = FreierPort();
  auto& k = starte(0, QStringLiteral("RemoteHostPort=%1\r\nTCPClientTimeout=0\r\nTCPClientReconectDelay=10\r\n").arg(port));
  ASSERT_TRUE(k.VerbindungClick());
  ASSERT_TRUE(warte([&] { return k.TimerClientSocketOpen && k.TimerClientSocketOpen->isActive(); }));
  EXPECT_EQ(k.TimerClientSocketOpen->interval(), 10000);

  // The tick after the delay tries again and is refused again, quietly.
  for (int versuch = 0; versuch < 2; ++versuch) {
    k.TimerClientSocketOpen->stop();
    k.TimerClientSocketOpenTimer();
    ASSERT_TRUE(warte([&] { return k.TimerClientSocketOpen->isActive(); }));
  }
  EXPECT_TRUE(wirt.fehlerLog.isEmpty()) << alles(wirt.fehlerLog).toStdString();
  EXPECT_TRUE(wirt.meldungen.isEmpty());

  // Once the host listens, the next tick connects and the timer goes.
  QTcpServer maschine;
  ASSERT_TRUE(maschine.listen(QHostAddress::LocalHost, port));
  k.TimerClientSocketOpen->stop();
  k.TimerClientSocketOpenTimer();
  ASSERT_TRUE(warte([&] { return k.IfConnected(); }));
  EXPECT_EQ(k.TimerClientSocketOpen, nullptr);

  // The host goes away: the channel says it will reconnect and arms the timer.
  ASSERT_TRUE(warte([&] { return maschine.hasPendingConnections(); }));
  maschine.nextPendingConnection()->disconnectFromHost();
  ASSERT_TRUE(warte([&] { return k.TimerClientSocketOpen && k.TimerClientSocketOpen->isActive(); }));
  EXPECT_TRUE(wirt.status.back().endsWith(
      QStringLiteral(" Client Verbindung wurde unerwartet getrennt (127.0.0.1 auf Port %1)! Es wird versucht sich erneut zu verbinden!")
          .arg(port)));
  EXPECT_TRUE(maschinenLog().contains("Fehler (151) Client Verbindung wurde unerwartet getrennt"));
  EXPECT_TRUE(wirt.fehlerLog.isEmpty()) << "the machine log only";

  k.TrennenClick();
  EXPECT_EQ(k.TimerClientSocketOpen, nullptr);
}

TEST_F(KanalTCPIPTest, SocketErrorsAreHandledByTheSocketsKindAndWish) {
  TestUhr uhr;  // the second before a report passes at once
  const QString port = QString::number(FreierPort());
  auto& k = starte(1, "LokalerHostPort=" + port + "\r\n");
  ASSERT_TRUE(k.VerbindungClick());
  // A server whose client vanished starts over and waits again; the machine log says so.
  int code = 104;
  k.ClientSocket1Error(k.ServerSocket1, nullptr, eeDisconnect, code);
  EXPECT_EQ(code, 0);
  // Reports and the restart run from the event loop, after the socket's handler.
  ASSERT_TRUE(warte([&] { return !wirt.status.isEmpty() && k.ServerSocket1->Active(); }));
  EXPECT_TRUE(k.ServerSocket1->Active());
  EXPECT_EQ(k.ServerSocket1->Tag, 1);
  EXPECT_EQ(wirt.status.back(), "Multitask: Maschine1.CNC Server Verbindung wurde unerwartet getrennt (Port " + port + ")");
  EXPECT_TRUE(maschinenLog().contains("Fehler (151) Server Verbindung wurde unerwartet getrennt"));
  EXPECT_TRUE(wirt.fehlerLog.isEmpty());
  // Other kinds are reported; after a disconnect by hand nothing is.
  code = 13;
  k.ClientSocket1Error(k.ServerSocket1, nullptr, eeAccept, code);
  ASSERT_TRUE(warte([&] { return wirt.fehlerLog.size() == 1; }));
  EXPECT_TRUE(alles(wirt.fehlerLog).contains("Was : Fehler Zugriff verweigert (Nr. 13)  (Port " + port +
                                             QStringLiteral(")! Einstellungen/Client pr\u00fcfen!")));
  k.TrennenClick();
  code = 13;
  k.ClientSocket1Error(k.ServerSocket1, nullptr, eeAccept, code);
  QTest::qWait(50);
  EXPECT_EQ(wirt.fehlerLog.size(), 1);

  // A client whose attempts outlast TCPClientTimeout reports the failure once.
  auto& c = starte(0, "RemoteHostPort=" + port + "\r\nTCPClientTimeout=5\r\n");
  c.ClientSocket1->Tag = 1;
  c.TCPClientTimeoutStartTime = uhr.tickMs();
  code = 111;
  c.ClientSocket1Error(c.ClientSocket1, nullptr, eeConnect, code);
  ASSERT_TRUE(warte([&] { return c.TimerClientSocketOpen != nullptr; }));
  EXPECT_EQ(c.TimerClientSocketOpen->interval(), 500);
  EXPECT_EQ(wirt.fehlerLog.size(), 1) << "within the time-out it retries quietly";
  uhr.vor(5000);
  code = 111;
  c.ClientSocket1Error(c.ClientSocket1, nullptr, eeConnect, code);
  ASSERT_TRUE(warte([&] { return wirt.fehlerLog.size() == 2; }));
  EXPECT_TRUE(alles({wirt.fehlerLog.back()}).contains("Was : Fehler beim Verbinden (Nr. 111)  (127.0.0.1 auf Port " + port +
                                                      QStringLiteral(")! Einstellungen/Client pr\u00fcfen!")));
}

TEST_F(KanalTCPIPTest, UDPHearsOnlyTheConfiguredHostAndFollowsItsPort) {
  QUdpSocket station, stationNeu, fremd;
  ASSERT_TRUE(station.bind(QHostAddress::LocalHost, 0));
  ASSERT_TRUE(stationNeu.bind(QHostAddress::LocalHost, 0));
  if (!fremd.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0)) GTEST_SKIP() << "no second loopback address";
  const quint16 lokal = FreierPort();
  auto& k = starte(2, QStringLiteral("RemoteHostPort=%1\r\nLokalerHostPort=%2\r\n").arg(station.localPort()).arg(lokal),
                   "DatenPfad-S=E\r\nEmpfangAbschlusszeichen=$03\r\n");
  EXPECT_EQ(k.GetAktivePortName(), "UDP");
  EXPECT_FALSE(k.IfConnected());
  ASSERT_TRUE(k.VerbindungClick());
  const QString amHost = QStringLiteral("UDP 127.0.0.1 auf Port %1").arg(station.localPort());
  EXPECT_EQ(k.GetAktivePortName(), amHost);
  EXPECT_TRUE(k.IfConnected());

  // Another address: dropped, reported once, and the answers stay with the host.
  fremd.writeDatagram("%_N_FREMD_MPF\r\n\x03", QHostAddress::LocalHost, lokal);
  fremd.writeDatagram("%_N_FREMD_MPF\r\n\x03", QHostAddress::LocalHost, lokal);
  ASSERT_TRUE(warte([&] { return wirt.fehlerLog.size() == 1; }));
  QTest::qWait(50);
  EXPECT_EQ(wirt.fehlerLog.size(), 1);
  EXPECT_TRUE(alles(wirt.fehlerLog).contains("Was : Daten von 127.0.0.2 auf Port " + QString::number(fremd.localPort()) +
                                             " verworfen! Angenommen werden nur Daten von 127.0.0.1."))
      << alles(wirt.fehlerLog).toStdString();
  EXPECT_EQ(k.GetAktivePortName(), amHost);
  EXPECT_FALSE(QFileInfo::exists(pfad("E/FREMD.CNC")));
  EXPECT_EQ(k.TCPIPSendeString(QStringLiteral("a")), 1);
  ASSERT_TRUE(warte([&] { return station.hasPendingDatagrams(); }));
  EXPECT_EQ(station.receiveDatagram().data(), "a");

  // The host from another port: taken, saved, and answered there.
  stationNeu.writeDatagram("%_N_P2_MPF\r\nG1\r\n\x03", QHostAddress::LocalHost, lokal);
  ASSERT_TRUE(warte([&] { return QFileInfo::exists(pfad("E/P2.CNC")); }));
  EXPECT_EQ(LeseDatei(pfad("E/P2.CNC")), "%_N_P2_MPF\r\nG1\r\n");
  EXPECT_EQ(k.GetAktivePortName(), QStringLiteral("UDP 127.0.0.1 auf Port %1").arg(stationNeu.localPort()));
  EXPECT_EQ(k.TCPIPSendeString(QStringLiteral("b")), 1);
  ASSERT_TRUE(warte([&] { return stationNeu.hasPendingDatagrams(); }));
  EXPECT_EQ(stationNeu.receiveDatagram().data(), "b");

  k.TrennenClick();
  EXPECT_EQ(k.GetAktivePortName(), "UDP");
  EXPECT_FALSE(k.IfConnected());
  EXPECT_EQ(k.TCPIPSendeString(QStringLiteral("c")), 0);
}

TEST_F(KanalTCPIPTest, TheSamePortTestComparesTheSettingsTextsByTheMainWindowsKind) {
  struct Fall {
    int haupt;
    int kanal;
    const char* schnittstelle;
    bool gleich;
    const char* hauptHost = "127.0.0.1";
  };
  // The main window: remote port 1470, local port 1471; the channel's host is 127.0.0.1.
  const Fall faelle[] = {
      {0, 0, "RemoteHostPort=1470\r\n", true},
      {0, 0, "RemoteHostPort=01470\r\n", false},
      {0, 0, "RemoteHostPort=1470\r\n", false, "localhost"},
      {0, 1, "LokalerHostPort=1471\r\nRemoteHostPort=1470\r\n", false},
      {1, 1, "LokalerHostPort=1471\r\n", true},
      {1, 1, "LokalerHostPort=1472\r\nRemoteHostPort=1470\r\n", false},
      {2, 2, "LokalerHostPort=1471\r\nRemoteHostPort=9\r\n", true},
      {2, 2, "LokalerHostPort=1472\r\nRemoteHostPort=1470\r\n", true},
      {2, 2, "LokalerHostPort=1472\r\nRemoteHostPort=9\r\n", false},
  };
  TCommPortDriver hauptPort;
  hauptPort.SetSchnittstType(stTCPIP);
  for (const Fall& f : faelle) {
    MaschinenFelder haupt;
    haupt.AktTCPProdokollType = f.haupt;
    haupt.RemoteHostIPName = QString::fromLatin1(f.hauptHost);
    haupt.RemoteHostPort = QStringLiteral("1470");
    haupt.LokalerHostPort = QStringLiteral("1471");
    const auto& k = starte(f.kanal, f.schnittstelle);
    EXPECT_EQ(GleicheSchnittstelle(k, hauptPort, haupt), f.gleich) << f.haupt << " " << f.kanal << " " << f.schnittstelle;
  }
  // A channel on a serial port never shares a network port.
  SchreibeDatei(wirt.einst + "Maschine1.CNC", "[Schnittstelle]\r\nAktSchnittstType=0\r\n");
  kanal->ZuruecksetzenUndIniLesen();
  MaschinenFelder haupt;
  EXPECT_FALSE(GleicheSchnittstelle(*kanal, hauptPort, haupt));
}

TEST_F(KanalTCPIPTest, APortThatCannotBeTakenIsReported) {
  QUdpSocket belegt;
  ASSERT_TRUE(belegt.bind(QHostAddress::AnyIPv4, 0));
  auto& k = starte(2, QStringLiteral("LokalerHostPort=%1\r\n").arg(belegt.localPort()));
  EXPECT_TRUE(k.VerbindungClick()) << "sockets connect later; the channel stays listed";
  EXPECT_FALSE(k.IfConnected());
  const QString log = alles(wirt.fehlerLog);
  EXPECT_TRUE(log.contains("Wo  : Fehler beim Verbinden  (Multitask Einstellung: Maschine1.CNC)")) << log.toStdString();
  EXPECT_TRUE(log.contains("Was : Unerwarteter Fehler beim Verbinden mit der Schnittstelle"));
}

} // namespace
