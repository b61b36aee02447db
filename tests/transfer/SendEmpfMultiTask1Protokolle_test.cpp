// A background channel's line protocols and companion files: block orders
// and a requested program over a pseudo-terminal, LSV2 answers, deletes and
// backups on the channel's own settings, and its LSV2 trace.
#include "KanalTest.h"
#include "platform/Cp1252.h"
#include "platform/TestPort.h"
#include "port/CommPortDriver.h"
#include "port/LSV2Skript.h"
#include "support/TestHelpers.h"
#include "tests/port/BLOCKLeitung.h"
#include "tests/port/Pty.h"
#include "transfer/Sicherungskopie.h"

#include <QDir>

namespace {

// Separates the source name from the target name in the data of an FC order, as in "A.NC", NUL,
// "P1.NC".
const QChar NUL(0);

// Most tests here run without a line: they call the driver's order callbacks directly and compare
// the returned error text, the logs in wirt and the files on disk. The LSV2 answers over TCP/IP
// end up in telegramme through the hook that lsv2() sets. That hook holds a pointer to this
// fixture, so a channel prepared with lsv2() must not outlive the test; the local unique_ptr in
// each test body sees to that.
class KanalProtokollTest : public KanalTest {
protected:
  void SetUp() override {
    KanalTest::SetUp();
    QDir().mkpath(pfad("F"));
  }
  // A channel on settings file Maschine1.CNC; the folders are F unless the text names others.
  std::unique_ptr<TSendEmpfMultiTask1> kanalInF(const QByteArray& text) {
    // The text goes on inside the [Sonstiges] section, so keys before its first section header
    // belong there. A text that begins with "SendeBeginnzeichen=" adds to [Sonstiges], while one
    // that begins with "[Schnittstelle]" leaves just the two folder keys in it.
    return neuerKanal(QStringLiteral("Maschine1.CNC"), "[Sonstiges]\r\nDatenPfad=F\r\nDatenPfad-S=F\r\n" + text);
  }
  // The channel's driver in the LSV2 TCP/IP form with a logged-in control;
  // the telegrams it sends are collected.
  void lsv2(TSendEmpfMultiTask1& k) {
    TCommPortDriver& d = *k.CpDrv;
    // The long delay keeps the driver's own polling out of the way, so that the orders given by
    // the test are what drives the channel.
    d.SetPollingDelay(65535);
    d.OnTCPIPIfConnected = [] { return true; };
    // The hook stands in for the socket and reports the full length as sent. The text is turned
    // back into cp1252 bytes, so that a test compares what would go over the line.
    d.OnTCPIPSendeString = [this](const QString& s) {
      telegramme.push_back(cp1252::encode(s));
      return int(s.size());
    };
    d.ConnectTCPIP();
    // The login state is set by hand in place of a login exchange, so orders can be given straight
    // away. After the channel re-reads its settings the tests call lsv2() again before the next
    // order.
    d.LSV2BlockRecord.LSV2VerbStatus = lvBinClient;
  }
  // The error text starts as "vorher" and not empty. An expected empty result therefore shows that
  // the handler really cleared it, and a handler that left it untouched would fail the comparison.
  static QString order(TSendEmpfMultiTask1& k, TLSV2TelegrammTyp typ, const QString& f, const QString& daten) {
    QString error = QStringLiteral("vorher");
    k.CpDrv->OnLSV2Order(k.CpDrv, typ, f, daten, error);
    return error;
  }
  static QString block(TSendEmpfMultiTask1& k, const QString& f, const QString& daten) {
    QString error = QStringLiteral("vorher");
    k.CpDrv->OnBLOCKOrder(k.CpDrv, f, daten, error);
    return error;
  }
  QString f(const QString& name) const { return pfad("F/" + name); }

  std::vector<QByteArray> telegramme;
};

} // namespace

// --- block protocol ----------------------------------------------------------------------------

