// The main window as a TCP server over the loopback, with its real port driver
// polling: peers that send and close at once, reconnect at once, come in
// bursts, leave while they are answered, or try to be a second client; in
// plain mode, with LSV2 and with the block protocol. Each case runs many
// connections in a row, so that the orders in which the events can arrive
// all come up.
#include "SendEmpfTest.h"

#include "common/Mil_VAR.h"
#include "platform/Cp1252.h"
#include "port/CommPortDriver.h"
#include "port/LSV2DateiDienst.h"
#include "port/LSV2Skript.h"
#include "port/TCPIPSockets.h"
#include "support/OffeneBox.h"
#include "transfer/EmpfangsEngine.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

namespace {

constexpr char SOH = 1, STX = 2, ETX = 3, EOT = 4, ACK = 6, ETB = 23;

QByteArray blockTelegramm(char start, const QByteArray& daten) {
  QByteArray t = start + daten + ETB;
  char bcc = 0;
  for (char c : t) bcc = char(bcc ^ c);
  return t + bcc;
}

// A program with high byte values in a line.
QByteArray programm(int nr) {
  QByteArray p = "%" + QByteArray::number(nr) + "\r\nN10 G00 X" + QByteArray::number(nr * 7) + "\r\n";
  QByteArray hoch;
  for (int b = 0xA0; b < 0x100; ++b) hoch.append(char(b));
  return p + hoch + "\r\nN20 M30\r\n";
}

// A machine connection: connects, and sends without waiting for the server.
class Maschine {
public:
  explicit Maschine(quint16 port) {
    s.connectToHost(QHostAddress::LocalHost, port);
    verbunden = s.waitForConnected(20000);
  }
  void sende(const QByteArray& daten) {
    s.write(daten);
    while (s.bytesToWrite() > 0 && s.waitForBytesWritten(5000)) {
    }
  }
  // Sends and closes at once: the close follows the bytes on the line.
  void sendeUndSchliesse(const QByteArray& daten) {
    sende(daten);
    s.close();
  }
  // Waits (serving the server meanwhile) for the next TCP/IP telegram.
  QByteArray telegramm() {
    if (!QTest::qWaitFor([&] { return s.bytesAvailable() >= 8 && s.bytesAvailable() >= 8 + laenge(); }, 10000)) return {};
    return s.read(8 + laenge());
  }
  QTcpSocket s;
  bool verbunden = false;

private:
  qint64 laenge() {
    const QByteArray kopf = s.peek(4);
    return kopf.size() < 4 ? 0 : qint64(quint8(kopf[0])) << 24 | quint8(kopf[1]) << 16 | quint8(kopf[2]) << 8 | quint8(kopf[3]);
  }
};

// A machine that asks and goes at once, on a thread of its own: as a peer in
// another process it goes on while the server waits for it (a machine in the
// test's own thread could not close while the server's send loop runs).
// Returns what came before it closed.
QByteArray frageUndGehe(quint16 port, const QByteArray& anfrage, qsizetype antwortLaenge) {
  QByteArray antwort;
  std::atomic<bool> fertig = false;
  std::unique_ptr<QThread> faden(QThread::create([&] {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (s.waitForConnected(20000)) {
      s.write(anfrage);
      s.waitForBytesWritten(5000);
      while (s.bytesAvailable() < antwortLaenge && s.waitForReadyRead(15000)) {
      }
      antwort = s.read(antwortLaenge);
      s.close();
    }
    fertig = true;
  }));
  faden->start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return fertig.load(); }, 30000));
  faden->wait();
  return antwort;
}

class SendEmpfTCPIPServerTest : public SendEmpfTest {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    starte();
    ordner = pfad("nc");
    QDir().mkpath(ordner);
    f().DatenPfadO = ordner;
    f().DatenPfadS = ordner;
    NullZeichenEmpfEntfernen = false;
    EmpfDatenVerwerfenByte = 0;
  }
  void TearDown() override {
    if (fenster_) f().TrennenClick(nullptr);
    SendEmpfTest::TearDown();
  }
  // Listens on a port the system chooses, with the driver polling as it does in use.
  quint16 serverStarten(TProtokollMode mode) {
    f().CpDrv->SetSchnittstType(stTCPIP);
    f().CpDrv->SetProtokollMode(mode);
    f().CpDrv->SetPollingDelay(TCommPortDriver::kPollingDelayMin);
    f().AktTCPProdokollType = ptTCPServer;
    f().LokalerHostPort = QStringLiteral("0");
    f().VerbindungClick(nullptr);
    return quint16(f().ServerSocket1->LauschPort());
  }
  QString datei(const QString& name) { return ordner + u'/' + name; }
  // Waits until the file is there and no reception is running.
  bool gesichert(const QString& name) {
    return QTest::qWaitFor([&] { return QFile::exists(datei(name)) && !f().Empfang->EmpfDatenAktiv; }, 10000);
  }
  QString ordner;
};

