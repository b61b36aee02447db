// Folder monitoring of a background channel on a pseudo-terminal: started on
// connect, a pass sends files over the channel's port or feeds them to its
// reception, without windows and without reports where the channel keeps quiet.
#include "KanalTest.h"
#include "platform/Cp1252.h"
#include "port/CommPortDriver.h"
#include "port/Pty.h"
#include "support/TestHelpers.h"
#include "transfer/EmpfangsEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {

class KanalOrdnerTest : public KanalTest {
protected:
  void SetUp() override {
    KanalTest::SetUp();
    ASSERT_FALSE(pty.pfad.isEmpty());
    QDir().mkpath(pfad("in"));
  }
  void TearDown() override {
    k.FormClose();  // the port closes before the pseudo-terminal goes
    KanalTest::TearDown();
  }
  // A machine without handshake on the pseudo-terminal whose programs end with
  // ETX (without Ende: no end characters and no end by silence), watching the folder "in".
  void starte(int dann, int danach, int sekunden = 5, const QString& vPfad = QString(), bool ende = true) {
    const QString text =
        "[Schnittstelle]\r\nCOM-Port=" + pty.pfad +
        "\r\nHardware-Flu\u00df=0\r\nSoftware-Flu\u00df=0\r\n[Sonstiges]\r\nDatenPfad-S=" + pfad("Empfang") +
        "\r\nDatenEXT=.NC\r\nEmpfangAbschlusszeichen=$03\r\nSendeBeginnzeichen=\r\nFehlerNurInLogfile=1\r\n" +
        (ende ? "SendeAbschlusszeichen=$03\r\n" : "SendeAbschlusszeichen=\r\nAutoEmpfangsEnde=0\r\n") + "[Ueberwachung]\r\nOrdnerUeberwAktiv=1\r\nOrdnerUeberwUPfad=" + pfad("in") +
        "\r\nOrdnerUeberwVPfad=" + (vPfad.isNull() ? pfad("fertig") : vPfad) +
        "\r\nOrdnerUeberwAlleXSec=" + QString::number(sekunden) + "\r\nOrdnerUeberwDann=" + QString::number(dann) +
        "\r\nOrdnerUeberwDanach=" + QString::number(danach) + "\r\n";
    einstellung("Maschine1.CNC", cp1252::encode(text));
    // A channel that ran before is reused, as the main window does.
    if (k.Eingerichtet()) k.ZuruecksetzenUndIniLesen();
    else ASSERT_TRUE(richteEin(k, "Maschine1.CNC"));
    ASSERT_TRUE(k.VerbindungClick());
  }
  void durchgang() {
    ASSERT_NE(k.OrdnerUeberwTimer, nullptr);
    k.OrdnerUeberwTimerTimer();
  }
  QString fehler() const { return alles(wirt.fehlerLog); }

  Pty pty;
  TSendEmpfMultiTask1 k{wirt};
};

TEST_F(KanalOrdnerTest, AFileInTheFolderIsSentByteExactOverTheChannelsPortAndDeleted) {
  starte(1, 1);
  ASSERT_NE(k.OrdnerUeberwTimer, nullptr);
  EXPECT_TRUE(k.OrdnerUeberwTimer->isActive());
  EXPECT_EQ(k.OrdnerUeberwTimer->interval(), 5000);
  QByteArray programm("%\r\nN1 G1 X\xc4\xd6\xdc\r\n");
  for (int b = 0; b < 256; ++b) programm += char(b);  // every byte value
  SchreibeDatei(pfad("in/A.NC"), programm);
  SchreibeDatei(pfad("in/B.TXT"), "bleibt");
  durchgang();
  EXPECT_EQ(pty.lies(programm.size() + 1), programm + '\x03');
  EXPECT_FALSE(k.DatenSendenFehler) << k.EditS3Text.toStdString();
  EXPECT_FALSE(QFileInfo::exists(pfad("in/A.NC")));
  EXPECT_TRUE(QFileInfo::exists(pfad("in/B.TXT")));
  EXPECT_TRUE(k.OrdnerUeberwTimer->isActive()) << "the next pass follows one interval later";
  ASSERT_FALSE(wirt.sendenLog.isEmpty());
  EXPECT_TRUE(wirt.sendenLog.back().join('\n').contains("Datei: A.NC (" + QString::number(programm.size()) + " Byte)"));
  EXPECT_TRUE(fehler().isEmpty()) << fehler().toStdString();

  k.TrennenClick();
  EXPECT_EQ(k.OrdnerUeberwTimer, nullptr);
}

