/*
 * Checks the backup taken before a program file is replaced, on real files in the test's
 * directory. ErstelleBAKDatei copies the existing program and its companion files (.BEM, .DZO) to
 * names derived from the rules, and its result tells the caller whether the replace may go ahead.
 * The tests then read the files back and compare the messages that the environment object
 * collected in its error list.
 */
#include "transfer/Sicherungskopie.h"

#include "support/TestHelpers.h"
#include "TestUmgebung.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

class SicherungskopieTest : public MilloraTest {
protected:
  // Default rules leave the backup switched off, as DoesNothingWhenOff relies on, so the other
  // tests start from this switched-on set and change single fields.
  SicherungsRegeln regeln() const {
    SicherungsRegeln r;
    r.BAKDateiErstellen = true;
    return r;
  }
  // Saves a program the way its writers do: backup first, then the replace.
  SicherungsErgebnis Sichere(const QString& datei, const QByteArray& inhalt, const SicherungsRegeln& r) {
    const SicherungsErgebnis e = ErstelleBAKDatei(datei, r, t.umgebung());
    // Only Fehler stops the save. KeinProgramm and Aus go on to the write, since there is either
    // nothing to lose or no backup wanted.
    if (e == SicherungsErgebnis::Fehler) return e;
    // QSaveFile writes to a temporary file and puts it in place at commit, so the old program
    // stays whole until then.
    QSaveFile f(datei);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
    EXPECT_TRUE(f.commit());
    return e;
  }
  static void SchreibSchutz(const QString& datei) {
    QFile::setPermissions(datei, QFileDevice::ReadOwner | QFileDevice::ReadUser);
  }
  TestUmgebung t;
};

} // namespace

TEST_F(SicherungskopieTest, ThreeSavesKeepTheSecondVersionWithItsCompanions) {
  const QString datei = pfad("PART1.CNC");
  const SicherungsRegeln r = regeln();
  // No PART1.CNC exists yet, so there is nothing to copy, but the save still writes the first
  // version.
  EXPECT_EQ(Sichere(datei, AlleBytes(), r), SicherungsErgebnis::KeinProgramm);
  SchreibeDatei(pfad("PART1.BEM"), "Bemerkung 1");
  SchreibeDatei(pfad("PART1.DZO"), "Doku 1");
  EXPECT_EQ(Sichere(datei, "zweite", r), SicherungsErgebnis::Erstellt);
  EXPECT_EQ(LeseDatei(pfad("PART1.BAK")), AlleBytes());  // byte-exact
  // Only the remark changes before the third save. The backup must therefore pair "Bemerkung 2"
  // with the unchanged "Doku 1".
  SchreibeDatei(pfad("PART1.BEM"), "Bemerkung 2");
  EXPECT_EQ(Sichere(datei, "dritte", r), SicherungsErgebnis::Erstellt);

  EXPECT_EQ(LeseDatei(datei), "dritte");
  EXPECT_EQ(LeseDatei(pfad("PART1.BAK")), "zweite");
  EXPECT_EQ(LeseDatei(pfad("PART1-BAK.BEM")), "Bemerkung 2");
  EXPECT_EQ(LeseDatei(pfad("PART1-BAK.DZO")), "Doku 1");
  EXPECT_EQ(LeseDatei(pfad("PART1.BEM")), "Bemerkung 2");  // copied, not moved
  EXPECT_TRUE(t.fehler.isEmpty());
  EXPECT_EQ(BakInfoText(".BAK"),
            "Info: vor dem Sichern, wurde vom bereits vorhandenen Programm eine Sicherungskopie (.BAK) erstellt!");
}

