/*
 * Checks a folder watcher against real file operations. The tests change files and folders through
 * Qt calls or external programs, then compare the reported events, in order, with an expected
 * list. A shared fixture collects the events, starts the watch and cuts the list at a marker file,
 * so a test can also show that nothing else was reported. Other tests cover the settings that
 * switch the watch off and a handler that stops it. The last one checks a path helper on its own,
 * without the watcher.
 */
#include "common/ShellNotify.h"
#include "support/TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
struct Ereignis {
  TShellNotifyEvent art;
  QString pfad1;
  QString pfad2;
  // Lets EXPECT_EQ compare whole event lists: kind and both paths must match, so an unexpected
  // second path fails as well.
  bool operator==(const Ereignis&) const = default;
};

// GoogleTest finds this by argument lookup when a comparison fails. The kind is printed as its
// number in the enumeration.
std::ostream& operator<<(std::ostream& os, const Ereignis& e) {
  return os << int(e.art) << ' ' << e.pfad1.toStdString() << " -> " << e.pfad2.toStdString();
}

class ShellNotifyTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    // Events are stored in order of arrival, and the list comparisons depend on that order.
    m_notify.OnNotify = [this](QObject* sender, TShellNotifyEvent art, const QString& p1, const QString& p2) {
      EXPECT_EQ(sender, &m_notify);
      m_ereignisse.push_back({art, p1, p2});
    };
  }
  // The order matters: the recursive flag is only taken over with the next path list, and setting
  // the list switches the watch off, so activation comes last.
  void beobachte(const QStringList& pfade, bool rekursiv = false) {
    m_notify.SetRecursive(rekursiv);
    m_notify.SetPathList(pfade);
    m_notify.SetActive(true);
  }
  // Makes a marker file and waits until its create event has come: everything
  // before it has been delivered by then.
  std::vector<Ereignis> bisMarke(const QString& ordner) {
    // The running number gives each marker a new name, so a second call cannot mistake an earlier
    // marker for its own.
    const QString marke = ordner + QStringLiteral("/marke") + QString::number(++m_marken);
    SchreibeDatei(marke, {});
    // Returns as soon as the marker is seen; Qt events are processed meanwhile. The 20 seconds are
    // only the upper limit.
    const bool da = QTest::qWaitFor([&] {
      for (const Ereignis& e : m_ereignisse)
        if (e.art == neCreate && e.pfad1 == marke) return true;
      return false;
    }, 20000);
    EXPECT_TRUE(da) << "kein Ereignis fuer " << marke.toStdString();
    std::vector<Ereignis> vorher;
    for (const Ereignis& e : m_ereignisse) {
      if (e.pfad1 == marke) break;
      vorher.push_back(e);
    }
    // Drops the marker and whatever followed it, so the next call returns only events from after
    // this point.
    m_ereignisse.clear();
    return vorher;
  }
  TShellNotify m_notify;
  std::vector<Ereignis> m_ereignisse;
  int m_marken = 0;
};
} // namespace

TEST_F(ShellNotifyTest, RenameIsOneEventWithOldAndNewPathAndCreateHasNoSecondPath) {
  const QString d = m_dir.path();
  // Made before the watch starts, so its creation is missing from the expected list.
  SchreibeDatei(pfad("a"), "x");
  beobachte({d});
  FuehreAus("mv", {pfad("a"), pfad("b")});
  FuehreAus("touch", {pfad("c")});
  EXPECT_EQ(bisMarke(d), (std::vector<Ereignis>{{neRenameItem, pfad("a"), pfad("b")}, {neCreate, pfad("c"), ""}}));

  QDir(d).mkdir("sub");
  FuehreAus("mv", {pfad("sub"), pfad("sub2")});
  QDir(d).rmdir("sub2");
  QFile::remove(pfad("b"));
  FuehreAus("chmod", {"600", pfad("c")});  // attributes are not in the default set
  EXPECT_EQ(bisMarke(d), (std::vector<Ereignis>{{neMkDir, pfad("sub"), ""},
                                                {neRenameFolder, pfad("sub"), pfad("sub2")},
                                                {neRmDir, pfad("sub2"), ""},
                                                {neDelete, pfad("b"), ""}}));
}

// Only "innen" is watched, so just one end of each move is visible: the arriving file counts as
// created, the leaving one as deleted.
TEST_F(ShellNotifyTest, MovesAcrossTheWatchedFolderAreCreatesAndDeletes) {
  QDir(m_dir.path()).mkdir("innen");
  QDir(m_dir.path()).mkdir("aussen");
  const QString innen = pfad("innen");
  SchreibeDatei(pfad("aussen/rein"), "x");
  SchreibeDatei(pfad("innen/raus"), "x");
  beobachte({innen});
  FuehreAus("mv", {pfad("aussen/rein"), innen + "/rein"});
  FuehreAus("mv", {innen + "/raus", pfad("aussen/raus")});
  EXPECT_EQ(bisMarke(innen), (std::vector<Ereignis>{{neCreate, innen + "/rein", ""}, {neDelete, innen + "/raus", ""}}));
}

