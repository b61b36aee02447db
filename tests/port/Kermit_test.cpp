// The Kermit engine over a fake transport: the driver in TCP/IP mode, the test
// playing the other side packet by packet, the fake clock for time-outs. Also
// two drivers against each other for whole transfers.
#include "platform/Cp1252.h"
#include "port/CommPortDriver.h"
#include "KermitGegenstelle.h"
#include "port/KermitPaket.h"
#include "support/TestHelpers.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QSet>
#include <ostream>

// The tests drive a TCommPortDriver through two callbacks: what it sends is cut into packets,
// recorded in gesendet and handed to a scripted peer, whose answer is back in the input buffer
// before the write returns. Sending tests feed characters through SendChar, set the end flags and
// pump HandleKermitSend until it finishes or reports an error. Receiving tests append packets and
// run one poll tick per call. The pair fixture later connects two drivers, so that one driver's
// write runs the other's tick. Time-outs run on the fake clock, except for one test that waits on
// a real timer.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The nine Send-Init fields in protocol order: packet length z (122 - 32 = 90), time-out ' (39 -
// 32 = 7 seconds), no padding, its pad character, line end - (45 - 32 = 13, CR), quote #,
// eighth-bit field Y, block check 1, repeat character ~.
const QByteArray kEigeneInit("z' @-#Y1~");

// The driver in TCP/IP mode; everything it writes goes to the test's peer,
// which may answer by appending to the driver's input.
class KermitTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    // A real poll between two steps would consume input early and make the packet order depend on
    // timing.
    d.SetPollingDelay(65535);  // ticks come from the test
    d.SetSchnittstType(stTCPIP);
    d.SetProtokollMode(pkmKermit);
    d.OnTCPIPIfConnected = [this] { return verbunden; };
    d.OnTCPIPSendeString = [this](const QString& s) {
      const QByteArray b = cp1252::encode(s);
      geschrieben += b;
      // The split needs the length of the check field, so pruefLaenge has to match the block check
      // the driver was given.
      for (const Paket& p : zerlege(b, pruefLaenge)) {
        gesendet.append(p);
        // The answer is only appended, with no tick here: the running send loop reads the buffer
        // itself. An empty peer stands for a silent line.
        if (peer) d.TCPIPReadFileInBufferString += peer(p);
      }
      return int(s.size());
    };
    d.OnReceiveData = [this](TCommPortDriver* s, const char16_t* p, quint32 n, quint32) {
      // A call with no characters marks the end of a file. The end flag tells success from an
      // abort, and an abort records the error text instead.
      if (n == 0) {
        enden.append(s->FProtokollUebertragungsEnde ? QStringLiteral("Ende") : s->FKermitEmpfangsFehler);
        return;
      }
      // Each 16-bit unit carries one byte of the file, so the cast keeps the low half.
      for (quint32 i = 0; i < n; ++i) empfangen.append(char(quint8(p[i])));
    };
    d.ConnectTCPIP();
  }
  // Feeds bytes as the poll timer would.
  void liefere(const QByteArray& b) {
    // One tick follows each append, so a test decides which bytes the engine sees together. An
    // empty array makes it a bare tick.
    d.TCPIPReadFileInBufferString += b;
    d.TimerWndProc();
  }
  // Sends a file as the transfer engine does; returns the error text.
  QString sende(const QByteArray& datei, const QString& name = QStringLiteral("prog1.h")) {
    // The reset has to come first: it clears the error of an earlier send, which would otherwise
    // make SendChar refuse the first character.
    d.ResetKermit();
    d.FProtokollSendDateiname = name;
    for (char c : datei)
      if (!d.SendChar(QChar(cp1252::zeichen(quint8(c))))) return d.FKermitSendError;
    // Both end flags are set after the last character. They ask for the Z and the B packet, and
    // the loop below waits for the matching finished flags.
    d.FKermitSendDateiende = true;
    d.FKermitSendUebertragungsEnde = true;
    // The error test is part of the condition because a failed send never sets the finished flags
    // and the loop would not end.
    while (!(d.FKermitSendDateiendeFinished && d.FKermitSendUebertragungsendeFinished) &&
           d.FKermitSendError.isEmpty())
      d.HandleKermitSend();
    return d.FKermitSendError;
  }
  // A peer that acknowledges every packet as a receiver; by default it takes our parameters.
  void quittiereAlles(const QByteArray& init = {}) {
    // init is captured by value since the lambda outlives this call. Echoing the S data guarantees
    // that no parameter differs, while a given init lets a test answer with others.
    peer = [init](const Paket& p) {
      return paket('Y', p.seq, p.typ == 'S' ? (init.isEmpty() ? p.daten : init) : QByteArray());
    };
  }

  TestUhr uhr_;
  TCommPortDriver d;
  bool verbunden = true;
  // Number of check characters in the driver's packets, 1 to 3, used when they are split.
  int pruefLaenge = 1;
  std::function<QByteArray(const Paket&)> peer;
  QByteArray geschrieben;
  QList<Paket> gesendet;
  QByteArray empfangen;
  QStringList enden;
};

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// A data packet's bytes, decoded as the other side does (default quote and repeat characters).
QByteArray datenVon(const Paket& p) {
  // Where char is signed, a byte such as 0xFE widens to 0xFFFE. The loop below cuts it back to
  // 0xFE so that the decoder sees plain byte values.
  std::vector<char16_t> z(p.daten.begin(), p.daten.end());
  for (auto& c : z) c = quint8(c);
  std::vector<char16_t> dekodiert;
  // The return value is the number of decoded characters, and just that many are copied out.
  const int n = kermit::dekodiere(z.data(), int(z.size()), '#', '~', true, dekodiert);
  QByteArray b;
  for (int i = 0; i < n; ++i) b.append(char(dekodiert[size_t(i)]));
  return b;
}

} // namespace

// --- sending -------------------------------------------------------------------------------

TEST_F(KermitTest, SendInitAndType3DataPacketAreByteExact) {
  quittiereAlles();
  ASSERT_EQ(sende("A"), QString());
  ASSERT_GE(gesendet.size(), 1);
  // 01 opens the packet, and 2C is 44 - 32 = 12 bytes to follow: sequence, type, nine fields and
  // the check. The bytes from 2C to 7E add up to 760; (760 + 3) & 63 = 59, and 59 + 32 is 5B. 0D
  // ends it.
  EXPECT_EQ(gesendet[0].roh, hex("012C20537A2720402D2359317E5B0D"));
  // The peer's packet builder and the engine's check agree on the known type-3 packet.
  EXPECT_EQ(paket('D', 1, "A", 3), hex("01262144412E5E450D"));
}

