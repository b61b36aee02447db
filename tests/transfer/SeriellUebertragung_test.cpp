// The main window on a pseudo-terminal with a real peer: every byte value
// received and sent back unchanged, plain and by Kermit with C-Kermit, and a
// peer that writes faster than the poll interval would read by single blocks.
#include "app/SendEmpfTest.h"
#include "settings/SendEmpfVariablen.h"
#include "platform/Cp1252.h"
#include "port/CommPortDriver.h"
#include "port/Pty.h"
#include "tests/port/KermitGegenstelle.h"
#include "transfer/EmpfangsEngine.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <atomic>
#include <thread>

namespace {

// What a shop's program holds beside plain ASCII: quotes, dash, euro, diameter.
const QByteArray kSonderzeichen = cp1252::encode(QStringLiteral("(\u201EMa\u00DF\u201C \u2013 \u00D812 \u20AC)\r\n"));

class SeriellUebertragungTest : public SendEmpfTest {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    starte();
    f().FehlerNurInLogfile = true;
    gesichert = SendEmpfVariablen;
    // Binary settings: nothing ends, filters or drops a byte; silence ends a reception.
    EmpfAbschlussZ.clear();
    NullZeichenEmpfEntfernen = false;
    f().DatenPfadS = pfad("Empfang");
  }
  void TearDown() override {
    if (fenster_) f().TrennenClick(nullptr);
    SendEmpfVariablen = gesichert;
    SendEmpfTest::TearDown();
  }
  void verbinde(const QString& port) {
    f().CpDrv->SetPortName(port);
    f().CpDrv->SetSwFlow(sfNONE);
    f().CpDrv->SetHwFlow(hfNONE);
    f().BitBtn1->click();
    ASSERT_TRUE(f().IfConnected());
  }
  // Waits until the reception holds n characters, then lets the silence end it.
  void empfangeBis(qsizetype n, int ms = 20000) {
    QTRY_COMPARE_WITH_TIMEOUT(f().Empfang->EmpfDaten.size(), n, ms);
    f().Timer1Timer();
  }
  // The send command with a program loaded from the file.
  void sendeZurueck(const QByteArray& inhalt) {
    SchreibeDatei(pfad("ZURUECK.NC"), inhalt);
    f().DatenLadenZumSenden(pfad("ZURUECK.NC"));
    f().BitBtn33Click(nullptr);
    EXPECT_FALSE(f().DatenSendenFehler) << f().FehlerLog().Zeilen().join('\n').toStdString();
  }

  MaschinenVariablen gesichert;
};

TEST_F(SeriellUebertragungTest, APlainPeersEveryByteValueIsSavedAndSentBackUnchanged) {
  Pty pty;
  ASSERT_FALSE(pty.pfad.isEmpty());
  verbinde(pty.pfad);
  const QByteArray programm = "%_N_ALLE_MPF\r\n" + kSonderzeichen + AlleBytes() + AlleBytes();
  pty.schreibe(programm);
  empfangeBis(programm.size());
  const QString datei = pfad("Empfang/ALLE.CNC");
  ASSERT_TRUE(QFile::exists(datei)) << QDir(pfad("Empfang")).entryList().join(' ').toStdString();
  EXPECT_EQ(LeseDatei(datei), programm);

  sendeZurueck(programm);
  EXPECT_EQ(pty.lies(programm.size()), programm);
}

TEST_F(SeriellUebertragungTest, CKermitsEveryByteValueIsSavedAndSentBackUnchanged) {
  KermitLeitung leitung;
  ASSERT_TRUE(leitung.starte(m_dir.path()));
  const QString peer = pfad("peer");
  QDir().mkpath(peer);
  verbinde(leitung.seiteA());
  f().CpDrv->SetProtokollMode(pkmKermit);
  f().CpDrv->SetPollingDelay(5);

  const QByteArray programm = kSonderzeichen + AlleBytes() + AlleBytes();
  SchreibeDatei(peer + "/alle.nc", programm);
  KermitPeer senden = KermitPeer::cKermit(leitung.seiteB(), peer, QStringLiteral("send alle.nc"));
  ASSERT_TRUE(senden.warteEnde()) << senden.ausgabe().constData();
  const QString datei = pfad("Empfang/alle.nc");  // the name as the peer sent it
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(datei), 10000) << QDir(pfad("Empfang")).entryList().join(' ').toStdString();
  EXPECT_EQ(LeseDatei(datei), programm) << QDir(pfad("Empfang")).entryList().join(' ').toStdString();

  QFile::remove(peer + "/alle.nc");
  KermitPeer empfangen = KermitPeer::cKermit(leitung.seiteB(), peer, QStringLiteral("receive"));
  ASSERT_TRUE(empfangen.liest(leitung.seiteB())) << empfangen.ausgabe().constData();
  sendeZurueck(programm);
  ASSERT_TRUE(empfangen.warteEnde()) << empfangen.ausgabe().constData();
  EXPECT_EQ(LeseDatei(peer + "/ZURUECK.NC"), programm);
}

