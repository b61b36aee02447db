// The Kermit engine against C-Kermit and G-Kermit on a pseudo-terminal pair
// made by socat: the driver holds one end, the peer the other.
#include "platform/Cp1252.h"
#include "port/CommPortDriver.h"
#include "port/KermitPaket.h"
#include "KermitGegenstelle.h"
#include "support/TestHelpers.h"
#include "platform/Uhr.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <csignal>

namespace {

QByteArray alleBytes(int mal = 1) {
  QByteArray b;
  for (int k = 0; k < mal; ++k)
    for (int i = 0; i < 256; ++i) b.append(char(i));
  return b;
}

QString param(const QString& text) { return QChar(kermit::tochar(int(text.size()))) + text; }

class KermitPeerTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    ASSERT_TRUE(leitung.starte(m_dir.path()));
    peerOrdner = m_dir.filePath(QStringLiteral("peer"));
    ASSERT_TRUE(QDir().mkpath(peerOrdner));
    d.SetPortName(leitung.seiteA());
    d.SetProtokollMode(pkmKermit);
    d.SetPollingDelay(5);
    d.OnReceiveData = [this](TCommPortDriver* s, const char16_t* p, quint32 n, quint32) {
      if (n == 0) {
        enden.append(s->FProtokollUebertragungsEnde ? QStringLiteral("Ende") : s->FKermitEmpfangsFehler);
        return;
      }
      for (quint32 i = 0; i < n; ++i) empfangen.append(char(quint8(p[i])));
    };
    ASSERT_TRUE(d.Connect());
  }
  void TearDown() override {
    d.Disconnect();
    MilloraTest::TearDown();
  }
  // C-Kermit sends the file with the poll timer out of the way: its first
  // packet wakes a tick as the later ones do, or a tick of the test takes it.
  KermitPeer sendeOhnePollTimer(const QString& name, const QByteArray& inhalt, qint64* sender = nullptr) {
    d.SetPollingDelay(65535);
    SchreibeDatei(peerOrdner + u'/' + name, inhalt);
    KermitPeer ck = KermitPeer::cKermit(leitung.seiteB(), peerOrdner, QStringLiteral("send ") + name);
    if (sender) *sender = ck.pid();
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.CountRX() > 0 || !d.FKermitInit.isEmpty(); }, 20000));
    if (d.CountRX() > 0) d.TimerWndProc();
    return ck;
  }
  // A busy machine slows a transfer down; only a stalled one fails.
  bool warteAufEnde() {
    return WarteBeiFortschritt([&] { return !enden.isEmpty(); }, [&] { return qint64(empfangen.size()); });
  }

  KermitLeitung leitung;
  QString peerOrdner;
  TCommPortDriver d;
  QByteArray empfangen;
  QStringList enden;
};

} // namespace

