// The block protocol engine against a scripted control on the test port and
// the fake clock: telegram forms, the answer wait with its repeats and its wait
// for the machine, reception with its checks, and the program send by lines.
#include "platform/TestPort.h"
#include "port/CommPortDriver.h"
#include "support/TestHelpers.h"
#include "tests/port/BLOCKSteuerung.h"

#include <stdexcept>

using namespace block;

namespace {

// The driver hands over received bytes as one 16-bit unit each. Only the low byte is kept, so 0xC4
// compares as the byte that was on the line.
QByteArray bytes(const char16_t* p, quint32 n) {
  QByteArray b;
  for (quint32 i = 0; i < n; ++i) b.append(char(quint8(p[i])));
  return b;
}

// The tests look at the driver from both sides: steuerung shows what went out on the line, while
// spur, auftraege, empfangen and enden record what the driver reported to its owner through
// callbacks.
class BLOCKTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    port = InstalliereTestPort();
    steuerung = std::make_unique<Steuerung>(port);
    d.SetPollingDelay(65535);  // ticks come from the test
    d.SetProtokollMode(pkmBLOCK_H);
    d.LSV2LogfileActive = true;
    // An entry is the kind, padded to a fixed width, followed directly by the text, which is why
    // the expected strings contain runs of blanks.
    d.OnLSV2Logfile = [this](TCommPortDriver*, const QString& art, const char16_t* p, quint32 n) {
      spur << art + QString::fromUtf16(p, n);
    };
    // The order is noted as "function:data" before beiAuftrag runs, so a hook that changes the
    // port or sets an error text cannot affect the record.
    d.OnBLOCKOrder = [this](TCommPortDriver*, const QString& f, const QString& daten, QString& fehler) {
      auftraege << f + u':' + daten;
      if (beiAuftrag) beiAuftrag(f, fehler);
    };
    // Both lists grow together, so the same index means the same call. The end flag has to be read
    // here, inside the callback, since the driver has taken it back by the time the tick returns.
    d.OnReceiveData = [this](TCommPortDriver* s, const char16_t* p, quint32 n, quint32) {
      empfangen << bytes(p, n);
      enden << s->FProtokollUebertragungsEnde;
    };
    ASSERT_TRUE(d.Connect());
  }
  void TearDown() override {
    d.Disconnect();
    steuerung.reset();
    setzePortFabrik({});
    MilloraTest::TearDown();
  }
  // The transfer engine's way of sending a program (init call, one call per
  // character while they succeed, end-of-file call).
  bool sendeProgramm(const QString& text) {
    // The caller sets the phase for the first and the last call; the null character given with
    // them is no program data. Stopping at the first false leaves the reason for the failure in
    // FLSV2SendError.
    d.FLSV2SendError.clear();
    d.LSV2BlockRecord.LSV2DateiSendPhase = ldInitphase;
    if (!d.SendChar(QChar(0))) return false;
    for (QChar c : text)
      if (!d.SendChar(c)) return false;
    d.LSV2BlockRecord.LSV2DateiSendPhase = ldDateiendephase;
    return d.SendChar(QChar(0));
  }
  // Adds to whatever is still unread and gives the driver one single tick, so everything a test
  // expects from these bytes must happen within that tick.
  void empfange(const QByteArray& daten) {
    port->eingang += daten;
    d.TimerWndProc();
  }

  TestUhr uhr_;
  std::shared_ptr<TestPortZustand> port;
  std::unique_ptr<Steuerung> steuerung;
  TCommPortDriver d;
  QStringList spur;
  QStringList auftraege;
  // Optional hook for an order; what it writes into the second argument is the owner's error
  // answer to the machine.
  std::function<void(const QString&, QString&)> beiAuftrag;
  QList<QByteArray> empfangen;
  QList<bool> enden;
};

} // namespace

