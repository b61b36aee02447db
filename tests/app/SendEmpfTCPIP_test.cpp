// The main window's TCP client, TCP server and UDP over the loopback, against
// socat and Qt sockets: what goes out and comes in, the connection texts, the
// reconnect timer, the one-client server and the UDP sender filter.
#include "SendEmpfTest.h"

#include "common/EingabeHilfen.h"
#include "platform/Cp1252.h"
#include "port/CommPortDriver.h"
#include "port/TCPIPSockets.h"
#include "transfer/EmpfangsEngine.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

namespace {

// socat as the machine; ends with the test.
class Socat {
public:
  explicit Socat(const QStringList& adressen) {
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral("socat"), QStringList{QStringLiteral("-d"), QStringLiteral("-d")} + adressen);
  }
  ~Socat() {
    p.kill();
    p.waitForFinished(5000);
  }
  Socat(const Socat&) = delete;
  Socat& operator=(const Socat&) = delete;
  // Waits until a listening socat accepts connections.
  bool lauscht() {
    return QTest::qWaitFor([&] { return (stderrText += p.readAllStandardError()).contains("listening on"); }, 10000);
  }
  bool fertig() {
    return QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
  }
  QProcess p;
  QByteArray stderrText;
};

class SendEmpfTCPIPTest : public SendEmpfTest {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    starte();
    treiber = std::make_unique<TCommPortDriver>();
    treiber->SetPollingDelay(TCommPortDriver::kPollingDelayMin);  // its tick hands on what arrives
    treiber->SetSchnittstType(stTCPIP);
    f().CpDrv = treiber.get();
    f().RemoteHostIPName = QStringLiteral("127.0.0.1");
  }
  void TearDown() override {
    if (fenster_) {
      f().TrenneTCPIP();
      f().CpDrv = nullptr;
    }
    treiber.reset();
    SendEmpfTest::TearDown();
  }
  QString text() { return f().Edit1->text(); }
  // The send engine works on the window's own driver.
  void eigenerTreiber() {
    f().CpDrv = f().findChild<TCommPortDriver*>(QStringLiteral("CpDrv"));
    f().CpDrv->SetPollingDelay(TCommPortDriver::kPollingDelayMin);
    f().CpDrv->SetSchnittstType(stTCPIP);
  }
  // What the memo shows once the user looks at it.
  QString memo() { return StatusTextBeimZeigen(f().MemoTCPIPInfo); }
  // UDP with station (bound on this machine) as the program's station, on a
  // free port of the program's own, which it gives; the test connects.
  quint16 UdpZuStation(const QUdpSocket& station) {
    const quint16 lokal = FreierPort();
    f().AktTCPProdokollType = ptUDP;
    f().LokalerHostPort = QString::number(lokal);
    f().RemoteHostPort = QString::number(station.localPort());
    return lokal;
  }

  std::unique_ptr<TCommPortDriver> treiber;
};

} // namespace