TEST_F(KermitPeerTest, CKermitServerTakesFilesAndAnswersOrders) {
  KermitPeer ck = KermitPeer::cKermit(leitung.seiteB(), peerOrdner, QStringLiteral("enable delete, server"));
  ASSERT_TRUE(ck.laeuft());
  // A busy machine takes a while to start C-Kermit; what is sent before it
  // serves is lost, and a send's first packet waits for one time-out only.
  QByteArray meldung;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (meldung += ck.ausgabe()).contains("Entering server mode"); }, 60000))
      << meldung.constData();
  QTest::qWait(300);
  // C-Kermit empties its input when it goes back to wait for the next order,
  // so an order sent the moment a transfer ends is lost: each order waits for
  // the server to settle and is asked again if it was lost all the same.
  const auto auftrag = [this](QChar order, const QString& daten) {
    for (int versuch = 0; versuch < 3; ++versuch) {
      QTest::qWait(300);
      if (d.KermitSendOrder(order, daten)) return true;
      if (d.FKermitSendError != QLatin1String("Init-Antwort: Timeout!")) return false;
    }
    return false;
  };

  // Sending: all byte values and an empty file.
  ASSERT_EQ(KermitSende(d, QStringLiteral("alle.bin"), alleBytes(8)), QString());
  ASSERT_EQ(KermitSende(d, QStringLiteral("leer.nc"), {}), QString());
  SchreibeDatei(m_dir.filePath(QStringLiteral("ref")), alleBytes(8));
  FuehreAus(QStringLiteral("cmp"), {peerOrdner + QStringLiteral("/ALLE.BIN"), m_dir.filePath(QStringLiteral("ref"))});
  ASSERT_TRUE(QFileInfo::exists(peerOrdner + QStringLiteral("/LEER.NC")));
  EXPECT_EQ(QFileInfo(peerOrdner + QStringLiteral("/LEER.NC")).size(), 0);

  // Fetching: the file comes as an ordinary reception.
  ASSERT_TRUE(auftrag(u'R', QStringLiteral("ALLE.BIN"))) << d.FKermitSendError.toStdString();
  ASSERT_TRUE(warteAufEnde());
  EXPECT_EQ(enden, QStringList{QStringLiteral("Ende")});
  EXPECT_EQ(empfangen, alleBytes(8));
  EXPECT_EQ(d.FProtokollDateiname, QStringLiteral("ALLE.BIN"));

  // A missing file ends the reception as failed.
  enden.clear();
  ASSERT_TRUE(auftrag(u'R', QStringLiteral("FEHLT.H"))) << d.FKermitSendError.toStdString();
  ASSERT_TRUE(warteAufEnde());
  EXPECT_NE(enden.first(), QStringLiteral("Ende"));

  // Changing the folder, listing it, deleting a file.
  ASSERT_TRUE(QDir(peerOrdner).mkdir(QStringLiteral("SUB")));
  SchreibeDatei(peerOrdner + QStringLiteral("/SUB/PROG9.H"), "G01\r\n");
  ASSERT_TRUE(auftrag(u'G', u'C' + param(QStringLiteral("SUB")))) << d.FKermitSendError.toStdString();
  QByteArray liste;
  bool listeEnde = false;
  d.OnKermitReceiveDirectory = [&](TCommPortDriver*, const char16_t* p, quint32 n, quint32) {
    if (n == 0) listeEnde = true;
    for (quint32 i = 0; i < n; ++i) liste.append(char(quint8(p[i])));
  };
  // A listing order can be lost as the other orders can (see above); no
  // reply comes then, so it is asked again.
  bool gelistet = false;
  for (int versuch = 0; versuch < 3 && !gelistet; ++versuch) {
    ASSERT_TRUE(auftrag(u'G', QStringLiteral("D"))) << d.FKermitSendError.toStdString();
    gelistet = QTest::qWaitFor([&] { return listeEnde; }, 8000);
  }
  ASSERT_TRUE(gelistet) << d.FKermitEmpfangsFehler.toStdString() << " | " << d.FKermitSendError.toStdString();
  EXPECT_TRUE(liste.contains("PROG9.H")) << liste.constData();
  ASSERT_TRUE(auftrag(u'G', u'E' + param(QStringLiteral("PROG9.H")))) << d.FKermitSendError.toStdString();
  EXPECT_FALSE(QFileInfo::exists(peerOrdner + QStringLiteral("/SUB/PROG9.H")));

  ASSERT_TRUE(auftrag(u'G', QStringLiteral("F")));  // finish: the server ends
  EXPECT_TRUE(ck.endet());
}

