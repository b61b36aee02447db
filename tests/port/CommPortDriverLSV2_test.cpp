// The LSV2 engine against a scripted machine on the test port (serial form)
// and through the owner's TCP/IP events (TCP/IP form), byte for byte, with
// the fake clock.
#include "port/LSV2Skript.h"

#include "platform/Cp1252.h"
#include "platform/TestPort.h"
#include "port/CommPortDriver.h"
#include "support/TestHelpers.h"

#include <QTimer>
#include <optional>

using namespace lsv2test;

namespace {

// Keeps the low byte of each UTF-16 unit, so it suits text in which one character carries one
// telegram byte. The length comes from n, not from a terminator, so zero bytes inside a telegram
// survive.
QByteArray bytes(const char16_t* p, quint32 n) {
  QByteArray b;
  for (quint32 i = 0; i < n; ++i) b.append(char(quint8(p[i])));
  return b;
}

QString text(const QByteArray& b) { return cp1252::decode(b); }

// Byte strings are compared as hex text so that a failed check prints readable control bytes and
// zeros.
std::string hex(const QByteArray& b) { return b.toHex(' ').toStdString(); }

struct Auftrag {
  TLSV2TelegrammTyp typ;
  QString funktion;
  QByteArray daten;
  bool uebertragungsEnde;
};

// Holds one driver, the far end it talks to and records of what the driver's events reported. A
// test picks the serial or the TCP/IP form with one of the two connect helpers, queues machine
// bytes with liefere and then runs the driver by calling TimerWndProc or a send method.
class LSV2EngineTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    port = InstalliereTestPort();
    d.SetPollingDelay(65535);  // ticks come from the test
    d.SetProtokollMode(pkmLSV2_H);
    d.LSV2LogfileActive = true;
    // Each trace entry is the kind prefix joined directly to the text, which is why the tests look
    // for whole strings such as "Senden      : 1 mal ...", padding included.
    d.OnLSV2Logfile = [this](TCommPortDriver*, const QString& art, const char16_t* p, quint32 n) {
      spur << art + text(bytes(p, n));
    };
    // The end flag is copied at the moment of the event, because the driver can clear it again
    // before the test gets to look.
    d.OnReceiveData = [this](TCommPortDriver*, const char16_t* p, quint32 n, quint32) {
      empfangen.push_back({bytes(p, n), d.FProtokollUebertragungsEnde});
    };
  }
  // Both forms are closed because a test may have used either. The port factory is emptied so that
  // the test port does not stay installed for later tests.
  void TearDown() override {
    d.Disconnect();
    d.DisconnectTCPIP();
    setzePortFabrik({});
    MilloraTest::TearDown();
  }

  // The script reads what the driver wrote to the port and puts its answers into the port's input.
  // The returned reference points into the optional, so a later emplace ends its life, while the
  // status hook looks the script up at each call and follows the new one.
  Skript& seriellVerbinden() {
    EXPECT_TRUE(d.Connect());
    skript.emplace([this]() -> const QByteArray& { return port->geschrieben; },
                   [this](const QByteArray& b) { port->eingang += b; });
    // The machine advances inside the status hook, so its answers appear while the driver is still
    // busy in a blocking send.
    port->beiStatus = [this](TestPortZustand&) { skript->weiter(); };
    return *skript;
  }
  // The send event dereferences skript, which is filled only after ConnectTCPIP, so this order
  // relies on connecting without sending a telegram.
  Skript& tcpVerbindung() {
    d.SetSchnittstType(stTCPIP);
    // Read at each call, so a test drops the connection simply by setting verbunden to false.
    d.OnTCPIPIfConnected = [this] { return verbunden; };
    d.OnTCPIPSendeString = [this](const QString& s) {
      // The bytes must be recorded before the script advances, since the script decides on its
      // answer from gesendet. The answer then lies in the receive buffer before the send event
      // returns.
      gesendet += cp1252::encode(s);
      skript->weiter();
      return int(s.size());
    };
    d.ConnectTCPIP();
    skript.emplace([this]() -> const QByteArray& { return gesendet; },
                   [this](const QByteArray& b) { d.TCPIPReadFileInBufferString += b; });
    return *skript;
  }
  const QByteArray& geschrieben() const {
    return d.SchnittstType() == stTCPIP ? gesendet : port->geschrieben;
  }
  // Only queues the bytes on the side that matches the interface type; the driver has to be ticked
  // or be waiting before it takes them.
  void liefere(const QByteArray& b) {
    if (d.SchnittstType() == stTCPIP)
      d.TCPIPReadFileInBufferString += b;
    else
      port->eingang += b;
  }
  // An empty fehler accepts the order, any other text refuses it. As with the reception event, the
  // end flag is stored as it stood during the call.
  void auftraegeMit(const QString& fehler = QString()) {
    d.OnLSV2Order = [this, fehler](TCommPortDriver*, TLSV2TelegrammTyp typ, const QString& funktion,
                                   const QString& daten, QString& error) {
      auftraege.push_back({typ, funktion, cp1252::encode(daten), d.FProtokollUebertragungsEnde});
      error = fehler;
    };
  }
  // Sends a file through SendChar as the transfer engine does.
  bool sendeDatei(const QByteArray& inhalt) {
    // The phase is set from outside and the zero character only triggers it: the first call does
    // the opening work such as login and file command, so it can fail before any file byte is
    // passed.
    d.LSV2BlockRecord.LSV2DateiSendPhase = ldInitphase;
    if (!d.SendChar(QChar(0))) return false;
    for (char c : inhalt)
      if (!d.SendChar(QChar(cp1252::zeichen(quint8(c))))) return false;
    // The closing call flushes what is still buffered and ends the file. Its return value is not
    // used; success is judged by the error text, which must therefore be empty before the file
    // starts.
    d.LSV2BlockRecord.LSV2DateiSendPhase = ldDateiendephase;
    d.SendChar(QChar(0));
    return d.FLSV2SendError.isEmpty();
  }

  // An entry with no data and ende set marks the end of a reception, as opposed to a block of file
  // data.
  struct Empfang {
    QByteArray daten;
    bool ende;
  };
  // Clock and port state are declared ahead of the driver, so they are destroyed after it.
  TestUhr uhr_;
  std::shared_ptr<TestPortZustand> port;
  TCommPortDriver d;
  std::optional<Skript> skript;
  QByteArray gesendet;
  bool verbunden = true;
  QStringList spur;
  std::vector<Auftrag> auftraege;
  std::vector<Empfang> empfangen;
};

} // namespace

