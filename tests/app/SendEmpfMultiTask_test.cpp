// Background channels run by the main window: start and stop passes, the
// status list, and three machines sending at once over pseudo-terminals.
#include "SendEmpfTest.h"
#include "../port/Pty.h"

#include "settings/SendEmpfVariablen.h"
#include "platform/Cp1252.h"
#include "platform/MemIniFile.h"
#include "port/CommPortDriver.h"
#include "transfer/EmpfangsEngine.h"
#include "transfer/SendEmpfMultiTask1.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTest>

namespace {

class SendEmpfMultiTaskTest : public SendEmpfTest {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    starteMitEinstellungsOrdner();
    f().LogfilePfad = pfad("Logs");
    f().CheckBox22->setChecked(true);
    dialoge().reset();
  }
  void TearDown() override {
    if (fenster_) f().FormClose();
    SendEmpfTest::TearDown();
  }
  // A machine on a serial port without handshake that ends a program with ETX
  // (or, with no end character, by silence).
  void maschine(const QString& name, const QString& port, const QString& ordner,
                const QString& ende = QStringLiteral("$03")) {
    const QString text = QStringLiteral("[Schnittstelle]\r\nCOM-Port=") + port +
                         QStringLiteral("\r\nHardware-Flu\u00df=0\r\nSoftware-Flu\u00df=0\r\nLS-Verz\u00f6gerung=10\r\n"
                                        "[Sonstiges]\r\nDatenPfad-S=") +
                         ordner + QStringLiteral("\r\nDatenEXT=.NC\r\nEmpfangAbschlusszeichen=") + ende +
                         QStringLiteral("\r\nFehlerNurInLogfile=1\r\n");
    SchreibeDatei(pfad("Konfig/" + name), cp1252::encode(text));
  }
  // Ticks the files as channels and makes the main window run haupt.
  void starteMit(const QString& haupt, const QStringList& kanaele) {
    for (const QString& k : kanaele) {
      f().ComboBox1->addItem(k);
      f().ProgIni->WriteBool("MultiTask", k, true);
    }
    f().ProgIni->WriteBool("MultiTask", "MultiTaskAktiv", true);
    waehleEinstellung(haupt);
    f().ComboBox1Change(nullptr);
    f().VerbindungClick(nullptr);
  }
  QStringList liste() {
    QStringList l;
    for (int i = 0; i < f().ListBox1->count(); ++i) l << f().ListBox1->item(i)->text();
    return l;
  }
  TSendEmpfMultiTask1* kanal(const QString& name) {
    for (MultiTaskKanal* k : f().MultiTaskListe)
      if (k->AktEinstellung == name) return dynamic_cast<TSendEmpfMultiTask1*>(k);
    return nullptr;
  }
};

