// The socket components over the loopback: the event model the window's
// handlers rely on, the one-client server and the UDP sender filter.
#include "port/TCPIPSockets.h"
#include "support/TestHelpers.h"

#include <QNetworkDatagram>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

#include <cerrno>

namespace {

// Keeps the client's events in the order they fired, so a test can compare the whole sequence and
// notice an extra, absent or misplaced one. The handlers installed by verbinde capture this object
// by address, so it must not be copied or moved afterwards.
struct Ereignisse {
  QStringList liste;
  QList<TErrorEvent> fehler;
  QList<int> codes;
  QByteArray gelesen;
  void verbinde(TClientSocket& c) {
    c.OnConnect = [this](QObject*, TCustomWinSocket*) { liste << "connect"; };
    c.OnDisconnect = [this](QObject*, TCustomWinSocket*) { liste << "disconnect"; };
    // TCP may deliver one message in several pieces, so the bytes are appended. A read adds no
    // entry to liste, because the number of pieces varies and would make the sequence
    // unpredictable.
    c.OnRead = [this](QObject*, TCustomWinSocket* s) { gelesen += s->ReceiveBuf(); };
    c.OnError = [this](QObject*, TCustomWinSocket*, TErrorEvent e, int& code) {
      liste << "error";
      // The code arrives by reference and is stored before it is set to 0; in the other order
      // codes would hold nothing but zeros.
      fehler << e;
      codes << code;
      code = 0;
    };
  }
};

} // namespace

TEST(TClientSocket, ConnectsCarriesAllByteValuesAndReportsEachDisconnectOnce) {
  QTcpServer gegenstelle;
  ASSERT_TRUE(gegenstelle.listen(QHostAddress::LocalHost));
  TClientSocket c;
  Ereignisse e;
  e.verbinde(c);
  c.Host = QStringLiteral("127.0.0.1");
  c.Port = gegenstelle.serverPort();
  c.Open();
  // Active is expected right after Open, before the test has waited for the connect event. It says
  // that the socket was opened, not that the other side has answered.
  EXPECT_TRUE(c.Active());
  // qWaitFor runs the event loop, without which the sockets would make no progress. The 20000 ms
  // are an upper limit: the wait ends as soon as the condition holds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return e.liste.contains("connect"); }, 20000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gegenstelle.hasPendingConnections(); }, 20000));
  // The accepted socket is a child of gegenstelle, which deletes it, so the test must not.
  QTcpSocket* s = gegenstelle.nextPendingConnection();
  EXPECT_EQ(c.Socket()->RemotePort(), gegenstelle.serverPort());
  EXPECT_EQ(c.Socket()->RemoteAddress(), "127.0.0.1");
  EXPECT_GT(c.Socket()->SocketHandle(), 0);

  EXPECT_EQ(c.Socket()->SendBuf(AlleBytes()), 256);
  QByteArray angekommen;
  // The condition itself reads: each check appends what has arrived so far, so 256 bytes split
  // over several deliveries still add up.
  ASSERT_TRUE(QTest::qWaitFor([&] { return (angekommen += s->readAll()).size() >= 256; }, 20000));
  EXPECT_EQ(angekommen, AlleBytes());
  s->write(AlleBytes());
  ASSERT_TRUE(QTest::qWaitFor([&] { return e.gelesen.size() >= 256; }, 20000));
  EXPECT_EQ(e.gelesen, AlleBytes());

  // The other side goes away: one disconnect, no error.
  s->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return e.liste.contains("disconnect"); }, 20000));
  // Another 20 ms of event processing give a second disconnect or a late error the chance to show
  // up. Comparing at once would overlook it.
  QTest::qWait(20);
  EXPECT_EQ(e.liste, (QStringList{"connect", "disconnect"}));
  EXPECT_FALSE(c.Active());
  // On a closed connection SendBuf answers -1. That differs from 0, which stands for an open
  // connection that takes nothing at the moment.
  EXPECT_EQ(c.Socket()->SendBuf("x"), -1);

  // Closed by hand while connected: the disconnect comes at once; a second close says nothing.
  c.Open();
  // The list still holds the entries of the first connection, so the test counts to two; contains
  // would be true before the new connection stands.
  ASSERT_TRUE(QTest::qWaitFor([&] { return e.liste.count("connect") == 2; }, 20000));
  c.Close();
  c.Close();
  EXPECT_EQ(e.liste, (QStringList{"connect", "disconnect", "connect", "disconnect"}));
}

