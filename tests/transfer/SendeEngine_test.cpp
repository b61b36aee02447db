// The send loop on a recording sink, the scripted port and the fake clock.
#include "TestUmgebung.h"
#include "platform/TestPort.h"
#include "support/TestHelpers.h"
#include "transfer/SendeEngine.h"
#include "tests/port/Pty.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace {

// Records what the engine shows and logs; its time-out timer follows the fake clock.
struct TestSenke final : TSendeSenke {
  bool verbunden = true;
  bool esc = false;
  int ctsSekunden = 2;
  qint64 timerStart = -1;  // -1: not running
  bool timeout = false;
  QString sendeStatus, empfStatus, ergebnis, info = QStringLiteral("P1.MPF (4 Byte)  01.02.2026 10:00:00");
  QStringList statusVerlauf, logs, manager;
  int farbe = 0, zurueckgesetzt = 0, fortschritte = 0;
  QList<QPair<QString, QString>> fehler;
  bool lampe = true;
  // How much the network takes of each offer; empty: everything.
  std::function<int(const QString&)> netz;
  QStringList bloecke;

  std::function<void()> beiNachrichten;
  void Nachrichten() override {
    if (beiNachrichten) beiNachrichten();
    if (timerStart >= 0 && uhr().tickMs() - timerStart >= ctsSekunden * 1000) {
      timerStart = -1;
      timeout = true;
    }
  }
  bool IfConnected() override { return verbunden; }
  bool EscGedrueckt() override { return esc; }
  int TCPIPSendeBytes(const QByteArray& b) override {
    const QString s = cp1252::decode(b);
    const int n = netz ? netz(s) : int(s.size());
    if (n > 0) bloecke << s.left(n);
    return n;
  }
  void StarteTimerCTSTimeout() override {
    if (timerStart < 0 && ctsSekunden > 0) timerStart = uhr().tickMs();
  }
  void StoppeTimerCTSTimeout() override { timerStart = -1; }
  bool CTSTimeout() const override { return timeout; }
  void SetzeCTSTimeout(bool an) override { timeout = an; }
  void SetzeSendeStatus(const QString& t) override {
    sendeStatus = t;
    statusVerlauf << t;
  }
  void SetzeEmpfangsStatus(const QString& t) override { empfStatus = t; }
  void SetzeSendeErgebnis(const QString& t, int f) override {
    ergebnis = t;
    farbe = f;
  }
  void SetzeCTSLampe(bool an) override { lampe = an; }
  void ZeigeFortschritt(bool) override {}
  void SetzeFortschrittMax(int) override {}
  void SetzeFortschritt(int) override { ++fortschritte; }
  void SetzeLSV2ManagerStatus(const QString& t) override { manager << t; }
  void FehlerProdo(const QString& a, const QString& b) override { fehler.append({a, b}); }
  void LogfileSenden(const QString& t) override { logs << t; }
  QString DateiInfo() const override { return info; }
  void SendeSeiteZuruecksetzen(QObject*) override { ++zurueckgesetzt; }
  void SetzeFilterDaten(const QString& such, const QString& ersetz, QString& d) override { d.replace(such, ersetz); }
  void KonvertiereDatenSenden(int, QString& d) override { d = d.toLower(); }
  QString HEXStriToStri(const QString& h) override { return TestUmgebung::wandleHex(h); }
};

class SendeEngineTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    port = InstalliereTestPort();
    drv.SetPollingDelay(65535);
    drv.SetCheckLineStatus(true);
    ASSERT_TRUE(drv.Connect());
    e.SendBeginnZ.clear();
    e.SendAbschlussZ.clear();
    e.CTSSendeTimeout = 2;
  }
  void TearDown() override {
    drv.Disconnect();
    setzePortFabrik({});
    MilloraTest::TearDown();
  }
  void sende(const QString& daten) {
    engine.SendDaten = cp1252::encode(daten);
    engine.DatenSenden(nullptr);
  }
  void tcpip() {
    drv.Disconnect();
    drv.SetSchnittstType(stTCPIP);
  }

  TestUhr uhr;
  std::shared_ptr<TestPortZustand> port;
  TCommPortDriver drv;
  MaschinenVariablen e;
  TestSenke senke;
  bool aktiv = false, fehler = false;
  TSendeEngine engine{senke, e, drv, aktiv, fehler};
};