// --- sending telegrams ------------------------------------------------------------------

TEST_F(LSV2EngineTest, SerialLoginIsFramedWithItsBlockCheckAndHandshake) {
  // The block check is the XOR of command, data and ETX, without the framing DLE: 41 5F 4C 47
  // gives 15, FILE and its zero turn that into 13, and ETX 03 makes it 10. The check happens to
  // equal DLE here and still goes out as a single byte.
  seriellVerbinden().telegramm(H("10 02 41 5F 4C 47 46 49 4C 45 00 10 03 10"), seriell("T_OK"));
  EXPECT_TRUE(d.CheckLoginStatusLSV2(QStringLiteral("FILE"))) << d.FLSV2SendError.toStdString();
  EXPECT_EQ(hex(port->geschrieben), hex(skript->erwartet));
  EXPECT_EQ(d.LSV2BlockRecord.LSV2VerbStatus, lvBinServer);
  EXPECT_TRUE(d.IsPolling());

  const qsizetype vorher = port->geschrieben.size();
  EXPECT_TRUE(d.CheckLoginStatusLSV2(QStringLiteral("FILE")));
  EXPECT_EQ(port->geschrieben.size(), vorher) << "the same login is sent once";
}

TEST_F(LSV2EngineTest, TcpTelegramIsLengthCommandAndDataAndWaitsOnlyWhereAnAnswerIsDue) {
  struct Fall {
    const char* name;
    TLSV2TelegrammTyp typ;
    QByteArray befehl;
    QByteArray daten;
    QByteArray antwort;  // empty: the machine does not answer
    bool ergebnis;
    const char* fehler;
  };
  // On TCP the length counts the data alone: "SUB" after C_DM is announced as 3, though 7 bytes
  // follow the length. A refusal is worded differently by type, "Timeout" for the logout and
  // "Abbruch" for a command. An unknown type leaves an error text, yet its telegram is sent and
  // the result is true.
  const Fall faelle[] = {
      {"Login", ltA_Verbindung, "A_LG", QByteArray("FILE\0", 5), tcp("T_OK"), true, ""},
      {"Logout abgelehnt", ltA_Verbindung, "A_LO", {}, tcp("T_ER", QByteArray("\x02Nein\0", 6)), false,
       "Timeout, negative Quittierungsantwort erhalten"},
      {"Kommando abgelehnt", ltC_Kommando, "C_DM", "SUB", tcp("T_ER"), false,
       "Abbruch, negative Quittierungsantwort erhalten"},
      {"Kommando ohne Antwort", ltC_Kommando, "C_FD", "A.H", {}, false, "Timeout, keine Bestätigungsantwort erhalten"},
      {"Verzeichniseintrag", ltS_Senden, "S_DR", QByteArray(16, '\x10'), tcp("T_OK"), true, ""},
      {"Anfrage wartet nicht", ltR_Anfrage, "R_VR", {}, {}, true, ""},
      {"Versionsantwort wartet nicht", ltS_Senden, "S_VR", "Millora", {}, true, ""},
      {"unbekannter Typ", lt_Unbekannt, "Z_ZZ", {}, {}, true, "Telegrammtyp unbekannt"},
  };
  tcpVerbindung();
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // The script compares against everything sent so far, so each case needs an empty record and a
    // new script.
    gesendet.clear();
    skript.emplace([this]() -> const QByteArray& { return gesendet; },
                   [this](const QByteArray& b) { d.TCPIPReadFileInBufferString += b; });
    skript->wenn(tcp(f.befehl, f.daten), f.antwort);
    // Cases that succeed expect an empty text, which a message left by the case before would
    // spoil.
    d.FLSV2SendError.clear();
    const qint64 start = uhr().tickMs();
    EXPECT_EQ(d.SendDataLSV2(f.typ, text(f.befehl), text(f.daten)), f.ergebnis);
    EXPECT_EQ(d.FLSV2SendError, QString::fromUtf8(f.fehler));
    EXPECT_EQ(hex(gesendet), hex(skript->erwartet));
    // Picks the cases that succeed without an answer. The fake clock would have moved if the
    // driver had waited; the command without an answer is left out because it does run into its
    // timeout.
    if (f.antwort.isEmpty() && f.ergebnis) {
      EXPECT_EQ(uhr().tickMs(), start) << "returned without waiting";
    }
  }
  // The done-when form of the login.
  EXPECT_EQ(tcp("A_LG", QByteArray("FILE\0", 5)), H("00 00 00 05 41 5F 4C 47 46 49 4C 45 00"));
}

