// The port driver against the scripted test port and the fake clock: settings,
// life cycle, sending with its waits, reading, the TCP/IP mode and the poll
// timer's dispatch.
#include "platform/Cp1252.h"
#include "platform/TestPort.h"
#include "port/CommPortDriver.h"
#include "support/TestHelpers.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <stdexcept>

// Reaches the dispatch internals that the protocol engines will drive.
struct CommPortDriverTestZugang {
  using Schritt = std::function<void(const char16_t*, quint32, quint32)>;
  // Feeds raw bytes to the driver's piecewise delivery, with line error 0. belegt is a reference
  // to the fill counter that the step itself changes, so the caller must keep both on the same
  // variable.
  static void liefere(TCommPortDriver& d, const Schritt& s, const int& belegt, const QByteArray& daten) {
    std::vector<char16_t> z(daten.begin(), daten.end());
    // Where char is signed, the copy above sign-extends: byte 0x80 arrives as 0xFF80. The cast
    // cuts it back to 0x0080, the form in which the driver carries a byte.
    for (auto& c : z) c = quint8(c);
    d.LiefereStueckweise(s, belegt, z.data(), quint32(z.size()), 0);
  }
  // Uses the driver's own LSV2 fill counter. The steps in these tests do not advance it, so it
  // stays as the driver left it.
  static void protokollEmpfang(TCommPortDriver& d, const Schritt& s, int nachwarteMs) {
    d.ProtokollEmpfang(s, d.LSV2InBufferAktP, nachwarteMs);
  }
  // Moves the moment from which the receive time-out counts, so that a stalled reception can be
  // staged without sending a first piece.
  static void setzeEmpfangsStart(TCommPortDriver& d, qint64 tick) { d.FirstTimeTimeoutReceive = tick; }
};

namespace {

// Copies the low byte of each character. The copy matters because the tests look at the data after
// the handler has returned, when the driver may use its buffer again.
QByteArray bytes(const char16_t* p, quint32 n) {
  QByteArray b;
  for (quint32 i = 0; i < n; ++i) b.append(char(quint8(p[i])));
  return b;
}

// Joins a driver, a scripted port and a fake clock. Nothing is connected yet when a test body
// starts, so the body can choose its settings first and then call Connect or tcpVerbunden.
class CommPortDriverTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    port = InstalliereTestPort();
    d.SetPollingDelay(65535);  // ticks come from the test
    // One entry per event rather than one joined string, so that a test can tell a single delivery
    // of five bytes from five deliveries. Packets go to OnReceivePacket and do not show up here.
    d.OnReceiveData = [this](TCommPortDriver*, const char16_t* p, quint32 n, quint32 fehler) {
      empfangen.push_back({bytes(p, n), fehler});
    };
  }
  void TearDown() override {
    // The driver lets go of the port while port and clock still exist; then the empty factory
    // takes the test port away, so that it does not reach into the next test.
    d.Disconnect();
    setzePortFabrik({});
    MilloraTest::TearDown();
  }
  // Call this before filling TCPIPReadFileInBufferString, for connecting empties that buffer. With
  // false the driver is still set up for TCP/IP, but its owner reports no connection.
  void tcpVerbunden(bool verbunden = true) {
    d.SetSchnittstType(stTCPIP);
    // Reads the member at each call, so a test can bring the connection up or down later by
    // changing tcpVerbindung alone.
    d.OnTCPIPIfConnected = [this] { return tcpVerbindung; };
    tcpVerbindung = verbunden;
    d.ConnectTCPIP();
  }

  struct Empfang {
    QByteArray daten;
    quint32 fehler;
  };
  // Members are destroyed in reverse order, so the clock and the port state, declared before the
  // driver, outlive it.
  TestUhr uhr_;
  // State shared with the open port: the test scripts input, errors and holds through it and reads
  // back what the driver wrote and set.
  std::shared_ptr<TestPortZustand> port;
  TCommPortDriver d;
  std::vector<Empfang> empfangen;
  bool tcpVerbindung = false;
};

} // namespace

// --- properties ---------------------------------------------------------------------

TEST_F(CommPortDriverTest, NewDriverHasTheDefaultsOfAClosedCom2) {
  // A driver of its own, because SetUp has already changed the polling delay of d.
  TCommPortDriver neu;
  EXPECT_EQ(neu.Port(), pnCOM2);
  EXPECT_EQ(neu.PortName(), QStringLiteral("\\\\.\\COM2"));
  EXPECT_EQ(neu.BaudRate(), br9600);
  EXPECT_EQ(neu.BaudRateValue(), 9600u);
  EXPECT_EQ(neu.DataBits(), db8BITS);
  EXPECT_EQ(neu.Parity(), ptNONE);
  EXPECT_EQ(neu.StopBits(), sb1BITS);
  EXPECT_EQ(neu.HwFlow(), hfNONERTSON);
  EXPECT_EQ(neu.SwFlow(), sfNONE);
  EXPECT_EQ(neu.InBufSize(), 2048u);
  EXPECT_EQ(neu.OutBufSize(), 2048u);
  EXPECT_EQ(neu.PollingDelay(), 50);
  EXPECT_EQ(neu.OutputTimeout(), 500);
  EXPECT_EQ(neu.InputTimeout(), 200u);
  // -1 stands for "no packet mode"; the setters turn 0 into the same value.
  EXPECT_EQ(neu.PacketSize(), -1);
  EXPECT_EQ(neu.PacketTimeout(), -1);
  EXPECT_TRUE(neu.EnableDTROnOpen());
  EXPECT_FALSE(neu.CheckLineStatus());
  EXPECT_EQ(neu.ProtokollMode(), pkmNone);
  EXPECT_EQ(neu.SchnittstType(), stCOMRS232);
  EXPECT_EQ(neu.FKermitSendInit, QStringLiteral("z' @-#Y1~"));
  EXPECT_EQ(neu.LSV2Zeilenende, QStringLiteral("\r\n"));
  EXPECT_FALSE(neu.Connected());
  EXPECT_FALSE(neu.ConnectedEx());
  EXPECT_EQ(neu.Handle(), TCommPortDriver::kHandleUngueltig);
  // Polling counts as running while the port is closed: the answer tells whether somebody paused
  // it, not whether anything is being read.
  EXPECT_TRUE(neu.IsPolling());
}

