// The port driver on real terminals: pseudo-terminal pairs from openpty and
// from socat. The test holds the other end and checks settings and bytes.
#include "platform/MemIniFile.h"
#include "platform/ProgPfad.h"
#include "platform/SeriellTermios.h"
#include "port/CommPortDriver.h"
#include "support/TestHelpers.h"
#include "tests/port/KermitGegenstelle.h"
#include "tests/port/Pty.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <functional>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Collects what the driver delivers, ticking it until n bytes are there.
QByteArray empfange(TCommPortDriver& d, qsizetype n) {
  QByteArray b;
  d.OnReceiveData = [&b](TCommPortDriver*, const char16_t* p, quint32 anzahl, quint32) {
    for (quint32 i = 0; i < anzahl; ++i) b.append(char(quint8(p[i])));
  };
  const bool fertig = QTest::qWaitFor(
      [&] {
        d.TimerWndProc();
        return b.size() >= n;
      },
      20000);
  EXPECT_TRUE(fertig) << b.size() << " of " << n;
  d.OnReceiveData = nullptr;
  return b;
}

// Waits without running the event loop: an idle port wakes a tick by itself
// as its first bytes come, and a test that ticks by hand must come first.
bool wartetOhneEreignisse(const std::function<bool()>& bedingung) {
  QElapsedTimer t;
  t.start();
  while (!bedingung()) {
    if (t.elapsed() > 20000) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class CommPortDriverPtyTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    setzePortFabrik({});
    ASSERT_FALSE(pty.pfad.isEmpty());
    d.SetPollingDelay(65535);  // ticks come from the test
    d.SetPortName(pty.pfad);
  }
  // Hangs the line up, ticks once, and expects the event loop to sleep.
  void auflegenUndPruefenDassDieSchleifeRuht() {
    ::close(pty.master);
    pty.master = -1;
    d.TimerWndProc();
    // A loop that blocks until events come, as the program's does (qWait only looks now and then).
    int wach = 0;
    QEventLoop schleife;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &schleife,
                     [&wach] { ++wach; });
    QTimer::singleShot(200, &schleife, &QEventLoop::quit);
    schleife.exec();
    EXPECT_LT(wach, 50) << "the event loop spins on the hung-up port";
  }
  Pty pty;
  TCommPortDriver d;
};

} // namespace

TEST_F(CommPortDriverPtyTest, LineSettingsShowOnTheTerminal) {
  d.SetBaudRate(br19200);
  d.SetDataBits(db7BITS);
  d.SetParity(ptEVEN);
  d.SetStopBits(sb2BITS);
  d.SetHwFlow(hfRTSCTS);
  d.SetSwFlow(sfXONXOFF);
  ASSERT_TRUE(d.Connect());

  // stty reads the terminal on its standard input, so it works although the driver holds the line exclusively.
  QProcess stty;
  const int slave = pty.slave;
  stty.setChildProcessModifier([slave] { ::dup2(slave, STDIN_FILENO); });
  stty.start(QStringLiteral("stty"), {QStringLiteral("-a")});
  ASSERT_TRUE(stty.waitForFinished(10000));
  const QString ausgabe = QString::fromLocal8Bit(stty.readAllStandardOutput());
  EXPECT_TRUE(ausgabe.contains(QStringLiteral("speed 19200 baud"))) << ausgabe.toStdString();
  EXPECT_TRUE(ausgabe.contains(QStringLiteral("min = 0; time = 0"))) << "reads never wait";
  const QStringList woerter = ausgabe.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts);
  // A pseudo-terminal keeps every setting but the frame's size and parity
  // (the kernel forces cs8 -parenb); those are checked on the test port.
  for (const char* erwartet : {"cstopb", "crtscts", "ixon", "ixoff", "-icanon", "-echo", "-opost", "-icrnl",
                               "-isig", "clocal", "-inpck", "-istrip"})
    EXPECT_TRUE(woerter.contains(QString::fromLatin1(erwartet))) << erwartet << "\n" << ausgabe.toStdString();

  // Rates without a constant of their own go through termios2.
  d.SetBaudRateValue(250000);
  EXPECT_EQ(LeseBaudrate(pty.slave), 250000u);
  d.SetBaudRate(br128000);
  EXPECT_EQ(LeseBaudrate(pty.slave), 128000u);
  d.SetBaudRate(br9600);
  EXPECT_EQ(LeseBaudrate(pty.slave), 9600u);
}

