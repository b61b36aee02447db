/*
 * Checks the global settings of the document manager and the reading of links. InitDokuVariablen
 * fills the filter texts, the folders and UserIni, so the tests call it first and then look at
 * those globals. The fixture points the user's cache folder into the test folder, which lets the
 * temp path be checked without touching the real cache. ErstelleTypFilter and LeseVerknuepfung
 * need no such start and are tested by their results alone.
 */
#include "common/Doku_VAR.h"
#include "platform/MemIniFile.h"
#include "support/TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Redirects XDG_CACHE_HOME for the length of a test and cleans up the globals that outlive it.
class DokuTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    m_cacheVorher = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(pfad("cache")));
  }
  void TearDown() override {
    // A null array means the variable was not set at all, as opposed to set but empty, so it has
    // to be removed again rather than set to an empty text.
    if (m_cacheVorher.isNull()) qunsetenv("XDG_CACHE_HOME");
    else qputenv("XDG_CACHE_HOME", m_cacheVorher);
    // UserIni is global and owned by nobody else here; without the reset to nullptr the next test
    // would find a dangling pointer.
    delete UserIni;
    UserIni = nullptr;
    MilloraTest::TearDown();
  }
  QByteArray m_cacheVorher;
};
} // namespace

TEST(ErstelleTypFilter, BuildsShownAndPatternPartsFromTheSwitchedOnItems) {
  struct Fall {
    const char* liste;
    const char* filter;
  };
  // The first item switches the whole group, and a leading 0 switches an item off. Other first
  // letters count as on: NWD gives *.WD and DSQL gives *.SQL. If the group is off or no item is
  // left, the result is empty, without the name.
  const Fall faelle[] = {
      {"F,FTXT,0INI,FLOG,", "X (*.TXT,*.LOG)|*.TXT;*.LOG;"},
      {"0,FTXT,", ""},
      {"F,0TXT,", ""},
      {"", ""},
      {"F,NWD,DSQL,", "X (*.WD,*.SQL)|*.WD;*.SQL;"},
      {"F,FPDF,", "X (*.PDF)|*.PDF;"},
  };
  for (const Fall& f : faelle) EXPECT_EQ(ErstelleTypFilter("X", f.liste), QString(f.filter)) << f.liste;
}

TEST_F(DokuTest, InitSetsTheFiltersFoldersAndSettingsFile) {
  SchreibeDatei(pfad("Ardovin.INI"), "[Einstellungen-DokuManager]\r\nAnsichtAllesSichern1=1\r\n");
  InitDokuVariablen();
  EXPECT_EQ(FilterAlleDateien, QStringLiteral("Alle-Dateien (*.*)|*.*"));
  EXPECT_EQ(FilterPDF, QStringLiteral("PDF-Dateien (*.PDF)|*.PDF;"));
  EXPECT_TRUE(FilterBinaer.startsWith(QString::fromUtf8("Bin\xC3\xA4re-Dateien (*.EXE,")));
  EXPECT_TRUE(FilterText.contains(QStringLiteral(",*.WD,")));
  // The joined filter holds these six groups in this order with single separators between them;
  // the binary group is not among them, which the *.EXE check below confirms.
  EXPECT_EQ(FilterAlle, QStringList({FilterText, FilterPDF, FilterBild, FilterDokumente, FilterMedia, FilterArchiv}).join('|'));
  EXPECT_TRUE(FilterAlle.startsWith(QStringLiteral("Text-Dateien (")));
  EXPECT_FALSE(FilterAlle.endsWith(u'|'));
  EXPECT_FALSE(FilterAlle.contains(QStringLiteral("*.EXE")));
  // The entry at the 1-based index is the one without transparency.
  const QStringList teile = FilterBildSichern.split('|');
  // Each filter entry takes two parts, shown text and pattern, so entry n has its shown text at
  // position 2 * (n - 1); entry 3 would be at 4.
  EXPECT_EQ(teile.at(2 * (FilterIndexIcoOhneTransparenz - 1)), QStringLiteral("Symbole nicht Transparent (*.ICO)"));
  EXPECT_EQ(DokuProgPfad, FuegeBackslashAn(m_dir.path()));
  ASSERT_NE(UserIni, nullptr);
  EXPECT_EQ(UserIni->FileName(), pfad("Ardovin.INI"));
  EXPECT_TRUE(UserIni->ReadBool("Einstellungen-DokuManager", "AnsichtAllesSichern1", false));
}

