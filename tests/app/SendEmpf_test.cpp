#include "SendEmpfTest.h"

#include "app/ProgrammStart.h"
#include "common/CFileListBox.h"
#include "transfer/OrdnerListe.h"
#include "common/Doku_VAR.h"
#include "common/ExceptionLog.h"
#include "common/Mil_VAR.h"
#include "common/SystemKennung.h"
#include "transfer/EmpfangsEngine.h"
#include "platform/BeendenSignal.h"
#include "platform/MemIniFile.h"
#include "port/CommPortDriver.h"
#include "platform/ProgPfad.h"
#include "support/VollesDateisystem.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <stdexcept>

namespace {

TEST_F(SendEmpfTest, StartedAndClosedItWritesTheThreeLogsIntoTheProgramFolder) {
  SetzeProgPfad(QString());
  qputenv("MILLORA_HOME", m_dir.path().toLocal8Bit());
  TSendEmpf1& w = starte();
  const QByteArray wann = stempel().toLatin1();
  EXPECT_TRUE(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4}  \\d\\d:\\d\\d:\\d\\d$").match(stempel()).hasMatch());
  EXPECT_EQ(w.windowTitle(), "Millora  Datentransfer CNC <-> PC");
  EXPECT_EQ(SendEmpf1, &w);
  w.FehlerProdo("Fehler (112) X", "A\n\nB");
  w.LogfileSenden("Datei gesendet");
  w.LogfileEmpfangen("Datei empfangen");
  QSignalSpy geschlossen(&w, &TSendEmpf1::Geschlossen);
  EXPECT_TRUE(w.close());
  qunsetenv("MILLORA_HOME");
  EXPECT_EQ(geschlossen.count(), 1);
  EXPECT_EQ(LeseDatei(pfad("FehlerProtokoll.TXT")),
            "Wann: " + wann + "\r\nWo  : Fehler (112) X  (Einstellung: )\r\nWas : A\r\n      B\r\n \r\n");
  EXPECT_EQ(LeseDatei(pfad("LogfileSenden.TXT")), "Wann: " + wann + "  Einstellung: \r\nInfo: Datei gesendet\r\n \r\n");
  EXPECT_EQ(LeseDatei(pfad("LogfileEmpfangen.TXT")), "Wann: " + wann + "  Einstellung: \r\nInfo: Datei empfangen\r\n \r\n");
  EXPECT_TRUE(QFile::exists(pfad("Millora.INI")));
  fenster_.reset();
  EXPECT_EQ(SendEmpf1, nullptr);
}

// "Ende (F10)" clicked while a large reception is being written: the program
// is written whole and its entry reaches the saved log before the window closes.
TEST_F(SendEmpfTest, EndingWhileALargeReceptionIsSavedClosesAfterTheSave) {
  TSendEmpf1& w = starteMitEmpfangsordner();
  QByteArray programm = "%_N_GROSS_MPF\r\n";
  for (int n = 0; programm.size() < (3 << 20); ++n) programm += "N" + QByteArray::number(n) + " G1 X1.5 Y-2\r\n";
  w.EmpfangSimulieren(QString::fromLatin1(programm));
  QSignalSpy geschlossen(&w, &TSendEmpf1::Geschlossen);
  bool geklickt = false;
  QTimer klick;  // clicks once the wait cursor shows the save running
  klick.setInterval(1);
  QObject::connect(&klick, &QTimer::timeout, &w, [&] {
    if (geklickt || SanduhrTiefe() == 0) return;
    geklickt = true;
    QTest::mouseClick(w.BitBtn3, Qt::LeftButton);
  });
  klick.start();
  w.Timer1Timer();  // the silence ends the reception
  ASSERT_TRUE(geklickt);
  EXPECT_TRUE(QTest::qWaitFor([&] { return geschlossen.count() == 1; }, 20000));
  klick.stop();
  qunsetenv("MILLORA_HOME");
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(w.EmpfangenerDateiName.startsWith(pfad("Empfang/")));
  EXPECT_EQ(LeseDatei(w.EmpfangenerDateiName), programm);
  EXPECT_TRUE(LeseDatei(pfad("LogfileEmpfangen.TXT"))
                  .contains(QByteArray("Info: empfangene Daten: " + QByteArray::number(programm.size()) + " Byte unter ")));
}

// "Ende (F10)" after a program arrived but before the silence ended its
// reception: the program is saved as the silence would save it, not dropped.
TEST_F(SendEmpfTest, EndingBeforeTheSilenceSavesTheReceivedProgram) {
  TSendEmpf1& w = starteMitEmpfangsordner();
  const QByteArray programm = "%_N_KURZ_MPF\r\nN10 G1 X1.5 Y-2\r\nN20 M30\r\n";
  w.EmpfangSimulieren(QString::fromLatin1(programm));
  ASSERT_TRUE(w.Empfang->EmpfDatenAktiv);
  QSignalSpy geschlossen(&w, &TSendEmpf1::Geschlossen);
  QTest::mouseClick(w.BitBtn3, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return geschlossen.count() == 1; }, 20000));
  qunsetenv("MILLORA_HOME");
  EXPECT_TRUE(w.EmpfangenerDateiName.startsWith(pfad("Empfang/"))) << w.EmpfangenerDateiName.toStdString();
  EXPECT_EQ(LeseDatei(w.EmpfangenerDateiName), programm);
}

