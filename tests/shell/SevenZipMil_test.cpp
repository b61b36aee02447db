/*
 * Checks reading, extracting and writing of archives through the 7z library against what the
 * command-line packers produce and list. The fixture loads the library for each test, and an
 * archive object gets that shared plugin together with the class id that Klasse finds for a format
 * name. A reading object is opened from a file or a device first and is then asked about its
 * entries by index, from 0 up to EntryCount() - 1. Failures reach the tests in two ways: as a
 * thrown EArchivFehler, or as texts returned by the extraction calls.
 */
#include "shell/SevenZipMil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMap>

#include "support/TestHelpers.h"

namespace {

class SevenZipTest : public MilloraTest {
protected:
  void SetUp() override {
    // The base fixture goes first: an override replaces the inherited SetUp, so its preparation
    // would be skipped without this call.
    MilloraTest::SetUp();
    m_plugin = std::make_shared<const T7zPlugin>(QString::fromLatin1(k7zBibliothek));
  }

  // Searches the library's own format list without regard to case, so "zip" also finds a handler
  // named "Zip". An unknown name records a failure and yields an empty id; ADD_FAILURE is used
  // because the ASSERT macros cannot return from a function that has a result.
  sz::GUID Klasse(const QString& name) const {
    for (const T7zFormat& f : m_plugin->Formate())
      if (f.name.compare(name, Qt::CaseInsensitive) == 0) return f.classId;
    ADD_FAILURE() << "kein Format " << name.toStdString();
    return {};
  }