TEST_F(SendeEngineTest, StartDataAndEndCharactersGoOutAndTheResultIsLogged) {
  e.SendBeginnZ = QStringLiteral("$12");
  e.SendAbschlussZ = QStringLiteral("$14");
  sende(QStringLiteral("G0\r\n"));
  EXPECT_EQ(port->geschrieben, QByteArray("\x12G0\r\n\x14"));
  EXPECT_TRUE(senke.ergebnis.startsWith("6 Byte gesendet (in ")) << senke.ergebnis.toStdString();
  EXPECT_EQ(senke.farbe, 2);
  ASSERT_EQ(senke.logs.size(), 1);
  EXPECT_EQ(senke.logs[0], senke.ergebnis + " Datei: " + senke.info);
  EXPECT_FALSE(fehler);
  EXPECT_FALSE(aktiv);
  EXPECT_EQ(senke.sendeStatus, "bereit zum senden");
  EXPECT_EQ(senke.empfStatus, "bereit zum empfangen");
  EXPECT_TRUE(drv.IsPolling());
}

TEST_F(SendeEngineTest, AnEmptyProgramIsASuccessfulSendOfNothing) {
  sende(QString());
  EXPECT_TRUE(port->geschrieben.isEmpty());
  EXPECT_EQ(senke.ergebnis, "0 Byte gesendet (in 0.000 sec)");
  EXPECT_EQ(senke.logs.size(), 1);
  EXPECT_FALSE(fehler);
}

TEST_F(SendeEngineTest, FilterConversionNulRemovalAndResetAfterSending) {
  e.FilterSendenAktiv = true;
  e.FilterSendenSuchen = QStringLiteral("X");
  e.FilterSendenErsetzen = QStringLiteral("Y");
  e.NullZeichenSendEntfernen = true;
  engine.SendenKonvertierenTyp = 1;
  engine.SendFensterZuruecksetzen = true;
  sende(QString::fromUtf16(u"G0X\0\0Z", 6));
  EXPECT_EQ(port->geschrieben, QByteArray("g0yz"));
  EXPECT_TRUE(senke.ergebnis.startsWith("4 Byte gesendet")) << senke.ergebnis.toStdString();
  EXPECT_EQ(senke.zurueckgesetzt, 1);
}

TEST_F(SendeEngineTest, NotConnectedIsReportedAndNothingElseChanges) {
  senke.verbunden = false;
  sende(QStringLiteral("G0"));
  ASSERT_EQ(senke.fehler.size(), 1);
  EXPECT_EQ(senke.fehler[0].first, "Fehler (151) Keine Verbindung mit dem COM-Port");
  EXPECT_EQ(senke.fehler[0].second, "Fehler beim Senden! COM-Port nicht verbunden! Datei: " + senke.info);
  EXPECT_EQ(senke.ergebnis, "Fehler beim senden, COM-Port nicht verbunden");
  EXPECT_TRUE(fehler);
  EXPECT_TRUE(senke.sendeStatus.isEmpty());
}

TEST_F(SendeEngineTest, CTSHeldInTheDataEndsByTimeOutOrByDisconnectWithTheCharacterNumber) {
  drv.SetHwFlow(hfRTSCTS);
  struct Fall {
    const char* name;
    bool trennen;
    QString kopf, text;
  };
  const Fall faelle[] = {
      {"time-out", false, "Fehler (106.12) Senden (Daten)",
       "Timeout beim Senden (CTS an der Schnittstelle nicht an)! (Zeichen Nr.: 500 ) Datei: "},
      {"disconnect", true, "Fehler (106.13) Senden (Daten)",
       "Verbindung zur Schnittstelle wurde getrennt! (Zeichen Nr.: 500 ) Datei: "},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    port->geschrieben.clear();
    port->halt = 0;
    senke.fehler.clear();
    senke.verbunden = true;
    // The machine drops CTS once 499 characters are on the line; what is
    // written after that stays in the queue.
    port->ausgang = 0;
    port->ausgangFliesst = false;
    port->ausgangKapazitaet = 499;
    port->beiStatus = [this, &f](TestPortZustand& z) {
      if (z.geschrieben.size() >= 499) z.halt = PortHalt::Cts;
    };
    // The user presses "Trennen" while the wait text shows.
    senke.beiNachrichten = [this, &f] {
      if (f.trennen && senke.sendeStatus.startsWith("gesendet: 499 Byte")) senke.verbunden = false;
    };
    sende(QString(1000, u'x'));
    EXPECT_EQ(port->geschrieben.size(), 499);
    ASSERT_EQ(senke.fehler.size(), 1);
    EXPECT_EQ(senke.fehler[0].first, f.kopf);
    EXPECT_EQ(senke.fehler[0].second, f.text + senke.info);
    EXPECT_TRUE(fehler);
    EXPECT_FALSE(aktiv);
    EXPECT_FALSE(senke.lampe);
    EXPECT_EQ(senke.timerStart, -1);
    EXPECT_FALSE(senke.timeout);
    EXPECT_TRUE(drv.IsPolling());
    EXPECT_EQ(senke.sendeStatus, "bereit zum senden");
  }
}