TEST_F(CommPortDriverTest, SettersClampAndDeriveTheirValues) {
  // Both sides of the range 128 to 8192: 50 is raised and 9000 is cut, without an error to the
  // caller.
  d.SetInBufSize(50);
  EXPECT_EQ(d.InBufSize(), 128u);
  d.SetInBufSize(9000);
  EXPECT_EQ(d.InBufSize(), 8192u);
  d.SetOutBufSize(1);
  EXPECT_EQ(d.OutBufSize(), 128u);
  d.SetPollingDelay(1);
  EXPECT_EQ(d.PollingDelay(), 5);

  d.SetPort(pnCOM10);
  EXPECT_EQ(d.PortName(), QStringLiteral("\\\\.\\COM10"));
  // A free name has no number in the port list, so the port value has to change to pnCustom with
  // it.
  d.SetPortName(QStringLiteral("/dev/ttyUSB0"));
  EXPECT_EQ(d.Port(), pnCustom);

  d.SetBaudRate(br115200);
  EXPECT_EQ(d.BaudRateValue(), 115200u);
  d.SetBaudRateValue(250000);
  EXPECT_EQ(d.BaudRate(), brCustom);
  EXPECT_EQ(d.BaudRateValue(), 250000u);

  // Must come before the packet time-out, which is judged against the current delay. The 5 ms left
  // from above would be shorter than the 10 ms asked for.
  d.SetPollingDelay(50);
  d.SetPacketTimeout(10);  // shorter than a tick: a tick and a half
  EXPECT_EQ(d.PacketTimeout(), 70);
  d.SetPacketTimeout(0);
  EXPECT_EQ(d.PacketTimeout(), -1);
  d.SetPacketSize(0);
  EXPECT_EQ(d.PacketSize(), -1);
}

TEST_F(CommPortDriverTest, PacketSizeNeverExceedsTheWorkBuffer) {
  // Starts from the smallest buffer, so that the growth to 3000 can come only from the packet
  // size.
  d.SetInBufSize(128);
  d.SetPacketSize(3000);
  EXPECT_EQ(d.PacketSize(), 3000);
  EXPECT_EQ(d.InBufSize(), 3000u);
  d.SetInBufSize(200);  // the packet wins
  EXPECT_EQ(d.InBufSize(), 3000u);
  // The packet first asks for a 20000-character buffer, the buffer stops at 8192, and the packet
  // is then cut to the same 8192. A packet larger than the buffer could never be completed.
  d.SetPacketSize(20000);  // beyond the largest buffer
  EXPECT_EQ(d.InBufSize(), 8192u);
  EXPECT_EQ(d.PacketSize(), 8192);
}

// --- life cycle and settings ----------------------------------------------------------

TEST_F(CommPortDriverTest, ConnectAppliesTheLineSettingsAndChangesAreReappliedAtOnce) {
  // Every setting made here differs from its default, so one that Connect failed to pass on would
  // show below. The output buffer is left alone and must arrive as 2048.
  d.SetPort(pnCOM3);
  d.SetBaudRate(br19200);
  d.SetDataBits(db7BITS);
  d.SetParity(ptEVEN);
  d.SetStopBits(sb2BITS);
  d.SetHwFlow(hfRTSCTS);
  d.SetSwFlow(sfXONXOFF);
  d.SetInBufSize(4096);
  d.SetEnableDTROnOpen(false);
  ASSERT_TRUE(d.Connect());

  EXPECT_EQ(port->name, QStringLiteral("\\\\.\\COM3"));
  const PortEinstellungen& e = port->einstellungen;
  EXPECT_EQ(e.baud, 19200u);
  EXPECT_EQ(e.datenBits, 7);
  EXPECT_EQ(e.paritaet, PortEinstellungen::Paritaet::Gerade);
  EXPECT_EQ(e.stopBits, PortEinstellungen::StopBits::Zwei);
  EXPECT_EQ(e.rts, PortEinstellungen::Rts::Handshake);
  EXPECT_TRUE(e.xonXoff);
  EXPECT_FALSE(e.dtr);
  EXPECT_EQ(port->eingangsPuffer, 4096u);
  EXPECT_EQ(port->ausgangsPuffer, 2048u);
  // Connect empties both directions once, so that bytes from before the connection are not taken
  // for new ones.
  EXPECT_EQ(port->eingangGeleert, 1);
  EXPECT_EQ(port->ausgangGeleert, 1);
  EXPECT_TRUE(port->dtr) << "DTR is raised after opening whatever the setting says";

  // Line settings follow at once; port and buffers stay while connected.
  d.SetParity(ptNONE);
  d.SetBaudRateValue(57600);
  // One time by Connect and one time by each of the two setters.
  EXPECT_EQ(port->einstellungenGesetzt, 3);
  EXPECT_EQ(port->einstellungen.paritaet, PortEinstellungen::Paritaet::Keine);
  EXPECT_EQ(port->einstellungen.baud, 57600u);
  // While connected, these three setters are ignored without a sign to the caller: name and buffer
  // size read back as they were at Connect.
  d.SetPort(pnCOM4);
  d.SetPortName(QStringLiteral("/dev/ttyS9"));
  d.SetInBufSize(128);
  EXPECT_EQ(d.PortName(), QStringLiteral("\\\\.\\COM3"));
  EXPECT_EQ(d.InBufSize(), 4096u);

  EXPECT_TRUE(d.Connect()) << "a second Connect keeps the port";
  EXPECT_EQ(port->geoeffnet, 1);
  d.Disconnect();
  EXPECT_FALSE(d.Connected());
  EXPECT_FALSE(port->offen);
  EXPECT_FALSE(port->dtr);
}

