// Saving of received programs on a recording sink, into a private receive folder.
#include "TestUmgebung.h"
#include "platform/Cp1252.h"
#include "support/TestHelpers.h"
#include "support/VollesDateisystem.h"
#include "transfer/EmpfangsSicherung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The last value of a label is kept in a string and the course of events in lists, so a test can
// check both the final state and what passed on the way. Assigning a fresh sink to S clears the
// record between two receptions of one test.
struct SicherungsSenke final : TSicherungsSenke {
  QString status, ergebnis, mehrfach, bak;
  int farbe = 0;
  // Balance of the hourglass calls: on adds 1, off subtracts 1. It must be back at 0 after a
  // reception, otherwise the hourglass would stay on.
  int sanduhr = 0;
  QStringList logs, gezeigt, gesichert, ergebnisse;
  QStringList ablauf;  // showing, saving, reporting and asking in their order
  QList<QPair<QString, QString>> fehler, hand;
  // The flag is false with the text of a successful save and true after a declined one, which is
  // how the machine learns of the failure.
  QList<QPair<bool, QString>> remoteStatus;
  bool istRemote = false;
  int geleert = 0;

  void Nachrichten() override {}
  void SetzeSanduhr(bool an) override { sanduhr += an ? 1 : -1; }
  void SetzeEmpfangsStatus(const QString& t) override { status = t; }
  QString EmpfangsStatus() const override { return status; }
  void SetzeEmpfangsErgebnis(const QString& t, int f) override {
    // Compared before the old text is overwritten, so the same text with another colour adds no
    // second entry. The history matters because ergebnis holds just the last text: a success
    // message replaced by an error a moment later can still be found in ergebnisse.
    if (t != ergebnis) ergebnisse.append(t);
    ergebnis = t;
    // Colour 0 keeps the previous colour. A farbe of 0 in a fresh sink therefore means that no
    // colour was set during the reception.
    if (f) farbe = f;
  }
  QString EmpfangsErgebnis() const override { return ergebnis; }
  void SetzeMehrfachInfo(const QString& t) override { mehrfach = t; }
  void SetzeBakInfo(const QString& t) override { bak = t; }
  void ZeigeDaten(const QString& d) override {
    gezeigt.append(d);
    ablauf.append(QStringLiteral("zeigen"));
  }
  void LeereDaten() override {
    ++geleert;
    ablauf.append(QStringLiteral("leeren"));
  }
  void ZeigeInfoLabelMultiTaskStatus(int, const QString&) override {}
  void FehlerProdo(const QString& a, const QString& b) override {
    fehler.append({a, b});
    ablauf.append(QStringLiteral("fehler"));
  }
  void LogfileEmpfangen(const QString& t) override { logs.append(t); }
  QString WandleHEXimStriNachStrimitSteuerzeichen(const QString& s) override { return TestUmgebung::wandleHex(s); }
  void Gesichert(const QString& d) override {
    gesichert.append(d);
    ablauf.append(QStringLiteral("gesichert"));
  }
  void HandSichernAuto(const QString& n, const QString& p) override {
    hand.append({n, p});
    ablauf.append(QStringLiteral("hand"));
  }
  // The test decides through istRemote whether the reception counts as a remote request; the
  // string passed in stays untouched.
  bool PruefeUndSetzteRemote(QString&) override { return istRemote; }
  void PruefeUndSetzteRemoteStatusSenden(bool f, const QString& s) override { remoteStatus.append({f, s}); }
};

class SicherungTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    uhr = std::make_unique<TestUhr>();
    E.DatenPfadS = pfad("E");
    // Made here because several tests put an old program into the folder before the first
    // reception runs.
    QDir().mkpath(E.DatenPfadS);
  }
  void TearDown() override {
    // Released in the reverse order of SetUp, so the test clock is gone before the base class
    // cleans up.
    uhr.reset();
    MilloraTest::TearDown();
  }
  // Runs one reception through EmpfDatenSichern with the current settings in E. The text is copied
  // into the member daten first, so a test can still look at the buffer after the call.
  void sichere(const QString& text, TProtokollMode mode = pkmNone, const QString& protokollName = QString()) {
    daten = text;
    EmpfangsDaten d{daten};
    d.EmpfDatenLaenge = int(text.size());
    d.ProtokollMode = mode;
    d.ProtokollDateiname = protokollName;
    // The remote target is handed over as pointers to members, so a name that was used up is seen
    // as an empty remoteName afterwards and a second call works with what the first one left.
    d.RemoteDateiname = &remoteName;
    d.RemoteVerzeichnis = &remoteOrdner;
    d.RemoteZeit = &remoteZeit;
    EmpfDatenSichern(S, E, d);
  }
  // Counterpart of sichere for a reception with several programs. Protocol mode and remote target
  // keep their defaults, so the names have to come from the program texts.
  void sichereMehrfach(const QString& text) {
    daten = text;
    EmpfangsDaten d{daten};
    d.EmpfDatenLaenge = int(text.size());
    EmpfDatenMehrfacherkennungSichern(S, E, d);
  }
  // Reads below E even when a test has moved E.DatenPfadS elsewhere; such tests build their own
  // path and call LeseDatei directly.
  QByteArray datei(const QString& name) { return LeseDatei(pfad("E/" + name)); }
  // Lists files directly in E, sorted by name. Subfolders and what lies in them do not show up, so
  // an empty list says nothing about a program saved one level deeper.
  QStringList dateien() { return QDir(pfad("E")).entryList(QDir::Files, QDir::Name); }

  std::unique_ptr<TestUhr> uhr;
  SicherungsSenke S;
  SicherungsEinstellungen E;
  QString daten, remoteName, remoteOrdner;
  QDateTime remoteZeit;
};

// 27 characters: 15 for the name line, 7 for G0 X1 and 5 for M30, line ends included. This is the
// count quoted in the messages.
const QString kTeil1 = QStringLiteral("%_N_TEIL1_MPF\r\nG0 X1\r\nM30\r\n");

TEST_F(SicherungTest, AProgramIsSavedUnderItsNameAndReportedGreen) {
  sichere(kTeil1);
  EXPECT_EQ(dateien(), QStringList{"TEIL1.CNC"});
  EXPECT_EQ(datei("TEIL1.CNC"), kTeil1.toLatin1());
  const QString text = "empfangene Daten: " + QString::number(kTeil1.size()) + " Byte unter E/TEIL1.CNC  gesichert!";
  EXPECT_EQ(S.ergebnis, text);
  // Colour 2 goes with a successful save; the failing receptions further down expect 3.
  EXPECT_EQ(S.farbe, 2);
  EXPECT_EQ(S.gesichert, QStringList{pfad("E/TEIL1.CNC")});
  EXPECT_EQ(S.status, "bereit zum empfangen ");
  ASSERT_EQ(S.remoteStatus.size(), 1);
  EXPECT_EQ(S.remoteStatus[0], qMakePair(false, text));
  EXPECT_EQ(S.sanduhr, 0);
}

TEST_F(SicherungTest, TheFolderFromTheProgramTextBecomesASubfolder) {
  // The WPD part gives the subfolder SUB, while WKS.DIR in front of it adds no level of its own.
  // The name still comes from the part between _N_ and _MPF.
  sichere(QStringLiteral("WKS.DIR\\SUB.WPD\\_N_TEIL1_MPF\r\nM30\r\n"));
  EXPECT_TRUE(QFileInfo(pfad("E/SUB/TEIL1.CNC")).isFile());
}

TEST_F(SicherungTest, EveryByteValueIsSavedExactly) {
  QByteArray alle;
  // Includes the zero byte, which must not end the data, and values such as 0x81 that have no
  // character in code page 1252 and still have to survive decoding and saving.
  for (int i = 0; i < 256; ++i) alle.append(char(i));
  const QByteArray programm = "_N_ALLE_MPF\r\n" + alle;
  sichere(cp1252::decode(programm));
  EXPECT_EQ(datei("ALLE.CNC"), programm);
}

TEST_F(SicherungTest, TheResultQuotesTheReceivedCountAfterTheFilterChangedTheData) {
  E.FilterEmpfangAktiv = true;
  E.FilterEmpfangSuchen = QStringLiteral("G0 X1");
  E.FilterEmpfangErsetzen = QStringLiteral("G1");
  sichere(kTeil1);
  EXPECT_EQ(datei("TEIL1.CNC"), "%_N_TEIL1_MPF\r\nG1\r\nM30\r\n");
  // The filter turns 27 received characters into 24 saved ones, as G0 X1 shrinks to G1. The
  // message must still say 27, because that is what came over the line.
  EXPECT_TRUE(S.ergebnis.startsWith("empfangene Daten: " + QString::number(kTeil1.size()) + " Byte unter "));
}