TEST_F(SendeEngineTest, CTSOffBeforeTheStartWaitsWithItsTextAndEscEndsIt) {
  drv.SetHwFlow(hfRTSCTS);
  port->leitungen = PortLeitung::Dsr;
  int durchlaeufe = 0;
  port->beiStatus = [&](TestPortZustand&) {
    if (++durchlaeufe == 5) senke.esc = true;
  };
  sende(QStringLiteral("G0"));
  EXPECT_TRUE(senke.statusVerlauf.contains("warte auf CTS Signal von Maschine (Abbruch mit \"Trennen\" oder \"Esc\" Taste)"));
  ASSERT_EQ(senke.fehler.size(), 1);
  EXPECT_EQ(senke.fehler[0].first, "Fehler (106.7) Senden") << senke.fehler[0].second.toStdString();
  EXPECT_EQ(senke.ergebnis, "Timeout beim Senden (CTS nicht an)");
  EXPECT_TRUE(port->geschrieben.isEmpty());
}

TEST_F(SendeEngineTest, XOFFIsWaitedOutAndTheHeldCharacterSentAgain) {
  drv.SetSwFlow(sfXONXOFF);
  e.SendAbschlussZ = QStringLiteral("$03");
  // The line stops after "AB"; the queue drains again with the XON.
  port->ausgangFliesst = false;
  port->ausgangKapazitaet = 2;
  port->beiStatus = [&](TestPortZustand& z) {
    if (z.geschrieben == "AB" && z.halt == 0 && uhr.tickMs() < 1000000 + 5000) z.halt = PortHalt::Xoff;
    if (z.halt && uhr.tickMs() > 1000000 + 1500) {  // XON after a second and a half
      z.halt = 0;
      z.ausgangFliesst = true;
      z.ausgangKapazitaet = 0xFFFFFFFF;
    }
  };
  sende(QStringLiteral("ABC"));
  EXPECT_EQ(port->geschrieben, QByteArray("ABC\x03"));
  EXPECT_TRUE(senke.fehler.isEmpty());
  EXPECT_TRUE(senke.statusVerlauf.filter("warte auf XON Signal von Maschine").size() > 0);
  // The XON wait of the end characters has its own code.
  port->geschrieben.clear();
  senke.ergebnis.clear();
  port->beiStatus = [](TestPortZustand& z) {
    if (z.geschrieben == "ABC") z.halt = PortHalt::Xoff;
  };
  sende(QStringLiteral("ABC"));
  ASSERT_EQ(senke.fehler.size(), 1);
  EXPECT_EQ(senke.fehler[0].first, "Fehler (106.16) Senden (Abschluss)");
  EXPECT_EQ(senke.ergebnis, "Timeout beim Senden (XON nicht empfangen)");
}