// The line puts the type letter in front and the PC puts it behind a dot, so H123 and 123.H are
// the same program. The table checks both directions, including the empty name.
TEST_F(BLOCKTest, NamesConvertBetweenLineAndPc) {
  struct Fall {
    const char* block;
    const char* datei;
  };
  for (const Fall f : {Fall{"H123", "123.H"}, Fall{"", ""}, Fall{"I7", "7.I"}}) {
    EXPECT_EQ(d.GetFileNameFromBLOCKName(QString::fromLatin1(f.block)), QString::fromLatin1(f.datei));
    EXPECT_EQ(d.GetBLOCKNameFromFileName(QString::fromLatin1(f.datei)), QString::fromLatin1(f.block));
  }
  EXPECT_EQ(d.GetBLOCKNameFromFileName(QStringLiteral("123.HX")), QStringLiteral("H123"))
      << "only the first letter of the extension";
  EXPECT_EQ(d.GetBLOCKNameFromFileName(QStringLiteral("A.B.C")), QStringLiteral("BA")) << "the first dot counts";
  // Without a dot only the first character is left.
  EXPECT_EQ(d.GetBLOCKNameFromFileName(QStringLiteral("123")), QStringLiteral("1"));
  // Of the 150 digits 99 are kept, and the extension still follows in full.
  const QString lang = u'H' + QString(150, u'9');
  EXPECT_EQ(d.GetFileNameFromBLOCKName(lang), QString(99, u'9') + QStringLiteral(".H"));
}

// A, F, D and X make framed telegrams, with SOH for A and F and STX for D and X; only A adds the
// letter E to the data. E and U send a single control character and leave the name out.
TEST_F(BLOCKTest, EachFunctionHasItsTelegramForm) {
  struct Fall {
    const char* funktion;
    QByteArray erwartet;
    bool dc1;
  };
  // "H123" with the request letter E: the XOR of 01 48 31 32 33 45 17 is 2B, the last byte. A DC1,
  // where it is switched on, follows after this check character and is not part of it.
  const QByteArray anforderung("\x01\x48\x31\x32\x33\x45\x17\x2B", 8);
  for (const Fall& f : {Fall{"A", anforderung, false},
                        Fall{"A", anforderung + DC1, true},
                        Fall{"F", tel(SOH, "H123"), false},
                        Fall{"D", tel(STX, "H123"), false},
                        Fall{"X", tel(STX, "H123"), false},
                        Fall{"E", QByteArray(1, ETX), false},
                        Fall{"U", QByteArray(1, EOT), false}}) {
    SCOPED_TRACE(f.funktion);
    // A new control reads the record from its beginning, so old telegrams left in it would be
    // taken as new ones and answered again.
    port->geschrieben.clear();
    steuerung.reset();  // the old control lets go of the port before the new one takes it
    steuerung = std::make_unique<Steuerung>(port);
    // Both ends have to agree: otherwise the control would list the DC1 as a character of its own.
    steuerung->mitDC1 = f.dc1;
    d.DataBLOCKMitchDC1Senden = f.dc1;
    EXPECT_TRUE(d.SendDataBLOCK(QString::fromLatin1(f.funktion), QStringLiteral("H123")));
    EXPECT_EQ(port->geschrieben, f.erwartet);
    EXPECT_TRUE(d.FLSV2SendError.isEmpty());
  }
  EXPECT_TRUE(port->eingang.isEmpty()) << "ETX and EOT are not answered";
  EXPECT_TRUE(d.IsPolling());
}