QByteArray lsv2Upload(const QByteArray& name, const QByteArray& inhalt) {
  using lsv2test::tcp;
  QByteArray t = tcp("A_LG", QByteArray("FILE\0", 5)) + tcp("C_FL", name + '\0');
  for (const QByteArray& zeile : inhalt.split('\n')) {
    QByteArray z = zeile;
    if (z.endsWith('\r')) z.chop(1);
    if (!z.isEmpty()) t += tcp("S_FL", z + '\0');
  }
  return t + tcp("T_FD");
}

} // namespace

TEST_F(SendEmpfTCPIPServerTest, PlainServerSavesOneProgramPerPeerThatSendsAndCloses) {
  const quint16 port = serverStarten(pkmNone);
  ASSERT_NE(port, 0);
  // Eight peers in a row, each sending its program and closing, the next one
  // connecting at once; the silence time (5 s on a clock that stands) never ends one.
  const QByteArray alleBytes = [] {
    QByteArray b;
    for (int i = 0; i < 256; ++i) b.append(char(i));
    return b;
  }();
  const auto programmVon = [&](int i) -> QByteArray {
    return "_N_P" + QByteArray::number(i) + "_MPF\r\nN10 G0\r\n" + (i == 0 ? alleBytes : QByteArray()) + "M30\r\n";
  };
  QByteArray skript = "import socket,sys\nfor d in sys.argv[2:]:\n"
                      "  s=socket.create_connection(('127.0.0.1',int(sys.argv[1])))\n"
                      "  s.sendall(bytes.fromhex(d)); s.close()\n";
  QStringList argumente{QStringLiteral("-c"), QString::fromLatin1(skript), QString::number(port)};
  for (int i = 0; i < 8; ++i) argumente << QString::fromLatin1(programmVon(i).toHex());
  QProcess peer;
  peer.start(QStringLiteral("/usr/bin/python3"), argumente);
  ASSERT_TRUE(QTest::qWaitFor([&] { return peer.state() == QProcess::NotRunning; }, 30000));
  EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
  for (int i = 0; i < 8; ++i) {
    const QString name = QStringLiteral("P%1.CNC").arg(i);
    ASSERT_TRUE(gesichert(name)) << name.toStdString();
    EXPECT_EQ(LeseDatei(datei(name)), programmVon(i)) << name.toStdString();
  }
  // Each was a new connection, none a second client.
  EXPECT_TRUE(fehlerDialoge().isEmpty()) << fehlerDialoge().value(0).text.toStdString();
  EXPECT_TRUE(f().ServerSocket1->Active());
}

TEST_F(SendEmpfTCPIPServerTest, LSV2UploadsSentWithTheirCloseAreSavedAndNoLoginOutlivesItsConnection) {
  using lsv2test::tcp;
  const quint16 port = serverStarten(pkmLSV2_H);
  for (int i = 0; i < 25; ++i) {
    const QByteArray name = "P" + QByteArray::number(i) + ".H";
    {
      Maschine m(port);
      ASSERT_TRUE(m.verbunden);
      m.sendeUndSchliesse(lsv2Upload(name, programm(i)));
    }
    if (i % 5 != 4) continue;
    // At once a new connection asks without logging in: refused, the login was the last one's.
    Maschine m(port);
    m.sende(tcp("R_DR", QByteArray("*.*\0", 4)));
    EXPECT_EQ(m.telegramm().mid(4, 4), "T_ER") << i;
  }
  for (int i = 0; i < 25; ++i) {
    const QString name = QStringLiteral("P%1.H").arg(i);
    ASSERT_TRUE(gesichert(name)) << name.toStdString();
    EXPECT_EQ(LeseDatei(datei(name)), programm(i)) << name.toStdString();
  }
  EXPECT_TRUE(fehlerDialoge().isEmpty()) << fehlerDialoge().value(0).text.toStdString();
}