TEST_F(SendeEngineTest, AStallBeforeOnlyLineEndsIsNoErrorWhenTheSettingSaysSo) {
  drv.SetHwFlow(hfRTSCTS);
  e.ZeichenSendEndeIgnorieren = true;
  struct Fall {
    const char* name;
    QString daten;
    bool ok;
  };
  const Fall faelle[] = {{"only CR LF NUL left", QString::fromUtf16(u"M30\r\n\0", 6), true},
                         {"a letter left", QStringLiteral("M30\r\nX"), false}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    port->geschrieben.clear();
    port->halt = 0;
    senke.fehler.clear();
    port->ausgang = 0;
    port->ausgangFliesst = false;
    port->ausgangKapazitaet = 3;
    port->beiStatus = [](TestPortZustand& z) {
      if (z.geschrieben.size() >= 3) z.halt = PortHalt::Cts;
    };
    sende(f.daten);
    EXPECT_EQ(port->geschrieben, QByteArray("M30"));
    EXPECT_EQ(!fehler, f.ok);
    EXPECT_EQ(senke.fehler.isEmpty(), f.ok);
  }
}

TEST_F(SendeEngineTest, AFullBufferWithoutAHoldIsABufferError) {
  port->ausgangFliesst = false;
  port->ausgangKapazitaet = 2;
  drv.SetOutputTimeout(50);
  sende(QStringLiteral("ABCD"));
  ASSERT_EQ(senke.fehler.size(), 1);
  EXPECT_EQ(senke.fehler[0].first, "Fehler (106.14) Senden (Daten)");
  EXPECT_TRUE(senke.fehler[0].second.startsWith(
      "Fehler beim Senden, Sendebuffer voll, Abbruch nach Timeout! (Zeichen Nr.: "))
      << senke.fehler[0].second.toStdString();
  EXPECT_EQ(senke.ergebnis, "Fehler beim senden");
}

// The user ends a send whose line stands still: "Trennen" closes the port in
// the middle of a write, Esc ends the wait for XON. Each is told as what the
// user did, not as a full buffer or a time-out.
TEST_F(SendeEngineTest, TrennenOrEscWhileTheLineStandsStillIsToldAsTheUsersStop) {
  drv.SetSwFlow(sfXONXOFF);
  drv.SetCheckLineStatus(false);
  drv.SetOutputTimeout(500);
  struct Fall {
    const char* name;
    bool xoff;
    QString kopf, text, ergebnis;
  };
  const Fall faelle[] = {
      {"Trennen during a write", false, "Fehler (106.13) Senden (Daten)",
       "Verbindung zur Schnittstelle wurde getrennt! (Zeichen Nr.: 101 ) Datei: ",
       "Verbindung zur Schnittstelle wurde getrennt!"},
      {"Esc in the wait for XON", true, "Fehler (106.13) Senden (Daten)",
       "Senden mit der ESC Taste abgebrochen! (Zeichen Nr.: 101 ) Datei: ", "Senden mit der ESC Taste abgebrochen!"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    if (!drv.Connected()) ASSERT_TRUE(drv.Connect());
    port->geschrieben.clear();
    port->ausgang = 0;
    port->ausgangFliesst = false;
    port->ausgangKapazitaet = 100;
    port->halt = 0;
    senke.fehler.clear();
    senke.verbunden = true;
    senke.esc = false;
    port->beiStatus = [&f](TestPortZustand& z) {
      if (f.xoff && z.geschrieben.size() >= 100) z.halt = PortHalt::Xoff;
    };
    int nachrichten = 0;
    senke.beiNachrichten = [&] {
      if (port->geschrieben.size() < 100) return;
      ++nachrichten;
      if (!f.xoff && nachrichten == 3) {
        drv.Disconnect();
        senke.verbunden = false;
      }
      if (f.xoff && senke.sendeStatus.contains("warte auf XON")) senke.esc = true;
    };
    sende(QString(1000, u'x'));
    EXPECT_EQ(port->geschrieben.size(), 100);
    ASSERT_EQ(senke.fehler.size(), 1);
    EXPECT_EQ(senke.fehler[0].first, f.kopf);
    EXPECT_EQ(senke.fehler[0].second, f.text + senke.info);
    EXPECT_EQ(senke.ergebnis, f.ergebnis);
    EXPECT_TRUE(fehler);
    EXPECT_FALSE(aktiv);
  }
}

// A write that waits for room on the line lets the owner's events run, and
// Esc seen there ends it before its time-out.
TEST_F(SendeEngineTest, AWriteThatWaitsForTheLineKeepsTheEventsGoingAndHearsEsc) {
  port->ausgangFliesst = false;
  port->ausgangKapazitaet = 100;
  drv.SetOutputTimeout(3000);
  QList<qint64> zeiten;
  senke.beiNachrichten = [&] {
    zeiten << uhr.tickMs();
    if (port->geschrieben.size() >= 100 && uhr.tickMs() - zeiten.front() > 200) senke.esc = true;
  };
  const qint64 start = uhr.tickMs();
  sende(QString(1000, u'x'));
  EXPECT_LT(uhr.tickMs() - start, 1000) << "the write waited for its time-out";
  ASSERT_EQ(senke.fehler.size(), 1);
  EXPECT_EQ(senke.fehler[0].first, "Fehler (106.13) Senden (Daten)");
  EXPECT_EQ(senke.fehler[0].second, "Senden mit der ESC Taste abgebrochen! (Zeichen Nr.: 101 ) Datei: " + senke.info);
  qint64 luecke = 0;
  for (qsizetype i = 1; i < zeiten.size(); ++i) luecke = std::max(luecke, zeiten[i] - zeiten[i - 1]);
  EXPECT_LE(luecke, 50);
}

TEST_F(SendeEngineTest, OverTCPIPTheTextGoesOutInBlocksWithAnEmptyLastOne) {
  tcpip();
  engine.TCPIPSendeBlocklaenge = 128;
  struct Fall {
    qsizetype laenge;
    QList<qsizetype> bloecke;
  };
  const Fall faelle[] = {{300, {128, 128, 44}}, {256, {128, 128}}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.laenge);
    senke.bloecke.clear();
    sende(QString(f.laenge, u'x'));
    QList<qsizetype> groessen;
    for (const QString& b : senke.bloecke) groessen << b.size();
    EXPECT_EQ(groessen, f.bloecke);
    EXPECT_TRUE(senke.ergebnis.startsWith(QString::number(f.laenge) + " Byte gesendet"));
  }
}