TEST_F(CommPortDriverPtyTest, ComNameIsMappedThroughTheProgramOptions) {
  TMemIniFile ini(ProgPfad() + QStringLiteral("Millora.INI"));
  ini.WriteString(QStringLiteral("COM-Ports"), QStringLiteral("COM7"), pty.pfad);
  ASSERT_TRUE(ini.UpdateFile());
  d.SetPort(pnCOM7);
  ASSERT_TRUE(d.Connect());
  EXPECT_TRUE(d.SendString(QStringLiteral("G01\r\n")));
  EXPECT_EQ(pty.lies(5), QByteArray("\x47\x30\x31\x0D\x0A"));
}

TEST_F(CommPortDriverPtyTest, BytesBetweenTwoTicksArriveAsOneEvent) {
  ASSERT_TRUE(d.Connect());
  pty.schreibe(QByteArray("\x00\x11G\x13\xFF", 5));
  ASSERT_TRUE(wartetOhneEreignisse([&] { return d.CountRX() == 5; }));
  int ereignisse = 0;
  QByteArray daten;
  d.OnReceiveData = [&](TCommPortDriver*, const char16_t* p, quint32 n, quint32 fehler) {
    ++ereignisse;
    for (quint32 i = 0; i < n; ++i) daten.append(char(quint8(p[i])));
    EXPECT_EQ(fehler, 0u);
  };
  d.TimerWndProc();
  EXPECT_EQ(ereignisse, 1);
  EXPECT_EQ(daten, QByteArray("\x00\x11G\x13\xFF", 5));
}

// With the poll timer out of the way, bytes that come to an idle port wake a
// tick by themselves, from the connect on and after a poll tick that found
// nothing. A port that hung up stays readable for good: it must not keep the
// event loop awake.
TEST_F(CommPortDriverPtyTest, AnIdlePortIsReadAsItsFirstBytesComeUnlessItHungUp) {
  QByteArray b;
  d.OnReceiveData = [&b](TCommPortDriver*, const char16_t* p, quint32 n, quint32) {
    for (quint32 i = 0; i < n; ++i) b.append(char(quint8(p[i])));
  };
  ASSERT_TRUE(d.Connect());
  pty.schreibe("N10 G0\r\n");
  EXPECT_TRUE(QTest::qWaitFor([&] { return b == "N10 G0\r\n"; }, 20000)) << b.toStdString();
  d.TimerWndProc();
  pty.schreibe("M30\r\n");
  EXPECT_TRUE(QTest::qWaitFor([&] { return b == "N10 G0\r\nM30\r\n"; }, 20000)) << b.toStdString();

  auflegenUndPruefenDassDieSchleifeRuht();
  EXPECT_EQ(b, "N10 G0\r\nM30\r\n");
}

