// The terminal's send loop over a recorded network and over the test port,
// with the fake clock: blocks, waits for the other side and their ends.
#include "platform/TestPort.h"
#include "port/CommPortDriver.h"
#include "port/TerminalSenden.h"
#include "support/TestHelpers.h"

namespace {

const QString kAbbruch = QStringLiteral(" (Abbruch mit \"Trennen\" oder \"Esc\" Taste)");

// Gives the send loop two routes. Over TCP/IP the text goes to a lambda that stands in for the
// network; on the COM port it goes through the real driver to the test port, whose lines, holds
// and capacity the tests set.
class TerminalSendenTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    port = InstalliereTestPort();
    // A very long polling delay keeps the driver's own polling out of the short tests.
    d.SetPollingDelay(65535);
  }
  void TearDown() override {
    // The driver lets go of the port before the factory is reset, and the reset keeps the test
    // port from reaching later tests.
    d.Disconnect();
    setzePortFabrik({});
    MilloraTest::TearDown();
  }
  // The lambdas read the fixture's members when they are called, so a test can change verbunden,
  // netz or beiWarten between sends and even during one. The result must not outlive the fixture.
  TerminalSendeUmgebung umgebung() {
    TerminalSendeUmgebung u;
    u.CpDrv = &d;
    u.IfConnected = [this] { return d.SchnittstType() == stTCPIP ? verbunden : d.Connected(); };
    // The return value tells the send loop how many characters were taken. Passes that take
    // nothing leave no entry in bloecke, so joining it gives exactly what went out.
    u.TCPIPSendeString = [this](const QString& s) {
      const int n = netz ? netz(s) : int(s.size());
      if (n > 0) bloecke << s.left(n);
      return n;
    };
    u.Status = [this](const QString& t) { status << t; };
    u.WarteBeginn = [this] { ++warteBeginn; };
    u.WarteEnde = [this] { ++warteEnde; };
    // Asked in each pass of a wait, which also makes it the place where a test can change the
    // other side. Without beiWarten it never times out, so something else has to end the wait.
    u.Timeout = [this] { return beiWarten ? beiWarten(++durchlaeufe) : false; };
    u.Abbruch = [] { return false; };
    u.MarkerText = [](const QString& s) {
      QString out;
      // A code below 32 becomes the marker and two upper-case hex digits, so CR, code 13, shows as
      // the marker followed by 0D.
      for (QChar c : s) out += c.unicode() < 32 ? QStringLiteral("\u0160%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper() : QString(c);
      return out;
    };
    u.TCPIPSendeBlocklaenge = 128;
    return u;
  }
  void tcpip() {
    d.SetSchnittstType(stTCPIP);
    d.ConnectTCPIP();
  }

public:
  TestUhr uhr;
  std::shared_ptr<TestPortZustand> port;
  TCommPortDriver d;
  bool verbunden = true;
  std::function<int(const QString&)> netz;    // how much the network takes of a text
  std::function<bool(int pass)> beiWarten;    // each pass of a wait; true: the time-out fired
  int durchlaeufe = 0;
  QStringList bloecke, status;
  int warteBeginn = 0, warteEnde = 0;
};

} // namespace

TEST_F(TerminalSendenTest, OverTCPIPTheTextGoesOutInBlocksOfTheBlockLength) {
  tcpip();
  const QString text = QString(299, u'x') + u'\r';
  ASSERT_TRUE(TerminalDatenSenden(text, umgebung()));
  QList<int> laengen;
  for (const QString& b : bloecke) laengen << int(b.size());
  EXPECT_EQ(laengen, (QList<int>{128, 128, 44}));
  EXPECT_EQ(bloecke.join(QString()), text);
  EXPECT_EQ(status.first(), "sende:");
  EXPECT_TRUE(status.contains("sende: 256 Byte"));
  // The time is 0.000 because nothing here advances the fake clock.
  EXPECT_EQ(status.last(), "300 Byte gesendet (in 0.000 sec)\r" + QString(299, u'x') + QStringLiteral("\u01600D"));
  EXPECT_EQ(warteBeginn, 0);

  bloecke.clear();
  ASSERT_TRUE(TerminalDatenSenden(QString(256, u'y'), umgebung()));
  EXPECT_EQ(bloecke.size(), 2);  // the empty third block sends nothing
}

TEST_F(TerminalSendenTest, OverTCPIPAPartlyTakenBlockWaitsForTheRestOrGivesUp) {
  tcpip();
  struct Fall {
    const char* name;
    std::function<int(const QString&)> netz;
    std::function<bool(int)> beiWarten;
    std::function<void(TerminalSendenTest&, int)> unterwegs;  // what happens in the passes
    bool erfolg;
    QString ende;
  };
  // The first case's lambda counts its calls here: 50 characters are taken, then none in two
  // calls, then the remaining 78. The count must start at 0 for each case.
  int aufrufe = 0;
  const Fall faelle[] = {
      // 50 characters, then nothing twice, then the rest.
      {"drains after a while",
       [&](const QString& s) {
         ++aufrufe;
         return aufrufe == 1 ? 50 : aufrufe < 4 ? 0 : int(s.size());
       },
       nullptr, nullptr, true, "128 Byte gesendet"},
      {"time-out", [](const QString&) { return 0; }, [](int pass) { return pass > 3; }, nullptr, false, "Timeout beim Senden"},
      {"connection lost", [](const QString&) { return 0; }, nullptr,
       [](TerminalSendenTest& t, int) { t.verbunden = false; }, false, "Verbindung zur Schnittstelle wurde getrennt!"},
  };
  for (const Fall& f : faelle) {
    status.clear();
    bloecke.clear();
    warteBeginn = warteEnde = durchlaeufe = aufrufe = 0;
    verbunden = true;
    netz = f.netz;
    beiWarten = [&](int pass) {
      // The change comes before the time-out is asked. In the lost connection case no time-out
      // ever fires, so the loop must notice by itself that verbunden has become false.
      if (f.unterwegs) f.unterwegs(*this, pass);
      return f.beiWarten ? f.beiWarten(pass) : false;
    };
    EXPECT_EQ(TerminalDatenSenden(QString(128, u'z'), umgebung()), f.erfolg) << f.name;
    EXPECT_TRUE(status.last().startsWith(f.ende)) << f.name << ": " << status.last().toStdString();
    // One wait covers all passes in a row that take nothing, and its begin is matched by one end
    // also when the send fails.
    EXPECT_EQ(warteBeginn, 1) << f.name;
    EXPECT_EQ(warteEnde, 1) << f.name;
  }
  // The status list is cleared for each case, so this looks at the last one, where nothing had
  // been taken before the wait.
  EXPECT_TRUE(status.contains("gesendet: 0 Byte, warte auf Empfangsbereitschaft" + kAbbruch));
}