TEST_F(SicherungTest, ReceptionsThatAreNotSavedSayWhy) {
  struct Fall {
    const char* name;
    QString daten;
    bool autoName, autoHand, remote;
    QString ergebnis;  // empty: left as it was
    int farbe;
  };
  const QString n = QString::number(kTeil1.size());
  // The second row has 12 bytes: 3 for the percent line, 4 for G0 and 5 for M30. The last row
  // would be saved if it were no remote request, since automatic naming is on and the text carries
  // a name.
  const QList<Fall> faelle = {
      {"nothing automatic", kTeil1, false, false, false, "empfangene Daten: " + n + " Byte beendet, Bitte noch Sichern!", 3},
      {"no name", QStringLiteral("%\r\nG0\r\nM30\r\n"), true, false, false,
       "empfangene Daten (12 Byte) nicht gesichert! (Bitte von Hand sichern)", 3},
      {"hand saving only", kTeil1, false, true, false, "empfangene Daten: " + n + " Byte beendet, Bitte noch Sichern!", 3},
      {"a remote request", kTeil1, true, false, true, QString(), 0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // A fresh sink makes an empty text with colour 0 mean that this reception reported nothing,
    // instead of showing what the row before left behind.
    S = SicherungsSenke();
    S.istRemote = f.remote;
    E.Namen.AutoDateiname = f.autoName;
    E.Namen.AutoHandSichern = f.autoHand;
    sichere(f.daten);
    EXPECT_TRUE(dateien().isEmpty());
    EXPECT_EQ(S.ergebnis, f.ergebnis);
    EXPECT_EQ(S.farbe, f.farbe);
  }
  // Hand saving only opens the dialog with the detected name in the receive folder.
  ASSERT_EQ(S.hand.size(), 0);
  S = SicherungsSenke();
  E.Namen.AutoDateiname = false;
  E.Namen.AutoHandSichern = true;
  sichere(QStringLiteral("WKS.DIR\\SUB.WPD\\_N_TEIL1_MPF\r\n"));
  ASSERT_EQ(S.hand.size(), 1);
  // The second value is the folder including the subfolder taken from the program text, so the
  // user starts where an automatic save would have put the file.
  EXPECT_EQ(S.hand[0], qMakePair(QStringLiteral("TEIL1.CNC"), QString(pfad("E") + "/SUB")));
}

// The control window is filled once the program is on the disk, and before
// anything reports an error or asks the user; a window reset after a save is
// not filled at all.
TEST_F(SicherungTest, TheDataAreShownAfterTheSaveAndBeforeAnyReportOrQuestion) {
  struct Fall {
    const char* name;
    // Changes the settings for one row. It runs after the receive folder exists, because the write
    // error row has to place a file in it.
    std::function<void(SicherungsEinstellungen&)> vorher;
    QString text;
    QStringList ablauf;
  };
  const QString ohneName = QStringLiteral("G0 X1\r\nM30\r\n");
  const std::vector<Fall> faelle = {
      {"gesichert", {}, kTeil1, {"gesichert", "zeigen"}},
      {"zurueckgesetzt", [](SicherungsEinstellungen& e) { e.EmpfFensterZuruecksetzen = true; }, kTeil1,
       {"leeren", "gesichert"}},
      {"ohne Namen", [](SicherungsEinstellungen& e) { e.Namen.AutoHandSichern = true; }, ohneName,
       {"zeigen", "fehler", "hand"}},
      {"Schreibfehler",
       [](SicherungsEinstellungen& e) {
         SchreibeDatei(e.DatenPfadS + "/TEIL1.CNC", "alt");
         // Without write permission the old program cannot be replaced. The data must then be
         // shown first and the error reported after that, with no saved event in between.
         QFile::setPermissions(e.DatenPfadS + "/TEIL1.CNC", QFileDevice::ReadOwner);
       },
       kTeil1, {"zeigen", "fehler"}},
  };
  int i = 0;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    S = SicherungsSenke{};
    // Back to the defaults, so a switch set by one row does not reach the next. This also clears
    // the path, which is why DatenPfadS is set afterwards.
    E = SicherungsEinstellungen{};
    // A folder per row, F1 to F4, keeps the TEIL1.CNC of one row from being an existing program
    // for another.
    E.DatenPfadS = pfad(QStringLiteral("F%1").arg(++i));
    QDir().mkpath(E.DatenPfadS);
    // The first row has an empty function, and calling that would throw.
    if (f.vorher) f.vorher(E);
    sichere(f.text);
    EXPECT_EQ(S.ablauf, f.ablauf);
    // Besides the order, the window must get the complete text exactly once, or nothing at all if
    // no showing is expected.
    EXPECT_EQ(S.gezeigt, f.ablauf.contains("zeigen") ? QStringList{f.text} : QStringList{});
  }
}