TEST_F(LSV2EngineTest, SerialSendGivesUpAfterThreeAttempts) {
  const QByteArray t = seriell("C_FD", "A.H");
  // The script covers the dialogue up to the last expected answer, and danach holds what the
  // driver adds on its own, such as the EOT after three unanswered ENQ.
  struct Fall {
    const char* name;
    std::function<void(Skript&)> maschine;
    QByteArray danach;  // what the driver writes after the scripted part
    const char* fehler;
  };
  // NAK is counted separately for the call and for the telegram: in the second case one ENQ is
  // accepted and the same telegram then goes out three times. DLE 1 where DLE 0 is due is not
  // retried at all, so a single ENQ is expected.
  const Fall faelle[] = {
      {"NAK auf jedes ENQ",
       [](Skript& s) { s.wenn(kEnq, kNak).wenn(kEnq, kNak).wenn(kEnq, kNak); }, {},
       "3 mal negative Aufforderungsantwort erhalten"},
      {"NAK auf jedes Telegramm",
       [&t](Skript& s) { s.wenn(kEnq, kDle0).wenn(t, kNak).wenn(t, kNak).wenn(t, kNak); }, {},
       "3 mal negative Quittierungsantwort erhalten"},
      {"keine Antwort", [](Skript& s) { s.wenn(kEnq).wenn(kEnq).wenn(kEnq); }, kEot,
       "Timeout, keine Quittierungsantwort erhalten"},
      {"Umschaltung abgewiesen", [](Skript& s) { s.wenn(kEnq, kDle1); }, {},
       "Datenübertragungsumschaltung abgewiesen"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // Disconnecting comes before clearing, so that nothing from the last case ends up in the new
    // record, and seriellVerbinden then supplies an empty script.
    d.Disconnect();
    port->geschrieben.clear();
    port->eingang.clear();
    f.maschine(seriellVerbinden());
    EXPECT_FALSE(d.SendDataLSV2(ltC_Kommando, QStringLiteral("C_FD"), QStringLiteral("A.H")));
    EXPECT_EQ(d.FLSV2SendError, QString::fromUtf8(f.fehler));
    EXPECT_EQ(hex(port->geschrieben), hex(QByteArray(skript->erwartet + f.danach)));
    EXPECT_TRUE(d.IsPolling());
  }
  EXPECT_TRUE(spur.contains(QStringLiteral("Senden      : 1 mal negative Quittierungsantwort erhalten")));
}

TEST_F(LSV2EngineTest, MachineThatCallsAtTheSameTimeSendsFirst) {
  auftraegeMit();
  Skript& s = seriellVerbinden();
  // The ENQ that meets the driver's own ENQ makes the driver give way: it answers DLE 0, takes the
  // machine's telegram, confirms it with DLE 1 and gets EOT. Its own C_FD never appears among the
  // expected bytes.
  s.wenn(kEnq, kEnq).wenn(kDle0, seriell("C_DM", QByteArray("SUB\0", 4))).wenn(kDle1, kEot);
  EXPECT_FALSE(d.SendDataLSV2(ltC_Kommando, QStringLiteral("C_FD"), QStringLiteral("A.H")));
  EXPECT_EQ(d.FLSV2SendError, QStringLiteral("Datenübertragungsumschaltung abgewiesen"));
  // The failed send leaves the machine's telegram to be dealt with; after this tick the order must
  // have reached the handler.
  d.TimerWndProc();
  EXPECT_EQ(hex(port->geschrieben), hex(s.erwartet));
  ASSERT_EQ(auftraege.size(), 1u);
  EXPECT_EQ(auftraege[0].funktion, QStringLiteral("DM"));
  EXPECT_EQ(auftraege[0].daten, QByteArray("SUB\0", 4));
}

// --- receiving telegrams ------------------------------------------------------------------

TEST_F(LSV2EngineTest, SerialTelegramIsAcknowledgedAndHandedOnUndoubled) {
  // The literal is split because "\x03B" would be read as one hex escape, and the length 8 is
  // given so that the final zero counts. The three 10 bytes in it travel doubled and must arrive
  // single.
  const QByteArray daten("A\x10\x03" "B\x10\x10" "C\0", 8);  // DLE ETX and DLE DLE inside the data
  auftraegeMit(QStringLiteral("Nein"));
  Skript& s = seriellVerbinden();
  s.wenn(kDle0, seriell("C_FD", daten)).wenn(kDle1, kEot);
  s.telegramm(seriell("T_ER", QByteArray("\x02Nein\0", 6)));  // the refusal goes back
  // The machine opens with ENQ, which sets off the whole script within one tick: reception,
  // handler call and the refusal sent back as a telegram of its own.
  liefere(kEnq);
  d.TimerWndProc();
  EXPECT_EQ(hex(port->geschrieben), hex(s.erwartet));
  ASSERT_EQ(auftraege.size(), 1u);
  EXPECT_EQ(auftraege[0].typ, ltC_Kommando);
  EXPECT_EQ(hex(auftraege[0].daten), hex(daten));
  EXPECT_EQ(d.LSV2BlockRecord.LSV2EmpfPhase, leRuhephase);
}

TEST_F(LSV2EngineTest, EachKindOfTelegramGetsItsAutomaticAnswer) {
  struct Fall {
    const char* name;
    QByteArray telegramm;
    bool mitHandler;
    const char* fehler;  // returned by the handler
    QByteArray antwort;
    int auftraege;
  };
  const QByteArray fehlerDaten("\x02Nein\0", 6);
  // A login is confirmed even when the handler returns an error. An accepted command gets no
  // automatic answer, since the handler has to send it. S_FL is confirmed but does not count as an
  // order because it goes to OnReceiveData. With no handler, requests and messages are refused
  // with T_ER.
  const Fall faelle[] = {
      {"unbekannt", tcp("Z_XX"), true, "", tcp("T_ER"), 0},
      {"Login", tcp("A_LG", QByteArray("FILE\0geheim\0", 12)), true, "Nein", tcp("T_OK"), 1},
      {"Logout", tcp("A_LO"), true, "", tcp("T_OK"), 1},
      {"Kommando abgelehnt", tcp("C_FD", "A.H"), true, "Nein", tcp("T_ER", fehlerDaten), 1},
      {"Kommando vom Handler beantwortet", tcp("C_DM", "SUB"), true, "", {}, 1},
      {"Anfrage ohne Handler", tcp("R_VR"), false, "", tcp("T_ER"), 0},
      {"Nachricht", tcp("M_DR", "x"), true, "", tcp("T_OK"), 1},
      {"Nachricht ohne Handler", tcp("M_DR"), false, "", tcp("T_ER"), 0},
      {"Quittungsnachricht", tcp("X_DR"), true, "", tcp("X_OK"), 1},
      {"Quittungsnachricht abgelehnt", tcp("X_DR"), true, "Nein", tcp("X_ER", fehlerDaten), 1},
      {"Dateidaten", tcp("S_FL", QByteArray("Z1\0", 3)), true, "", tcp("T_OK"), 0},
      {"Versionsantwort", tcp("S_VR", "TNC"), true, "", {}, 1},
      {"Kontrolle", tcp("T_OK"), true, "", {}, 1},
  };
  tcpVerbindung();
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    gesendet.clear();
    auftraege.clear();
    empfangen.clear();
    spur.clear();
    if (f.mitHandler)
      auftraegeMit(QString::fromUtf8(f.fehler));
    else
      d.OnLSV2Order = nullptr;
    liefere(f.telegramm);
    d.TimerWndProc();
    EXPECT_EQ(hex(gesendet), hex(f.antwort));
    EXPECT_EQ(int(auftraege.size()), f.auftraege);
  }
  // The login holds the access name only; no trace shows the password after it.
  d.OnLSV2Order = nullptr;
  // The 12 data bytes are the access name, a zero, the password and a zero. The trace was last
  // cleared for the final table case, so the checks below cover this login, which is accepted
  // without a handler.
  liefere(tcp("A_LG", QByteArray("FILE\0geheim\0", 12)));
  d.TimerWndProc();
  EXPECT_EQ(d.LSV2BlockRecord.LSV2VerbStatus, lvBinClient);
  EXPECT_EQ(d.LSV2BlockRecord.LoginPasswort, QStringLiteral("FILE"));
  EXPECT_FALSE(spur.join(u'|').contains(QStringLiteral("geheim")));
  EXPECT_TRUE(spur.join(u'|').contains(QStringLiteral("FILE")));
  // File data go to the reception, the control telegram's function is kept for a waiting send.
  ASSERT_TRUE(empfangen.empty());
  // No order handler is set any more, which shows that file data reach the reception without one.
  liefere(tcp("S_FL", QByteArray("Z1\0", 3)));
  d.TimerWndProc();
  ASSERT_EQ(empfangen.size(), 1u);
  EXPECT_EQ(empfangen[0].daten, QByteArray("Z1\0", 3));
  EXPECT_FALSE(empfangen[0].ende);
}