TEST_F(CommPortDriverTest, ConnectFailsWhenThePortCannotBeOpenedOrRefusesTheSettings) {
  port->oeffnenScheitert = true;
  EXPECT_FALSE(d.Connect());
  EXPECT_FALSE(d.Connected());

  port->oeffnenScheitert = false;
  // Opening works this time, so the failure comes after the port is already held and Connect has
  // something to clean up.
  port->einstellungenScheitern = true;
  EXPECT_FALSE(d.Connect());
  EXPECT_FALSE(d.Connected());
  EXPECT_FALSE(port->offen) << "a port that refused its settings is closed again";
}

TEST_F(CommPortDriverTest, ClosedPortGivesNeutralAnswers) {
  // 65535, not 0, is the answer of a closed port. A caller that takes it for a number of waiting
  // bytes without asking Connected first would be misled.
  EXPECT_EQ(d.CountRX(), 65535);
  EXPECT_EQ(d.OutFreeSpace(), 65535);
  EXPECT_FALSE(d.FlushBuffers(true, true));
  EXPECT_FALSE(d.SendString(QStringLiteral("G01")));
  EXPECT_FALSE(d.SendByte(0x41));
  char16_t puffer[4];
  EXPECT_EQ(d.ReadData(puffer, 4), 0u);
  EXPECT_TRUE(d.GetLineStatus().isEmpty());
  EXPECT_TRUE(d.GetComStateFlags().isEmpty());
  d.ToggleDTR(true);
  d.Disconnect();
  // None of the calls above may open the port on its own.
  EXPECT_EQ(port->geoeffnet, 0);
}

TEST_F(CommPortDriverTest, ComErrorTextIsGivenForExactlyOneKnownBit) {
  struct Fall {
    quint32 fehler;
    const char* text;
  };
  const Fall faelle[] = {
      {1, "Lese Buffer voll (Zeichen können verloren sein)"},
      {8, "Framing Fehler (Anzahl Daten-Bits, Stop-Bits und Parity passen nicht zu einander)"},
      {16, "Unterbrechung erkannt"},
      {32768, "Modus wird nicht unterstützt"},
      {0, ""},
      {12, ""},  // two bits
      {32, ""},
  };
  // A combination gets no text even if one of its bits has one: 12 is 8 + 4, and 8 alone is the
  // framing error. 32 is a single bit, but one without a text.
  for (const Fall& f : faelle)
    EXPECT_EQ(TCommPortDriver::GetComErrorText(f.fehler), QString::fromUtf8(f.text)) << f.fehler;
}

TEST_F(CommPortDriverTest, LineStatusAndStateFlagsComeFromThePort) {
  ASSERT_TRUE(d.Connect());
  // DSR is left out on purpose of the set, so the comparison below also shows that a line which is
  // down is not reported.
  port->leitungen = PortLeitung::Cts | PortLeitung::Ring | PortLeitung::Dcd;
  EXPECT_EQ(d.GetLineStatus(), (TLineStatusSet{lsCTS, lsRING, lsCD}));
  port->leitungenLesbar = false;  // a device without modem lines
  EXPECT_TRUE(d.GetLineStatus().isEmpty());

  port->halt = PortHalt::Xoff;
  port->fehler = PortFehler::Rahmen;
  EXPECT_EQ(d.GetComStateFlags(), TComStateFlags{fXoffHold});
  // Asking for the state flags also stores the line error that came with the same status, so the
  // call is not a pure query.
  EXPECT_EQ(d.FLastCommError, PortFehler::Rahmen);

  d.ToggleDTR(false);
  d.ToggleRTS(false);
  EXPECT_FALSE(port->dtr);
  EXPECT_FALSE(port->rts);
}

TEST_F(CommPortDriverTest, AssignedHandleIsAdoptedAndMinusTwoForgetsItWithoutClosing) {
  d.SetHandle(77);
  EXPECT_TRUE(d.Connected());
  EXPECT_EQ(d.Handle(), quintptr(77));
  EXPECT_TRUE(port->offen);
  EXPECT_EQ(port->einstellungenGesetzt, 0) << "an adopted port keeps the settings it has";
  // Forgetting leaves the port open for whoever owns the handle.
  d.SetHandle(TCommPortDriver::kHandleVergessen);
  EXPECT_FALSE(d.Connected());
  EXPECT_EQ(port->geschlossen, 0);

  // The counterpart: the invalid handle closes the port. The close counter was still 0 before, so
  // the 1 below comes from this step.
  d.SetHandle(78);
  d.SetHandle(TCommPortDriver::kHandleUngueltig);
  EXPECT_FALSE(d.Connected());
  EXPECT_EQ(port->geschlossen, 1);
}

// --- sending ----------------------------------------------------------------------------