// A telegram goes out at most three times. Two refusals followed by an ACK still count as success,
// while the third refusal ends the send with an error.
TEST_F(BLOCKTest, NegativeAnswersRepeatTheTelegramTwice) {
  const QByteArray t = tel(SOH, "H123E");
  steuerung->antworten = {QByteArray(1, NAK), QByteArray(1, NAK), QByteArray(1, ACK)};
  EXPECT_TRUE(d.SendDataBLOCK(QStringLiteral("A"), QStringLiteral("H123")));
  EXPECT_EQ(steuerung->alles(), (QList<QByteArray>{t, t, t}));
  EXPECT_TRUE(spur.contains(QStringLiteral("Senden      : 1 mal negative Quittierungsantwort erhalten")));
  EXPECT_TRUE(spur.contains(QStringLiteral("Senden      : 2 mal negative Quittierungsantwort erhalten")));

  steuerung->antworten = {QByteArray(1, NAK), QByteArray(1, NAK), QByteArray(1, NAK)};
  EXPECT_FALSE(d.SendDataBLOCK(QStringLiteral("A"), QStringLiteral("H123")));
  // The control's list was not emptied, so three telegrams from the first send and three from the
  // second make six.
  EXPECT_EQ(steuerung->alles().size(), 6);
  EXPECT_EQ(d.FLSV2SendError, QStringLiteral("3 mal negative Quittierungsantwort erhalten"));
  EXPECT_EQ(spur.last(), QStringLiteral("Senden      : 3 mal negative Quittierungsantwort erhalten"));
  EXPECT_EQ(d.LSV2BlockRecord.LSV2SendPhase, lsRuhephase);
}

// After six seconds on the fake clock without an answer the driver reports W and goes on waiting.
// Only an answer or a lost line ends that wait, and each row brings about one of them from inside
// the W order.
TEST_F(BLOCKTest, SilentMachineIsWaitedForWithoutLimitAfterTheSendTimeout) {
  struct Fall {
    const char* name;
    std::function<void()> danach;  // what happens once the driver reports waiting
    bool ergebnis;
    const char* fehler;
  };
  for (const Fall& f : {Fall{"ACK", [this] { port->eingang += ACK; }, true, ""},
                        Fall{"DSR faellt", [this] { port->leitungen = PortLeitung::Cts; }, false,
                             "Abbruch, DSR Signal von Maschine nicht gesetzt"}}) {
    SCOPED_TRACE(f.name);
    auftraege.clear();
    // The second row drops DSR, so both signals are set anew for every row.
    port->leitungen = PortLeitung::Cts | PortLeitung::Dsr;
    steuerung->antworten = {QByteArray()};
    beiAuftrag = [&](const QString& funktion, QString&) {
      if (funktion == u"W") f.danach();
    };
    const qint64 start = uhr().tickMs();
    EXPECT_EQ(d.SendDataBLOCK(QStringLiteral("D"), QStringLiteral("N10")), f.ergebnis);
    EXPECT_GT(uhr().tickMs() - start, 6000);
    EXPECT_EQ(d.FLSV2SendError, QString::fromUtf8(f.fehler));
    // WE is reported only when the machine did answer; an abort shows in the error text instead.
    QStringList erwartet{QStringLiteral("W:Warte auf Bereitschaft von Maschine")};
    if (f.ergebnis) erwartet << QStringLiteral("WE:Warten auf Bereitschaft von Maschine beendet");
    EXPECT_EQ(auftraege, erwartet);
    EXPECT_TRUE(spur.contains(QStringLiteral("Senden      : Warte auf Empfangsbereitschaft")));
  }
  // The hook refers to the loop's own variable f, which no longer exists from here on.
  beiAuftrag = nullptr;

  // An answer just within the time raises no notice.
  auftraege.clear();
  steuerung->antworten = {QByteArray()};
  const qint64 t0 = uhr().tickMs();
  // The control's own callback is wrapped, not replaced, because it still has to read the
  // telegram. The ACK comes at 5990 ms, ten short of the limit, and the check for empty input
  // keeps it from piling up.
  port->beiStatus = [this, t0, inner = port->beiStatus](TestPortZustand& z) {
    inner(z);
    if (uhr().tickMs() - t0 >= 5990 && z.eingang.isEmpty()) z.eingang += ACK;
  };
  EXPECT_TRUE(d.SendDataBLOCK(QStringLiteral("D"), QStringLiteral("N10")));
  EXPECT_LE(uhr().tickMs() - t0, 6000);
  EXPECT_TRUE(auftraege.isEmpty());
}