TEST(TClientSocket, ARefusedConnectionIsAConnectErrorWithoutDisconnect) {
  TClientSocket c;
  Ereignisse e;
  e.verbinde(c);
  c.Host = QStringLiteral("127.0.0.1");
  // The test needs a port on which nobody listens, so that the loopback refuses the connection
  // instead of letting it run into a time-out.
  c.Port = FreierPort();
  c.Open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !e.fehler.isEmpty(); }, 20000));
  QTest::qWait(20);
  // There was no connect event, so there must be no disconnect either: a handler that pairs the
  // two would otherwise clean up something that never began.
  EXPECT_EQ(e.liste, QStringList{"error"});
  EXPECT_EQ(e.fehler.front(), eeConnect);
  EXPECT_EQ(e.codes.front(), ECONNREFUSED);
  EXPECT_FALSE(c.Active());
  // The expected text contains 111, the value of ECONNREFUSED on Linux, so this comparison is tied
  // to that platform.
  EXPECT_EQ(ErrorEventText(eeConnect) + QStringLiteral(" (Nr. ") + QString::number(e.codes.front()) + QStringLiteral(") "),
            QStringLiteral("Fehler beim Verbinden (Nr. 111) "));
}

TEST(TClientSocket, ASendThatTheOtherSideDoesNotReadIsHeldBackAndThenTakenAgain) {
  QTcpServer gegenstelle;
  ASSERT_TRUE(gegenstelle.listen(QHostAddress::LocalHost));
  TClientSocket c;
  c.Host = QStringLiteral("127.0.0.1");
  c.Port = gegenstelle.serverPort();
  c.Open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return c.Socket()->Connected() && gegenstelle.hasPendingConnections(); }, 20000));
  QTcpSocket* s = gegenstelle.nextPendingConnection();
  // With a read buffer of one byte Qt stops emptying the system's socket. The receive buffer fills
  // up, then the sender's, until SendBuf has to hold back.
  s->setReadBufferSize(1);  // the other side reads nothing for now

  const QByteArray block(64 * 1024, 'x');
  // The loop adds a full block for each positive result of SendBuf. The equality at the end
  // therefore also proves that a block is taken whole or not at all; a partly taken one would
  // leave gelesen short.
  qint64 genommen = 0;
  // Ends the loop after 10000 blocks of 64 KB, about 655 MB, so a client that buffers without
  // limit fails the assertion instead of filling the memory.
  int versuche = 0;
  while (c.Socket()->SendBuf(block) > 0 && ++versuche < 10000) genommen += block.size();
  ASSERT_LT(versuche, 10000) << "the connection never held back";
  EXPECT_EQ(c.Socket()->SendBuf(block), 0);

  // Once the other side reads, the connection drains and takes more.
  s->setReadBufferSize(0);
  qint64 gelesen = 0;
  // Reading and sending must alternate here: the reads make room, and the send attempt shows when
  // there is enough of it for a block.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    gelesen += s->readAll().size();
    return c.Socket()->SendBuf(block) > 0;
  }, 10000));
  // The wait above ended with its first successful SendBuf, so exactly one more block is under
  // way.
  genommen += block.size();
  ASSERT_TRUE(QTest::qWaitFor([&] { return (gelesen += s->readAll().size()) >= genommen; }, 10000));
  EXPECT_EQ(gelesen, genommen);
}

