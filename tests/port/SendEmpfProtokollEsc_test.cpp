// Esc on the send tab stops an LSV2 or block-protocol send in the middle of
// a large program: a machine, a second port driver in a thread of its own on
// the other side of a socat pseudo-terminal pair, takes each block slowly.
// The send ends at once as the user's stop, the machine gets the protocol's
// error telegram, and the line carries the next program.
#include "app/SendEmpfTest.h"
#include "KermitGegenstelle.h"
#include "platform/Cp1252.h"
#include "platform/TastenStatus.h"
#include "port/CommPortDriver.h"
#include "settings/SendEmpfVariablen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMutex>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <atomic>

namespace {

struct EscZaehler final : TastenStatus {
  std::atomic<quint64> n{0};
  bool gedrueckt(Taste) override { return false; }
  bool gedruecktSeitLetzterAbfrage(Taste) override { return false; }
  quint64 druecke(Taste t) override { return t == Taste::Esc ? n.load() : 0; }
};

// What the machine saw, written by its thread.
struct Maschine {
  std::atomic<int> bloecke{0};
  std::atomic<int> dateien{0};  // programs that arrived whole
  std::atomic<bool> stopp{false};
  QMutex m;
  QStringList fehler;  // error telegrams from the PC
};

// The machine's side: answers what a control answers, and takes `langsamMs` over every block.
void maschine(TProtokollMode modus, const QString& port, int langsamMs, Maschine& s) {
  TCommPortDriver m;
  m.SetPortName(port);
  m.SetBaudRateValue(115200);
  m.SetProtokollMode(modus);
  m.SetPollingDelay(5);
  if (!m.Connect()) return;
  m.OnReceiveData = [&](TCommPortDriver*, const char16_t*, quint32 n, quint32) {
    if (n == 0) {
      ++s.dateien;
      return;
    }
    ++s.bloecke;
    QThread::msleep(langsamMs);
  };
  m.OnLSV2Order = [&](TCommPortDriver*, TLSV2TelegrammTyp typ, const QString& f, const QString& daten, QString&) {
    if (typ == ltC_Kommando) m.SendDataLSV2(ltT_Kontrolle, QStringLiteral("T_OK"), QString());
    if (typ == ltT_Kontrolle && f == u"ER") {
      QMutexLocker l(&s.m);
      s.fehler << daten;
    }
    if (typ == ltT_Kontrolle && f == u"FD") ++s.dateien;
  };
  m.OnBLOCKOrder = [&](TCommPortDriver*, const QString& f, const QString& daten, QString&) {
    if (f != u"F") return;
    QMutexLocker l(&s.m);
    s.fehler << daten;
  };
  while (!s.stopp) {
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  m.Disconnect();
}

class SendEmpfProtokollEscTest : public SendEmpfTest, public ::testing::WithParamInterface<TProtokollMode> {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    daten = m_dir.filePath(QStringLiteral("daten"));
    ASSERT_TRUE(QDir().mkpath(daten));
    starte();
    uhr_.reset();  // the machine works in real time
    f().DatenPfadO = f().DatenPfadOSave = f().DatenPfadS = daten;
    setzeTastenStatus(&tasten);
  }
  void TearDown() override {
    setzeTastenStatus(nullptr);
    if (fenster_) f().CpDrv->Disconnect();
    SendEmpfTest::TearDown();
  }
  QString neueFehler(qsizetype vorher) {
    const QStringList& z = f().FehlerLog().Zeilen();
    return z.mid(0, z.size() - vorher).join(u'|');
  }

  QString daten;
  EscZaehler tasten;
};

} // namespace