TEST_F(SeriellUebertragungTest, AMegabyteWrittenAtFullSpeedArrivesWholeWithTheDefaultPollInterval) {
  Pty pty;
  ASSERT_FALSE(pty.pfad.isEmpty());
  verbinde(pty.pfad);
  ASSERT_GE(f().CpDrv->PollingDelay(), 50) << "the settings' interval, not a fast one of a test";
  QByteArray programm = "%_N_GROSS_MPF\r\n";
  for (int i = 0; programm.size() < (1 << 20); ++i)
    programm += "N" + QByteArray::number(i) + " G1 X" + QByteArray::number(i % 977) + " Y-12.5 F2000\r\n";
  // The peer writes as fast as the pseudo-terminal takes it.
  std::atomic<bool> fertig{false};
  std::thread schreiber([&] {
    qsizetype pos = 0;
    while (pos < programm.size()) {
      pollfd p{pty.master, POLLOUT, 100};
      if (::poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = ::write(pty.master, programm.constData() + pos, size_t(programm.size() - pos));
      if (n > 0) pos += n;
    }
    fertig = true;
  });
  empfangeBis(programm.size(), 30000);
  schreiber.join();
  EXPECT_TRUE(fertig);
  EXPECT_EQ(LeseDatei(pfad("Empfang/GROSS.CNC")), programm);
}

// A peer that pauses for less than the silence time while the window is busy,
// in a packet's handler or with an event of its own: what came meanwhile
// continues the reception, which ends once, by its silence, as one program.
TEST_F(SeriellUebertragungTest, APauseShorterThanTheSilenceWhileTheWindowIsBusyEndsNoReception) {
  struct Fall {
    const char* wo;
    bool imHandler;
  };
  for (const Fall fall : {Fall{"im Handler", true}, Fall{"als Ereignis", false}}) {
    SCOPED_TRACE(fall.wo);
    // The silence timer and the busy window run on the real clock.
    uhr_.reset();
    Pty pty;
    ASSERT_FALSE(pty.pfad.isEmpty());
    verbinde(pty.pfad);
    AutoEmpfEnde = 1;
    const QByteArray teil1 = "%_N_PAUSE_MPF\r\nN10 G0 X0\r\n";
    const QByteArray teil2 = "N20 G1 X10 F100\r\nN30 M30\r\n";
    std::atomic<bool> beschaeftigt{false};
    const auto weiter = f().CpDrv->OnReceiveData;
    f().CpDrv->OnReceiveData = [&](TCommPortDriver* s, const char16_t* p, quint32 n, quint32 e) {
      weiter(s, p, n, e);
      if (beschaeftigt.exchange(true)) return;
      const auto warten = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1600)); };
      if (fall.imHandler) warten();
      else QTimer::singleShot(0, warten);
    };
    pty.schreibe(teil1);
    std::thread peer([&] {
      while (!beschaeftigt) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      pty.schreibe(teil2);
    });
    QTRY_VERIFY_WITH_TIMEOUT(beschaeftigt, 10000);
    peer.join();
    QTRY_VERIFY_WITH_TIMEOUT(!f().Empfang->EmpfDatenAktiv, 20000);
    EXPECT_EQ(LeseDatei(pfad("Empfang/PAUSE.CNC")), teil1 + teil2) << f().EditE3->text().toStdString();
    EXPECT_EQ(f().Empfang->EmpfDaten.toLatin1(), teil1 + teil2);
    f().CpDrv->OnReceiveData = weiter;
    f().TrennenClick(nullptr);
    QFile::remove(pfad("Empfang/PAUSE.CNC"));
  }
}

} // namespace
