/*
 * Drives TzipMil, the component that lists, packs and unpacks archives and reports to the user,
 * and compares its results with those of the real tools. A test sets the archive name, the target
 * or base folder and pointers to its own lists, queues answers for the dialogs and then starts one
 * operation. What comes back is read from the files on disk, from the messages that the scripted
 * dialogs recorded and from the OnProgress reports. Much of the checking concerns failures: wrong
 * passwords, damaged or cut archives, a full target and an abort must be told as expected and
 * leave no partial file.
 */
#include "shell/ZipMil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QCoreApplication>

#include <csignal>
#include <sys/resource.h>

#include "support/TestHelpers.h"

namespace {

class ZipMilTest : public MilloraTest {
protected:
  // A small tree: a nested file of 1536 bytes, an empty folder, a dot file, a non-ASCII name.
  QString Quelle() {
    const QString q = pfad(QStringLiteral("quelle"));
    // The finished tree has eight entries, four folders and four files. Dot files are added by the
    // tests that need them.
    QDir().mkpath(q + QStringLiteral("/doc/leer"));
    QDir().mkpath(q + QStringLiteral("/doc/tief/unten"));
    SchreibeDatei(q + QStringLiteral("/doc/readme.txt"), QByteArray(1536, 'x'));
    SchreibeDatei(q + QStringLiteral("/doc/tief/unten/O1.nc"), "%\nO1\nM30\n%\n");
    SchreibeDatei(q + QStringLiteral("/O1234.nc"), "%\nO1234\nG0 X0\nM30\n%\n");
    SchreibeDatei(q + QStringLiteral("/Maß übung.txt"), "ä");
    return q;
  }

  // Messages shown, as plain texts.
  QStringList Meldungen() const {
    // Reads the recorded dialogs in the order in which they were shown. The record grows until a
    // test resets or clears it.
    QStringList texte;
    for (const Nachricht& n : ScriptedDialogs::aktiv().gezeigt) texte << n.text;
    return texte;
  }

  // One progress report, reduced to the values that the tests compare.
  struct Bericht {
    TzipProgressStage stufe;
    qint64 wert;
    QString datei;
  };
  QList<Bericht> berichte;
  void Beobachte(TzipMil& zip) {
    // The lambda keeps a pointer to the fixture and appends to berichte. The list is not emptied
    // here, so a test that observes several runs has to clear it between them.
    zip.OnProgress = [this](TzipMil*, T7zInArchive*, T7zOutArchive*, qint64 wert, TzipProgressStage stufe,
                            const QString& datei) { berichte.append({stufe, wert, datei}); };
  }
};

// Runs a program and returns its output with standard error mixed in. The exit code is handed to
// the caller, which suits runs where a failure is a possible outcome. The wait ends after two
// minutes.
QString Ausgabe(const QString& programm, const QStringList& argumente, int* code = nullptr) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(programm, argumente);
  p.waitForFinished(120000);
  if (code) *code = p.exitCode();
  return QString::fromUtf8(p.readAll());
}

}  // namespace

TEST(ArchivFormat, ExtensionPicksTheHandler) {
  // Upper and lower case do not matter, and a missing or unknown extension falls back to the same
  // handler as zip. "a.b/ohne" shows that a dot in a folder name is not taken for an extension.
  const struct {
    const char* pfad;
    uint8_t xx;
  } faelle[] = {
      {"b.TGZ", 0xEF},      {"C:\\a\\b.TGZ", 0xEF}, {"/x/y.gz", 0xEF}, {"x.tar", 0xEE}, {"X.TAR", 0xEE},
      {"x.txt", 0x01},      {"ohne", 0x01},         {"a.b/ohne", 0x01}, {"a.zip", 0x01}, {"a.docx", 0xE5},
      {"a.DocX", 0xE5},     {"a.DOCX", 0xE5},       {"a.7z", 0x07},    {"a.tbz2", 0x02}, {"a.xz", 0x0C},
      {"a.z", 0x05},        {"a.cpio", 0xED},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.pfad);
    EXPECT_EQ(ArchiveFormatFromExtension(QString::fromUtf8(f.pfad)), sz::FormatKlasse(f.xx));
  }
}

TEST(ArchivFormat, KilobyteTexts) {
  // Bytes are divided by 1024 and written with three decimals in German notation: 1536 gives 1,500
  // and 1000 gives 0,977. Seven significant digits are kept, so 123456789 / 1024 = 120563,27 is
  // shown as 120.563,300.
  const struct {
    quint64 bytes;
    const char* text;
  } faelle[] = {
      {0, "0,000"},        {1024, "1,000"},           {1536, "1,500"},
      {1048576, "1.024,000"}, {1000, "0,977"},        {123456789, "120.563,300"},
      // beyond seven digits the number is rounded, never written as an exponent
      {quint64(1) << 40, "1.073.742.000,000"},
  };
  for (const auto& f : faelle) EXPECT_EQ(KilobyteText(f.bytes), QString::fromUtf8(f.text)) << f.bytes;
  // 0x27 is 0x20 + 0x04 + 0x02 + 0x01, the archive, system, hidden and read-only bits. The
  // directory bit 0x10 has no letter.
  EXPECT_EQ(AttributBuchstaben(0x27), QStringLiteral("RHSA"));
  EXPECT_EQ(AttributBuchstaben(0x10), QString());
}