TEST_F(SendEmpfTCPIPTest, TheClientSendsEveryByteValueToASocatListenerAndKeepsTheConnectionAlive) {
  const quint16 port = FreierPort();
  const QString datei = pfad("empfangen.bin");
  Socat maschine({QStringLiteral("-u"), QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr").arg(port),
                  QStringLiteral("OPEN:%1,creat,trunc").arg(datei)});
  ASSERT_TRUE(maschine.lauscht());
  f().AktTCPProdokollType = ptTCPClient;
  f().RemoteHostPort = QString::number(port);
  f().TCPClientConnectTest = 30;
  EXPECT_FALSE(f().IfConnected());

  f().VerbindeTCPIP();
  EXPECT_EQ(text(), QStringLiteral("Client wird verbunden... (127.0.0.1 auf Port %1)").arg(port));
  EXPECT_EQ(f().LabelTerminalSStatus->text(), "warte auf Verbindung...");
  QTRY_COMPARE_WITH_TIMEOUT(text(), QStringLiteral("Client verbunden (127.0.0.1 auf Port %1)").arg(port), 20000);
  EXPECT_EQ(f().LabelTerminalSStatus->text(), "bereit zum senden");
  EXPECT_TRUE(f().IfConnected());
  EXPECT_EQ(f().GetAktivePortName(), QStringLiteral("Client 127.0.0.1 auf Port %1").arg(port));
  EXPECT_TRUE(memo().startsWith("Status TCP/IP Client Verbindung:\n\nVerbindungsstatus : verbunden\n")) << memo().toStdString();
  EXPECT_TRUE(memo().contains(QStringLiteral("Remote  Port      : %1").arg(port)));

  // The kernel shows the keep-alive timer on the connection.
  const QString ss = QString::fromLocal8Bit(FuehreAus(
      QStringLiteral("ss"), {QStringLiteral("-tion"), QStringLiteral("state"), QStringLiteral("established"),
                             QStringLiteral("( dport = :%1 )").arg(port)}));
  EXPECT_TRUE(ss.contains(QStringLiteral("keepalive"))) << ss.toStdString();

  EXPECT_EQ(f().TCPIPSendeString(cp1252::decode(AlleBytes())), 256);
  f().TrenneTCPIP();
  EXPECT_EQ(text(), QStringLiteral("Client getrennt (127.0.0.1 auf Port %1)").arg(port));
  EXPECT_EQ(f().LabelTerminalSStatus->text(), "nicht bereit");
  EXPECT_FALSE(f().IfConnected());
  ASSERT_TRUE(maschine.fertig());
  SchreibeDatei(pfad("erwartet.bin"), AlleBytes());
  FuehreAus(QStringLiteral("cmp"), {datei, pfad("erwartet.bin")});
  EXPECT_EQ(f().TCPIPSendeString(QStringLiteral("x")), 0);
}

TEST_F(SendEmpfTCPIPTest, TheServerServesOneSocatClientRefusesAStrangerAndKeepsListening) {
  const quint16 port = FreierPort();
  f().AktTCPProdokollType = ptTCPServer;
  f().LokalerHostPort = QString::number(port);
  f().VerbindeTCPIP();
  EXPECT_EQ(text(), QStringLiteral("Server wird verbunden, warte auf Client... (Port %1)").arg(port));
  EXPECT_TRUE(memo().contains("Verbindungen      : 0"));
  EXPECT_FALSE(f().IfConnected());

  const QString datei = pfad("empfangen.bin");
  Socat maschine({QStringLiteral("-u"), QStringLiteral("TCP:127.0.0.1:%1").arg(port), QStringLiteral("OPEN:%1,creat,trunc").arg(datei)});
  QTRY_VERIFY_WITH_TIMEOUT(text().startsWith("Server verbunden (127.0.0.1 auf Port "), 20000);
  EXPECT_TRUE(f().IfConnected());
  EXPECT_TRUE(memo().contains("Verbindungen      : 1"));

  // A second station is turned away and reported once; its bytes go nowhere.
  QTcpSocket fremd;
  fremd.connectToHost(QHostAddress::LocalHost, port);
  QTRY_COMPARE_WITH_TIMEOUT(fehlerDialoge().size(), 1, 20000);
  EXPECT_TRUE(fehlerDialoge()[0].text.startsWith("Fehler (151) Server Verbindung\r\rVerbindung von 127.0.0.1 auf Port "));
  EXPECT_TRUE(fehlerDialoge()[0].text.endsWith(" abgewiesen! Der Server bedient nur einen Client."));

  EXPECT_EQ(f().TCPIPSendeString(cp1252::decode(AlleBytes())), 256);
  f().TrenneTCPIP();
  EXPECT_EQ(text(), QStringLiteral("Server getrennt (Port %1)").arg(port));
  ASSERT_TRUE(maschine.fertig());
  EXPECT_EQ(LeseDatei(datei), AlleBytes());

  // Listening again; the machine sends, the terminal shows it; the machine goes, the server stays.
  f().VerbindeTCPIP();
  f().PageControl1->setCurrentWidget(f().TabSheetTerminal);
  SchreibeDatei(pfad("senden.bin"), AlleBytes());
  Socat sender({QStringLiteral("-u"), QStringLiteral("OPEN:%1").arg(pfad("senden.bin")), QStringLiteral("TCP:127.0.0.1:%1").arg(port)});
  QTRY_COMPARE_WITH_TIMEOUT(f().TerminalEmpfDaten.size(), 256, 20000);
  EXPECT_EQ(cp1252::encode(f().TerminalEmpfDaten), AlleBytes());
  QTRY_COMPARE_WITH_TIMEOUT(text(), QStringLiteral("Server wurde getrennt, warte auf Client... (Port %1)").arg(port), 20000);
  EXPECT_TRUE(f().ServerSocket1->Active());
  EXPECT_EQ(fehlerDialoge().size(), 1);
}