TEST_F(SicherungTest, ASingleXoffWarnsAboutSoftwareFlowControl) {
  // 0x13 is the XOFF character. Arriving alone it is a flow control signal and no program, so a
  // dialog appears, no file is made and the receiver is ready again.
  sichere(QString(QChar(0x13)));
  EXPECT_TRUE(dateien().isEmpty());
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_TRUE(dialoge().gezeigt[0].text.startsWith("Es wurde erkannt, das der Software Fluss: XON/XOFF benutzt wird!"));
  EXPECT_EQ(S.status, "bereit zum empfangen ");
}

TEST_F(SicherungTest, DecliningTheOverwriteLeavesTheProgramAndLsv2NeverAsks) {
  E.AutoSichernRueckfrage = true;
  SchreibeDatei(pfad("E/TEIL1.CNC"), "alt");
  // Prepared before the reception, because the question is answered while sichere is still
  // running.
  dialoge().antworte(dlg::Nein);
  sichere(kTeil1);
  EXPECT_EQ(datei("TEIL1.CNC"), "alt");
  EXPECT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text, "Empfangenes Programm (Datei) TEIL1.CNC existiert bereits!\n\nDatei \u00dcberschreiben?");
  EXPECT_TRUE(S.ergebnis.endsWith(" Byte) nicht gesichert! (Bitte von Hand sichern)"));
  EXPECT_EQ(S.farbe, 3);
  EXPECT_TRUE(S.remoteStatus.last().first);

  // The overwrite question is still switched on and the old file still there, yet the number of
  // dialogs stays at 1 and the program is replaced.
  sichere(kTeil1, pkmLSV2_H);
  EXPECT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(datei("TEIL1.CNC"), kTeil1.toLatin1());
}