// Our records of archives made by zip and 7z agree with "7z l -slt".
TEST_F(ZipMilTest, ListingMatchesSevenZip) {
  const QString quelle = Quelle();
  const QString zip = pfad(QStringLiteral("x.zip")), sieben = pfad(QStringLiteral("x.7z"));
  FuehreAus(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cd \"$1\" && zip -r -q \"$2\" ."),
                                   QStringLiteral("sh"), quelle, zip});
  FuehreAus(QStringLiteral("7z"), {QStringLiteral("a"), QStringLiteral("-bd"), sieben, quelle + QStringLiteral("/*")});
  for (const QString& archiv : {zip, sieben}) {
    SCOPED_TRACE(archiv.toStdString());
    // Blocks of "Name = Wert" after the "----------" line.
    QMap<QString, QMap<QString, QString>> erwartet;
    QString aktuell;
    bool drin = false;
    for (const QString& roh : Ausgabe(QStringLiteral("7z"), {QStringLiteral("l"), QStringLiteral("-slt"),
                                                             QStringLiteral("-sccUTF-8"), archiv})
                                  .split(QLatin1Char('\n'))) {
      const QString zeile = roh.trimmed();
      // The dashes contain no " = ", so this line itself falls out at the check below and reading
      // starts with the next one.
      if (zeile == QLatin1String("----------")) drin = true;
      const qsizetype gleich = zeile.indexOf(QLatin1String(" = "));
      if (!drin || gleich < 0) continue;
      // The current path is switched before the value is stored, so the Path line already lands in
      // its own block.
      if (zeile.startsWith(QLatin1String("Path = "))) aktuell = zeile.mid(gleich + 3);
      erwartet[aktuell][zeile.left(gleich)] = zeile.mid(gleich + 3);
    }
    QList<TArchivEintrag> liste;
    // Hides the path of the same name outside the loop; in here the archive's path is in archiv.
    TzipMil zip;
    // The component fills the caller's list through this pointer, so it has to be set before the
    // names are read and must stay alive meanwhile.
    zip.Fileliste = &liste;
    zip.SetArchivname(archiv);
    Beobachte(zip);
    zip.DecompressFileNames();
    // Checked before the entries, since a missing or doubled one could otherwise slip past the
    // lookup by path.
    ASSERT_EQ(liste.size(), erwartet.size());
    for (const TArchivEintrag& e : liste) {
      SCOPED_TRACE(e.s[7].toStdString());
      ASSERT_TRUE(erwartet.contains(e.s[7]));
      const auto& w = erwartet[e.s[7]];
      const bool ordner = w.value(QStringLiteral("Folder")) == QLatin1String("+") ||
                          w.value(QStringLiteral("Attributes")).startsWith(QLatin1Char('D'));
      EXPECT_EQ(e.Typ, ordner ? 1u : 0u);
      // Column 0 is the last part of the full path in column 7.
      EXPECT_EQ(e.s[0], e.s[7].section(QLatin1Char('/'), -1));
      if (!ordner) {
        EXPECT_EQ(e.Size, w.value(QStringLiteral("Size")).toULongLong());
        EXPECT_EQ(e.s[5], KilobyteText(e.Size));
        // In a solid 7z block the packed size may be printed empty; the lookup then finds nothing,
        // which converts to 0 and is expected as "0,000".
        EXPECT_EQ(e.s[4], KilobyteText(w.value(QStringLiteral("Packed Size")).toULongLong()));
      } else {
        EXPECT_EQ(e.s[1], QStringLiteral("Dateiordner"));
        // Folders show a bare "0" and not the formatted "0,000" of an empty file.
        EXPECT_EQ(e.s[5], QStringLiteral("0"));
      }
      EXPECT_EQ(e.DateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                w.value(QStringLiteral("Modified")).left(19));
      EXPECT_EQ((e.Attr & 0x10) != 0, w.value(QStringLiteral("Attributes")).startsWith(QLatin1Char('D')));
    }
    // Points into liste, which is not changed again before the pointer was used for the last time.
    const TArchivEintrag* readme = nullptr;
    for (const TArchivEintrag& e : liste)
      if (e.s[7] == QLatin1String("doc/readme.txt")) readme = &e;
    ASSERT_TRUE(readme);
    EXPECT_EQ(readme->s[1], QStringLiteral("txt-Datei"));
    EXPECT_EQ(readme->s[2], QStringLiteral("doc"));
    EXPECT_EQ(readme->s[5], QStringLiteral("1,500"));
    EXPECT_EQ(readme->s[3], readme->DateTime.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    ASSERT_GE(berichte.size(), 2);
    EXPECT_EQ(berichte.first().stufe, pszipStarting);
    // The start report carries the number of entries, the later extent of a progress bar.
    EXPECT_EQ(berichte.first().wert, liste.size());
    EXPECT_EQ(berichte.first().datei, QFileInfo(archiv).fileName());
    EXPECT_EQ(berichte.last().stufe, pszipEnding);
    // The second archive is observed into the same list, whose first element must again be its
    // start report.
    berichte.clear();
  }
}

// Odd entries: a folder listed twice, a name written with "\", a long extension.
TEST_F(ZipMilTest, ListingOfOddEntries) {
  const QString archiv = pfad(QStringLiteral("odd.zip"));
  // Writes four entries. Zip allows two entries of the same name, and the backslash in doc\readme
  // is part of the stored name, as some packers write it.
  FuehreAus(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w')
z.writestr('doc/', '')
z.writestr('doc/', '')
z.writestr('doc\\readme', 'x' * 10)
z.writestr('a.abcdefghijklmnopqrstuvwxy', 'x')
z.close())"), archiv});
  QList<TArchivEintrag> liste;
  TzipMil zip;
  zip.Fileliste = &liste;
  zip.SetArchivname(archiv);
  zip.DecompressFileNames();
  // The repeated folder appears one time, which leaves three rows out of four entries.
  ASSERT_EQ(liste.size(), 3);
  EXPECT_EQ(liste[0].Typ, 1u);
  EXPECT_EQ(liste[0].s[7], QStringLiteral("doc"));
  EXPECT_EQ(liste[1].s[7], QStringLiteral("doc/readme"));
  EXPECT_EQ(liste[1].s[0], QStringLiteral("readme"));
  // A name without an extension gives the type text with nothing before the hyphen.
  EXPECT_EQ(liste[1].s[1], QStringLiteral("-Datei"));
  EXPECT_EQ(liste[1].s[2], QStringLiteral("doc"));
  // The extension has 25 letters, a to y; the type column keeps the first 20, a to t.
  EXPECT_EQ(liste[2].s[1], QStringLiteral("abcdefghijklmnopqrst-Datei"));
  EXPECT_TRUE(Meldungen().isEmpty());

  // A text file is no archive: the listing stays empty and silent, the test says no.
  SchreibeDatei(pfad(QStringLiteral("text.zip")), "kein Archiv\n");
  liste.clear();
  zip.SetArchivname(pfad(QStringLiteral("text.zip")));
  zip.DecompressFileNames();
  EXPECT_TRUE(liste.isEmpty());
  EXPECT_TRUE(Meldungen().isEmpty());
  // Both files are called .zip, so the answer has to come from their contents.
  EXPECT_FALSE(zip.IsFileArchiveZip(pfad(QStringLiteral("text.zip"))));
  EXPECT_TRUE(zip.IsFileArchiveZip(archiv));
}