// The window shows what a save changed when it can be seen, not for each program:
// after a burst the result line is the last program's, in its colour, the wait
// cursor is off and the window unlocked.
TEST_F(SendEmpfTCPIPServerTest, AfterABurstOfLSV2UploadsTheWindowShowsTheLastProgram) {
  const quint16 port = serverStarten(pkmLSV2_H);
  constexpr int kAnzahl = 12;
  for (int i = 0; i < kAnzahl; ++i) {
    Maschine m(port);
    ASSERT_TRUE(m.verbunden);
    m.sendeUndSchliesse(lsv2Upload("B" + QByteArray::number(i) + ".H", programm(i)));
  }
  const QString letzte = QStringLiteral("B%1.H").arg(kAnzahl - 1);
  ASSERT_TRUE(gesichert(letzte));
  ASSERT_TRUE(QTest::qWaitFor([&] { return f().EditE3->text().endsWith(letzte + QStringLiteral("  gesichert!")); }, 20000))
      << f().EditE3->text().toStdString();
  EXPECT_TRUE(f().EditE3->text().startsWith(QStringLiteral("empfangene Daten: %1 Byte unter ").arg(programm(kAnzahl - 1).size())))
      << f().EditE3->text().toStdString();
  EXPECT_EQ(f().EditE3->palette().color(QPalette::Text), QColor(Qt::darkGreen));
  EXPECT_EQ(SanduhrTiefe(), 0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return f().PageControl1->isEnabled() && f().BitBtn19->isEnabled(); }, 20000));
  // The control window, filled once per interval, ends with the last program.
  const QString zeile = QStringLiteral("N10 G00 X%1").arg(7 * (kAnzahl - 1));
  EXPECT_TRUE(QTest::qWaitFor([&] { return f().SynMemoE->toPlainText().contains(zeile); }, 20000))
      << f().SynMemoE->toPlainText().toStdString();
  EXPECT_TRUE(fehlerDialoge().isEmpty()) << fehlerDialoge().value(0).text.toStdString();
}

TEST_F(SendEmpfTCPIPServerTest, LSV2TreatsLinksOutOfItsFoldersAsAbsent) {
  using lsv2test::tcp;
  const QString aussen = pfad("aussen.txt");
  const QByteArray geheim(1221, 'x');
  SchreibeDatei(aussen, geheim);
  const QString empfang = ordner + QStringLiteral("/empf");
  QDir().mkpath(empfang);
  f().DatenPfadS = empfang;
  SchreibeDatei(datei("DA.H"), programm(1));
  ASSERT_TRUE(QFile::link(aussen, datei("LINK.H")));
  ASSERT_TRUE(QFile::link(aussen, empfang + QStringLiteral("/ZIEL.H")));
  const quint16 port = serverStarten(pkmLSV2_H);
  Maschine m(port);
  m.sende(tcp("A_LG", QByteArray("FILE\0", 5)));
  EXPECT_EQ(m.telegramm(), tcp("T_OK"));

  // An upload onto a name that leads out is refused before the data, not after.
  m.sende(tcp("C_FL", "ZIEL.H" + QByteArray(1, 0)));
  EXPECT_EQ(m.telegramm().mid(4, 4), "T_ER");
  m.sende(tcp("C_FL", "NEU.H" + QByteArray(1, 0)));
  EXPECT_EQ(m.telegramm(), tcp("T_OK")) << "a name that stays in the folder is taken";
  m.sende(tcp("S_FL", "N10" + QByteArray(1, 0)) + tcp("T_FD"));
  EXPECT_EQ(m.telegramm(), tcp("T_OK"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(empfang + QStringLiteral("/NEU.H")); }, 10000));

  // The file question does not show what the link points to (the listing drops it alike).
  m.sende(tcp("R_FI", "LINK.H" + QByteArray(1, 0)));
  EXPECT_EQ(m.telegramm().mid(4, 4), "T_ER");
  m.sende(tcp("R_FI", "DA.H" + QByteArray(1, 0)));
  EXPECT_EQ(m.telegramm().mid(4, 4), "S_FI");
  EXPECT_EQ(LeseDatei(aussen), geheim);
}