  // A small tree: nested file of 1536 bytes, an empty folder, a non-ASCII name.
  QString Quelle() {
    const QString q = pfad(QStringLiteral("quelle"));
    // Creating the deepest folder creates doc as well, which must exist before readme.txt is
    // written into it.
    QDir().mkpath(q + QStringLiteral("/doc/leer"));
    SchreibeDatei(q + QStringLiteral("/doc/readme.txt"), QByteArray(1536, 'x'));
    SchreibeDatei(q + QStringLiteral("/O1234.nc"), "%\nO1234\nG0 X0\nM30\n%\n");
    SchreibeDatei(q + QStringLiteral("/Maß übung.txt"), "ä");
    // Owner rwx and group r, octal 0740, give the listing test a mode that differs from the usual
    // default of a new file.
    QFile::setPermissions(q + QStringLiteral("/O1234.nc"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup);
    return q;
  }

  std::shared_ptr<const T7zPlugin> m_plugin;
};

// Expected values of one entry. The initial values stand for fields that the listing leaves out or
// prints empty.
struct Eintrag {
  quint64 groesse = 0, gepackt = 0;
  bool ordner = false;
  QString zeit, attribute;
};

// "7z l -slt": one block of "Name = Wert" lines per entry after the "----------" line.
QMap<QString, Eintrag> LautSiebenZip(const QString& archiv) {
  // The -sccUTF-8 switch makes 7z write its output in UTF-8; otherwise the name with umlauts could
  // depend on the locale and fromUtf8 would garble it.
  const QStringList zeilen = QString::fromUtf8(FuehreAus(QStringLiteral("7z"), {QStringLiteral("l"),
      QStringLiteral("-slt"), QStringLiteral("-sccUTF-8"), archiv})).split(QLatin1Char('\n'));
  QMap<QString, Eintrag> eintraege;
  // The header above the dashes describes the archive itself and has a "Path = " line too. Without
  // this flag the archive would be counted as one of its own entries.
  bool drin = false;
  QString pfad;
  for (const QString& roh : zeilen) {
    // Trimming also cuts the blank after an empty value: "Packed Size = " becomes "Packed Size =",
    // no longer contains " = " and is skipped below, so the field keeps its 0.
    const QString zeile = roh.trimmed();
    if (zeile == QLatin1String("----------")) { drin = true; continue; }
    const qsizetype gleich = zeile.indexOf(QLatin1String(" = "));
    if (!drin || gleich < 0) continue;
    // The separator is three characters long. Splitting at its first occurrence keeps a further "
    // = " inside the value intact.
    const QString name = zeile.left(gleich), wert = zeile.mid(gleich + 3);
    // A Path line opens a new block; the fields that follow belong to this path until the next one
    // appears.
    if (name == QLatin1String("Path")) { pfad = wert; eintraege[pfad] = {}; continue; }
    Eintrag& e = eintraege[pfad];
    if (name == QLatin1String("Size")) e.groesse = wert.toULongLong();
    else if (name == QLatin1String("Packed Size")) e.gepackt = wert.toULongLong();
    else if (name == QLatin1String("Folder")) e.ordner = wert == QLatin1String("+");
    else if (name == QLatin1String("Modified")) e.zeit = wert.left(19);
    else if (name == QLatin1String("Attributes")) {
      e.attribute = wert;
      e.ordner = e.ordner || wert.startsWith(QLatin1Char('D'));  // 7z archives print no "Folder" line
    }
  }
  return eintraege;
}

// "-rwxr-----" as permission bits.
uint32_t ModusBits(const QString& text) {
  uint32_t bits = 0;
  // Position 0 is the file type and is skipped. Positions 1 to 9 map to bits 8 down to 0, so
  // "-rwxr-----" sets bits 8, 7, 6 and 5, which is 0740. A shorter text simply ends the loop
  // early.
  for (qsizetype i = 1; i < 10 && i < text.size(); ++i)
    if (text[i] != QLatin1Char('-')) bits |= 1u << (9 - i);
  return bits;
}

}  // namespace

TEST_F(SevenZipTest, FormatListKnowsTheUsualHandlers) {
  QMap<QString, QStringList> endungen;
  // Keys are stored in lower case so that the lookups do not depend on how the library spells its
  // names. A missing format gives an empty list below and fails the check without a crash.
  for (const T7zFormat& f : m_plugin->Formate()) endungen[f.name.toLower()] = f.erweiterungen;
  EXPECT_TRUE(endungen.value(QStringLiteral("zip")).contains(QStringLiteral("zip")));
  EXPECT_TRUE(endungen.value(QStringLiteral("7z")).contains(QStringLiteral("7z")));
  EXPECT_TRUE(endungen.value(QStringLiteral("tar")).contains(QStringLiteral("tar")));
  // The class ids follow the library's pattern {23170F69-40C1-278A-1000-000110xx0000}.
  const sz::GUID zip = Klasse(QStringLiteral("zip"));
  EXPECT_EQ(zip.Data1, 0x23170F69u);
  // The last eight bytes of the id are 10 00 00 01 10 xx 00 00, so index 5 is the byte that tells
  // the handlers apart.
  EXPECT_EQ(zip.Data4[5], 0x01);
  EXPECT_EQ(Klasse(QStringLiteral("7z")).Data4[5], 0x07);
  EXPECT_EQ(Klasse(QStringLiteral("tar")).Data4[5], 0xEE);
  EXPECT_EQ(Klasse(QStringLiteral("gzip")).Data4[5], 0xEF);
}

// Our listing of archives made by the real packers matches 7z's own listing.
TEST_F(SevenZipTest, ListingMatchesSevenZip) {
  const QString quelle = Quelle();
  const QString zip = pfad(QStringLiteral("x.zip")), sieben = pfad(QStringLiteral("x.7z"));
  // The word after the script fills $0, which makes the tree $1 and the archive $2. Changing into
  // the tree first gives the zip names relative to it, and passing the paths as arguments keeps
  // them clear of shell quoting.
  FuehreAus(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cd \"$1\" && zip -r -q \"$2\" ."),
                                   QStringLiteral("sh"), quelle, zip});
  FuehreAus(QStringLiteral("7z"), {QStringLiteral("a"), QStringLiteral("-bd"), sieben, quelle + QStringLiteral("/*")});

  for (const auto& [archiv, format] : {std::pair{zip, QStringLiteral("zip")}, std::pair{sieben, QStringLiteral("7z")}}) {
    SCOPED_TRACE(format.toStdString());
    const QMap<QString, Eintrag> erwartet = LautSiebenZip(archiv);
    // The tree makes five entries: doc, doc/leer, doc/readme.txt, O1234.nc and the file with
    // umlauts. The lower bound stops the test when the listing could not be read, before two empty
    // results could agree.
    ASSERT_GE(erwartet.size(), 5);
    T7zInArchive a(m_plugin, Klasse(format));
    a.OpenArchiveFile(archiv);
    // Must hold before the loop: equal counts together with the lookup of each path show that
    // neither side has an entry too many.
    ASSERT_EQ(a.EntryCount(), uint32_t(erwartet.size()));
    for (uint32_t i = 0; i < a.EntryCount(); ++i) {
      const QString p = a.EntryPath(i);
      SCOPED_TRACE(p.toStdString());
      ASSERT_TRUE(erwartet.contains(p));
      const Eintrag& e = erwartet[p];
      EXPECT_EQ(a.EntrySize(i), e.groesse);
      EXPECT_EQ(a.EntryPackedSize(i), e.gepackt);
      EXPECT_EQ(a.EntryIsFolder(i), e.ordner);
      // 7z prints local time, so the entry's time is converted before the texts are compared.
      EXPECT_EQ(a.EntryModified(i).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), e.zeit);
      const uint32_t attr = a.EntryAttributes(i);
      // 0x10 is the Windows directory attribute, which 7z shows as a leading D.
      EXPECT_EQ((attr & 0x10) != 0, e.attribute.startsWith(QLatin1Char('D')));
      // A text such as "A -rwxr-----" has the Windows letters before the blank and the unix mode
      // after it. Entries without a unix part are not checked for one.
      if (e.attribute.contains(QLatin1Char(' '))) {  // unix mode in the high half
        EXPECT_EQ((attr >> 16) & 0777, ModusBits(e.attribute.section(QLatin1Char(' '), 1, 1)));
      }
    }
    a.CloseArchive();
  }
}