TEST_F(SendEmpfTCPIPTest, TheClientReconnectsAfterTheListenerWasRestarted) {
  const quint16 port = FreierPort();
  const QStringList adressen{QStringLiteral("-u"), QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr").arg(port),
                             QStringLiteral("OPEN:/dev/null")};
  f().AktTCPProdokollType = ptTCPClient;
  f().RemoteHostPort = QString::number(port);
  f().TCPClientReconectDelay = 7;
  {
    Socat maschine(adressen);
    ASSERT_TRUE(maschine.lauscht());
    f().VerbindeTCPIP();
    QTRY_VERIFY_WITH_TIMEOUT(text().startsWith("Client verbunden"), 20000);
  }  // the listener goes away
  QTRY_COMPARE_WITH_TIMEOUT(text(), QStringLiteral("Client wurde getrennt, wird neu verbunden... (127.0.0.1 auf Port %1)").arg(port), 20000);
  EXPECT_EQ(f().LabelTerminalSStatus->text(), "warte auf Verbindung...");
  ASSERT_NE(f().TimerClientSocketOpen, nullptr);
  EXPECT_TRUE(f().TimerClientSocketOpen->isActive());
  EXPECT_EQ(f().TimerClientSocketOpen->interval(), 7000);
  EXPECT_TRUE(fehlerDialoge().isEmpty());

  Socat wieder(adressen);
  ASSERT_TRUE(wieder.lauscht());
  f().TimerClientSocketOpenTimer(f().TimerClientSocketOpen);  // the tick after the delay
  QTRY_COMPARE_WITH_TIMEOUT(text(), QStringLiteral("Client verbunden (127.0.0.1 auf Port %1)").arg(port), 20000);
  EXPECT_EQ(f().TimerClientSocketOpen, nullptr);
  EXPECT_TRUE(f().IfConnected());
}

TEST_F(SendEmpfTCPIPTest, ARefusedClientRetriesQuietlyUntilAnAttemptOutlastsTheTimeOut) {
  const quint16 port = FreierPort();
  f().AktTCPProdokollType = ptTCPClient;
  f().RemoteHostPort = QString::number(port);

  // Without a time-out it retries after the reconnect delay, saying nothing.
  f().VerbindeTCPIP();
  QTRY_VERIFY_WITH_TIMEOUT(f().TimerClientSocketOpen && f().TimerClientSocketOpen->isActive(), 20000);
  EXPECT_EQ(f().TimerClientSocketOpen->interval(), 60000);
  f().TrenneTCPIP();
  EXPECT_EQ(f().TimerClientSocketOpen, nullptr);

  // With one, every 500 ms, as long as each refusal comes fast.
  f().TCPClientTimeout = 5;
  f().VerbindeTCPIP();
  QTRY_VERIFY_WITH_TIMEOUT(f().TimerClientSocketOpen && f().TimerClientSocketOpen->isActive(), 20000);
  EXPECT_EQ(f().TimerClientSocketOpen->interval(), 500);
  f().TimerClientSocketOpen->stop();
  f().TimerClientSocketOpenTimer(f().TimerClientSocketOpen);
  QTRY_VERIFY_WITH_TIMEOUT(f().TimerClientSocketOpen->isActive(), 20000);
  EXPECT_TRUE(fehlerDialoge().isEmpty());

  // An attempt that has run longer than the time-out is reported once, and the client stays closed.
  f().TimerClientSocketOpen->stop();
  f().TimerClientSocketOpenTimer(f().TimerClientSocketOpen);
  uhr_->vor(6000);
  QTRY_COMPARE_WITH_TIMEOUT(fehlerDialoge().size(), 1, 20000);
  const QString ziel = QStringLiteral("(127.0.0.1 auf Port %1)").arg(port);
  EXPECT_EQ(fehlerDialoge()[0].text, "Fehler (151) Client Verbindung\r\rFehler beim Verbinden (Nr. 111)  " + ziel +
                                         QStringLiteral("! Einstellungen/Client pr\u00fcfen!"));
  EXPECT_EQ(text(), "Client Verbindung Fehler! Fehler beim Verbinden (Nr. 111)  " + ziel);
  EXPECT_FALSE(f().TimerClientSocketOpen->isActive());
  EXPECT_FALSE(f().ClientSocket1->Active());
}

