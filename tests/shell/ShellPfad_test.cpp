/*
 * Exercises the shell-style item paths: taking them apart and joining them, parsing them from
 * text, binding them to folders, listing folders and resolving links. Pure path operations work on
 * paths built by hand with Pfad, while the other tests create real files in the test directory and
 * go through ShellPfadVonName and ShellDesktop. A running theme is the difference between a nil
 * path, which stands for no result, and the root, which is a valid path.
 */
#include "shell/ShellPfad.h"
#include "support/TestHelpers.h"

#include <QDir>
#include <QFile>

namespace {
class ShellPfadTest : public MilloraTest {};

// Builds a path from plain entry names without touching the file system, so the names need not
// exist.
ShellPfad Pfad(std::initializer_list<const char*> namen) {
  QVector<ShellElement> e;
  for (const char* n : namen) e.push_back({ShellElement::Art::Eintrag, QString::fromUtf8(n)});
  return ShellPfad::Aus(e);
}
} // namespace

TEST_F(ShellPfadTest, ChainsJoinStripAndCopyKeepNoListApartFromTheRoot) {
  const ShellPfad abc = Pfad({"a", "b", "c"});
  // The parent chain starts at the root and ends at the direct parent; the path itself is not part
  // of it. The item chain instead cuts the path into separate paths of one element.
  EXPECT_EQ(IdListParentChain(abc), QVector<ShellPfad>({ShellPfad::Wurzel(), Pfad({"a"}), Pfad({"a", "b"})}));
  EXPECT_EQ(IdListItemChain(abc), QVector<ShellPfad>({Pfad({"a"}), Pfad({"b"}), Pfad({"c"})}));
  EXPECT_EQ(IdListParentChain(Pfad({"a"})), QVector<ShellPfad>({ShellPfad::Wurzel()}));
  // The root has neither parent nor items, yet both chains return it as their one element, so
  // callers do not get an empty list.
  EXPECT_EQ(IdListParentChain(ShellPfad::Wurzel()), QVector<ShellPfad>({ShellPfad::Wurzel()}));
  EXPECT_EQ(IdListItemChain(ShellPfad::Wurzel()), QVector<ShellPfad>({ShellPfad::Wurzel()}));

  // A nil path is neutral in a join, on the left as well as on the right.
  EXPECT_EQ(JoinIdLists(ShellPfad(), abc), abc);
  EXPECT_EQ(JoinIdLists(Pfad({"a", "b"}), Pfad({"c"})), abc);
  EXPECT_EQ(IdListItemCount(JoinIdLists(abc, ShellPfad())), 3);

  ShellPfad eins = Pfad({"a"});
  StripLastIdListItem(eins);
  EXPECT_TRUE(eins.IstWurzel());
  // A default-constructed path is nil. Stripping it must leave it nil and not turn it into the
  // root, whereas stripping a path of one element does end at the root.
  ShellPfad nichts;
  StripLastIdListItem(nichts);
  EXPECT_TRUE(nichts.IstNil());
  EXPECT_FALSE(nichts.IstWurzel());
  EXPECT_EQ(CopyLastIdListItem(abc), Pfad({"c"}));
  EXPECT_TRUE(CopyLastIdListItem(ShellPfad::Wurzel()).IstWurzel());
}

TEST_F(ShellPfadTest, DisplayTextCleanUpDropsMarksOnlyBeforeDigits) {
  // A question mark goes when a digit follows, so "?12.03.2021 ?10:15" loses both, while "?Abc"
  // and a lone "?" stay. The direction marks U+200E and U+200F go too, in the third case even at
  // the end of the text.
  struct Fall {
    QString roh, erwartet;
  } faelle[] = {
      {"?12.03.2021 ?10:15", "12.03.2021 10:15"},
      {QString(QChar(0x200E)) + "4 KB", "4 KB"},
      {QString(QChar(0x200F)) + "7" + QChar(0x200F), "7"},
      {"?Abc", "?Abc"},
      {"?", "?"},
      {"Text", "Text"},
  };
  for (const Fall& f : faelle) EXPECT_EQ(StrRetToText(f.roh), f.erwartet) << f.roh.toStdString();
}

TEST_F(ShellPfadTest, PathsParseThroughComputerAndTheirDriveAndNetworkNamesAreRefused) {
  ASSERT_TRUE(QDir().mkpath(pfad("eins/zwei")));
  // The path is normalised first because the results are compared as text.
  const QString ziel = QDir::cleanPath(pfad("eins/zwei"));
  const ShellPfad p = ShellPfadVonName(ziel);
  // Asserted before the elements are read by index, which a nil path would not have.
  ASSERT_FALSE(p.IstNil());
  EXPECT_EQ(p.Elemente().at(0).art, ShellElement::Art::Computer);
  EXPECT_EQ(p.Elemente().at(1).art, ShellElement::Art::Laufwerk);
  EXPECT_EQ(p.DateiPfad(), ziel);
  EXPECT_EQ(ShellDesktop()->GetDisplayNameOf(p, ShellName::ZumParsen), ziel);
  EXPECT_EQ(ShellDesktop()->GetDisplayNameOf(p, ShellName::ImOrdner), "zwei");

  // Network names, relative paths and the empty text give nil, the same answer as a local path
  // that does not exist.
  for (const char* fremd : {"\\\\server\\share", "smb://server/share", "//server/share", "relativ/pfad", ""})
    EXPECT_TRUE(ShellPfadVonName(fremd).IstNil()) << fremd;
  EXPECT_TRUE(ShellPfadVonName(pfad("fehlt")).IstNil());
  // The special names skip the file system: Computer is a path of one element, the desktop is the
  // root with none.
  EXPECT_EQ(ShellPfadVonName("::{Computer}").Anzahl(), 1);
  EXPECT_TRUE(ShellPfadVonName("::{Desktop}").IstWurzel());
}