TEST_F(SevenZipTest, ZipListingAgreesWithUnzip) {
  const QString quelle = Quelle();
  const QString zip = pfad(QStringLiteral("x.zip"));
  FuehreAus(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cd \"$1\" && zip -r -q \"$2\" ."),
                                   QStringLiteral("sh"), quelle, zip});
  // unzip -Z1 names every entry, folders with a trailing slash.
  QStringList unzipNamen = QString::fromUtf8(FuehreAus(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip}))
                               .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QFile datei(zip);
  ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
  // Declared before the archive object and therefore destroyed after it, so the device outlives
  // its reader.
  QBuffer puffer;  // opened from a device of ours, not a file name
  puffer.setData(datei.readAll());
  puffer.open(QIODevice::ReadOnly);
  T7zInArchive a(m_plugin, Klasse(QStringLiteral("zip")));
  a.OpenArchiveStream(&puffer);
  QStringList unsere;
  for (uint32_t i = 0; i < a.EntryCount(); ++i)
    unsere << a.EntryPath(i) + (a.EntryIsFolder(i) ? QStringLiteral("/") : QString());
  // Both lists are sorted because the order of the entries is not what is compared here.
  unsere.sort();
  unzipNamen.sort();
  EXPECT_EQ(unsere, unzipNamen);
}

TEST_F(SevenZipTest, EncryptedHeadersAskThePasswordOnce) {
  const QString quelle = Quelle();
  const QString archiv = pfad(QStringLiteral("geheim.7z"));
  // With -mhe=on the names are encrypted as well, so the password is already needed for opening
  // and not just for extracting.
  FuehreAus(QStringLiteral("7z"), {QStringLiteral("a"), QStringLiteral("-bd"), QStringLiteral("-pSecret"),
                                   QStringLiteral("-mhe=on"), archiv, quelle + QStringLiteral("/*")});
  const sz::GUID klasse = Klasse(QStringLiteral("7z"));
  {
    T7zInArchive a(m_plugin, klasse);
    int gefragt = 0;
    a.AssignPasswordCallback([&](QString& p) { ++gefragt; p = QStringLiteral("Secret"); return true; });
    a.OpenArchiveFile(archiv);
    EXPECT_EQ(a.EntryCount(), 5u);
    // Opening and counting together may ask one time; a second question would mean that the answer
    // was not kept.
    EXPECT_EQ(gefragt, 1);
  }
  {
    T7zInArchive a(m_plugin, klasse);
    // Returning false declines the question, and opening has to end in an exception instead of an
    // empty archive.
    a.AssignPasswordCallback([](QString&) { return false; });
    EXPECT_THROW(a.OpenArchiveFile(archiv), EArchivFehler);
  }
}