TEST_F(SendEmpfTCPIPTest, UDPTakesOnlyTheConfiguredStationAndAnswersThePortItSentFrom) {
  QUdpSocket station, stationNeu;
  ASSERT_TRUE(station.bind(QHostAddress::LocalHost, 0));
  ASSERT_TRUE(stationNeu.bind(QHostAddress::LocalHost, 0));
  const quint16 lokal = UdpZuStation(station);
  f().VerbindeTCPIP();
  const QString verbunden = QStringLiteral("UDP verbunden (127.0.0.1 auf Port %1)").arg(station.localPort());
  EXPECT_EQ(text(), verbunden);
  EXPECT_TRUE(f().IfConnected());
  EXPECT_EQ(f().GetAktivePortName(), QStringLiteral("UDP 127.0.0.1 auf Port %1").arg(station.localPort()));
  EXPECT_TRUE(memo().contains(QStringLiteral("Lokaler Port      : %1").arg(lokal)));

  EXPECT_EQ(f().TCPIPSendeString(cp1252::decode(AlleBytes())), 256);
  QTRY_VERIFY_WITH_TIMEOUT(station.hasPendingDatagrams(), 20000);
  EXPECT_EQ(station.receiveDatagram().data(), AlleBytes());

  f().PageControl1->setCurrentWidget(f().TabSheetTerminal);
  station.writeDatagram("ABC", QHostAddress::LocalHost, lokal);
  QTRY_COMPARE_WITH_TIMEOUT(f().TerminalEmpfDaten, QStringLiteral("ABC"), 20000);
  EXPECT_EQ(text(), verbunden);
  // The same station from another port: the answer follows it.
  stationNeu.writeDatagram("D", QHostAddress::LocalHost, lokal);
  QTRY_COMPARE_WITH_TIMEOUT(text(), QStringLiteral("UDP verbunden (127.0.0.1 auf Port %1)").arg(stationNeu.localPort()), 20000);
  QTRY_COMPARE_WITH_TIMEOUT(f().TerminalEmpfDaten, QStringLiteral("ABCD"), 20000);
  f().TCPIPSendeString(QStringLiteral("x"));
  QTRY_VERIFY_WITH_TIMEOUT(stationNeu.hasPendingDatagrams(), 20000);
  EXPECT_EQ(stationNeu.receiveDatagram().data(), "x");

  // Another configured station: datagrams from here are dropped and reported once.
  f().TrenneTCPIP();
  EXPECT_EQ(text(), QStringLiteral("UDP getrennt (127.0.0.1 auf Port %1)").arg(stationNeu.localPort()));
  EXPECT_FALSE(f().IfConnected());
  f().RemoteHostIPName = QStringLiteral("192.0.2.1");
  f().VerbindeTCPIP();
  station.writeDatagram("FREMD", QHostAddress::LocalHost, lokal);
  station.writeDatagram("FREMD", QHostAddress::LocalHost, lokal);
  QTRY_COMPARE_WITH_TIMEOUT(fehlerDialoge().size(), 1, 20000);
  QTest::qWait(50);
  EXPECT_EQ(fehlerDialoge().size(), 1);
  EXPECT_TRUE(fehlerDialoge()[0].text.startsWith(
      QStringLiteral("Fehler (151) UDP Empfang\r\rDaten von 127.0.0.1 auf Port %1 verworfen!").arg(station.localPort())));
  EXPECT_EQ(f().TerminalEmpfDaten, QStringLiteral("ABCD"));
  EXPECT_EQ(text(), QStringLiteral("UDP verbunden (192.0.2.1 auf Port %1)").arg(station.localPort()));
}