TEST_F(KermitPeerTest, CKermitSendsAllByteValuesAndAnEmptyFile) {
  SchreibeDatei(peerOrdner + QStringLiteral("/ALLE.BIN"), alleBytes(4));
  SchreibeDatei(peerOrdner + QStringLiteral("/LEER.NC"), {});
  KermitPeer ck = KermitPeer::cKermit(leitung.seiteB(), peerOrdner, QStringLiteral("send ALLE.BIN"));
  ASSERT_TRUE(warteAufEnde());
  EXPECT_EQ(enden, QStringList{QStringLiteral("Ende")});
  EXPECT_EQ(empfangen, alleBytes(4));
  EXPECT_TRUE(ck.warteEnde());

  enden.clear();
  empfangen = "x";
  KermitPeer leer = KermitPeer::cKermit(leitung.seiteB(), peerOrdner, QStringLiteral("send LEER.NC"));
  ASSERT_TRUE(warteAufEnde());
  EXPECT_EQ(enden, QStringList{QStringLiteral("Ende")});
  EXPECT_EQ(empfangen, "x");
  EXPECT_EQ(d.FProtokollDateiname, QStringLiteral("LEER.NC"));
  EXPECT_TRUE(leer.warteEnde());
}

// Each packet waits for the acknowledgement of the one before: with the poll
// timer out of the way, only the ticks that follow the arriving packets carry
// the reception after the first.
TEST_F(KermitPeerTest, CKermitSendsAtThePaceOfThePacketsNotOfThePollTimer) {
  KermitPeer ck = sendeOhnePollTimer(QStringLiteral("VIELE.BIN"), alleBytes(64));
  ASSERT_TRUE(warteAufEnde()) << empfangen.size() << " bytes";
  EXPECT_EQ(enden, QStringList{QStringLiteral("Ende")});
  EXPECT_TRUE(empfangen == alleBytes(64));
  EXPECT_TRUE(ck.warteEnde());
}

// A busy machine: every tick outruns its reading budget and hands the rest to
// a follow-up tick, which often finds the line quiet because the next packet
// waits for the acknowledgement just sent. That follow-up must leave the
// wake-up armed, or the reception stalls with the poll timer off.
TEST_F(KermitPeerTest, ATickThatOutranItsBudgetLeavesTheWakeUpForTheNextPacket) {
  struct LangsameUhr final : Uhr {
    LangsameUhr() { setzeUhr(this); }
    ~LangsameUhr() override { setzeUhr(nullptr); }
    qint64 tickMs() override { return m_tick += 100; }
    QDateTime jetzt() override { return QDateTime::currentDateTime(); }
    void schlafe(int ms) override { QThread::msleep(ulong(std::max(ms, 0))); }
    qint64 m_tick = 1000000;
  } uhr;
  KermitPeer ck = sendeOhnePollTimer(QStringLiteral("BUSY.BIN"), alleBytes(64));
  ASSERT_TRUE(warteAufEnde()) << empfangen.size() << " bytes";
  EXPECT_EQ(enden, QStringList{QStringLiteral("Ende")});
  EXPECT_TRUE(empfangen == alleBytes(64));
  EXPECT_TRUE(ck.warteEnde());
}

// A poll tick that finds the line quiet between two packets must leave the
// wake-up for the next one armed: the ticks here stop after a few such
// rounds, and only the arriving packets may carry the rest. The sender stands
// still after the first data until the quiet rounds are over, so that they
// come however fast the machine is.
TEST_F(KermitPeerTest, QuietPollTicksBetweenPacketsDoNotStopTheReception) {
  qint64 sender = 0;
  bool angehalten = false;
  const auto empfange = d.OnReceiveData;
  d.OnReceiveData = [&](TCommPortDriver* s, const char16_t* p, quint32 n, quint32 fehler) {
    empfange(s, p, n, fehler);
    if (n > 0 && !angehalten && sender > 0) angehalten = ::kill(pid_t(sender), SIGSTOP) == 0;
  };
  const auto weiter = qScopeGuard([&] {
    if (angehalten) ::kill(pid_t(sender), SIGCONT);
  });
  KermitPeer ck = sendeOhnePollTimer(QStringLiteral("RUHE.BIN"), alleBytes(1024), &sender);
  ASSERT_TRUE(QTest::qWaitFor([&] { return angehalten; }, 20000)) << empfangen.size() << " bytes";
  int leere = 0;
  QTimer ticks;
  ticks.setInterval(1);
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    if (d.CountRX() > 0) return;
    d.TimerWndProc();
    if (++leere == 20) ticks.stop();
  });
  ticks.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return leere == 20; }, 20000)) << leere << " quiet ticks";
  ::kill(pid_t(sender), SIGCONT);
  ASSERT_TRUE(warteAufEnde()) << empfangen.size() << " bytes";
  EXPECT_EQ(enden, QStringList{QStringLiteral("Ende")});
  EXPECT_TRUE(empfangen == alleBytes(1024));
  EXPECT_TRUE(ck.warteEnde());
}