TEST_F(CommPortDriverTest, SendStringPutsTheCodePageBytesOnTheLine) {
  ASSERT_TRUE(d.Connect());
  EXPECT_TRUE(d.SendString(QStringLiteral("G01\r\n")));
  EXPECT_TRUE(d.SendString(QStringLiteral("\u20AC\u0160")));  // 0x80 0x8A
  EXPECT_TRUE(d.SendChar(QChar(u'\u00DF')));
  EXPECT_TRUE(d.SendZString("Z"));
  // The port gathers the output of all four calls. The euro sign, S with caron and sharp s are the
  // single bytes 0x80, 0x8A and 0xDF in Windows-1252.
  EXPECT_EQ(port->geschrieben, QByteArray("G01\r\n\x80\x8A\xDFZ"));
  EXPECT_TRUE(d.SendChar(QChar(0x4E2D)));  // plain mode: what the code page lacks goes as '?'
  EXPECT_TRUE(port->geschrieben.endsWith('?'));
  d.SetProtokollMode(pkmLSV2_H);
  EXPECT_THROW(d.SendChar(QChar(0x4E2D)), std::out_of_range) << "a protocol cannot carry it";
  d.SetProtokollMode(pkmNone);

  const QByteArray alle = AlleBytes();
  std::vector<char16_t> z(256);
  // For example 0x41 is handed over as 0x141 and must go out as 0x41. SendData takes characters as
  // bytes and does not look them up in the code page, unlike SendString.
  for (int i = 0; i < 256; ++i) z[i] = char16_t(i) | 0x100;  // only the low byte goes out
  port->geschrieben.clear();
  EXPECT_EQ(d.SendData(z.data(), 256), 256u);
  EXPECT_EQ(port->geschrieben, alle);
}

TEST_F(CommPortDriverTest, SendGivesUpAfterTheTimeoutWhenTheOutputNeverDrains) {
  ASSERT_TRUE(d.Connect());
  port->ausgangFliesst = false;
  const std::vector<char16_t> daten(5000, u'X');
  const qint64 start = uhr().tickMs();
  // A short count is the sign of the time-out: 2048 of 5000 characters were accepted and stay in
  // the queue, so a caller must not simply send the whole block again.
  EXPECT_EQ(d.SendDataEx(daten.data(), 5000, 300), 2048u) << "as much as the output buffer takes";
  // The time is that of the fake clock, which advances as the driver waits. The bounds say that
  // the wait lasts past its 300 ms but ends soon after.
  EXPECT_GT(uhr().tickMs() - start, 300);
  EXPECT_LT(uhr().tickMs() - start, 400);
  // The flags name a handshake hold. A queue that is merely full ends by time-out and leaves them
  // empty.
  EXPECT_TRUE(d.FLastSendCancelFlags.isEmpty());
  EXPECT_EQ(d.OutFreeSpace(), 0);

  port->schreibFehler = 5;  // EIO
  // Makes room again, so that the failure below comes from the write itself and not from a full
  // queue.
  port->ausgang = 0;
  EXPECT_FALSE(d.SendByte(1));
  EXPECT_EQ(d.FLastWriteFileError, 5u);
}

// A write that waits for room asks its owner every few milliseconds, so that
// the window goes on; the owner's "stop" ends it before the time-out, and so
// does a port the owner closed meanwhile.
TEST_F(CommPortDriverTest, AWaitingSendAsksItsOwnerAndStopsWhenTold) {
  ASSERT_TRUE(d.Connect());
  port->ausgangFliesst = false;
  const std::vector<char16_t> daten(5000, u'X');
  int fragen = 0;
  // The first nine answers let the wait go on and the tenth ends it, long before the 3000 ms are
  // over.
  d.OnSendeWarten = [&] { return ++fragen == 10; };
  qint64 start = uhr().tickMs();
  EXPECT_EQ(d.SendDataEx(daten.data(), 5000, 3000), 2048u);
  EXPECT_EQ(fragen, 10);
  EXPECT_LT(uhr().tickMs() - start, 200);
  // "Trennen" in the owner's events.
  port->ausgang = 0;
  // The answer is "go on", so here the send can end early only because it notices that the port is
  // closed. What the queue took before that still counts in the result.
  d.OnSendeWarten = [&] {
    d.Disconnect();
    return false;
  };
  start = uhr().tickMs();
  EXPECT_EQ(d.SendDataEx(daten.data(), 5000, 3000), 2048u);
  EXPECT_LT(uhr().tickMs() - start, 200);
  EXPECT_FALSE(d.Connected());
}