TEST_F(ShellPfadTest, BindingLevelsOfATwoItemPath) {
  // "/" parses into Computer and its drive: two items.
  const ShellPfad wurzelLaufwerk = ShellPfadVonName("/");
  ASSERT_EQ(wurzelLaufwerk.Anzahl(), 2);
  const ShellPfad zweites = CopyLastIdListItem(wurzelLaufwerk);
  // Level 0 binds the parent, here Computer at depth 1. Level -1 goes one deeper to the drive
  // itself, depth 2, and level 1 goes one higher to the root, depth 0. The child handed back is
  // the drive in all three cases.
  struct Fall {
    int level;
    int ordnerTiefe;
  } faelle[] = {{0, 1}, {-1, 2}, {1, 0}};
  for (const Fall& f : faelle) {
    ShellOrdnerPtr ordner;
    ShellPfad kind;
    ASSERT_TRUE(PathToParentFolder(f.level, "/", ordner, kind)) << f.level;
    ASSERT_TRUE(ordner);
    EXPECT_EQ(ordner->Pfad().Anzahl(), f.ordnerTiefe) << f.level;
    EXPECT_EQ(kind, zweites) << f.level;
  }
  ShellOrdnerPtr ordner;
  ShellPfad kind;
  EXPECT_FALSE(PathToParentFolder(0, pfad("gibt-es-nicht"), ordner, kind));
  // A failed call must leave the folder pointer empty, so it cannot be mistaken for a result.
  EXPECT_FALSE(ordner);
}

TEST_F(ShellPfadTest, RootComputerAndFoldersListWhatTheyHold) {
  QStringList oben;
  ShellDesktop()->Auflisten(ShellListe::Ordner, [&](const ShellPfad& i) {
    oben << ShellDesktop()->GetDisplayNameOf(i, ShellName::ImOrdner);
    return true;
  });
  EXPECT_EQ(oben.front(), QDir(QDir::homePath()).dirName());
  // The home folder, Computer and Netzwerk are the minimum; fewer would make the start index of
  // mid() below meaningless.
  ASSERT_GE(oben.size(), 3);
  EXPECT_EQ(oben.mid(oben.size() - 2), (QStringList{"Computer", "Netzwerk"}));
  EXPECT_EQ(ShellLaufwerke().front().anzeige, "Dateisystem (/)");

  ASSERT_TRUE(QDir().mkpath(pfad("sichtbar")));
  ASSERT_TRUE(QDir().mkpath(pfad(".versteckt")));
  SchreibeDatei(pfad("datei.txt"), "x");
  const ShellOrdnerPtr ordner = ShellDesktop()->BindToObject(ShellPfadVonName(m_dir.path()));
  ASSERT_TRUE(ordner);
  // Collects the names listed for the given flags, sorted, so that the expectations do not rest on
  // the order of the file system.
  auto namen = [&](quint32 flags) {
    QStringList n;
    ordner->Auflisten(flags, [&](const ShellPfad& i) {
      n << i.Letztes().name;
      return true;
    });
    n.sort();
    return n;
  };
  // Dot names appear when hidden entries are asked for, and files when files are; with folders and
  // files alone ".versteckt" stays out.
  EXPECT_EQ(namen(ShellListe::Ordner), QStringList({"sichtbar"}));
  EXPECT_EQ(namen(ShellListe::Ordner | ShellListe::Versteckte), QStringList({".versteckt", "sichtbar"}));
  EXPECT_EQ(namen(ShellListe::Ordner | ShellListe::Dateien), QStringList({"datei.txt", "sichtbar"}));

  const ShellPfad versteckt = ShellPfad::Element({ShellElement::Art::Eintrag, ".versteckt"});
  // Three attributes are asked for and the two that apply come back; the answer is a subset of the
  // question.
  EXPECT_EQ(ordner->GetAttributesOf(versteckt, ShellAttr::Versteckt | ShellAttr::Ordner | ShellAttr::Strom),
            ShellAttr::Versteckt | ShellAttr::Ordner);
  // A plain file is no folder to bind to, so the result is an empty pointer.
  EXPECT_FALSE(ordner->BindToObject(ShellPfad::Element({ShellElement::Art::Eintrag, "datei.txt"})));
}

TEST_F(ShellPfadTest, ReadShellLinkFollowsSymlinksAndLeavesOtherFilesEmpty) {
  ASSERT_TRUE(QDir().mkpath(pfad("ziel")));
  ASSERT_TRUE(QFile::link(pfad("ziel"), pfad("verweis")));
  TShellLinkInfo info;
  // The link file is the input of the call; target path and item list are filled in by it.
  info.linkDatei = pfad("verweis");
  ReadShellLink(info);
  EXPECT_EQ(QDir::cleanPath(info.zielPfad), QDir::cleanPath(pfad("ziel")));
  EXPECT_EQ(info.IdList.DateiPfad(), QDir::cleanPath(pfad("ziel")));

  SchreibeDatei(pfad("keiner.txt"), "x");
  TShellLinkInfo keiner;
  keiner.linkDatei = pfad("keiner.txt");
  ReadShellLink(keiner);
  EXPECT_TRUE(keiner.zielPfad.isEmpty());
  EXPECT_TRUE(keiner.IdList.IstNil());
  // For a file that is no link the outputs stay empty and the input name is kept as it was.
  EXPECT_EQ(keiner.linkDatei, pfad("keiner.txt"));
}