TEST_F(SendEmpfTCPIPServerTest, AMalformedTelegramIsReportedWhenItArrivesAndSpoilsNoLaterUpload) {
  using lsv2test::tcp;
  const quint16 port = serverStarten(pkmLSV2_H);
  {
    Maschine m(port);
    m.sendeUndSchliesse(tcp("A_LG", QByteArray("FILE\0", 5)) + QByteArray("\xff\xff\xff\xffS_FL", 8) + "Rest");
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !fehlerDialoge().isEmpty(); }, 10000));
  EXPECT_EQ(fehlerDialoge()[0].text, QStringLiteral("Fehler (122) Empfang\r\rEmpfangs Buffer unerwartet voll"));
  {
    Maschine m(port);
    m.sendeUndSchliesse(lsv2Upload("SAUBER.H", programm(1)));
  }
  ASSERT_TRUE(gesichert(QStringLiteral("SAUBER.H")));
  EXPECT_EQ(LeseDatei(datei("SAUBER.H")), programm(1));
  EXPECT_EQ(fehlerDialoge().size(), 1);
}

// The box for a malformed telegram opens after the tick that found it; while
// the user leaves it open, the server goes on serving.
TEST_F(SendEmpfTCPIPServerTest, AnErrorBoxLeftOpenLeavesTheServerServing) {
  using lsv2test::tcp;
  const quint16 port = serverStarten(pkmLSV2_H);
  OffeneBox box;
  bool gespeichert = false;
  box.waehrend = [&] {
    Maschine m(port);
    m.sendeUndSchliesse(lsv2Upload("WAEHREND.H", programm(4)));
    gespeichert = gesichert(QStringLiteral("WAEHREND.H"));
  };
  OffeneBoxEingesetzt eingesetzt(box);
  {
    Maschine m(port);
    m.sendeUndSchliesse(tcp("A_LG", QByteArray("FILE\0", 5)) + QByteArray("\xff\xff\xff\xffS_FL", 8));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !fehlerDialoge().isEmpty(); }, 10000));
  EXPECT_TRUE(gespeichert);
  EXPECT_EQ(LeseDatei(datei("WAEHREND.H")), programm(4));
}

TEST_F(SendEmpfTCPIPServerTest, LSV2PeersThatLeaveWhileTheyAreAnsweredLeaveTheServerServing) {
  using lsv2test::tcp;
  for (int i = 0; i < 40; ++i) SchreibeDatei(datei(QStringLiteral("L%1.H").arg(i)), "N10\r\n");
  SchreibeDatei(datei("GROSS.H"), programm(3).repeated(200));
  f().LSV2Dienst->DateiLoeschenErlaubt = true;
  const quint16 port = serverStarten(pkmLSV2_H);
  for (int runde = 0; runde < 10; ++runde) {
    {
      // A listing and a program are under way when the machine goes.
      Maschine m(port);
      m.sende(tcp("A_LG", QByteArray("FILE\0", 5)) + tcp(runde % 2 ? "R_DR" : "R_FL", runde % 2 ? QByteArray("*.*\0", 4) : QByteArray("GROSS.H\0", 8)));
      EXPECT_EQ(m.telegramm(), tcp("T_OK"));
      EXPECT_EQ(m.telegramm().mid(4, 4), runde % 2 ? "S_DR" : "S_FL");
      m.s.close();
    }
    // A burst of machines that connect and go.
    for (int i = 0; i < 5; ++i) {
      Maschine m(port);
      m.s.abort();
    }
  }
  // The next one is served.
  Maschine m(port);
  m.sende(tcp("A_LG", QByteArray("FILE\0", 5)) + tcp("R_DI"));
  EXPECT_EQ(m.telegramm(), tcp("T_OK"));
  EXPECT_EQ(m.telegramm().mid(4, 4), "S_DI");
}

TEST_F(SendEmpfTCPIPServerTest, ASecondClientIsRefusedOnceAndTheFirstTransferGoesOn) {
  using lsv2test::tcp;
  const quint16 port = serverStarten(pkmLSV2_H);
  const QByteArray upload = lsv2Upload("ERSTER.H", programm(5));
  Maschine erster(port);
  erster.sende(upload.left(upload.size() / 2));
  QTest::qWait(50);
  for (int i = 0; i < 3; ++i) {
    Maschine zweiter(port);
    zweiter.sende(tcp("A_LG", QByteArray("FILE\0", 5)));
    // Turned away without an answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return zweiter.s.state() == QAbstractSocket::UnconnectedState; }, 10000));
    EXPECT_EQ(zweiter.s.readAll(), QByteArray());
  }
  erster.sendeUndSchliesse(upload.mid(upload.size() / 2));
  ASSERT_TRUE(gesichert(QStringLiteral("ERSTER.H")));
  EXPECT_EQ(LeseDatei(datei("ERSTER.H")), programm(5));
  ASSERT_EQ(fehlerDialoge().size(), 1) << fehlerDialoge().value(1).text.toStdString();
  EXPECT_TRUE(fehlerDialoge()[0].text.endsWith(" abgewiesen! Der Server bedient nur einen Client."));
}