// A Kermit sender's first packet is answered as it comes, at the start and
// at rest after a transfer, not at the next poll tick (65535 ms here); a
// hung-up port still does not keep the event loop awake.
TEST_F(CommPortDriverPtyTest, AKermitSendersFirstPacketIsAnsweredAsItComesUnlessThePortHungUp) {
  d.SetProtokollMode(pkmKermit);
  ASSERT_TRUE(d.Connect());
  QByteArray gesendet;
  const auto antwort = [&](const QByteArray& p) {
    gesendet.clear();
    pty.schreibe(p);
    // What comes within the bound tells; nothing at all fails below.
    (void)QTest::qWaitFor(
        [&] {
          char puffer[256];
          const ssize_t r = ::read(pty.master, puffer, sizeof puffer);
          if (r > 0) gesendet.append(puffer, r);
          return gesendet.endsWith('\r');
        },
        20000);
    const QList<Paket> p2 = zerlege(gesendet);
    return p2.size() == 1 ? QString(QChar(p2[0].typ)) + QString::number(p2[0].seq) : QString::fromLatin1(gesendet);
  };
  EXPECT_EQ(antwort(paket('S', 0, "z' @-#Y1~")), QStringLiteral("Y0"));
  EXPECT_EQ(antwort(paket('B', 1, {})), QStringLiteral("Y1"));
  EXPECT_EQ(antwort(paket('S', 0, "z' @-#Y1~")), QStringLiteral("Y0")) << "the next transfer after a rest";

  auflegenUndPruefenDassDieSchleifeRuht();
}

// A round reads the device's whole load at once and hands it out in blocks.
// A handler that switches to packet mode after the first block, or pauses and
// reads on its own, must get the rest of that load next, in order, from
// whichever read comes next; emptying the input drops it.
TEST_F(CommPortDriverPtyTest, TheRestOfALoadGoesToWhoeverReadsAfterAHandlerSwitches) {
  d.SetInBufSize(128);
  QByteArray last;
  for (int i = 0; i < 1000; ++i) last.append(char((i * 7) % 256));
  enum class Danach { Paketmodus, EigenesLesen, Leeren };
  for (const Danach danach : {Danach::Paketmodus, Danach::EigenesLesen, Danach::Leeren}) {
    SCOPED_TRACE(int(danach));
    d.SetPacketSize(-1);
    ASSERT_TRUE(d.Connect());
    pty.schreibe(last);
    ASSERT_TRUE(wartetOhneEreignisse([&] { return d.CountRX() == int(last.size()); }));
    QByteArray b;
    std::vector<quint32> bloecke;
    const auto sammle = [&](const char16_t* p, quint32 n) {
      bloecke.push_back(n);
      for (quint32 i = 0; i < n; ++i) b.append(char(quint8(p[i])));
    };
    d.OnReceiveData = [&](TCommPortDriver* s, const char16_t* p, quint32 n, quint32) {
      sammle(p, n);
      if (danach == Danach::Paketmodus) s->SetPacketSize(100);
      else s->PausePolling();
    };
    d.OnReceivePacket = [&](TCommPortDriver*, const char16_t* p, quint32 n) { sammle(p, n); };
    d.TimerWndProc();
    ASSERT_EQ(bloecke, std::vector<quint32>{128});
    EXPECT_EQ(d.CountRX(), 872);
    switch (danach) {
    case Danach::Paketmodus:
      d.TimerWndProc();
      EXPECT_EQ(bloecke, (std::vector<quint32>{128, 100, 100, 100, 100, 100, 100, 100, 100}));
      EXPECT_EQ(b, last.left(928));
      break;
    case Danach::EigenesLesen: {
      std::vector<char16_t> rest(872);
      sammle(rest.data(), d.ReadData(rest.data(), 872));
      EXPECT_EQ(b, last);
      break;
    }
    case Danach::Leeren:
      EXPECT_TRUE(d.FlushBuffers(true, false));
      EXPECT_EQ(d.CountRX(), 0);
      break;
    }
    d.OnReceiveData = nullptr;
    d.OnReceivePacket = nullptr;
    d.ContinuePolling();
    d.Disconnect();
  }
}