TEST_F(SevenZipTest, ErrorsNameTheirCause) {
  // Runs an action and returns the text of its EArchivFehler. An action that throws nothing gives
  // an empty text, which fails the comparisons below.
  auto text = [](const std::function<void()>& tun) {
    try {
      tun();
    } catch (const EArchivFehler& f) {
      return f.text();
    }
    return QString();
  };
  EXPECT_EQ(text([] { T7zPlugin p(QStringLiteral("/nirgends/7z.so")); }),
            QStringLiteral("Fehler beim Laden der Bibliothek /nirgends/7z.so"));
  // A real shared library without the factory is refused and unloaded again.
  const QString libz = QStringLiteral("/lib/x86_64-linux-gnu/libz.so.1");
  // The path is the one used by Debian-like systems on x86-64; elsewhere this part is skipped.
  if (QFile::exists(libz)) {
    EXPECT_EQ(text([&] { T7zPlugin p(libz); }), libz + QStringLiteral(" Ist keine 7z Bibliothek"));
  }

  SchreibeDatei(pfad(QStringLiteral("text.zip")), "kein Archiv\n");
  T7zInArchive a(m_plugin, Klasse(QStringLiteral("zip")));
  EXPECT_EQ(text([&] { a.OpenArchiveFile(pfad(QStringLiteral("text.zip"))); }),
            QStringLiteral("Fehlerhaftes Archiv: Unzulässige Funktion."));
  EXPECT_TRUE(text([&] { a.OpenArchiveFile(pfad(QStringLiteral("fehlt.zip"))); })
                  .startsWith(QStringLiteral("Fehlerhaftes Archiv: ")));
}

// Hostile names and a symlink entry stay inside the target folder.
TEST_F(SevenZipTest, ExtractionStaysInsideTheTarget) {
  const QString archiv = pfad(QStringLiteral("boese.zip"));
  // Writes six entries: three whose names lead out of the target by "..", by a leading slash or by
  // backslashes, one ordinary file, a symlink to /etc, and a file whose path runs through that
  // link. The link's file type sits in the upper half of external_attr, as unix packers store it.
  FuehreAus(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w')
z.writestr('../draussen.txt', 'x')
z.writestr('/abs.txt', 'x')
z.writestr('sub\\..\\..\\auch.txt', 'x')
z.writestr('gut/datei.txt', 'inhalt')
link = zipfile.ZipInfo('link')
link.create_system = 3
link.external_attr = (0o120777 << 16) | 0x8000
z.writestr(link, '/etc')
z.writestr('link/passwd', 'x')
z.close())"), archiv});
  // The target lies two levels deep so that a name climbing one level would land in "ziel", where
  // the checks below can see it.
  const QString ziel = pfad(QStringLiteral("ziel/innen"));
  T7zInArchive a(m_plugin, Klasse(QStringLiteral("zip")));
  a.OpenArchiveFile(archiv);
  const QStringList fehler = a.ExtractAllToFolder(ziel);
  EXPECT_EQ(LeseDatei(ziel + QStringLiteral("/gut/datei.txt")), "inhalt");
  EXPECT_FALSE(QFileInfo(ziel + QStringLiteral("/link")).isSymLink());
  EXPECT_FALSE(QFile::exists(pfad(QStringLiteral("ziel/draussen.txt"))));
  EXPECT_FALSE(QFile::exists(pfad(QStringLiteral("ziel/auch.txt"))));
  // Four texts for six entries: the refused ones are named while the extraction carries on with
  // the rest.
  EXPECT_EQ(fehler.size(), 4) << fehler.join(u'\n').toStdString();
}