TEST_F(SendEmpfTCPIPServerTest, BlockProgramsSentWithTheirCloseAreSavedAndARequestCutShortEnds) {
  SchreibeDatei(datei("7.H"), programm(7).repeated(20));
  const quint16 port = serverStarten(pkmBLOCK_H);
  for (int i = 1; i <= 15; ++i) {
    if (i % 5 == 0) {
      // The machine asks for a program and goes before the first acknowledgement.
      EXPECT_EQ(frageUndGehe(port, blockTelegramm(SOH, "H7E"), 1), QByteArray(1, ACK));
    }
    QByteArray daten = blockTelegramm(SOH, "H" + QByteArray::number(i) + "A");
    for (const QByteArray& zeile : programm(i).split('\n'))
      if (zeile.size() > 1) daten += blockTelegramm(STX, zeile.chopped(1));
    daten += QByteArray(1, ETX) + QByteArray(1, EOT);
    Maschine m(port);
    ASSERT_TRUE(m.verbunden);
    m.sendeUndSchliesse(daten);
  }
  for (int i = 1; i <= 15; ++i) {
    const QString name = QStringLiteral("%1.H").arg(i);
    ASSERT_TRUE(gesichert(name)) << name.toStdString();
    EXPECT_EQ(LeseDatei(datei(name)), programm(i)) << name.toStdString();
  }
}

TEST_F(SendEmpfTCPIPServerTest, AnLSV2ClientRunsTwoWholeSessions) {
  // The client is a real process: the server's waits for its acknowledgements
  // run on the real clock, or a busy machine times them out at once.
  uhr_.reset();
  SchreibeDatei(datei("VORHANDEN.H"), programm(2));
  SchreibeDatei(pfad("inhalt.txt"), programm(9));
  f().LSV2Dienst->DateiLoeschenErlaubt = true;
  const quint16 port = serverStarten(pkmLSV2_H);
  for (int sitzung = 0; sitzung < 2; ++sitzung) {
    QProcess kunde;
    kunde.setProcessChannelMode(QProcess::MergedChannels);
    kunde.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(MILLORA_TESTS_QUELLE "/app/LSV2Kunde.py"), QString::number(port),
                 QStringLiteral("VORHANDEN.H"), QStringLiteral("NEU%1.H").arg(sitzung), pfad("inhalt.txt")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return kunde.state() == QProcess::NotRunning; }, 60000));
    const QString aus = QString::fromUtf8(kunde.readAll());
    EXPECT_EQ(kunde.exitCode(), 0) << aus.toStdString();
    EXPECT_TRUE(aus.contains(QStringLiteral("Liste: VORHANDEN.H\n"))) << aus.toStdString();
    EXPECT_TRUE(aus.contains(QStringLiteral("Geholt: %1 Byte").arg(programm(2).size() - 4))) << aus.toStdString();
    EXPECT_TRUE(aus.contains(QStringLiteral("Zurueck: gleich"))) << aus.toStdString();
    EXPECT_FALSE(QFile::exists(datei(QStringLiteral("NEU%1.H").arg(sitzung))));
  }
  EXPECT_TRUE(fehlerDialoge().isEmpty()) << fehlerDialoge().value(0).text.toStdString();
}

