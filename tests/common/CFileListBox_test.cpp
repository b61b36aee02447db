#include "common/CFileListBox.h"
#include "support/TestHelpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QFile>
#include <QImage>
#include <QTest>

namespace {
class FileListTest : public MilloraTest {
protected:
  void datei(const QString& name, qint64 groesse, const QDateTime& zeit) {
    QFile f(pfad(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(groesse));  // sparse: large sizes cost no disk
    ASSERT_TRUE(f.setFileTime(zeit, QFileDevice::FileModificationTime));
  }
  QStringList eintraege() const { return m_liste.Eintraege(); }
  void ordner(const QString& name, const QDateTime& zeit) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(name));
    FuehreAus("touch", {"-m", "-d", zeit.toString("yyyy-MM-dd hh:mm:ss"), pfad(name)});
  }
  static QDateTime tag(int t) { return QDateTime(QDate(2024, 1, t), QTime(10, 0)); }
  TCFileListBox m_liste;
};
} // namespace

TEST_F(FileListTest, SixSortOrdersByNameDateAndSize) {
  datei("a.nc", 300, tag(1));
  datei("B.nc", 20, tag(3));
  datei("b.txt", 100, tag(2));
  datei("C.nc", 100, tag(2));
  ordner("sub", tag(5));
  m_liste.SetTag(TCFileListBox::kTagErweitert);
  m_liste.SetFileType(ftNormal | ftDirectory);
  m_liste.SetDirectory(m_dir.path());
  EXPECT_EQ(eintraege(), QStringList({"[sub]", "a.nc", "B.nc", "b.txt", "C.nc"}));

  const QStringList erwartet[] = {
      {"B.nc", "C.nc", "[sub]", "a.nc", "b.txt"},   // 1: ordinal, upper case first
      {"b.txt", "a.nc", "[sub]", "C.nc", "B.nc"},   // 2
      {"a.nc", "b.txt", "C.nc", "B.nc", "[sub]"},   // 3: same time goes by name without case
      {"[sub]", "B.nc", "C.nc", "b.txt", "a.nc"},   // 4
      {"[sub]", "B.nc", "b.txt", "C.nc", "a.nc"},   // 5: the folder has no size and comes first
      {"a.nc", "C.nc", "b.txt", "B.nc", "[sub]"},   // 6
  };
  for (int typ = 1; typ <= 6; ++typ) {
    m_liste.SetSortType(typ);
    m_liste.Sort();
    EXPECT_EQ(eintraege(), erwartet[typ - 1]) << "SortType " << typ;
    m_liste.ReadFileNames();  // reading sorts by itself
    EXPECT_EQ(eintraege(), erwartet[typ - 1]) << "SortType " << typ << " nach dem Lesen";
  }
  m_liste.SetSortType(0);
  m_liste.Sort();  // "Standard" keeps the order until the next read
  EXPECT_EQ(eintraege(), erwartet[5]);
}

TEST_F(FileListTest, ExtendedModeCarriesDateAndFull64BitSize) {
  datei("klein.nc", 7, tag(1));
  datei("drei.nc", 3LL << 30, tag(1));
  datei("fuenf.nc", 5LL << 30, tag(1));
  ordner("sub", tag(5));
  m_liste.SetTag(TCFileListBox::kTagErweitert);
  m_liste.SetFileType(ftNormal | ftDirectory);
  m_liste.SetSortType(5);
  m_liste.SetDirectory(m_dir.path());
  EXPECT_EQ(eintraege(), QStringList({"[sub]", "klein.nc", "drei.nc", "fuenf.nc"}));
  TFileListBoxExData d;
  ASSERT_TRUE(m_liste.ExData(3, d));
  EXPECT_EQ(d.Size, QStringLiteral("5368709120"));
  EXPECT_EQ(d.Date, QStringLiteral("01.01.2024 10:00:00"));
  ASSERT_TRUE(m_liste.ExData(0, d));
  EXPECT_EQ(d.Size, QString());
  EXPECT_EQ(d.Date, QStringLiteral("05.01.2024 10:00:00"));

  m_liste.SetTag(0);
  m_liste.ReadFileNames();
  EXPECT_FALSE(m_liste.ExData(0, d));
}

