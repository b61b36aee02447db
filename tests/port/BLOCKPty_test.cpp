// The block protocol end to end on a pseudo-terminal: a scripted control on
// the other end, in a thread of its own as a machine would be, requests a
// program from the send folder and sends one that is saved in the receive folder.
#include "port/BLOCKDateiAnfragen.h"
#include "support/TestHelpers.h"
#include "tests/port/BLOCKLeitung.h"
#include "tests/port/BLOCKSteuerung.h"
#include "tests/port/BLOCKTestFenster.h"
#include "tests/port/Pty.h"

#include <QDir>
#include <QSaveFile>
#include <QTest>

using namespace block;

namespace {

// A program with every byte a line can carry: all but ETB, which ends a
// telegram, and CR and LF, which end lines.
QList<QByteArray> programmZeilen() {
  QByteArray alle;
  for (int i = 0; i < 256; ++i)
    if (i != ETB && i != '\r' && i != '\n') alle.append(char(i));
  return {"%123 G71 *", "N10 G00 X-12.5 Y\xE4\xF6\xFC \x80", alle.left(200), alle.mid(200), "N99999 M30"};
}

QByteArray mitZeilenenden(const QList<QByteArray>& zeilen) {
  QByteArray b;
  for (const QByteArray& z : zeilen) b += z + "\r\n";
  return b;
}

class BLOCKPtyTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    setzePortFabrik({});
    ASSERT_FALSE(pty.pfad.isEmpty());
    QDir(m_dir.path()).mkpath(QStringLiteral("senden"));
    QDir(m_dir.path()).mkpath(QStringLiteral("empfangen"));
    fenster.sendeOrdner = pfad(QStringLiteral("senden"));
    fenster.empfangsOrdner = pfad(QStringLiteral("empfangen"));
    d.SetPollingDelay(65535);  // ticks come from the test
    d.SetPortName(pty.pfad);
    d.SetBaudRate(br115200);
    d.SetProtokollMode(pkmBLOCK_H);
    d.OnBLOCKOrder = [this](TCommPortDriver*, const QString& f, const QString& daten, QString& fehler) {
      auftraege << f;
      anfragen.CpDrvBLOCKOrder(f, daten, fehler);
    };
    // The transfer engine's part of a reception: collect each line with its
    // line end, and save at the end of the program.
    d.OnReceiveData = [this](TCommPortDriver* s, const char16_t* p, quint32 n, quint32) {
      for (quint32 i = 0; i < n; ++i) empfangen.append(char(quint8(p[i])));
      if (n > 0) empfangen.append("\r\n");
      if (n > 0 || !s->FProtokollUebertragungsEnde) return;
      QSaveFile datei(fenster.empfangsOrdner + u'/' + s->FProtokollDateiname);
      if (datei.open(QIODevice::WriteOnly)) {
        datei.write(empfangen);
        datei.commit();
      }
      empfangen.clear();
    };
    ASSERT_TRUE(d.Connect());
  }
  void TearDown() override {
    d.Disconnect();
    MilloraTest::TearDown();
  }
  // Runs the control while the driver ticks, until the control is done.
  void mitSteuerung(const std::function<void(SteuerungsLeitung&)>& steuerung) {
    EXPECT_TRUE(block::mitSteuerung(pty.master, steuerung, [this] { d.TimerWndProc(); }));
  }

  Pty pty;
  TCommPortDriver d;
  BLOCKTestFenster fenster{d};
  TBLOCKDateiAnfragen anfragen{d, fenster};
  QStringList auftraege;
  QByteArray empfangen;
};

} // namespace

TEST_F(BLOCKPtyTest, ControlRequestsAProgramAndReceivesItByteExact) {
  const QByteArray programm = mitZeilenenden(programmZeilen());
  SchreibeDatei(fenster.sendeOrdner + QStringLiteral("/4711.h"), programm);

  QByteArray erhalten;
  QString fehler;
  mitSteuerung([&](SteuerungsLeitung& leitung) { fehler = fordereProgrammAn(leitung, "H4711E", erhalten); });

  EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
  EXPECT_EQ(erhalten, programm);
  EXPECT_TRUE(d.FLSV2SendError.isEmpty()) << d.FLSV2SendError.toStdString();
  EXPECT_EQ(fenster.geladen, QStringList{fenster.sendeOrdner + QStringLiteral("/4711.h")});
  EXPECT_EQ(fenster.sperre, 0);
  EXPECT_TRUE(d.IsPolling());
}

TEST_F(BLOCKPtyTest, ControlSendsAProgramThatIsSavedByteExact) {
  const QList<QByteArray> zeilen = programmZeilen();
  QString fehler;
  mitSteuerung([&](SteuerungsLeitung& leitung) {
    auto sende = [&](const QByteArray& telegramm) {
      leitung.schreibe(telegramm);
      const QByteArray antwort = leitung.einheit();
      if (fehler.isEmpty() && antwort != QByteArray(1, ACK))
        fehler = QStringLiteral("keine Quittung: ") + QString::fromLatin1(antwort.toHex(' '));
    };
    sende(tel(SOH, "H815A"));
    for (const QByteArray& z : zeilen) sende(tel(STX, z));
    leitung.schreibe(QByteArray(1, ETX) + EOT);
  });
  // ETX and EOT may still be on their way after the control has written them.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        d.TimerWndProc();
        return auftraege.contains(QStringLiteral("U"));
      },
      20000));

  EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
  EXPECT_EQ(auftraege, (QStringList{QStringLiteral("A"), QStringLiteral("P"), QStringLiteral("U")}));
  EXPECT_EQ(LeseDatei(fenster.empfangsOrdner + QStringLiteral("/815.H")), mitZeilenenden(zeilen));
  EXPECT_EQ(fenster.editE2, QStringLiteral("Empfang von Datei 815.H angeküntigt"));
}