// Over TCP there is no DSR signal to watch, so the wait has to ask the connection itself. The peer
// takes the complete telegram and is gone right after it, before any answer.
TEST_F(BLOCKTest, LostTcpConnectionEndsTheWait) {
  d.Disconnect();
  bool verbunden = true;
  QByteArray netz;
  d.SetSchnittstType(stTCPIP);
  d.OnTCPIPIfConnected = [&] { return verbunden; };
  d.OnTCPIPSendeString = [&](const QString& s) {
    netz += s.toLatin1();
    verbunden = false;  // the peer goes away after the telegram
    return int(s.size());
  };
  d.ConnectTCPIP();
  const qint64 t0 = uhr().tickMs();
  EXPECT_FALSE(d.SendDataBLOCK(QStringLiteral("D"), QStringLiteral("N10")));
  EXPECT_EQ(netz, tel(STX, "N10"));
  EXPECT_EQ(d.FLSV2SendError, QStringLiteral("Schnittstelle nicht verbunden"));
  // Far below the six seconds after which a silent machine would be reported.
  EXPECT_LT(uhr().tickMs() - t0, 100) << "no waiting for a line that is gone";
}

TEST_F(BLOCKTest, ErrorAnswersAbortTheSend) {
  // The machine answers with an error telegram, which is acknowledged and reported.
  steuerung->antworten = {tel(SOH, "Speicher voll")};
  EXPECT_FALSE(d.SendDataBLOCK(QStringLiteral("D"), QStringLiteral("N10")));
  EXPECT_EQ(d.FLSV2SendError, QStringLiteral("Abbruch, Fehlerantwort erhalten Speicher voll"));
  // The ACK at the end is the driver's, for the machine's error telegram; N10 itself is not sent
  // again.
  EXPECT_EQ(steuerung->alles(), (QList<QByteArray>{tel(STX, "N10"), QByteArray(1, ACK)}));
  EXPECT_EQ(auftraege, QStringList{QStringLiteral("F:Speicher voll")});

  // A character that starts no telegram is answered with the error telegram.
  steuerung->gesendet.clear();
  // The second answer is for the error telegram the driver sends in reply to the "?"; that
  // telegram has to be acknowledged as well.
  steuerung->antworten = {QByteArray("?"), QByteArray(1, ACK)};
  EXPECT_FALSE(d.SendDataBLOCK(QStringLiteral("D"), QStringLiteral("N10")));
  EXPECT_EQ(d.FLSV2SendError, QStringLiteral("Abbruch, Fehlerantwort erhalten Blockstartzeichen falsch"));
  EXPECT_EQ(steuerung->alles(), (QList<QByteArray>{tel(STX, "N10"), tel(SOH, "Abbruch Blockstart falsch")}));
  EXPECT_EQ(d.LSV2BlockRecord.LSV2SendPhase, lsRuhephase);
  EXPECT_TRUE(d.IsPolling());
}

TEST_F(BLOCKTest, TelegramsThatCannotGoOutAreRefused) {
  // The telegram for N10 is six bytes long (STX, three characters, ETB, check character), so half
  // of it stays behind and the send must give up.
  port->ausgangKapazitaet = 3;  // the line takes three bytes, then nothing more
  port->ausgangFliesst = false;
  EXPECT_FALSE(d.SendDataBLOCK(QStringLiteral("D"), QStringLiteral("N10")));
  EXPECT_EQ(d.FLSV2SendError, QStringLiteral("Timeout, Buffer voll"));
  port->ausgangKapazitaet = 0xFFFFFFFF;
  port->ausgangFliesst = true;

  // Longer than the machine's telegram buffer.
  port->geschrieben.clear();
  // STX, ETB and the check character add three bytes: 1022 characters would make 1025 and are
  // refused before anything is written, while 1021 make exactly 1024 and still go out.
  EXPECT_FALSE(d.SendDataBLOCK(QStringLiteral("D"), QString(1022, u'X')));
  EXPECT_EQ(d.FLSV2SendError, QStringLiteral("Sendebuffer unerwartet voll"));
  EXPECT_TRUE(port->geschrieben.isEmpty());
  EXPECT_TRUE(d.SendDataBLOCK(QStringLiteral("D"), QString(1021, u'X')));

  // A character the line cannot carry is a range error, before anything is sent.
  port->geschrieben.clear();
  EXPECT_THROW(d.SendDataBLOCK(QStringLiteral("F"), QStringLiteral("\u03C0.H")), std::out_of_range);
  EXPECT_TRUE(port->geschrieben.isEmpty());
  EXPECT_TRUE(d.IsPolling());
}