TEST_F(FileListTest, MaskPartsAreSearchedOneAfterTheOther) {
  for (const char* n : {"x.h", "y.NC", "z.txt", "a1.nc", ".versteckt.nc"}) datei(n, 1, tag(1));
  ASSERT_TRUE(QDir(m_dir.path()).mkdir("ordner.nc"));
  m_liste.SetDirectory(m_dir.path());
  m_liste.SetMask("*.H;*.NC");
  EXPECT_EQ(eintraege(), QStringList({"a1.nc", "x.h", "y.NC"}));
  m_liste.SetMask("*.NC; A*");
  EXPECT_EQ(eintraege(), QStringList({"a1.nc", "a1.nc", "y.NC"}));  // a file matching both parts is listed twice
  m_liste.SetMask("*.nc");
  m_liste.SetFileType(ftNormal | ftHidden | ftDirectory);
  EXPECT_EQ(eintraege(), QStringList({".versteckt.nc", "[ordner.nc]", "a1.nc", "y.NC"}));
  m_liste.SetFileType(ftDirectory);
  EXPECT_EQ(eintraege(), QStringList({"[ordner.nc]"}));
  m_liste.setCurrentRow(0);
  EXPECT_EQ(m_liste.FileName(), pfad("ordner.nc"));
}

TEST_F(FileListTest, ReadingKeepsTheCurrentFolderAndRefusesAMissingOne) {
  datei("p.nc", 1, tag(1));
  const QString vorher = QDir::currentPath();
  int aenderungen = 0;
  m_liste.OnChange = [&] { ++aenderungen; };
  m_liste.SetDirectory(m_dir.path());
  EXPECT_EQ(QDir::currentPath(), vorher);
  EXPECT_EQ(aenderungen, 1);
  m_liste.setCurrentRow(0);
  EXPECT_EQ(m_liste.FileName(), pfad("p.nc"));
  EXPECT_THROW(m_liste.SetDirectory(pfad("fehlt")), std::runtime_error);
  EXPECT_EQ(eintraege(), QStringList({"p.nc"}));
}

TEST_F(FileListTest, ColumnsAreDrawnOnlyInTheExtendedMode) {
  datei("p.nc", 123456, tag(1));
  m_liste.resize(500, 120);
  m_liste.SetDirectory(m_dir.path());
  m_liste.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_liste));
  // Dark pixels (text) in the right half of the first row, where only the columns go.
  auto spaltenPixel = [&] {
    m_liste.setCurrentRow(-1);
    m_liste.clearSelection();
    QCoreApplication::processEvents();
    const QImage bild = m_liste.viewport()->grab().toImage();
    const QRect zeile = m_liste.visualRect(m_liste.model()->index(0, 0));
    int dunkel = 0;
    for (int x = zeile.left() + zeile.width() / 2; x < zeile.right(); ++x)
      for (int y = zeile.top(); y <= zeile.bottom(); ++y)
        if (qGray(bild.pixel(x, y)) < 200) ++dunkel;
    return dunkel;
  };
  EXPECT_EQ(spaltenPixel(), 0);
  m_liste.SetTag(TCFileListBox::kTagErweitert);
  m_liste.ReadFileNames();
  EXPECT_GT(spaltenPixel(), 20);
}

TEST_F(FileListTest, AttributesComeFromWhatALinkPointsToAndABrokenLinkIsASystemEntry) {
  datei("ziel.nc", 42, tag(2));
  datei("fest.nc", 5, tag(3));
  ASSERT_TRUE(QFile::setPermissions(pfad("fest.nc"), QFile::ReadOwner | QFile::ReadGroup));
  ASSERT_TRUE(QFile::link(pfad("ziel.nc"), pfad("verweis.nc")));
  ASSERT_TRUE(QFile::link(pfad("fehlt.nc"), pfad("kaputt.nc")));
  m_liste.SetTag(TCFileListBox::kTagErweitert);
  m_liste.SetDirectory(m_dir.path());
  EXPECT_EQ(eintraege(), QStringList({"fest.nc", "verweis.nc", "ziel.nc"}));
  TFileListBoxExData d;
  ASSERT_TRUE(m_liste.ExData(1, d));
  EXPECT_EQ(d.Size, QStringLiteral("42"));
  EXPECT_EQ(d.Date, QStringLiteral("02.01.2024 10:00:00"));

  m_liste.SetFileType(ftReadOnly);
  EXPECT_EQ(eintraege(), QStringList({"fest.nc"}));
  m_liste.SetFileType(ftNormal | ftSystem);
  EXPECT_EQ(eintraege(), QStringList({"fest.nc", "kaputt.nc", "verweis.nc", "ziel.nc"}));
  ASSERT_TRUE(m_liste.ExData(1, d));
  EXPECT_EQ(d.Date, QString());  // nothing to show a date of
}