TEST_F(KanalProtokollTest, BlockOrdersAnswerWithTheChannelsTextsAndLogs) {
  // No further settings are needed, as the order callback is called without a connection. GEHEIM.H
  // lies one level above F, and the caption is set by hand because the later WE order has to bring
  // it back.
  auto k = kanalInF({});
  SchreibeDatei(pfad("GEHEIM.H"), "nicht senden");
  k->Label18Caption = QStringLiteral("4711.H (9 Byte)");

  // The leading H of the request becomes the file's extension: "H4711" is looked up as 4711.H. The
  // short text goes back to the machine, while the field and the send log name the file that was
  // looked for.
  EXPECT_EQ(block(*k, "E", "H4711"), QStringLiteral("Programm nicht vorhanden!"));
  EXPECT_EQ(k->EditS3Text, QStringLiteral("Fehler bei Dateianforderung, Datei nicht vorhanden: 4711.H"));
  ASSERT_EQ(wirt.sendenLog.size(), 1);
  EXPECT_EQ(wirt.sendenLog[0].value(1), QStringLiteral("Info: Fehler bei Dateianforderung, Datei nicht vorhanden: 4711.H"));
  EXPECT_TRUE(wirt.sendenLog[0].value(0).endsWith(QStringLiteral(" Multitask Einstellung: Maschine1.CNC")));
  // A name that leads out of the send folder is no program there.
  EXPECT_EQ(block(*k, "E", "H../GEHEIM"), QStringLiteral("Programm nicht vorhanden!"));
  // A refused request leaves no file name with the driver, so nothing is queued for sending.
  EXPECT_EQ(k->CpDrv->FProtokollSendDateiname, QString());

  // A request without a name, the waits and the machine's messages.
  wirt.sendenLog.clear();
  // Both lists are emptied so that the checks below see just the lines of the following four
  // orders.
  wirt.status.clear();
  EXPECT_EQ(block(*k, "E", "H"), QString());
  EXPECT_EQ(block(*k, "W", "Warte auf Bereitschaft von Maschine"), QString());
  EXPECT_EQ(block(*k, "WE", "weiter"), QString());
  EXPECT_EQ(block(*k, "F", "Speicher voll"), QString());
  EXPECT_TRUE(wirt.sendenLog.isEmpty());
  // W shows its data as the reason for the interruption, and WE then puts the caption of the
  // running send back, not its own text "weiter". Just the first two lines are compared, so
  // further status lines are left open here.
  EXPECT_EQ(wirt.status.mid(0, 2),
            (QStringList{"Multitask: Maschine1.CNC  Sende Datei: unterbrochen Warte auf Bereitschaft von Maschine",
                         "Multitask: Maschine1.CNC  Sende Datei: 4711.H (9 Byte)"}));
  ASSERT_EQ(wirt.empfangenLog.size(), 1);
  EXPECT_EQ(wirt.empfangenLog[0].value(1), QStringLiteral("Info: Empfang Info/Fehler: Speicher voll"));
  ASSERT_FALSE(wirt.info.isEmpty());
  EXPECT_EQ(wirt.info.back(), qMakePair(3, QStringLiteral("Multitask: Empfang Info/Fehler: Speicher voll")));
  EXPECT_TRUE(wirt.fehlerLog.isEmpty()) << alles(wirt.fehlerLog).toStdString();
}

