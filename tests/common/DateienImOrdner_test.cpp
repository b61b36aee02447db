// Listing the files of a folder tree.
#include "support/TestHelpers.h"
#include "common/DateienImOrdner.h"

#include <QDir>
#include <QFile>

namespace {

class DateienImOrdnerTest : public MilloraTest {
protected:
  // LEER stays without files, so a listing can show what happens to a folder that has no match.
  void SetUp() override {
    MilloraTest::SetUp();
    wurzel = pfad("w");
    QDir().mkpath(wurzel + "/UNTER/LEER");
    SchreibeDatei(wurzel + "/A.MPF", "1");
    SchreibeDatei(wurzel + "/B.TXT", "2");
    SchreibeDatei(wurzel + "/UNTER/C.MPF", "3");
  }
  QString wurzel;
};

TEST_F(DateienImOrdnerTest, OneFolderWithFullPathsFilesOnly) {
  // The old entry must be gone afterwards: the list is replaced, not extended.
  QStringList liste{"alt"};
  GetFilesInDirectory(wurzel, "*.MPF", liste, false, true, false, false, false);
  EXPECT_EQ(liste, QStringList{wurzel + "/A.MPF"});
}

TEST_F(DateienImOrdnerTest, RelativePathsWithAFolderLineForEverySubfolderEvenWithoutMatches) {
  QStringList liste;
  // Against the first test, subfolders are now visited, paths are relative to wurzel and folder
  // lines end in a slash.
  GetFilesInDirectory(wurzel, "*.MPF", liste, true, false, true, false, true);
  EXPECT_EQ(liste, (QStringList{"A.MPF", "UNTER/", "UNTER/C.MPF", "UNTER/LEER/"}));
}

TEST_F(DateienImOrdnerTest, ALinkedFolderIsNotFollowed) {
  // The link points back to the root, so following it would list A.MPF again below UNTER/SCHLEIFE
  // and go round in a circle.
  ASSERT_TRUE(QFile::link(wurzel, wurzel + "/UNTER/SCHLEIFE"));
  QStringList liste;
  GetFilesInDirectory(wurzel, "*.*", liste, true, false, false, false, true);
  EXPECT_EQ(liste, (QStringList{"A.MPF", "B.TXT", "UNTER/C.MPF"}));
}

TEST_F(DateienImOrdnerTest, AnEmptyFolderNameListsNothing) {
  // With an empty folder name the list is not even cleared, so the earlier entry survives.
  QStringList liste{"bleibt"};
  GetFilesInDirectory(QString(), "*.*", liste, true, false, true, true, false);
  EXPECT_EQ(liste, QStringList{"bleibt"});
}

} // namespace
