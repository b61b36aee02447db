/*
 * Checks the ping and the TCP keep-alive setting. Ping cases replace the external program with a
 * lambda that sees the arguments and sets the exit code; keep-alive cases read the options back
 * from a real loopback socket.
 */
#include "common/NetzHilfen.h"
#include "support/TestHelpers.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <sys/socket.h>

namespace {

int sockOpt(qintptr fd, int ebene, int name) {
  // Stays -1 if getsockopt fails, which matches none of the expected values.
  int wert = -1;
  socklen_t laenge = sizeof wert;
  ::getsockopt(int(fd), ebene, name, &wert, &laenge);
  return wert;
}

// A connected loopback pair: the client side is the socket under test.
struct Verbindung {
  Verbindung() {
    // Listening comes first because it assigns the port the client needs. The event loop must then
    // run until the server has the connection, otherwise gegenstelle stays null; the server owns
    // that socket.
    server.listen(QHostAddress::LocalHost);
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    client.waitForConnected(20000);
    (void)QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 20000);
    gegenstelle = server.nextPendingConnection();
  }
  QTcpServer server;
  QTcpSocket client;
  QTcpSocket* gegenstelle = nullptr;
};

class NetzHilfenTest : public MilloraTest {
protected:
  void TearDown() override {
    // The replacement is global and holds references to a test's locals, so it must not outlive
    // the test.
    SetzePingProgrammErzwingen({});
    MilloraTest::TearDown();
  }
};

} // namespace

TEST_F(NetzHilfenTest, TheLoopbackAnswersAnEcho) {
  try {
    EXPECT_TRUE(SendePing(QStringLiteral("127.0.0.1")));
  } catch (const std::runtime_error& e) {
    // Neither an ICMP socket nor a ping program is open to this user.
    GTEST_SKIP() << e.what();
  }
}

TEST_F(NetzHilfenTest, ANameThatCannotBeResolvedRaisesWithoutSendingAnything) {
  int aufrufe = 0;
  SetzePingProgrammErzwingen([&](const QString&, const QStringList&) { return ++aufrufe, 0; });
  EXPECT_THROW(SendePing(QStringLiteral("nosuchhost.invalid")), std::runtime_error);
  EXPECT_EQ(aufrufe, 0);
}

TEST_F(NetzHilfenTest, ThePingProgramGetsTheResolvedAddressAsOneArgumentAndItsExitCodeDecides) {
  QStringList gesehen;
  int antwort = 0;
  SetzePingProgrammErzwingen([&](const QString& programm, const QStringList& argumente) {
    gesehen = QStringList{programm} + argumente;
    return antwort;
  });
  EXPECT_TRUE(SendePing(QStringLiteral("localhost")));
  // The name arrives already resolved. The options ask for numeric output, one echo request and a
  // wait of one second.
  EXPECT_EQ(gesehen, (QStringList{"ping", "-n", "-c", "1", "-W", "1", "127.0.0.1"}));
  antwort = 1;
  EXPECT_FALSE(SendePing(QStringLiteral("127.0.0.1")));
}

TEST_F(NetzHilfenTest, KeepAliveProbesAfterTheGivenIdleTimeEverySecond) {
  Verbindung v;
  ASSERT_NE(v.gegenstelle, nullptr);
  const qintptr fd = v.client.socketDescriptor();
  // An idle time of 0 leaves keep-alive off.
  SetzeKeepAlive(fd, 0);
  EXPECT_EQ(sockOpt(fd, SOL_SOCKET, SO_KEEPALIVE), 0);

  SetzeKeepAlive(fd, 30);
  EXPECT_EQ(sockOpt(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
  EXPECT_EQ(sockOpt(fd, IPPROTO_TCP, TCP_KEEPIDLE), 30);
  EXPECT_EQ(sockOpt(fd, IPPROTO_TCP, TCP_KEEPINTVL), 1);
  EXPECT_EQ(dialoge().piepser, 0);

  // The kernel's own view: the connection carries a keep-alive timer.
  const QString filter = QStringLiteral("( sport = :%1 )").arg(v.client.localPort());
  const QString ss = QString::fromLocal8Bit(
      FuehreAus(QStringLiteral("ss"), {QStringLiteral("-tion"), QStringLiteral("state"), QStringLiteral("established"), filter}));
  EXPECT_TRUE(ss.contains(QStringLiteral("keepalive"))) << ss.toStdString();
}

TEST_F(NetzHilfenTest, AFailingKeepAliveCallBeeps) {
  // -1 is no valid descriptor, so setting the option fails, and the failure shows as a beep, not
  // as an exception.
  SetzeKeepAlive(-1, 30);
  EXPECT_EQ(dialoge().piepser, 1);
}