// A Kermit packet follows the other side's packet, so the queue is empty: it
// goes out without asking for the status, unless a handshake may hold it; a
// device that takes only a part gets the rest as the queue drains.
TEST_F(CommPortDriverTest, KermitPacketSkipsTheStatusOnlyWhereNothingCanHoldIt) {
  d.SetProtokollMode(pkmKermit);
  // Starts the exchange afresh each time and returns a copy of what reached the port, so that the
  // runs below can be compared.
  const auto sendeInit = [this] {
    port->geschrieben.clear();
    d.ResetKermit();
    d.FKermitSendDateiende = true;  // an empty file: its end starts the exchange
    d.HandleKermitSend();
    return port->geschrieben;
  };
  ASSERT_TRUE(d.Connect());
  int status = port->statusAufrufe;
  EXPECT_TRUE(sendeInit().startsWith("\x01"));
  // An unchanged counter shows that the packet went out without a single status call.
  EXPECT_EQ(port->statusAufrufe, status);

  const QByteArray ganz = port->geschrieben;
  port->ausgangFliesst = false;
  // The queue takes 10 characters at a time and each status call empties it, so the packet needs
  // several writes with a status call between them.
  port->ausgangKapazitaet = 10;
  port->beiStatus = [](TestPortZustand& z) { z.ausgang = 0; };  // drained by the next look
  const int schreiben = port->schreibAufrufe;
  // The joined parts must equal the packet sent in one go: nothing doubled or left out at the
  // seams.
  EXPECT_EQ(sendeInit(), ganz);
  EXPECT_GT(port->schreibAufrufe - schreiben, 1);
  EXPECT_TRUE(d.FKermitSendError.isEmpty()) << d.FKermitSendError.toStdString();
  port->beiStatus = nullptr;
  port->ausgangKapazitaet = 0xFFFFFFFF;
  port->ausgangFliesst = true;

  d.Disconnect();
  d.SetSwFlow(sfXONXOFF);
  // Needed besides XON/XOFF: without this check the driver does not wait for a hold at all.
  d.SetCheckLineStatus(true);
  ASSERT_TRUE(d.Connect());
  port->halt = PortHalt::Xoff;
  status = port->statusAufrufe;
  EXPECT_TRUE(sendeInit().isEmpty()) << "held by XOFF";
  EXPECT_GT(port->statusAufrufe, status);
}

TEST_F(CommPortDriverTest, HoldBeyondOneSecondEndsTheSendEarlyWithItsFlag) {
  struct Fall {
    const char* name;
    THwFlowControl hw;
    TSwFlowControl sw;
    quint32 halt;
    TComStateFlag flagge;
  };
  // Each case turns on one handshake and the hold that belongs to it, with the other handshake
  // off, so the flag can have only one source.
  const Fall faelle[] = {{"CTS", hfRTSCTS, sfNONE, PortHalt::Cts, fCtlHold},
                         {"XOFF", hfNONERTSON, sfXONXOFF, PortHalt::Xoff, fXoffHold}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    d.SetHwFlow(f.hw);
    d.SetSwFlow(f.sw);
    d.SetCheckLineStatus(true);
    ASSERT_TRUE(d.Connect());
    port->geschrieben.clear();
    port->halt = f.halt;
    const qint64 start = uhr().tickMs();
    EXPECT_FALSE(d.SendString(QStringLiteral("G01")));
    EXPECT_TRUE(d.FLastSendCancelFlags.contains(f.flagge));
    EXPECT_TRUE(port->geschrieben.isEmpty());
    // A hold has a limit of its own: the send lasts beyond the default output time-out of 500 ms
    // and ends after about 1000.
    EXPECT_GT(uhr().tickMs() - start, 1000);
    EXPECT_LT(uhr().tickMs() - start, 1100);

    // A hold that ends within the second lets the send through.
    const qint64 frei = uhr().tickMs() + 600;
    // The fake clock moves on inside SendString, so the release has to happen from within the
    // driver's status calls: 600 ms after the start, within the allowed second.
    port->beiStatus = [frei](TestPortZustand& z) {
      if (uhr().tickMs() >= frei) z.halt = 0;
    };
    EXPECT_TRUE(d.SendString(QStringLiteral("G01")));
    EXPECT_TRUE(d.FLastSendCancelFlags.isEmpty());
    EXPECT_EQ(port->geschrieben, QByteArray("G01"));
    // Otherwise the hook would lift the next hold at once, since its release time has passed.
    port->beiStatus = nullptr;

    // Without the check the hold is not waited for.
    port->halt = f.halt;
    d.SetCheckLineStatus(false);
    EXPECT_TRUE(d.SendString(QStringLiteral("X")));
    d.Disconnect();
  }
}

// --- reading ----------------------------------------------------------------------------

TEST_F(CommPortDriverTest, ReadDataTakesWhatArrivesUntilTheLineIsSilent) {
  ASSERT_TRUE(d.Connect());
  port->eingang = "ABC";
  int aufrufe = 0;
  // Appends the late bytes at the third status call, while ReadData is already waiting for more.
  port->beiStatus = [&aufrufe](TestPortZustand& z) {
    if (++aufrufe == 3) z.eingang += "DE";  // a little later
  };
  char16_t puffer[10] = {};
  const qint64 start = uhr().tickMs();
  // Fewer than the 10 asked for is a normal result: the read ends when nothing has come for the
  // input time-out, 200 ms by default.
  EXPECT_EQ(d.ReadData(puffer, 10), 5u);
  EXPECT_EQ(bytes(puffer, 5), QByteArray("ABCDE"));
  EXPECT_GT(uhr().tickMs() - start, 200);
  EXPECT_LT(uhr().tickMs() - start, 260);
  EXPECT_TRUE(d.IsPolling());

  port->beiStatus = nullptr;
  port->eingang = "\xFF";
  quint8 b = 0;
  EXPECT_TRUE(d.ReadByte(b));
  EXPECT_EQ(b, 0xFF);
  port->eingang = "\x80";
  QChar c;
  EXPECT_TRUE(d.ReadChar(c));
  // ReadChar translates through the code page, so 0x80 becomes the euro sign; ReadByte above hands
  // the byte over as it is.
  EXPECT_EQ(c, QChar(u'\u20AC'));
  // The input is used up, so this read returns false and the caller must not use b.
  EXPECT_FALSE(d.ReadByte(b));
}

// --- TCP/IP mode --------------------------------------------------------------------------