// A station that floods datagrams faster than the program takes them: the
// program reads only as far ahead as over TCP and leaves the rest to the
// system's buffer, which drops what does not fit and counts it for the
// socket, not for a sender. The program's data then go on as before.
TEST_F(SendEmpfTCPIPTest, AUDPFloodIsHeldBackByTheSystemsBufferNotByMemory) {
  QUdpSocket station;
  ASSERT_TRUE(station.bind(QHostAddress::LocalHost, 0));
  const quint16 lokal = UdpZuStation(station);
  EmpfAbschlussZ.clear();
  AutoEmpfEnde = 0;
  f().VerbindeTCPIP();
  auto* udp = f().IdUDPServer1->findChild<QUdpSocket*>();
  ASSERT_NE(udp, nullptr);
  // Nothing waits in the socket or the driver (whose count holds one for the connectionless stream).
  const auto abgeholt = [&] { return treiber->TCPIPAusstehend() <= 1 && !udp->hasPendingDatagrams(); };

  // A reception runs when the flood comes; meanwhile the driver takes nothing.
  station.writeDatagram("%\r\nN10 ANFANG\r\n", QHostAddress::LocalHost, lokal);
  ASSERT_TRUE(QTest::qWaitFor([&] { return f().Empfang->EmpfDatenAktiv; }, 20000));
  treiber->PausePolling();
  QProcess flut;
  flut.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import socket,sys\ns=socket.socket(socket.AF_INET,socket.SOCK_DGRAM)\n"
                             "for i in range(1000): s.sendto(b'x'*65507,('127.0.0.1',int(sys.argv[1])))\n"),
              QString::number(lokal)});
  ASSERT_TRUE(QTest::qWaitFor([&] { return flut.state() == QProcess::NotRunning; }, 60000));
  EXPECT_EQ(flut.exitCode(), 0) << flut.readAllStandardError().toStdString();
  // The loss is reported once the system's drops are looked at.
  const auto verlustMeldungen = [&] {
    QStringList t;
    for (const Nachricht& n : fehlerDialoge())
      if (n.text.startsWith(QStringLiteral("Fehler (102) UDP Empfang"))) t << n.text;
    return t;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return !verlustMeldungen().isEmpty(); }, 20000));
  EXPECT_GE(treiber->TCPIPAusstehend(), TCommPortDriver::kTCPIPEingangMax - TUDPServer::kDatagrammMax);
  EXPECT_LE(treiber->TCPIPAusstehend(), TCommPortDriver::kTCPIPEingangMax + TUDPServer::kDatagrammMax);
  const QRegularExpression verlust(QStringLiteral("^Fehler \\(102\\) UDP Empfang\r\r\\d+ Datagramme verloren! "
                                                  "Der Empfangspuffer \\(\\d+ KB\\) war voll, die empfangenen "
                                                  "Daten k\u00f6nnen unvollst\u00e4ndig sein\\.$"));
  for (const QString& t : verlustMeldungen()) EXPECT_TRUE(verlust.match(t).hasMatch()) << t.toStdString();

  // The driver takes again: what the system kept follows into the reception.
  treiber->ContinuePolling();
  ASSERT_TRUE(QTest::qWaitFor(abgeholt, 60000));
  const QString empfangen = f().Empfang->EmpfDaten;
  EXPECT_TRUE(empfangen.startsWith(QStringLiteral("%\r\nN10 ANFANG\r\nxxx")));
  EXPECT_GE(empfangen.size(), TCommPortDriver::kTCPIPEingangMax);
  EXPECT_EQ(empfangen.size() % 65507, 15);

  // A clean program afterwards arrives whole.
  f().BitBtn27Click();
  QByteArray programm = "%\r\n";
  for (int i = 1; i <= 2000; ++i) programm += "N" + QByteArray::number(i * 10) + " G01 X" + QByteArray::number(i) + "\r\n";
  programm += "M30\r\n";
  for (qsizetype i = 0; i < programm.size(); i += 1400) station.writeDatagram(programm.mid(i, 1400), QHostAddress::LocalHost, lokal);
  ASSERT_TRUE(QTest::qWaitFor([&] { return f().Empfang->EmpfDaten.size() >= programm.size(); }, 20000));
  EXPECT_EQ(cp1252::encode(f().Empfang->EmpfDaten), programm);
}