TEST_F(KermitTest, OneFileGoesAsSFileAttributeDataEndOfFileAndBreak) {
  quittiereAlles();
  ASSERT_EQ(sende("G01 X10\r\n"), QString());
  QByteArray typen;
  for (const Paket& p : gesendet) typen.append(p.typ);
  EXPECT_EQ(typen, "SFADZB");
  EXPECT_EQ(gesendet[1].daten, "PROG1.H") << "the name goes in upper case";
  // An attribute is a tag, a length and a value: the second ! is 33 - 32 = 1, so one character
  // follows.
  EXPECT_EQ(gesendet[2].daten, "!!0");
  // A control character goes as # and the character with bit 6 flipped: CR 13 becomes 77, M, and
  // LF 10 becomes 74, J.
  EXPECT_EQ(gesendet[3].daten, "G01 X10#M#J");
  // S has sequence 0 and each later packet counts one up, whatever its type.
  for (int i = 0; i < gesendet.size(); ++i) EXPECT_EQ(gesendet[i].seq, i);
  EXPECT_TRUE(d.FKermitSendDateiendeFinished);
  EXPECT_EQ(d.KermitSendStatus, kssNoStatus);
}

TEST_F(KermitTest, BytesAreQuotedAsTheOtherSideDecodesThem) {
  quittiereAlles();
  // Without the attribute packet the first data packet moves from index 3 to index 2.
  d.KermitAttribSR = false;
  const QByteArray datei("\x0D\x23\x7E\x7F\xFF\xA3\xFE\x80\x9F\x41\x7B", 11);
  ASSERT_EQ(sende(datei), QString());
  EXPECT_EQ(gesendet[2].typ, 'D');
  // The low seven bits decide about quoting, and the top bit passes through. 0x80 and 0x9F count
  // as controls and have bit 6 flipped, to 0xC0 and 0xDF. 0xA3 and 0xFE match # and ~ in the low
  // seven bits, so they are prefixed but stay unchanged.
  EXPECT_EQ(gesendet[2].daten, QByteArray("#M###~#?#\xBF#\xA3#\xFE#\xC0#\xDF\x41\x7B"));
}

TEST_F(KermitTest, DataPacketsNeverExceedThePacketSizeAndQuotedPairsAreNotSplit) {
  quittiereAlles();
  d.KermitAttribSR = false;
  // Of 20 counted bytes the sequence, the type and three check characters take 5, which leaves 15
  // for data. Fourteen x fill all but one, and the CR needs two, #M.
  d.KermitPacketSizeSend = 20;
  d.KermitBlockCheck = kbc3ByteCRC;
  pruefLaenge = 3;
  // One position is left for the CR at the end of the first packet.
  QByteArray datei(14, 'x');
  datei.append('\r');
  datei.append(AlleBytes());
  ASSERT_EQ(sende(datei), QString());
  QByteArray wieder;
  int datenPakete = 0;
  for (const Paket& p : gesendet) {
    if (p.typ != 'D') continue;
    ++datenPakete;
    // The second byte is the length plus 32. It counts what follows it, without the start byte and
    // the line end.
    EXPECT_LE(quint8(p.roh[1]) - 32, 20);
    wieder += datenVon(p);
  }
  EXPECT_EQ(gesendet[2].daten, QByteArray(14, 'x')) << "the CR starts the next packet";
  EXPECT_EQ(wieder, datei);
  EXPECT_GT(datenPakete, 20);
}

TEST_F(KermitTest, ANegativeReplyToADataPacketBringsThatPacketAgainNotTheOneFilledMeanwhile) {
  // Every data packet is refused once: the next is filled while each one
  // travels, and must not take its place.
  QSet<int> abgelehnt;
  // The set is keyed by sequence number, and those repeat after 64 packets. The file has to stay
  // below that, or a later packet would pass as already refused and be acknowledged at once.
  peer = [&](const Paket& p) {
    // The comma expression first records the refusal and then returns the N packet, so the second
    // copy falls through to the acknowledgement.
    if (p.typ == 'D' && !abgelehnt.contains(p.seq)) return abgelehnt.insert(p.seq), paket('N', p.seq, {});
    return paket('Y', p.seq, p.typ == 'S' ? p.daten : QByteArray());
  };
  d.KermitAttribSR = false;
  d.KermitPacketSizeSend = 20;
  const QByteArray datei = AlleBytes() + AlleBytes();
  ASSERT_EQ(sende(datei), QString());
  QByteArray wieder;
  int datenPakete = 0;
  for (qsizetype i = 0; i < gesendet.size(); ++i) {
    if (gesendet[i].typ != 'D') continue;
    // Guards the access to the following packet: a data packet at the end of the list would mean
    // that its repeat never went.
    ASSERT_LT(i + 1, gesendet.size());
    EXPECT_EQ(gesendet[i + 1].roh, gesendet[i].roh) << "packet " << i;
    // Stepping onto the repeat makes the loop count and decode each pair once.
    const Paket& p = gesendet[++i];
    ++datenPakete;
    wieder += datenVon(p);
  }
  EXPECT_EQ(wieder, datei);
  EXPECT_GT(datenPakete, 30);
  EXPECT_EQ(gesendet.back().typ, 'B');
}

TEST_F(KermitTest, EmptyFileGoesWithoutDataPacket) {
  quittiereAlles();
  ASSERT_EQ(sende(QByteArray()), QString());
  QByteArray typen;
  for (const Paket& p : gesendet) typen.append(p.typ);
  // The attribute and the end-of-file packet still go, so the receiver creates and closes an empty
  // file.
  EXPECT_EQ(typen, "SFAZB");
}

TEST_F(KermitTest, ListingIsAnnouncedByATextHeaderInsteadOfFileName) {
  quittiereAlles();
  d.ResetKermit();
  // This path sets a directory title in place of a file name, so it cannot use sende(). The title
  // travels in an X packet and no attribute packet follows it.
  d.FKermitSendVerzeichnisname = QStringLiteral("Volume DATEN");
  for (char c : QByteArray("A.H\r\n")) ASSERT_TRUE(d.SendChar(QChar(c)));
  d.FKermitSendDateiende = d.FKermitSendUebertragungsEnde = true;
  while (!d.FKermitSendUebertragungsendeFinished && d.FKermitSendError.isEmpty()) d.HandleKermitSend();
  QByteArray typen;
  for (const Paket& p : gesendet) typen.append(p.typ);
  EXPECT_EQ(typen, "SXDZB");
  EXPECT_EQ(gesendet[1].daten, "Volume DATEN");
}