TEST(TServerSocket, ServesOneClientRefusesASecondAndTakesTheNextOneAfterTheFirstLeft) {
  TServerSocket server;
  QStringList ereignisse;
  QByteArray gelesen;
  QStringList abgewiesen;
  server.OnClientConnect = [&](QObject*, TCustomWinSocket* s) { ereignisse << "connect " + QString::number(s->RemotePort()); };
  server.OnClientDisconnect = [&](QObject*, TCustomWinSocket*) { ereignisse << "disconnect"; };
  server.OnClientRead = [&](QObject*, TCustomWinSocket* s) { gelesen += s->ReceiveBuf(); };
  server.OnAbgewiesen = [&](QObject*, const QString& adresse, int) { abgewiesen << adresse; };
  server.Port = FreierPort();
  server.Open();
  ASSERT_TRUE(server.Active());
  EXPECT_EQ(server.ActiveConnections(), 0);
  // Without a client there is no connection object, so callers of Connections must expect a null
  // pointer.
  EXPECT_EQ(server.Connections(0), nullptr);

  QTcpSocket erster, zweiter, dritter;
  erster.connectToHost(QHostAddress::LocalHost, quint16(server.Port));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.ActiveConnections() == 1; }, 20000));
  // The port the server sees as remote is the client's local port, which tells the clients apart
  // although they share one address.
  EXPECT_EQ(ereignisse, QStringList{"connect " + QString::number(erster.localPort())});

  zweiter.connectToHost(QHostAddress::LocalHost, quint16(server.Port));
  // The refusal is reported at the server first. The second client learns of it later, when its
  // connection ends, which is why its state is awaited separately below.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !abgewiesen.isEmpty(); }, 20000));
  EXPECT_EQ(abgewiesen, QStringList{"127.0.0.1"});
  // What the refused client sends never mixes into the first one's data.
  zweiter.write("FREMD");
  erster.write("ABC");
  ASSERT_TRUE(QTest::qWaitFor([&] { return gelesen.size() >= 3; }, 20000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return zweiter.state() == QAbstractSocket::UnconnectedState; }, 20000));
  // Compared after the second client's connection has ended, so that bytes leaking over from it
  // would have had time to arrive.
  EXPECT_EQ(gelesen, "ABC");
  EXPECT_EQ(server.Connections(0)->SendBuf("xyz"), 3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return erster.bytesAvailable() >= 3; }, 20000));
  EXPECT_EQ(erster.readAll(), "xyz");

  erster.disconnectFromHost();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ereignisse.contains("disconnect"); }, 20000));
  EXPECT_TRUE(server.Active());
  dritter.connectToHost(QHostAddress::LocalHost, quint16(server.Port));
  // Three entries are the first connect, its disconnect and the new connect. The server kept
  // listening while the place was taken and after it became free.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ereignisse.size() == 3; }, 20000));
  EXPECT_EQ(ereignisse.last(), "connect " + QString::number(dritter.localPort()));
  // Still the one refusal from before: the third client found the place free.
  EXPECT_EQ(abgewiesen.size(), 1);

  // Closing by hand ends the client's connection with an event and stops listening.
  server.Close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ereignisse.size() == 4; }, 20000));
  EXPECT_FALSE(server.Active());
}

TEST(TServerSocket, APortInUseCannotBeOpened) {
  QTcpServer belegt;
  // Listening on all IPv4 addresses makes the port collide whichever of them the server binds to.
  ASSERT_TRUE(belegt.listen(QHostAddress::AnyIPv4));
  TServerSocket server;
  server.Port = belegt.serverPort();
  // A port that cannot be opened is reported by an exception from Open itself, unlike the client's
  // refused connection, which arrives later as an OnError event.
  EXPECT_THROW(server.Open(), std::runtime_error);
  EXPECT_FALSE(server.Active());
}