TEST_F(LSV2EngineTest, DamagedTelegramIsRefusedTwiceThenTheFileEnds) {
  QByteArray kaputt = seriell("S_FL", "X1");
  // Changes only the last byte, the block check, so framing and content stay valid and the check
  // alone can reject the telegram.
  kaputt[kaputt.size() - 1] = char(kaputt.back() ^ 0x55);
  auftraegeMit();
  // Set so that the clearing of the name after the third failure can be seen.
  d.FProtokollDateiname = QStringLiteral("P.H");
  Skript& s = seriellVerbinden();
  // The first two damaged copies are each answered with NAK. After the third the driver writes
  // nothing more, so the expected bytes are DLE 0, NAK, NAK.
  s.wenn(kDle0, kaputt).wenn(kNak, kaputt).wenn(kNak, kaputt);
  liefere(kEnq);
  d.TimerWndProc();
  EXPECT_EQ(hex(port->geschrieben), hex(s.erwartet));
  EXPECT_EQ(d.FLSV2ReciveError, QStringLiteral("3 mal Prüfzeichen BCC im Telegramm falsch"));
  ASSERT_EQ(empfangen.size(), 1u);
  EXPECT_TRUE(empfangen[0].daten.isEmpty());
  EXPECT_TRUE(empfangen[0].ende) << "the reception ends";
  EXPECT_TRUE(d.FProtokollDateiname.isEmpty()) << "what came is not saved under the name";
  EXPECT_TRUE(spur.contains(QStringLiteral("Empfangen   : 2 mal Prüfzeichen BCC im Telegramm falsch")));
}