TEST_F(KanalProtokollTest, ARequestedProgramGoesOutByteExactOverAPseudoTerminal) {
  using namespace block;
  // An empty factory means no test port is handed out, so the channel opens the pseudo-terminal
  // named in its settings.
  setzePortFabrik({});
  Pty pty;
  ASSERT_FALSE(pty.pfad.isEmpty());
  QByteArray programm;
  QByteArray zeile;
  for (int i = 0; i < 256; ++i) {
    // ETB and the two line end characters are left out of the contents, since here they structure
    // the transfer. 253 byte values remain, which gives two full lines of 100 and a rest of 53
    // that is appended when the program is put together.
    if (i == ETB || i == '\r' || i == '\n') continue;
    zeile.append(char(i));
    if (zeile.size() == 100) {
      programm += zeile + "\r\n";
      zeile.clear();
    }
  }
  programm = "%4711 G71 *\r\n" + programm + zeile + "\r\nN99 M30\r\n";
  // The file is stored with a small h although the control asks for H4711, so the lookup has to
  // ignore case. The caption checked below shows the spelling found on disk.
  SchreibeDatei(f("4711.h"), programm);
  auto k = kanalInF("SendeBeginnzeichen=\r\nSendeAbschlusszeichen=\r\nZeichenSendEndeIgnorieren=0\r\n"
                    "[Schnittstelle]\r\nCOM-Port=" + pty.pfad.toLocal8Bit() +
                    "\r\nBaud-Rate=115200\r\nSoftware-Flu\xdf=0\r\n[Protokoll]\r\nProtokollMode=3\r\n");
  k->CpDrv->SetPollingDelay(65535);  // ticks come from the test
  ASSERT_TRUE(k->VerbindungClick());

  QByteArray erhalten;
  QString fehler;
  // One function plays the control on the master side while the other gives the driver its ticks.
  // Without the second the driver would stand still, because its own polling was put off above.
  EXPECT_TRUE(mitSteuerung(
      pty.master, [&](SteuerungsLeitung& leitung) { fehler = fordereProgrammAn(leitung, "H4711E", erhalten); },
      [&] { k->CpDrv->TimerWndProc(); }));

  EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
  EXPECT_EQ(erhalten, programm);
  EXPECT_FALSE(k->DatenSendenFehler);
  EXPECT_TRUE(k->Label18Caption.startsWith(QStringLiteral("4711.h (%1 Byte)").arg(programm.size())))
      << k->Label18Caption.toStdString();
  EXPECT_TRUE(wirt.fehlerLog.isEmpty()) << alles(wirt.fehlerLog).toStdString();
  k->TrennenClick();
}

// --- LSV2 ----------------------------------------------------------------------------------------

TEST_F(KanalProtokollTest, SystemParametersAreOneNulOverTcpIpAndSendNoticesGoToTheMultitaskLabel) {
  auto k = kanalInF("[Schnittstelle]\r\nAktSchnittstType=1\r\n[Protokoll]\r\nProtokollMode=2\r\n");
  lsv2(*k);
  EXPECT_EQ(order(*k, ltR_Anfrage, "PR", QString()), QString());
  // The empty return value says that the order was accepted; the answer itself is the telegram. It
  // has to be exactly one, with a single zero byte as its data.
  EXPECT_EQ(telegramme, std::vector<QByteArray>{lsv2test::tcp("S_PR", QByteArray(1, '\0'))});
  EXPECT_TRUE(wirt.status.isEmpty()) << "no status line for an answer";

  // DR carries no text of its own, so the status line after the wait is built from this caption.
  // WT puts its data, here 3, behind "unterbrochen".
  k->Label18Caption = QStringLiteral("P.H (8 Byte)");
  order(*k, ltT_Kontrolle, "WT", "3");
  order(*k, ltM_Nachricht, "DR", QString());
  EXPECT_EQ(wirt.status, (QStringList{"Multitask: Maschine1.CNC  Sende Datei: unterbrochen 3",
                                      "Multitask: Maschine1.CNC  Sende Datei: P.H (8 Byte)"}));
}