TEST_F(SicherungskopieTest, NamesFollowTemplateExtensionsAndSaveExtension) {
  SicherungsRegeln unter = regeln();
  unter.SicherungskopieModifizierung = QStringLiteral("ALT\\(%DATEINAME%)");
  SicherungsRegeln absolut = regeln();
  // The template carries a drive letter and backslashes, yet the copy is expected in Archiv below
  // the test's directory.
  absolut.SicherungskopieModifizierung = QStringLiteral("D:") + pfad("Archiv").replace(u'/', u'\\') + "\\(%DATEINAME%)";
  SicherungsRegeln ohneEndung = regeln();
  ohneEndung.DatenEXTSichern = QStringLiteral(".");
  SicherungsRegeln langeEndung = regeln();
  // The limit of ten applies to the companion's name only: the program's copy keeps .SICHERUNG123
  // whole, while the remark gets "-SICHERUNG1", nine letters and one digit.
  langeEndung.DatenEXTKopie = QStringLiteral(".SICHERUNG123");

  struct Fall {
    const char* name;
    SicherungsRegeln regeln;
    QString kopie, bemKopie;
  };
  const QList<Fall> faelle{
      {"subfolder of the program's folder", unter, "ALT/PART1.BAK", "ALT/PART1-BAK.BEM"},
      {"absolute folder", absolut, "Archiv/PART1.BAK", "Archiv/PART1-BAK.BEM"},
      {"programs without extension", ohneEndung, "PART1.CNC.BAK", "PART1.CNC-BAK.BEM"},
      {"at most ten characters of the extension", langeEndung, "PART1.SICHERUNG123", "PART1-SICHERUNG1.BEM"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    QDir(pfad("ALT")).removeRecursively();
    QDir(pfad("Archiv")).removeRecursively();
    const QString datei = pfad("PART1.CNC");
    SchreibeDatei(datei, "alt");
    // With "." as the save extension, the companion's ending is added to the full name,
    // PART1.CNC.BEM, instead of replacing .CNC.
    SchreibeDatei(pfad(f.regeln.DatenEXTSichern == "." ? "PART1.CNC.BEM" : "PART1.BEM"), "Bem");
    // Called directly and not through Sichere, so the program must still hold "alt" afterwards:
    // the backup copies and doesn't move.
    EXPECT_EQ(ErstelleBAKDatei(datei, f.regeln, t.umgebung()), SicherungsErgebnis::Erstellt);
    EXPECT_EQ(LeseDatei(pfad(f.kopie)), "alt");
    EXPECT_EQ(LeseDatei(pfad(f.bemKopie)), "Bem");
    EXPECT_EQ(LeseDatei(datei), "alt");
  }
  EXPECT_TRUE(t.fehler.isEmpty());
}

TEST_F(SicherungskopieTest, DoesNothingWhenOff) {
  SicherungsRegeln r;
  const QString datei = pfad("PART1.CNC");
  SchreibeDatei(datei, "alt");
  SchreibeDatei(pfad("PART1.BEM"), "Bem");
  EXPECT_EQ(ErstelleBAKDatei(datei, r, t.umgebung()), SicherungsErgebnis::Aus);
  // The program and its remark are the only files, so a copy of either would raise the count.
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(SicherungskopieTest, WriteProtectionOrAFailedCopyBlocksTheReplace) {
  const QString datei = pfad("PART1.CNC");
  SchreibeDatei(datei, "alt");
  SchreibeDatei(pfad("PART1.BAK"), "aelter");
  SchreibeDatei(pfad("PART1.BEM"), "Bem");
  SchreibSchutz(pfad("PART1.BAK"));
  EXPECT_EQ(Sichere(datei, "neu", regeln()), SicherungsErgebnis::Fehler);
  // An ASSERT, because the next lines index the first entry.
  ASSERT_EQ(t.fehler.size(), 1);
  EXPECT_EQ(t.fehler[0].first, "Fehler (119) Sicherungsdatei erstellen");
  EXPECT_EQ(t.fehler[0].second, "Fehler beim erstellen der Sicherungsdatei (" + pfad("PART1.BAK") +
                                    ") ist schreibgeschützt!");
  EXPECT_EQ(LeseDatei(datei), "alt");
  EXPECT_EQ(LeseDatei(pfad("PART1.BAK")), "aelter");
  EXPECT_FALSE(QFile::exists(pfad("PART1-BAK.BEM")));

  // The old backup becomes writable again, so the next failure can only come from the protected
  // program itself.
  QFile::setPermissions(pfad("PART1.BAK"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  SchreibSchutz(datei);
  EXPECT_EQ(Sichere(datei, "neu", regeln()), SicherungsErgebnis::Fehler);
  EXPECT_EQ(t.fehler.last().second, "Fehler beim erstellen der Sicherungsdatei (" + datei + ") ist schreibgeschützt!");
  EXPECT_EQ(LeseDatei(pfad("PART1.BAK")), "aelter");

  // The backup folder cannot be made: the old backup stays and the program is not replaced.
  QFile::setPermissions(datei, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // A plain file occupies the name ALT, so no folder of that name can be created.
  SchreibeDatei(pfad("ALT"), "eine Datei, kein Ordner");
  SicherungsRegeln r = regeln();
  r.SicherungskopieModifizierung = QStringLiteral("ALT\\(%DATEINAME%)");
  EXPECT_EQ(Sichere(datei, "neu", r), SicherungsErgebnis::Fehler);
  // Only the beginning is compared; the text after the exclamation mark is left open.
  EXPECT_TRUE(t.fehler.last().second.startsWith("Fehler beim erstellen der Sicherungsdatei (" + pfad("ALT/PART1.BAK") + ")! "));
  EXPECT_EQ(LeseDatei(datei), "alt");
  EXPECT_TRUE(IstDateiSchreibgeschuetzt(pfad("PART1.BAK")) == false);
  // A file that doesn't exist counts as not write-protected, which lets a first save or first
  // backup pass this check.
  EXPECT_FALSE(IstDateiSchreibgeschuetzt(pfad("fehlt.CNC")));
}