TEST_F(SendEmpfMultiTaskTest, ThreeMachinesSendAtOnceAndEachProgramLandsInItsOwnFolderAndLog) {
  Pty p1, p2, p3;
  ASSERT_FALSE(p1.pfad.isEmpty());
  maschine("Haupt.CNC", p3.pfad, "EmpfHaupt");
  maschine("Maschine1.CNC", p1.pfad, "Empf1");
  maschine("Maschine2.CNC", p2.pfad, "Empf2");
  starteMit("Haupt.CNC", {"Maschine1.CNC", "Maschine2.CNC"});
  ASSERT_TRUE(f().CpDrv->Connected());
  EXPECT_EQ(liste(), QStringList({"Maschine1.CNC (" + p1.pfad + ")", "Maschine2.CNC (" + p2.pfad + ")"}));
  EXPECT_EQ(f().LabelMultiTaskStatus->text(), "Multitask Aktiv");

  // Programs of several kilobytes, with every byte value a program may hold.
  auto programm = [](const char* name, int zeilen) {
    QByteArray b = QByteArray("%_N_") + name + "_MPF\r\n";
    for (int i = 0; i < zeilen; ++i) b += "N" + QByteArray::number(i) + " G1 X" + QByteArray::number(i * 7) + " \xc4\xd6\xdc\r\n";
    return b;
  };
  const QByteArray a = programm("TEIL1", 400), b = programm("TEIL2", 300), c = programm("TEIL3", 500);
  // Written in interleaved pieces, so the three receptions overlap.
  for (qsizetype i = 0; i < c.size(); i += 512) {
    if (i < a.size()) p1.schreibe(a.mid(i, 512));
    if (i < b.size()) p2.schreibe(b.mid(i, 512));
    p3.schreibe(c.mid(i, 512));
  }
  for (const Pty* p : {&p1, &p2, &p3}) p->schreibe("\x03");
  const QString d1 = pfad("Empf1/TEIL1.NC"), d2 = pfad("Empf2/TEIL2.NC"), d3 = pfad("EmpfHaupt/TEIL3.NC");
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(d1) && QFileInfo::exists(d2) && QFileInfo::exists(d3), 20000);
  QTRY_COMPARE_WITH_TIMEOUT(LeseDatei(d1), a, 20000);
  QTRY_COMPARE_WITH_TIMEOUT(LeseDatei(d2), b, 20000);
  QTRY_COMPARE_WITH_TIMEOUT(LeseDatei(d3), c, 20000);
  EXPECT_EQ(QDir(pfad("Empf1")).entryList(QDir::Files).size(), 1);
  EXPECT_EQ(QDir(pfad("Empf2")).entryList(QDir::Files).size(), 1);

  const QString log = f().EmpfangenLog().Zeilen().join('\n');
  EXPECT_TRUE(log.contains(" Multitask Einstellung: Maschine1.CNC\nInfo: empfangene Daten: " + QString::number(a.size()) +
                           " Byte unter Empf1/TEIL1.NC  gesichert!"))
      << log.toStdString();
  EXPECT_TRUE(log.contains(" Multitask Einstellung: Maschine2.CNC\nInfo: empfangene Daten: " + QString::number(b.size())));
  EXPECT_TRUE(log.contains("  Einstellung: Haupt.CNC\nInfo: empfangene Daten: " + QString::number(c.size())));
  const QString jahr = QString::number(QDate::currentDate().year());
  for (const char* m : {"Maschine1", "Maschine2"}) {
    const QString jahresLog = cp1252::decode(LeseDatei(pfad("Logs/" + jahr + "-" + m + ".LOG")));
    EXPECT_TRUE(jahresLog.contains(QStringLiteral("  Multitask Einstellung: %1.CNC\r\nInfo: empfangene Daten").arg(m)))
        << m << jahresLog.toStdString();
  }
  EXPECT_FALSE(cp1252::decode(LeseDatei(pfad("Logs/" + jahr + "-Maschine1.LOG"))).contains("TEIL2"));
  f().FormClose();  // the ports close before the pseudo-terminals go
}

TEST_F(SendEmpfMultiTaskTest, PassesRefuseTheMainPortDropAFailedSetUpAndReuseStoppedChannels) {
  Pty p1, p3;
  maschine("Haupt.CNC", p3.pfad, "EmpfHaupt");
  maschine("Maschine1.CNC", p1.pfad, "Empf1");
  maschine("Gleich.CNC", p3.pfad, "EmpfGleich");
  // Listed in the selector but gone from the folder: its set-up fails.
  starteMit("Haupt.CNC", {"Maschine1.CNC", "Weg.CNC", "Gleich.CNC", "Haupt.CNC"});
  EXPECT_EQ(liste(), QStringList({"Maschine1.CNC (" + p1.pfad + ")",
                                  "Gleich.CNC (Nicht aktiv, da gleiche Schnittstelle wie aktuelle Einstellung"}));
  const QString fehler = f().FehlerLog().Zeilen().join('\n');
  EXPECT_TRUE(fehler.contains("Wo  : Fehler MultiTask erzeugen  (Einstellung: Haupt.CNC)\nWas : Fehler beim erstellen "
                              "der MultiTask Prozedure Weg.CNC"))
      << fehler.toStdString();
  EXPECT_TRUE(fehler.contains("Wo  : MultTaskstart  (Multitask Einstellung: Weg.CNC)"));
  // The failed one is not kept; the refused one stays for reuse.
  ASSERT_EQ(f().MultiTaskListe.size(), 2);
  EXPECT_TRUE(f().MultiTaskListe[1]->AktEinstellung.isEmpty());
  ASSERT_TRUE(kanal("Maschine1.CNC"));
  EXPECT_TRUE(kanal("Maschine1.CNC")->IfConnected());

  f().Button3Click();
  EXPECT_EQ(liste(), QStringList({"Maschine1.CNC (" + p1.pfad + ") verbunden"}));

  // "Multi-Task aktiv" off: the stop pass stops every channel and leaves the label empty.
  f().CheckBoxMultiTask->setChecked(false);
  f().MultiTaskTrennen();
  EXPECT_TRUE(liste().isEmpty());
  EXPECT_TRUE(f().LabelMultiTaskStatus->text().isEmpty());
  for (MultiTaskKanal* k : f().MultiTaskListe) EXPECT_TRUE(k->AktEinstellung.isEmpty());

  // Started again: the stopped objects are reused, the list does not grow.
  // (Weg.CNC is unticked: a stopped object re-read for a vanished file would
  // take the default port, which may exist on this machine.)
  ASSERT_EQ(f().MultiTaskCheckListBox1->item(1)->text(), "Weg.CNC");
  f().MultiTaskCheckListBox1->item(1)->setCheckState(Qt::Unchecked);
  f().CheckBoxMultiTask->setChecked(true);
  f().MultiTaskVerbinden();
  EXPECT_EQ(f().MultiTaskListe.size(), 2) << liste().join(" | ").toStdString() << " / "
                                          << f().FehlerLog().Zeilen().join(" | ").toStdString();
  ASSERT_TRUE(kanal("Maschine1.CNC"));
  EXPECT_TRUE(kanal("Maschine1.CNC")->IfConnected());

  // The selection is stored under each file's name.
  f().MultiTaskCheckListBox1IniSichern();
  EXPECT_TRUE(f().ProgIni->ReadBool("MultiTask", "Maschine1.CNC", false));
  EXPECT_TRUE(f().ProgIni->ReadBool("MultiTask", "MultiTaskAktiv", false));
  f().FormClose();
}

} // namespace