// "Trennen" clicked while the server sends to its peer: the send stops with
// one report of the cut connection, not a second one for the same click.
TEST_F(SendEmpfTCPIPServerTest, TrennenDuringASendToThePeerGivesOneReport) {
  const quint16 port = serverStarten(pkmNone);
  ASSERT_NE(port, 0);
  Maschine m(port);
  ASSERT_TRUE(m.verbunden);
  // The peer reads nothing: Qt's socket would otherwise take in all of it
  // while the window's send runs its events, and the send could end first.
  m.s.setReadBufferSize(4096);
  ASSERT_TRUE(QTest::qWaitFor([&] { return f().IfConnected(); }, 10000));
  const QString lang = datei(QStringLiteral("LANG.CNC"));
  QByteArray programm = "%_N_LANG_MPF\r\n";
  for (int i = 0; programm.size() < 8 * 1024 * 1024; ++i) programm += "N" + QByteArray::number(i) + " G01 X1\r\n";
  SchreibeDatei(lang, programm);
  f().DatenLadenZumSenden(lang);
  ASSERT_TRUE(f().Geladen());
  // The click comes as the user's would, while the send runs.
  QTimer klick;
  bool geklickt = false;
  QObject::connect(&klick, &QTimer::timeout, [&] {
    if (geklickt || !f().ProgressBarSendestatus1->isVisible()) return;
    geklickt = true;
    QTest::mouseClick(f().Trennen, Qt::LeftButton);
  });
  klick.start(1);
  QTest::mouseClick(f().BitBtn33, Qt::LeftButton);
  klick.stop();
  ASSERT_TRUE(geklickt);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !fehlerDialoge().isEmpty(); }, 10000));
  QTest::qWait(200);  // a second report would follow at once
  ASSERT_EQ(fehlerDialoge().size(), 1) << fehlerDialoge().value(1).text.toStdString();
  EXPECT_TRUE(fehlerDialoge()[0].text.startsWith(QStringLiteral("Fehler (106.21) Senden (Daten)")))
      << fehlerDialoge()[0].text.toStdString();
}

// "Ende (F10)" while a program arrives, pressed while the window handles the
// first part of it: the program is saved whole after "Warten", not at all
// after "Abbrechen" (Esc), and then the error log says so.
TEST_F(SendEmpfTCPIPServerTest, EndingInTheMiddleOfAReceptionSavesTheProgramWholeOrNotAtAll) {
  const QByteArray vorne = "_N_HAUPT_MPF\r\nN10 G01 X12";
  const QByteArray hinten = "3.5 Y1\r\nN20 M30\r\n";
  for (const bool warten : {true, false}) {
    SCOPED_TRACE(warten ? "Warten" : "Abbrechen");
    if (!fenster_) {
      starte();
      f().DatenPfadO = ordner;
      f().DatenPfadS = ordner;
    }
    QFile::remove(datei("HAUPT.CNC"));
    dialoge().reset();
    dialoge().antworte(warten ? dlg::FreierKnopf : dlg::FreierKnopf + 1);
    const quint16 port = serverStarten(pkmNone);
    QSignalSpy geschlossen(&f(), &TSendEmpf1::Geschlossen);
    // The user ends the program while the window takes the first part in.
    auto weiter = f().CpDrv->OnTCPIPDatenEmpfangen;
    bool geklickt = false;
    f().CpDrv->OnTCPIPDatenEmpfangen = [&](const QString& s) {
      weiter(s);
      if (geklickt) return;
      geklickt = true;
      QTest::mouseClick(f().BitBtn3, Qt::LeftButton);
    };
    Maschine m(port);
    ASSERT_TRUE(m.verbunden);
    m.sende(vorne);
    // The rest comes while the warning waits.
    QTimer rest;
    rest.setInterval(1);
    QObject::connect(&rest, &QTimer::timeout, [&] {
      if (dialoge().gezeigt.isEmpty()) return;
      rest.stop();
      m.sendeUndSchliesse(hinten);
    });
    rest.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return geschlossen.count() == 1; }, 20000));
    ASSERT_TRUE(geklickt);
    ASSERT_EQ(dialoge().gezeigt.size(), 1);
    EXPECT_TRUE(dialoge().gezeigt[0].text.endsWith("empf\u00e4ngt gerade Daten von der Maschine\r\n\r\n"
                                                   "Soll der Empfang abgebrochen werden?"));
    const QString fehlerLog = f().FehlerLog().Zeilen().join(u'\n');
    if (warten) {
      EXPECT_EQ(LeseDatei(datei("HAUPT.CNC")), vorne + hinten);
      EXPECT_FALSE(fehlerLog.contains(QStringLiteral("nicht gesichert"))) << fehlerLog.toStdString();
    } else {
      EXPECT_FALSE(QFile::exists(datei("HAUPT.CNC")));
      EXPECT_TRUE(fehlerLog.contains(QStringLiteral("empfangene Daten (") + QString::number(vorne.size()) +
                                     QStringLiteral(" Byte) wurden beim Beenden nicht gesichert!")))
          << fehlerLog.toStdString();
    }
    fenster_.reset();
  }
}