TEST_F(LSV2EngineTest, TcpTelegramIsDecodedWhenCompleteAndATooShortOneTimesOut) {
  auftraegeMit();
  tcpVerbindung();
  const QByteArray t = tcp("C_DM", "SUB");
  // Five bytes are the four of the length and the first of the command, so the tick must keep them
  // and wait for the rest.
  liefere(t.left(5));
  d.TimerWndProc();
  EXPECT_TRUE(auftraege.empty());
  liefere(t.mid(5));
  d.TimerWndProc();
  ASSERT_EQ(auftraege.size(), 1u);
  EXPECT_EQ(auftraege[0].daten, QByteArray("SUB"));

  // A TCP telegram needs at least 8 characters, four of length and four of command. The first tick
  // takes note of these 7, and only a tick after the receive timeout reports them.
  liefere(H("00 00 00 00 54 5F 4F"));  // seven characters and then silence
  d.TimerWndProc();
  uhr_.vor(d.LSV2TimeoutReceive + 1);
  d.TimerWndProc();
  EXPECT_EQ(d.FLSV2ReciveError, QStringLiteral("zu kurzes Telegramm erhalten"));
  EXPECT_TRUE(spur.contains(QStringLiteral("Empfangen   : zu kurzes Telegramm erhalten")));

  // A length beyond the engine's buffer is skipped whole; the next telegram arrives intact.
  auftraege.clear();
  // The length 00 00 10 00 is 4096. Exactly that many data bytes have to be skipped, or the good
  // telegram directly behind them would be cut or misread.
  liefere(H("00 00 10 00") + "C_DM" + QByteArray(4096, 'Q') + t);
  d.TimerWndProc();
  EXPECT_EQ(d.FLSV2ReciveError, QStringLiteral("Empfangs Buffer unerwartet voll"));
  ASSERT_EQ(auftraege.size(), 1u);
  EXPECT_EQ(auftraege[0].daten, QByteArray("SUB"));
}