TEST_F(KanalOrdnerTest, ASimulatedReceptionSavesTheProgramInTheChannelsFolderAndMovesTheFile) {
  starte(0, 0);
  const QByteArray programm = "%_N_TEIL7_MPF\r\n" + QByteArray(150, 'X') + "\r\nM30 \xc4\r\n";
  SchreibeDatei(pfad("in/A.NC"), programm);
  durchgang();
  EXPECT_EQ(LeseDatei(pfad("Empfang/TEIL7.NC")), programm);
  EXPECT_FALSE(QFileInfo::exists(pfad("in/A.NC")));
  EXPECT_EQ(LeseDatei(pfad("fertig/A.NC")), programm);
  EXPECT_FALSE(k.EmpfDatenAktiv);
  char c = 0;
  EXPECT_LT(::read(pty.master, &c, 1), 1) << "nothing goes to the machine";
  EXPECT_TRUE(fehler().isEmpty()) << fehler().toStdString();
}

TEST_F(KanalOrdnerTest, SettingsThatCannotWorkStopMonitoringWithoutAReport) {
  struct Fall {
    const char* name;
    int sekunden;
    bool gleicherOrdner;  // move folder = monitored folder
  };
  const Fall faelle[] = {{"an interval of 4 s starts nothing", 4, false},
                         {"moving into the monitored folder ends the first pass", 5, true}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    k.TrennenClick();
    SchreibeDatei(pfad("in/A.NC"), "%_N_TEIL7_MPF\r\nG0\r\n");
    starte(0, 0, f.sekunden, f.gleicherOrdner ? pfad("in") : QString());
    if (f.sekunden < 5) {
      EXPECT_EQ(k.OrdnerUeberwTimer, nullptr);
    } else {
      durchgang();
      ASSERT_NE(k.OrdnerUeberwTimer, nullptr);
      EXPECT_FALSE(k.OrdnerUeberwTimer->isActive()) << "stopped until the next connect";
    }
    EXPECT_TRUE(QFileInfo::exists(pfad("in/A.NC")));
    EXPECT_TRUE(wirt.fehlerLog.isEmpty()) << fehler().toStdString();
    EXPECT_TRUE(wirt.meldungen.isEmpty());
  }
}

TEST_F(KanalOrdnerTest, ASimulatedReceptionThatDoesNotEndIsReportedAfterTwoMinutesInTheChannelsLog) {
  TestUhr uhr;
  // No end characters and no end by silence: only the wait's own limit ends it.
  starte(0, 1, 5, QString(), false);
  SchreibeDatei(pfad("in/A.NC"), "%_N_TEIL7_MPF\r\nG0 X1\r\n");
  const qint64 start = uhr.tickMs();
  durchgang();
  EXPECT_GE(uhr.tickMs() - start, 120000);
  EXPECT_LT(uhr.tickMs() - start, 121000);
  ASSERT_EQ(wirt.fehlerLog.size(), 1) << fehler().toStdString();
  EXPECT_TRUE(fehler().contains("Wo  : Fehler Ordner \u00dcberwachung   (Multitask Einstellung: Maschine1.CNC)"))
      << fehler().toStdString();
  EXPECT_TRUE(fehler().contains("Was : Simuliere Empfang Timeout\n      Datei: A.NC"));
  EXPECT_FALSE(QFileInfo::exists(pfad("Empfang/TEIL7.NC")));
  EXPECT_TRUE(QFileInfo::exists(pfad("in/A.NC"))) << "a program that was not saved is never deleted";
}

TEST_F(KanalOrdnerTest, ALostPortEndsTheWaitAndNoFurtherPassFollows) {
  starte(0, 1, 5, QString(), false);
  SchreibeDatei(pfad("in/A.NC"), "%_N_TEIL7_MPF\r\nG0 X1\r\n");
  SchreibeDatei(pfad("in/B.NC"), "%_N_TEIL8_MPF\r\nG0 X1\r\n");
  // The channel is stopped while the pass waits for the end of A's reception.
  QTimer::singleShot(0, [this] { k.TrennenClick(); });
  durchgang();
  EXPECT_FALSE(k.IfConnected());
  EXPECT_EQ(k.OrdnerUeberwTimer, nullptr);
  EXPECT_TRUE(QFileInfo::exists(pfad("in/A.NC")));
  EXPECT_TRUE(QFileInfo::exists(pfad("in/B.NC")));
  EXPECT_TRUE(wirt.fehlerLog.isEmpty()) << fehler().toStdString();
}

} // namespace