// The closing letter of an SOH telegram decides what it is: A announces a program and E requests
// one, while "Band leer" has neither and is taken as an error text. STX telegrams carry one
// program line each.
TEST_F(BLOCKTest, ProgramArrivesLineByLineAsTheTelegramsCarryIt) {
  empfange(tel(SOH, "H123A"));
  EXPECT_EQ(port->geschrieben, QByteArray(1, ACK));
  EXPECT_EQ(auftraege, QStringList{QStringLiteral("A:H123")});
  // The recording callback does not store the name, so the test does; the P and U orders below
  // carry it.
  d.FProtokollDateiname = QStringLiteral("123.H");  // as the owner takes the announcement

  empfange(tel(STX, "N10 G01 X\xC4\x80"));
  empfange(tel(STX, "N20 M30"));
  empfange(QByteArray(1, ETX) + EOT);
  // One ACK from the announcement and two for the lines; ETX and EOT get none.
  EXPECT_EQ(port->geschrieben, QByteArray(3, ACK));
  // The bytes C4 80 pass through one by one and are not read as UTF-8. The empty third call is the
  // end of the program, the only one with the end flag set.
  EXPECT_EQ(empfangen, (QList<QByteArray>{"N10 G01 X\xC4\x80", "N20 M30", ""}));
  EXPECT_EQ(enden, (QList<bool>{false, false, true}));
  EXPECT_EQ(auftraege, (QStringList{QStringLiteral("A:H123"), QStringLiteral("P:123.H"), QStringLiteral("U:123.H")}));
  EXPECT_FALSE(d.FProtokollUebertragungsEnde);
  EXPECT_EQ(d.LSV2BlockRecord.LSV2EmpfPhase, leRuhephase);

  // A request for readiness only, an error text, and an answer from the owner.
  port->geschrieben.clear();
  auftraege.clear();
  beiAuftrag = [](const QString& funktion, QString& fehler) {
    if (funktion == u"E") fehler = QStringLiteral("Datei nicht vorhanden!");
  };
  empfange(tel(SOH, "E"));
  empfange(tel(SOH, "H9E"));
  empfange(tel(SOH, "Band leer"));
  EXPECT_EQ(auftraege, (QStringList{QStringLiteral("E:"), QStringLiteral("E:H9"), QStringLiteral("F:Band leer")}));
  const QList<QByteArray> alle = steuerung->alles();
  // ACK and error telegram for "E", the same pair for "H9E", and a single ACK for the error text.
  // Only the last five entries count, as the list still holds the ACKs of the reception above.
  EXPECT_EQ(alle.mid(alle.size() - 5),
            (QList<QByteArray>{QByteArray(1, ACK), tel(SOH, "Datei nicht vorhanden!"), QByteArray(1, ACK),
                               tel(SOH, "Datei nicht vorhanden!"), QByteArray(1, ACK)}));
  EXPECT_EQ(d.FLSV2ReciveError, QStringLiteral("Band leer"));
}