// PC-side tools upload a file as a byte stream in S_FL blocks of a fixed
// size, lines split across blocks; a line-oriented machine may split a
// NUL-ended line over two blocks. Neither gets a line end at a block border.
TEST_F(SendEmpfTCPIPServerTest, AnLSV2UploadInBlocksOfAFixedSizeIsSavedAsTheStreamItWas) {
  using lsv2test::tcp;
  const quint16 port = serverStarten(pkmLSV2_H);
  struct Fall {
    const char* name;
    QByteArray inhalt;
    int block;
    QByteArray gesichert;
  };
  const QByteArray nulZeilen("%\0N10 G01 X123.5 Y1\0N20 M30\0", 28);
  const Fall faelle[] = {
      {"STROM.H", programm(3), 16, programm(3)},
      {"KLEIN.H", "N10 G01 X123.5 Y1\r\nN20 M30\r\n", 5, "N10 G01 X123.5 Y1\r\nN20 M30\r\n"},
      {"NUL.H", nulZeilen, 7, "%\r\nN10 G01 X123.5 Y1\r\nN20 M30\r\n"},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    QByteArray t = tcp("A_LG", QByteArray("FILE\0", 5)) + tcp("C_FL", QByteArray(fall.name) + '\0');
    for (qsizetype i = 0; i < fall.inhalt.size(); i += fall.block) t += tcp("S_FL", fall.inhalt.mid(i, fall.block));
    Maschine m(port);
    ASSERT_TRUE(m.verbunden);
    m.sendeUndSchliesse(t + tcp("T_FD"));
    ASSERT_TRUE(gesichert(QString::fromLatin1(fall.name)));
    EXPECT_EQ(LeseDatei(datei(fall.name)), fall.gesichert);
  }
}

// A machine that sends a line per block, over LSV2 or the block protocol, has
// each block saved as a line, whatever its last or a middle block holds.
TEST_F(SendEmpfTCPIPServerTest, ALinePerBlockUploadKeepsItsLinesWhateverALaterBlockHolds) {
  using lsv2test::tcp;
  QList<QByteArray> zeilen;
  for (int i = 1; i <= 300; ++i) zeilen << "N" + QByteArray::number(i * 10) + " G01 X" + QByteArray::number(i);
  QList<QByteArray> prozent = zeilen, eigenesEnde = zeilen, crImKommentar = zeilen;
  prozent << "%\r\n";
  eigenesEnde.last() += "\r\n";
  crImKommentar[150] += " (SPANNEN\rLOESEN)";
  const QList<QByteArray> faelle[] = {prozent, eigenesEnde, crImKommentar};
  for (const TProtokollMode mode : {pkmLSV2_H, pkmBLOCK_H}) {
    const quint16 port = serverStarten(mode);
    for (int nr = 0; nr < 3; ++nr) {
      const QList<QByteArray>& bloecke = faelle[nr];
      QByteArray erwartet;
      for (const QByteArray& b : bloecke) erwartet += b.endsWith("\r\n") ? b : b + "\r\n";
      QString name;
      QByteArray daten;
      if (mode == pkmLSV2_H) {
        name = QStringLiteral("ZEILEN%1.H").arg(nr);
        daten = tcp("A_LG", QByteArray("FILE\0", 5)) + tcp("C_FL", name.toLatin1() + '\0');
        for (const QByteArray& b : bloecke) daten += tcp("S_FL", b);
        daten += tcp("T_FD");
      } else {
        name = QStringLiteral("%1.H").arg(nr + 100);
        daten = blockTelegramm(SOH, "H" + QByteArray::number(nr + 100) + "A");
        for (const QByteArray& b : bloecke) daten += blockTelegramm(STX, b);
        daten += QByteArray(1, ETX) + QByteArray(1, EOT);
      }
      SCOPED_TRACE(name.toStdString());
      Maschine m(port);
      ASSERT_TRUE(m.verbunden);
      m.sendeUndSchliesse(daten);
      ASSERT_TRUE(gesichert(name));
      EXPECT_EQ(LeseDatei(datei(name)), erwartet);
    }
    f().TrennenClick(nullptr);
  }
}