// The message names why the system refuses the file: no right to it, or a
// file system mounted read-only (through the writer's seam, and for real on a
// tmpfs of its own where the test may mount one).
TEST_F(SicherungTest, AReadOnlyProgramIsReportedWithTheSystemsReasonAndKept) {
  // Lives for the whole test, so the mount is still there when the last row needs it.
  VollesDateisystem tmpfs("1m");
  struct Fall {
    const char* name;
    int seam;  // errno the writer's seam gives, or 0
    bool gemountet;
    QString grund;
  };
  const Fall faelle[] = {
      {"read-only file", 0, false, QStringLiteral("Keine Berechtigung")},
      {"read-only file system (seam)", EROFS, false, QStringLiteral("Das Dateisystem ist nur lesbar")},
      {"read-only file system (tmpfs)", 0, true, QStringLiteral("Das Dateisystem ist nur lesbar")},
  };
  for (const Fall& fall : faelle) {
    // The last row: the rows before it have run.
    if (fall.gemountet && !tmpfs.Gemountet()) GTEST_SKIP() << "no tmpfs can be mounted here";
    E.DatenPfadS = fall.gemountet ? tmpfs.Ordner() : pfad("E");
    const QString p = E.DatenPfadS + QStringLiteral("/TEIL1.CNC");
    // The old content has to be written before the remount or the permission change, since both
    // are there to refuse writing.
    SchreibeDatei(p, "alt");
    if (fall.gemountet)
      ASSERT_EQ(::mount(nullptr, QFile::encodeName(tmpfs.Ordner()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    else
      QFile::setPermissions(p, QFileDevice::ReadOwner);
    S = SicherungsSenke();
    // Gives the same errno at whatever step the writer asks; with 0 the real file system decides.
    // The function refers to fall, so it is taken out again before the row ends.
    SetzeDateiSchreiberFehler([&](SchreibSchritt, const QString&) { return fall.seam; });
    sichere(kTeil1);
    SetzeDateiSchreiberFehler({});
    EXPECT_EQ(LeseDatei(p), "alt") << fall.name;
    ASSERT_FALSE(S.fehler.isEmpty()) << fall.name;
    EXPECT_EQ(S.fehler.last().first, "Fehler (105) Sichern") << fall.name;
    EXPECT_EQ(S.fehler.last().second, "Fehler beim Sichern der Daten (" + p +
                                          ") , Datei ist Schreibgesch\u00fctzt! Zugriff verweigert\r\n" + fall.grund)
        << fall.name;
    EXPECT_EQ(S.farbe, 3) << fall.name;
  }
}

// A receive folder that cannot be made says why: here a file stands in its place.
TEST_F(SicherungTest, AReceiveFolderThatCannotBeMadeIsReportedWithTheSystemsReason) {
  // SetUp has already made the folder, and a file can take its name only once it is gone.
  QDir(pfad("E")).removeRecursively();
  SchreibeDatei(pfad("E"), "keine Ablage");
  sichere(kTeil1);
  ASSERT_FALSE(S.fehler.isEmpty());
  EXPECT_EQ(S.fehler.last().first, "Fehler (104) Sichern");
  EXPECT_EQ(S.fehler.last().second, "Fehler beim Sichern, Verzeichnis " + pfad("E") +
                                        " kann nicht erstellt werden! Ist kein Verzeichnis");
  EXPECT_EQ(S.farbe, 3);
  EXPECT_EQ(LeseDatei(pfad("E")), "keine Ablage");
}

// A full disk: under a new name or over an old program, small or large, the
// reception is reported as not saved with the reason, and nothing is lost.
TEST_F(SicherungTest, AReceptionOnAFullDiskIsNeverReportedAsSaved) {
  const QString gross = QStringLiteral("%_N_TEIL1_MPF\r\n") + QString(kGrosseDatei, u'X') + QStringLiteral("\r\nM30\r\n");
  for (bool vorhanden : {false, true}) {
    for (const QString& text : {kTeil1, gross}) {
      // Removes what the previous round left, so the rounds without an old program really start
      // with an empty folder.
      QFile::remove(pfad("E/TEIL1.CNC"));
      if (vorhanden) SchreibeDatei(pfad("E/TEIL1.CNC"), "alt");
      S = SicherungsSenke();
      {
        // The small text fails when the buffer is flushed and the large one while writing, so both
        // places where a full disk can show up are covered. The block ends the fault before the
        // results are checked.
        SchreibFehlerBeim voll(text.size() < 1000 ? SchreibSchritt::Leeren : SchreibSchritt::Schreiben);
        sichere(text);
      }
      const std::string fall = (vorhanden ? "alt " : "neu ") + std::to_string(text.size());
      // The whole listing is compared, so a partial or temporary file left in the folder would
      // fail here too.
      EXPECT_EQ(dateien(), vorhanden ? QStringList{"TEIL1.CNC"} : QStringList()) << fall;
      if (vorhanden) EXPECT_EQ(datei("TEIL1.CNC"), "alt") << fall;
      EXPECT_TRUE(S.gesichert.isEmpty()) << fall;
      // "nicht gesichert!" is the right word; a plain "gesichert!" would be the lie.
      static const QRegularExpression gesichertGemeldet(QStringLiteral("(?<!nicht )gesichert!"));
      // Goes through the history of results and not just the last one, so a success message that
      // an error replaced later is caught as well.
      for (const QString& e : S.ergebnisse) EXPECT_FALSE(e.contains(gesichertGemeldet)) << fall << " " << e.toStdString();
      EXPECT_EQ(S.farbe, 3) << fall;
      ASSERT_FALSE(S.fehler.isEmpty()) << fall;
      EXPECT_EQ(S.fehler.last().first, "Fehler (105) Sichern") << fall;
      EXPECT_TRUE(S.fehler.last().second.contains(kKeinPlatz)) << fall << " " << S.fehler.last().second.toStdString();
    }
  }
}

TEST_F(SicherungTest, ThreeSavesKeepTheSecondVersionAsBackupWithItsRemark) {
  E.Kopie.BAKDateiErstellen = true;
  for (const char* version : {"1", "2", "3"}) {
    // The remark is renewed before the save. In the third round the folder holds N2 with remark 3;
    // the backup takes both, and N3 then becomes the program. That is why PART1.BAK contains N2
    // but its remark says 3.
    SchreibeDatei(pfad(QStringLiteral("E/PART1.BEM")), QByteArray("Bemerkung ") + version);
    sichere(QStringLiteral("_N_PART1_MPF\r\nN") + QString::fromLatin1(version));
  }
  EXPECT_EQ(datei("PART1.CNC"), "_N_PART1_MPF\r\nN3");
  EXPECT_EQ(datei("PART1.BAK"), "_N_PART1_MPF\r\nN2");
  EXPECT_EQ(datei("PART1-BAK.BEM"), "Bemerkung 3");
  EXPECT_EQ(S.bak, "Info: vor dem Sichern, wurde vom bereits vorhandenen Programm eine Sicherungskopie (.BAK) erstellt!");
}

TEST_F(SicherungTest, ProtocolFileNamesStayInTheReceiveFolder) {
  struct Fall {
    QString name, datei;
  };
  // A name without extension gets .CNC, an existing one such as .H stays. Slash, backslash and
  // colon each become an underscore, so C:\NC\X turns into C__NC_X and no part of the name can
  // lead out of the folder.
  for (const Fall& f : {Fall{"PART7", "PART7.CNC"}, Fall{"TEIL.H", "TEIL.H"}, Fall{"../AUSSEN", ".._AUSSEN.CNC"},
                        Fall{"C:\\NC\\X", "C__NC_X.CNC"}}) {
    SCOPED_TRACE(f.name.toStdString());
    // The text holds no program name, so the file can only be named after the protocol.
    sichere(QStringLiteral("N1"), pkmKermit, f.name);
    EXPECT_TRUE(QFileInfo(pfad("E/" + f.datei)).isFile());
  }
  // Too long for the file system: refused with the name error.
  S = SicherungsSenke();
  sichere(QStringLiteral("N1"), pkmKermit, QString(300, u'A'));
  ASSERT_EQ(S.fehler.size(), 1);
  EXPECT_EQ(S.fehler[0].first, "Fehler (103) Sichern");
  EXPECT_EQ(S.ergebnis, "empfangene Daten (2 Byte) nicht gesichert!");
  EXPECT_TRUE(S.remoteStatus.isEmpty());  // no status program in a protocol mode
}

TEST_F(SicherungTest, AnAnnouncedNameIsUsedOnceAndOnlyWhileFresh) {
  E.RemoteSenden = true;
  remoteName = QStringLiteral("ANGEKUENDIGT.NC");
  remoteOrdner = QStringLiteral("D:\\NC");
  remoteZeit = uhr->jetzt();
  // One minute later the announcement still counts and wins over the name TEIL1 in the text.
  uhr->vor(60000);
  sichere(kTeil1);
  // A drive names the receive folder: the folder lies below it.
  EXPECT_TRUE(QFileInfo(pfad("E/NC/ANGEKUENDIGT.NC")).isFile());
  // Using the name empties it. The next reception therefore falls back to the name in its own text
  // instead of overwriting the announced file.
  EXPECT_TRUE(remoteName.isEmpty());
  sichere(kTeil1);
  EXPECT_TRUE(QFileInfo(pfad("E/TEIL1.CNC")).isFile());

  remoteName = QStringLiteral("ALT.NC");
  remoteZeit = uhr->jetzt();
  // Exactly at the limit the announcement is already too old; a comparison that still accepts this
  // value would save ALT.NC.
  uhr->vor(kRemoteZielGueltigMs);
  // The second save left this file, and without removing it the next check would pass even if
  // nothing were saved.
  QFile::remove(pfad("E/TEIL1.CNC"));
  sichere(kTeil1);
  EXPECT_TRUE(QFileInfo(pfad("E/TEIL1.CNC")).isFile());
  EXPECT_FALSE(QFileInfo(pfad("E/ALT.NC")).exists());
}

// --- several programs in one reception ----------------------------------------------

const QString kDrei = QStringLiteral("%_N_T1_MPF\r\nM30\r\n%_N_T2_MPF\r\nG1\r\nM30\r\n%_N_T3_MPF\r\nM30\r\n");

TEST_F(SicherungTest, ThreeProgramsEndingInM30GiveThreeFiles) {
  E.MehrfacherkennungProgrammEnde = QStringLiteral("M30");
  // The next program is recognised at its _N_, and one character before that, the percent sign,
  // belongs to it as well.
  E.MehrfacherkennungProgrammBeginZeichen = 1;
  sichereMehrfach(kDrei);
  EXPECT_EQ(dateien(), (QStringList{"T1.CNC", "T2.CNC", "T3.CNC"}));
  EXPECT_EQ(datei("T1.CNC"), "%_N_T1_MPF\r\nM30\r\n");
  EXPECT_EQ(datei("T2.CNC"), "%_N_T2_MPF\r\nG1\r\nM30\r\n");
  EXPECT_EQ(datei("T3.CNC"), "%_N_T3_MPF\r\nM30\r\n");
  const QString summe = "Mehrfachempfang: empfangene Daten (" + QString::number(kDrei.size()) + " Byte) in 3 Dateien gesichert!";
  // One entry per file and the sum at the end. The parts have 17, 21 and 17 bytes, 55 together.
  ASSERT_EQ(S.logs.size(), 4);
  EXPECT_EQ(S.logs[0], "empfangene Daten: 17 Byte unter E/T1.CNC  gesichert!");
  EXPECT_EQ(S.logs[3], summe);
  EXPECT_EQ(S.mehrfach, summe + " (siehe Logfile)");
  EXPECT_EQ(S.remoteStatus.last(), qMakePair(false, summe));
  // The buffer must hold the complete reception again after the parts were saved one by one.
  EXPECT_EQ(daten, kDrei);
  // The pause lies between two files, so three files give two pauses and none after the last.
  EXPECT_EQ(uhr->geschlafen, 2 * kMehrfachPauseMs);
}

TEST_F(SicherungTest, SplittingHandlesMissingMarkersDeclinedOverwritesAndCutsBeforeTheStart) {
  E.MehrfacherkennungProgrammEnde = QStringLiteral("M30");
  // Without the begin character the percent sign stays with the program before.
  sichereMehrfach(QStringLiteral("%_N_T1_MPF\r\nM30\r\n%_N_T2_MPF\r\nG1\r\n%_N_T3_MPF\r\n"));
  EXPECT_EQ(datei("T1.CNC"), "%_N_T1_MPF\r\nM30\r\n%");
  EXPECT_EQ(datei("T2.CNC"), "_N_T2_MPF\r\nG1\r\n%_N_T3_MPF\r\n");  // no end marker: the rest
  EXPECT_FALSE(QFile::exists(pfad("E/T3.CNC")));

  // Declining the second of three saves the first and the third.
  QDir(pfad("E")).removeRecursively();
  QDir().mkpath(pfad("E"));
  // Only T2 exists already, so the single prepared answer meets the second program.
  SchreibeDatei(pfad("E/T2.CNC"), "alt");
  E.AutoSichernRueckfrage = true;
  E.MehrfacherkennungProgrammBeginZeichen = 1;
  dialoge().antworte(dlg::Nein);
  sichereMehrfach(kDrei);
  EXPECT_EQ(datei("T2.CNC"), "alt");
  EXPECT_TRUE(QFile::exists(pfad("E/T1.CNC")) && QFile::exists(pfad("E/T3.CNC")));
  EXPECT_TRUE(S.logs.contains("empfangene Daten (21 Byte), Dateiname: T2.CNC nicht gesichert!"));
  EXPECT_TRUE(S.remoteStatus.last().first) << "a declined program is no success for the machine";

  // A cut at or before the start of the program takes the rest as the last program.
  QDir(pfad("E")).removeRecursively();
  E.AutoSichernRueckfrage = false;
  // The second _N_ stands at position 18, and 50 characters back from there would lie at -32,
  // before the text begins. No cut is made, and the three programs end up in T1.CNC.
  E.MehrfacherkennungProgrammBeginZeichen = 50;
  sichereMehrfach(kDrei);
  EXPECT_EQ(dateien(), QStringList{"T1.CNC"});
  EXPECT_EQ(datei("T1.CNC"), kDrei.toLatin1());
}

TEST_F(SicherungTest, AFolderInFrontOfTheNextNameStartsTheNextProgram) {
  E.MehrfacherkennungProgrammEnde = QStringLiteral("M30");
  const QString a = QStringLiteral("WKS.DIR\\A.WPD\\_N_T1_MPF\r\nM30\r\n");
  const QString b = QStringLiteral("WKS.DIR\\B.WPD\\_N_T2_MPF\r\nM30\r\n");
  // The cut has to fall before WKS.DIR and not at the _N_ behind it. Otherwise T1 would end with
  // the folder of T2, and T2 would lose its subfolder B.
  sichereMehrfach(a + b);
  EXPECT_EQ(LeseDatei(pfad("E/A/T1.CNC")), a.toLatin1());
  EXPECT_EQ(LeseDatei(pfad("E/B/T2.CNC")), b.toLatin1());
}

} // namespace