TEST_F(SendEmpfTest, TheLogsOfEarlierRunsStayBelowTheNewEntries) {
  SchreibeDatei(pfad("LogfileSenden.TXT"), "Wann: alt\r\nInfo: alt\r\n \r\n");
  SchreibeDatei(pfad("FehlerProtokoll.TXT"), "Wann: alt\r\n");
  // Closed before the start-up has loaded anything: an early report and the
  // old entries both survive.
  erzeuge();
  fenster_->FehlerNurInLogfile = true;
  fenster_->FehlerProdo("Fehler (1) frueh", "");
  fenster_.reset();
  EXPECT_EQ(LeseDatei(pfad("LogfileSenden.TXT")), "Wann: alt\r\nInfo: alt\r\n \r\n");
  EXPECT_TRUE(LeseDatei(pfad("FehlerProtokoll.TXT")).endsWith("Fehler (1) frueh  (Einstellung: )\r\n \r\nWann: alt\r\n"));
  starte();
  EXPECT_EQ(f().SendenLog().Zeilen(), (QStringList{"Wann: alt", "Info: alt", " "}));
}

TEST_F(SendEmpfTest, AWriteProtectedOptionsFileIsReportedAndTheWindowStillClosesCleanly) {
  SchreibeDatei(pfad("Millora.INI"), "[Programm-Status]\r\nEinstellung=Alt.CNC\r\n");
  QFile::setPermissions(pfad("Millora.INI"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  TSendEmpf1& w = starte();
  bool kanalFrei = false;
  auto* kanal = new TestKanal("Drehen.CNC");
  kanal->freigegeben = &kanalFrei;
  w.MultiTaskListe.append(kanal);
  QSignalSpy geschlossen(&w, &TSendEmpf1::Geschlossen);
  EXPECT_TRUE(w.close());
  ASSERT_EQ(fehlerDialoge().size(), 1);
  EXPECT_EQ(fehlerDialoge()[0].text,
            "Das sichern der allgemeinen Einstellungen ist nicht m\u00f6glich!\r\n\r\n"
            "Pr\u00fcfen Sie bitte, ob Sie auf den Ordner und Datei\r\n\r\n" +
                pfad("Millora.INI") + "\r\n\r\nschreibrechte haben?\r\n\r\nKeine Berechtigung");
  EXPECT_EQ(LeseDatei(pfad("Millora.INI")), "[Programm-Status]\r\nEinstellung=Alt.CNC\r\n");
  EXPECT_EQ(geschlossen.count(), 1);
  EXPECT_TRUE(kanalFrei);
  EXPECT_TRUE(w.MultiTaskListe.isEmpty());
  EXPECT_EQ(w.ProgIni, nullptr);
  EXPECT_EQ(w.ShellNotifyD, nullptr);
  EXPECT_TRUE(QFile::exists(pfad("FehlerProtokoll.TXT")));
}

// On a full disk the rights are fine: the message at the end names what the system said.
TEST_F(SendEmpfTest, AFullDiskAtTheEndIsNamedInTheOptionsMessage) {
  SchreibeDatei(pfad("Millora.INI"), "[Programm-Status]\r\nEinstellung=Alt.CNC\r\n");
  TSendEmpf1& w = starte();
  {
    SchreibFehlerBeim voll(SchreibSchritt::Leeren);
    EXPECT_TRUE(w.close());
  }
  QStringList texte;
  for (const Nachricht& n : fehlerDialoge()) texte << n.text;
  EXPECT_TRUE(texte.contains("Das sichern der allgemeinen Einstellungen ist nicht m\u00f6glich!\r\n\r\n"
                             "Pr\u00fcfen Sie bitte, ob Sie auf den Ordner und Datei\r\n\r\n" +
                             pfad("Millora.INI") + "\r\n\r\nschreibrechte haben?\r\n\r\n" + kKeinPlatz))
      << texte.join(u'|').toStdString();
  EXPECT_EQ(LeseDatei(pfad("Millora.INI")), "[Programm-Status]\r\nEinstellung=Alt.CNC\r\n");
}

TEST_F(SendEmpfTest, TheProgramOptionsAreWrittenBackAtClose) {
  SchreibeDatei(pfad("Millora.INI"),
                "[Programm-Status]\r\nEinstellung=Fraese1.CNC\r\n[Sonstiges]\r\nLogfilePfad=Logs\r\n"
                "ImFehlerfallAusfuehrenAktiv=1\r\nImFehlerfallAusfuehrenText=melde.sh\r\nUnbekannt=bleibt\r\n");
  TSendEmpf1& w = starte();
  EXPECT_EQ(w.LogfilePfad, pfad("Logs"));  // a relative folder lies below the program folder
  EXPECT_TRUE(w.CheckBoxImFehlerfallAusfuehrenAktiv->isChecked());
  EXPECT_EQ(w.EditImFehlerfallAusfuehrenText->text(), "melde.sh");
  EXPECT_EQ(w.ComboBox1->currentText(), "Fraese1.CNC");
  w.CheckBox22->setChecked(true);
  EXPECT_TRUE(w.close());
  const TMemIniFile ini(pfad("Millora.INI"));
  EXPECT_EQ(ini.ReadString("Programm-Status", "Einstellung", ""), "Fraese1.CNC");
  EXPECT_EQ(ini.ReadString("Sonstiges", "LogfilePfad", ""), "Logs");
  EXPECT_TRUE(ini.ReadBool("Sonstiges", "Logfiles-f\u00fcr-jede-Maschine", false));
  EXPECT_EQ(ini.ReadString("Sonstiges", "Unbekannt", ""), "bleibt");
  EXPECT_TRUE(fehlerDialoge().isEmpty());
}

// The close question cannot be shown (its box fails): the window stays, and
// the next close asks again and ends it.
TEST_F(SendEmpfTest, ACloseWhoseQuestionFailsLeavesTheWindowClosable) {
  struct KaputteBox final : DialogService {
    int zeige(Nachricht&) override { throw std::runtime_error("Box kaputt"); }
  } kaputt;
  TSendEmpf1& w = starte();
  EditorGesichert = false;
  QSignalSpy geschlossen(&w, &TSendEmpf1::Geschlossen);
  setzeDialoge(&kaputt);
  const bool zu = w.close();
  setzeDialoge(&dialoge());
  EXPECT_FALSE(zu);
  EXPECT_TRUE(w.isVisible());
  dialoge().antworte(dlg::Nein);
  EXPECT_TRUE(w.close());
  EXPECT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(geschlossen.count(), 1);
}

// The main window closed ends the program even when another window refuses
// its close; the windows that let themselves be closed get their close.
TEST_F(SendEmpfTest, ClosingTheMainWindowEndsTheProgramThoughAWindowRefusesItsClose) {
  struct Stur final : QWidget {
    int gefragt = 0;
    void closeEvent(QCloseEvent* e) override {
      ++gefragt;
      e->ignore();
    }
  } stur;
  struct Willig final : QWidget {
    int geschlossen = 0;
    void closeEvent(QCloseEvent* e) override {
      ++geschlossen;
      QWidget::closeEvent(e);
    }
  } willig;
  TSendEmpf1& w = starte();
  VerbindeProgrammEnde(w);
  stur.show();
  willig.show();
  QTimer::singleShot(0, &w, [&w] { w.close(); });
  QTimer notbremse;  // upper bound only
  notbremse.setSingleShot(true);
  QObject::connect(&notbremse, &QTimer::timeout, [] { QCoreApplication::exit(7); });
  notbremse.start(20000);
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(willig.geschlossen, 1);
  EXPECT_FALSE(willig.isVisible());
  EXPECT_EQ(stur.gefragt, 1);
}

// SIGTERM while a program arrives and a box is open: the box closes, nothing
// is asked (the editor's program is unsaved), the reception is dropped, not
// saved, and the logs and options are written as by "Ende".
TEST_F(SendEmpfTest, ATermSignalEndsLikeEndeWithAbbrechenThroughAnOpenBox) {
  TSendEmpf1& w = starteMitEmpfangsordner();
  TBeendenSignal signale;
  signale.Beenden = [&w](int, bool) { w.BeendeAufSignal(); };
  EditorGesichert = false;
  w.Empfang->TextEmpfangen(QStringLiteral("%_N_HALB_MPF\r\nN1 G1 X1\r\nN2 G1 X2\r\n"));
  ASSERT_TRUE(w.Empfang->EmpfDatenAktiv);
  QSignalSpy geschlossen(&w, &TSendEmpf1::Geschlossen);
  bool boxZu = false;
  QTimer::singleShot(0, &w, [&] {
    QDialog box(&w);
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    box.exec();
    boxZu = true;
  });
  const bool zu = geschlossen.wait(10000);
  setzeDialoge(&dialoge());
  ASSERT_TRUE(zu);
  EXPECT_TRUE(boxZu);
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(LeseDatei(pfad("LogfileEmpfangen.TXT")).contains("wurden beim Beenden nicht gesichert!"));
  EXPECT_TRUE(QFile::exists(pfad("FehlerProtokoll.TXT")));
  EXPECT_TRUE(QFile::exists(pfad("LogfileSenden.TXT")));
  EXPECT_TRUE(QFile::exists(pfad("Millora.INI")));
  EXPECT_TRUE(QDir(pfad("Empfang")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A reception known to be incomplete (datagrams lost, a line hung up) is
// never told as saved: red in the result line and the log, kept beside the
// program of its name, which stays as it was. One that lost nothing is saved.
TEST_F(SendEmpfTest, AnIncompleteReceptionIsToldAsSuchAndDoesNotReplaceTheProgram) {
  TSendEmpf1& w = starteMitEmpfangsordner();
  QDir().mkpath(pfad("Empfang"));
  SchreibeDatei(pfad("Empfang/HALB.CNC"), "alt");
  const QString programm = QStringLiteral("%_N_HALB_MPF\r\nN1 G1 X1\r\nN2 G1 X2\r\n");
  struct Fall { const char* name; std::function<void()> verlust; };
  const Fall faelle[] = {
      {"datagrams", [&] { w.Empfang->DatagrammeVerloren(8000);
                      w.Empfang->DatagrammeVerloren(615); }},
      {"hang-up", [&] { w.CpDrv->OnLeitungGetrennt(w.CpDrv); }},
  };
  for (const Fall& fall : faelle) {
    QFile::remove(pfad("Empfang/HALB.CNC.unvollstaendig"));
    w.Empfang->TextEmpfangen(programm);
    fall.verlust();
    w.Empfang->Timer1Timer();
    EXPECT_TRUE(w.EditE3->text().contains(QStringLiteral("unvollst\u00e4ndig"))) << fall.name << w.EditE3->text().toStdString();
    EXPECT_FALSE(w.EditE3->text().contains("gesichert!")) << fall.name;
    EXPECT_EQ(w.EditE3->palette().color(QPalette::Text), QColor(255, 0, 0)) << fall.name;
    EXPECT_EQ(LeseDatei(pfad("Empfang/HALB.CNC")), "alt") << fall.name;
    EXPECT_EQ(LeseDatei(pfad("Empfang/HALB.CNC.unvollstaendig")), programm.toLatin1()) << fall.name;
  }
  EXPECT_TRUE(w.EditE3->text().contains("Leitung getrennt"));
  // A hang-up between receptions marks none; a loss that came before the data marks the next.
  w.CpDrv->OnLeitungGetrennt(w.CpDrv);
  w.Empfang->TextEmpfangen(programm);
  w.Empfang->Timer1Timer();
  EXPECT_TRUE(w.EditE3->text().contains("gesichert!")) << w.EditE3->text().toStdString();
  EXPECT_EQ(LeseDatei(pfad("Empfang/HALB.CNC")), programm.toLatin1());
  EXPECT_NE(w.EditE3->palette().color(QPalette::Text), QColor(255, 0, 0));
  w.Empfang->DatagrammeVerloren(3);
  w.Empfang->TextEmpfangen(programm);
  w.Empfang->Timer1Timer();
  EXPECT_TRUE(w.EditE3->text().contains(QStringLiteral("unvollst\u00e4ndig (3 Datagramme verloren)")))
      << w.EditE3->text().toStdString();
  // Not saved at all (no name in it): still told as incomplete.
  w.Empfang->TextEmpfangen(QStringLiteral("N1 G1 X1\r\nN2 G1 X2\r\n"));
  w.Empfang->DatagrammeVerloren(5);
  w.Empfang->Timer1Timer();
  EXPECT_TRUE(w.EditE3->text().contains(QStringLiteral("nicht gesichert!")));
  EXPECT_TRUE(w.EditE3->text().contains(QStringLiteral("(unvollst\u00e4ndig: 5 Datagramme verloren)")))
      << w.EditE3->text().toStdString();
  w.LogfilesSichern();
  const QByteArray log = LeseDatei(pfad("LogfileEmpfangen.TXT"));
  EXPECT_TRUE(log.contains("8615 Datagramme verloren")) << log.toStdString();
  EXPECT_TRUE(LeseDatei(pfad("FehlerProtokoll.TXT")).contains("Leitung getrennt"));
}

// A program that arrived is in the receive log file soon after, so that a
// crash or a kill of the program does not lose the record of it.
TEST_F(SendEmpfTest, TheReceiveLogFileHoldsAReceptionSoonAfterItEnded) {
  TSendEmpf1& w = starteMitEmpfangsordner();
  w.Empfang->TextEmpfangen(QStringLiteral("%_N_LOGGED_MPF\r\nN1 G1 X1\r\nN2 G1 X2\r\n"));
  w.Empfang->Timer1Timer();
  ASSERT_TRUE(w.EditE3->text().contains("gesichert!")) << w.EditE3->text().toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return LeseDatei(pfad("LogfileEmpfangen.TXT")).contains("LOGGED"); }, 20000))
      << LeseDatei(pfad("LogfileEmpfangen.TXT")).toStdString();
}

// Dialogs that tick the "do not show again" box of every message with one.
struct AnkreuzendeDialoge : DialogService {
  int gezeigt = 0;
  int zeige(Nachricht& n) override {
    ++gezeigt;
    if (!n.merkenText.isEmpty()) n.merken = true;
    return StandardAntwort(n);
  }
};

TEST_F(SendEmpfTest, The96DpiNoticeIsShownUntilItsBoxIsTicked) {
  SchreibeDatei(pfad("Millora.INI"), "[Sonstiges]\r\n");
  auto lauf = [this](int dpi) {
    erzeuge();
    fenster_->BildschirmDpi = [dpi] { return dpi; };
    fenster_->show();
    fenster_->TimerEnterTimer();
    fenster_->close();
    fenster_.reset();
  };
  lauf(96);
  EXPECT_TRUE(dialoge().gezeigt.isEmpty());
  lauf(120);
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  const Nachricht& n = dialoge().gezeigt[0];
  EXPECT_TRUE(n.text.startsWith("Warnung! Ihre Systemeinstellung f\u00fcr den Schriftgrad ist 120 dpi !\r\r"
                                "Das Programm ben\u00f6tigt eine Einstellung von 96 dpi !\r\r"));
  EXPECT_EQ(n.merkenText, "Diese Meldung nicht mehr anzeigen");
  EXPECT_EQ(n.freieKnoepfe, QStringList{"OK"});
  {
    AnkreuzendeDialoge ankreuzen;
    setzeDialoge(&ankreuzen);
    lauf(120);
    setzeDialoge(&dialoge());
    EXPECT_EQ(ankreuzen.gezeigt, 1);
  }
  dialoge().reset();
  lauf(120);
  EXPECT_TRUE(dialoge().gezeigt.isEmpty());
}

TEST_F(SendEmpfTest, CancellingTheUnsavedEditorQuestionKeepsTheWindowAndTheChannels) {
  TSendEmpf1& w = starte();
  auto* kanal = new TestKanal("Drehen.CNC");
  w.MultiTaskListe.append(kanal);
  EditorGesichert = false;
  w.LabelBDateiName->setText("/cnc/O1000.CNC");
  dialoge().antworte(dlg::Abbrechen);
  EXPECT_FALSE(w.close());
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text, "Programm \"/cnc/O1000.CNC\" wurde noch nicht gesichert!\r\n\r\nSichern?");
  EXPECT_EQ(kanal->getrennt, 0);
  EXPECT_EQ(kanal->AktEinstellung, "Drehen.CNC");
  EXPECT_TRUE(w.isVisible());

  // "Nein" goes on to the function table; saving it fails (no settings were
  // read, so there is no table file), so the window stays.
  dialoge().reset();
  w.GesichertA = false;
  dialoge().antworte(dlg::Nein);
  dialoge().antworte(dlg::Ja);
  EXPECT_FALSE(w.close());
  ASSERT_EQ(dialoge().gezeigt.size(), 3);
  EXPECT_EQ(dialoge().gezeigt[1].text, "Die Funktionen wurden ge\u00e4ndert, sind aber noch nicht gesichert!\r\n\r\nSichern?");
  EXPECT_TRUE(dialoge().gezeigt[2].text.startsWith("Funktionen sichern nicht m\u00f6glich!"));
  EXPECT_EQ(kanal->getrennt, 0);

  dialoge().reset();
  w.GesichertA = true;
  dialoge().antworte(dlg::Nein);
  int getrennt = -1;
  kanal->getrenntBeimFreigeben = &getrennt;  // the close frees the channel
  EXPECT_TRUE(w.close());
  EXPECT_EQ(getrennt, 1);
}

TEST_F(SendEmpfTest, ClosingAsksAboutABusyChannelAndFreesItAfterTheSocketsPause) {
  struct Fall { const char* name; bool empfang; };
  for (const Fall& fall : {Fall{"receiving", true}, Fall{"sending", false}}) {
    dialoge().reset();
    TSendEmpf1& w = starte();
    auto* kanal = new TestKanal("Drehen.CNC", true);
    bool frei = false;
    kanal->freigegeben = &frei;
    bool& aktiv = fall.empfang ? kanal->EmpfDatenAktiv : kanal->DatenSendenAktiv;
    aktiv = true;
    w.MultiTaskListe.append(kanal);
    QTimer::singleShot(0, &w, [&aktiv] { aktiv = false; });  // the transfer ends while the close waits
    const qint64 vorher = uhr_->geschlafen;
    EXPECT_TRUE(w.close()) << fall.name;
    ASSERT_EQ(dialoge().gezeigt.size(), 1) << fall.name;
    const Nachricht& n = dialoge().gezeigt[0];
    EXPECT_EQ(n.freieKnoepfe, (QStringList{"Warten", "Abbrechen"}));
    EXPECT_EQ(n.standard, fall.empfang ? 0 : 1) << fall.name;
    EXPECT_TRUE(n.text.startsWith("Warnung! Ihre im Hindergrund laufende Einstellung\r\nDrehen.CNC\r\n")) << fall.name;
    EXPECT_TRUE(n.text.endsWith(fall.empfang ? "Soll der Empfang abgebrochen werden?" : "Soll das Senden abgebrochen werden?"));
    EXPECT_TRUE(frei) << fall.name;
    EXPECT_GE(uhr_->geschlafen - vorher, 300) << fall.name;  // the TCP/IP socket got its moment
    fenster_.reset();
  }
}

TEST_F(SendEmpfTest, WaitingForAReceivingChannelDisconnectsOnlyAfterTheReception) {
  for (const bool warten : {true, false}) {
    dialoge().reset();
    TSendEmpf1& w = starte();
    auto* kanal = new TestKanal("Drehen.CNC");
    kanal->EmpfDatenAktiv = true;
    w.MultiTaskListe.append(kanal);
    int getrennt = -1;
    bool empfingBeimTrennen = true;
    QTimer::singleShot(0, &w, [kanal] { kanal->EmpfDatenAktiv = false; });
    dialoge().antworte(warten ? dlg::FreierKnopf : dlg::FreierKnopf + 1);
    // The channel is freed by the close; look at it just before.
    w.FormCloseQuery();
    getrennt = kanal->getrennt;
    empfingBeimTrennen = kanal->empfingBeimTrennen;
    EXPECT_EQ(getrennt, 1);
    EXPECT_EQ(empfingBeimTrennen, !warten) << (warten ? "Warten" : "Abbrechen");
    EXPECT_TRUE(kanal->AktEinstellung.isEmpty());
    fenster_.reset();
  }
}

TEST_F(SendEmpfTest, TheSendFolderWatchersIgnoreEventsWithin400MsAndDuringTransfers) {
  TSendEmpf1& w = starte();
  w.SetzeShellNotifyD(true);
  EXPECT_TRUE(w.ShellNotifyD->Active());
  EXPECT_EQ(w.ShellNotifyD->PathList(), QStringList{pfad("CNC-Dateien")});
  w.SetzeShellNotifyO(true);
  EXPECT_TRUE(w.ShellNotifyO->Active());
  // The folder list follows folders made anywhere above the send folder, one level deep each.
  EXPECT_EQ(w.ShellNotifyO->PathList().first(), pfad("CNC-Dateien"));
  EXPECT_EQ(w.ShellNotifyO->PathList().last(), "/");
  EXPECT_FALSE(w.ShellNotifyO->Recursive());
  EXPECT_FALSE(w.ShellNotifyD->Recursive());
  w.SetzeShellNotifyD(false);
  EXPECT_FALSE(w.ShellNotifyD->Active());

  const qint64 t0 = uhr_->tickMs();
  w.ShellNotifyDNotify(nullptr, 2, pfad("CNC-Dateien/O1.CNC"), "");
  EXPECT_EQ(w.NotifyStartTickCountD, t0 + 400);
  uhr_->vor(399);
  w.ShellNotifyDNotify(nullptr, 2, pfad("CNC-Dateien/O2.CNC"), "");
  EXPECT_EQ(w.NotifyStartTickCountD, t0 + 400);  // dropped
  uhr_->vor(1);
  w.PageControl1->setEnabled(false);  // a transfer runs
  w.ShellNotifyDNotify(nullptr, 2, pfad("CNC-Dateien/O3.CNC"), "");
  EXPECT_EQ(w.NotifyStartTickCountD, t0 + 400);
  w.PageControl1->setEnabled(true);
  // A folder event for the shown folder refreshes the file list as well.
  w.ShellNotifyONotify(nullptr, 16, pfad("CNC-Dateien/"), "");
  EXPECT_EQ(w.NotifyStartTickCountO, t0 + 800);
  EXPECT_EQ(w.NotifyStartTickCountD, t0 + 800);
}

TEST_F(SendEmpfTest, CreationSetsUpThePortsTheDocumentGlobalsAndTheExceptionLogOfTheDevelopmentSetUp) {
  const bool entwicklungVorher = EntwicklungsumgebungAktiv;
  for (const bool entwicklung : {false, true}) {
    EntwicklungsumgebungAktiv = entwicklung;
    SetzeVectoredExceptionLog(false);
    erzeuge();
    TSendEmpf1& w = *fenster_;
    EXPECT_EQ(ExceptionLogAktiv(), entwicklung);
    ASSERT_NE(w.CpDrv, nullptr);
    ASSERT_NE(w.CpDrv2, nullptr);
    EXPECT_NE(w.CpDrv, w.CpDrv2);
    // Until the start-up reads the settings, the main port has the window's own values.
    EXPECT_EQ(w.CpDrv->PortName(), "\\\\.\\COM1");
    EXPECT_EQ(w.CpDrv->HwFlow(), hfNONE);
    EXPECT_EQ(w.CpDrv->SwFlow(), sfXONXOFF);
    EXPECT_EQ(w.CpDrv->PollingDelay(), 200);
    EXPECT_FALSE(w.CpDrv->EnableDTROnOpen());
    EXPECT_EQ(w.CpDrv->OutputTimeout(), 2000);
    EXPECT_EQ(w.CpDrv->InputTimeout(), 1000u);
    EXPECT_FALSE(w.CpDrv->KermitAttribSR);
    ASSERT_NE(UserIni, nullptr);
    EXPECT_EQ(UserIni->FileName(), pfad("Ardovin.INI"));
    EXPECT_TRUE(w.close());
    EXPECT_EQ(UserIni, nullptr);
    fenster_.reset();
  }
  SetzeVectoredExceptionLog(false);
  EntwicklungsumgebungAktiv = entwicklungVorher;
}

// Programs saved one after the other (a machine uploading a batch) all reach
// the send tab's file list, and a folder made beside them its folder list:
// the changes within a watcher's pause, and those of a running transfer, are
// shown by one refresh once it is over.
TEST_F(SendEmpfTest, EveryChangeOfABurstOrOfATransferReachesTheSendTabsListsAfterIt) {
  ASSERT_TRUE(QDir(m_dir.path()).mkpath("CNC-Dateien"));
  TSendEmpf1& w = starte();
  w.SetzeShellNotifyD(true);
  w.SetzeShellNotifyO(true);
  const auto dateien = [&] { return w.FileListBox1->Eintraege(); };
  const auto ordner = [&] {
    QStringList namen;
    for (int i = 0; i < w.DirectoryListBox1->count(); ++i) namen << w.DirectoryListBox1->item(i)->text();
    return namen.join(u'|');
  };
  for (const char* name : {"O1.CNC", "O2.CNC", "O3.CNC"}) SchreibeDatei(pfad(QStringLiteral("CNC-Dateien/") + name), "%\r\n");
  QTRY_COMPARE_WITH_TIMEOUT(dateien(), (QStringList{"O1.CNC", "O2.CNC", "O3.CNC"}), 10000);

  w.PageControl1->setEnabled(false);  // a transfer runs
  SchreibeDatei(pfad("CNC-Dateien/O4.CNC"), "%\r\n");
  ASSERT_TRUE(QDir(m_dir.path()).mkpath("CNC-Dateien/Neu1"));
  QTest::qWait(1000);
  EXPECT_FALSE(dateien().contains("O4.CNC"));
  EXPECT_FALSE(ordner().contains("Neu1"));
  w.PageControl1->setEnabled(true);
  QTRY_VERIFY_WITH_TIMEOUT(dateien().contains("O4.CNC"), 10000);
  QTRY_VERIFY_WITH_TIMEOUT(ordner().contains("Neu1"), 10000);
}

TEST_F(SendEmpfTest, ChangesOnDiskReachTheSendFolderWatchers) {
  ASSERT_TRUE(QDir(m_dir.path()).mkpath("CNC-Dateien"));
  TSendEmpf1& w = starte();
  w.SetzeShellNotifyD(true);
  w.SetzeShellNotifyO(true);
  SchreibeDatei(pfad("CNC-Dateien/O1.CNC"), "%\r\n");
  QTRY_VERIFY(w.NotifyStartTickCountD != 0);
  ASSERT_TRUE(QDir(m_dir.path()).mkdir("Neu"));
  QTRY_VERIFY(w.NotifyStartTickCountO != 0);
}

} // namespace