TEST_F(KermitTest, NegativeReplyRepeatsThePacketUntilTheRetryLimit) {
  int nakF = 0;
  peer = [&](const Paket& p) {
    if (p.typ == 'F') return ++nakF, paket('N', p.seq, {});
    // The E packet gets no reply: after it the driver expects nothing more, and the error text
    // must stay the one that caused it.
    return p.typ == 'E' ? QByteArray() : paket('Y', p.seq, p.typ == 'S' ? kEigeneInit : QByteArray());
  };
  EXPECT_EQ(sende("X"), QStringLiteral("Dateiname-Antwort: Anzahl Negative Quittung ueberschritten!"));
  // The first transmission and five repeats make six refusals; the sixth ends the send.
  EXPECT_EQ(nakF, 6);
  ASSERT_EQ(gesendet.size(), 8);  // S, six times the same F, E
  for (int i = 2; i <= 6; ++i) EXPECT_EQ(gesendet[i].roh, gesendet[1].roh);
  EXPECT_EQ(gesendet.back().typ, 'E');
  // The text returned to the caller is also what the peer receives, so both sides report the same
  // reason.
  EXPECT_EQ(gesendet.back().daten, "Dateiname-Antwort: Anzahl Negative Quittung ueberschritten!");
  EXPECT_EQ(d.KermitSendStatus, kssNoStatus);
  EXPECT_FALSE(d.SendChar(QChar(u'Y'))) << "the error stays until the next start";
}

TEST_F(KermitTest, ErrorReplyEndsTheSendWithTheOtherSidesText) {
  peer = [](const Paket& p) {
    if (p.typ == 'D') return paket('E', p.seq, "Disk voll");
    return paket('Y', p.seq, p.typ == 'S' ? kEigeneInit : QByteArray());
  };
  // The prefix names the step that failed, here the reply to a data packet, and the peer's own
  // text is put behind it.
  EXPECT_EQ(sende("ABC"), QStringLiteral("Daten-Antwort: Antwort = Abbruch/Fehler! Disk voll"));
  EXPECT_EQ(gesendet.back().typ, 'D') << "no E packet back to an E packet";
}

TEST_F(KermitTest, SilentPeerEndsTheSendWithATimeoutAndAnErrorPacket) {
  const qint64 start = uhr_.tickMs();
  EXPECT_EQ(sende("A"), QStringLiteral("Init-Antwort: Timeout!"));
  // The limit fits the seven seconds in the init string. The upper bound shows that a transfer
  // waits once and does not repeat its S packet, unlike the init of an order further down.
  EXPECT_GT(uhr_.tickMs() - start, 7000);
  EXPECT_LT(uhr_.tickMs() - start, 7100);
  ASSERT_EQ(gesendet.size(), 2);
  EXPECT_EQ(gesendet[1].typ, 'E');
  EXPECT_EQ(gesendet[1].daten, "Init-Antwort: Timeout!");
}

TEST_F(KermitTest, DifferentParametersInTheInitReplyEndTheSend) {
  // The reply differs from the driver's own init in the eighth field alone, 3 instead of 1. The
  // two sides would then compute different checks, so the send stops before the file name goes.
  quittiereAlles("z' @-#Y3~");
  EXPECT_EQ(sende("A"), QStringLiteral("Init-Antwort: Empfangener Parameter (Block Pruefung Typ) unterschiedlich!"));
  EXPECT_EQ(gesendet.back().typ, 'E');
}

TEST_F(KermitTest, LostConnectionEndsTheSend) {
  // The peer would acknowledge everything, so the connection state is the one reason left for the
  // failure.
  quittiereAlles();
  verbunden = false;
  EXPECT_EQ(sende("A"), QStringLiteral("Schnittstelle nicht verbunden"));
}

TEST(KermitParameter, OnlyLengthTimeAndEighthBitQuoteMayDiffer) {
  struct Fall {
    int position;  // 1-based field
    // Empty text means that the difference is accepted.
    const char* text;
  };
  const Fall faelle[] = {
      {1, ""}, {2, ""}, {3, "Empfangener Parameter (Paddinglaenge) unterschiedlich!"},
      {4, "Empfangener Parameter (Paddingzeichen) unterschiedlich!"},
      {5, "Empfangener Parameter (Block Endezeichen) unterschiedlich!"},
      {6, "Empfangener Parameter (Vorsetzzeichen 8 bits/Control) unterschiedlich!"}, {7, ""},
      {8, "Empfangener Parameter (Block Pruefung Typ) unterschiedlich!"},
      {9, "Empfangener Parameter (Vorsetzzeichen Wdhl.) unterschiedlich!"}};
  const QString eigene = QString::fromLatin1(kEigeneInit);
  for (const Fall& f : faelle) {
    QString anders = eigene;
    // ! occurs nowhere in the driver's own init, so this changes exactly one field per case.
    anders[f.position - 1] = u'!';
    EXPECT_EQ(kermit::parameterVergleichen(anders, eigene), QString::fromLatin1(f.text)) << f.position;
  }
  // Fields after the ninth, such as capabilities, take no part in the comparison.
  EXPECT_EQ(kermit::parameterVergleichen(eigene + QStringLiteral("@ABC"), eigene), QString());
  EXPECT_EQ(kermit::parameterVergleichen(QStringLiteral("z'"), eigene), QString()) << "a short init is compared as far as it goes";
}

TEST(KermitPruefung, ChecksOfTheThreeTypes) {
  // LEN SEQ TYPE DATA of the default send-init packet and of a type-3 data packet.
  const char16_t init[] = {',', ' ', 'S', 'z', '\'', ' ', '@', '-', '#', 'Y', '1', '~'};
  const char16_t daten[] = {0x26, 0x21, 0x44, 0x41};
  char16_t p[3];
  // The return value is the number of check characters written to p, so p needs room for three.
  ASSERT_EQ(kermit::pruefzeichen(1, init, 12, p), 1);
  EXPECT_EQ(p[0], u'[');
  ASSERT_EQ(kermit::pruefzeichen(2, daten, 4, p), 2);  // sum 204: 3 and 12
  EXPECT_EQ(QString::fromUtf16(p, 2), QStringLiteral("#,"));
  ASSERT_EQ(kermit::pruefzeichen(3, daten, 4, p), 3);
  // The 16-bit CRC is split into 4, 6 and 6 bits, each plus 32: 14, 62 and 37 stand for 0xEFA5 and
  // print as . ^ and E.
  EXPECT_EQ(QString::fromUtf16(p, 3), QStringLiteral(".^E"));
}

// --- receiving -------------------------------------------------------------------------------