TEST_F(SendEmpfMultiTaskTest, TheDeveloperTestFeedsTheLoadedProgramToTheFirstChannelWithTheEndCharacters) {
  Pty p1, p3;
  maschine("Haupt.CNC", p3.pfad, "EmpfHaupt");
  maschine("Maschine1.CNC", p1.pfad, "Empf1");
  starteMit("Haupt.CNC", {"Maschine1.CNC"});
  ASSERT_NE(kanal("Maschine1.CNC"), nullptr);
  // 250 characters: two whole pieces and a rest that carries the end character.
  QString programm = QStringLiteral("%_N_SIM_MPF\r\n");
  while (programm.size() < 250) programm += QStringLiteral("G1 X\u00c4\r\n");
  programm.truncate(250);
  f().SendDaten() = cp1252::encode(programm);
  SendAbschlussZ = QStringLiteral("$03");
  f().BitBtn47Click();
  EXPECT_EQ(LeseDatei(pfad("Empf1/SIM.NC")), cp1252::encode(programm));
  EXPECT_FALSE(QFileInfo::exists(pfad("EmpfHaupt/SIM.NC")));
  f().FormClose();
}

TEST_F(SendEmpfMultiTaskTest, AChannelSavesEveryByteValueAndSendsItBackUnchanged) {
  Pty p1, p3;
  maschine("Haupt.CNC", p3.pfad, "EmpfHaupt");
  maschine("Maschine1.CNC", p1.pfad, "Empf1", QString());
  starteMit("Haupt.CNC", {"Maschine1.CNC"});
  TSendEmpfMultiTask1* k = kanal("Maschine1.CNC");
  ASSERT_NE(k, nullptr);
  QByteArray programm = "%_N_ALLE_MPF\r\n" + cp1252::encode(QStringLiteral("(\u201EMa\u00DF\u201C \u2013 \u00D812 \u20AC)\r\n"));
  for (int i = 0; i < 256; ++i) programm.append(char(i));
  p1.schreibe(programm);
  QTRY_COMPARE_WITH_TIMEOUT(k->Empfang->EmpfDaten.size(), programm.size(), 10000);
  k->Timer1Timer();  // the silence that ends a reception without end character
  EXPECT_EQ(LeseDatei(pfad("Empf1/ALLE.NC")), programm);

  ASSERT_TRUE(k->DatenLadenZumSenden(pfad("Empf1/ALLE.NC")));
  k->DatenSenden();
  EXPECT_EQ(p1.lies(programm.size()), programm);
  f().FormClose();
}