// A line that hangs up in the middle of a transfer reports an event without
// bytes for good: the reception must not keep waking on it.
TEST_F(KermitPeerTest, AHungUpLineDoesNotKeepTheReceptionAwake) {
  KermitPeer ck = sendeOhnePollTimer(QStringLiteral("AUF.BIN"), alleBytes(1024));
  ASSERT_TRUE(QTest::qWaitFor([&] { return empfangen.size() > 1000; }, 20000)) << empfangen.size() << " bytes";
  leitung.beende();
  struct Zaehler : QObject {
    int meldungen = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::SockAct) ++meldungen;
      return false;
    }
  } zaehler;
  QCoreApplication::instance()->installEventFilter(&zaehler);
  QTest::qWait(300);
  QCoreApplication::instance()->removeEventFilter(&zaehler);
  EXPECT_LT(zaehler.meldungen, 5);
}

// "send m*.bin": one exchange, two files; each must end under its own name.
TEST_F(KermitPeerTest, CKermitSendsSeveralFilesAndEachEndsUnderItsOwnName) {
  SchreibeDatei(peerOrdner + QStringLiteral("/mA.bin"), alleBytes(2));
  SchreibeDatei(peerOrdner + QStringLiteral("/mB.bin"), QByteArray("G01 X1\r\n"));
  QStringList namen;
  QList<QByteArray> inhalte;
  d.OnReceiveData = [&](TCommPortDriver* s, const char16_t* p, quint32 n, quint32) {
    if (n == 0) {
      namen.append(s->FProtokollUebertragungsEnde ? s->FProtokollDateiname : s->FKermitEmpfangsFehler);
      inhalte.append(std::exchange(empfangen, {}));
      return;
    }
    for (quint32 i = 0; i < n; ++i) empfangen.append(char(quint8(p[i])));
  };
  KermitPeer ck = KermitPeer::cKermit(leitung.seiteB(), peerOrdner, QStringLiteral("send m*.bin"),
                                      QStringLiteral("set transfer mode manual"));
  EXPECT_TRUE(ck.warteEnde()) << ck.ausgabe().constData();
  ASSERT_TRUE(QTest::qWaitFor([&] { return namen.size() >= 2; }, 20000))
      << namen.join(QLatin1Char('|')).toStdString() << " / " << ck.ausgabe().constData();
  EXPECT_EQ(namen, QStringList({QStringLiteral("mA.bin"), QStringLiteral("mB.bin")}));
  EXPECT_EQ(inhalte, QList<QByteArray>({alleBytes(2), QByteArray("G01 X1\r\n")}));
}