// Our zip, 7z and tar pass the real tools and hold exactly the batch.
TEST_F(ZipMilTest, PackedArchivesPassTheRealTools) {
  const QString quelle = Quelle();
  SchreibeDatei(quelle + QStringLiteral("/.versteckt"), "x");
  SchreibeDatei(quelle + QStringLiteral("/doc/.auch"), "x");
  // The lines mix a folder, marked by its trailing slash, with single files, as a selection in a
  // file list would.
  QStringList zeilen = {quelle + QStringLiteral("/doc/"), quelle + QStringLiteral("/O1234.nc"),
                        quelle + QStringLiteral("/Maß übung.txt")};
  for (const QString& endung : {QStringLiteral("zip"), QStringLiteral("7z"), QStringLiteral("tar")}) {
    SCOPED_TRACE(endung.toStdString());
    const QString archiv = pfad(QStringLiteral("neu.") + endung);
    TzipMil zip;
    zip.SetArchivname(archiv);
    // The base folder is cut from the front of the paths: quelle/doc/readme.txt is stored as
    // doc/readme.txt.
    zip.SetZielverzeichnis(quelle + QLatin1Char('/'));
    zip.StringList = &zeilen;
    Beobachte(zip);
    // The observer appends, so the reports of the previous format are dropped before this run is
    // counted.
    berichte.clear();
    zip.CompressAtStringList(false);
    EXPECT_TRUE(Meldungen().isEmpty()) << Meldungen().join(u'\n').toStdString();
    int code = -1;
    const QString test = Ausgabe(QStringLiteral("7z"), {QStringLiteral("t"), archiv}, &code);
    EXPECT_EQ(code, 0) << test.toStdString();
    if (endung == QLatin1String("zip")) {
      const QString t = Ausgabe(QStringLiteral("unzip"), {QStringLiteral("-t"), archiv}, &code);
      EXPECT_EQ(code, 0) << t.toStdString();
    }
    // bsdtar reads zip, 7z and tar alike, so one listing format serves the three rounds.
    QStringList namen = Ausgabe(QStringLiteral("bsdtar"), {QStringLiteral("-tf"), archiv}).split(u'\n', Qt::SkipEmptyParts);
    for (QString& n : namen)
      if (n.endsWith(u'/')) n.chop(1);
    namen.sort();
    // The folder named in the list gets no entry of its own; its contents and sub-folders do.
    QStringList erwartet = {QStringLiteral("Maß übung.txt"), QStringLiteral("O1234.nc"), QStringLiteral("doc/leer"),
                            QStringLiteral("doc/readme.txt"), QStringLiteral("doc/tief"), QStringLiteral("doc/tief/unten"),
                            QStringLiteral("doc/tief/unten/O1.nc")};
    erwartet.sort();
    EXPECT_EQ(namen, erwartet);
    const QString aus = pfad(QStringLiteral("aus-") + endung);
    // 7z expects the output folder directly after -o, without a blank.
    FuehreAus(QStringLiteral("7z"), {QStringLiteral("x"), QStringLiteral("-bd"), QStringLiteral("-o") + aus, archiv});
    QFile::remove(quelle + QStringLiteral("/.versteckt"));
    // Compares the unpacked tree with the source, contents and empty folders included. Dot names
    // are excluded, since they were left out when packing.
    const QString diff = Ausgabe(QStringLiteral("diff"), {QStringLiteral("-r"), QStringLiteral("-x"), QStringLiteral(".*"),
                                                          quelle, aus}, &code);
    EXPECT_EQ(code, 0) << diff.toStdString();
    // Put back so that the next format is again packed from a folder holding a hidden file.
    SchreibeDatei(quelle + QStringLiteral("/.versteckt"), "x");
    // Six reports: the start, four in between that begin with the folder doc and finish on the
    // value 3, the number of lines, and the end.
    ASSERT_EQ(berichte.size(), 6);
    EXPECT_EQ(berichte[0].stufe, pszipStarting);
    EXPECT_EQ(berichte[1].datei, QStringLiteral("doc"));
    EXPECT_EQ(berichte[4].wert, 3);
    EXPECT_EQ(berichte[5].stufe, pszipEnding);
  }
}

TEST_F(ZipMilTest, PackingAsksBeforeReplacingAndCutsOnlyTheBase) {
  const QString quelle = Quelle();
  const QString archiv = pfad(QStringLiteral("alt.zip"));
  SchreibeDatei(archiv, "alter Inhalt");
  const QString fremd = pfad(QStringLiteral("woanders.txt"));
  SchreibeDatei(fremd, "fremd");
  // One file lies below the base folder and the other outside it, which decides how their names
  // are stored.
  QStringList zeilen = {quelle + QStringLiteral("/O1234.nc"), fremd};
  TzipMil zip;
  zip.SetArchivname(archiv);
  zip.SetZielverzeichnis(quelle + QLatin1Char('/'));
  zip.StringList = &zeilen;
  Beobachte(zip);
  // Answers are queued beforehand because the question comes up in the middle of the call.
  dialoge().antworte(dlg::Abbrechen);
  zip.CompressAtStringList(false);
  EXPECT_EQ(LeseDatei(archiv), "alter Inhalt");
  // Cancelling happens before any work: not even a start report is sent.
  EXPECT_TRUE(berichte.isEmpty());
  ASSERT_EQ(Meldungen().size(), 1);
  EXPECT_TRUE(Meldungen()[0].endsWith(QStringLiteral("Datei existiert bereits, überschreiben?")));

  dialoge().antworte(dlg::Ja);
  zip.CompressAtStringList(false);
  QStringList namen = Ausgabe(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archiv}).split(u'\n', Qt::SkipEmptyParts);
  namen.sort();
  // The name below the base loses the base; the file outside it is stored under its bare file
  // name.
  EXPECT_EQ(namen, (QStringList{QStringLiteral("O1234.nc"), QStringLiteral("woanders.txt")}));
}

// A failed write leaves the old archive as it was and says so: gzip takes one file only.
TEST_F(ZipMilTest, FailedPackingKeepsTheOldArchive) {
  const QString quelle = Quelle();
  const QString archiv = pfad(QStringLiteral("alt.gz"));
  SchreibeDatei(archiv, "alter Inhalt");
  QStringList zeilen = {quelle + QStringLiteral("/O1234.nc"), quelle + QStringLiteral("/doc/readme.txt")};
  TzipMil zip;
  zip.SetArchivname(archiv);
  zip.SetZielverzeichnis(quelle + QLatin1Char('/'));
  zip.StringList = &zeilen;
  // With true an existing archive is replaced without a question, so the one message counted below
  // is the error.
  zip.CompressAtStringList(true);
  EXPECT_EQ(LeseDatei(archiv), "alter Inhalt");
  ASSERT_EQ(Meldungen().size(), 1);
  EXPECT_TRUE(Meldungen()[0].startsWith(QStringLiteral("Fehler beim Packen des Archivs\r\n") + archiv +
                                        QStringLiteral("\r\nFehlerhaftes Archiv: ")))
      << Meldungen()[0].toStdString();
  // Hidden files are listed as well, so a temporary file left beside the archive would show up
  // here.
  EXPECT_EQ(QDir(pfad(QString())).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("alt.gz")});
}

