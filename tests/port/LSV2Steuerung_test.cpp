// A scripted control talks to the file service: a second port driver, run in
// a thread of its own as the machine side, logs in, lists the served folder,
// fetches a program that holds every byte value and uploads one. The same
// script runs over a linked pair of test ports, over a pseudo-terminal pair
// from socat (serial form) and over TCP loopback (TCP/IP form).
#include "port/LSV2DateiDienst.h"

#include "platform/Cp1252.h"
#include "platform/PortSchnittstelle.h"
#include "support/TestHelpers.h"
#include "tests/port/KermitGegenstelle.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

namespace {

// --- a linked pair of ports, safe across threads ------------------------------------------

struct Leitung {
  // Held by every port call that touches a queue: the PC end runs in the test's thread, the
  // control's end in the script's thread.
  QMutex m;
  // End i reads from zu[i] and writes to zu[1 - i], so the two indices together form a full-duplex
  // line.
  QByteArray zu[2];  // bytes on their way to end 0 and end 1
};

// One end of the linked pair. Both ends share one Leitung through the shared_ptr, so the queues
// live as long as the last port that uses them.
class PaarPort final : public PortSchnittstelle {
public:
  PaarPort(std::shared_ptr<Leitung> l, int ende) : m_l(std::move(l)), m_ende(ende) {}
  bool oeffne(const QString&) override { return m_offen = true; }
  bool uebernimm(qintptr) override { return false; }
  void gibFrei() override { m_offen = false; }
  void schliesse() override { m_offen = false; }
  bool offen() const override { return m_offen; }
  qintptr handle() const override { return m_offen ? 100 + m_ende : -1; }
  bool setzeEinstellungen(const PortEinstellungen&) override { return m_offen; }
  bool setzePuffer(quint32, quint32) override { return m_offen; }
  // Only this end's input can be emptied. Written bytes already lie in the other end's queue, so
  // there is no output of its own to drop.
  bool leere(bool eingang, bool) override {
    QMutexLocker lock(&m_l->m);
    if (eingang) m_l->zu[m_ende].clear();
    return m_offen;
  }
  bool status(PortStatus& s) override {
    QMutexLocker lock(&m_l->m);
    s = {};
    s.eingang = quint32(m_l->zu[m_ende].size());
    return m_offen;
  }
  // CTS and DSR are reported as set, so a driver that waits for either line does not stall.
  bool modemLeitungen(quint32& l) override {
    l = PortLeitung::Cts | PortLeitung::Dsr;
    return m_offen;
  }
  bool setzeDtr(bool) override { return m_offen; }
  bool setzeRts(bool) override { return m_offen; }
  bool setzeBreak(bool) override { return m_offen; }
  // Takes out at most `max` bytes and returns 0 on an empty queue, without waiting. Copying and
  // removing happen under one lock, so no byte written in between can be lost.
  qint64 lese(quint8* ziel, qint64 max) override {
    QMutexLocker lock(&m_l->m);
    QByteArray& q = m_l->zu[m_ende];
    const qint64 n = std::min<qint64>(max, q.size());
    std::copy(q.constBegin(), q.constBegin() + n, ziel);
    q.remove(0, n);
    return n;
  }
  qint64 schreibe(const quint8* daten, qint64 anzahl) override {
    QMutexLocker lock(&m_l->m);
    m_l->zu[1 - m_ende].append(reinterpret_cast<const char*>(daten), anzahl);
    return anzahl;
  }
  int letzterFehler() const override { return 0; }

private:
  std::shared_ptr<Leitung> m_l;
  int m_ende;
  bool m_offen = false;
};

// --- the program and how a receiver turns LSV2 blocks into text ----------------------------

// Every byte value in lines of sixteen, and a line with the framing bytes of the serial form.
QByteArray programm() {
  // 16 lines of 18 bytes, then 9 framing bytes and CR LF: 299 bytes in all. The only NUL is the
  // very first byte, which the expected text in the test relies on.
  QByteArray p;
  for (int zeile = 0; zeile < 16; ++zeile) {
    for (int i = 0; i < 16; ++i) p.append(char(zeile * 16 + i));
    p.append("\r\n");
  }
  p.append(QByteArray("\x10\x03\x10\x10\x02\x05\x04\x15\x10", 9)).append("\r\n");
  return p;
}

// A received block as the reception takes it: NUL is the line end, and every block ends in one.
QByteArray alsText(const QByteArray& block) {
  QByteArray t = block;
  t.replace(QByteArray(1, '\0'), "\r\n");
  // Asks the untouched block, since `t` no longer holds a NUL. "A\0B" becomes "A\r\nB\r\n", while
  // "A\0" becomes "A\r\n" and gets no second line end.
  if (!block.endsWith('\0')) t.append("\r\n");
  return t;
}

// Narrows each 16-bit unit to its low byte without a code page, so values 0 to 255 come through
// unchanged.
QByteArray bytes(const char16_t* p, quint32 n) {
  QByteArray b;
  for (quint32 i = 0; i < n; ++i) b.append(char(quint8(p[i])));
  return b;
}

// The script's thread runs no event loop, so its events, such as a socket's readyRead, are only
// handled in here. The condition is tested before the time, so one that already holds succeeds at
// once.
bool warte(const std::function<bool()>& bedingung, int ms) {
  QElapsedTimer t;
  t.start();
  while (!bedingung()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  return true;
}

// What the control saw.
struct Steuerung {
  bool angemeldet = false;
  QStringList liste;
  QByteArray geholt;
  bool hochgeladen = false;
  // Empty when the script got through; otherwise it begins with the step that failed.
  QString fehler;
};

// The control's script, run in its own thread on a driver set up by `verbinde`.
void steuere(const std::function<bool(TCommPortDriver&)>& verbinde, const QByteArray& hochladen, Steuerung& s) {
  // Created inside the script's thread, so that Qt objects made on it there, like the TCP socket,
  // belong to the thread that handles their events.
  TCommPortDriver m;
  m.SetProtokollMode(pkmLSV2_H);
  m.SetPollingDelay(5);
  if (!verbinde(m)) {
    s.fehler = QStringLiteral("keine Verbindung");
    return;
  }
  bool ende = false;
  m.OnLSV2Order = [&](TCommPortDriver*, TLSV2TelegrammTyp typ, const QString& f, const QString& daten, QString&) {
    if (typ == ltS_Senden && f == u"DR") {
      QString e = daten;
      if (const auto eintrag = LSV2DecodeDirEntry(e)) s.liste << eintrag->Name;
      // Sent even when the entry could not be decoded; a bad entry then shows as a gap in `liste`
      // and not as a stalled listing.
      m.SendDataLSV2(ltT_Kontrolle, QStringLiteral("T_OK"), QString());
    } else if (typ == ltT_Kontrolle && f == u"FD") {
      // The same telegram ends the listing and the file transfer, so both waits below watch this
      // one flag.
      ende = true;
    }
  };
  m.OnReceiveData = [&](TCommPortDriver*, const char16_t* p, quint32 n, quint32) { s.geholt += alsText(bytes(p, n)); };

  s.angemeldet = m.CheckLoginStatusLSV2(QStringLiteral("FILE"));
  // The chain stops at the first failure, so "Liste: " also stands for a failed login. After a
  // mere time-out the driver's text may be empty, but the prefix still makes `fehler` non-empty.
  if (!s.angemeldet || !m.SendDataLSV2(ltR_Anfrage, QStringLiteral("R_DR"), QString()) || !warte([&] { return ende; }, 20000)) {
    s.fehler = QStringLiteral("Liste: ") + m.FLSV2SendError;
    return;
  }
  // Reset before the request goes out; left at true from the listing, the next wait would return
  // before the file had arrived.
  ende = false;
  // The name is asked for in lower case while the folder holds ALLE.H, so the fetch also depends
  // on the service finding it regardless of case.
  if (!m.SendDataLSV2(ltR_Anfrage, QStringLiteral("R_FL"), QStringLiteral("alle.h") + QChar(0)) ||
      !warte([&] { return ende; }, 20000)) {
    s.fehler = QStringLiteral("Holen: ") + m.FLSV2SendError;
    return;
  }
  // A path as the control knows it. The test looks for HOCH.H directly in the served folder, so
  // only the last part may count there.
  m.FProtokollSendDateiname = QStringLiteral("TNC:\\NC_PROG\\HOCH.H");
  s.hochgeladen = LSV2DateiSenden(m, cp1252::decode(hochladen));
  if (!s.hochgeladen) s.fehler = QStringLiteral("Hochladen: ") + m.FLSV2SendError;
  // Logs out even after a failed upload; the test expects the service to note this and the
  // connection state to return to lvNone.
  m.SendDataLSV2(ltA_Verbindung, QStringLiteral("A_LO"), QString());
}

enum class Weg { Testport, Pty, Tcp };

class LSV2SteuerungTest : public MilloraTest, public ::testing::WithParamInterface<Weg> {
protected:
  void TearDown() override {
    // One teardown serves all three ways, so both kinds of connection are closed, whichever was
    // used. This comes before socat ends and takes its terminals away.
    pc.Disconnect();
    pc.DisconnectTCPIP();
    setzePortFabrik({});
    socat.beende();
    MilloraTest::TearDown();
  }

  TCommPortDriver pc;
  KermitLeitung socat;
  QTcpServer server;
  // Null until the control has connected; the server owns the socket. The PC's handlers therefore
  // check it first.
  QTcpSocket* client = nullptr;
};

} // namespace

TEST_P(LSV2SteuerungTest, ControlListsFetchesAndUploadsThroughTheFileService) {
  const QString wurzel = pfad(QStringLiteral("nc"));
  ASSERT_TRUE(QDir().mkpath(wurzel + QStringLiteral("/SUB")));
  const QByteArray inhalt = programm();
  SchreibeDatei(wurzel + QStringLiteral("/ALLE.H"), inhalt);
  SchreibeDatei(wurzel + QStringLiteral("/B.NC"), "B\r\n");

  // The PC: driver, file service and, in place of the transfer engine, a reception that saves.
  TLSV2DateiDienst dienst(pc);
  dienst.SetzeServierterOrdner(wurzel);
  dienst.Verbinde();
  pc.SetProtokollMode(pkmLSV2_H);
  pc.SetPollingDelay(5);
  QByteArray empfang;
  pc.OnReceiveData = [&](TCommPortDriver*, const char16_t* p, quint32 n, quint32) {
    // An empty call with the end flag set closes the reception: the collected text is saved under
    // the announced name and the buffer cleared for the next file.
    if (n == 0 && pc.FProtokollUebertragungsEnde) {
      SchreibeDatei(dienst.DatenPfadS + u'/' + pc.FProtokollDateiname, empfang);
      empfang.clear();
      return;
    }
    empfang += alsText(bytes(p, n));
  };

  std::function<bool(TCommPortDriver&)> verbinde;
  switch (GetParam()) {
  case Weg::Testport: {
    auto leitung = std::make_shared<Leitung>();
    setzePortFabrik([leitung] { return std::make_unique<PaarPort>(leitung, 0); });
    ASSERT_TRUE(pc.Connect());
    // The factory is swapped only after the PC has connected with end 0, so the control,
    // connecting later in its thread, gets end 1.
    setzePortFabrik([leitung] { return std::make_unique<PaarPort>(leitung, 1); });
    verbinde = [](TCommPortDriver& m) { return m.Connect(); };
    break;
  }
  case Weg::Pty: {
    ASSERT_TRUE(socat.starte(m_dir.path()));
    const QString a = socat.seiteA(), b = socat.seiteB();
    pc.SetPortName(a);
    pc.SetBaudRateValue(115200);
    ASSERT_TRUE(pc.Connect());
    // `b` is captured by value because the lambda runs after this case's locals are gone.
    verbinde = [b](TCommPortDriver& m) {
      m.SetPortName(b);
      m.SetBaudRateValue(115200);
      return m.Connect();
    };
    break;
  }
  case Weg::Tcp: {
    // No port is given, so the system picks a free one, which is read back below for the control.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    pc.SetSchnittstType(stTCPIP);
    pc.OnTCPIPIfConnected = [this] { return client && client->state() == QAbstractSocket::ConnectedState; };
    pc.OnTCPIPSendeString = [this](const QString& s) {
      const qint64 n = client ? client->write(cp1252::encode(s)) : 0;
      if (client) client->flush();
      return int(n);
    };
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      client = server.nextPendingConnection();
      QObject::connect(client, &QTcpSocket::readyRead, [this] { pc.TCPIPReadFileInBufferString += client->readAll(); });
    });
    pc.ConnectTCPIP();
    const quint16 port = server.serverPort();
    verbinde = [port](TCommPortDriver& m) {
      // Made when the lambda runs, thus in the script's thread, and owned by `m`, so it goes with
      // the driver.
      auto* sock = new QTcpSocket(&m);
      m.SetSchnittstType(stTCPIP);
      m.OnTCPIPIfConnected = [sock] { return sock->state() == QAbstractSocket::ConnectedState; };
      m.OnTCPIPSendeString = [sock](const QString& s) {
        const qint64 n = sock->write(cp1252::encode(s));
        sock->flush();
        return int(n);
      };
      QObject::connect(sock, &QTcpSocket::readyRead, [&m, sock] { m.TCPIPReadFileInBufferString += sock->readAll(); });
      sock->connectToHost(QHostAddress::LocalHost, port);
      // Blocks without an event loop. The system completes the connection for a listening port,
      // even before the test's thread has accepted it.
      if (!sock->waitForConnected(20000)) return false;
      m.ConnectTCPIP();
      return true;
    };
    break;
  }
  }

  Steuerung s;
  // The thread works on `verbinde`, `inhalt` and `s` by reference; `s` may be read only once it
  // has ended.
  std::unique_ptr<QThread> maschine(QThread::create([&] { steuere(verbinde, inhalt, s); }));
  maschine->start();
  // Waits while handling events, since the PC side lives in this thread: a plain wait() here would
  // leave the control without answers.
  ASSERT_TRUE(QTest::qWaitFor([&] { return maschine->isFinished(); }, 60000));
  maschine->wait();

  EXPECT_TRUE(s.fehler.isEmpty()) << s.fehler.toStdString();
  EXPECT_TRUE(s.angemeldet);
  // The folder comes first, then the files by name; sorted by name alone, SUB would be last.
  EXPECT_EQ(s.liste, (QStringList{QStringLiteral("SUB"), QStringLiteral("ALLE.H"), QStringLiteral("B.NC")}));
  // NUL is the protocol's line end: that one byte arrives as CR LF, all others as they were.
  QByteArray erwartet = inhalt;
  // Replaces the one byte at position 0, the program's only NUL, so 299 bytes become 300.
  erwartet.replace(0, 1, "\r\n");
  EXPECT_EQ(s.geholt.toHex(' ').toStdString(), erwartet.toHex(' ').toStdString());
  EXPECT_TRUE(s.hochgeladen);
  // The upload passes through the same alsText() as the fetch, so the same text is expected.
  EXPECT_EQ(LeseDatei(wurzel + QStringLiteral("/HOCH.H")).toHex(' ').toStdString(), erwartet.toHex(' ').toStdString());
  EXPECT_TRUE(dienst.StatusListe.contains(QStringLiteral("Verbindung: Maschine hat sich getrennt")));
  // The status keeps the name as it was requested, in lower case.
  EXPECT_TRUE(dienst.StatusListe.contains(QStringLiteral("Dateianforderung: alle.h , fertig")));
  EXPECT_EQ(pc.LSV2BlockRecord.LSV2VerbStatus, lvNone);
}

// Each way becomes a test of its own; the names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Wege, LSV2SteuerungTest, ::testing::Values(Weg::Testport, Weg::Pty, Weg::Tcp),
                         [](const ::testing::TestParamInfo<Weg>& info) {
                           switch (info.param) {
                           case Weg::Testport: return std::string("OverLinkedTestPorts");
                           case Weg::Pty: return std::string("OverAPseudoTerminalPair");
                           case Weg::Tcp: return std::string("OverTcpLoopback");
                           }
                           return std::string();
                         });