TEST_F(KermitTest, ReceivedFileIsDecodedAndAcknowledgedWithTheReceivedSequence) {
  liefere(paket('S', 0, "z' @-#Y1~"));
  liefere(paket('F', 1, "PROG1.H"));
  liefere(paket('A', 2, "~%A"));
  // ~%A is a run: % is 37 - 32 = 5, so five A. Behind the line end, ## and #~ are the literal
  // characters # and ~.
  liefere(paket('D', 3, "~%A#M#J###~x"));
  liefere(paket('Z', 4, {}));
  EXPECT_TRUE(d.FKermitDateiEnde);
  EXPECT_EQ(enden, QStringList{QStringLiteral("Ende")}) << "the file is complete at its Z";
  liefere(paket('B', 5, {}));
  EXPECT_EQ(empfangen, QByteArray("AAAAA\r\n#~x"));
  EXPECT_EQ(d.FProtokollDateiname, QStringLiteral("PROG1.H"));
  // The same three characters arrive here undecoded, where the data packet turned them into five
  // A.
  EXPECT_EQ(d.FKermitAttrib, QStringLiteral("~%A")) << "repeat counts only in D, F, G and R packets";
  EXPECT_EQ(enden, QStringList{QStringLiteral("Ende")});
  ASSERT_EQ(gesendet.size(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(gesendet[i].typ, 'Y');
    EXPECT_EQ(gesendet[i].seq, i);
  }
  EXPECT_EQ(gesendet[0].daten, "z' @-#Y1~");
}

TEST_F(KermitTest, Type3DataPacketIsTakenWithItsCrc) {
  d.KermitBlockCheck = kbc3ByteCRC;
  // The reset comes after the new block check, so the reception starts with that setting.
  d.ResetKermit();
  pruefLaenge = 3;
  // The S packet still carries a one-character check: the agreed type applies from the packet
  // after the init exchange.
  liefere(paket('S', 0, "z' @-#Y3~"));
  liefere(hex("01262144412E5E450D"));
  EXPECT_EQ(empfangen, "A");
  ASSERT_EQ(gesendet.size(), 2);
  EXPECT_EQ(gesendet[1].roh, paket('Y', 1, {}, 3));
}

TEST_F(KermitTest, RepeatedPacketIsAcknowledgedAgainButDeliveredOnce) {
  liefere(paket('S', 0, kEigeneInit));
  liefere(paket('F', 1, "P.H"));
  liefere(paket('D', 2, "AB"));
  liefere(paket('D', 2, "AB"));  // our Y got lost
  liefere(paket('D', 3, "C"));
  // The sequence number, not the content, marks the second packet as a repeat. It needs an answer
  // because a sender that missed the first one would otherwise wait or repeat until it gives up.
  EXPECT_EQ(empfangen, "ABC");
  ASSERT_EQ(gesendet.size(), 5);
  EXPECT_EQ(gesendet[3].seq, 2);
  EXPECT_EQ(gesendet[4].seq, 3);
}

TEST_F(KermitTest, SeveralPacketsInOneChunkAreAllTaken) {
  // The tick has to go on until the buffer holds no further packet. Stopping after the first would
  // leave the rest until more ticks came.
  liefere(paket('S', 0, kEigeneInit) + paket('F', 1, "P.H") + paket('D', 2, "AB") + paket('D', 3, "CD") +
          paket('Z', 4, {}) + paket('B', 5, {}));
  EXPECT_EQ(empfangen, "ABCD");
  EXPECT_EQ(enden, QStringList{QStringLiteral("Ende")});
  EXPECT_EQ(gesendet.size(), 6);
}

TEST_F(KermitTest, ReplyToSendInitCarriesOnlyTheNineFieldsOfThisEngine) {
  liefere(paket('S', 0, "~* @-#Y1~  *2"));  // MAXL 94 and capability fields of a full Kermit
  ASSERT_EQ(gesendet.size(), 1);
  // * is 42 - 32 = 10 seconds and is copied from the peer, while z keeps this side's limit of 90
  // although the peer offers 94.
  EXPECT_EQ(gesendet[0].daten, "z* @-#Y1~") << "own MAXL, the peer's time-out, nothing beyond REPT";
}

TEST_F(KermitTest, SendInitWithAnotherBlockCheckIsAnsweredWithAnError) {
  liefere(paket('S', 0, "z' @-#Y3~"));
  ASSERT_EQ(gesendet.size(), 1);
  // An E replaces the acknowledgement, so no file name follows under a check that one side cannot
  // verify.
  EXPECT_EQ(gesendet[0].typ, 'E');
  EXPECT_EQ(gesendet[0].daten, "Empfangener Parameter (Block Pruefung Typ) unterschiedlich!");
}

TEST_F(KermitTest, ErrorPacketEndsTheReceptionAsFailed) {
  liefere(paket('S', 0, kEigeneInit));
  liefere(paket('F', 1, "P.H"));
  liefere(paket('D', 2, "AB"));
  liefere(paket('E', 3, "Abbruch durch Benutzer"));
  EXPECT_EQ(enden, QStringList{QStringLiteral("Abbruch durch Benutzer")});
  EXPECT_FALSE(d.FProtokollUebertragungsEnde);
  EXPECT_EQ(gesendet.size(), 3) << "an E packet is not acknowledged";
  // The next transfer starts clean.
  liefere(paket('S', 0, kEigeneInit));
  // The S packet clears the old error text; left in place, it would mark the next transfer as
  // failed too.
  EXPECT_EQ(d.FKermitEmpfangsFehler, QString());
}

TEST_F(KermitTest, DamagedPacketsAreAnsweredNegatively) {
  liefere(paket('S', 0, kEigeneInit));
  QByteArray falsch = paket('F', 1, "P.H");
  // Start, length, sequence and type take indexes 0 to 3, so index 5 is the second character of
  // the name. The check was computed before the change and no longer fits.
  falsch[5] = 'X';
  liefere(falsch);
  QByteArray zuLang = paket('D', 1, "AB");
  // With the length one too high, the check is looked for one byte late, where the CR stands. CR
  // is below 32 and can never be a printable check character.
  zuLang[1] = char(zuLang[1] + 1);
  liefere(zuLang);
  ASSERT_EQ(gesendet.size(), 3);
  EXPECT_EQ(gesendet[1].typ, 'N');
  // The S packet with sequence 0 was accepted, so the sender learns that 1 is still wanted.
  EXPECT_EQ(gesendet[1].seq, 1) << "the sequence expected next";
  EXPECT_EQ(gesendet[1].daten, "Pruefziffer falsch");
  EXPECT_EQ(gesendet[2].typ, 'N');
  EXPECT_TRUE(empfangen.isEmpty());
  EXPECT_EQ(d.FProtokollDateiname, QString());
}

TEST_F(KermitTest, NoiseAroundPacketsIsIgnored) {
  // The trailing xx stay in the buffer and stand in front of the next packet. A packet begins at
  // its start byte, so these bytes are passed over without a negative answer.
  liefere(QByteArray("\r\n+++\r") + paket('S', 0, kEigeneInit) + QByteArray("xx"));
  liefere(QByteArray("yy") + paket('F', 1, "P.H"));
  ASSERT_EQ(gesendet.size(), 2);
  EXPECT_EQ(gesendet[1].typ, 'Y');
}

TEST_F(KermitTest, ReceivedFileNameIsReducedToAPlainName) {
  const std::pair<QByteArray, QString> faelle[] = {
      {"../../etc/passwd", "passwd"}, {"C:\\NC\\P1.H", "P1.H"}, {"TNC:\\A\\B.H", "B.H"},
      {"..", ""}, {"A<B>.H", "A_B_.H"}, {"#@P.H", "P.H"}};
  for (const auto& [name, erwartet] : faelle) {
    // The previous round was never finished: a new S restarts the reception at sequence 0.
    liefere(paket('S', 0, kEigeneInit));
    liefere(paket('F', 1, name));
    EXPECT_EQ(d.FProtokollDateiname, erwartet) << name.constData();
  }
}

TEST_F(KermitTest, ListingComesThroughTheDirectoryEvent) {
  QByteArray liste;
  int listenEnden = 0;
  // An X header in place of F sends the data here instead of to OnReceiveData. As there, a call
  // with no characters marks the end.
  d.OnKermitReceiveDirectory = [&](TCommPortDriver*, const char16_t* p, quint32 n, quint32) {
    if (n == 0) ++listenEnden;
    for (quint32 i = 0; i < n; ++i) liste.append(char(p[i]));
  };
  liefere(paket('S', 0, kEigeneInit) + paket('X', 1, "Volume TNC") + paket('D', 2, "A.H#M#J") +
          paket('Z', 3, {}) + paket('B', 4, {}));
  EXPECT_EQ(liste, "A.H\r\n");
  EXPECT_EQ(listenEnden, 1);
  EXPECT_EQ(d.FKermitDirectory, QStringLiteral("Volume TNC"));
  EXPECT_TRUE(empfangen.isEmpty());
}

TEST_F(KermitTest, ServerOrdersGoToTheOwnerAndItsErrorIsSentBack) {
  QStringList auftraege;
  QString antwort;
  d.OnKermitOrder = [&](TCommPortDriver*, const QString& order, const QString& daten, QString& fehler) {
    auftraege.append(order + u'|' + daten);
    // Text left in fehler turns the answer into an E packet. antwort is captured by reference, so
    // the test can switch the outcome between orders.
    fehler = antwort;
  };
  antwort = QStringLiteral("Datei X Remote ist nicht aktiviert!");
  liefere(paket('R', 0, " ./PROG1.H "));
  antwort.clear();
  liefere(paket('G', 0, "C##SUB"));
  liefere(paket('G', 0, "D"));
  // The owner receives clean arguments: blanks and the leading ./ are gone, and ## has been
  // decoded to a single #.
  EXPECT_EQ(auftraege, (QStringList{QStringLiteral("R|PROG1.H"), QStringLiteral("G|C#SUB"), QStringLiteral("G|D")}));
  ASSERT_EQ(gesendet.size(), 2) << "a listing order is answered by the listing itself";
  EXPECT_EQ(gesendet[0].typ, 'E');
  EXPECT_EQ(gesendet[0].daten, "Datei X Remote ist nicht aktiviert!");
  EXPECT_EQ(gesendet[0].roh, paket('E', 0, "Datei X Remote ist nicht aktiviert!")) << "check type 1";
  EXPECT_EQ(gesendet[1].typ, 'Y');
  EXPECT_EQ(gesendet[1].daten, "C##SUB") << "the order's data, quoted";
}

TEST_F(KermitTest, PacketInTheSameReadAsTheLastReplyIsTakenAsTheNextOrder) {
  // A client sends its next order right behind the acknowledgement that ends
  // a transfer; both may come in one read of the send loop.
  d.OnKermitOrder = [](TCommPortDriver*, const QString&, const QString&, QString&) {};
  const QByteArray init = paket('I', 0, kEigeneInit);
  const QByteArray order = paket('G', 0, "C##SUB");
  struct Fall {
    const char* wozu;
    char nach;        // the packet whose reply the bytes follow
    bool datenFehler;  // the data packet is answered with an error
    QByteArray dahinter, spaeter;
    QByteArray zuletzt;  // the last packet the driver sent
  };
  const Fall faelle[] = {
      {"init behind the break's acknowledgement", 'B', false, init, {}, paket('Y', 0, kEigeneInit)},
      {"order split over that read and the next", 'B', false, order.left(5), order.mid(5), paket('Y', 0, "C##SUB")},
      {"init behind an error reply", 'D', true, init, {}, paket('Y', 0, kEigeneInit)},
      // Within the transfer the rest of a read is stale once the next packet goes.
      {"stray acknowledgement behind a data packet's", 'D', false, paket('Y', 3, {}), {}, paket('B', 5, {})},
  };
  for (const Fall& f : faelle) {
    gesendet.clear();
    peer = [&f](const Paket& p) {
      QByteArray a = p.typ == 'D' && f.datenFehler ? paket('E', p.seq, "Abbruch")
                                                   : paket('Y', p.seq, p.typ == 'S' ? p.daten : QByteArray());
      return p.typ == f.nach ? a + f.dahinter : a;
    };
    EXPECT_EQ(sende("G01\r\n").isEmpty(), !f.datenFehler) << f.wozu;
    // The answer the driver now gives to the order must not draw another reply. The lambda also
    // refers to f, which belongs to this round.
    peer = nullptr;
    liefere(f.spaeter);
    d.TimerWndProc();
    ASSERT_FALSE(gesendet.isEmpty()) << f.wozu;
    EXPECT_EQ(gesendet.last().roh, f.zuletzt) << f.wozu;
  }
}

TEST_F(KermitTest, AnAcknowledgementOfAnotherPacketDoesNotCountForTheOneSent) {
  // A late duplicate of the previous acknowledgement must not pass for the data
  // packet's; the real one behind it counts.
  peer = [](const Paket& p) {
    const QByteArray a = paket('Y', p.seq, p.typ == 'S' ? p.daten : QByteArray());
    // Adding 63 modulo 64 steps one sequence back without going negative: 3 gives 2, and 0 would
    // give 63.
    return p.typ == 'D' ? paket('Y', (p.seq + 63) % 64, {}) + a : a;
  };
  EXPECT_EQ(sende("G01\r\n"), QString());
  QList<char> typen;
  for (const Paket& p : gesendet) typen.append(p.typ);
  EXPECT_EQ(typen, (QList<char>{'S', 'F', 'A', 'D', 'Z', 'B'}));

  // Only the stale one: the data packet is not taken as acknowledged, the send
  // times out and the file end never goes.
  gesendet.clear();
  peer = [](const Paket& p) {
    return p.typ == 'D' ? paket('Y', (p.seq + 63) % 64, {}) : paket('Y', p.seq, p.typ == 'S' ? p.daten : QByteArray());
  };
  EXPECT_NE(sende("G01\r\n"), QString());
  typen.clear();
  for (const Paket& p : gesendet) typen.append(p.typ);
  // The data packet goes once and is not repeated. The missing acknowledgement leads straight to
  // the E packet.
  EXPECT_EQ(typen, (QList<char>{'S', 'F', 'A', 'D', 'E'}));
}

TEST_F(KermitTest, StrayAcknowledgementIsEchoedAfterHalfASecond) {
  // A real clock is used here, since the echo hangs on an event-loop timer that the fake clock
  // does not move.
  QElapsedTimer zeit;
  zeit.start();
  liefere(paket('N', 7, {}));
  EXPECT_TRUE(gesendet.isEmpty()) << "the echo waits on a timer, not in the tick";
  // qWaitFor runs the event loop, without which the timer could not fire. The limit is wide so
  // that a slow machine does not fail the test.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !gesendet.isEmpty(); }, 20000));
  EXPECT_EQ(gesendet[0].roh, paket('N', 7, {}));
  EXPECT_GE(zeit.elapsed(), 500);
}

TEST_F(KermitTest, NothingIsReceivedWhileASendRuns) {
  peer = [](const Paket&) { return QByteArray(); };
  d.ResetKermit();
  // With a status other than kssNoStatus the input belongs to the send loop. A tick that read it
  // as well could take away the acknowledgement the loop waits for.
  d.KermitSendStatus = kssInitRun;
  liefere(paket('S', 0, kEigeneInit));
  EXPECT_TRUE(gesendet.isEmpty());
}

TEST_F(KermitTest, TraceShowsEveryPacketBothWays) {
  QStringList spur;
  d.KermitLogfileActive = true;
  d.OnKermitLogfile = [&](TCommPortDriver*, const QString& art, const char16_t* p, quint32 n) {
    // The label and the raw packet are joined, so the comparison below includes the start byte,
    // the check and the line end.
    spur.append(art + QString::fromUtf16(p, n));
  };
  liefere(paket('S', 0, kEigeneInit));
  ASSERT_EQ(spur.size(), 2);
  EXPECT_EQ(spur[0], QStringLiteral("Empfange    : ") + QString::fromLatin1(paket('S', 0, kEigeneInit)));
  EXPECT_EQ(spur[1], QStringLiteral("Sende       : ") + QString::fromLatin1(paket('Y', 0, kEigeneInit)));
}

// --- client orders ------------------------------------------------------------------------------

TEST_F(KermitTest, ChangeFolderOrderRunsAnInitExchangeThenTheOrder) {
  peer = [](const Paket& p) { return paket('Y', p.seq, p.typ == 'I' ? kEigeneInit : QByteArray("/tmp/x")); };
  // C is followed by a length and the folder: ! is 33 - 32 = 1, for the single backslash.
  ASSERT_TRUE(d.KermitSendOrder(u'G', QStringLiteral("C!\\")));
  ASSERT_EQ(gesendet.size(), 2);
  EXPECT_EQ(gesendet[0].roh, paket('I', 0, kEigeneInit));
  // Both packets carry sequence 0: an order stands outside a transfer, so the init exchange does
  // not count the number up.
  EXPECT_EQ(gesendet[1].roh, paket('G', 0, "C!\\"));
  EXPECT_EQ(d.KermitSendStatus, kssNoStatus);
}

TEST_F(KermitTest, FetchAndListingOrdersEndWhenSent) {
  // The peer answers the init and stays silent after that. Both orders must still succeed, because
  // the reply to them is a transfer of its own that the receiving side takes in.
  peer = [](const Paket& p) { return p.typ == 'I' ? paket('Y', p.seq, p.daten) : QByteArray(); };
  d.KermitBlockCheck = kbc3ByteCRC;
  ASSERT_TRUE(d.KermitSendOrder(u'R', QStringLiteral("PROG1.H")));
  ASSERT_TRUE(d.KermitSendOrder(u'G', QStringLiteral("D#*.H")));
  ASSERT_EQ(gesendet.size(), 4);
  EXPECT_EQ(gesendet[1].roh, paket('R', 0, "PROG1.H")) << "check type 1 whatever the setting";
  // In D#*.H the # is a length, 35 - 32 = 3 for *.H. It is also the quote character, so it is
  // doubled on the line.
  EXPECT_EQ(gesendet[3].roh, paket('G', 0, "D##*.H"));
}

TEST_F(KermitTest, AnOrdersInitPacketLostWhileTheServerSettlesIsSentAgainAfterTheTimeOut) {
  int initPakete = 0;
  peer = [&](const Paket& p) {
    if (p.typ == 'I' && ++initPakete == 1) return QByteArray();  // flushed by the settling server
    return paket('Y', p.seq, p.typ == 'I' ? kEigeneInit : QByteArray());
  };
  const qint64 start = uhr_.tickMs();
  ASSERT_TRUE(d.KermitSendOrder(u'G', QStringLiteral("C!\\"))) << d.FKermitSendError.toStdString();
  // One time-out of seven seconds passes on the fake clock before the same init packet goes again.
  EXPECT_GT(uhr_.tickMs() - start, 7000);
  ASSERT_EQ(gesendet.size(), 3);
  EXPECT_EQ(gesendet[1].roh, gesendet[0].roh);
  EXPECT_EQ(gesendet[2].typ, 'G');
}

TEST_F(KermitTest, ASilentServerEndsTheOrderWithATimeOutOnceTheRetriesAreUsed) {
  EXPECT_FALSE(d.KermitSendOrder(u'G', QStringLiteral("C!\\")));
  EXPECT_EQ(d.FKermitSendError, QStringLiteral("Init-Antwort: Timeout!"));
  ASSERT_EQ(gesendet.size(), 7);  // the I packet, five more tries, the E packet
  EXPECT_EQ(gesendet[5].roh, gesendet[0].roh);
  EXPECT_EQ(gesendet.back().typ, 'E');
}

TEST_F(KermitTest, RefusedOrderReportsTheServersText) {
  peer = [](const Paket& p) {
    return p.typ == 'I' ? paket('Y', p.seq, kEigeneInit) : paket('E', p.seq, "Datei nicht gefunden");
  };
  EXPECT_FALSE(d.KermitSendOrder(u'G', QStringLiteral("E!X")));
  EXPECT_EQ(d.FKermitSendError, QStringLiteral("Anforderung-Antwort: Antwort = Abbruch/Fehler! Datei nicht gefunden"));
}

TEST_F(KermitTest, OrderIsRefusedWhileASendRuns) {
  // The order must be refused before anything is written, since its init packet would land in the
  // middle of the running transfer.
  d.KermitSendStatus = kssDataRun;
  EXPECT_FALSE(d.KermitSendOrder(u'G', QStringLiteral("D")));
  EXPECT_TRUE(gesendet.isEmpty());
}

// --- two engines against each other ----------------------------------------------------------

namespace {
// Two engines share a line, a as sender and b as receiver. A write by a runs b's tick inside the
// call, and b's reply lands in a's buffer before the write returns, so a finds its acknowledgement
// at once and no time has to pass.
class KermitPaarTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    for (TCommPortDriver* x : {&a, &b}) {
      x->SetPollingDelay(65535);
      x->SetSchnittstType(stTCPIP);
      x->SetProtokollMode(pkmKermit);
      x->OnTCPIPIfConnected = [] { return true; };
    }
    // What one writes the other reads; the receiver's tick runs at once.
    a.OnTCPIPSendeString = [this](const QString& s) {
      b.TCPIPReadFileInBufferString += s;
      b.TimerWndProc();
      return int(s.size());
    };
    b.OnTCPIPSendeString = [this](const QString& s) {
      // No tick for a: its send loop is still on the call stack and reads the buffer itself. A
      // tick would enter a second time.
      a.TCPIPReadFileInBufferString += s;
      return int(s.size());
    };
    b.OnReceiveData = [this](TCommPortDriver* s, const char16_t* p, quint32 n, quint32) {
      // Only a successful end counts, so an aborted transfer leaves enden at 0 and the check for 1
      // fails.
      if (n == 0 && s->FProtokollUebertragungsEnde) ++enden;
      for (quint32 i = 0; i < n; ++i) empfangen.append(char(quint8(p[i])));
    };
    a.ConnectTCPIP();
    b.ConnectTCPIP();
  }
  QString sende(const QByteArray& datei) {
    a.ResetKermit();
    a.FProtokollSendDateiname = QStringLiteral("P.H");
    for (char c : datei)
      if (!a.SendChar(QChar(cp1252::zeichen(quint8(c))))) return a.FKermitSendError;
    a.FKermitSendDateiende = a.FKermitSendUebertragungsEnde = true;
    while (!a.FKermitSendUebertragungsendeFinished && a.FKermitSendError.isEmpty()) a.HandleKermitSend();
    return a.FKermitSendError;
  }
  TestUhr uhr_;
  TCommPortDriver a, b;
  QByteArray empfangen;
  int enden = 0;
};
} // namespace