TEST_F(DokuTest, TempFolderIsPrivateToTheUserAndNotMadeItself) {
  InitDokuVariablen();
  ASSERT_TRUE(DokuTempPfad.endsWith(QStringLiteral("/DokuZipTemp/")));
  EXPECT_TRUE(DokuTempPfad.startsWith(pfad("cache") + '/'));
  // Only the parent folder is created by the init; the temp folder itself is just a name at this
  // point.
  EXPECT_FALSE(QFileInfo::exists(DokuTempPfad));
  const QFileInfo eltern(EntferneBackslash(DokuTempPfad.left(DokuTempPfad.size() - QStringLiteral("DokuZipTemp/").size())));
  ASSERT_TRUE(eltern.isDir());
  EXPECT_EQ(eltern.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::WriteOther | QFile::ExeOther),
            QFile::Permissions());

  // A cache folder that cannot be used falls back to a fresh private folder.
  SchreibeDatei(pfad("keinOrdner"), "x");
  // A plain file stands where the cache folder should be, so no folder can be made below it.
  qputenv("XDG_CACHE_HOME", QFile::encodeName(pfad("keinOrdner")));
  InitDokuVariablen();
  ASSERT_TRUE(DokuTempPfad.endsWith(QStringLiteral("/DokuZipTemp/")));
  // The 13 characters are those of "/DokuZipTemp/" with both slashes, which leaves the fallback
  // folder without a trailing slash.
  const QString ersatz = DokuTempPfad.left(DokuTempPfad.size() - 13);
  EXPECT_TRUE(QFileInfo(ersatz).isDir());
  EXPECT_EQ(QFileInfo(ersatz).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther), QFile::Permissions());
  QDir(ersatz).removeRecursively();
}

TEST_F(DokuTest, LinksAreReadFromSymbolicLinksAndDesktopFiles) {
  SchreibeDatei(pfad("Ziel.NC"), "G1");
  ASSERT_TRUE(QFile::link(pfad("Ziel.NC"), pfad("Verweis.NC")));
  VerknuepfungsInfo info;
  info.linkDatei = pfad("Verweis.NC");
  LeseVerknuepfung(info);
  EXPECT_EQ(info.zielPfad, pfad("Ziel.NC"));
  EXPECT_TRUE(info.zielVorhanden);
  EXPECT_EQ(info.zielGroesse, 2);

  // The Exec line tests several rules at once: the quotes around -S go, the doubled backslash in
  // the file becomes one, and the field code %f is dropped. The Exec of the second group must not
  // overwrite the one from [Desktop Entry].
  SchreibeDatei(pfad("Editor.desktop"),
                "[Desktop Entry]\nType=Application\nName=Editor\nComment=NC bearbeiten\n"
                "Exec=/usr/bin/env \"-S\" VAR=a\\\\b %f\nPath=/tmp\nIcon=editor\n[Desktop Action Neu]\nExec=nichts\n");
  // Starts from an empty record, so values left from the previous link cannot satisfy the checks.
  info = {};
  info.linkDatei = pfad("Editor.desktop");
  LeseVerknuepfung(info);
  EXPECT_EQ(info.zielPfad, QStringLiteral("/usr/bin/env"));
  EXPECT_EQ(info.argumente, QStringLiteral("-S VAR=a\\b"));
  EXPECT_EQ(info.arbeitsVerzeichnis, QStringLiteral("/tmp"));
  EXPECT_EQ(info.beschreibung, QStringLiteral("NC bearbeiten"));
  EXPECT_EQ(info.symbolDatei, QStringLiteral("editor"));

  SchreibeDatei(pfad("Ordner.desktop"), "[Desktop Entry]\nType=Link\nURL=file://" + QFile::encodeName(m_dir.path()) + "\n");
  info = {};
  info.linkDatei = pfad("Ordner.desktop");
  LeseVerknuepfung(info);
  EXPECT_EQ(info.zielPfad, m_dir.path());
  EXPECT_TRUE(info.zielIstOrdner);

  info = {};
  info.linkDatei = pfad("Ziel.NC");
  // An ordinary file that is neither a symbolic link nor a desktop file is refused with an
  // exception instead of an empty result.
  EXPECT_THROW(LeseVerknuepfung(info), std::runtime_error);
}
