/*
 * Checks the helpers for paths, file names, file facts, lists and text files, mostly against real
 * files in a temporary folder. Expected contents are compared as bytes, since encoding, line ends
 * and compression are part of what is promised. Failures that are hard to bring about, such as a
 * locked file or a full disk, are switched on by hooks for a limited stretch and then taken away
 * again. Where possible an independent program gives the reference, as Python does for the
 * compressed list.
 */
#include "common/ListBoxHilfen.h"
#include "common/Mil_VAR.h"
#include "common/Protokolle.h"
#include "platform/Cp1252.h"
#include "platform/MemIniFile.h"
#include "support/TestHelpers.h"
#include "support/VollesDateisystem.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QStringEncoder>
#include <unistd.h>

// Gives its tests the temporary folder and the dialog recorder of the base; the tests above and
// below that need neither use plain TEST.
class DateiHilfen : public MilloraTest {};

TEST(Pfade, NamesAndSeparatorsAreHandledAsStoredPathsExpect) {
  // A dot in a folder name starts no extension, whichever separator follows it. A name without an
  // extension comes back unchanged even with true; "prog.nc" is cut and put in upper case.
  EXPECT_EQ(DateinameOhneExt("C:\\Daten.alt\\PROG", true), QStringLiteral("C:\\Daten.alt\\PROG"));
  EXPECT_EQ(DateinameOhneExt("/daten.alt/prog", true), QStringLiteral("/daten.alt/prog"));
  EXPECT_EQ(DateinameOhneExt("prog.nc", true), QStringLiteral("PROG"));
  EXPECT_EQ(DateinameOhneExt("a.b.c", false), QStringLiteral("a.b"));
  // An empty path stays empty; with a separator it would turn into the root folder.
  EXPECT_EQ(FuegeBackslashAn(""), QString());
  EXPECT_EQ(FuegeBackslashAn("/a"), QStringLiteral("/a/"));
  EXPECT_EQ(FuegeBackslashAn("C:\\"), QStringLiteral("C:\\"));
  EXPECT_EQ(EntferneBackslash("C:\\"), QStringLiteral("C:"));
  EXPECT_EQ(EntferneBackslash("/a/"), QStringLiteral("/a"));
  // The root keeps its separator, as nothing would be left without it.
  EXPECT_EQ(EntferneBackslash("/"), QStringLiteral("/"));
}

TEST(Dateinamen, ChecksAndRepairsNames) {
  // ersetzen asks for forbidden characters to become "_", and punkt lets the dot count as one of
  // them: "a:b.c" gives "a_b_c" with it and "a_b.c" without.
  struct Fall { const char* name; bool ersetzen; bool punkt; bool ok; const char* danach; };
  const Fall faelle[] = {
      {"a:b.c", true, true, true, "a_b_c"},
      {"a:b.c", true, false, true, "a_b.c"},
      {"a\tb", true, false, true, "a_b"},
      {"ok.nc", false, false, true, "ok.nc"},
      {"a?b", false, false, false, "a?b"},
  };
  for (const Fall& f : faelle) {
    // The check changes the name in place, so each case gets its own copy; a refused name must
    // come back as it was.
    QString n = f.name;
    EXPECT_EQ(PruefeDateinameGueltig(n, f.ersetzen, false, f.punkt), f.ok) << f.name;
    EXPECT_EQ(n, QString(f.danach)) << f.name;
  }
  EXPECT_TRUE(DateinameGueltig("prog 1.nc"));
  EXPECT_FALSE(DateinameGueltig("   "));
  EXPECT_FALSE(DateinameGueltig("a|b"));
  EXPECT_FALSE(DateinameGueltig(QString(256, u'a')));  // too long for a file system: invalid, no failure
  QString lang(300, u'a');
  // Replacing characters cannot mend a name that is too long, so this stays invalid even with
  // ersetzen.
  EXPECT_FALSE(PruefeDateinameGueltig(lang, true, false, false));
}