// The sender waits for the answer to the packet behind each Z (the next F,
// the B): that answer goes out before the file ends in the window, which may
// take long (saving, showing), not after.
TEST_F(KermitPeerTest, CKermitHasItsAnswerBehindEachFileBeforeTheFileEnds) {
  SchreibeDatei(peerOrdner + QStringLiteral("/mA.bin"), alleBytes(2));
  SchreibeDatei(peerOrdner + QStringLiteral("/mB.bin"), QByteArray("G01 X1\r\n"));
  QStringList folge;
  d.KermitLogfileActive = true;
  d.OnKermitLogfile = [&](TCommPortDriver*, const QString& art, const char16_t* p, quint32 n) {
    if (n < 4) return;
    const QChar typ = QChar(p[3]);
    if (art.startsWith(QLatin1String("Empfange")) && QStringLiteral("FZB").contains(typ))
      folge.append(QStringLiteral("<") + typ);
    else if (art.startsWith(QLatin1String("Sende")) && !folge.isEmpty() && folge.last().startsWith(u'<'))
      folge.append(QStringLiteral(">") + typ);
  };
  d.OnReceiveData = [&](TCommPortDriver* s, const char16_t*, quint32 n, quint32) {
    if (n == 0) folge.append(QStringLiteral("Ende ") + s->FProtokollDateiname);
  };
  KermitPeer ck = KermitPeer::cKermit(leitung.seiteB(), peerOrdner, QStringLiteral("send m*.bin"),
                                      QStringLiteral("set transfer mode manual"));
  EXPECT_TRUE(ck.warteEnde()) << ck.ausgabe().constData();
  ASSERT_TRUE(QTest::qWaitFor([&] { return folge.filter(QStringLiteral("Ende")).size() >= 2; }, 20000));
  EXPECT_EQ(folge, QStringList({"<F", ">Y", "<Z", ">Y", "<F", ">Y", "Ende mA.bin", "<Z", ">Y", "<B", ">Y", "Ende mB.bin"}));
}

TEST_F(KermitPeerTest, CKermitWithAnotherBlockCheckGetsTheParameterError) {
  SchreibeDatei(peerOrdner + QStringLiteral("/A.H"), "G01\r\n");
  QStringList fehler;
  d.KermitLogfileActive = true;
  d.OnKermitLogfile = [&](TCommPortDriver*, const QString& art, const char16_t* p, quint32 n) {
    const QString paket = QString::fromUtf16(p, n);
    if (art.startsWith(QLatin1String("Sende")) && paket.size() > 4 && paket[3] == u'E')
      fehler.append(paket.mid(4, paket.size() - 6));
  };
  KermitPeer ck = KermitPeer::cKermit(leitung.seiteB(), peerOrdner, QStringLiteral("send A.H"),
                                      QStringLiteral("set block-check 3"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !fehler.isEmpty(); }, 20000));
  EXPECT_EQ(fehler.first(), QStringLiteral("Empfangener Parameter (Block Pruefung Typ) unterschiedlich!"));
  EXPECT_TRUE(empfangen.isEmpty());
  ck.endet();
}

TEST_F(KermitPeerTest, GKermitReceivesAndSends) {
  KermitPeer gk = KermitPeer::gKermit(leitung.seiteB(), peerOrdner, {QStringLiteral("-r")});
  ASSERT_EQ(KermitSende(d, QStringLiteral("alle.bin"), alleBytes(4)), QString());
  EXPECT_TRUE(gk.warteEnde());
  EXPECT_EQ(LeseDatei(peerOrdner + QStringLiteral("/ALLE.BIN")), alleBytes(4));

  KermitPeer leer = KermitPeer::gKermit(leitung.seiteB(), peerOrdner, {QStringLiteral("-r")});
  ASSERT_EQ(KermitSende(d, QStringLiteral("leer.nc"), {}), QString());
  EXPECT_TRUE(leer.warteEnde());
  EXPECT_TRUE(QFileInfo::exists(peerOrdner + QStringLiteral("/LEER.NC")));

  // G-Kermit asks for block check 3: the same setting on our side.
  d.KermitBlockCheck = kbc3ByteCRC;
  d.ResetKermit();
  KermitPeer sender =
      KermitPeer::gKermit(leitung.seiteB(), peerOrdner, {QStringLiteral("-s"), QStringLiteral("ALLE.BIN")});
  ASSERT_TRUE(warteAufEnde());
  EXPECT_EQ(enden, QStringList{QStringLiteral("Ende")});
  EXPECT_EQ(empfangen, alleBytes(4));
  EXPECT_TRUE(sender.warteEnde());
}