TEST_F(KanalProtokollTest, AFailedFileRequestNamesTheFullPathInBothLogs) {
  using namespace lsv2test;
  TestUhr uhr_;
  auto port = InstalliereTestPort();
  SchreibeDatei(f("P.H"), "L1\r\nL2\r\n");
  auto k = kanalInF("SendeBeginnzeichen=\r\nSendeAbschlusszeichen=\r\n[Schnittstelle]\r\nSoftware-Flu\xdf=0\r\n"
                    "[Protokoll]\r\nProtokollMode=2\r\n");
  k->CpDrv->SetPollingDelay(65535);
  ASSERT_TRUE(k->VerbindungClick());
  k->CpDrv->LSV2BlockRecord.LSV2VerbStatus = lvBinClient;
  k->CpDrv->LSV2BlockRecord.TelegrammTyp = ltR_Anfrage;
  // The machine refuses to take the first block.
  Skript s([&]() -> const QByteArray& { return port->geschrieben; }, [&](const QByteArray& b) { port->eingang += b; });
  // Three enquiries in a row are refused, which matches the "3 mal negative" in the logged reason.
  // fertig() below confirms that the driver used up all three steps.
  s.wenn(kEnq, kNak).wenn(kEnq, kNak).wenn(kEnq, kNak);
  // The script moves on whenever the driver asks for the port's status, so a reply can appear
  // while the send is still waiting inside the order call.
  port->beiStatus = [&](TestPortZustand&) { s.weiter(); };

  // The order returns no error text even though the send fails. The failure shows up in the
  // channel's field and in the two logs instead, where the file is named P.H as on disk and not
  // p.h as requested.
  EXPECT_EQ(order(*k, ltR_Anfrage, "FL", "p.h"), QString());
  EXPECT_TRUE(s.fertig());
  EXPECT_EQ(k->EditS3Text, QStringLiteral("Fehler beim senden"));
  ASSERT_EQ(wirt.sendenLog.size(), 1);
  EXPECT_EQ(wirt.sendenLog[0].value(1), "Info: Fehler beim senden Datei: " + f("P.H"));
  ASSERT_EQ(wirt.fehlerLog.size(), 1) << alles(wirt.fehlerLog).toStdString();
  EXPECT_EQ(wirt.fehlerLog[0].value(1), QStringLiteral("Wo  : Fehler (106) Senden  (Multitask Einstellung: Maschine1.CNC)"));
  EXPECT_EQ(wirt.fehlerLog[0].value(2), "Was : Dateianforderung, Fehler beim Senden (3 mal negative Aufforderungsantwort "
                                        "erhalten) Datei: " + f("P.H"));
  // The hook refers to the local script, which is destroyed before the channel and the port. It
  // has to go before the channel is disconnected or destroyed, or a late status query could call
  // into a dead object.
  port->beiStatus = nullptr;
  k->TrennenClick();
  setzePortFabrik({});
}

TEST_F(KanalProtokollTest, DeletingAProgramTakesItsRemarkAndDocumentFilesAlong) {
  auto k = kanalInF("[Schnittstelle]\r\nAktSchnittstType=1\r\n[Protokoll]\r\nProtokollMode=2\r\n");
  lsv2(*k);
  // Two sets are laid out: the program P1 with its companions, and the backup X.BAK whose
  // companions carry "-BAK" in their names. X.BEM belongs to a program X that is not there, and
  // must not be mistaken for a companion of X.BAK.
  for (const char* n : {"P1.NC", "P1.BEM", "P1.DZO", "X.BAK", "X-BAK.BEM", "X-BAK.DZO", "X.BEM"})
    SchreibeDatei(f(n), n);

  EXPECT_EQ(order(*k, ltC_Kommando, "FD", "P1.NC"), QStringLiteral("Befehl FD P1.NC , Datei Löschen nicht erlaubt"));
  EXPECT_TRUE(QFile::exists(f("P1.NC")));

  wirt.dateiLoeschen = true;  // "Datei-Löschen erlauben" ticked in the main window
  // The drive prefix "TNC:\" is taken off, so the name leads to P1.NC in the channel's folder.
  EXPECT_EQ(order(*k, ltC_Kommando, "FD", "TNC:\\P1.NC"), QString());
  EXPECT_EQ(order(*k, ltC_Kommando, "FD", "X.BAK"), QString());
  QStringList uebrig = QDir(pfad("F")).entryList(QDir::Files);
  EXPECT_EQ(uebrig, QStringList{"X.BEM"}) << "the remark of the program X stays with it";
  // Names that lead out of the channel's folder are refused.
  SchreibeDatei(pfad("AUSSEN.NC"), "x");
  // Deleting is permitted by now, so the refusal comes from the path. The answer is "nicht
  // vorhanden", the same as for a missing file, and does not reveal that the file exists outside.
  EXPECT_EQ(order(*k, ltC_Kommando, "FD", "..\\AUSSEN.NC"), QStringLiteral("Befehl FD ..\\AUSSEN.NC , Datei Löschen, nicht vorhanden"));
  EXPECT_TRUE(QFile::exists(pfad("AUSSEN.NC")));
}