TEST_F(SendeEngineTest, OverATCPStreamWithoutPausesTheTextGoesOutInLargeWritesAsItIs) {
  tcpip();
  engine.TCPIPSendeBlocklaenge = 128;
  // Every byte value, a megabyte of them: over 8,000 blocks of the setting.
  QString daten;
  for (int i = 0; daten.size() < 1024 * 1024 + 77; ++i) daten += QChar(cp1252::zeichen(static_cast<unsigned char>(i * 7)));
  struct Fall {
    const char* name;
    bool strom;
    int verzoegerung;
    qsizetype groessteSchrift;
  };
  // A paced write (a send delay; the baud-rate emulation lies in the
  // owner's write) and UDP, where a block is a datagram, keep the blocks.
  const Fall faelle[] = {{"Strom", true, 0, TSendeEngine::kSendeBlock},
                         {"Strom mit Sendeverzoegerung", true, 1, 128},
                         {"UDP oder Baudrate", false, 0, 128}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    engine.TCPIPStrom = f.strom;
    e.SendeVerzoegerung = f.verzoegerung;
    senke.bloecke.clear();
    senke.fortschritte = 0;
    sende(daten);
    EXPECT_FALSE(fehler);
    EXPECT_TRUE(senke.bloecke.join(QString()) == daten);
    qsizetype groesste = 0;
    for (const QString& b : senke.bloecke) groesste = std::max(groesste, b.size());
    EXPECT_EQ(groesste, f.groessteSchrift);
    EXPECT_EQ(senke.bloecke.size(), (daten.size() + f.groessteSchrift - 1) / f.groessteSchrift);
    // The bar follows the status line, not every block (the clock stands still here).
    EXPECT_LE(senke.fortschritte, 3);
  }
}