// Stray acknowledgements at a line at rest are echoed half a second each, one
// after the other, while the event loop goes on: each echo has passes of the
// loop before it, and what came behind the strays is still taken in.
TEST_F(KermitPeerTest, StrayAcknowledgementsAreEchoedWhileTheEventLoopGoesOn) {
  PaketSchreiber maschine(leitung.seiteB());
  ASSERT_TRUE(maschine.offen());
  int durchlaeufe = 0;
  QTimer takt;
  QObject::connect(&takt, &QTimer::timeout, [&] { ++durchlaeufe; });
  takt.start(10);
  QList<int> beiEcho;
  QList<qint64> zeiten;
  d.KermitLogfileActive = true;
  d.OnKermitLogfile = [&](TCommPortDriver*, const QString& art, const char16_t*, quint32) {
    if (!art.startsWith(QLatin1String("Sende"))) return;
    beiEcho.append(durchlaeufe);
    zeiten.append(uhr().tickMs());
  };
  QByteArray strays, erwartet;
  for (int i = 0; i < 10; ++i) {
    strays += paket(i % 2 ? 'Y' : 'N', i, {});
    erwartet += paket(i % 2 ? 'Y' : 'N', i, {});
  }
  const qint64 start = uhr().tickMs();
  maschine.schreibe(strays + paket('S', 0, "z' @-#Y1~"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return maschine.gelesen.size() >= 11; }, 30000)) << maschine.gelesen.size();
  QByteArray echos;
  for (int i = 0; i < 10; ++i) echos += maschine.gelesen[i].roh;
  EXPECT_EQ(echos, erwartet);
  EXPECT_EQ(maschine.gelesen[10].typ, 'Y') << "the S behind the strays is answered after them";
  ASSERT_EQ(beiEcho.size(), 11);
  EXPECT_GE(zeiten[0] - start, 500);
  for (int i = 1; i < 10; ++i) {
    EXPECT_GT(beiEcho[i], beiEcho[i - 1]) << "no pass of the event loop before echo " << i;
    EXPECT_GE(zeiten[i] - zeiten[i - 1], 500) << i;
  }
}

// A file announced without a usable name is refused with an E packet before
// its data, and the rest of that exchange is not acknowledged either; the
// owner hears why, and nothing is delivered.
TEST_F(KermitPeerTest, AFileWithoutAUsableNameIsRefusedBeforeItsData) {
  PaketSchreiber maschine(leitung.seiteB());
  ASSERT_TRUE(maschine.offen());
  for (const QByteArray name : {QByteArray(".."), QByteArray(), QByteArray("C:/"), QByteArray(" . ")}) {
    maschine.gelesen.clear();
    enden.clear();
    empfangen.clear();
    maschine.schreibe(paket('S', 0, "z' @-#Y1~"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return maschine.gelesen.size() == 1; }, 10000)) << name.constData();
    int seq = 1;
    for (const QByteArray& p : {paket('F', 1, name), paket('D', 2, "G01 X1"), paket('Z', 3, {}), paket('B', 4, {})}) {
      maschine.schreibe(p);
      ASSERT_TRUE(QTest::qWaitFor([&] { return maschine.gelesen.size() == seq + 1; }, 10000)) << name.constData();
      EXPECT_EQ(maschine.gelesen.last().typ, 'E') << name.constData() << " packet " << seq;
      EXPECT_EQ(maschine.gelesen.last().daten, "Fehler beim ermitteln des Dateinamens!");
      ++seq;
    }
    EXPECT_EQ(enden, QStringList{QStringLiteral("Fehler beim ermitteln des Dateinamens!")}) << name.constData();
    EXPECT_TRUE(empfangen.isEmpty());
  }
  // The next exchange with a name is taken as ever.
  maschine.gelesen.clear();
  enden.clear();
  int seq = 0;
  for (const QByteArray& p : {paket('S', 0, "z' @-#Y1~"), paket('F', 1, "A.H"), paket('D', 2, "G01 X1"),
                              paket('Z', 3, {}), paket('B', 4, {})}) {
    maschine.schreibe(p);
    ASSERT_TRUE(QTest::qWaitFor([&] { return maschine.gelesen.size() == seq + 1; }, 10000));
    EXPECT_EQ(maschine.gelesen.last().typ, 'Y');
    ++seq;
  }
  EXPECT_EQ(empfangen, "G01 X1");
  EXPECT_EQ(enden, QStringList{QStringLiteral("Ende")});
}