// A sender that does not wait for each acknowledgement (over a socket all its
// telegrams come in one piece) loses none of them.
TEST_F(BLOCKTest, TelegramsThatComeInOnePieceAreAllTakenAndAcknowledged) {
  // The name has to be set inside the order: all the telegrams are handled in one tick, so the
  // test gets no chance to do it between them.
  beiAuftrag = [this](const QString& funktion, QString&) {
    if (funktion == u"A") d.FProtokollDateiname = QStringLiteral("123.H");
  };
  empfange(tel(SOH, "H123A") + tel(STX, "N10 G01 X\xC4\x80") + tel(STX, "N20 M30") + ETX + EOT);
  EXPECT_EQ(port->geschrieben, QByteArray(3, ACK));
  EXPECT_EQ(empfangen, (QList<QByteArray>{"N10 G01 X\xC4\x80", "N20 M30", ""}));
  EXPECT_EQ(enden, (QList<bool>{false, false, true}));
  EXPECT_EQ(auftraege, (QStringList{QStringLiteral("A:H123"), QStringLiteral("P:123.H"), QStringLiteral("U:123.H")}));
  EXPECT_EQ(d.LSV2BlockRecord.LSV2EmpfPhase, leRuhephase);
}

TEST_F(BLOCKTest, WrongCheckCharacterIsAskedForTwiceThenTheTelegramIsGivenUp) {
  QByteArray falsch = tel(STX, "N10");
  // Flips one bit of the check character, here from 5A to 1A in hexadecimal; the data stay intact.
  falsch.back() = char(falsch.back() ^ 0x40);
  d.FProtokollDateiname = QStringLiteral("123.H");
  empfange(falsch);
  empfange(falsch);
  empfange(tel(STX, "N10"));
  // Two NAKs for the wrong telegrams and an ACK for the correct one, whose data are handed on just
  // once.
  EXPECT_EQ(port->geschrieben, QByteArray("\x15\x15\x06"));
  EXPECT_EQ(empfangen, QList<QByteArray>{"N10"});
  EXPECT_TRUE(spur.contains(QStringLiteral("Empfangen   : 2 mal Prüfzeichen BCC im Telegramm falsch")));

  port->geschrieben.clear();
  empfangen.clear();
  enden.clear();
  // The good telegram above has started the count afresh, so it again takes three wrong ones
  // before the driver gives up. The third is still answered with NAK.
  for (int i = 0; i < 3; ++i) empfange(falsch);
  EXPECT_EQ(port->geschrieben, QByteArray(3, NAK));
  EXPECT_EQ(d.FLSV2ReciveError, QStringLiteral("3 mal Prüfzeichen BCC im Telegramm falsch"));
  EXPECT_EQ(empfangen, QList<QByteArray>{QByteArray()}) << "the reception ends";
  // An empty call without the end flag tells the owner that the reception broke off, in contrast
  // to the regular end after ETX, where the flag is set.
  EXPECT_EQ(enden, QList<bool>{false});
  EXPECT_TRUE(d.FProtokollDateiname.isEmpty());

  // A telegram without data cannot be checked either.
  port->geschrieben.clear();
  // Start, ETB and check character only, three bytes in all; it is turned down as too short
  // although the check character is right.
  empfange(tel(STX, ""));
  EXPECT_EQ(port->geschrieben, QByteArray(1, NAK));
  EXPECT_TRUE(spur.contains(QStringLiteral("Empfangen   : zu kurzes Telegramm erhalten")));
}

TEST_F(BLOCKTest, StrayCharacterWhileIdleIsAnsweredWithAnErrorTelegram) {
  struct Fall {
    QByteArray zeichen;
    bool fehler;
  };
  // Null and DC1 may turn up between telegrams and are passed over in silence. 0xFF is included
  // because it is negative where char is signed.
  for (const Fall& f : {Fall{QByteArray(1, '\0'), false}, Fall{QByteArray(1, DC1), false},
                        Fall{"X", true}, Fall{"\xFF", true}}) {
    SCOPED_TRACE(int(quint8(f.zeichen[0])));
    steuerung->gesendet.clear();
    empfange(f.zeichen);
    if (f.fehler) {
      EXPECT_EQ(steuerung->alles(), QList<QByteArray>{tel(SOH, "Abbruch Blockstart falsch")});
      EXPECT_EQ(d.FLSV2ReciveError, QStringLiteral("Blockstartzeichen falsch"));
    } else {
      EXPECT_TRUE(steuerung->alles().isEmpty());
    }
    EXPECT_EQ(d.LSV2BlockRecord.LSV2EmpfPhase, leRuhephase);
  }
}