TEST_F(CommPortDriverTest, TcpModeGoesThroughTheOwnersEvents) {
  d.SetSchnittstType(stTCPIP);
  EXPECT_FALSE(d.ConnectedEx()) << "no connection test assigned";
  EXPECT_TRUE(d.GetLineStatus().isEmpty());
  EXPECT_FALSE(d.SendString(QStringLiteral("x")));

  QStringList gesendet;
  // The handler returns how many characters it took, here all of them, as a count for the driver.
  d.OnTCPIPSendeString = [&](const QString& s) {
    gesendet << s;
    return int(s.size());
  };
  tcpVerbunden(true);
  EXPECT_TRUE(d.ConnectedEx());
  EXPECT_EQ(d.GetLineStatus(), (TLineStatusSet{lsCTS, lsDSR, lsRING, lsCD}));
  EXPECT_TRUE(d.SendString(QStringLiteral("G01\r\n")));
  // A byte handed to SendData is decoded for the owner, whose event carries text: 0x80 arrives
  // there as the euro sign.
  const char16_t euro = 0x80;
  EXPECT_EQ(d.SendData(&euro, 1), 1u);
  EXPECT_EQ(gesendet, (QStringList{QStringLiteral("G01\r\n"), QStringLiteral("\u20AC")}));

  d.TCPIPReadFileInBufferString += QStringLiteral("abc");
  char16_t puffer[4];
  EXPECT_EQ(d.ReadData(puffer, 4), 0u) << "ReadData is for the serial port";
  // The refused read must leave the text in place, or the next tick would have lost it.
  EXPECT_EQ(d.TCPIPReadFileInBufferString.length(), 3);
}

TEST_F(CommPortDriverTest, TcpBufferIsDeliveredInChunksOfTheBufferSize) {
  tcpVerbunden();
  QByteArray daten;
  // The cast wraps at 256, and as 7 and 256 share no factor, the data runs through all byte
  // values, zero included.
  for (int i = 0; i < 3000; ++i) daten.append(char(i * 7));
  d.TCPIPReadFileInBufferString += daten.left(1000);
  d.TCPIPReadFileInBufferString += cp1252::decode(daten.mid(1000));  // text goes through the code page
  d.TimerWndProc();
  d.TimerWndProc();
  // The third tick finds the buffer empty and must not deliver an empty event: 3000 characters
  // make 2048 and 952, and no more.
  d.TimerWndProc();
  ASSERT_EQ(empfangen.size(), 2u);
  EXPECT_EQ(empfangen[0].daten.size(), 2048);
  EXPECT_EQ(empfangen[1].daten.size(), 952);
  EXPECT_EQ(empfangen[0].daten + empfangen[1].daten, daten);
  EXPECT_TRUE(d.TCPIPReadFileInBufferString.isEmpty());
}

TEST_F(CommPortDriverTest, NothingIsReadWhileTheOwnerReportsNoConnection) {
  tcpVerbunden(false);
  d.TCPIPReadFileInBufferString = QStringLiteral("G01");
  d.TimerWndProc();
  EXPECT_TRUE(empfangen.empty());
  // Without a connection the text is kept for later, not thrown away.
  EXPECT_EQ(d.TCPIPReadFileInBufferString, QStringLiteral("G01"));
  // Only the owner's answer changes. Calling ConnectTCPIP here would empty the buffer and leave
  // nothing to deliver.
  tcpVerbindung = true;
  d.TimerWndProc();
  ASSERT_EQ(empfangen.size(), 1u);
}

TEST_F(CommPortDriverTest, ConnectingAndDisconnectingEmptiesTheTcpBuffer) {
  d.TCPIPReadFileInBufferString = QStringLiteral("alt");
  tcpVerbunden();
  EXPECT_TRUE(d.TCPIPReadFileInBufferString.isEmpty());
  d.TCPIPReadFileInBufferString = QStringLiteral("neu");
  d.DisconnectTCPIP();
  EXPECT_TRUE(d.TCPIPReadFileInBufferString.isEmpty());
}

// --- poll timer -------------------------------------------------------------------------

TEST_F(CommPortDriverTest, BytesBetweenTwoTicksArriveAsOneEventWithTheLineError) {
  ASSERT_TRUE(d.Connect());
  d.TimerWndProc();
  EXPECT_TRUE(empfangen.empty());
  // The length is given because the data starts with a zero byte, where a plain literal would end.
  port->eingang = QByteArray("\x00\x01G\xFF\x80", 5);
  port->fehler = PortFehler::Paritaet;
  d.TimerWndProc();
  ASSERT_EQ(empfangen.size(), 1u);
  EXPECT_EQ(empfangen[0].daten, QByteArray("\x00\x01G\xFF\x80", 5));
  // The line error travels with the data of the same tick; the bytes are delivered in spite of it.
  EXPECT_EQ(empfangen[0].fehler, PortFehler::Paritaet);
}

TEST_F(CommPortDriverTest, PausedPollingHoldsDeliveryUntilContinued) {
  ASSERT_TRUE(d.Connect());
  port->eingang = "G01";
  // If this surplus call took the count to -1, the pause below would only bring it back to 0 and
  // polling would go on.
  d.ContinuePolling();  // never below zero
  d.PausePolling();
  EXPECT_FALSE(d.IsPolling());
  d.TimerWndProc();
  EXPECT_TRUE(empfangen.empty());
  d.ContinuePolling();
  d.TimerWndProc();
  ASSERT_EQ(empfangen.size(), 1u);
  EXPECT_EQ(empfangen[0].daten, QByteArray("G01"));
}