// C-Kermit keeps its copy and answers the data with X in the acknowledgement:
// the file ends with Z "D" and B, and the send fails with the reason, with
// either block check.
TEST_F(KermitPeerTest, AFileCKermitDiscardsEndsAsDiscardedAndFails) {
  for (const TKermitBlockCheck pruef : {kbc1ByteChecksum, kbc2ByteChecksum}) {
    const int typ = int(pruef) + 1;
    SchreibeDatei(peerOrdner + QStringLiteral("/P1.H"), "ALT\r\n");
    d.KermitBlockCheck = pruef;
    d.ResetKermit();
    QList<Paket> gesendet;
    d.KermitLogfileActive = true;
    d.OnKermitLogfile = [&](TCommPortDriver*, const QString& art, const char16_t* p, quint32 n) {
      if (art.startsWith(QLatin1String("Sende"))) gesendet += zerlege(cp1252::encode(QString::fromUtf16(p, n)), typ);
    };
    KermitPeer ck = KermitPeer::cKermit(leitung.seiteB(), peerOrdner, QStringLiteral("receive"),
                                        QStringLiteral("set block-check %1, set file collision discard").arg(typ));
    ASSERT_TRUE(ck.liest(leitung.seiteB()));
    EXPECT_EQ(KermitSende(d, QStringLiteral("p1.h"), "NEU\r\n"),
              QStringLiteral("Daten-Antwort: Datei vom Empfaenger abgelehnt!"));
    ASSERT_GE(gesendet.size(), 2);
    EXPECT_EQ(gesendet[gesendet.size() - 2].typ, 'Z') << typ;
    EXPECT_EQ(gesendet[gesendet.size() - 2].daten, "D") << typ;
    EXPECT_EQ(gesendet.last().typ, 'B') << typ;
    EXPECT_TRUE(ck.warteEnde()) << ck.ausgabe().constData();
    EXPECT_EQ(LeseDatei(peerOrdner + QStringLiteral("/P1.H")), "ALT\r\n");
  }
}

// C-Kermit as a server refuses a get before any parameters are agreed, with
// the one-character check whatever block check is set on both sides: the
// refusal reaches the owner.
TEST_F(KermitPeerTest, AServersRefusalOfAGetArrivesWithEveryBlockCheck) {
  for (const TKermitBlockCheck pruef : {kbc1ByteChecksum, kbc2ByteChecksum, kbc3ByteCRC}) {
    const int typ = int(pruef) + 1;
    d.KermitBlockCheck = pruef;
    d.ResetKermit();
    enden.clear();
    KermitPeer ck = KermitPeer::cKermit(leitung.seiteB(), peerOrdner, QStringLiteral("server"),
                                        QStringLiteral("set block-check %1").arg(typ));
    ASSERT_TRUE(ck.liest(leitung.seiteB()));
    ASSERT_TRUE(d.KermitSendOrder(u'R', QStringLiteral("FEHLT.NC"))) << d.FKermitSendError.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !enden.isEmpty(); }, 20000)) << typ;
    EXPECT_TRUE(!enden.isEmpty() && enden.first().contains(QStringLiteral("not found"), Qt::CaseInsensitive))
        << typ << " " << enden.join(u'|').toStdString();
  }
}