// The system's buffer overflows again and again while one reception runs (a
// flood): the user is told once, the reception's result names every loss.
TEST_F(SendEmpfTCPIPTest, ManyLossReportsOfOneReceptionGiveOneMessage) {
  QUdpSocket station;
  ASSERT_TRUE(station.bind(QHostAddress::LocalHost, 0));
  const quint16 lokal = UdpZuStation(station);
  EmpfAbschlussZ.clear();
  AutoEmpfEnde = 600;  // the test ends the reception
  f().VerbindeTCPIP();
  ASSERT_NE(f().IdUDPServer1, nullptr);
  const auto verlustMeldungen = [&] {
    int n = 0;
    for (const Nachricht& m : fehlerDialoge()) n += m.text.startsWith(QStringLiteral("Fehler (102) UDP Empfang"));
    return n;
  };
  const auto systemVerliert = [&](qint64 anzahl) {
    f().IdUDPServer1->OnVerloren(f().IdUDPServer1, anzahl);
    QTest::qWait(50);
  };

  station.writeDatagram("%_N_FLUT_MPF\r\nN10 G1 X1\r\nN20 G1 X2\r\n", QHostAddress::LocalHost, lokal);
  ASSERT_TRUE(QTest::qWaitFor([&] { return f().Empfang->EmpfDatenAktiv; }, 20000));
  for (qint64 anzahl : {120, 7, 3000, 1}) systemVerliert(anzahl);
  EXPECT_EQ(verlustMeldungen(), 1);
  f().Empfang->Timer1Timer();
  EXPECT_TRUE(f().EditE3->text().contains(QStringLiteral("3128 Datagramme verloren"))) << f().EditE3->text().toStdString();

  // A loss after it belongs to the next reception, told once again.
  systemVerliert(5);
  systemVerliert(6);
  EXPECT_EQ(verlustMeldungen(), 2);
}

TEST_F(SendEmpfTCPIPTest, APortThatIsTakenFailsTheConnectForTheCallerToReport) {
  QUdpSocket belegtUdp;
  QTcpServer belegtTcp;
  ASSERT_TRUE(belegtUdp.bind(QHostAddress::AnyIPv4, 0));
  ASSERT_TRUE(belegtTcp.listen(QHostAddress::AnyIPv4, 0));
  f().AktTCPProdokollType = ptUDP;
  f().LokalerHostPort = QString::number(belegtUdp.localPort());
  EXPECT_THROW(f().VerbindeTCPIP(), std::runtime_error);
  EXPECT_FALSE(f().IfConnected());
  EXPECT_EQ(f().IdUDPClient1, nullptr);
  f().AktTCPProdokollType = ptTCPServer;
  f().LokalerHostPort = QString::number(belegtTcp.serverPort());
  EXPECT_THROW(f().VerbindeTCPIP(), std::runtime_error);
  EXPECT_FALSE(f().ServerSocket1->Active());
}

TEST_F(SendEmpfTCPIPTest, TheBaudRateEmulationPacesEachSend) {
  QUdpSocket station;
  ASSERT_TRUE(station.bind(QHostAddress::LocalHost, 0));
  UdpZuStation(station);
  f().VerbindeTCPIP();
  f().TCPIPBaudrateEmulieren = true;
  f().CpDrv->SetBaudRateValue(9600);
  uhr_->geschlafen = 0;
  EXPECT_EQ(f().TCPIPSendeString(QString(128, u'x')), 128);
  EXPECT_EQ(uhr_->geschlafen, 160);
  EXPECT_EQ(f().TCPIPSendeString(QString()), 0);
  EXPECT_EQ(uhr_->geschlafen, 160);
  SendeVerzoegerung = 2;
  EXPECT_EQ(f().TCPIPSendeString(QString(10, u'x')), 10);
  EXPECT_EQ(uhr_->geschlafen, 160 + 12 + 20);  // 12.5 ms rounds to the even 12
}

