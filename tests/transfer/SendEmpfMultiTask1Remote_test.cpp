// A background channel answers a machine's DNC remote requests and Kermit
// server orders with its own folders and timer, and writes only into its
// fields and the main window's logs.
#include "KanalTest.h"
#include "../port/KermitGegenstelle.h"
#include "platform/Cp1252.h"
#include "platform/TestPort.h"
#include "port/CommPortDriver.h"
#include "port/KermitPaket.h"
#include "port/Pty.h"
#include "support/TestHelpers.h"
#include "transfer/EmpfangsEngine.h"
#include "transfer/RemoteAnforderung.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/resource.h>

namespace {

// Settings and folders are shared by the tests below, which reach the remote logic in three ways:
// over a pseudo-terminal, by feeding a reception directly, or by calling the Kermit order handler.
// An accepted request prepares an answer and arms TimerRemote; the answer goes out when that
// timer's handler runs.
class KanalRemoteTest : public KanalTest {
protected:
  void SetUp() override {
    KanalTest::SetUp();
    QDir().mkpath(pfad("CNC/SUB"));
  }
  // A channel on Port that serves CNC and saves into E, with remote mode on;
  // the first of two equal keys counts, so Zusatz overrides.
  TSendEmpfMultiTask1& starte(const QString& Port, const QByteArray& Zusatz = {}, const QByteArray& Protokoll = "0") {
    // Zusatz stands before the default keys of [Sonstiges] so that it wins over them. Protokoll is
    // followed by a line break and the next section header, so it may carry more than the mode:
    // "1", a line break and a section of its own work as well.
    const QByteArray text = "[Schnittstelle]\r\nCOM-Port=" + Port.toUtf8() +
                            "\r\nHardware-Flu\xdf=0\r\nSoftware-Flu\xdf=0\r\nLS-Verz\xf6gerung=5\r\n"
                            "[Protokoll]\r\nProtokollMode=" + Protokoll +
                            "\r\n[Sonstiges]\r\n" + Zusatz + "DatenPfad=" + pfad("CNC").toUtf8() + "\r\nDatenPfad-S=" +
                            pfad("E").toUtf8() +
                            "\r\nDatenEXT=.NC\r\nEmpfangAbschlusszeichen=$03\r\nSendeBeginnzeichen=\r\n"
                            "SendeAbschlusszeichen=\r\nRemoteSenden=1\r\nRemoteSendeVerz=5\r\n";
    return starteKanal(QStringLiteral("M1.CNC"), text);
  }
  QString order(const QString& o, const QString& daten) {
    QString fehler;
    // The handler is called directly, without packets on the line. It gets an empty error text, so
    // an empty return value means that no objection was raised.
    kanal->CpDrvKermitOrder(o, daten, fehler);
    return fehler;
  }
};

// Everything the driver's side of a pseudo-terminal sent, while events run.
QByteArray lies(const Pty& pty, qsizetype n) {
  // The wait ends once n bytes are there or after 20 seconds, and what was read is returned either
  // way. A short answer thus shows up in the caller's comparison. Bytes beyond n that arrive in
  // the same read are kept, so surplus output is noticed too.
  QByteArray b;
  (void)QTest::qWaitFor(
      [&] {
        char puffer[512];
        const ssize_t r = ::read(pty.master, puffer, sizeof puffer);
        if (r > 0) b.append(puffer, r);
        return b.size() >= n;
      },
      20000);
  return b;
}

TEST_F(KanalRemoteTest, ANumberedSendRequestLogsAnEmptyResultAndItsProgramGoesOutByteExactWhenTheTimerFires) {
  Pty pty;
  ASSERT_FALSE(pty.pfad.isEmpty());
  QByteArray programm = "%\r\nN10 G0 X1\r\n(";
  // The upper 128 byte values stand inside a comment of the program, to show that none of them is
  // converted on the way.
  for (int b = 0x80; b <= 0xFF; ++b) programm.append(char(b));
  programm.append(")\r\nM30\r\n");
  QDir().mkpath(pfad("CNC/TEIL"));
  SchreibeDatei(pfad("CNC/TEIL/TEIL1.NC"), programm);
  // A program of the same name lies in the served folder itself. If the folder number were
  // ignored, this content would go out and the comparison would fail.
  SchreibeDatei(pfad("CNC/TEIL1.NC"), "falsch");
  TSendEmpfMultiTask1& k = starte(pty.pfad, "RemoteSendeVerzeichnis14=1\r\nRemoteSendeVerzeichnis2=\\TEIL\r\n");
  ASSERT_TRUE(k.VerbindungClick());

  // DATEIVERZ 2 picks the folder set as RemoteSendeVerzeichnis2, so TEIL1 is taken from CNC/TEIL.
  // The name comes without an extension and leads to TEIL1.NC. The closing \x03 ends the
  // reception, after which the request is evaluated.
  pty.schreibe("%\r\n;DNC-REMOTEMODUS;\r\n;DNC-DATEINAME TEIL1;\r\n;DNC-DATEIVERZ 2;\r\nM30\r\n\x03");
  ASSERT_TRUE(QTest::qWaitFor([&] { return k.TimerRemote && k.TimerRemote->isActive(); }, 20000));
  EXPECT_FALSE(k.EmpfDatenAktiv);
  EXPECT_EQ(k.TimerRemote->interval(), 5000);
  EXPECT_TRUE(k.EditE3Text.isEmpty()) << k.EditE3Text.toStdString();
  ASSERT_EQ(wirt.empfangenLog.size(), 1);
  EXPECT_EQ(wirt.empfangenLog[0].value(1), "Info: ");
  EXPECT_FALSE(QFileInfo::exists(pfad("E"))) << "a request is not saved as a program";

  // RemoteSendeVerz=5 gave an interval of 5000 ms. Restarting with 1 ms saves the wait but still
  // lets the timer fire by itself, while lies() runs the events.
  k.TimerRemote->start(1);
  EXPECT_EQ(lies(pty, programm.size()), programm);
  EXPECT_FALSE(k.TimerRemote->isActive());
  EXPECT_FALSE(k.DatenSendenFehler);
  EXPECT_TRUE(k.Label18Caption.startsWith("TEIL1.NC (" + QString::number(programm.size()) + " Byte)"));
  EXPECT_TRUE(wirt.fehlerLog.isEmpty()) << alles(wirt.fehlerLog).toStdString();
}

TEST_F(KanalRemoteTest, AReceiveRequestNamesTheNextProgramWhoseSaveQueuesTheOKStatusProgram) {
  // The channel is not connected here: the receptions are fed in directly, so the port name is
  // never opened by this test.
  TSendEmpfMultiTask1& k = starte("/dev/ttyS7", "RemoteStatusProgrammOK=1\r\n");
  empfange(k, QStringLiteral(";DNC-REMOTEMODUS;\r\n;DNC-DATEIVERZ-E TEILE;\r\n;DNC-DATEINAME-E Neu1;\r\n\x03"));
  EXPECT_TRUE(k.EditE3Text.isEmpty()) << k.EditE3Text.toStdString();
  EXPECT_FALSE(k.TimerRemote) << "a receive request arms nothing";

  empfange(k, QStringLiteral("%_N_ANDERS_MPF\r\nG1\r\n\x03"));
  // The requested name beats the one in the program's header: ANDERS is dropped and Neu1 gets the
  // extension .NC. The folder TEILE is created below the save folder E.
  EXPECT_EQ(LeseDatei(pfad("E/TEILE/Neu1.NC")), "%_N_ANDERS_MPF\r\nG1\r\n");
  EXPECT_TRUE(k.EditE3Text.endsWith("Neu1.NC  gesichert!")) << k.EditE3Text.toStdString();
  ASSERT_TRUE(k.TimerRemote && k.TimerRemote->isActive());
  // The status program wraps the text of the reception field in a comment line, so the machine's
  // operator reads the same message as the channel shows.
  EXPECT_EQ(k.RemoteKern().Anforderung.RemoteStatusStri1,
            "%9999 \r\n;DNC-STATUS-EMPFANG;\r\n;" + k.EditE3Text + ";\r\nM30\r\n");

  // Shut down, the channel leaves no answer timer behind.
  k.FormClose();
  EXPECT_EQ(k.TimerRemote, nullptr);
}

class KanalRemotePortTest : public KanalRemoteTest {
protected:
  void SetUp() override {
    KanalRemoteTest::SetUp();
    port = InstalliereTestPort();
  }
  void TearDown() override {
    // The base class goes first, so that the channel is finished with the test port before the
    // factory that supplied it is removed.
    KanalRemoteTest::TearDown();
    setzePortFabrik({});
  }
  std::shared_ptr<TestPortZustand> port;
};

TEST_F(KanalRemotePortTest, ADirectoryAnswerWithRemarksListsOnlyTheFirstRemarkLine) {
  SchreibeDatei(pfad("CNC/P1.NC"), "%\r\nM30\r\n");
  SchreibeDatei(pfad("CNC/P1.BEM"), "Erste Zeile\r\nZweite Zeile\r\n");
  SchreibeDatei(pfad("CNC/SUB/P2.NC"), "%\r\nM30\r\n");
  TSendEmpfMultiTask1& k = starte("/dev/ttyS7", "RemoteVerzeichnisSendenBemerkung=1\r\n");
  ASSERT_TRUE(k.VerbindungClick());
  const QString anfrage = QStringLiteral(";DNC-REMOTEMODUS;\r\n;DNC-VERZ-SENDEN-JA;\r\nM30\r\n");
  // The closing character 3 is added outside anfrage, because the byte count in the message leaves
  // it out.
  empfange(k, anfrage + QChar(3));
  EXPECT_EQ(k.EditE3Text,
            QStringLiteral("empfangene Daten: %1 Byte beendet, als Remote-Verzeichnis Senden Identifiziert!")
                .arg(anfrage.size()));
  ASSERT_TRUE(k.TimerRemote && k.TimerRemote->isActive());

  k.TimerRemoteTimer();
  // The answer repeats the request's two lines and then lists one file per line without its
  // extension. A file in a subfolder gets the folder in front with a backslash, and P2 shows no
  // remark because it has no companion file.
  EXPECT_EQ(cp1252::decode(port->geschrieben), ";DNC-REMOTEMODUS;\r\n;DNC-VERZ-SENDEN-JA;"
                                               "\r\n; P1  Erste Zeile ;\r\n; SUB\\P2 ;\r\nM30\r\n");
  EXPECT_EQ(k.Label18Caption, "Remote-Verzeichnis Senden");
  EXPECT_FALSE(k.DatenSendenFehler);
}

TEST_F(KanalRemotePortTest, AnAnswerThatComesDueDuringASendWaitsForTheNextRun) {
  SchreibeDatei(pfad("CNC/P1.NC"), "%\r\nM30\r\n");
  TSendEmpfMultiTask1& k = starte("/dev/ttyS7");
  ASSERT_TRUE(k.VerbindungClick());
  empfange(k, QStringLiteral(";DNC-REMOTEMODUS;\r\n;DNC-DATEIVERZ ;\r\n;DNC-DATEINAME P1;\r\n\x03"));
  ASSERT_TRUE(k.TimerRemote && k.TimerRemote->isActive());
  // The timer is stopped by hand first, so that finding it active after the run proves that the
  // handler armed it again rather than dropping the request.
  k.TimerRemote->stop();
  k.DatenSendenAktiv = true;  // e.g. a program from folder monitoring is on its way
  k.TimerRemoteTimer();
  EXPECT_TRUE(port->geschrieben.isEmpty());
  EXPECT_TRUE(k.TimerRemote->isActive());
  k.DatenSendenAktiv = false;
  k.TimerRemoteTimer();
  EXPECT_EQ(port->geschrieben, "%\r\nM30\r\n");
}

TEST_F(KanalRemotePortTest, TheRemarkIsTheFirstLineOfTheCompanionFile) {
  // DatenEXTKopie decides which files count as backups. With .BAK, the remark of A.BAK is looked
  // up in A-BAK.BEM and not in A.BEM.
  TSendEmpfMultiTask1& k = starte("/dev/ttyS7", "DatenEXTKopie=.BAK\r\n");
  SchreibeDatei(pfad("CNC/A.BEM"), "Nur CR\rzweite");
  SchreibeDatei(pfad("CNC/A-BAK.BEM"), "Sicherung\r\n");
  SchreibeDatei(pfad("CNC/B.BEM"), "\xc4nderung \x80");
  const std::pair<QString, QString> faelle[] = {
      {pfad("CNC/A.NC"), "Nur CR"},
      {pfad("CNC/A.BAK"), "Sicherung"},  // a backup copy has its own remark
      {pfad("CNC/B.NC"), QStringLiteral("\u00c4nderung \u20ac")},
      {pfad("CNC/C.NC"), QString()},  // no remark file
      {QString(), QString()},
  };
  for (const auto& [programm, bemerkung] : faelle)
    EXPECT_EQ(k.LeseBemerkungErsteZeile(programm), bemerkung) << programm.toStdString();
}

// Refuses every new file handle while it lives, so that loading a program fails.
class KeineDateiHandles {
public:
  KeineDateiHandles() {
    getrlimit(RLIMIT_NOFILE, &m_alt);
    // The system hands out the lowest free number, so all numbers below frei are in use. With frei
    // = 7, handles 0 to 6 are open, and a limit of 7 forbids 7 and above: new opens fail while the
    // open ones keep working.
    const int frei = ::open("/dev/null", O_RDONLY);  // the lowest free handle
    ::close(frei);
    rlimit neu = m_alt;
    // Just the soft limit is lowered. The hard limit stays, so the destructor may raise the soft
    // one again without special rights.
    neu.rlim_cur = rlim_t(frei);
    setrlimit(RLIMIT_NOFILE, &neu);
  }
  ~KeineDateiHandles() { setrlimit(RLIMIT_NOFILE, &m_alt); }

private:
  rlimit m_alt{};
};

TEST_F(KanalRemotePortTest, ALoadFailureSendsTheFailureStatusProgram) {
  wirt.maschinenLog = false;
  SchreibeDatei(pfad("CNC/P1.NC"), "%\r\nM30\r\n");
  TSendEmpfMultiTask1& k = starte("/dev/ttyS7", "RemoteStatusProgrammF=1\r\n");
  ASSERT_TRUE(k.VerbindungClick());
  empfange(k, QStringLiteral(";DNC-REMOTEMODUS;\r\n;DNC-DATEIVERZ ;\r\n;DNC-DATEINAME P1;\r\n\x03"));
  ASSERT_TRUE(k.TimerRemote && k.TimerRemote->isActive());
  {
    // The block keeps the shortage to this one run. The file exists when the request is accepted,
    // so the failure happens while loading and not while looking it up.
    KeineDateiHandles keine;
    k.TimerRemoteTimer();
  }
  EXPECT_TRUE(port->geschrieben.isEmpty());
  const QString log = alles(wirt.fehlerLog);
  EXPECT_TRUE(log.contains("Wo  : Remote-Senden  (Multitask Einstellung: M1.CNC)")) << log.toStdString();
  EXPECT_TRUE(log.contains("Was : Das Remote-Senden, wurde durch einen Ladefehler abgebrochen!"));
  ASSERT_TRUE(k.TimerRemote->isActive()) << "the status program waits for the next run";

  k.TimerRemoteTimer();
  // The second run sends the reason from the log as a status program, since
  // RemoteStatusProgrammF=1 asks for it. The failed program is not tried again.
  EXPECT_EQ(port->geschrieben, "%9999 \r\n;DNC-STATUS-EMPFANG;\r\n"
                               ";Das Remote-Senden, wurde durch einen Ladefehler abgebrochen!;\r\nM30\r\n");
  EXPECT_EQ(k.Label18Caption, "Remote-Statusprogramm Senden");
}

QString g(QChar befehl, const QString& p = {}) {
  // Builds a generic Kermit command: the letter, then the length of the argument as a printable
  // character, then the argument. tochar adds 32, so "*.NC" with its 4 characters becomes "$*.NC"
  // behind the D. Without an argument the length is left out as well, which is the bare form that
  // the listing needs.
  return p.isEmpty() ? QString(befehl) : QString(befehl) + QChar(kermit::tochar(int(p.size()))) + p;
}

TEST_F(KanalRemotePortTest, KermitOrdersWorkOnTheChannelsFoldersWithItsDifferences) {
  SchreibeDatei(pfad("CNC/SUB/P1.NC"), "%\r\nM30\r\n");
  SchreibeDatei(pfad("CNC/SUB/P1.BEM"), "Bemerkung\r\n");
  TSendEmpfMultiTask1& k = starte("/dev/ttyS7", {}, "1");

  // A listing only on a bare "D", and then of all files.
  const QString mitMaske = g(u'D', "*.NC");
  EXPECT_EQ(order("G", mitMaske), "Befehl " + mitMaske + " wird nicht unterstuetzt");
  EXPECT_FALSE(k.TimerRemote && k.TimerRemote->isActive());
  EXPECT_EQ(order("G", g(u'D')), QString());
  EXPECT_TRUE(k.RemoteKern().Anforderung.TimerRemoteVerzSendenAktiv);
  ASSERT_TRUE(k.TimerRemote && k.TimerRemote->isActive());
  // A listing is due after 200 ms, while the get order further down waits for the configured send
  // delay of 5 seconds.
  EXPECT_EQ(k.TimerRemote->interval(), 200);
  k.TimerRemote->stop();

  // A folder change moves both folders, never above the configured one.
  EXPECT_EQ(order("G", g(u'C', "sub")), QString());
  EXPECT_EQ(k.Einst.F.DatenPfadO, pfad("CNC/SUB"));
  EXPECT_EQ(k.Einst.F.DatenPfadS, pfad("CNC/SUB"));
  EXPECT_EQ(order("G", g(u'C', "..")), QString());
  EXPECT_EQ(k.Einst.F.DatenPfadO, pfad("CNC"));
  // At the configured folder the step up is refused with a text. The next order goes back into
  // SUB, where the files for the delete and get checks lie.
  EXPECT_EQ(order("G", g(u'C', "..")), "Verzeichniswechsel: zurueck nicht moeglich!");
  EXPECT_EQ(order("G", g(u'C', "sub")), QString());

  // Deleting needs the main window's permission; the remark stays.
  EXPECT_EQ(order("G", g(u'E', "P1.NC")), "Datei loeschen: P1.NC konnte nicht gel\u00f6scht werden!");
  EXPECT_TRUE(QFileInfo::exists(pfad("CNC/SUB/P1.NC")));
  wirt.dateiLoeschen = true;
  EXPECT_EQ(order("G", g(u'E', "P1.NC")), QString());
  EXPECT_FALSE(QFileInfo::exists(pfad("CNC/SUB/P1.NC")));
  // This differs from the LSV2 delete, which takes the companion files along.
  EXPECT_TRUE(QFileInfo::exists(pfad("CNC/SUB/P1.BEM")));

  // A get order arms the timer with the send delay; remote mode off refuses it.
  SchreibeDatei(pfad("CNC/SUB/P2.NC"), "%\r\n");
  EXPECT_EQ(order("R", "P2.NC"), QString());
  EXPECT_EQ(k.TimerRemote->interval(), 5000);
  ASSERT_EQ(k.RemoteKern().Anforderung.RemoteDateien.size(), 1);
  // Both sides are resolved to their canonical form, so the check is about the same file and not
  // about how its path is spelled.
  EXPECT_EQ(QFileInfo(k.RemoteKern().Anforderung.RemoteDateien[0]).canonicalFilePath(),
            QFileInfo(pfad("CNC/SUB/P2.NC")).canonicalFilePath());
  // The switch is changed in the running channel's settings and takes effect with the next order,
  // without a re-read.
  k.Einst.U.RemoteSenden = false;
  EXPECT_EQ(order("R", "P2.NC"), "Datei P2.NC Remote ist nicht aktiviert!");
  EXPECT_TRUE(wirt.status.isEmpty()) << "no status texts";
}

TEST_F(KanalRemotePortTest, AKermitAnswerThatFailsIsLoggedUnderCode106WithTheRequestedFile) {
  SchreibeDatei(pfad("CNC/A.NC"), "%\r\nM30\r\n");
  // Nobody answers on the line: the first packet is given up at once.
  TSendEmpfMultiTask1& k =
      starte("/dev/ttyS7", "RemoteSendeVerz=0\r\n", "1\r\n[Protokoll-Kermit]\r\nRetryLimitSend=1\r\nTimeoutSend=20");
  ASSERT_TRUE(k.VerbindungClick());
  ASSERT_EQ(order("R", "A.NC"), QString());
  // The path is noted before the run, because sending works on this list and the log is checked
  // for the file afterwards.
  const QString datei = k.RemoteKern().Anforderung.RemoteDateien.value(0);
  k.TimerRemoteTimer();
  const QString log = alles(wirt.fehlerLog);
  EXPECT_TRUE(log.contains("Wo  : Fehler (106) Remote-Senden  (Multitask Einstellung: M1.CNC)")) << log.toStdString();
  // The reason in brackets is left open, but it must not be empty. The path is escaped because its
  // dots would otherwise match any character.
  EXPECT_TRUE(log.contains(QRegularExpression("Was : Fehler beim Remote-Senden \\(.+\\) Datei: " +
                                              QRegularExpression::escape(datei) + "\n")))
      << log.toStdString();
  EXPECT_FALSE(log.contains("106.3"));
}

// --- a real Kermit client ------------------------------------------------------------------

class KanalKermitTest : public KanalRemoteTest {
protected:
  void SetUp() override {
    KanalRemoteTest::SetUp();
    // The line's two ends are used as ports: the channel opens side A and the client side B. If
    // the line cannot be started, the test stops here.
    ASSERT_TRUE(leitung.starte(m_dir.path()));
    peer = pfad("peer");
    QDir().mkpath(peer);
  }
  KermitLeitung leitung;
  // The client works in a folder of its own, so a file found there has really come over the line
  // and is not the channel's original.
  QString peer;
};

TEST_F(KanalKermitTest, CKermitGetsAFileByteExactAndListsAllFilesOfTheChannelsFolder) {
  QByteArray alle;
  for (int i = 0; i < 256; ++i) alle.append(char(i));
  SchreibeDatei(pfad("CNC/A.NC"), alle);
  SchreibeDatei(pfad("CNC/notiz.txt"), "x");
  TSendEmpfMultiTask1& k = starte(leitung.seiteA(), "RemoteSendeVerz=0\r\n", "1");
  ASSERT_TRUE(k.VerbindungClick());

  // One order per session: the driver's server answers a second order of the
  // same session only after the client's retry time-out.
  KermitPeer verz = KermitPeer::cKermit(leitung.seiteB(), peer, QStringLiteral("remote directory"));
  const bool verzOk = verz.warteEnde();
  // The output is fetched before the checks, so that a failure can show what the client printed.
  const QByteArray ausgabe = verz.ausgabe();
  EXPECT_TRUE(verzOk) << ausgabe.constData();
  EXPECT_TRUE(ausgabe.contains("Directory of: CNC")) << ausgabe.constData();
  EXPECT_TRUE(ausgabe.contains("NOTIZ    TXT")) << "all files, not the load mask";
  EXPECT_TRUE(ausgabe.contains("SUB          <DIR>"));

  // The second client starts after the first has ended, so the two sessions never share side B.
  KermitPeer get = KermitPeer::cKermit(leitung.seiteB(), peer, QStringLiteral("get A.NC"));
  const bool getOk = get.warteEnde();
  EXPECT_TRUE(getOk) << get.ausgabe().constData();
  EXPECT_EQ(LeseDatei(peer + "/A.NC"), alle);
  EXPECT_TRUE(wirt.fehlerLog.isEmpty()) << alles(wirt.fehlerLog).toStdString();
  EXPECT_TRUE(k.EditS3Text.endsWith(" sec)")) << k.EditS3Text.toStdString();
}

} // namespace