TEST_F(KermitPaarTest, FilesArriveByteExactWithEachBlockCheck) {
  QByteArray zufall(5000, 0);
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  QRandomGenerator gen(42);
  for (char& c : zufall) c = char(gen.bounded(256));
  // Long runs of NUL, ~ and # are a control character, the repeat character and the quote
  // character, so each one has to be escaped correctly over several packets.
  QByteArray laeufe = QByteArray(300, '\0') + QByteArray(200, '~') + QByteArray(100, '#');
  const std::pair<const char*, QByteArray> dateien[] = {
      {"alle Bytes", AlleBytes()}, {"leer", {}}, {"ein Byte", "\r"}, {"zufaellig", zufall}, {"Laeufe", laeufe}};
  for (TKermitBlockCheck typ : {kbc1ByteChecksum, kbc2ByteChecksum, kbc3ByteCRC}) {
    // Both sides need the same type, since a differing init is refused. b is reset here to start
    // with it; a is reset in sende().
    a.KermitBlockCheck = b.KermitBlockCheck = typ;
    b.ResetKermit();
    for (const auto& [name, datei] : dateien) {
      empfangen.clear();
      enden = 0;
      ASSERT_EQ(sende(datei), QString()) << name << " Typ " << int(typ) + 1;
      EXPECT_EQ(empfangen, datei) << name << " Typ " << int(typ) + 1;
      EXPECT_EQ(enden, 1) << name;
    }
  }
}