TEST_F(SendEmpfTCPIPTest, ALargeProgramReachesASocatListenerAsItIsWithoutABarStepForEveryBlock) {
  const quint16 port = FreierPort();
  const QString datei = pfad("empfangen.bin");
  Socat maschine({QStringLiteral("-u"), QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr").arg(port),
                  QStringLiteral("OPEN:%1,creat,trunc").arg(datei)});
  ASSERT_TRUE(maschine.lauscht());
  eigenerTreiber();
  f().AktTCPProdokollType = ptTCPClient;
  f().RemoteHostPort = QString::number(port);
  f().VerbindeTCPIP();
  QTRY_VERIFY_WITH_TIMEOUT(f().IfConnected(), 20000);
  SendBeginnZ.clear();
  SendAbschlussZ.clear();
  // Two megabytes of every byte value: 16,384 blocks of the setting.
  QByteArray bytes;
  while (bytes.size() < 2 * 1024 * 1024) bytes += AlleBytes();
  f().SendDaten() = bytes;
  int schritte = 0;
  QObject::connect(f().ProgressBarSendestatus1, &QProgressBar::valueChanged, [&] { ++schritte; });
  f().DatenSenden(nullptr);
  EXPECT_FALSE(f().DatenSendenFehler) << f().EditS3->text().toStdString();
  EXPECT_LT(schritte, 100);
  f().TrenneTCPIP();
  ASSERT_TRUE(maschine.fertig());
  QFile empfangen(datei);
  ASSERT_TRUE(empfangen.open(QIODevice::ReadOnly));
  EXPECT_TRUE(empfangen.readAll() == bytes);
}

TEST_F(SendEmpfTCPIPTest, WithTheBaudRateEmulatedEveryBlockOfTheSettingKeepsItsPace) {
  QTcpServer maschine;
  ASSERT_TRUE(maschine.listen(QHostAddress::LocalHost, 0));
  eigenerTreiber();
  f().AktTCPProdokollType = ptTCPClient;
  f().RemoteHostPort = QString::number(maschine.serverPort());
  f().VerbindeTCPIP();
  QTRY_VERIFY_WITH_TIMEOUT(f().IfConnected(), 20000);
  QTRY_VERIFY_WITH_TIMEOUT(maschine.hasPendingConnections(), 20000);
  QTcpSocket* gegenstelle = maschine.nextPendingConnection();
  SendBeginnZ.clear();
  SendAbschlussZ.clear();
  f().TCPIPBaudrateEmulieren = true;
  f().CpDrv->SetBaudRateValue(115200);
  // 128 characters take 13.3 ms at 115200 baud, rounded for each write to
  // 13; one write of the 512 would take 53.
  struct Fall {
    int verzoegerung;
    qint64 ms;
  };
  for (const Fall& fall : {Fall{0, 4 * 13}, Fall{2, 4 * (13 + 2 * 128)}}) {
    SCOPED_TRACE(fall.verzoegerung);
    SendeVerzoegerung = fall.verzoegerung;
    f().SendDaten() = QByteArray(512, 'x');
    uhr_->geschlafen = 0;
    f().DatenSenden(nullptr);
    EXPECT_FALSE(f().DatenSendenFehler);
    EXPECT_EQ(uhr_->geschlafen, fall.ms);
    QByteArray an;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (an += gegenstelle->readAll()).size() >= 512; }, 20000));
    EXPECT_EQ(an, QByteArray(512, 'x'));
  }
  SendeVerzoegerung = 0;
}