TEST_F(DateiHilfen, RefusedNameShowsTheForbiddenCharacters) {
  QString n = "a*b";
  // The third argument asks for the message box; the table test above passes false and needs no
  // recorder.
  EXPECT_FALSE(PruefeDateinameGueltig(n, false, true, false));
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text,
            QStringLiteral("Fehler im Dateinamen!\r\n\r\nunerlaubte Zeichen / \\ ? \"  * : < > \" | im Namen:\r\na*b"));
  EXPECT_EQ(dialoge().gezeigt[0].typ, dlg::Typ::Fehler);
}

TEST_F(DateiHilfen, FileInformationUsesSixtyFourBitSizesAndWildcards) {
  const QString gross = pfad("gross.bin");
  {
    QFile f(gross);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(5000000000LL));  // sparse: takes no disk space
  }
  // The size does not fit into 32 bits, where it would shrink to 705032704.
  EXPECT_EQ(GebeDateiGroesse(gross), 5000000000LL);
  EXPECT_EQ(GebeDateiGroesse(pfad("GROSS.BIN")), 5000000000LL);  // case-insensitive fallback
  EXPECT_EQ(GebeDateiGroesse(pfad("*.bin")), 5000000000LL);
  // A missing file has size 0, just like an empty one; the invalid date is what tells them apart.
  EXPECT_EQ(GebeDateiGroesse(pfad("fehlt.bin")), 0);
  EXPECT_FALSE(GebeDateiAlter(pfad("fehlt.bin")).isValid());
  EXPECT_TRUE(GebeDateiAlter(gross).isValid());
  EXPECT_FALSE(DateiIstSchreibgeschuetzt(gross));
  QFile::setPermissions(gross, QFileDevice::ReadOwner | QFileDevice::ReadUser);
  // Root can write regardless of permissions, so the answer has to come from the permission bits
  // and not from an attempt to write.
  EXPECT_TRUE(DateiIstSchreibgeschuetzt(gross));  // also for root
  EXPECT_FALSE(DateiIstSchreibgeschuetzt(pfad("fehlt.bin")));
  EXPECT_TRUE(GebeDateiDatumText(gross).contains(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4} \\d{1,2}:\\d\\d:\\d\\d$")));
}

TEST_F(DateiHilfen, FreeSpaceTextNamesTheUnit) {
  const QString t = GebeFreienSpeicherText(m_dir.path());
  EXPECT_TRUE(t.contains(QRegularExpression("^\\(Freier Speicherplatz: ([0-9.]+ Byte|[0-9.]+,[0-9] (KB|MB|GB))\\)$")))
      << t.toStdString();
  EXPECT_EQ(GebeFreienSpeicherText(pfad("gibt/es/nicht")), QString());
  // The depth is back at zero even after the query for a missing folder, so the failing path
  // undoes what it set.
  EXPECT_EQ(FehlerModusTiefe(), 0);
}

// File systems of known size (tmpfs rounds up to whole pages, all of them
// free): one decimal with the decimal comma, "." between thousands.
TEST_F(DateiHilfen, FreeSpaceTextUsesTheDecimalComma) {
  // The units are powers of 1024: 1536k is 1,5 MB. 9227468 bytes are rounded up to 2253 pages of
  // 4096 and still give 8,8 MB. GB is the largest unit, so the last case runs into the thousands.
  const struct {
    const char* groesse;
    const char* wert;
  } faelle[] = {{"600k", "600,0 KB"},
                {"1536k", "1,5 MB"},
                {"9227468", "8,8 MB"},
                {"74195313049", "69,1 GB"},
                {"1325598283776", "1.234,6 GB"}};
  for (const auto& f : faelle) {
    const QString ordner = pfad(QStringLiteral("mnt-") + QString::fromLatin1(f.groesse));
    ASSERT_TRUE(QDir().mkpath(ordner));
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", QStringLiteral("size=") + QString::fromLatin1(f.groesse), "tmpfs", ordner}) != 0)
      GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    const QString text = GebeFreienSpeicherText(ordner);
    // Unmounted before the comparison, so that the temporary folder can be removed afterwards.
    QProcess::execute("umount", {ordner});
    EXPECT_EQ(text, QStringLiteral("(Freier Speicherplatz: %1)").arg(QString::fromLatin1(f.wert))) << f.groesse;
  }
}