// A length no telegram has is refused when it arrives, and the connection is
// served on; a telegram too long to keep is skipped, but a peer that stops in
// the middle of it is not waited for without end.
TEST_F(SendEmpfTCPIPServerTest, OversizedLSV2LengthsAreRefusedOrTimedOutAndTheConnectionIsServedOn) {
  using lsv2test::tcp;
  const quint16 port = serverStarten(pkmLSV2_H);
  const auto upload = [](const QByteArray& name) -> QByteArray {
    return tcp("C_FL", name + '\0') + tcp("S_FL", QByteArray("N10 G0 X1\0", 10)) + tcp("T_FD");
  };
  const auto meldungen = [&] { return fehlerDialoge().size(); };
  Maschine m(port);
  ASSERT_TRUE(m.verbunden);
  m.sende(tcp("A_LG", QByteArray("FILE\0", 5)));
  EXPECT_EQ(m.telegramm().mid(4, 4), "T_OK");

  // 8 KB announced, 10 bytes sent: skipped until the receive time-out.
  m.sende(QByteArray("\x00\x00\x20\x00" "C_FL", 8) + QByteArray(10, 'x'));
  ASSERT_TRUE(QTest::qWaitFor([&] { return meldungen() == 1; }, 10000));
  EXPECT_EQ(fehlerDialoge()[0].text, QStringLiteral("Fehler (122) Empfang\r\rEmpfangs Buffer unerwartet voll"));
  uhr_->vor(f().CpDrv->LSV2TimeoutReceive + 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return meldungen() == 2; }, 10000));
  EXPECT_EQ(fehlerDialoge()[1].text, QStringLiteral("Fehler (122) Empfang\r\rBlock Empfangen Timeout"));
  m.sende(upload("NACH1.H"));
  ASSERT_TRUE(gesichert(QStringLiteral("NACH1.H")));

  // 2^31 bytes announced: refused at once, the clock standing still.
  m.sende(QByteArray("\x80\x00\x00\x00" "S_FL", 8));
  ASSERT_TRUE(QTest::qWaitFor([&] { return meldungen() == 3; }, 10000));
  EXPECT_EQ(fehlerDialoge()[2].text, QStringLiteral("Fehler (122) Empfang\r\rEmpfangs Buffer unerwartet voll"));
  m.sende(upload("NACH2.H"));
  ASSERT_TRUE(gesichert(QStringLiteral("NACH2.H")));
  EXPECT_EQ(LeseDatei(datei("NACH2.H")), "N10 G0 X1\r\n");
  EXPECT_EQ(meldungen(), 3);
}

// A peer that sends faster than the program takes is held back by TCP: what
// the program reads ahead stays bounded, the oversized telegrams are refused
// with one report, and the session that follows them is served.
TEST_F(SendEmpfTCPIPServerTest, AFloodIsHeldBackByTheConnectionNotByMemory) {
  using lsv2test::tcp;
  const quint16 port = serverStarten(pkmLSV2_H);
  // Telegrams of 60 KB, longer than any the engine keeps, 32 MB of them.
  QByteArray flut;
  const QByteArray gross = QByteArray("\x00\x00\xf0\x00" "C_FL", 8) + QByteArray(0xf000, 'x');
  while (flut.size() < (32 << 20)) flut += gross;
  std::atomic<bool> gestaut = false, fertig = false;
  QByteArray antwort;
  std::unique_ptr<QThread> faden(QThread::create([&] {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(20000)) {
      fertig = true;
      return;
    }
    s.write(flut + tcp("A_LG", QByteArray("FILE\0", 5)));
    while (s.bytesToWrite() > 0)
      if (!s.waitForBytesWritten(300)) gestaut = true;  // the program's side of TCP holds it back
    while (s.bytesAvailable() < 8 && s.waitForReadyRead(20000)) {
    }
    antwort = s.read(8);
    fertig = true;
  }));
  f().CpDrv->PausePolling();  // the program is busy elsewhere
  faden->start();
  qsizetype hoechst = 0;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    hoechst = std::max(hoechst, f().CpDrv->TCPIPAusstehend());
    return gestaut.load() || fertig.load() || hoechst > TCommPortDriver::kTCPIPEingangMax;
  }, 20000));
  EXPECT_TRUE(gestaut.load());
  EXPECT_LE(hoechst, TCommPortDriver::kTCPIPEingangMax);
  f().CpDrv->ContinuePolling();
  EXPECT_TRUE(QTest::qWaitFor([&] { return fertig.load(); }, 60000));
  faden->wait();
  EXPECT_EQ(antwort.mid(4, 4), "T_OK");
  // The box opens after the poll tick that found the error, which may still
  // run when the answer has reached the peer.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !fehlerDialoge().isEmpty(); }, 20000));
  QTest::qWait(200);  // a second report would follow at once
  ASSERT_EQ(fehlerDialoge().size(), 1);
  EXPECT_EQ(fehlerDialoge()[0].text, QStringLiteral("Fehler (122) Empfang\r\rEmpfangs Buffer unerwartet voll"));
}