TEST_F(LSV2EngineTest, EndOfAnAnnouncedFileEndsTheReceptionOnce) {
  auftraegeMit();
  tcpVerbindung();
  d.FProtokollDateiname = QStringLiteral("P.H");
  // Block and end arrive together and are both handled in one tick, in order: first the data, then
  // an empty reception with the end flag.
  liefere(tcp("S_FL", QByteArray("Z1\0", 3)) + tcp("T_FD"));
  d.TimerWndProc();
  ASSERT_EQ(empfangen.size(), 2u);
  EXPECT_EQ(empfangen[0].daten, QByteArray("Z1\0", 3));
  EXPECT_TRUE(empfangen[1].daten.isEmpty());
  EXPECT_TRUE(empfangen[1].ende);
  ASSERT_EQ(auftraege.size(), 1u);
  EXPECT_EQ(auftraege[0].funktion, QStringLiteral("FD"));
  // T_FD itself carried no data; the driver puts the announced file name into the order.
  EXPECT_EQ(auftraege[0].daten, QByteArray("P.H"));
  EXPECT_TRUE(auftraege[0].uebertragungsEnde);
  // The flag holds only while the events run. If it stayed set, the next T_FD would look like a
  // file end to the handler.
  EXPECT_FALSE(d.FProtokollUebertragungsEnde);

  liefere(tcp("T_FD"));  // the end of a listing is no file end
  d.TimerWndProc();
  EXPECT_EQ(empfangen.size(), 2u);
  ASSERT_EQ(auftraege.size(), 2u);
  EXPECT_FALSE(auftraege[1].uebertragungsEnde);
}

TEST_F(LSV2EngineTest, WaitInsideAnotherWaitTakesOnlyItsOwnAnswer) {
  tcpVerbindung();
  bool innen = false;
  d.OnLSV2Order = [&](TCommPortDriver*, TLSV2TelegrammTyp typ, const QString&, const QString&, QString&) {
    // The type check is needed because control telegrams such as T_OK reach this handler as well,
    // and answering those would send C_CC again.
    if (typ == ltC_Kommando) innen = d.SendDataLSV2(ltC_Kommando, QStringLiteral("C_CC"), QString());
  };
  // The machine answers C_FD with a command of its own, so the handler sends C_CC while the outer
  // send is still waiting. Both T_OK then arrive at once: the inner wait must take just the first,
  // or the outer one would find no answer and time out.
  skript->wenn(tcp("C_FD", "A.H"), tcp("C_DM", "SUB")).wenn(tcp("C_CC"), tcp("T_OK") + tcp("T_OK"));
  EXPECT_TRUE(d.SendDataLSV2(ltC_Kommando, QStringLiteral("C_FD"), QStringLiteral("A.H")))
      << d.FLSV2SendError.toStdString();
  EXPECT_TRUE(innen);
  EXPECT_EQ(hex(gesendet), hex(skript->erwartet));
}