TEST_F(KermitTest, OrderAnsweredByATextTransferSucceedsWithoutReachingTheOwner) {
  // A full Kermit server answers a delete with the message as a short text transfer.
  peer = [](const Paket& p) {
    // The reply to the order is itself an S packet. From there on the peer is the sender, and each
    // acknowledgement by the driver draws the next packet.
    if (p.typ == 'I') return paket('Y', p.seq, p.daten);
    if (p.typ == 'G') return paket('S', 0, "z' @-#Y1~");
    const QByteArray folge[] = {paket('X', 1, {}), paket('D', 2, "PROG9.H gel#M#J"), paket('Z', 3, {}),
                                paket('B', 4, {})};
    // The acknowledged sequence selects the following packet: Y 0 brings X 1, and Y 3 brings B 4.
    // The bound keeps Y 4, the answer to B, from reading past the four entries.
    return p.typ == 'Y' && p.seq < 4 ? folge[p.seq] : QByteArray();
  };
  bool liste = false;
  d.OnKermitReceiveDirectory = [&](TCommPortDriver*, const char16_t*, quint32, quint32) { liste = true; };
  // ' is 39 - 32 = 7, the length of PROG9.H. The call returns only after the text transfer has
  // been taken in.
  ASSERT_TRUE(d.KermitSendOrder(u'G', QStringLiteral("E'PROG9.H"))) << d.FKermitSendError.toStdString();
  EXPECT_EQ(gesendet.last().typ, 'Y');
  EXPECT_EQ(gesendet.last().seq, 4) << "the whole text was taken in";
  EXPECT_FALSE(liste);
  EXPECT_TRUE(empfangen.isEmpty());
  EXPECT_TRUE(enden.isEmpty());
}