TEST_F(CommPortDriverTest, HandlerThatProcessesEventsGetsNoNestedDelivery) {
  ASSERT_TRUE(d.Connect());
  port->eingang = "A";
  std::vector<QByteArray> reihenfolge;
  d.OnReceiveData = [&](TCommPortDriver* s, const char16_t* p, quint32 n, quint32) {
    const QByteArray hier = bytes(p, n);
    if (hier == "A") {
      // New input is ready before the inner tick, so that only the driver's guard keeps it from
      // being read.
      port->eingang = "B";
      s->TimerWndProc();  // as a timer message inside the handler's message loop would
    }
    reihenfolge.push_back(bytes(p, n));  // the buffer still holds this handler's data
  };
  d.TimerWndProc();
  d.TimerWndProc();
  // An inner delivery would have stored B first, since A is stored after the inner tick. B waits
  // in the port for the next outer tick.
  EXPECT_EQ(reihenfolge, (std::vector<QByteArray>{"A", "B"}));
}

TEST_F(CommPortDriverTest, PollTimerDeliversOnItsOwn) {
  d.SetPollingDelay(5);
  ASSERT_TRUE(d.Connect());
  port->eingang = "G01";
  // Here the driver's real timer runs in the event loop, in real time; the fake clock has no part
  // in this wait. The long bound only matters on failure.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !empfangen.empty(); }, 20000));
  EXPECT_EQ(empfangen[0].daten, QByteArray("G01"));
}

TEST_F(CommPortDriverTest, PacketModeCutsFixedPacketsAndEndsAPartOneAfterItsTimeout) {
  // Replaces the fixture's 65535 ms before the packet time-out is set: against that delay, 100 ms
  // would be shorter than a tick and would be raised.
  d.SetPollingDelay(50);
  d.SetPacketSize(4);
  d.SetPacketTimeout(100);
  d.SetPacketMode(pmPass);
  std::vector<QByteArray> pakete;
  d.OnReceivePacket = [&](TCommPortDriver*, const char16_t* p, quint32 n) { pakete.push_back(bytes(p, n)); };
  ASSERT_TRUE(d.Connect());

  port->eingang = "ABCDEFGHIJ";  // two packets and the start of a third
  d.TimerWndProc();
  EXPECT_EQ(pakete, (std::vector<QByteArray>{"ABCD", "EFGH"}));
  uhr_.vor(20);
  d.TimerWndProc();  // the third packet is still on its way
  port->eingang += "KL";
  d.TimerWndProc();
  EXPECT_EQ(pakete.back(), QByteArray("IJKL"));

  port->eingang = "MN";
  d.TimerWndProc();  // starts the packet clock
  // One millisecond past the 100 ms limit, so the two characters are passed on as a short packet.
  uhr_.vor(101);
  d.TimerWndProc();
  EXPECT_EQ(pakete.back(), QByteArray("MN"));

  d.SetPacketMode(pmDiscard);
  port->eingang = "OP";
  d.TimerWndProc();
  uhr_.vor(101);
  d.TimerWndProc();
  // The four are ABCD, EFGH, IJKL and MN; OP was taken from the port but not passed on.
  EXPECT_EQ(pakete.size(), 4u) << "a partial packet is dropped";
  EXPECT_TRUE(port->eingang.isEmpty());
  EXPECT_TRUE(empfangen.empty());
}

// --- protocol dispatch ----------------------------------------------------------------

TEST_F(CommPortDriverTest, KermitReceptionWaitsWhileAKermitSendRuns) {
  tcpVerbunden();
  d.SetProtokollMode(pkmKermit);
  d.TCPIPReadFileInBufferString = QStringLiteral("\x01#  Y\r");
  // Set by hand to look like a send in its data phase, without running one.
  d.KermitSendStatus = kssDataRun;
  d.TimerWndProc();
  EXPECT_EQ(d.TCPIPReadFileInBufferString.length(), 6) << "the send loop reads the replies itself";
  d.KermitSendStatus = kssNoStatus;
  d.TimerWndProc();
  // With the send over, the same tick hands the characters to the Kermit reception, and none of
  // them reach OnReceiveData.
  EXPECT_TRUE(d.TCPIPReadFileInBufferString.isEmpty());
  EXPECT_TRUE(empfangen.empty());
}

TEST_F(CommPortDriverTest, LargeChunkIsFedToAnEngineInPiecesThatFitItsAssembly) {
  // An engine that assembles telegrams ending in CR into a 1024-character buffer
  // and drops a chunk that would overflow it.
  int belegt = 0;
  int fertig = 0;
  int verworfen = 0;
  auto schritt = [&](const char16_t* p, quint32 n, quint32) {
    // The check covers the whole piece before any of it is stored: with 99 characters held, a
    // piece of 1000 makes 1099 and both are lost. The pieces must therefore be cut by the room
    // left, not by a fixed size.
    if (belegt + int(n) >= 1025) {
      belegt = 0;
      ++verworfen;
      return;
    }
    for (quint32 i = 0; i < n; ++i) {
      ++belegt;
      if (p[i] == u'\r') {
        ++fertig;
        belegt = 0;
      }
    }
  };
  QByteArray chunk;
  // Twenty telegrams of 100 characters each. Handed over in one go, the 2000 would fail the check
  // above although each telegram fits easily.
  for (int i = 0; i < 20; ++i) chunk += QByteArray(99, 'D') + '\r';  // 2000 characters
  CommPortDriverTestZugang::liefere(d, schritt, belegt, chunk);
  EXPECT_EQ(fertig, 20);
  EXPECT_EQ(verworfen, 0);

  // Only the finished count is reset; the dropped count is still 0 from the first part.
  fertig = 0;
  CommPortDriverTestZugang::liefere(d, schritt, belegt, QByteArray(1500, 'X') + "\rOK\r");
  EXPECT_EQ(verworfen, 1) << "only the over-long telegram is lost";
  EXPECT_EQ(fertig, 2) << "its tail ends as a broken telegram, the next one arrives whole";
}