TEST_F(LSV2EngineTest, LoginHoldsForOneConnection) {
  tcpVerbindung();
  liefere(tcp("A_LG", QByteArray("FILE\0", 5)));
  d.TimerWndProc();
  EXPECT_EQ(d.LSV2BlockRecord.LSV2VerbStatus, lvBinClient);
  verbunden = false;
  // The driver learns of the lost connection on a tick, and that tick drops the login status and
  // the stored access name.
  d.TimerWndProc();
  EXPECT_EQ(d.LSV2BlockRecord.LSV2VerbStatus, lvNone);
  EXPECT_TRUE(d.LSV2BlockRecord.LoginPasswort.isEmpty());

  verbunden = true;
  // Login and logout in one delivery are handled in sequence, so the status ends where it began.
  liefere(tcp("A_LG", QByteArray("FILE\0", 5)) + tcp("A_LO"));
  d.TimerWndProc();
  EXPECT_EQ(d.LSV2BlockRecord.LSV2VerbStatus, lvNone);
}

// --- file send ---------------------------------------------------------------------------

TEST_F(LSV2EngineTest, FileGoesOutInBlocksAfterLoginAndFileCommand) {
  const QByteArray ok = tcp("T_OK");
  const QByteArray login = tcp("A_LG", QByteArray("FILE\0", 5));
  const QByteArray befehl = tcp("C_FL", QByteArray("P.H\0", 4));
  // The parameter d hides the fixture's driver inside this lambda.
  const auto fl = [](const QByteArray& d) { return tcp("S_FL", d); };
  struct Fall {
    const char* name;
    bool mitZeilenende;
    QByteArray datei;
    bool angefordert;  // the machine asked for the file: no login, no command
    std::vector<QByteArray> bloecke;
  };
  const QByteArray lang(600, 'x');
  // CR LF is replaced by a single zero, and a last line without it gets the zero too. The 600
  // characters are cut at 250, giving blocks of 250, 250 and 100, each with its own zero. Without
  // line-end blocks the three short lines share one block of 9 bytes.
  const Fall faelle[] = {
      {"eine Zeile je Block", true, "L1\r\nL2\r\nL3\r\n", false,
       {QByteArray("L1\0", 3), QByteArray("L2\0", 3), QByteArray("L3\0", 3)}},
      {"Rest ohne Zeilenende", true, "L1\r\nL2", false, {QByteArray("L1\0", 3), QByteArray("L2\0", 3)}},
      {"lange Zeile wird geteilt", true, lang + "\r\n", false,
       {lang.left(250) + '\0', lang.mid(250, 250) + '\0', lang.mid(500) + '\0'}},
      {"ohne Zeilenende-Bloecke", false, "L1\r\nL2\r\nL3\r\n", false, {QByteArray("L1\0L2\0L3\0", 9)}},
      {"angefordert", true, "L1\r\n", true, {QByteArray("L1\0", 3)}},
  };
  tcpVerbindung();
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // Forgets the login of the previous case. A login already made is not sent again, so the
    // script would otherwise wait for one that does not come.
    d.ResetLSV2();
    gesendet.clear();
    skript.emplace([this]() -> const QByteArray& { return gesendet; },
                   [this](const QByteArray& b) { d.TCPIPReadFileInBufferString += b; });
    // A request as the last telegram type tells the driver that the machine asked for the file, so
    // it starts directly with the data.
    if (f.angefordert)
      d.LSV2BlockRecord.TelegrammTyp = ltR_Anfrage;
    else
      skript->wenn(login, ok).wenn(befehl, ok);
    for (const QByteArray& b : f.bloecke) skript->wenn(fl(b), ok);
    // No answer is scripted for T_FD, so the driver must finish without waiting for one.
    skript->wenn(tcp("T_FD"));
    d.LSV2BlockEndeMitZeilenende = f.mitZeilenende;
    d.FProtokollSendDateiname = QStringLiteral("P.H");
    EXPECT_TRUE(sendeDatei(f.datei)) << d.FLSV2SendError.toStdString();
    EXPECT_EQ(hex(gesendet), hex(skript->erwartet));
    EXPECT_EQ(d.LSV2BlockRecord.LSV2DateiSendPhase, ldRuhephase);
  }
}