TEST_F(DateiHilfen, NextExistingFolderClimbsUp) {
  EXPECT_EQ(NaechstesVorhandenesVerzeichnis(pfad("a/b/c")), m_dir.path());
  EXPECT_EQ(NaechstesVorhandenesVerzeichnis(m_dir.path()), m_dir.path());
  // A relative name without an existing parent is returned as given, not climbed down to an empty
  // string.
  EXPECT_EQ(NaechstesVorhandenesVerzeichnis("relativ"), QStringLiteral("relativ"));
}

TEST_F(DateiHilfen, CompressedListDecodesWithPythonZlib) {
  const QString name = pfad("liste.z");
  // The umlaut and the euro sign are one byte each in CP1252, FC and 80; the empty line in the
  // middle must survive as well.
  const QStringList zeilen{QStringLiteral("G01 X1 \u00fc"), QString(), QStringLiteral("\u20ac")};
  QString fehler;
  ASSERT_TRUE(SichereStringsInDatei(true, zeilen, name, fehler)) << fehler.toStdString();
  // Python's zlib accepts just a complete zlib stream, so the file is readable without this
  // program. The last line ends with CR LF too.
  const QByteArray py = FuehreAus("/usr/bin/python3",
      {"-c", "import zlib,sys;sys.stdout.buffer.write(zlib.decompress(open(sys.argv[1],'rb').read()))", name});
  EXPECT_EQ(py, QByteArray("G01 X1 \xFC\r\n\r\n\x80\r\n"));

  QStringList geladen;
  ASSERT_TRUE(LadeStringsAusDatei(true, geladen, name, fehler));
  EXPECT_EQ(geladen, zeilen);
  // read without decompression the list holds the raw zlib bytes as text
  ASSERT_TRUE(LadeStringsAusDatei(false, geladen, name, fehler));
  // Two bytes, the zlib header, are enough to show that nothing was decompressed.
  EXPECT_TRUE(geladen.join("\r\n").startsWith(cp1252::decode(LeseDatei(name).left(2))));
}

// A list read from a file with a byte-order mark goes back in that encoding, mark included.
TEST_F(DateiHilfen, ListWithAByteOrderMarkIsWrittenBackInItsOwnEncoding) {
  // The last character does not exist in CP1252, so a detour through ANSI would lose it.
  const QString zeile = QStringLiteral("G01 \u00fc \u20ac \u4e2d");
  const struct {
    QByteArray datei;
    TListenKodierung kodierung;
  } faelle[] = {
      {QByteArray("\xEF\xBB\xBF") + zeile.toUtf8() + "\r\nN2\r\n", TListenKodierung::Utf8},
      {QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringConverter::Utf16LE)(QString(zeile + "\r\nN2\r\n"))),
       TListenKodierung::Utf16LE},
  };
  for (const auto& f : faelle) {
    const QString name = pfad("bom.txt");
    SchreibeDatei(name, f.datei);
    QStringList liste;
    // Starts with a value that neither case expects, so the right one can come only from the load.
    TListenKodierung kodierung = TListenKodierung::Ansi;
    QString fehler;
    ASSERT_TRUE(LadeStringsAusDatei(false, liste, name, fehler, &kodierung));
    EXPECT_EQ(liste, QStringList({zeile, "N2"}));
    EXPECT_EQ(kodierung, f.kodierung);
    ASSERT_TRUE(SichereStringsInDatei(false, liste, name, fehler, kodierung));
    EXPECT_EQ(LeseDatei(name), f.datei);
  }
}

TEST_F(DateiHilfen, CorruptCompressedListFailsWithTheCompressionNote) {
  const QString name = pfad("kaputt.z");
  SchreibeDatei(name, "keine zlib daten");
  QStringList liste{"bleibt"};
  QString fehler;
  EXPECT_FALSE(LadeStringsAusDatei(true, liste, name, fehler));
  EXPECT_TRUE(fehler.startsWith("\r\n(Komprimierung aktiv)\r\n"));
  // A failed load leaves the caller's list as it was.
  EXPECT_EQ(liste, QStringList{"bleibt"});
}