TEST_F(KanalProtokollTest, FolderChangesAndReReadsMoveTheFoldersTheChannelServes) {
  auto k = kanalInF("[Schnittstelle]\r\nAktSchnittstType=1\r\n[Protokoll]\r\nProtokollMode=2\r\n");
  lsv2(*k);
  QDir().mkpath(f("SUB"));
  // A folder change hangs on the same permission as deleting, and the refused order must leave the
  // folders as they were.
  EXPECT_EQ(order(*k, ltC_Kommando, "DC", "SUB"), QStringLiteral("Befehl DC SUB , Verzeichniswechsel nicht erlaubt"));
  wirt.dateiLoeschen = true;
  EXPECT_EQ(order(*k, ltC_Kommando, "DC", "SUB"), QString());
  EXPECT_EQ(k->Einst.F.DatenPfadO, f("SUB"));
  EXPECT_EQ(k->Einst.F.DatenPfadS, f("SUB")) << "the next reception is saved there";
  // Up to the served folder, never above it.
  EXPECT_EQ(order(*k, ltC_Kommando, "DC", "\\"), QString());
  EXPECT_EQ(k->Einst.F.DatenPfadO, pfad("F"));

  // The channel reused for another settings file serves that file's folder.
  QDir().mkpath(pfad("G"));
  SchreibeDatei(pfad("G/P2.NC"), "x");
  einstellung("Maschine2.CNC",
              "[Sonstiges]\r\nDatenPfad=G\r\n[Schnittstelle]\r\nAktSchnittstType=1\r\n[Protokoll]\r\nProtokollMode=2\r\n");
  // The new name has to be set before the re-read, which loads the settings that AktEinstellung
  // names. P2.NC exists in G and not in F, so the delete below can succeed only if the folder of
  // the first settings file is no longer served.
  k->AktEinstellung = QStringLiteral("Maschine2.CNC");
  k->ZuruecksetzenUndIniLesen();
  lsv2(*k);
  EXPECT_EQ(order(*k, ltC_Kommando, "FD", "P2.NC"), QString());
  EXPECT_FALSE(QFile::exists(pfad("G/P2.NC")));
}

// --- companion files and backups ----------------------------------------------------------------

TEST_F(KanalProtokollTest, CompanionNamesFollowTheProgramOrItsBackup) {
  struct Fall {
    const char* datei;
    const char* datenEXTSichern;
    const char* datenEXTKopie;
    const char* bem;
  };
  // A file whose extension equals DatenEXTKopie, in either case, counts as a backup and gets the
  // extension, spelled as in the setting, behind its name: x.bak becomes x-BAK.BEM. That part is
  // cut to ten characters, so SICHERUNGSKOPIE leaves SICHERUNGS. With "." or nothing as
  // DatenEXTSichern the program keeps its extension, giving P1.NC.BEM. The dot in the folder name
  // /f.d must not be taken for the start of an extension.
  const Fall faelle[] = {
      {"/f/P1.NC", ".NC", ".BAK", "/f/P1.BEM"},
      {"/f/X.BAK", ".NC", ".BAK", "/f/X-BAK.BEM"},
      {"/f/x.bak", ".NC", ".BAK", "/f/x-BAK.BEM"},
      {"/f/P1.NC", ".", ".BAK", "/f/P1.NC.BEM"},
      {"/f/P1.NC", "", ".BAK", "/f/P1.NC.BEM"},
      {"/f.d/P1", ".NC", ".BAK", "/f.d/P1.BEM"},
      {"/f/X.SICHERUNGSKOPIE", ".NC", ".SICHERUNGSKOPIE", "/f/X-SICHERUNGS.BEM"},
  };
  for (const Fall& fall : faelle) {
    SicherungsRegeln r;
    r.DatenEXTSichern = QString::fromLatin1(fall.datenEXTSichern);
    r.DatenEXTKopie = QString::fromLatin1(fall.datenEXTKopie);
    EXPECT_EQ(BegleitdateiName(QString::fromLatin1(fall.datei), QStringLiteral(".BEM"), r), QString::fromLatin1(fall.bem))
        << fall.datei << " " << fall.datenEXTSichern;
  }
}