TEST_F(SendeEngineTest, APeerThatTakesPartOfABlockGetsTheRestUntilTheTimeOut) {
  tcpip();
  e.SendAbschlussZ = QStringLiteral("$14");
  int angebote = 0;
  senke.netz = [&](const QString& s) { return ++angebote == 1 ? 100 : int(s.size()); };
  sende(QString(128, u'x'));
  EXPECT_EQ(senke.bloecke.join(QString()).size(), 129);
  EXPECT_FALSE(fehler);
  // A peer that stops taking: the time-out ends the send with the block code.
  senke.netz = [](const QString&) { return 0; };
  sende(QString(10, u'x'));
  ASSERT_EQ(senke.fehler.size(), 1);
  EXPECT_EQ(senke.fehler[0].first, "Fehler (106.20) Senden (Daten)");
  EXPECT_EQ(senke.fehler[0].second, "Timeout beim Senden! Datei: " + senke.info);
  EXPECT_TRUE(senke.statusVerlauf.filter("warte auf Empfangsbereitschaft von Maschine").size() > 0);
  // A disconnect instead names the characters sent.
  senke.fehler.clear();
  angebote = 0;
  senke.netz = [&](const QString&) {
    if (++angebote == 3) senke.verbunden = false;
    return angebote == 1 ? 4 : 0;
  };
  sende(QString(10, u'x'));
  ASSERT_EQ(senke.fehler.size(), 1);
  EXPECT_EQ(senke.fehler[0].first, "Fehler (106.21) Senden (Daten)");
  EXPECT_EQ(senke.fehler[0].second, "Verbindung zur Schnittstelle wurde getrennt! (Zeichen Nr.: 4 ) Datei: " + senke.info);
}

// Esc while the blocks flow over TCP/IP stops the send where it is, told as
// the user's stop under the blocks' code.
TEST_F(SendeEngineTest, EscWhileTheBlocksFlowStopsATCPIPSend) {
  tcpip();
  engine.TCPIPSendeBlocklaenge = 128;
  senke.netz = [&](const QString& s) {
    uhr.vor(5);  // the socket takes its time
    if (senke.bloecke.size() == 10) senke.esc = true;
    return int(s.size());
  };
  sende(QString(128 * 100, u'x'));
  ASSERT_EQ(senke.fehler.size(), 1);
  EXPECT_EQ(senke.fehler[0].first, "Fehler (106.21) Senden (Daten)");
  EXPECT_TRUE(senke.fehler[0].second.startsWith("Senden mit der ESC Taste abgebrochen! (Zeichen Nr.: "))
      << senke.fehler[0].second.toStdString();
  EXPECT_EQ(senke.ergebnis, "Senden mit der ESC Taste abgebrochen!");
  EXPECT_LT(senke.bloecke.size(), 20);
  EXPECT_TRUE(fehler);
}

// What a filter makes goes out as bytes: on a plain line a character without
// one is a '?', while a protocol refuses it before the first character.
TEST_F(SendeEngineTest, AFilteredCharacterWithoutAByteIsAQuestionMarkOrStopsAProtocolSend) {
  e.FilterSendenAktiv = true;
  e.FilterSendenSuchen = QStringLiteral("X");
  e.FilterSendenErsetzen = QString(QChar(0x03A9));
  sende(QStringLiteral("G0X1"));
  EXPECT_EQ(port->geschrieben, QByteArray("G0?1"));
  EXPECT_FALSE(fehler);

  drv.SetProtokollMode(pkmKermit);
  sende(QStringLiteral("G0X1"));
  EXPECT_TRUE(fehler);
  ASSERT_EQ(senke.fehler.size(), 1);
  EXPECT_EQ(senke.fehler[0].first, "Fehler (107) Senden");
  EXPECT_TRUE(senke.fehler[0].second.contains(QStringLiteral("Bereichspr\u00fcfung"))) << senke.fehler[0].second.toStdString();
  EXPECT_TRUE(drv.FKermitSendError.isEmpty()) << "the protocol was started";
}

TEST_F(SendeEngineTest, AKermitErrorInTheDriverEndsWithoutAMessageOfItsOwn) {
  drv.SetProtokollMode(pkmKermit);
  drv.KermitTimeoutSend = 10;
  drv.KermitRetryLimitSend = 1;
  sende(QStringLiteral("G0\r\n"));
  EXPECT_TRUE(fehler);
  EXPECT_TRUE(senke.fehler.isEmpty());
  EXPECT_FALSE(drv.FKermitSendError.isEmpty());
  EXPECT_TRUE(senke.ergebnis.isEmpty());
}

