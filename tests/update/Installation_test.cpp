/*
 * Runs InstallFiles on real folders and compares the outcome with a copy of the program taken
 * beforehand. SetUp builds a delivery folder and an installed program, then saves the program in
 * vorher; a refused or failed run must leave prog equal to that copy, which unveraendert checks.
 * Failures and low disk space are injected by subclasses of UpdateDateisystem handed in as the
 * file system. Answers to the dialogs have to be queued before InstallFiles is called, and the
 * boxes shown are read back afterwards from dialoge().gezeigt.
 */
#include "update/Installation.h"

#include "update/UpdateDateisystem.h"
#include "support/TestHelpers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

namespace {

// Makes the n-th copy out of "Update-Files" fail, or the renaming onto a name.
class ScheiterndeKopie final : public UpdateDateisystem {
public:
  // Counts from 1, so the default 0 matches no copy and the class then behaves like its base.
  int scheitereBei = 0;
  // End of the new path whose rename fails; while it is empty, no rename fails because of its
  // name.
  QString scheitereUmbenennungAuf;
  int kopien = 0;
  int scheitereBeiUmbenennung = 0;  // the n-th rename fails
  bool undJedeSpaetere = false;     // and so do the renames that would put files back
  int umbenennungen = 0;
  bool kopiere(const QString& q, const QString& z, unsigned m, QString& fehler) override {
    // The source test comes first, so kopien grows only for files taken from the delivery; copies
    // made for the backup or of the old program don't shift the count. With scheitereBei = 3 the
    // first two pass, the third fails without touching the target, and a fourth would pass again.
    if (q.contains(QStringLiteral("/Update-Files/")) && ++kopien == scheitereBei) {
      fehler = QStringLiteral("Kein Speicherplatz (Test)");
      return false;
    }
    return UpdateDateisystem::kopiere(q, z, m, fehler);
  }
  bool benenneUm(const QString& alt, const QString& neu, QString& fehler) override {
    // Counted before the check, so failed renames have a number too and the first one is 1. A run
    // without failures therefore gives the total that a later loop can go through.
    ++umbenennungen;
    // The isEmpty check is needed because endsWith is true for an empty string, which would fail
    // every rename. With scheitereBeiUmbenennung = 2, rename 2 fails and rename 3 works again,
    // unless undJedeSpaetere is set; then 3 and all later ones fail as well.
    if ((!scheitereUmbenennungAuf.isEmpty() && neu.endsWith(scheitereUmbenennungAuf)) ||
        (scheitereBeiUmbenennung > 0 && (umbenennungen == scheitereBeiUmbenennung ||
                                          (undJedeSpaetere && umbenennungen > scheitereBeiUmbenennung)))) {
      fehler = QStringLiteral("Kein Speicherplatz (Test)");
      return false;
    }
    return UpdateDateisystem::benenneUm(alt, neu, fehler);
  }
};

// A failed ASSERT_TRUE leaves only this helper; the caller goes on with the test marked as failed.
void setzeModus(const QString& pfad, QFile::Permissions p) { ASSERT_TRUE(QFile::setPermissions(pfad, p)); }

// Gives the mode as stat writes it, such as "-rw-r--r--"; trimmed takes off the line end.
QString modusText(const QString& pfad) { return QString::fromLatin1(FuehreAus(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%A"), pfad})).trimmed(); }

// diff's output and exit code (1 only means "differs").
QString diff(const QStringList& argumente, int* code = nullptr) {
  QProcess p;
  p.start(QStringLiteral("diff"), argumente);
  p.waitForFinished(60000);
  if (code) *code = p.exitCode();
  // Standard error is joined on, so a complaint about an unreadable or missing path also makes the
  // result non-empty.
  return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
}

// Returns the full paths of all entries below the folder whose name starts with a dot. The fixture
// creates no such names, so whatever turns up here was left by the installation.
QStringList temporaereNamen(const QString& ordner) {
  QStringList gefunden;
  // Without Hidden the iterator would pass over dot names, the very ones looked for.
  QDirIterator it(ordner, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString n = it.next();
    if (it.fileName().startsWith(u'.')) gefunden << n;
  }
  return gefunden;
}

} // namespace

// Holds the trees wiz, prog and vorher of one test and records what the hooks report.
class InstallationTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    baue();
    // -a keeps modes and links as they are. vorher must not exist yet: cp would otherwise put prog
    // inside it as vorher/prog, and each later comparison would fail.
    FuehreAus(QStringLiteral("cp"), {QStringLiteral("-a"), prog, vorher});
    haken.zeigeStatus = [this](bool an) { status << an; };
    haken.fortschritt = [this](int n) { fortschritt += n; };
  }

  // Can be called again within a test, but only after prog and neu were removed: lies.txt is left
  // read-only and the link verweis can't be created over an existing one.
  void baue() {
    wiz = pfad(QStringLiteral("wiz"));
    neu = wiz + QStringLiteral("/Update-Files");
    prog = pfad(QStringLiteral("prog"));
    vorher = pfad(QStringLiteral("vorher"));
    ASSERT_TRUE(QDir().mkpath(neu + QStringLiteral("/sub/tief")));
    ASSERT_TRUE(QDir().mkpath(prog + QStringLiteral("/sub")));
    // The two .EX_ files are installed under other names: this one as millora, the next as
    // UnInstall.
    SchreibeDatei(neu + QStringLiteral("/Millora.EX_"), "neues Programm");
    SchreibeDatei(neu + QStringLiteral("/UnInstall.EX_"), "neuer Entferner");
    SchreibeDatei(neu + QStringLiteral("/lies.txt"), "schreibgesch\xfctzt geliefert");
    // Delivered read-only (0444); the installed file is expected to be writable for its owner.
    setzeModus(neu + QStringLiteral("/lies.txt"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    SchreibeDatei(neu + QStringLiteral("/sub/daten.cfg"), "neu");
    SchreibeDatei(neu + QStringLiteral("/sub/tief/neu.cfg"), "ganz neu");
    SchreibeDatei(prog + QStringLiteral("/millora"), "altes Programm");
    // The old program is executable so that the rename test can ask for an executable millora
    // after any failure.
    setzeModus(prog + QStringLiteral("/millora"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SchreibeDatei(prog + QStringLiteral("/eigen.txt"), "meins");
    setzeModus(prog + QStringLiteral("/eigen.txt"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    SchreibeDatei(prog + QStringLiteral("/sub/daten.cfg"), "alt");
    // The link's target is relative, so in a copied folder it points to that folder's own
    // eigen.txt.
    ASSERT_TRUE(QFile::link(QStringLiteral("eigen.txt"), prog + QStringLiteral("/verweis")));
  }

  // diff -r reports differing contents and names found on one side only, but not differing modes.
  // The second check lists leftover dot names by themselves.
  void unveraendert() {
    int code = -1;
    const QString aus = diff({QStringLiteral("-r"), vorher, prog}, &code);
    EXPECT_EQ(code, 0) << aus.toStdString();
    EXPECT_EQ(temporaereNamen(prog), QStringList());
  }

  // The texts in the order the boxes appeared, so index 0 is the backup question whenever that was
  // the first box.
  QStringList texte() {
    QStringList t;
    for (const Nachricht& n : dialoge().gezeigt) t << n.text;
    return t;
  }

  // The date decides the suffix "-bis20260302" of the dated copy.
  TestUhr zeit;  // 2026-03-02
  QString wiz, neu, prog, vorher;
  InstallationsHaken haken;
  QList<bool> status;
  // Sum of the steps reported, not the last value; a complete run has to add up to 100.
  int fortschritt = 0;
};

TEST_F(InstallationTest, InstalliertMitSicherungUndDatierterKopie) {
  SchreibeDatei(prog + QStringLiteral("/millora-bis20260302"), "vom Morgen");  // the same day's copy is replaced
  // vorher gets the morning's copy as well, because the backup is made before that file is
  // replaced and so must still contain it.
  FuehreAus(QStringLiteral("cp"), {QStringLiteral("-a"), prog + QStringLiteral("/millora-bis20260302"), vorher});
  dialoge().antworte(dlg::Ja);
  // The folder is given with a trailing slash here and without one in the other tests. The backup
  // must still land beside prog, not inside it.
  ASSERT_TRUE(InstallFiles(prog + u'/', wiz, haken, echtesDateisystem()));

  const QString sicherung = prog + QStringLiteral(" - Kopie vor dem Update");
  int code = -1;
  EXPECT_EQ(diff({QStringLiteral("-r"), vorher, sicherung}, &code), QString());
  EXPECT_EQ(code, 0);
  // diff follows links and compares what they point to, so it wouldn't notice a link that was
  // turned into a plain file.
  EXPECT_TRUE(QFileInfo(sicherung + QStringLiteral("/verweis")).isSymLink());

  // Only "differ" counts. "Only in" lines are expected, since eigen.txt exists only in prog and
  // Millora.EX_ only in the delivery.
  const QString unterschiede = diff({QStringLiteral("-rq"), neu, prog});
  EXPECT_FALSE(unterschiede.contains(QStringLiteral("differ"))) << unterschiede.toStdString();
  // The dated copy must now hold the old program and no longer "vom Morgen".
  FuehreAus(QStringLiteral("cmp"), {vorher + QStringLiteral("/millora"), prog + QStringLiteral("/millora-bis20260302")});
  FuehreAus(QStringLiteral("cmp"), {neu + QStringLiteral("/Millora.EX_"), prog + QStringLiteral("/millora")});
  FuehreAus(QStringLiteral("cmp"), {neu + QStringLiteral("/UnInstall.EX_"), prog + QStringLiteral("/UnInstall")});
  FuehreAus(QStringLiteral("test"), {QStringLiteral("-x"), prog + QStringLiteral("/millora")});
  EXPECT_FALSE(QFile::exists(prog + QStringLiteral("/Millora.EX_")));
  // lies.txt came as 0444 and arrives as 0644, while eigen.txt, which isn't part of the delivery,
  // keeps its 0444.
  EXPECT_EQ(modusText(prog + QStringLiteral("/lies.txt")), QStringLiteral("-rw-r--r--"));
  EXPECT_EQ(modusText(prog + QStringLiteral("/eigen.txt")), QStringLiteral("-r--r--r--"));
  EXPECT_EQ(LeseDatei(prog + QStringLiteral("/sub/tief/neu.cfg")), "ganz neu");
  EXPECT_EQ(temporaereNamen(prog), QStringList());

  EXPECT_EQ(fortschritt, 100);
  // The status display is switched on once and off once, in that order.
  EXPECT_EQ(status, (QList<bool>{true, false}));
  EXPECT_GE(zeit.geschlafen, 1500);
  const QStringList t = texte();
  ASSERT_EQ(t.size(), 3);
  EXPECT_EQ(t[0], QStringLiteral("M\u00f6chten Sie vor dem Update eine Sicherung Ihres kompletten Programmes erstellen?"));
  EXPECT_EQ(t[1], QStringLiteral("Sicherungskopie \"") + sicherung +
                      QStringLiteral("\" wurde angelegt!\n\r\n\rDiesen Ordner k\u00f6nnen Sie nach dem Update und "
                                     "Programmtest wieder l\u00f6schen!"));
  EXPECT_EQ(t[2], QStringLiteral("Update hat alle Dateien erfolgreich installiert!"));
}

TEST_F(InstallationTest, AbbrechenAendertNichts) {
  dialoge().antworte(dlg::Abbrechen);
  EXPECT_FALSE(InstallFiles(prog, wiz, haken, echtesDateisystem()));
  // The question is the only box: cancelling is not reported as an error.
  EXPECT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_FALSE(QFile::exists(prog + QStringLiteral(" - Kopie vor dem Update")));
  unveraendert();
}

TEST_F(InstallationTest, FehlerBeiDerDrittenDateiStelltAllesZurueck) {
  ScheiterndeKopie fs;
  // Two delivered files are already copied when the third fails, so there is something to clean
  // up.
  fs.scheitereBei = 3;
  dialoge().antworte(dlg::Nein);
  EXPECT_FALSE(InstallFiles(prog, wiz, haken, fs));
  EXPECT_FALSE(QFile::exists(prog + QStringLiteral(" - Kopie vor dem Update")));
  const QStringList t = texte();
  ASSERT_EQ(t.size(), 2);
  EXPECT_TRUE(t[1].startsWith(QStringLiteral("Unerwarteter Fehler, die Installationsdateien konnten nicht Kopiert werden!")));
  EXPECT_TRUE(t[1].contains(QStringLiteral("Kein Speicherplatz (Test)")));
  EXPECT_TRUE(t[1].endsWith(QStringLiteral("\n\r\n\rUpdate wird abgebrochen!")));
  EXPECT_FALSE(t.join(u' ').contains(QStringLiteral("erfolgreich")));
  unveraendert();
}

TEST_F(InstallationTest, FehlerBeimEinsetzenStelltDieErsetztenDateienZurueck) {
  // The program file is already replaced when the uninstaller cannot be put in place.
  ScheiterndeKopie fs;
  // Matches the final name prog/UnInstall but not a path ending in UnInstall.EX_.
  fs.scheitereUmbenennungAuf = QStringLiteral("/UnInstall");
  dialoge().antworte(dlg::Nein);
  EXPECT_FALSE(InstallFiles(prog, wiz, haken, fs));
  ASSERT_EQ(dialoge().gezeigt.size(), 2);
  EXPECT_TRUE(dialoge().gezeigt[1].text.contains(prog + QStringLiteral("/UnInstall")));
  unveraendert();
}

// The first run fails nothing and only counts the renames. Each of them is then made to fail in
// turn, once alone and once together with all later ones, so that the way back breaks too.
TEST_F(InstallationTest, JedeGescheiterteUmbenennungLaesstDenOrdnerWieErWar) {
  ScheiterndeKopie zaehler;
  dialoge().antworte(dlg::Nein);
  ASSERT_TRUE(InstallFiles(prog, wiz, haken, zaehler));
  const int alle = zaehler.umbenennungen;
  ASSERT_GT(alle, 3);
  for (const bool undDanach : {false, true}) {
    for (int n = 1; n <= alle; ++n) {
      SCOPED_TRACE(testing::Message() << "Umbenennung " << n << (undDanach ? " und jede danach" : ""));
      // Every round starts from the old state again. prog has to be gone before cp runs, or vorher
      // would be copied into it instead of becoming it.
      ASSERT_TRUE(QDir(prog).removeRecursively());
      FuehreAus(QStringLiteral("cp"), {QStringLiteral("-a"), vorher, prog});
      dialoge().reset();
      dialoge().antworte(dlg::Nein);
      ScheiterndeKopie fs;
      fs.scheitereBeiUmbenennung = n;
      fs.undJedeSpaetere = undDanach;
      const bool fertig = InstallFiles(prog, wiz, haken, fs);
      // Wherever it stopped, the program is there under its name.
      ASSERT_TRUE(QFileInfo(prog + QStringLiteral("/millora")).isExecutable());
      if (fertig) {  // only the dated copy failed, which stops nothing
        EXPECT_EQ(temporaereNamen(prog), QStringList());
        continue;
      }
      const Nachricht box = dialoge().gezeigt.last();
      EXPECT_EQ(box.typ, dlg::Typ::Fehler);
      EXPECT_FALSE(box.text.contains(QStringLiteral("erfolgreich")));
      // After a single failure the renames that put files back still work, so the folder must be
      // as before.
      if (!undDanach) {
        unveraendert();
        continue;
      }
      // A way back that fails too loses nothing: every old file is whole under
      // its name or under a second name that the message gives.
      const QStringList uebrig = temporaereNamen(prog);
      // Leftovers are allowed here only if the message gives their full path, so that the user can
      // find the old files.
      for (const QString& t : uebrig) EXPECT_TRUE(box.text.contains(t)) << t.toStdString();
      QDirIterator alt(vorher, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
      while (alt.hasNext()) {
        const QString a = alt.next();
        const QByteArray inhalt = LeseDatei(a);
        // Swaps the root of the path: vorher/sub/daten.cfg becomes prog/sub/daten.cfg.
        const QString hier = prog + a.mid(vorher.size());
        bool da = LeseDatei(hier) == inhalt;
        // A second name counts only in the same folder and with the same content; an equal file
        // elsewhere doesn't prove that this one survived.
        for (const QString& t : uebrig) da = da || (QFileInfo(t).path() == QFileInfo(hier).path() && LeseDatei(t) == inhalt);
        EXPECT_TRUE(da) << a.mid(vorher.size()).toStdString();
      }
    }
  }
}

// The room is checked before anything changes: the new files and the dated
// copy of the old program, and the whole folder again for a backup.
TEST_F(InstallationTest, ZuWenigPlatzAendertNichts) {
  // Gives the same free space for every path, while copies and renames stay real. An installation
  // that went on despite the low figure would therefore show in prog.
  class KnapperPlatz final : public UpdateDateisystem {
  public:
    qint64 frei = 0;
    bool freierPlatz(const QString&, qint64& f, QString&) override {
      f = frei;
      return true;
    }
  };
  qint64 neueDateien = 0;
  // The delivered files hold 14 + 15 + 26 + 3 + 8 = 66 bytes, so the first case offers 1090. That
  // is more than those and the 14 bytes of the old program together, yet it must be refused: the
  // check asks for more than the bare sizes.
  QDirIterator it(neu, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) neueDateien += QFileInfo(it.next()).size();
  struct Fall {
    const char* name;
    qint64 frei;
    int antwort;
  } faelle[] = {
      {"gerade Platz f\xc3\xbcr die neuen Dateien", neueDateien + 1024, dlg::Nein},
      {"Platz f\xc3\xbcr das Update, nicht f\xc3\xbcr die Sicherung", 1024 * 1024, dlg::Ja},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    dialoge().reset();
    dialoge().antworte(f.antwort);
    KnapperPlatz fs;
    fs.frei = f.frei;
    // The backup case: an old folder larger than the room.
    if (f.antwort == dlg::Ja) {
      // 2 MiB against 1 MiB free: the update alone would fit, the backup of the whole folder
      // doesn't. vorher is then copied anew, as unveraendert would otherwise report gross.dat.
      SchreibeDatei(prog + QStringLiteral("/gross.dat"), QByteArray(2 * 1024 * 1024, 'x'));
      ASSERT_TRUE(QDir(vorher).removeRecursively());
      FuehreAus(QStringLiteral("cp"), {QStringLiteral("-a"), prog, vorher});
    }
    EXPECT_FALSE(InstallFiles(prog, wiz, haken, fs));
    // The question comes before the refusal, because its answer decides how much room is needed.
    ASSERT_EQ(dialoge().gezeigt.size(), 2);
    const Nachricht& box = dialoge().gezeigt[1];
    EXPECT_EQ(box.typ, dlg::Typ::Fehler);
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Nicht gen\u00fcgend freier Speicherplatz in \"") + prog))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith(QStringLiteral("Update wird abgebrochen!")));
    EXPECT_FALSE(QFile::exists(prog + QStringLiteral(" - Kopie vor dem Update")));
    // Neither case may have reached the point where the status display is switched on.
    EXPECT_EQ(status, QList<bool>());
    unveraendert();
  }
}

// The reasons of the file system come in German.
TEST_F(InstallationTest, GruendeAufDeutsch) {
  QString fehler;
  EXPECT_FALSE(echtesDateisystem().benenneUm(pfad(QStringLiteral("fehlt")), pfad(QStringLiteral("neu")), fehler));
  EXPECT_EQ(fehler, QStringLiteral("Datei oder Verzeichnis nicht gefunden"));
  // The target exists, and kopiere must refuse it rather than overwrite it.
  EXPECT_FALSE(echtesDateisystem().kopiere(prog + QStringLiteral("/eigen.txt"), prog + QStringLiteral("/millora"), 0644, fehler));
  EXPECT_EQ(fehler, QStringLiteral("Die Datei existiert bereits"));
}

TEST_F(InstallationTest, VerknuepfungenFuehrenNichtHinaus) {
  const QString draussen = pfad(QStringLiteral("draussen"));
  ASSERT_TRUE(QDir().mkpath(draussen));
  SchreibeDatei(draussen + QStringLiteral("/daten.cfg"), "fremd");
  // richteEin puts one link into the fresh trees; the outside file "fremd" shows whether anything
  // was written through it.
  struct Fall {
    const char* name;
    std::function<void()> richteEin;
  } faelle[] = {
      {"Verkn\xc3\xbcpfung in Update-Files",
       [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), neu + QStringLiteral("/passwd"))); }},
      {"Unterordner als Verkn\xc3\xbcpfung nach drau\xc3\x9f" "en",
       [&] {
         // With sub as a link, writing prog/sub/daten.cfg would change draussen/daten.cfg.
         ASSERT_TRUE(QDir(prog + QStringLiteral("/sub")).removeRecursively());
         ASSERT_TRUE(QFile::link(draussen, prog + QStringLiteral("/sub")));
       }},
      {"Datei als Verkn\xc3\xbcpfung nach drau\xc3\x9f" "en",
       [&] { ASSERT_TRUE(QFile::link(draussen + QStringLiteral("/daten.cfg"), prog + QStringLiteral("/lies.txt"))); }},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // Fresh trees for each case.
    ASSERT_TRUE(QDir(prog).removeRecursively());
    ASSERT_TRUE(QDir(vorher).removeRecursively());
    ASSERT_TRUE(QDir(neu).removeRecursively());
    dialoge().reset();
    baue();
    // Must run after baue and before cp, so that vorher contains the same link as prog.
    f.richteEin();
    FuehreAus(QStringLiteral("cp"), {QStringLiteral("-a"), prog, vorher});
    EXPECT_FALSE(InstallFiles(prog, wiz, haken, echtesDateisystem()));
    ASSERT_EQ(dialoge().gezeigt.size(), 1);  // refused before the backup question
    EXPECT_TRUE(dialoge().gezeigt[0].text.endsWith(QStringLiteral("Update wird abgebrochen!")));
    EXPECT_EQ(LeseDatei(draussen + QStringLiteral("/daten.cfg")), "fremd");
    unveraendert();
  }
}

TEST_F(InstallationTest, WartenLaeuftAufDerUhr) {
  TestUhr uhr;
  // A wait of 0 must not move the clock at all; one of 500 must move it by at least that much.
  WarteMilliSekunden(0);
  EXPECT_EQ(uhr.geschlafen, 0);
  WarteMilliSekunden(500);
  EXPECT_GE(uhr.geschlafen, 500);
}