TEST_F(TerminalSendenTest, WithoutAConnectionNothingIsSent) {
  verbunden = false;
  // The driver is set to TCP/IP and told to connect, yet the send is refused: IfConnected decides,
  // and here it returns verbunden.
  tcpip();
  EXPECT_FALSE(TerminalDatenSenden("A", umgebung()));
  EXPECT_EQ(status, QStringList{"Fehler beim senden, TCPIP nicht verbunden"});
  d.DisconnectTCPIP();
  d.SetSchnittstType(stCOMRS232);
  status.clear();
  EXPECT_FALSE(TerminalDatenSenden("A", umgebung()));
  EXPECT_EQ(status, QStringList{"Fehler beim senden, COM-Port nicht verbunden"});
  EXPECT_TRUE(bloecke.isEmpty());
}

TEST_F(TerminalSendenTest, OnTheCOMPortEachCharacterWaitsTheSendDelay) {
  ASSERT_TRUE(d.Connect());
  TerminalSendeUmgebung u = umgebung();
  // Three characters at 5 ms each make 15 ms on the fake clock, which is also the 0.015 sec in the
  // final status.
  u.SendeVerzoegerung = 5;
  const qint64 vorher = uhr.tickMs();
  ASSERT_TRUE(TerminalDatenSenden(QStringLiteral("AB\r"), u));
  EXPECT_EQ(port->geschrieben, "AB\r");
  EXPECT_GE(uhr.tickMs() - vorher, 15);
  EXPECT_EQ(status.last(), QStringLiteral("3 Byte gesendet (in 0.015 sec)\rAB\u01600D"));
  EXPECT_TRUE(d.IsPolling());  // polling resumes after the send
}

TEST_F(TerminalSendenTest, OnTheCOMPortAMissingCTSWaitsAndTimesOut) {
  d.SetHwFlow(hfRTSCTS);
  ASSERT_TRUE(d.Connect());
  port->leitungen = PortLeitung::Dsr;  // CTS off
  // CTS comes on in the third pass.
  beiWarten = [this](int pass) {
    if (pass == 3) port->leitungen |= PortLeitung::Cts;
    return false;
  };
  ASSERT_TRUE(TerminalDatenSenden(QStringLiteral("A"), umgebung()));
  // The waiting text is the very first status, so CTS is checked before a character is written.
  EXPECT_EQ(status.first(), "warte auf CTS Signal" + kAbbruch);
  EXPECT_EQ(port->geschrieben, "A");

  port->leitungen = 0;
  status.clear();
  beiWarten = [](int) { return true; };
  EXPECT_FALSE(TerminalDatenSenden(QStringLiteral("B"), umgebung()));
  EXPECT_EQ(status.last(), "Timeout beim Senden (CTS nicht an)");
  // The port still holds just the A of the first send: B was given up without being written.
  EXPECT_EQ(port->geschrieben, "A");
  EXPECT_EQ(warteBeginn, warteEnde);
}

TEST_F(TerminalSendenTest, OnTheCOMPortAnXOFFHoldWaitsForXONAndSendsTheCharacterAgain) {
  d.SetSwFlow(sfXONXOFF);
  ASSERT_TRUE(d.Connect());
  // The machine holds the line: nothing can be written until XON.
  port->halt = PortHalt::Xoff;
  // The full output makes the write fail, and the hold tells the sender why. Both are needed for a
  // wait; the second pass lifts both together.
  port->ausgangKapazitaet = 0;
  beiWarten = [this](int pass) {
    if (pass == 2) {
      port->halt = 0;
      port->ausgangKapazitaet = 0xFFFFFFFF;
    }
    return false;
  };
  ASSERT_TRUE(TerminalDatenSenden(QStringLiteral("AB"), umgebung()));
  // The character whose write failed is sent again after the hold and appears once, neither lost
  // nor doubled.
  EXPECT_EQ(port->geschrieben, "AB");
  EXPECT_TRUE(status.contains("gesendet: 0 Byte, warte auf XON Signal" + kAbbruch));

  // A hold that never ends gives up with its own text.
  port->halt = PortHalt::Xoff;
  port->ausgangKapazitaet = 0;
  beiWarten = [](int) { return true; };
  EXPECT_FALSE(TerminalDatenSenden(QStringLiteral("C"), umgebung()));
  EXPECT_EQ(status.last(), "Timeout beim Senden (XON nicht empfangen)");

  // Without a hold a failed write ends the send.
  port->halt = 0;
  // The capacity is still 0 from the case before, so the write fails again, but now no hold
  // explains it and waiting would be pointless.
  EXPECT_FALSE(TerminalDatenSenden(QStringLiteral("C"), umgebung()));
  EXPECT_EQ(status.last(), "Fehler beim senden");
}