// A peer that falters in the middle of a flood (a few bytes, then a pause
// longer than the short follow-up look) is followed through the port's
// readiness: the poll timer is out of the way, so a flood taken for ended
// would never deliver the rest.
TEST_F(CommPortDriverPtyTest, AFloodThatFaltersIsStillFollowedThroughThePort) {
  ASSERT_TRUE(d.Connect());
  QByteArray b;
  d.OnReceiveData = [&b](TCommPortDriver*, const char16_t* p, quint32 n, quint32) {
    for (quint32 i = 0; i < n; ++i) b.append(char(quint8(p[i])));
  };
  const QByteArray voll(8192, 'G');
  const QByteArray wenig("N10\r\n");
  pty.schreibe(voll);
  ASSERT_TRUE(wartetOhneEreignisse([&] { return d.CountRX() > 0; }));
  d.TimerWndProc();
  std::thread peer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    pty.schreibe(wenig);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    pty.schreibe(voll);
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return b.size() >= 2 * voll.size() + wenig.size(); }, 20000)) << b.size();
  peer.join();
  EXPECT_TRUE(b == voll + wenig + voll);
}

// A busy machine hands a line's first bytes over in a small piece: the tick
// that reads it must leave the port's readiness to carry the rest, for the
// poll timer is out of the way.
TEST_F(CommPortDriverPtyTest, ASmallFirstPieceIsFollowedThroughThePort) {
  ASSERT_TRUE(d.Connect());
  QByteArray b;
  d.OnReceiveData = [&b](TCommPortDriver*, const char16_t* p, quint32 n, quint32) {
    for (quint32 i = 0; i < n; ++i) b.append(char(quint8(p[i])));
  };
  const QByteArray erstes("N10 G0\r\n");
  const QByteArray rest(4096, 'G');
  pty.schreibe(erstes);
  ASSERT_TRUE(QTest::qWaitFor([&] { return b == erstes; }, 20000)) << b.size();
  QTest::qWait(50);
  pty.schreibe(rest);
  EXPECT_TRUE(QTest::qWaitFor([&] { return b.size() == erstes.size() + rest.size(); }, 20000)) << b.size();
}

TEST_F(CommPortDriverPtyTest, AllByteValuesPassUnchangedInBothDirections) {
  ASSERT_TRUE(d.Connect());
  const QByteArray alle = AlleBytes();
  std::vector<char16_t> z(alle.begin(), alle.end());
  for (auto& c : z) c = quint8(c);
  EXPECT_EQ(d.SendData(z.data(), 256), 256u);
  EXPECT_EQ(pty.lies(256), alle);

  pty.schreibe(alle);
  EXPECT_EQ(empfange(d, 256), alle);
}

TEST_F(CommPortDriverPtyTest, SecondDriverCannotOpenAPortInUse) {
  ASSERT_TRUE(d.Connect());
  TCommPortDriver zweiter;
  zweiter.SetPortName(pty.pfad);
  EXPECT_FALSE(zweiter.Connect());
  d.Disconnect();
  EXPECT_TRUE(zweiter.Connect());
}

TEST_F(CommPortDriverPtyTest, TwoDriversTalkOverASocatLink) {
  KermitLeitung socat;
  ASSERT_TRUE(socat.starte(m_dir.path()));
  const QString a = socat.seiteA(), b = socat.seiteB();

  TCommPortDriver da;
  TCommPortDriver db;
  for (TCommPortDriver* x : {&da, &db}) {
    x->SetPollingDelay(65535);
    x->SetBaudRate(br115200);
    x->SetSwFlow(sfNONE);
  }
  da.SetPortName(a);
  db.SetPortName(b);
  ASSERT_TRUE(da.Connect());
  ASSERT_TRUE(db.Connect());

  QByteArray grosseDatei;
  for (int i = 0; i < 20000; ++i) grosseDatei.append(char(i % 251));
  for (const QByteArray& daten : {AlleBytes(), grosseDatei}) {
    std::vector<char16_t> z(daten.begin(), daten.end());
    for (auto& c : z) c = quint8(c);
    ASSERT_EQ(da.SendData(z.data(), quint32(z.size())), quint32(z.size()));
    EXPECT_EQ(empfange(db, daten.size()), daten);
    ASSERT_EQ(db.SendData(z.data(), quint32(z.size())), quint32(z.size()));
    EXPECT_EQ(empfange(da, daten.size()), daten);
  }
  da.Disconnect();
  db.Disconnect();
}