TEST_P(SendEmpfProtokollEscTest, EscStopsASendToASlowMachineWhichHearsOfItAndTheLineGoesOn) {
  KermitLeitung leitung;
  ASSERT_TRUE(leitung.starte(m_dir.path()));
  TCommPortDriver& d = *f().CpDrv;
  d.SetPortName(leitung.seiteA());
  d.SetBaudRateValue(115200);
  d.SetHwFlow(hfNONE);
  d.SetSwFlow(sfNONE);
  d.SetProtokollMode(GetParam());
  d.SetPollingDelay(5);
  ASSERT_TRUE(d.Connect());
  const MaschinenVariablen gesichert = SendEmpfVariablen;
  const auto zurueck = qScopeGuard([&] { SendEmpfVariablen = gesichert; });
  SendBeginnZ.clear();
  SendAbschlussZ.clear();

  Maschine s;
  std::unique_ptr<QThread> thread(
      QThread::create([&, port = leitung.seiteB()] { maschine(GetParam(), port, 10, s); }));
  thread->start();
  const auto ende = qScopeGuard([&] {
    s.stopp = true;
    thread->wait();
  });

  // Several thousand lines: at the machine's pace far longer than the test waits.
  QByteArray programm = "%GROSS G71\r\n";
  for (int n = 1; n <= 4000; ++n)
    programm += "N" + QByteArray::number(n) + " G01 X" + QByteArray::number((n * 7919) % 1000 - 500) + "." +
                QByteArray::number(n % 10) + " Y" + QByteArray::number((n * 104729) % 997) + " F" +
                QByteArray::number(100 + n % 300) + "\r\n";
  SchreibeDatei(daten + QStringLiteral("/GROSS.H"), programm);
  SchreibeDatei(daten + QStringLiteral("/KLEIN.H"), "%KLEIN G71\r\nN1 G00 X0\r\nN2 M30\r\n");
  QApplication::setActiveWindow(&f());

  f().DatenLadenZumSenden(daten + QStringLiteral("/GROSS.H"));
  ASSERT_TRUE(f().Geladen());
  ++tasten.n;  // from before the send: it does not count
  QElapsedTimer seit;
  d.LSV2LogfileActive = true;
  d.OnLSV2Logfile = [&](TCommPortDriver*, const QString&, const char16_t*, quint32) {
    if (seit.isValid() || s.bloecke < 30) return;
    seit.start();
    ++tasten.n;  // a tap, gone before the send looks
  };
  const qsizetype vorher = f().FehlerLog().Zeilen().size();
  f().BitBtn33Click(f().BitBtn33);
  d.OnLSV2Logfile = nullptr;
  ASSERT_TRUE(seit.isValid()) << "the send ended before the machine had 30 blocks";
  // Well within the second the stop may take, and far from the program's end.
  EXPECT_LT(seit.elapsed(), 3000);
  EXPECT_LT(s.bloecke, 1000);
  EXPECT_TRUE(f().DatenSendenFehler);
  EXPECT_TRUE(neueFehler(vorher).contains(
      QStringLiteral("Fehler beim Senden (Senden mit der ESC Taste abgebrochen!) Datei: GROSS.H")))
      << neueFehler(vorher).toStdString();
  EXPECT_EQ(f().EditS3->text(), QStringLiteral("Fehler beim senden"));
  EXPECT_TRUE(QTest::qWaitFor([&] {
    QMutexLocker l(&s.m);
    return !s.fehler.isEmpty();
  }, 10000)) << "the machine heard nothing of the stop";
  {
    QMutexLocker l(&s.m);
    EXPECT_TRUE(s.fehler.value(0).contains(QStringLiteral("Senden mit der ESC Taste abgebrochen!")))
        << s.fehler.value(0).toStdString();
  }
  EXPECT_EQ(s.dateien, 0);

  // The next program goes out whole on the same line.
  f().DatenLadenZumSenden(daten + QStringLiteral("/KLEIN.H"));
  ASSERT_TRUE(f().Geladen());
  f().BitBtn33Click(f().BitBtn33);
  EXPECT_FALSE(f().DatenSendenFehler) << f().EditS3->text().toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return s.dateien == 1; }, 10000));
}

INSTANTIATE_TEST_SUITE_P(Protokolle, SendEmpfProtokollEscTest, ::testing::Values(pkmLSV2_H, pkmBLOCK_H),
                         [](const ::testing::TestParamInfo<TProtokollMode>& info) {
                           return std::string(info.param == pkmLSV2_H ? "LSV2" : "BlockProtocol");
                         });