TEST_F(KanalProtokollTest, AChannelBackupPutsTheRemarkCopyBesideTheProgram) {
  // The pattern puts the copy into a subfolder BAK under the program's name, so P1.NC is kept as
  // BAK/P1.BAK. The $03 makes the character 3 the end of a reception.
  auto k = kanalInF("DatenEXT=.NC\r\nDatenEXTSichern=.NC\r\nEmpfangAbschlusszeichen=$03\r\nSicherung-Datei-Erstellen=1\r\n"
                    "SicherungskopieModifizierung=BAK\\(%DATEINAME%)\r\n");
  SchreibeDatei(f("P1.NC"), "alt");
  SchreibeDatei(f("P1.BEM"), "Bemerkung");
  SchreibeDatei(f("P1.DZO"), "Doku");
  // The name comes from the header: %_N_P1_MPF together with DatenEXT leads to P1.NC, which
  // already exists and is therefore backed up first. The closing character 3 ends the reception
  // and is not saved.
  const QString neu = QStringLiteral("%_N_P1_MPF\r\nG1\r\n");
  const QString paket = neu + QChar(3);
  KanalTest::empfange(*k, paket);

  EXPECT_EQ(LeseDatei(f("P1.NC")), cp1252::encode(neu)) << k->EditE3Text.toStdString();
  EXPECT_EQ(LeseDatei(f("BAK/P1.BAK")), "alt");
  // The channel treats the two companions differently: the remark's copy stays in F beside the
  // program, while the document's copy follows the backup into BAK.
  EXPECT_EQ(LeseDatei(f("P1-BAK.BEM")), "Bemerkung");
  EXPECT_FALSE(QFile::exists(f("BAK/P1-BAK.BEM"))) << "that is where the main window puts it";
  EXPECT_EQ(LeseDatei(f("BAK/P1-BAK.DZO")), "Doku");
  EXPECT_TRUE(wirt.fehlerLog.isEmpty()) << alles(wirt.fehlerLog).toStdString();

  // The main window's rule for the same settings.
  SicherungsRegeln fenster = k->SicherungsEinstellungenKanal().Kopie;
  // Switching off KanalModus on a copy of the rules is the one change, so the different place of
  // the remark's copy comes from this flag alone.
  fenster.KanalModus = false;
  EXPECT_EQ(BildeSicherungsNamen(f("P1.NC"), fenster).BemKopie, f("BAK/P1-BAK.BEM"));

  // A copy over the program by LSV2 makes its backup the same way.
  SchreibeDatei(f("P1.BEM"), "Bemerkung 2");
  SchreibeDatei(f("A.NC"), "von A");
  // The settings text names no protocol, so the driver of the running channel is switched to LSV2
  // over TCP/IP in place. The backup rules read from the settings stay in force for the copy
  // order.
  k->CpDrv->SetProtokollMode(pkmLSV2_H);
  k->CpDrv->SetSchnittstType(stTCPIP);
  lsv2(*k);
  wirt.dateiLoeschen = true;
  EXPECT_EQ(order(*k, ltC_Kommando, "FC", QStringLiteral("A.NC") + NUL + QStringLiteral("P1.NC")), QString());
  EXPECT_EQ(LeseDatei(f("P1.NC")), "von A");
  // The second backup replaces the first: P1.BAK held "alt" and now holds the program received
  // above, which was current until the copy.
  EXPECT_EQ(LeseDatei(f("BAK/P1.BAK")), cp1252::encode(neu));
  EXPECT_EQ(LeseDatei(f("P1-BAK.BEM")), "Bemerkung 2");
}

// --- trace ---------------------------------------------------------------------------------------

TEST_F(KanalProtokollTest, TheTraceGoesToTheEndOfTheSendLogNamingTheChannel) {
  TestUhr uhr_;
  auto k = kanalInF("[Protokoll]\r\nProtokollMode=2\r\n");
  const char16_t daten[] = {u'T', u'_', u'O', u'K', 0x10, 0x03};
  const QString wann = uhr().jetzt().toString(QStringLiteral("dd.MM.yyyy  hh:mm:ss"));
  k->CpDrv->OnLSV2Logfile(k->CpDrv, QStringLiteral("Sende       : "), daten, 6);
  EXPECT_EQ(wirt.sendenLogAnhang,
            (QStringList{QStringLiteral("Wann: ") + wann + QStringLiteral(" Multitask Einstellung: Maschine1.CNC"),
                         QStringLiteral("Info: Sende       : T_OK\u016010\u016003"), QStringLiteral(" ")}));
  EXPECT_TRUE(wirt.sendenLog.isEmpty()) << "nothing on top of the log";
}