// The line carries 02 41 17 78 42 17 79 11 in hexadecimal. Two places after the first ETB stands
// 42, so it is data; two places after the second stands 11, the DC1, so that one ends the
// telegram.
TEST_F(BLOCKTest, WithDc1ExpectedAnEtbWithoutDc1AfterItsCheckBelongsToTheData) {
  d.DataBLOCKMitchDC1Empfang = true;
  // The data hold an ETB; the two characters after it are not BCC and DC1.
  empfange(tel(STX, QByteArray("A\x17xB", 4)) + DC1);
  empfange(tel(STX, "N20") + DC1);
  EXPECT_EQ(empfangen, (QList<QByteArray>{QByteArray("A\x17xB", 4), "N20"}));
  EXPECT_EQ(port->geschrieben, QByteArray(2, ACK));
}

TEST_F(BLOCKTest, OverlongReceptionIsDroppedWithoutOverrunningTheBuffer) {
  // No ETB ever comes, so the telegram cannot end and only the driver's own limit stops it.
  // Nothing of it may reach the owner.
  empfange(STX + QByteArray(3000, 'X'));
  EXPECT_EQ(d.FLSV2ReciveError, QStringLiteral("Empfangs Buffer unerwartet voll"));
  EXPECT_TRUE(empfangen.isEmpty());
}

TEST_F(BLOCKTest, ProgramIsSentAsOneDataTelegramPerLineAndEndsWithEtx) {
  EXPECT_TRUE(sendeProgramm(QStringLiteral("N10 G00\r\nN20 X\u20AC\r\nN30 M30\r\n")));
  // Line ends are not sent, as each telegram stands for one line. The euro sign goes out as the
  // single byte 80 of Windows-1252.
  EXPECT_EQ(steuerung->alles(), (QList<QByteArray>{tel(STX, "N10 G00"), tel(STX, "N20 X\x80"), tel(STX, "N30 M30"),
                                                    QByteArray(1, ETX)}));
  EXPECT_EQ(d.LSV2BlockRecord.LSV2DateiSendPhase, ldRuhephase);

  // A long line goes in pieces of 509 characters; a last line without line end goes at the end.
  steuerung->gesendet.clear();
  EXPECT_TRUE(sendeProgramm(QString(600, u'X') + QStringLiteral("\r\nEND")));
  // 600 characters make one piece of 509 and one of 91, and the CR LF after them adds no empty
  // telegram. END is still held back when the end-of-file call comes, which sends it before ETX.
  EXPECT_EQ(steuerung->alles(), (QList<QByteArray>{tel(STX, QByteArray(509, 'X')), tel(STX, QByteArray(91, 'X')),
                                                    tel(STX, "END"), QByteArray(1, ETX)}));
}

TEST_F(BLOCKTest, FailedLineStopsTheProgramSend) {
  // The first ACK is for N10, and the three NAKs use up every attempt for N20.
  steuerung->antworten = {QByteArray(1, ACK), QByteArray(1, NAK), QByteArray(1, NAK), QByteArray(1, NAK)};
  EXPECT_FALSE(sendeProgramm(QStringLiteral("N10\r\nN20\r\nN30\r\n")));
  EXPECT_EQ(d.FLSV2SendError, QStringLiteral("3 mal negative Quittierungsantwort erhalten"));
  EXPECT_EQ(steuerung->alles().size(), 4) << "N10 once, N20 three times, nothing after";
  EXPECT_EQ(d.LSV2BlockRecord.LSV2DateiSendPhase, ldRuhephase);
  // The phase is back at rest, so characters are turned down until a new init call starts another
  // program.
  EXPECT_FALSE(d.SendChar(u'N')) << "a failed send takes no more characters";
}