// In the worker's mode the window thread goes on with its timers while a big
// folder is read and sorted; the list fills when the read is done.
TEST_F(FileListTest, ABigFolderIsReadBesideTheWindowThread) {
  VieleProgramme(m_dir.path(), 60000);
  m_liste.SetImHintergrund(true);
  m_liste.SetSortType(5);
  int takte = 0, takteBeimLesen = 0;
  QTimer takt;
  QObject::connect(&takt, &QTimer::timeout, [&] {
    ++takte;
    if (m_liste.Liest()) ++takteBeimLesen;
  });
  takt.start(5);
  int gelesen = 0;
  m_liste.OnGelesen = [&] { ++gelesen; };
  m_liste.SetDirectory(m_dir.path());
  EXPECT_TRUE(m_liste.Liest());
  QTRY_VERIFY(gelesen == 1);
  EXPECT_GE(takteBeimLesen, 3);
  EXPECT_EQ(m_liste.count(), 60000);
  // Another folder empties the list at once: no entry of the old one stays choosable.
  ASSERT_TRUE(QDir(m_dir.path()).mkdir("leer"));
  m_liste.SetDirectory(pfad("leer"));
  EXPECT_EQ(m_liste.count(), 0);
  QTRY_VERIFY(gelesen == 2);
  EXPECT_EQ(m_liste.count(), 0);
}

// A refresh keeps the current and the selected entries by their names while
// entries come and go around them, and the view where it was.
TEST_F(FileListTest, ARefreshKeepsTheChosenEntriesByName) {
  for (const char* n : {"A.NC", "B.NC", "C.NC", "D.NC", "E.NC"}) datei(n, 1, tag(1));
  m_liste.SetImHintergrund(true);
  m_liste.setSelectionMode(QAbstractItemView::ExtendedSelection);
  int gelesen = 0, geaendert = 0;
  m_liste.OnGelesen = [&] { ++gelesen; };
  m_liste.SetDirectory(m_dir.path());
  QTRY_VERIFY(gelesen == 1);
  m_liste.setCurrentRow(3);  // D
  m_liste.SetzeAusgewaehlt(1, true);  // B
  ASSERT_EQ(m_liste.AusgewaehlteEintraege(), QStringList({"B.NC", "D.NC"}));
  QObject::connect(&m_liste, &TCFileListBox::itemSelectionChanged, [&] { ++geaendert; });

  datei("A0.NC", 1, tag(1));
  ASSERT_TRUE(QFile::remove(pfad("C.NC")));
  m_liste.Update();
  EXPECT_EQ(m_liste.count(), 5);  // the old entries stay until the new ones are read
  QTRY_VERIFY(gelesen == 2);
  EXPECT_EQ(eintraege(), QStringList({"A.NC", "A0.NC", "B.NC", "D.NC", "E.NC"}));
  EXPECT_EQ(m_liste.AktuellerEintrag(), "D.NC");
  EXPECT_EQ(m_liste.AusgewaehlteEintraege(), QStringList({"B.NC", "D.NC"}));
  EXPECT_EQ(geaendert, 0);  // keeping them is no change of the user's

  // The chosen entry gone: nothing is current, the rest stays selected.
  ASSERT_TRUE(QFile::remove(pfad("D.NC")));
  m_liste.Update();
  QTRY_VERIFY(gelesen == 3);
  EXPECT_EQ(m_liste.currentRow(), -1);
  EXPECT_EQ(m_liste.AusgewaehlteEintraege(), QStringList({"B.NC"}));
}

// Changes that come faster than a big folder is read do not start the read
// anew each time: the list fills while they go on, and then holds the last ones.
TEST_F(FileListTest, ChangesDuringAReadAreFollowedByOneMoreRead) {
  VieleProgramme(m_dir.path(), 60000);
  m_liste.SetImHintergrund(true);
  int gelesen = 0;
  m_liste.OnGelesen = [&] { ++gelesen; };
  m_liste.SetDirectory(m_dir.path());
  int neue = 0;
  QElapsedTimer seit;
  seit.start();
  while (gelesen == 0 && seit.elapsed() < 60000) {
    datei(QStringLiteral("NEU%1.NC").arg(neue++), 1, tag(1));
    m_liste.Update();
    QTest::qWait(5);
  }
  ASSERT_GE(gelesen, 1) << "the list never filled while the folder kept changing";
  QTRY_VERIFY(!m_liste.Liest());
  EXPECT_EQ(m_liste.count(), 60000 + neue);
  EXPECT_LE(gelesen, 2);
}

// Esc during a long read ends it with what was read so far.
TEST_F(FileListTest, EscEndsAReadWithWhatWasFound) {
  VieleProgramme(m_dir.path(), 60000);
  m_liste.SetImHintergrund(true);
  int gelesen = 0;
  m_liste.OnGelesen = [&] { ++gelesen; };
  m_liste.SetDirectory(m_dir.path());
  QTest::keyClick(&m_liste, Qt::Key_Escape);
  QTRY_VERIFY(gelesen == 1);
  EXPECT_LT(m_liste.count(), 60000);
}