TEST_F(ZipMilTest, PasswordAskedOnceWrongOneLeavesNoFile) {
  const QString quelle = Quelle();
  const QString archiv = pfad(QStringLiteral("geheim.7z"));
  FuehreAus(QStringLiteral("7z"), {QStringLiteral("a"), QStringLiteral("-bd"), QStringLiteral("-pSecret"), archiv,
                                   quelle + QStringLiteral("/*")});
  QList<TArchivEintrag> liste;
  TzipMil zip;
  zip.Fileliste = &liste;
  zip.SetArchivname(archiv);
  zip.DecompressFileNames();
  // The names are not encrypted, so the eight entries of the tree can be listed without the
  // password.
  EXPECT_EQ(liste.size(), 8);

  zip.SetZielverzeichnis(pfad(QStringLiteral("gut")));
  dialoge().antworteEingabe(QStringLiteral("Secret"));
  zip.DecompressAll(true, false);
  // The counter was not reset after the listing, so this one question belongs to the extraction,
  // although several files needed the password.
  EXPECT_EQ(dialoge().eingabeFragen, 1);
  EXPECT_TRUE(Meldungen().isEmpty()) << Meldungen().join(u'\n').toStdString();
  EXPECT_EQ(LeseDatei(pfad(QStringLiteral("gut/doc/readme.txt"))), QByteArray(1536, 'x'));

  // Clears the recorded messages and the question counter, so that the second run is counted from
  // zero.
  dialoge().reset();
  zip.SetZielverzeichnis(pfad(QStringLiteral("falsch")));
  dialoge().antworteEingabe(QStringLiteral("falsch"));
  zip.DecompressAll(true, false);
  EXPECT_EQ(dialoge().eingabeFragen, 1);
  ASSERT_EQ(Meldungen().size(), 1);
  EXPECT_TRUE(Meldungen()[0].startsWith(QStringLiteral("Fehler beim Entpacken des Archivs\r\n") + archiv));
  // A wrong key shows as a wrong password or just as bad data, depending on what the library can
  // tell; either text is accepted.
  EXPECT_TRUE(Meldungen()[0].contains(QStringLiteral("falsches Passwort")) ||
              Meldungen()[0].contains(QStringLiteral("Daten fehlerhaft")))
      << Meldungen()[0].toStdString();
  // Looks for files at the top level, hidden ones included; folders that were already created do
  // not count.
  EXPECT_TRUE(QDir(pfad(QStringLiteral("falsch"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
  EXPECT_FALSE(QFile::exists(pfad(QStringLiteral("falsch/O1234.nc"))));
}

// Cancel at the first of two existing files: DecompressAll skips both and goes on,
// DecompressAtStringList stops there.
TEST_F(ZipMilTest, CancelInTheOverwriteQuestion) {
  const QString archiv = pfad(QStringLiteral("a.zip"));
  FuehreAus(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w')
for n in ['1.txt', '2.txt', '3.txt', '4.txt']: z.writestr(n, 'neu ' + n)
z.close())"), archiv});
  for (const bool alle : {true, false}) {
    SCOPED_TRACE(alle);
    dialoge().reset();
    // Separate folders for the two rounds, so files from the first cannot cause questions in the
    // second.
    const QString ziel = pfad(alle ? QStringLiteral("alle") : QStringLiteral("liste"));
    QDir().mkpath(ziel);
    SchreibeDatei(ziel + QStringLiteral("/2.txt"), "alt");
    SchreibeDatei(ziel + QStringLiteral("/3.txt"), "alt");
    // "1.TXT" is spelled differently from the entry 1.txt and must still select it, as the check
    // of that file below shows.
    QStringList zeilen = {QStringLiteral("1.TXT"), QStringLiteral("2.txt"), QStringLiteral("3.txt"), QStringLiteral("4.txt")};
    TzipMil zip;
    zip.SetArchivname(archiv);
    zip.SetZielverzeichnis(ziel);
    zip.StringList = &zeilen;
    // One answer is queued though two files are in the way. The single message expected below
    // shows that no second question followed.
    dialoge().antworte(dlg::Abbrechen);
    if (alle) zip.DecompressAll(false, false);
    else zip.DecompressAtStringList(false, false);
    ASSERT_EQ(Meldungen().size(), 1);
    EXPECT_EQ(Meldungen()[0], QStringLiteral("Archiv:\r\n\r\na.zip\r\n\r\nentpacken.\r\n\r\n\r\nDatei:\r\n\r\n2.txt\r\n\r\n"
                                             "existiert bereits, überschreiben?"));
    EXPECT_EQ(LeseDatei(ziel + QStringLiteral("/1.txt")), "neu 1.txt");
    EXPECT_EQ(LeseDatei(ziel + QStringLiteral("/2.txt")), "alt");
    EXPECT_EQ(LeseDatei(ziel + QStringLiteral("/3.txt")), "alt");
    // The file after the two existing ones tells the variants apart: it arrives in the first and
    // is missing in the second.
    EXPECT_EQ(QFile::exists(ziel + QStringLiteral("/4.txt")), alle);
  }
}

TEST_F(ZipMilTest, AttributesAndFilesInTheWay) {
  const QString quelle = Quelle();
  // The file is packed without write permission for its owner, a mode that the extraction has to
  // bring back.
  QFile::setPermissions(quelle + QStringLiteral("/O1234.nc"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  QFile::setPermissions(quelle + QStringLiteral("/Maß übung.txt"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
  const QString archiv = pfad(QStringLiteral("attr.zip"));
  FuehreAus(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cd \"$1\" && zip -r -q \"$2\" ."),
                                   QStringLiteral("sh"), quelle, archiv});
  // The archive already holds the old mode, so changing the source now does not affect what is
  // extracted.
  QFile::setPermissions(quelle + QStringLiteral("/O1234.nc"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QString ziel = pfad(QStringLiteral("ziel"));
  TzipMil zip;
  zip.SetArchivname(archiv);
  zip.SetZielverzeichnis(ziel);
  Beobachte(zip);
  // The first argument replaces existing files without asking; the second applies the attributes
  // stored in the archive.
  zip.DecompressAll(true, true);
  EXPECT_TRUE(Meldungen().isEmpty()) << Meldungen().join(u'\n').toStdString();
  const auto rechte = QFile::permissions(ziel + QStringLiteral("/O1234.nc"));
  EXPECT_FALSE(rechte & QFileDevice::WriteOwner);
  EXPECT_TRUE(rechte & QFileDevice::ExeOwner);
  // Never world-writable, whatever the archive says.
  EXPECT_FALSE(QFile::permissions(ziel + QStringLiteral("/Maß übung.txt")) & QFileDevice::WriteOther);
  int ordnerBerichte = 0;
  // With attributes wanted, folder entries are reported as running too; it is enough that one of
  // these two names appears.
  for (const auto& b : berichte)
    if (b.stufe == pszipRunning && (b.datei == QLatin1String("leer") || b.datei == QLatin1String("doc"))) ++ordnerBerichte;
  EXPECT_GT(ordnerBerichte, 0);

  // The read-only file stays in the way: the extraction ends with the message.
  QStringList zeilen = {QStringLiteral("O1234.nc")};
  zip.StringList = &zeilen;
  // Permission to overwrite does not extend to a read-only file, so this run ends in an error.
  zip.DecompressAtStringList(true, true);
  ASSERT_EQ(Meldungen().size(), 1);
  EXPECT_TRUE(Meldungen()[0].startsWith(QStringLiteral("Fehler beim Entpacken des Archivs\r\n") + archiv + QStringLiteral("\r\n")));
  // The file left in place still has its full contents and was not emptied by the failed attempt.
  EXPECT_EQ(LeseDatei(ziel + QStringLiteral("/O1234.nc")), LeseDatei(quelle + QStringLiteral("/O1234.nc")));

  // Without attributes no Running for folder entries.
  berichte.clear();
  // A fresh target keeps the read-only file of the first extraction from stopping this one.
  zip.SetZielverzeichnis(pfad(QStringLiteral("ohne")));
  zip.DecompressAll(true, false);
  for (const auto& b : berichte) EXPECT_NE(b.datei, QStringLiteral("leer"));
}

// A damaged entry is reported and leaves no file; an older file of that name stays.
TEST_F(ZipMilTest, DamagedEntryIsReportedAndRemoved) {
  const QString archiv = pfad(QStringLiteral("kaputt.zip"));
  // The data is stored uncompressed, so the hundred B's can be found in the file. Changing the
  // byte at offset 50 keeps the length and the structure intact, and just the checksum reveals the
  // damage.
  FuehreAus(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED)
z.writestr('gut.txt', 'A' * 100)
z.writestr('boese.txt', 'B' * 100)
z.close()
d = bytearray(open(sys.argv[1], 'rb').read())
i = d.find(b'B' * 100)
d[i + 50] = ord('C')
open(sys.argv[1], 'wb').write(d))"), archiv});
  const QString ziel = pfad(QStringLiteral("ziel"));
  QDir().mkpath(ziel);
  SchreibeDatei(ziel + QStringLiteral("/boese.txt"), "alt");
  TzipMil zip;
  zip.SetArchivname(archiv);
  zip.SetZielverzeichnis(ziel);
  // Overwriting is allowed here, and still the old boese.txt must survive, because its replacement
  // turns out to be damaged.
  zip.DecompressAll(true, false);
  ASSERT_EQ(Meldungen().size(), 1);
  EXPECT_TRUE(Meldungen()[0].contains(QStringLiteral("boese.txt: CRC-Fehler"))) << Meldungen()[0].toStdString();
  EXPECT_EQ(LeseDatei(ziel + QStringLiteral("/gut.txt")), QByteArray(100, 'A'));
  EXPECT_EQ(LeseDatei(ziel + QStringLiteral("/boese.txt")), "alt");
  // Two files, gut.txt and the old boese.txt; a leftover temporary file would raise the number.
  EXPECT_EQ(QDir(ziel).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(ZipMilTest, MessagesForMissingNamesAndLibrary) {
  TzipMil zip;
  zip.SetArchivname(pfad(QStringLiteral("a.zip")));
  // The archive does not exist yet, but the message expected is about the missing target, so the
  // target is checked before the file is opened.
  zip.DecompressAll(false, false);
  zip.DecompressAtStringList(false, false);
  ASSERT_EQ(Meldungen().size(), 2);
  EXPECT_EQ(Meldungen()[0], QStringLiteral("Fehler beim Entpacken des Archivs\r\nEs ist kein Zielverzeichnis angegeben!"));
  dialoge().reset();
  // Now the target is set and the archive name is empty, which leads to the other message.
  zip.SetArchivname(QString());
  zip.SetZielverzeichnis(pfad(QStringLiteral("z")));
  zip.DecompressAll(false, false);
  EXPECT_EQ(Meldungen(), QStringList{QStringLiteral("Fehler beim Entpacken des Archivs\r\nEs ist kein Archiv Name angegeben!")});

  dialoge().reset();
  SchreibeDatei(pfad(QStringLiteral("a.zip")), "kein Archiv");
  zip.SetArchivname(pfad(QStringLiteral("a.zip")));
  zip.DecompressAll(false, false);
  ASSERT_EQ(Meldungen().size(), 1);
  EXPECT_EQ(Meldungen()[0], QStringLiteral("Fehler beim Entpacken des Archivs\r\n") + pfad(QStringLiteral("a.zip")) +
                                QStringLiteral("\r\nFehlerhaftes Archiv: Unzulässige Funktion."));

  dialoge().reset();
  // The same object has used a working library before; the new path must take effect with the next
  // call and not be hidden by the one loaded earlier.
  zip.Bibliothek = QStringLiteral("/nirgends/7z.so");
  zip.DecompressAll(false, false);
  ASSERT_EQ(Meldungen().size(), 1);
  EXPECT_TRUE(Meldungen()[0].endsWith(QStringLiteral("Fehler beim Laden der Bibliothek /nirgends/7z.so")));
}

// Each component gets the progress of its own extraction.
TEST_F(ZipMilTest, ProgressGoesToTheRunningComponent) {
  const QString archiv = pfad(QStringLiteral("a.zip"));
  FuehreAus(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w')
z.writestr('1.txt', '1')
z.writestr('2.txt', '2')
z.close())"), archiv});
  TzipMil erste, zweite;
  int beiErster = 0;
  erste.OnProgress = [&](TzipMil* s, T7zInArchive*, T7zOutArchive*, qint64, TzipProgressStage stufe, const QString&) {
    // The sender is passed along with each report, so a shared handler could tell the components
    // apart.
    EXPECT_EQ(s, &erste);
    beiErster += stufe != pszipBytes;  // the bytes come as often as the time allows
  };
  Beobachte(zweite);
  erste.SetArchivname(archiv);
  erste.SetZielverzeichnis(pfad(QStringLiteral("z")));
  erste.DecompressAll(true, false);
  EXPECT_EQ(beiErster, 4);
  // The second component is observed but not started; a report in its list would have been sent to
  // the wrong one.
  EXPECT_TRUE(berichte.isEmpty());
}

// A 7z of many LZMA2 blocks, which the library would decode in threads of its
// own: every progress report still comes on the extracting thread, which may
// paint and ask, and the bytes move the bar more than once.
TEST_F(ZipMilTest, ProgressOfAThreadedDecoderComesOnTheExtractingThread) {
  const QString quelle = pfad(QStringLiteral("q"));
  QDir().mkpath(quelle);
  {
    // The inner block closes the file before 7z reads it.
    QFile f(quelle + QStringLiteral("/NULLEN.BIN"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Growing an empty file by resize fills it with zeros: 768 MiB that compress to very little.
    ASSERT_TRUE(f.resize(qint64(768) << 20));
  }
  const QString archiv = pfad(QStringLiteral("n.7z"));
  // Fast compression with four threads splits the data into separate LZMA2 blocks, which is what
  // makes decoding in threads possible.
  FuehreAus(QStringLiteral("7z"), {QStringLiteral("a"), QStringLiteral("-bd"), QStringLiteral("-bso0"), QStringLiteral("-mx=1"),
                                   QStringLiteral("-mmt=4"), archiv, quelle + QStringLiteral("/NULLEN.BIN")});
  // The extraction writes the same 768 MiB again, so the source is removed first to halve the
  // space needed.
  QFile::remove(quelle + QStringLiteral("/NULLEN.BIN"));
  TzipMil zip;
  int bytes = 0, fremd = 0;
  zip.OnProgress = [&](TzipMil*, T7zInArchive*, T7zOutArchive*, qint64, TzipProgressStage stufe, const QString&) {
    // Counts reports that arrive on another thread than the application's, on which this test
    // runs.
    fremd += QThread::currentThread() != QCoreApplication::instance()->thread();
    bytes += stufe == pszipBytes;
  };
  zip.SetArchivname(archiv);
  zip.SetZielverzeichnis(pfad(QStringLiteral("z")));
  zip.DecompressAll(true, false);
  EXPECT_EQ(fremd, 0);
  EXPECT_GE(bytes, 2);
  EXPECT_EQ(QFileInfo(pfad(QStringLiteral("z/NULLEN.BIN"))).size(), qint64(768) << 20);
  QFile::remove(pfad(QStringLiteral("z/NULLEN.BIN")));
}

// What a tar made by the real tar holds besides files: its own folder "."
// is the target and passes silently; hard links, devices and FIFOs make no
// empty files but are named.
TEST_F(ZipMilTest, TarMitPunktLinksUndGeraeten) {
  const QString q = pfad(QStringLiteral("q"));
  QDir().mkpath(q + QStringLiteral("/sub"));
  SchreibeDatei(q + QStringLiteral("/a.txt"), "hallo");
  SchreibeDatei(q + QStringLiteral("/sub/b.txt"), "b");
  const QString punkt = pfad(QStringLiteral("punkt.tar"));
  // Packing "." makes tar store the folder itself as an entry and put "./" before the other names.
  Ausgabe(QStringLiteral("tar"), {QStringLiteral("-C"), q, QStringLiteral("-cf"), punkt, QStringLiteral(".")});
  const QString sonder = pfad(QStringLiteral("sonder.tar"));
  FuehreAus(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, tarfile, io
t = tarfile.open(sys.argv[1], 'w')
ti = tarfile.TarInfo('a.txt'); ti.size = 5; t.addfile(ti, io.BytesIO(b'hallo'))
ti = tarfile.TarInfo('hart.txt'); ti.type = tarfile.LNKTYPE; ti.linkname = 'a.txt'; t.addfile(ti)
ti = tarfile.TarInfo('null'); ti.type = tarfile.CHRTYPE; ti.devmajor = 1; ti.devminor = 3; t.addfile(ti)
ti = tarfile.TarInfo('rohr'); ti.type = tarfile.FIFOTYPE; t.addfile(ti)
t.close())"), sonder});
  // One archive with the fragments its message must contain and the exact names expected in the
  // target. An empty list of fragments means that no message may appear.
  const struct {
    QString archiv;
    QStringList meldung;
    QStringList dateien;
  } faelle[] = {
      {punkt, {}, {QStringLiteral("a.txt"), QStringLiteral("sub")}},
      {sonder,
       {QStringLiteral("hart.txt: harter Link auf \"a.txt\" übergangen"), QStringLiteral("null: Gerätedatei übergangen"),
        QStringLiteral("rohr: FIFO übergangen")},
       {QStringLiteral("a.txt")}},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.archiv.toStdString());
    // The same result is wanted from extracting everything and from extracting the names that the
    // listing gave.
    for (const bool auswahl : {false, true}) {
      dialoge().reset();
      const QString ziel = pfad(QStringLiteral("ziel%1").arg(auswahl));
      // The folder name depends on the kind of run alone, so the second archive would find the
      // files of the first.
      QDir(ziel).removeRecursively();
      TzipMil zip;
      QList<TArchivEintrag> liste;
      zip.Fileliste = &liste;
      zip.SetArchivname(f.archiv);
      zip.SetZielverzeichnis(ziel);
      QStringList namen;
      if (auswahl) {
        zip.DecompressFileNames();
        // The listed paths go back unchanged as the selection, so they have to match the entries
        // again, also where the archive stores "./a.txt".
        for (const TArchivEintrag& e : liste) namen << e.s[7];
        zip.StringList = &namen;
        zip.DecompressAtStringList(true, false);
      } else {
        zip.DecompressAll(true, false);
      }
      const QStringList m = Meldungen();
      if (f.meldung.isEmpty()) {
        EXPECT_EQ(m, QStringList());
      } else {
        // Several skipped entries are gathered in one message instead of one dialog for each.
        ASSERT_EQ(m.size(), 1);
        for (const QString& t : f.meldung) EXPECT_TRUE(m[0].contains(t)) << m[0].toStdString();
      }
      // The System flag makes Qt list FIFOs, devices and broken links as well, which would
      // otherwise go unnoticed here.
      EXPECT_EQ(QDir(ziel).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), f.dateien);
      EXPECT_EQ(LeseDatei(ziel + QStringLiteral("/a.txt")), "hallo");
    }
  }
}

// A target that takes no more ends the extraction with the system's reason,
// not as a damaged archive, and leaves no part of the entry behind. The limit
// of the file size stands in for a full disk.
TEST_F(ZipMilTest, VollesZielNenntDenGrund) {
  const QString archiv = pfad(QStringLiteral("bombe.zip"));
  // Eight MiB of zeros deflate to a few kilobytes, so the archive is small and just the unpacked
  // entry exceeds the limit.
  FuehreAus(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)
z.writestr('klein.txt', 'k')
z.writestr('gross.bin', b'\0' * (8 << 20))
z.close())"), archiv});
  const QString ziel = pfad(QStringLiteral("ziel"));
  QDir().mkpath(ziel);
  TzipMil zip;
  zip.SetArchivname(archiv);
  zip.SetZielverzeichnis(ziel);
  struct rlimit alt{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &alt), 0);
  // Exceeding the limit raises SIGXFSZ, whose default action ends the process. Once it is ignored,
  // the write fails with an error code that the extraction can report.
  const auto altesSignal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit grenze = alt;
  // The soft limit becomes 1 MiB: klein.txt with its one byte fits, gross.bin does not. The hard
  // limit stays as it was, so the old value can be restored without special rights.
  grenze.rlim_cur = 1 << 20;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &grenze), 0);
  zip.DecompressAll(true, false);
  ::setrlimit(RLIMIT_FSIZE, &alt);
  // Limit and signal apply to the whole process and are restored before the first check, since a
  // failing ASSERT would leave the function and hand them on to later tests.
  std::signal(SIGXFSZ, altesSignal);
  ASSERT_EQ(Meldungen().size(), 1);
  EXPECT_TRUE(Meldungen()[0].endsWith(QStringLiteral("gross.bin: Datei zu groß"))) << Meldungen()[0].toStdString();
  // The entry finished before the error stays, and nothing of the large one remains.
  EXPECT_EQ(QDir(ziel).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("klein.txt")});
}

// Archives cut short or with damaged headers, made by the real tools: the
// extraction says so and writes nothing, the listing keeps why; the same
// archives whole extract as before.
TEST_F(ZipMilTest, ACutOrDamagedArchiveIsToldAndLeavesNoFile) {
  const QString q = Quelle();
  // The target is relative, so the link also resolves when the tree lies elsewhere.
  QFile::link(QStringLiteral("O1234.nc"), q + QStringLiteral("/link.nc"));
  FuehreAus(QStringLiteral("tar"), {QStringLiteral("-C"), q, QStringLiteral("-cf"), pfad("ganz.tar"), QStringLiteral(".")});
  // With -y zip stores the link as a link and not as a copy of the file it points to.
  FuehreAus(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cd \"$1\" && zip -qry \"$2\" ."),
                                    QStringLiteral("sh"), q, pfad("ganz.zip")});
  // Writes a shortened copy under a new name and returns its path; the whole archive is kept for
  // the second half. A negative length counts from the end, so -10 would drop the last ten bytes.
  const auto geschnitten = [this](const char* ganz, const char* name, qint64 laenge) {
    QByteArray b = LeseDatei(pfad(ganz));
    b.truncate(laenge < 0 ? b.size() + laenge : laenge);
    SchreibeDatei(pfad(name), b);
    return pfad(name);
  };
  // This signature starts the first record of the zip's central directory. Cutting there keeps the
  // packed data but loses the table that describes it.
  const qint64 zentral = LeseDatei(pfad("ganz.zip")).indexOf(QByteArray("PK\x01\x02", 4));
  // Without a match the position would be -1, which the helper would take as dropping one byte.
  ASSERT_GT(zentral, 0);
  struct Fall {
    QString archiv;
    const char* schaden;
  };
  // A tar is made of blocks of 512 bytes. 2048 + 700 = 2748 is five blocks and 188 bytes, so the
  // cut falls inside the sixth.
  const Fall faelle[] = {
      // GNU tar: "Unexpected EOF in archive".
      {geschnitten("ganz.tar", "kurz.tar", 2048 + 700), "unerwartetes Ende des Archivs"},
      // unzip: "End-of-central-directory signature not found"; the links would come out as files of their text.
      {geschnitten("ganz.zip", "kurz.zip", zentral), "Archiv beschädigt"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.archiv.toStdString());
    ScriptedDialogs::aktiv().gezeigt.clear();
    const QString ziel = pfad(QStringLiteral("ziel-") + QFileInfo(f.archiv).fileName());
    TzipMil zip;
    zip.SetArchivname(f.archiv);
    zip.SetZielverzeichnis(ziel);
    zip.DecompressAll(true, false);
    ASSERT_EQ(Meldungen().size(), 1);
    EXPECT_TRUE(Meldungen()[0].contains(QString::fromUtf8(f.schaden))) << Meldungen()[0].toStdString();
    // Searches the subfolders too; folders alone are tolerated, since the filter lists no
    // directories.
    QDirIterator alles(ziel, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    EXPECT_FALSE(alles.hasNext()) << alles.next().toStdString();
    QList<TArchivEintrag> liste;
    zip.Fileliste = &liste;
    zip.DecompressFileNames();
    // Listing shows no dialog for the damage but keeps its reason in this member.
    EXPECT_TRUE(zip.ListenSchaden.contains(QString::fromUtf8(f.schaden))) << zip.ListenSchaden.toStdString();
  }
  // Whole, both extract silently, the link passed over as before.
  for (const char* ganz : {"ganz.tar", "ganz.zip"}) {
    ScriptedDialogs::aktiv().gezeigt.clear();
    TzipMil zip;
    zip.SetArchivname(pfad(ganz));
    zip.SetZielverzeichnis(pfad(QStringLiteral("ganz-") + ganz));
    zip.DecompressAll(true, false);
    EXPECT_EQ(LeseDatei(pfad(QStringLiteral("ganz-") + ganz + "/doc/tief/unten/O1.nc")), "%\nO1\nM30\n%\n") << ganz;
    // The one message is about the skipped link; its text is checked next, so damage cannot hide
    // behind the count.
    ASSERT_EQ(Meldungen().size(), 1) << ganz;
    EXPECT_TRUE(Meldungen()[0].endsWith(QStringLiteral("link.nc: symbolischer Link übergangen"))) << Meldungen()[0].toStdString();
    EXPECT_FALSE(Meldungen()[0].contains(QStringLiteral("beschädigt"))) << ganz;
    QList<TArchivEintrag> liste;
    zip.Fileliste = &liste;
    zip.DecompressFileNames();
    // For a whole archive the reason has to be empty, although the link is passed over on
    // extraction.
    EXPECT_EQ(zip.ListenSchaden, QString()) << ganz;
  }
}

// Names longer than a file system keeps: a POSIX tar holds them whole and the
// entry is refused by name; a GNU tar's reader cuts them, so the archive is.
TEST_F(ZipMilTest, OverLongNamesAreRefusedWithAMessage) {
  // Both archives hold the same three names: 100000 letters, 203 letters plus ".nc" and a short
  // one. The 206 characters of the second still fit the usual limit of 255 bytes for a name.
  FuehreAus(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import io, sys, tarfile
for fmt, name in ((tarfile.PAX_FORMAT, sys.argv[1]), (tarfile.GNU_FORMAT, sys.argv[2])):
    with tarfile.open(name, 'w', format=fmt) as t:
        for n in ['a' * 100000, 'b' * 203 + '.nc', 'c.nc']:
            i = tarfile.TarInfo(n); d = b'N10 G01 X1\r\n'; i.size = len(d); t.addfile(i, io.BytesIO(d)))"),
                                        pfad("pax.tar"), pfad("gnu.tar")});
  {
    TzipMil zip;
    zip.SetArchivname(pfad("pax.tar"));
    zip.SetZielverzeichnis(pfad("pax"));
    zip.DecompressAll(true, false);
    ASSERT_EQ(Meldungen().size(), 1);
    EXPECT_TRUE(Meldungen()[0].contains(QStringLiteral("(100000 Zeichen): Name zu lang abgewiesen"))) << Meldungen()[0].toStdString();
    // The refused name alone is 100000 characters long, so this bound shows that it is shortened
    // in the message.
    EXPECT_LT(Meldungen()[0].size(), 1000);
    // The over-long entry is refused by itself; the two behind it are still extracted.
    EXPECT_EQ(QDir(pfad("pax")).entryList(QDir::Files | QDir::Hidden),
              QStringList({QString(203, u'b') + QStringLiteral(".nc"), QStringLiteral("c.nc")}));
  }
  ScriptedDialogs::aktiv().gezeigt.clear();
  TzipMil zip;
  zip.SetArchivname(pfad("gnu.tar"));
  zip.SetZielverzeichnis(pfad("gnu"));
  zip.DecompressAll(true, false);
  ASSERT_EQ(Meldungen().size(), 1);
  EXPECT_TRUE(Meldungen()[0].contains(QStringLiteral("Kopfdaten fehlerhaft"))) << Meldungen()[0].toStdString();
  // With damaged header data nothing is written, not even the entries whose names would have been
  // short enough.
  EXPECT_TRUE(QDir(pfad("gnu")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Mutants of real archives, the byte flips and cuts of a damaged download or
// disk: whatever "7z t" finds damaged is told, and every file that comes out
// of an archive that can tell (checksums, or a cut) is one of its files, whole.
TEST_F(ZipMilTest, EveryMutantThatSevenZipFindsDamagedIsToldAndLeavesOnlyWholeFiles) {
  const QString q = pfad(QStringLiteral("quelle"));
  QMap<QString, QByteArray> original;
  // The fixed seed repeats the same files and changes in each run, so a failing mutant can be
  // produced again.
  QRandomGenerator zufall(20261217);
  for (int i = 0; i < 6; ++i) {
    QByteArray inhalt;
    // The upper bound is exclusive: a file gets 5 to 299 lines. The number is drawn one time,
    // before the loop starts.
    for (int z = 0, n = int(zufall.bounded(5, 300)); z < n; ++z)
      inhalt += QStringLiteral("N%1 G01 X%2 Y%3\r\n").arg(z * 10).arg(zufall.bounded(1000)).arg(zufall.bounded(1000)).toLatin1();
    // Odd numbers go into sub, so P1, P3 and P5 lie one level deeper than P0, P2 and P4.
    const QString name = (i % 2 ? QStringLiteral("sub/") : QString()) + QStringLiteral("P%1.NC").arg(i);
    QDir().mkpath(QFileInfo(q + u'/' + name).path());
    SchreibeDatei(q + u'/' + name, inhalt);
    original.insert(name, inhalt);
  }
  // Naming the members fixes their order in the tar, with the folder between the single files.
  FuehreAus(QStringLiteral("tar"), {QStringLiteral("-C"), q, QStringLiteral("-cf"), pfad("m.tar"), QStringLiteral("P0.NC"),
                                     QStringLiteral("sub"), QStringLiteral("P2.NC"), QStringLiteral("P4.NC")});
  FuehreAus(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cd \"$1\" && zip -qr \"$2\" . && 7z a -bd -bso0 \"$3\" ."),
                                    QStringLiteral("sh"), q, pfad("m.zip"), pfad("m.7z")});
  int gemeldet = 0, beschaedigt = 0;
  for (const char* endung : {"tar", "zip", "7z"}) {
    const QByteArray ganz = LeseDatei(pfad(QStringLiteral("m.") + endung));
    ASSERT_FALSE(ganz.isEmpty()) << endung;
    for (int m = 0; m < 100; ++m) {
      QByteArray b = ganz;
      // Every third mutant is cut, 34 of the 100 for m = 0, 3 up to 99; the other 66 get changed
      // bytes.
      if (m % 3 == 0) {
        // The new length runs from 1 to one less than the whole, so a cut archive is neither empty
        // nor complete.
        b.truncate(zufall.bounded(qsizetype(1), b.size()));
      } else {
        // Changes one to four bytes, for m = 7 for example 1 + 3 = 4. The random value may equal
        // the old one, so a mutant can also be undamaged.
        for (int k = 0, n = 1 + m % 4; k < n; ++k) b[zufall.bounded(b.size())] = char(zufall.bounded(256));
      }
      const QString archiv = pfad(QStringLiteral("mutant%1.%2").arg(m).arg(endung));
      SchreibeDatei(archiv, b);
      int code = 0;
      // 7z serves as the judge: an exit code other than 0 counts as damaged.
      Ausgabe(QStringLiteral("7z"), {QStringLiteral("t"), QStringLiteral("-bd"), archiv}, &code);
      const QString ziel = pfad(QStringLiteral("ziel%1%2").arg(m).arg(endung));
      ScriptedDialogs::aktiv().gezeigt.clear();
      TzipMil zip;
      zip.SetArchivname(archiv);
      zip.SetZielverzeichnis(ziel);
      zip.DecompressAll(true, false);
      const std::string fall = archiv.toStdString();
      if (code != 0) {
        ++beschaedigt;
        // The demand runs one way: damage found by 7z must be told, but a message about an archive
        // that 7z accepts is no failure.
        EXPECT_FALSE(Meldungen().isEmpty()) << fall << " is damaged to 7z and extracted without a word";
      }
      gemeldet += !Meldungen().isEmpty();
      // A tar keeps no checksum of its data: a flipped byte there is no damage any reader sees.
      if (QLatin1String(endung) == QLatin1String("tar") && m % 3 != 0) continue;
      QDirIterator alles(ziel, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
      while (alles.hasNext()) {
        const QString datei = alles.next();
        const QByteArray inhalt = LeseDatei(datei);
        const QString rel = QDir(ziel).relativeFilePath(datei);
        // A flipped byte in a name may rename a file; its bytes are still one of the originals.
        EXPECT_TRUE(original.value(rel) == inhalt || original.values().contains(inhalt)) << fall << ": " << rel.toStdString();
      }
    }
  }
  // Makes sure that the test had something to check: more than 100 of the 300 mutants must really
  // be damaged.
  EXPECT_GT(beschaedigt, 100);
  std::printf("%d Mutanten beschädigt nach 7z t, %d mit Meldung\n", beschaedigt, gemeldet);
}

// One large entry: its bytes move the progress as they come, and an abort
// from the progress event ends the extraction without a message or a part of
// the file; entries finished before it stay.
TEST_F(ZipMilTest, ALargeEntryReportsItsBytesAndAnAbortLeavesNoPartOfIt) {
  // Writes 400 blocks of 1 MiB of zeros, so the archive is small while unpacking takes long enough
  // for several reports. A.NC stands before the large entry and is finished first.
  FuehreAus(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('A.NC', 'N10 G01 X1\r\n')
    with z.open('gross.bin', 'w', force_zip64=True) as f:
        block = bytes(1 << 20)
        for _ in range(400): f.write(block))"),
                                    pfad("gross.zip")});
  for (const bool abbrechen : {false, true}) {
    SCOPED_TRACE(abbrechen ? "abgebrochen" : "ganz");
    const QString ziel = pfad(abbrechen ? "ab" : "ganz");
    TzipMil zip;
    QList<qint64> tausendstel;
    // Byte reports give the progress in thousandths; the other stages are ignored here.
    zip.OnProgress = [&](TzipMil* z, T7zInArchive*, T7zOutArchive*, qint64 wert, TzipProgressStage stufe, const QString&) {
      if (stufe != pszipBytes) return;
      tausendstel << wert;
      // Waiting for a value above 0 makes sure that the abort comes while the entry is being
      // written and not before it.
      if (abbrechen && wert > 0) z->Abbruch = true;
    };
    zip.SetArchivname(pfad("gross.zip"));
    zip.SetZielverzeichnis(ziel);
    zip.DecompressAll(true, false);
    ASSERT_FALSE(tausendstel.isEmpty());
    // The progress must not run backwards; equal values in a row are allowed.
    EXPECT_TRUE(std::is_sorted(tausendstel.begin(), tausendstel.end()));
    EXPECT_TRUE(Meldungen().isEmpty()) << Meldungen().join('|').toStdString();
    if (abbrechen) {
      // The last report stays below 1000 thousandths, so the extraction ended before the entry was
      // complete.
      EXPECT_LT(tausendstel.last(), 1000);
      EXPECT_EQ(QDir(ziel).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("A.NC")});
    } else {
      // 400 << 20 is 419430400 bytes, the full size of the 400 blocks.
      EXPECT_EQ(QFileInfo(ziel + QStringLiteral("/gross.bin")).size(), 400 << 20);
    }
    std::printf("%d Meldungen der Bytes\n", int(tausendstel.size()));
  }
}