TEST_F(SevenZipTest, WrongPasswordLeavesNoFile) {
  const QString quelle = Quelle();
  const QString archiv = pfad(QStringLiteral("geheim.7z"));
  // Without -mhe the names stay readable, so opening works with either password and the wrong one
  // shows up when the data is unpacked.
  FuehreAus(QStringLiteral("7z"), {QStringLiteral("a"), QStringLiteral("-bd"), QStringLiteral("-pSecret"),
                                   archiv, quelle + QStringLiteral("/O1234.nc")});
  for (const auto& [passwort, gut] : {std::pair{QStringLiteral("Secret"), true}, std::pair{QStringLiteral("falsch"), false}}) {
    const QString ziel = pfad(passwort);
    T7zInArchive a(m_plugin, Klasse(QStringLiteral("7z")));
    int gefragt = 0;
    // The init-capture makes a copy of the password under its own name, since C++17 does not let a
    // lambda capture a structured binding directly.
    a.AssignPasswordCallback([&, p = passwort](QString& text) { ++gefragt; text = p; return true; });
    a.OpenArchiveFile(archiv);
    QStringList fehler;
    // The error may come as an exception or in the returned list; both are gathered so that one
    // check covers either way.
    try {
      fehler = a.ExtractAllToFolder(ziel);
    } catch (const EArchivFehler& f) {
      fehler << f.text();
    }
    EXPECT_EQ(gefragt, 1);
    EXPECT_EQ(fehler.isEmpty(), gut) << fehler.join(u'\n').toStdString();
    EXPECT_EQ(QFile::exists(ziel + QStringLiteral("/O1234.nc")), gut) << fehler.join(u'\n').toStdString();
  }
}

// The batch order (sub-folders first, dot names left out) and a round trip
// through memory: written to a buffer, read back entry by entry.
TEST_F(SevenZipTest, BatchOrderAndStreamRoundTrip) {
  const QString q = pfad(QStringLiteral("b"));
  QDir().mkpath(q + QStringLiteral("/sub/.cache"));
  SchreibeDatei(q + QStringLiteral("/.punkt"), "p");
  SchreibeDatei(q + QStringLiteral("/a.nc"), "AAA");
  SchreibeDatei(q + QStringLiteral("/sub/b.txt"), "BB");
  SchreibeDatei(q + QStringLiteral("/sub/.cache/c"), "C");
  // A link to a folder in the same tree. The expected batch has no entry for it, so its contents
  // are not packed a second time.
  QFile::link(q + QStringLiteral("/sub"), q + QStringLiteral("/schleife"));
  T7zOutArchive aus(m_plugin, Klasse(QStringLiteral("7z")));
  aus.AddFolderEntries(q, QStringLiteral("pre"), QStringLiteral("*.*"), true);
  QStringList namen;
  for (const auto& e : aus.batch()) namen << e->Path;
  // The files of sub come first, then the file beside it, and the entry of the folder sub itself
  // last. The prefix "pre" stands before each path.
  EXPECT_EQ(namen, (QStringList{QStringLiteral("pre/sub/b.txt"), QStringLiteral("pre/a.nc"), QStringLiteral("pre/sub")}));

  auto* extra = new QBuffer;
  extra->setData("aus dem Speicher");
  extra->open(QIODevice::ReadOnly);
  aus.AddStreamEntry(extra, true, 0x20, QDateTime::currentDateTime(), QDateTime::currentDateTime(),
                     QStringLiteral("speicher.txt"), false, false);
  QBuffer archiv;
  archiv.open(QIODevice::ReadWrite);
  aus.WriteToStream(&archiv);
  // Writing leaves the position somewhere in the buffer; reading has to begin at the start of the
  // archive.
  archiv.seek(0);

  T7zInArchive ein(m_plugin, Klasse(QStringLiteral("7z")));
  ein.OpenArchiveStream(&archiv);
  QMap<QString, QByteArray> inhalt;
  for (uint32_t i = 0; i < ein.EntryCount(); ++i) {
    QBuffer ziel;
    ziel.open(QIODevice::WriteOnly);
    EXPECT_TRUE(ein.ExtractEntryToStream(i, &ziel, false).isEmpty());
    // Folders get a marker text, because an empty buffer could not be told from an empty file.
    inhalt[ein.EntryPath(i)] = ein.EntryIsFolder(i) ? QByteArray("<ordner>") : ziel.data();
  }
  EXPECT_EQ(inhalt.value(QStringLiteral("pre/a.nc")), "AAA");
  EXPECT_EQ(inhalt.value(QStringLiteral("pre/sub/b.txt")), "BB");
  EXPECT_EQ(inhalt.value(QStringLiteral("pre/sub")), "<ordner>");
  EXPECT_EQ(inhalt.value(QStringLiteral("speicher.txt")), "aus dem Speicher");
  // Three entries from the folder batch and one from memory.
  EXPECT_EQ(inhalt.size(), 4);
}