TEST_F(DateiHilfen, LockedFilesFailAfterTwentyRetriesWithOneReport) {
  TestUhr u;
  const QString name = pfad("gesperrt.txt");
  // Both hooks hit this one name, the first for text files, the second for the list writer. They
  // refer to a local variable and are therefore removed at the end.
  TextDatei::setzeOeffnenFehler([&](const QString& n) { return n == name; });
  SetzeListenDateiFehler([&](const QString& n) { return n == name; });

  TextDatei d;
  EXPECT_FALSE(OeffneTextDateiLesen(d, name));
  EXPECT_FALSE(OeffneTextDateiAnhaengen(d, name));
  // Opening for reading or appending fails silently; the message belongs to opening for writing.
  EXPECT_TRUE(dialoge().gezeigt.isEmpty());
  // Set to zero so that the sum below counts the waits of the write alone.
  u.geschlafen = 0;
  EXPECT_FALSE(OeffneTextDateiSchreiben(d, name));
  // Each wait is 1 ms longer than the last: 101 + 102 + ... + 120 = 2210 ms.
  EXPECT_EQ(u.geschlafen, 20 * 100 + 210);  // 101 ms .. 120 ms
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text,
            QStringLiteral("Datei-Erstellen/\u00dcberschreiben!\r\n\r\nFehler (106) beim Sichern der Datei:\r\n") + name);

  QString fehler;
  EXPECT_FALSE(SichereStringsInDatei(false, {"x"}, name, fehler));
  // The list writer shows no box but puts one line break per retry into the error text.
  EXPECT_EQ(fehler.count("\r\n"), 20);
  EXPECT_FALSE(QFile::exists(name));

  TextDatei::setzeOeffnenFehler(nullptr);
  SetzeListenDateiFehler(nullptr);
}

TEST_F(DateiHilfen, TextFilesWriteThroughAReplaceAndAppend) {
  const QString name = pfad("t.txt");
  TextDatei d;
  ASSERT_TRUE(OeffneTextDateiSchreiben(d, name));
  d.schreibeZeile(QStringLiteral("\u00e4rger"));
  EXPECT_FALSE(QFile::exists(name));  // nothing replaced before the close
  ASSERT_TRUE(d.schliessen());
  ASSERT_TRUE(OeffneTextDateiAnhaengen(d, name));
  d.schreibeZeile("zwei");
  ASSERT_TRUE(d.schliessen());
  EXPECT_EQ(LeseDatei(name), QByteArray("\xE4rger\r\nzwei\r\n"));
  ASSERT_TRUE(OeffneTextDateiLesen(d, name));
  EXPECT_EQ(d.leseAlleZeilen(), (QStringList{QStringLiteral("\u00e4rger"), "zwei"}));
}

TEST_F(DateiHilfen, ListsSortsAndDeletes) {
  for (const char* n : {"b.NC", "A.nc", "c.txt", "d.nc"}) SchreibeDatei(pfad(n), "x");
  QDir().mkpath(pfad("ordner.nc"));
  QStringList liste{"alt"};
  // The pattern ignores case, skips the folder "ordner.nc" and replaces the old content of the
  // list; the result is sorted without regard to case.
  ListeDateienInStrings(pfad("*.nc"), liste);
  EXPECT_EQ(liste, (QStringList{"A.nc", "b.NC", "d.nc"}));

  QListWidget box;
  box.addItems({"b", "A", "c"});
  SortiereListBox(&box);
  EXPECT_EQ(box.item(0)->text(), QStringLiteral("A"));
  EXPECT_EQ(box.item(2)->text(), QStringLiteral("c"));
  QStringList zwei{"z", "a"};
  SortiereListe(zwei);
  EXPECT_EQ(zwei, (QStringList{"a", "z"}));

  // deleting a folder removes a link inside it, never what the link points to
  QDir().mkpath(pfad("weg/unter"));
  // The link points at the test folder itself: following it would delete A.nc, which is checked
  // last.
  ASSERT_TRUE(QFile::link(m_dir.path(), pfad("weg/link")));
  LoescheVerzeichnis(pfad("weg/"));
  EXPECT_FALSE(QFileInfo::exists(pfad("weg")));
  EXPECT_TRUE(QFileInfo::exists(pfad("A.nc")));
}