TEST_F(SendEmpfTCPIPTest, ReceivedChunksGoToTheProtocolBufferTheTerminalOrThePlainReception) {
  treiber->SetPollingDelay(65535);  // the chunks are handed over here, not by the tick
  // A protocol engine reads its buffer; without a connection the chunk is dropped.
  f().CpDrv->SetProtokollMode(pkmKermit);
  f().CpDrv->TCPIPReadFileInBufferString += QStringLiteral("alt");
  f().TCPIPDatenEmpfangen(QStringLiteral("abc"));
  EXPECT_TRUE(f().CpDrv->TCPIPReadFileInBufferString.isEmpty());
  QUdpSocket station;
  ASSERT_TRUE(station.bind(QHostAddress::LocalHost, 0));
  UdpZuStation(station);
  f().VerbindeTCPIP();
  f().TCPIPDatenEmpfangen(QStringLiteral("abc"));
  f().TCPIPDatenEmpfangen(QStringLiteral("\u00C4"));
  EXPECT_EQ(f().CpDrv->TCPIPReadFileInBufferString.bytes(), QByteArray("abc\xC4"));
  EXPECT_TRUE(f().TerminalEmpfDaten.isEmpty());

  // Plain mode: chunks of only NULs neither start a reception nor end one.
  f().CpDrv->SetProtokollMode(pkmNone);
  NullZeichenEmpfEntfernen = true;
  EmpfAbschlussZ = QStringLiteral("$0D$0A");
  const QString nul(2, QChar(0));
  f().TCPIPDatenEmpfangen(nul);
  EXPECT_FALSE(f().Empfang->EmpfDatenAktiv);
  EXPECT_FALSE(f().Timer1->isActive());
  f().TCPIPDatenEmpfangen(QStringLiteral("A") + nul);
  EXPECT_TRUE(f().Empfang->EmpfDatenAktiv);
  EXPECT_TRUE(f().Timer1->isActive());
  f().Timer1->stop();
  f().TCPIPDatenEmpfangen(nul);
  EXPECT_TRUE(f().Timer1->isActive());
  EXPECT_EQ(f().Empfang->EmpfDaten, QStringLiteral("A"));

  // The end sequence after 3 characters: too short for the 5 the settings ask, discarded.
  f().TCPIPDatenEmpfangen(QStringLiteral("\r\n"));
  EXPECT_FALSE(f().Empfang->EmpfDatenAktiv);
  EXPECT_EQ(f().EditE3->text(), QStringLiteral("empfangene Daten: 3 Byte beendet, und verworfen (min 5 Byte) !"));
  EXPECT_TRUE(f().PageControl1->isEnabled());

  // Long enough: the end sequence is cut and the reception is saved and logged.
  f().TCPIPDatenEmpfangen(QStringLiteral("G01 X1"));
  EXPECT_EQ(f().PageControl1->currentWidget(), f().TabSheet1);
  EXPECT_TRUE(f().VonSperreErfasst(f().PageControl1));  // locked while receiving
  f().TCPIPDatenEmpfangen(QStringLiteral("\r\n"));
  EXPECT_FALSE(f().Empfang->EmpfDatenAktiv);
  EXPECT_EQ(f().Empfang->EmpfDaten, QStringLiteral("G01 X1"));
  EXPECT_TRUE(f().PageControl1->isEnabled());
  f().LogAnzeigenAktualisieren();
  EXPECT_FALSE(f().EmpfangenLog().Zeilen().isEmpty());
}

TEST_F(SendEmpfTCPIPTest, ThePingTestShowsWhetherTheHostAnswersAndReportsANameThatCannotBeResolved) {
  // The host of the settings page counts, not the saved setting.
  auto* host = f().findChild<QLineEdit*>(QStringLiteral("EditRHost"));
  ASSERT_NE(host, nullptr);
  f().RemoteHostIPName = QStringLiteral("nosuchhost.invalid");
  host->setText(QStringLiteral("127.0.0.1"));
  f().SpeedButtonPingTestClick();
  if (f().LabelPingTest->text() == "in Arbeit..." && fehlerDialoge().size() == 1 &&
      fehlerDialoge()[0].text.contains("kein ICMP-Socket und kein Programm ping"))
    GTEST_SKIP() << "no ICMP socket and no ping program for this user";
  EXPECT_TRUE(fehlerDialoge().isEmpty());
  EXPECT_EQ(f().LabelPingTest->text(), "erreichbar");

  // A name that does not resolve and an empty field are told to the user; the label keeps its state.
  int gemeldet = 0;
  for (const QString& name : {QStringLiteral("nosuchhost.invalid"), QString()}) {
    SCOPED_TRACE(name.toStdString());
    host->setText(name);
    f().SpeedButtonPingTestClick();
    EXPECT_EQ(f().LabelPingTest->text(), "in Arbeit...");
    ASSERT_EQ(fehlerDialoge().size(), ++gemeldet);
    EXPECT_TRUE(fehlerDialoge().last().text.contains("E.ClassName    : SpeedButtonPingTest"));
  }
}