TEST_F(LSV2EngineTest, FileByteDleIsDoubledOnTheSerialLineAndCountedOnceInTheCheck) {
  Skript& s = seriellVerbinden();
  d.LSV2BlockRecord.TelegrammTyp = ltR_Anfrage;
  // In the block check the DLE counts once: command S_FL gives 06, the block A 10 B 00 makes it
  // 15, and ETX makes it 16. Counting the doubled byte twice would give 06.
  const QByteArray block("A\x10" "B\0", 4);
  s.telegramm(seriell("S_FL", block), seriell("T_OK"));
  s.telegramm(seriell("T_FD"));
  EXPECT_TRUE(sendeDatei("A\x10" "B\r\n")) << d.FLSV2SendError.toStdString();
  EXPECT_EQ(hex(port->geschrieben), hex(s.erwartet));
  EXPECT_TRUE(s.erwartet.contains(QByteArray("A\x10\x10" "B", 4)));
}

TEST_F(LSV2EngineTest, FailedBlockEndsTheFileSend) {
  tcpVerbindung();
  d.LSV2BlockRecord.TelegrammTyp = ltR_Anfrage;
  // Only the first block is scripted. After its refusal neither the second line nor T_FD may go
  // out.
  skript->wenn(tcp("S_FL", QByteArray("L1\0", 3)), tcp("T_ER"));
  EXPECT_FALSE(sendeDatei("L1\r\nL2\r\n"));
  EXPECT_EQ(d.FLSV2SendError, QStringLiteral("Timeout, negative Quittierungsantwort erhalten"));
  EXPECT_EQ(d.LSV2BlockRecord.LSV2DateiSendPhase, ldRuhephase);
  EXPECT_FALSE(d.SendChar(u'x')) << "nothing more goes out";
  EXPECT_EQ(gesendet, skript->erwartet);
}

TEST_F(LSV2EngineTest, DncSendStartsWithStatusAndWaitsAsLongAsTheMachineAsks) {
  auftraegeMit();
  tcpVerbindung();
  // Switches the opening to a login as DNC, a status command and C_NC with the file name, and the
  // blocks from S_FL to S_NC.
  d.LSV2BlockRecord.DNCModusAktiv = true;
  d.FProtokollSendDateiname = QStringLiteral("P.H");
  const QByteArray ok = tcp("T_OK");
  // After the machine's "wait" the driver waits without a time limit until the machine resumes.
  QTimer weiter;
  qint64 warteStart = 0;
  // The timer fires on each pass of the event loop but holds back until the fake clock has moved
  // three send timeouts, long enough for an ordinary wait to have failed. It depends on the driver
  // handling Qt events while it waits.
  QObject::connect(&weiter, &QTimer::timeout, [&] {
    if (uhr().tickMs() - warteStart < 3 * d.LSV2TimeoutSend) return;
    weiter.stop();
    liefere(tcp("M_DR"));
  });
  // T_BD confirms the first block and asks for a pause, so L1 is not repeated. After M_DR the
  // driver sends C_NC without a name and goes on with L2. In this wait M_DR gets no T_OK, unlike a
  // message that arrives at rest.
  skript->wenn(tcp("A_LG", QByteArray("DNC\0", 4)), ok)
      .wenn(tcp("C_ST", QByteArray("\0\x02\0", 3)), ok)
      .wenn(tcp("C_NC", QByteArray("P.H\0", 4)), ok)
      .wenn(tcp("S_NC", QByteArray("L1\0", 3)), tcp("T_BD"))
      .wenn(tcp("C_NC"), ok)
      .wenn(tcp("S_NC", QByteArray("L2\0", 3)), ok)
      .wenn(tcp("T_FD"));
  // Replaces the fixture's send event and so must do its work too, recording first and then
  // advancing the script. In between it notes when the first block left and starts the timer.
  d.OnTCPIPSendeString = [&](const QString& s) {
    gesendet += cp1252::encode(s);
    if (gesendet.endsWith(tcp("S_NC", QByteArray("L1\0", 3)))) {
      warteStart = uhr().tickMs();
      weiter.start(0);
    }
    skript->weiter();
    return int(s.size());
  };
  EXPECT_TRUE(sendeDatei("L1\r\nL2\r\n")) << d.FLSV2SendError.toStdString();
  EXPECT_EQ(hex(gesendet), hex(skript->erwartet));
  EXPECT_TRUE(spur.contains(QStringLiteral("Senden      : DNC Modus, warten Info erhalten")));
  EXPECT_TRUE(spur.contains(QStringLiteral("Senden      : DNC Modus, weitersenden Info erhalten")));
}