TEST_F(DateiHilfen, FolderChoiceRepeatsUntilAnExistingFolder) {
  // Answers are queued and used in order: the missing folder brings the message and a second
  // round, the existing one ends it. The later call finds no answer left, which counts as a
  // cancel.
  dialoge().antworteDatei(pfad("fehlt"));
  dialoge().antworteDatei(m_dir.path());
  QString v;
  EXPECT_TRUE(WaehleVerzeichnis(v, QStringLiteral("Bitte Verzeichnis ausw\u00e4hlen"), QString()));
  EXPECT_EQ(v, m_dir.path());
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].text, QStringLiteral("Ung\u00fcltige Verzeichnis auswahl!"));
  EXPECT_FALSE(WaehleVerzeichnis(v, "x", QString()));  // cancelled
}

// On a full disk every writer of this layer fails and says so, and the file
// it was to replace or extend stays as it was: settings, logs rewritten or
// appended, lists and text files.
TEST_F(DateiHilfen, EveryWriterOnAFullDiskKeepsTheOldFile) {
  TestUhr uhr;  // the retries of the list writer sleep on it
  const QByteArray alt("alt\r\n");
  struct Fall {
    const char* art;
    bool anhaengen;  // an append fails while it writes, whatever its size
    // False means that the write failed in the expected way. Where a writer gives an error text, a
    // wrong text yields true, and so does a text file that fails before its close; either one
    // trips the EXPECT_FALSE below.
    std::function<bool(const QString& datei, qsizetype groesse)> schreibe;
  };
  const auto text = [](qsizetype n) { return QString(n, u'x'); };
  const Fall faelle[] = {
      {"Einstellungen", false,
       [&](const QString& d, qsizetype n) {
         TMemIniFile ini(d);
         ini.WriteString("Sonstiges", "Wert", text(n));
         QString fehler;
         return ini.UpdateFile(&fehler) || fehler != kKeinPlatz;
       }},
      {"Protokoll", false,
       [&](const QString& d, qsizetype n) {
         TLogListe log;
         log.EintragOben({text(n)});
         QString fehler;
         return log.Sichern(d, &fehler) || fehler != kKeinPlatz;
       }},
      {"Maschinenlog", true, [&](const QString& d, qsizetype n) { return MaschinenLogAnhaengen(d, {text(n)}); }},
      {"Liste", false,
       [&](const QString& d, qsizetype n) {
         QString fehler;
         return SichereStringsInDatei(false, {text(n)}, d, fehler) || !fehler.contains(kKeinPlatz);
       }},
      {"Textdatei", false,
       [&](const QString& d, qsizetype n) {
         TextDatei t;
         // Opening and writing must still succeed; the failure has to be reported by the close,
         // the last moment before the old file would be replaced.
         return !OeffneTextDateiSchreiben(t, d) || !t.schreibeZeile(text(n)) || t.schliessen();
       }},
      {"Textdatei anhaengen", true,
       [&](const QString& d, qsizetype n) {
         TextDatei t;
         return !OeffneTextDateiAnhaengen(t, d) || !t.schreibeZeile(text(n)) || t.schliessen();
       }},
  };
  for (const Fall& f : faelle) {
    // The small text fits into a buffer, so on a replacing write the full disk shows up only at
    // the flush; the big one fails while it is being written.
    for (qsizetype groesse : {qsizetype(50), kGrosseDatei}) {
      const QString datei = pfad(QStringLiteral("T.CNC"));
      SchreibeDatei(datei, alt);
      const SchreibSchritt schritt =
          f.anhaengen || groesse == kGrosseDatei ? SchreibSchritt::Schreiben : SchreibSchritt::Leeren;
      {
        // The disk is full just as long as this object lives; the end of the block gives the room
        // back for the second write.
        SchreibFehlerBeim voll(schritt);
        EXPECT_FALSE(f.schreibe(datei, groesse)) << f.art << " " << groesse;
      }
      EXPECT_EQ(LeseDatei(datei), alt) << f.art << " " << groesse;
      // Hidden files are listed too, so a temporary file left behind by the failed write would be
      // noticed.
      EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"T.CNC"}) << f.art;
      // With room again it is written.
      EXPECT_TRUE(f.schreibe(datei, groesse)) << f.art << " " << groesse;
      // Greater, not equal: a line end, a key or the old content comes on top of the text.
      EXPECT_GT(QFileInfo(datei).size(), groesse) << f.art;
    }
  }
}