TEST_F(CommPortDriverTest, TelegramInTwoPiecesIsCompletedInOneTickWithPollingPaused) {
  tcpVerbunden();
  d.SetProtokollMode(pkmLSV2_H);
  std::vector<QByteArray> stuecke;
  bool pausiert = true;
  // Plays an engine: it asks for more until a piece ends in 0x03, and notes whether polling was
  // paused at each call. One call with polling on is enough to make pausiert false for good.
  auto schritt = [&](const char16_t* p, quint32 n, quint32) {
    stuecke.push_back(bytes(p, n));
    pausiert = pausiert && !d.IsPolling();
    d.LSV2BlockRecord.NochDatenErwartet = !stuecke.back().endsWith('\x03');
  };
  d.TCPIPReadFileInBufferString = QStringLiteral("T_");
  // Runs only when events are processed, so the second piece can arrive only if the driver lets
  // the event loop run while it waits.
  QTimer::singleShot(0, &d, [&] { d.TCPIPReadFileInBufferString += QStringLiteral("OK\x03"); });
  CommPortDriverTestZugang::protokollEmpfang(d, schritt, 400);
  EXPECT_EQ(stuecke, (std::vector<QByteArray>{"T_", "OK\x03"}));
  EXPECT_TRUE(pausiert);
  EXPECT_TRUE(d.IsPolling());
  EXPECT_FALSE(d.LSV2BlockRecord.NochDatenErwartet);

  // Nothing more comes: the wait ends after its 400 ms.
  d.TCPIPReadFileInBufferString = QStringLiteral("T_");
  const qint64 start = uhr().tickMs();
  CommPortDriverTestZugang::protokollEmpfang(d, schritt, 400);
  // The step saw T_ without its end and still asks for more, so only the limit of 400 ms ends the
  // wait. The call returns normally and polling runs again.
  EXPECT_GT(uhr().tickMs() - start, 400);
  EXPECT_LT(uhr().tickMs() - start, 410);
  EXPECT_TRUE(d.IsPolling());

  // An engine that throws leaves polling running.
  d.TCPIPReadFileInBufferString = QStringLiteral("X");
  auto wirft = [](const char16_t*, quint32, quint32) { throw std::out_of_range("Bereich"); };
  EXPECT_THROW(CommPortDriverTestZugang::protokollEmpfang(d, wirft, 400), std::out_of_range);
  // The pause has to be taken back on the way out of an exception too, or later ticks would read
  // nothing.
  EXPECT_TRUE(d.IsPolling());
}

TEST_F(CommPortDriverTest, StalledReceptionEndsWithTheReceiveTimeout) {
  struct Fall {
    TProtokollMode modus;
    int blockMeldungen;
  };
  // Both protocols share the time-out, but only the block protocol also reports it to the owner
  // through OnBLOCKOrder.
  for (const Fall f : {Fall{pkmLSV2_H, 0}, Fall{pkmBLOCK_H, 1}}) {
    SCOPED_TRACE(int(f.modus));
    tcpVerbunden();
    d.SetProtokollMode(f.modus);
    d.LSV2LogfileActive = true;
    QStringList spur;
    d.OnLSV2Logfile = [&](TCommPortDriver*, const QString& art, const char16_t* p, quint32 n) {
      spur << art + QString::fromUtf16(p, n);
    };
    QStringList meldungen;
    d.OnBLOCKOrder = [&](TCommPortDriver*, const QString& funktion, const QString& daten, QString& fehler) {
      meldungen << funktion + u':' + daten;
      // The owner's answer must not replace the time-out text, which is checked below.
      fehler = QStringLiteral("wird nicht verwendet");
    };
    // Stages a reception stuck in its data phase with a file name set. No bytes are sent, so only
    // the clock can end it.
    d.LSV2BlockRecord.LSV2EmpfPhase = leDatenphase;
    d.FProtokollDateiname = QStringLiteral("TEIL.H");
    CommPortDriverTestZugang::setzeEmpfangsStart(d, uhr().tickMs());
    // The limit is 6000 ms and must be exceeded: at 6000 nothing happens, at 6001 the reception is
    // given up.
    uhr_.vor(6000);
    d.TimerWndProc();
    EXPECT_TRUE(d.FLSV2ReciveError.isEmpty()) << "exactly the limit is not past it";
    uhr_.vor(1);
    d.TimerWndProc();
    EXPECT_EQ(d.FLSV2ReciveError, QStringLiteral("Block Empfangen Timeout"));
    // Giving up also puts the state back to rest and clears the file name, so that the next
    // telegram does not continue the broken one.
    EXPECT_EQ(d.LSV2BlockRecord.LSV2EmpfPhase, leRuhephase);
    EXPECT_TRUE(d.FProtokollDateiname.isEmpty());
    EXPECT_EQ(spur, QStringList{QStringLiteral("Empfangen   : Block Empfangen Timeout")});
    EXPECT_EQ(meldungen.size(), f.blockMeldungen);
    if (f.blockMeldungen) {
      EXPECT_EQ(meldungen[0], QStringLiteral("F:Block Empfangen Timeout"));
    }
    // Far beyond the limit once more, but the reception is at rest by now, so there is nothing
    // left to time out.
    uhr_.vor(10000);
    d.TimerWndProc();
    EXPECT_EQ(spur.size(), 1) << "reported once";
    // Leaves TCP/IP so that the next case connects anew with an empty buffer.
    d.DisconnectTCPIP();
  }
}