// A peer writing 1 MB at full speed into a socat link: socat passes on about
// 4 KB at a time and the port counts the rest as nothing. With the settings'
// defaults (2048 characters, a tick every 200 ms) nothing may be lost; with
// the poll timer out of the way (65535 ms) only the ticks that the port's
// bytes wake can carry it, from the first on, also when the handler runs the
// event loop itself as the reception does.
TEST_F(CommPortDriverPtyTest, AFloodOverASocatLinkArrivesWholeThroughTheEventLoop) {
  QByteArray daten;
  for (int i = 0; daten.size() < (1 << 20); ++i)
    daten += "N" + QByteArray::number(i) + " G1 X" + QByteArray::number(i % 977) + QByteArray(" \x80\xFF\x00\r\n", 6);
  struct Fall {
    quint16 intervall;
    bool verschachtelt;
  };
  for (const Fall fall : {Fall{200, false}, Fall{65535, false}, Fall{65535, true}}) {
    const quint16 intervall = fall.intervall;
    SCOPED_TRACE(testing::Message() << intervall << (fall.verschachtelt ? " nested" : ""));
    KermitLeitung leitung;
    const QString ordner = pfad(QString::number(intervall) + (fall.verschachtelt ? "n" : ""));
    QDir().mkpath(ordner);
    ASSERT_TRUE(leitung.starte(ordner));
    TCommPortDriver e;
    e.SetPortName(leitung.seiteA());
    e.SetSwFlow(sfNONE);
    e.SetHwFlow(hfNONE);
    e.SetInBufSize(2048);
    e.SetPollingDelay(intervall);
    QByteArray b;
    e.OnReceiveData = [&b, &fall](TCommPortDriver*, const char16_t* p, quint32 anzahl, quint32) {
      for (quint32 i = 0; i < anzahl; ++i) b.append(char(quint8(p[i])));
      if (fall.verschachtelt) QCoreApplication::processEvents();
    };
    ASSERT_TRUE(e.Connect());
    // The writer keeps its end open: a closed end makes socat drop the link.
    const int peer = ::open(QFile::encodeName(leitung.seiteB()).constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(peer, 0);
    // The writer waits for room a little at a time, so that a stalled link
    // ends the case as a failure instead of holding the writer forever.
    std::atomic<bool> aufhoeren{false};
    std::thread schreiber([&] {
      for (qsizetype pos = 0; pos < daten.size() && !aufhoeren;) {
        pollfd p{peer, POLLOUT, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) break;  // the link is gone
        const ssize_t n = ::write(peer, daten.constData() + pos, size_t(daten.size() - pos));
        if (n > 0) pos += n;
        else if (n < 0 && errno != EINTR && errno != EAGAIN) break;
      }
    });
    if (!QTest::qWaitFor([&] { return b.size() >= daten.size(); }, 60000)) {
      ADD_FAILURE() << "stalled at " << b.size() << " of " << daten.size() << " bytes, socat "
                    << (leitung.laeuft() ? "running" : "ended");
      aufhoeren = true;
      leitung.beende();
    }
    schreiber.join();
    ::close(peer);
    EXPECT_EQ(b.size(), daten.size());
    EXPECT_TRUE(b == daten);
  }
}

// A far end that hangs up is told to the owner once, not at every tick.
TEST_F(CommPortDriverPtyTest, AHungUpLineIsToldOncePerHangUp) {
  int getrennt = 0;
  d.OnLeitungGetrennt = [&getrennt](TCommPortDriver*) { ++getrennt; };
  ASSERT_TRUE(d.Connect());
  pty.schreibe("N10 G0\r\n");
  EXPECT_EQ(empfange(d, 8), "N10 G0\r\n");
  EXPECT_EQ(getrennt, 0);
  ::close(pty.master);
  pty.master = -1;
  for (int i = 0; i < 5; ++i) d.TimerWndProc();
  EXPECT_EQ(getrennt, 1);
}

// A line hung up by the far end takes nothing any more: a write ends at once
// instead of after its time-out, and a Kermit send that waits for a reply
// ends with the reason instead of spinning until the packet's time-out.
TEST_F(CommPortDriverPtyTest, AHungUpLineEndsAWriteAndAKermitSendAtOnce) {
  ASSERT_TRUE(d.Connect());
  ::close(pty.master);
  pty.master = -1;
  const std::vector<char16_t> daten(100, u'X');
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(d.SendDataEx(daten.data(), 100, 3000), 0u);
  EXPECT_LT(t.elapsed(), 2000);
  EXPECT_EQ(d.FLastWriteFileError, quint32(EIO));
  d.Disconnect();

  Pty zweite;
  TCommPortDriver k;
  k.SetPollingDelay(65535);
  k.SetPortName(zweite.pfad);
  k.SetProtokollMode(pkmKermit);
  ASSERT_TRUE(k.Connect());
  k.ResetKermit();
  k.FKermitSendDateiende = true;  // an empty file: its end starts the exchange
  k.HandleKermitSend();
  ASSERT_TRUE(k.FKermitSendError.isEmpty());
  EXPECT_TRUE(zweite.lies(1).startsWith('\x01')) << "the S packet";
  ::close(zweite.master);
  zweite.master = -1;
  t.restart();
  while (k.FKermitSendError.isEmpty() && t.elapsed() < 20000) k.HandleKermitSend();
  EXPECT_LT(t.elapsed(), 2000);
  EXPECT_EQ(k.FKermitSendError, QStringLiteral("Init-Antwort: Leitung von der Gegenstelle getrennt (Eingabe-/Ausgabefehler)!"));
  EXPECT_EQ(k.KermitSendStatus, kssNoStatus);
  k.Disconnect();

  // A client order to a server whose line hangs up.
  Pty dritte;
  k.SetPortName(dritte.pfad);
  ASSERT_TRUE(k.Connect());
  QTimer::singleShot(300, [&dritte] {
    ::close(dritte.master);
    dritte.master = -1;
  });
  t.restart();
  EXPECT_FALSE(k.KermitSendOrder(u'G', QStringLiteral("D")));
  EXPECT_LT(t.elapsed(), 2000);
  EXPECT_TRUE(k.FKermitSendError.contains(QStringLiteral("Leitung von der Gegenstelle getrennt"))) << k.FKermitSendError.toStdString();
}

// The machine hangs up while an LSV2 or block-protocol telegram waits for its
// answer: the send ends at once with the reason, not after its time-outs.
TEST_F(CommPortDriverPtyTest, AHungUpLineEndsAProtocolTelegramAtOnce) {
  for (const TProtokollMode modus : {pkmLSV2_H, pkmBLOCK_H}) {
    SCOPED_TRACE(modus == pkmLSV2_H ? "LSV2" : "block protocol");
    Pty p;
    TCommPortDriver k;
    k.SetPollingDelay(65535);
    k.SetPortName(p.pfad);
    k.SetProtokollMode(modus);
    ASSERT_TRUE(k.Connect());
    // Takes what the driver writes first (the ENQ, the telegram), then hangs up.
    std::thread maschine([&p] {
      pollfd f{p.master, POLLIN, 0};
      char c[64];
      if (::poll(&f, 1, 20000) > 0) (void)::read(p.master, c, sizeof c);
      ::close(p.master);
      p.master = -1;
    });
    QElapsedTimer t;
    t.start();
    const bool ok = modus == pkmLSV2_H ? k.SendDataLSV2(ltS_Senden, QStringLiteral("S_FL"), QStringLiteral("N10 G0"))
                                       : k.SendDataBLOCK(QStringLiteral("D"), QStringLiteral("N10 G0"));
    maschine.join();
    EXPECT_FALSE(ok);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(k.FLSV2SendError, QStringLiteral("Leitung von der Gegenstelle getrennt (Eingabe-/Ausgabefehler)!"));
    k.Disconnect();
  }
}