TEST(TUDPServer, TakesDatagramsOnlyFromTheAllowedSenders) {
  TUDPServer server;
  QList<QByteArray> gelesen;
  QStringList abgewiesen;
  // The sender is appended to the bytes, so one comparison checks both the content and the
  // address.
  server.OnUDPRead = [&](QObject*, const QByteArray& d, const QString& adresse, int) { gelesen << d + "@" + adresse.toLatin1(); };
  server.OnAbgewiesen = [&](QObject*, const QString& adresse, int) { abgewiesen << adresse; };
  // This address belongs to a range reserved for documentation. No real sender has it, so the
  // loopback datagram below must be turned away.
  server.ErlaubteAbsender = {QHostAddress(QStringLiteral("192.0.2.1"))};
  // Port 0 lets the system choose a free one. The number is known once the server is active, and
  // LokalerPort then returns it to the client.
  server.DefaultPort = 0;
  server.SetActive(true);
  ASSERT_TRUE(server.Active());

  TUDPClient client;
  client.SetHost(QStringLiteral("127.0.0.1"));
  client.Port = server.LokalerPort();
  EXPECT_EQ(client.Send("nichts"), -1);  // not active yet
  client.SetActive(true);
  EXPECT_EQ(client.Send(AlleBytes()), 256);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !abgewiesen.isEmpty(); }, 20000));
  EXPECT_TRUE(gelesen.isEmpty());
  EXPECT_EQ(abgewiesen, QStringList{"127.0.0.1"});

  // The filter is replaced while the server is active and applies to the next datagram. Adressen
  // holds what SetHost found for the client's host.
  server.ErlaubteAbsender = client.Adressen();
  EXPECT_EQ(client.Send(AlleBytes()), 256);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !gelesen.isEmpty(); }, 20000));
  EXPECT_EQ(gelesen.front(), AlleBytes() + "@127.0.0.1");
}

TEST(TUDPServer, AsksForALargeBufferAndReportsWhatTheSystemDropped) {
  TUDPServer server;
  qint64 gelesen = 0;
  QList<qint64> verloren;
  server.OnUDPRead = [&](QObject*, const QByteArray& d, const QString&, int) { gelesen += d.size(); };
  server.OnVerloren = [&](QObject*, qint64 n) { verloren << n; };
  server.ErlaubteAbsender = {QHostAddress(QHostAddress::LocalHost)};
  server.SetActive(true);
  ASSERT_TRUE(server.Active());
  // More than the system's default of about 200 KB.
  EXPECT_GT(server.EmpfangsPuffer(), 400 * 1024);

  // A python station floods twice the buffer while the program does not read.
  const auto flut = [&](qint64 bytes) {
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import socket,sys\ns=socket.socket(socket.AF_INET,socket.SOCK_DGRAM)\n"
                               "for i in range(int(sys.argv[2])//1400+1): s.sendto(b'x'*1400,('127.0.0.1',int(sys.argv[1])))\n"),
                QString::number(server.LokalerPort()), QString::number(bytes)});
    EXPECT_TRUE(peer.waitForFinished(60000));
    EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
  };
  // This makes 101 datagrams or 141400 bytes, well below the buffer of more than 400 KB checked
  // above, so nothing may be lost.
  flut(100 * 1400);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gelesen >= 100 * 1400; }, 10000));
  server.PruefeVerlust();
  EXPECT_TRUE(verloren.isEmpty()) << "what fits is not reported";

  flut(2 * qint64(server.EmpfangsPuffer()));
  server.PruefeVerlust();
  ASSERT_EQ(verloren.size(), 1);
  // How many datagrams fit depends on the system's own bookkeeping per datagram, so the test asks
  // for a loss but not for a number.
  EXPECT_GT(verloren[0], 0);
  server.PruefeVerlust();
  EXPECT_EQ(verloren.size(), 1) << "each loss is reported once";
}

TEST(TUDPClient, ANameIsLookedUpAndItsIPv4AddressComesFirst) {
  TUDPClient client;
  client.SetHost(QStringLiteral("localhost"));
  ASSERT_FALSE(client.Adressen().isEmpty());
  EXPECT_EQ(client.Adressen().front(), QHostAddress(QHostAddress::LocalHost));
  // The top-level name "invalid" is reserved and never resolves. The failed lookup must also clear
  // the addresses of the previous host, or the client would go on sending there.
  client.SetHost(QStringLiteral("nosuchhost.invalid"));
  EXPECT_TRUE(client.Adressen().isEmpty());
  // A socket that serves IPv6 and IPv4 together reports an IPv4 sender in this mapped form, which
  // the filter has to treat as the plain address.
  EXPECT_TRUE(AbsenderErlaubt(QHostAddress(QStringLiteral("::ffff:127.0.0.1")), {QHostAddress(QHostAddress::LocalHost)}));
}