TEST_F(ShellNotifyTest, RecursiveWatchFollowsNewAndRenamedSubfolders) {
  const QString d = m_dir.path();
  QDir(d).mkpath("alt/tief");
  beobachte({d}, true);
  SchreibeDatei(pfad("alt/tief/x"), "1");
  QDir(d).mkdir("neu");
  // Waiting for the marker here also lets the watcher deal with "neu" before a file is written
  // into it.
  EXPECT_EQ(bisMarke(d), (std::vector<Ereignis>{{neCreate, pfad("alt/tief/x"), ""}, {neMkDir, pfad("neu"), ""}}));
  SchreibeDatei(pfad("neu/y"), "1");
  FuehreAus("mv", {pfad("alt"), pfad("umbenannt")});
  SchreibeDatei(pfad("umbenannt/tief/z"), "1");
  // The last event must carry the new folder name, although the watch on "tief" began under "alt".
  EXPECT_EQ(bisMarke(d), (std::vector<Ereignis>{{neCreate, pfad("neu/y"), ""},
                                                {neRenameFolder, pfad("alt"), pfad("umbenannt")},
                                                {neCreate, pfad("umbenannt/tief/z"), ""}}));
}

TEST_F(ShellNotifyTest, RecursiveFlagTakesEffectOnlyWithTheNextPathList) {
  const QString d = m_dir.path();
  QDir(d).mkdir("sub");
  beobachte({d}, false);
  // Switching off and on again is not enough to apply the flag: the file in "sub" stays unreported
  // until the path list is set again.
  m_notify.SetRecursive(true);
  m_notify.SetActive(false);
  m_notify.SetActive(true);
  SchreibeDatei(pfad("sub/x"), "1");
  EXPECT_TRUE(bisMarke(d).empty());
  m_notify.SetPathList({d});
  m_notify.SetActive(true);
  SchreibeDatei(pfad("sub/y"), "1");
  EXPECT_EQ(bisMarke(d), (std::vector<Ereignis>{{neCreate, pfad("sub/y"), ""}}));
}

TEST_F(ShellNotifyTest, EmptyEventSetReportsEveryKind) {
  const QString d = m_dir.path();
  SchreibeDatei(pfad("c"), "x");
  // Set before the watch starts, because a changed event set would switch it off. The chmod that
  // the default set leaves out is now reported.
  m_notify.SetNotifyEvents({});
  beobachte({d});
  FuehreAus("chmod", {"600", pfad("c")});
  const std::vector<Ereignis> e = bisMarke(d);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0], (Ereignis{neAttributes, pfad("c"), ""}));
}

TEST_F(ShellNotifyTest, ChangingPathListOrEventsSwitchesTheWatchOff) {
  beobachte({m_dir.path()});
  ASSERT_TRUE(m_notify.Active());
  m_notify.SetPathList({m_dir.path()});
  EXPECT_FALSE(m_notify.Active());
  m_notify.SetActive(true);
  m_notify.SetNotifyEvents({neCreate});
  EXPECT_FALSE(m_notify.Active());
  m_notify.SetActive(true);
  m_notify.SetNotifyEvents({neCreate});  // the same set: stays on
  EXPECT_TRUE(m_notify.Active());

  QStringList zuViele;
  // Runs kMaxPfade + 1 times, one path too many. Removing the last one below leaves exactly the
  // limit, which is accepted.
  for (int i = 0; i <= TShellNotify::kMaxPfade; ++i) zuViele.append(m_dir.path());
  m_notify.SetActive(true);
  EXPECT_THROW(m_notify.SetPathList(zuViele), std::out_of_range);
  // The refused list still switches off the watch that was turned on just before.
  EXPECT_FALSE(m_notify.Active());
  zuViele.removeLast();
  EXPECT_NO_THROW(m_notify.SetPathList(zuViele));
}

TEST_F(ShellNotifyTest, HandlerMaySwitchTheWatchOff) {
  const QString d = m_dir.path();
  beobachte({d});
  int aufrufe = 0;
  m_notify.OnNotify = [&](QObject*, TShellNotifyEvent, const QString&, const QString&) {
    ++aufrufe;
    m_notify.SetActive(false);
  };
  SchreibeDatei(pfad("eins"), "x");
  SchreibeDatei(pfad("zwei"), "x");
  // Both creates are read together; the second must not reach the handler after it switched off.
  EXPECT_TRUE(QTest::qWaitFor([&] { return aufrufe > 0; }, 20000));
  EXPECT_EQ(aufrufe, 1);
}

TEST(OrdnerUndEltern, ListsTheFolderAndEachParent) {
  // The trailing slash is dropped first, so the folder is not listed twice. The root has no parent
  // and yields only itself.
  EXPECT_EQ(OrdnerUndEltern("/home/nc/programme/"), QStringList({"/home/nc/programme", "/home/nc", "/home", "/"}));
  EXPECT_EQ(OrdnerUndEltern("/"), QStringList({"/"}));
}