// --- batches, file ends and long packets ------------------------------------------------

TEST_F(KermitTest, EachFileOfABatchEndsAtItsZUnderItsOwnName) {
  QStringList namen;
  QList<QByteArray> inhalte;
  QByteArray aktuell;
  d.OnReceiveData = [&](TCommPortDriver* s, const char16_t* p, quint32 n, quint32) {
    if (n == 0) {
      // The name has to be read during this call, because the next F packet replaces it.
      namen.append(s->FProtokollUebertragungsEnde ? s->FProtokollDateiname : QStringLiteral("Abbruch"));
      // exchange hands over the content and leaves an empty buffer, so the second file does not
      // start with the bytes of the first.
      inhalte.append(std::exchange(aktuell, {}));
      return;
    }
    for (quint32 i = 0; i < n; ++i) aktuell.append(char(quint8(p[i])));
  };
  // The second F follows the first Z without a new S, and the sequence numbers run on through the
  // batch.
  liefere(paket('S', 0, kEigeneInit) + paket('F', 1, "MA.BIN") + paket('D', 2, "AAA") + paket('Z', 3, {}) +
          paket('F', 4, "MB.BIN") + paket('D', 5, "BB") + paket('Z', 6, {}));
  EXPECT_EQ(namen, QStringList({"MA.BIN", "MB.BIN"})) << "each file is complete at its Z";
  liefere(paket('B', 7, {}));
  EXPECT_EQ(namen.size(), 2) << "the break ends nothing more";
  EXPECT_EQ(inhalte, QList<QByteArray>({"AAA", "BB"}));
  EXPECT_TRUE(d.FProtokollUebertragungsEnde);
}