// XON/XOFF from a peer on a pseudo-terminal, on the real clock: the peer
// reads in a thread of its own and stops the line after 20 KB.
class XonXoffPtyTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    ASSERT_FALSE(pty.pfad.isEmpty());
    drv.SetPortName(pty.pfad);
    drv.SetPollingDelay(65535);
    drv.SetSwFlow(sfXONXOFF);
    drv.SetHwFlow(hfNONE);
    // The send notices XOFF only when a write times out: long enough for a peer
    // thread that a busy machine schedules late, well short of the XON below.
    drv.SetOutputTimeout(500);
    ASSERT_TRUE(drv.Connect());
    e.SendBeginnZ.clear();
    e.SendAbschlussZ.clear();
    senke.ctsSekunden = 3600;  // the test fires the time-out itself
    for (int i = 0; daten.size() < 100000; ++i) daten += QStringLiteral("N%1 G1 X%2\r\n").arg(i).arg(i % 500);
  }
  void TearDown() override {
    stopp = true;
    if (peer.joinable()) peer.join();
    drv.Disconnect();
    MilloraTest::TearDown();
  }
  // Reads everything; after 20 KB sends XOFF and, when xonNachMs >= 0, XON that much later.
  // A slow peer reads 1 KB every 5 ms, as a machine that drips the program in.
  void startePeer(int xonNachMs, bool langsam = false) {
    peer = std::thread([this, xonNachMs, langsam] {
      char puffer[4096];
      bool xoff = false;
      while (!stopp) {
        pollfd p{pty.master, POLLIN, 0};
        if (::poll(&p, 1, 10) > 0) {
          const ssize_t n = ::read(pty.master, puffer, langsam ? 1024 : sizeof puffer);
          std::lock_guard<std::mutex> sperre(mutex);
          if (n > 0) gelesen.append(puffer, n);
        }
        if (langsam) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!xoff && xonNachMs > -2 && gelesen.size() >= 20000) {
          xoff = true;
          ::write(pty.master, "\x13", 1);
          if (xonNachMs >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(xonNachMs));
            ::write(pty.master, "\x11", 1);
          }
        }
      }
    });
  }
  qsizetype anzahlGelesen() {
    std::lock_guard<std::mutex> sperre(mutex);
    return gelesen.size();
  }
  QByteArray alles(qsizetype n) {
    for (int i = 0; i < 3000; ++i) {
      {
        std::lock_guard<std::mutex> sperre(mutex);
        if (gelesen.size() >= n) return gelesen;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::lock_guard<std::mutex> sperre(mutex);
    return gelesen;
  }

  Pty pty;
  TCommPortDriver drv;
  MaschinenVariablen e;
  TestSenke senke;
  bool aktiv = false, fehler = false;
  TSendeEngine engine{senke, e, drv, aktiv, fehler};
  QString daten;
  std::thread peer;
  std::atomic<bool> stopp{false};
  std::mutex mutex;
  QByteArray gelesen;
};

TEST_F(XonXoffPtyTest, XoffHoldsTheSendUntilXonAndNothingIsLost) {
  startePeer(3000);
  engine.SendDaten = cp1252::encode(daten);
  engine.DatenSenden(nullptr);
  EXPECT_TRUE(senke.fehler.isEmpty()) << senke.fehler.value(0).second.toStdString();
  EXPECT_FALSE(fehler);
  EXPECT_FALSE(senke.statusVerlauf.filter("warte auf XON Signal von Maschine").isEmpty());
  EXPECT_EQ(alles(daten.size()), daten.toLatin1());
}

TEST_F(XonXoffPtyTest, WithoutXonTheTimeOutEndsTheSendAs10611) {
  startePeer(-1);
  senke.beiNachrichten = [this] {
    if (senke.sendeStatus.contains("warte auf XON")) senke.timeout = true;
  };
  engine.SendDaten = cp1252::encode(daten);
  engine.DatenSenden(nullptr);
  ASSERT_EQ(senke.fehler.size(), 1);
  EXPECT_EQ(senke.fehler[0].first, "Fehler (106.11) Senden (Daten)");
  EXPECT_EQ(senke.ergebnis, "Timeout beim Senden (XON nicht empfangen)");
  EXPECT_TRUE(fehler);
}

// The machine stops the line with XOFF for longer than a write waits: the
// window's events keep coming all the while, and the program arrives whole.
TEST_F(XonXoffPtyTest, AnXoffPauseLeavesTheEventsGoing) {
  drv.SetOutputTimeout(3000);
  startePeer(2000);
  QElapsedTimer uhr;
  uhr.start();
  qint64 zuletzt = 0, luecke = 0;
  senke.beiNachrichten = [&] {
    luecke = std::max(luecke, uhr.elapsed() - zuletzt);
    zuletzt = uhr.elapsed();
  };
  engine.SendDaten = cp1252::encode(daten);
  engine.DatenSenden(nullptr);
  EXPECT_TRUE(senke.fehler.isEmpty()) << senke.fehler.value(0).second.toStdString();
  EXPECT_EQ(alles(daten.size()), daten.toLatin1());
  EXPECT_GT(uhr.elapsed(), 1500) << "the XOFF held nothing";
  // A loaded machine may come late now and then; the write's 3 s do not.
  EXPECT_LT(luecke, 1000);
}

// Esc while a slow machine takes the program: the send stops where it is and
// says so, well before the program's end.
TEST_F(XonXoffPtyTest, EscStopsASendToASlowReader) {
  drv.SetSwFlow(sfNONE);
  QString gross;
  for (qint64 i = 0; gross.size() < 1000000; ++i)
    gross += QStringLiteral("N%1 G1 X%2 Y%3 F%4\r\n").arg(i).arg((i * 7919) % 1000).arg((i * 104729) % 997).arg(100 + i % 400);
  startePeer(-2, true);
  senke.beiNachrichten = [&] {
    if (anzahlGelesen() > 50000) senke.esc = true;
  };
  engine.SendDaten = cp1252::encode(gross);
  engine.DatenSenden(nullptr);
  ASSERT_EQ(senke.fehler.size(), 1);
  EXPECT_EQ(senke.fehler[0].first, "Fehler (106.13) Senden (Daten)");
  EXPECT_TRUE(senke.fehler[0].second.startsWith("Senden mit der ESC Taste abgebrochen! (Zeichen Nr.: "))
      << senke.fehler[0].second.toStdString();
  EXPECT_EQ(senke.ergebnis, "Senden mit der ESC Taste abgebrochen!");
  EXPECT_TRUE(fehler);
  EXPECT_LT(anzahlGelesen(), gross.size() / 2);
}

// The machine hangs up the line in the middle of a program: the send ends
// at once and says so, instead of waiting out the write's time-out and
// blaming a full buffer.
TEST_F(XonXoffPtyTest, AHungUpLineIsToldAsSuchAtOnce) {
  drv.SetSwFlow(sfNONE);
  drv.SetOutputTimeout(10000);
  QString gross;
  for (qint64 i = 0; gross.size() < 1000000; ++i)
    gross += QStringLiteral("N%1 G1 X%2 Y%3\r\n").arg(i).arg((i * 7919) % 1000).arg((i * 104729) % 997);
  peer = std::thread([this] {
    char puffer[1024];
    qsizetype n = 0;
    while (n < 30000) {
      pollfd p{pty.master, POLLIN, 0};
      if (::poll(&p, 1, 10) > 0) n += std::max<ssize_t>(0, ::read(pty.master, puffer, sizeof puffer));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(pty.master);
    pty.master = -1;
  });
  QElapsedTimer uhr;
  uhr.start();
  engine.SendDaten = cp1252::encode(gross);
  engine.DatenSenden(nullptr);
  EXPECT_LT(uhr.elapsed(), 8000) << "the send waited out the write's time-out";
  ASSERT_EQ(senke.fehler.size(), 1);
  EXPECT_EQ(senke.fehler[0].first, "Fehler (106.13) Senden (Daten)");
  EXPECT_TRUE(senke.fehler[0].second.startsWith(
      "Leitung von der Gegenstelle getrennt (Eingabe-/Ausgabefehler)! (Zeichen Nr.: "))
      << senke.fehler[0].second.toStdString();
  EXPECT_EQ(senke.ergebnis, "Leitung von der Gegenstelle getrennt (Eingabe-/Ausgabefehler)!");
  EXPECT_TRUE(fehler);
}

} // namespace