TEST_F(KermitTest, SeveralFilesGoAsOneBatchWithOneInitAndOneBreak) {
  quittiereAlles();
  d.ResetKermit();
  d.FProtokollSendDateiname = QStringLiteral("A.NC");
  // letzte decides how far a file goes: false stops after its Z and keeps the batch open, true
  // also waits for the break. An ASSERT in here leaves only the lambda, not the test.
  auto datei = [&](const QByteArray& inhalt, bool letzte) {
    for (char c : inhalt) ASSERT_TRUE(d.SendChar(QChar(c)));
    d.FKermitSendDateiende = true;
    d.FKermitSendUebertragungsEnde = letzte;
    while (!(d.FKermitSendDateiendeFinished && (!letzte || d.FKermitSendUebertragungsendeFinished)) &&
           d.FKermitSendError.isEmpty())
      d.HandleKermitSend();
    ASSERT_EQ(d.FKermitSendError, QString());
  };
  datei("A1", false);
  EXPECT_FALSE(d.FKermitSendUebertragungsendeFinished);
  // The next name may be given once the previous file's Z is acknowledged; the loop in datei has
  // waited for that.
  ASSERT_TRUE(d.KermitNaechsteDatei(QStringLiteral("B.NC")));
  datei("", false);  // an empty file in the middle
  ASSERT_TRUE(d.KermitNaechsteDatei(QStringLiteral("C.NC")));
  datei("C3", true);
  QByteArray typen;
  for (int i = 0; i < gesendet.size(); ++i) {
    typen.append(gesendet[i].typ);
    EXPECT_EQ(gesendet[i].seq, i);
  }
  EXPECT_EQ(typen, "SFADZFAZFADZB");
  EXPECT_EQ(gesendet[5].daten, "B.NC");
  EXPECT_EQ(gesendet[8].daten, "C.NC");
  EXPECT_FALSE(d.KermitNaechsteDatei(QStringLiteral("D.NC"))) << "the batch is closed";

  // A batch stopped after a complete file is closed with its break.
  gesendet.clear();
  d.ResetKermit();
  d.FProtokollSendDateiname = QStringLiteral("A.NC");
  datei("A1", false);
  // No further file follows, so this requests the break that the last datei call left out, and the
  // loop below sends it.
  ASSERT_TRUE(d.KermitStapelEnde());
  while (!d.FKermitSendUebertragungsendeFinished && d.FKermitSendError.isEmpty()) d.HandleKermitSend();
  typen.clear();
  for (const Paket& p : gesendet) typen.append(p.typ);
  EXPECT_EQ(typen, "SFADZB");
}

TEST_F(KermitTest, LongNamesGoInLongPacketsWhereAgreedAndAreRefusedOtherwise) {
  // 203 characters do not fit a short packet: the init allows 90 counted bytes, including
  // sequence, type and check.
  const QString name = QString(200, u'L') + QStringLiteral(".NC");
  const QByteArray lang = kermit::langePaketeFelder().toLatin1();
  // A receiver that takes long packets says so in its answer to S.
  peer = [&](const Paket& p) { return paket('Y', p.seq, p.typ == 'S' ? QByteArray(kEigeneInit + lang) : QByteArray()); };
  EXPECT_EQ(sende("G01\r\n", name), QString());
  ASSERT_GE(gesendet.size(), 4);
  EXPECT_EQ(gesendet[0].daten, QByteArray(kEigeneInit + lang)) << "the name needs them: S offers them";
  EXPECT_EQ(gesendet[1].typ, 'F');
  // A blank as length means 0 and announces that the real length follows in the extended header.
  EXPECT_EQ(gesendet[1].roh[1], ' ') << "extended header";
  EXPECT_EQ(gesendet[1].daten, name.toLatin1());
  EXPECT_EQ(gesendet[3].roh, paket('D', 3, "G01#M#J")) << "data packets stay short";

  // A receiver without them gets an E packet instead of a cut name.
  gesendet.clear();
  quittiereAlles(kEigeneInit);
  EXPECT_EQ(sende("G01\r\n", name), QStringLiteral("Dateiname: Daten zu lang fuer ein Paket!"));
  QByteArray typen;
  for (const Paket& p : gesendet) typen.append(p.typ);
  // The F packet is never written: its length is checked against what the peer agreed to, and the
  // E packet goes in its place.
  EXPECT_EQ(typen, "SE");

  // A short name offers nothing: the S packet stays as it was.
  gesendet.clear();
  quittiereAlles();
  EXPECT_EQ(sende("G01\r\n"), QString());
  EXPECT_EQ(gesendet[0].daten, kEigeneInit);
}

TEST_F(KermitTest, LongPacketsOfferedByTheSenderAreAgreedAndRead) {
  const QByteArray lang = kermit::langePaketeFelder().toLatin1();
  QString name;
  d.OnReceiveData = [&](TCommPortDriver* s, const char16_t* p, quint32 n, quint32) {
    if (n == 0) name = s->FProtokollDateiname;
    for (quint32 i = 0; i < n; ++i) empfangen.append(char(quint8(p[i])));
  };
  const QByteArray langerName = QByteArray(200, 'N') + ".NC";
  liefere(paket('S', 0, kEigeneInit + lang));
  ASSERT_EQ(gesendet.size(), 1);
  EXPECT_EQ(gesendet[0].daten, QByteArray(kEigeneInit + lang));
  liefere(langesPaket('F', 1, langerName) + langesPaket('D', 2, QByteArray(400, 'A')));
  // A long packet with a broken header check is refused.
  QByteArray kaputt = langesPaket('D', 3, "B");
  // Index 6 is the header check, behind start byte, blank, sequence, type and two length
  // characters. Flipping one bit makes the stated length unusable.
  kaputt[6] = char(kaputt[6] ^ 1);
  liefere(kaputt);
  EXPECT_EQ(gesendet.last().typ, 'N');
  // Z takes sequence 3, which is still the expected one because the broken packet was not
  // accepted.
  liefere(paket('Z', 3, {}) + paket('B', 4, {}));
  EXPECT_EQ(name, QString::fromLatin1(langerName));
  EXPECT_EQ(empfangen, QByteArray(400, 'A'));
}

TEST_F(KermitTest, OrderLongerThanAShortPacketNeedsTheServersLongPackets) {
  const QString name = QString(150, u'R') + QStringLiteral(".NC");
  const QByteArray lang = kermit::langePaketeFelder().toLatin1();
  // The init exchange in front of an order settles long packets in the same way as S does for a
  // transfer.
  peer = [&](const Paket& p) { return paket('Y', p.seq, p.typ == 'I' ? QByteArray(kEigeneInit + lang) : QByteArray()); };
  ASSERT_TRUE(d.KermitSendOrder(u'R', name)) << d.FKermitSendError.toStdString();
  ASSERT_EQ(gesendet.size(), 2);
  EXPECT_EQ(gesendet[0].daten, QByteArray(kEigeneInit + lang));
  EXPECT_EQ(gesendet[1].typ, 'R');
  EXPECT_EQ(gesendet[1].daten, name.toLatin1());

  gesendet.clear();
  peer = [&](const Paket& p) { return paket('Y', p.seq, p.typ == 'I' ? kEigeneInit : QByteArray()); };
  EXPECT_FALSE(d.KermitSendOrder(u'R', name));
  EXPECT_EQ(d.FKermitSendError, QStringLiteral("Anforderung: Daten zu lang fuer ein Paket!"));
  ASSERT_EQ(gesendet.size(), 2);
  // The order itself never goes out. The server gets the E packet right after the init exchange.
  EXPECT_EQ(gesendet[1].typ, 'E');
}
