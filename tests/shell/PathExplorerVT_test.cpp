/*
 * Drives a TPathExplorerVT folder tree, with its path box, against real folders below the
 * fixture's temporary directory. The shared fixture wires box and callbacks to the tree and then
 * calls ShowTree; the tests navigate by path, press keys, call the tree's handlers directly or
 * send drag events, and read the result from the tree, the box and the disk. Reads run in a
 * thread, so a test that looks at children after a re-read first calls
 * WaitReadShellItemListThread. Change notices and mounts arrive through the event loop and are
 * polled with QTRY macros. Tests that mount a tmpfs skip themselves where mounting fails.
 */
#include "common/FontComboBox.h"
#include "platform/TastenStatus.h"
#include "shell/DateiOperationen.h"
#include "shell/MenuContext.h"
#include "shell/PathExplorerVT.h"
#include "support/TestHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <sys/mount.h>

namespace {
// Holds Shift down for as long as the object lives: the constructor installs it as the key state
// source, the destructor takes it out again. A test therefore chooses by the place of the
// declaration from when Shift counts.
class UmschaltGehalten final : public TastenStatus {
public:
  UmschaltGehalten() { setzeTastenStatus(this); }
  ~UmschaltGehalten() override { setzeTastenStatus(nullptr); }
  bool gedrueckt(Taste t) override { return t == Taste::Umschalt; }
  bool gedruecktSeitLetzterAbfrage(Taste) override { return false; }
};

// The window is the Qt parent of box and tree, so both raw pointers stay valid until the fixture
// itself is destroyed, after TearDown.
class PathExplorerVTTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    box = new TCComboboxDraw(&fenster);
    baum = new TPathExplorerVT(&fenster);
    baum->setGeometry(0, 30, 400, 500);
    box->setGeometry(0, 0, 400, 25);
    fenster.resize(400, 530);
    // The box and both callbacks are connected before ShowTree, so that the box is filled by it
    // and a focus change reported during set-up would show in fokusWechsel.
    baum->ComboBoxVT = box;
    baum->SetzeFocusDateiOrdnerExplorerVT = [this](TPathExplorerVT*, const QString& datei) { fokusDateien << datei; };
    baum->OnFocusChanged = [this](TVirtualStringTree*, TVirtualNode*, int) { ++fokusWechsel; };
    baum->ShowTree();
  }
  void TearDown() override {
    // Runs while the window and the path box still exist; the tree widget is deleted only later,
    // together with fenster.
    baum->MemoryFree();
    MilloraTest::TearDown();
  }
  // A null node yields a readable text, so that a failed lookup shows as a wrong name in the test
  // output.
  QString Name(TVirtualNode* n) const { return n ? TPathExplorerVT::Daten(n)->DisplayName : QString("<nichts>"); }
  // Needs a focused node; unlike Name it has no substitute text for null.
  QString Fokus() const { return TPathExplorerVT::Daten(baum->FocusedNode())->AbsoluteIDL.DateiPfad(); }
  TVirtualNode* Knoten(const QString& pfad) { return baum->GetNodeFromID(ShellPfadVonName(pfad)); }
  // The parameter hides the fixture's pfad() here, so callers pass a full path. A failed ASSERT
  // leaves only this helper, not the calling test.
  void Gehe(const QString& pfad) { ASSERT_TRUE(baum->SetPathFromName(false, pfad)) << pfad.toStdString(); }
  // Returns the cleaned full path, because the tests compare it literally with paths reported by
  // the tree. EXPECT is used since ASSERT cannot stand in a function that returns a value.
  QString Ordner(const QString& rel) {
    EXPECT_TRUE(QDir().mkpath(pfad(rel)));
    return QDir::cleanPath(pfad(rel));
  }

  QWidget fenster;
  TCComboboxDraw* box;
  TPathExplorerVT* baum;
  QStringList fokusDateien;
  int fokusWechsel = 0;
};
} // namespace

TEST_F(PathExplorerVTTest, ShowTreeOpensComputerWithItsDrivesAndThePathBoxShowsTheWay) {
  TVirtualNode* wurzel = baum->GetFirst();
  EXPECT_EQ(Name(wurzel), "Desktop");
  TVirtualNode* computer = baum->FocusedNode();
  ASSERT_EQ(Name(computer), "Computer");
  EXPECT_TRUE(baum->Expanded(computer));
  QStringList laufwerke, erwartet;
  // The names are gathered in sibling order, so the comparison checks the order of the drives as
  // well as their number.
  for (TVirtualNode* k = baum->GetFirstChild(computer); k; k = baum->GetNextSibling(k)) laufwerke << Name(k);
  for (const ShellLaufwerk& l : ShellLaufwerke()) erwartet << l.anzeige;
  EXPECT_EQ(laufwerke, erwartet);
  EXPECT_EQ(fokusWechsel, 0) << "the host hears of no focus change during set-up";
  EXPECT_EQ(baum->AktFolder, "Computer/");
  ASSERT_GE(box->count(), 2);
  EXPECT_EQ(box->itemText(0), "Desktop");
  EXPECT_EQ(box->currentText(), "Computer");
  EXPECT_TRUE(baum->ComboBoxVTList.contains(baum->GetFirstChild(computer))) << "the drives stand in the box too";

  // With MILLORA_BILDSCHIRMFOTOS naming a folder: a picture of the tree on a nested folder.
  if (const QString ordner = qEnvironmentVariable("MILLORA_BILDSCHIRMFOTOS"); !ordner.isEmpty()) {
    Ordner("Projekte/.versteckt");
    Gehe(Ordner("Projekte/Aufträge/2026"));
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    QTest::qWait(200);
    EXPECT_TRUE(fenster.grab().save(QDir(ordner).filePath("PathExplorerVT.png")));
    box->showPopup();
    QTest::qWait(200);
    EXPECT_TRUE(box->view()->window()->grab().save(QDir(ordner).filePath("PathExplorerVT_Pfadbox.png")));
    box->hidePopup();
  }
}

TEST_F(PathExplorerVTTest, NavigationAddsTheWayFocusesAndKeepsHiddenFoldersReachedByPath) {
  const QString ziel = Ordner("a/b/.versteckt/c");
  baum->VersteckteOrdnerAusblenden = true;  // the reads do not list it, the path still reaches it
  Gehe(ziel);
  EXPECT_EQ(Fokus(), ziel);
  EXPECT_EQ(baum->AktFolder, ziel + "/");
  EXPECT_TRUE(baum->AktCanPaste);
  EXPECT_TRUE(baum->Expanded(Knoten(pfad("a/b"))));
  EXPECT_GT(fokusWechsel, 0);

  // Hidden folders are painted grey and ghosted, and stay after a re-read with hiding on.
  TVirtualNode* versteckt = Knoten(pfad("a/b/.versteckt"));
  ASSERT_NE(versteckt, nullptr);
  // Deselected first, so that the selection has no part in the colour read below.
  baum->SetSelected(versteckt, false);
  const QModelIndex i = baum->IndexVon(versteckt);
  EXPECT_EQ(baum->model()->data(i, Qt::ForegroundRole).value<QColor>(), baum->palette().color(QPalette::Disabled, QPalette::Text));
  baum->UpdateNodeChilds(true, true, Knoten(pfad("a/b")));
  (void)baum->WaitReadShellItemListThread();
  // Compares node pointers: the re-read has to keep the existing node, not replace it by an equal
  // one.
  EXPECT_EQ(Knoten(pfad("a/b/.versteckt")), versteckt);

  // Names that do not fit get a hint only with tips on.
  QString hinweis;
  baum->OnGetHint(baum, versteckt, 0, hinweis);
  baum->DateiUndOrdnerTipsAnzeigen = false;
  // The same string goes in again, so it has to be empty after this call whatever the first call
  // left in it.
  baum->OnGetHint(baum, versteckt, 0, hinweis);
  EXPECT_TRUE(hinweis.isEmpty());

  // Network names are refused; nothing moves.
  EXPECT_FALSE(baum->SetPathFromName(false, "\\\\server\\share"));
  EXPECT_FALSE(baum->SetPathFromName(false, "smb://server/share"));
  EXPECT_EQ(Fokus(), ziel);
}

TEST_F(PathExplorerVTTest, AFilePathTypedIntoThePathBoxFocusesItsFolderAndHandsTheFileToTheHost) {
  const QString ordner = Ordner("box");
  SchreibeDatei(pfad("box/Teil.nc"), "G0");
  box->setEditText(pfad("box/Teil.nc"));
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(Fokus(), ordner);
  // The host gets the bare file name, exactly once; the folder has already become the focus.
  EXPECT_EQ(fokusDateien, QStringList({"Teil.nc"}));
  EXPECT_EQ(box->currentText(), ordner);
}

TEST_F(PathExplorerVTTest, HistoryGoesBackAndForwardAndHoldsTwentyEntries) {
  const QString a = Ordner("A"), b = Ordner("B"), c = Ordner("C");
  Gehe(a);
  Gehe(b);
  Gehe(c);
  // Entry 0 of VerlaufZ is the current folder, so 1 means one step back. From C, B, A the first
  // call goes to B and the second to A, leaving B, C in VerlaufV. There entry 0 is already the
  // next folder, so PopupMenuVorVT(0) returns to B.
  baum->PopupMenuZurueckVT(1);
  baum->PopupMenuZurueckVT(1);
  EXPECT_EQ(Fokus(), a);
  baum->PopupMenuVorVT(0);
  EXPECT_EQ(Fokus(), b);
  EXPECT_EQ(baum->VerlaufZ.value(0), Knoten(b));
  EXPECT_EQ(baum->VerlaufV.value(0), Knoten(c));
  // 25 further folders exceed the limit of 20, and the forward entry C must vanish as soon as a
  // new way is taken.
  for (int i = 0; i < 25; ++i) Gehe(Ordner(QString("V%1").arg(i)));
  EXPECT_EQ(baum->VerlaufZ.size(), 20);
  EXPECT_TRUE(baum->VerlaufV.isEmpty());

  // A node taken from the tree leaves the history and the path box at once.
  TVirtualNode* weg = Knoten(pfad("V24"));
  // V24 is the folder visited last, so it stands in both the history and the path box. After this
  // call weg serves only as an address to search for and must not be dereferenced.
  baum->DeleteNode(weg);
  EXPECT_FALSE(baum->VerlaufZ.contains(weg));
  EXPECT_FALSE(baum->ComboBoxVTList.contains(weg));
  // Box rows and ComboBoxVTList have to stay equally long, so the removal must reach both.
  EXPECT_EQ(box->count(), baum->ComboBoxVTList.size());
}

TEST_F(PathExplorerVTTest, AutoExpandCollapsesTheBranchLeftUnlessShiftIsHeld) {
  const QString b = Ordner("A/B"), d = Ordner("D");
  // Gives D a child, so that it has something to expand when it is reached.
  Ordner("D/E");
  Gehe(b);
  baum->OrdnerAutoExpand = true;
  Gehe(d);
  EXPECT_FALSE(baum->Expanded(Knoten(pfad("A"))));
  EXPECT_TRUE(baum->Expanded(Knoten(d)));

  // Going back opens A again, which gives the second half the same starting point; Shift is held
  // only after that.
  Gehe(b);
  ASSERT_TRUE(baum->Expanded(Knoten(pfad("A"))));
  UmschaltGehalten umschalt;
  Gehe(d);
  EXPECT_TRUE(baum->Expanded(Knoten(pfad("A"))));
}

TEST_F(PathExplorerVTTest, VerbsOnTheRootDoNothingAndFirstLettersJumpThroughFolders) {
  // The root takes no copy, cut or delete.
  QApplication::clipboard()->setText("vorher");
  // Root is both focused and selected, so the verbs below would have something to work on; the
  // clipboard text and the list of shown dialogs reveal whether one of them did.
  baum->SetFocusedNode(baum->GetFirst());
  baum->SetSelected(baum->GetFirst(), true);
  baum->CopySelectPPIDLArray();
  baum->CutSelectPPIDLArray();
  baum->DeleteSelectPPIDLArray();
  EXPECT_EQ(QApplication::clipboard()->text(), "vorher");
  EXPECT_TRUE(dialoge().gezeigt.isEmpty());

  Ordner("J/Daten");
  Ordner("J/doku");
  Ordner("J/Zeichnungen");
  Gehe(pfad("J/Daten"));
  QTest::keyClick(baum, Qt::Key_D, Qt::NoModifier);
  EXPECT_EQ(Name(baum->FocusedNode()), "doku") << "from a folder starting with the letter on to the next";
  QTest::keyClick(baum, Qt::Key_D, Qt::NoModifier);
  // Only the first letter is checked: the search leaves doku and may land on Daten or on another
  // visible folder beginning with d.
  EXPECT_TRUE(Name(baum->FocusedNode()).startsWith("d", Qt::CaseInsensitive));
  EXPECT_NE(Name(baum->FocusedNode()), "doku");

  // With hidden folders hidden no visible folder starts with a point.
  baum->VersteckteOrdnerAusblenden = true;
  // Re-reads from the root with hiding switched on, so that folders with a leading point read
  // earlier do not answer the key press below.
  baum->UpdateNodeChilds(true, true, baum->GetFirst());
  (void)baum->WaitReadShellItemListThread();
  TVirtualNode* vorher = baum->FocusedNode();
  // The count is taken just before the key press, so earlier beeps do not matter: a search without
  // a match beeps once and leaves the focus alone.
  const int piepser = dialoge().piepser;
  QTest::keyClick(baum, Qt::Key_Period, Qt::NoModifier);
  EXPECT_EQ(dialoge().piepser, piepser + 1);
  EXPECT_EQ(baum->FocusedNode(), vorher);
}

TEST_F(PathExplorerVTTest, RenameToEmptyOrTheSameNameDoesNothingAndANewNameMovesTheFolder) {
  const QString alt = Ordner("Alt");
  Ordner("Alt/Innen");
  Gehe(alt);
  TVirtualNode* n = baum->FocusedNode();
  // Each rename is played as the editor would do it: OnNewText hands over the text, then OnEdited
  // ends the edit. Here the empty text and the unchanged name must leave the folder in place.
  for (const char* text : {"", "Alt"}) {
    baum->OnNewText(baum, n, 0, text);
    baum->OnEdited(baum, n, 0);
    EXPECT_TRUE(QFileInfo(alt).isDir()) << text;
  }
  Ordner("Besetzt");
  baum->OnNewText(baum, n, 0, "Besetzt");
  baum->OnEdited(baum, n, 0);
  EXPECT_TRUE(QFileInfo(alt).isDir()) << "an existing name is never replaced";
  baum->OnNewText(baum, n, 0, "Neu");
  baum->OnEdited(baum, n, 0);
  EXPECT_TRUE(QFileInfo(pfad("Neu/Innen")).isDir());
  // The same node carries the new name and is found under the new path, so pointers to it outlive
  // a rename.
  EXPECT_EQ(Name(n), "Neu");
  EXPECT_EQ(baum->AktFolder, QDir::cleanPath(pfad("Neu")) + "/");
  EXPECT_EQ(Knoten(pfad("Neu")), n);
}

// A wait for the reading thread runs the window's events; when they end the
// window and the tree with it (the program's end), the wait says so and its
// caller touches nothing of the tree any more.
TEST_F(PathExplorerVTTest, AWaitThatOutlivesTheTreeSaysSo) {
  const QString ordner = Ordner("Viele");
  // Many entries give the reading thread enough work to be still running when the wait begins; the
  // ASSERT below makes sure of it.
  for (int i = 0; i < 2000; ++i) SchreibeDatei(ordner + QStringLiteral("/P%1.NC").arg(i), "N10\n");
  auto* anderes = new QWidget;
  auto* zweiter = new TPathExplorerVT(anderes);
  zweiter->ShowTree();
  ASSERT_TRUE(zweiter->SetPathFromName(false, ordner));
  zweiter->UpdateNodeChilds(false, true, zweiter->FocusedNode());
  ASSERT_TRUE(zweiter->ReadShellItemListThreadRunning());
  // Due at once, but it can fire only when events are processed, which happens inside the wait.
  // Afterwards both anderes and zweiter dangle, so nothing but the returned false may be used.
  QTimer::singleShot(0, [anderes] { delete anderes; });
  EXPECT_FALSE(zweiter->WaitReadShellItemListThread());
}

TEST_F(PathExplorerVTTest, NotificationsUpdateExpandedFoldersOncePerBurstAndIgnoreFileNoise) {
  const QString ordner = Ordner("Beob");
  Gehe(ordner);
  baum->SetExpanded(baum->FocusedNode(), true);
  (void)baum->WaitReadShellItemListThread();
  // Expanded folders are the ones watched; collapsing a folder, as done next with the parent of
  // the temporary directory, ends its watch.
  ASSERT_TRUE(baum->UeberwachteOrdner().contains(ordner));
  // The shared temporary folder is busy with others' files: stop watching it, then start afresh.
  baum->SetExpanded(Knoten(QFileInfo(m_dir.path()).absolutePath()), false);
  ASSERT_FALSE(baum->UeberwachteOrdner().contains(QFileInfo(m_dir.path()).absolutePath()));
  // The queue is worked off; a read still running puts that off.
  auto abarbeiten = [&] {
    // The timer handler is called by hand, then the read is awaited, then the queue is checked,
    // again and again until it is empty. The extra parentheses keep the commas from splitting the
    // macro's argument.
    QTRY_VERIFY((baum->ShellNotifyTimmerTimer(), (void)baum->WaitReadShellItemListThread(), baum->ShellNotifyQueueLength() == 0));
  };
  abarbeiten();

  // The zip file's notice comes after the plain file's.
  auto gemeldet = [&](const QString& name) {
    return std::any_of(baum->EreignisStringList.begin(), baum->EreignisStringList.end(),
                       [&](const QString& z) { return z.contains(name); });
  };
  SchreibeDatei(pfad("Beob/text.txt"), "x");
  SchreibeDatei(pfad("Beob/archiv.zip"), "x");
  // Once the later notice is there, a missing one for text.txt means it was dropped, not that it
  // is still on its way.
  QTRY_VERIFY(gemeldet("archiv.zip"));
  EXPECT_FALSE(gemeldet("text.txt")) << "a plain file is no change of the folder tree";
  abarbeiten();

  const int vorher = baum->AnzahlLesungen();
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(QDir().mkdir(pfad(QString("Beob/n%1").arg(i))));
  // All ten notices must be queued before the work-off starts; otherwise the burst could be spread
  // over several reads and the count below would be off.
  QTRY_COMPARE(baum->ShellNotifyQueueLength(), 10);
  abarbeiten();
  EXPECT_EQ(baum->AnzahlLesungen(), vorher + 1) << baum->EreignisStringList.join(u'\n').toStdString();
  // Beob also holds text.txt and archiv.zip; the count of ten shows that neither became a node.
  EXPECT_EQ(baum->ChildCount(Knoten(ordner)), 10);

  // Without F5, through the timer alone.
  ASSERT_TRUE(QDir().mkdir(pfad("Beob/spaeter")));
  QTRY_VERIFY(Knoten(pfad("Beob/spaeter")) != nullptr);
}

TEST_F(PathExplorerVTTest, ATmpfsMountedBelowMntComesAndGoesUnderComputer) {
  // The process id keeps the mount points of test runs going on at the same time apart.
  const QString mp = QStringLiteral("/mnt/millora-test-%1").arg(QCoreApplication::applicationPid());
  // mount returns 0 on success and normally needs special rights, so failure is an expected case:
  // the folder is removed again and the test skipped.
  if (!QDir().mkpath(mp) || ::mount("millora", mp.toLocal8Bit().constData(), "tmpfs", 0, "size=1m") != 0) {
    QDir().rmdir(mp);
    GTEST_SKIP() << "kein Mount möglich";
  }
  TVirtualNode* computer = Knoten("::{Computer}");
  auto hat = [&] {
    for (TVirtualNode* k = baum->GetFirstChild(computer); k; k = baum->GetNextSibling(k))
      if (Name(k).endsWith("(" + mp + ")")) return true;
    return false;
  };
  QTRY_VERIFY_WITH_TIMEOUT(hat(), 20000);
  ::umount(mp.toLocal8Bit().constData());
  // Possible only after the unmount, since a folder in use as a mount point cannot be removed.
  QDir().rmdir(mp);
  QTRY_VERIFY_WITH_TIMEOUT(!hat(), 20000);
}

// "Netzwerk" holds the network shares: here a tmpfs mounted below the folder that
// stands in for GVfs's. It appears when mounted and goes when unmounted; the
// warm-up thread of the set-up has walked the node and ended; network names
// still do not parse.
TEST_F(PathExplorerVTTest, TheNetworkNodeFollowsTheMountedShares) {
  EXPECT_TRUE(QTest::qWaitFor([&] { return baum->NetzwerkThread() == nullptr; }, 10000)) << "the warm-up ends";
  TVirtualNode* netz = Knoten("::{Netzwerk}");
  ASSERT_NE(netz, nullptr);
  EXPECT_EQ(Name(netz), "Netzwerk");
  EXPECT_EQ(Name(baum->GetNextSibling(Knoten("::{Computer}"))), "Netzwerk");
  for (const char* name : {"\\\\server\\freigabe", "smb://server/freigabe", "//server/freigabe"})
    EXPECT_TRUE(ShellPfadVonName(QString::fromLatin1(name)).IstNil()) << name;

  const QString gvfs = Ordner("gvfs");
  SetzeGvfsOrdner(gvfs);
  // Resets the GVfs folder on every way out of the test, including the early return of GTEST_SKIP
  // or a failed ASSERT.
  struct Zurueck {
    ~Zurueck() { SetzeGvfsOrdner({}); }
  } zurueck;
  const QString mp = Ordner("gvfs/smb-share:server=werkstatt,share=nc");
  if (::mount("millora", mp.toLocal8Bit().constData(), "tmpfs", 0, "size=1m") != 0) GTEST_SKIP() << "kein Mount möglich";
  auto hat = [&] {
    // Each poll opens the node again if it is closed and waits for the read, so the children
    // compared come from a finished read.
    if (!baum->Expanded(netz)) baum->SetExpanded(netz, true);
    (void)baum->WaitReadShellItemListThread();
    for (TVirtualNode* k = baum->GetFirstChild(netz); k; k = baum->GetNextSibling(k))
      if (Name(k) == "smb-share:server=werkstatt,share=nc (" + mp + ")") return true;
    return false;
  };
  QTRY_VERIFY_WITH_TIMEOUT(hat(), 20000);
  // The size is tested first because back() needs a non-empty list; other shares may stand in
  // front of this one.
  EXPECT_TRUE(ShellFreigaben().size() >= 1 && ShellFreigaben().back().mountPunkt == mp);
  // Its folders are reachable below it.
  TVirtualNode* freigabe = nullptr;
  for (TVirtualNode* k = baum->GetFirstChild(netz); k; k = baum->GetNextSibling(k))
    if (TPathExplorerVT::Daten(k)->AbsoluteIDL.DateiPfad() == mp) freigabe = k;
  ASSERT_NE(freigabe, nullptr);
  ASSERT_TRUE(QDir().mkdir(mp + "/Programme"));
  // The folder was made after the share appeared, so the share's node is read again explicitly.
  baum->UpdateNodeChilds(false, true, freigabe);
  (void)baum->WaitReadShellItemListThread();
  ASSERT_NE(baum->GetFirstChild(freigabe), nullptr);
  EXPECT_EQ(Name(baum->GetFirstChild(freigabe)), "Programme");

  ::umount(mp.toLocal8Bit().constData());
  QTRY_VERIFY_WITH_TIMEOUT(!hat(), 20000);
  EXPECT_TRUE(QFileInfo(mp).isDir()) << "an empty folder there is no share";
}

// A right-button drop onto a folder of the tree asks what to do, with the same
// menu as the folder list; "Abbrechen" leaves everything as it was.
TEST_F(PathExplorerVTTest, ARightButtonDropAsksWhatToDo) {
  const QString quelle = Ordner("quelle"), ziel = Ordner("ziel");
  SchreibeDatei(quelle + "/P1.nc", "P1");
  Gehe(ziel);
  TVirtualNode* zielKnoten = Knoten(ziel);
  ASSERT_NE(zielKnoten, nullptr);
  QStringList angeboten;
  QString wahl;
  // Stands in for showing the menu: it notes the offered texts without separators and returns the
  // action named by wahl, or null if there is none. Both variables are captured by reference, so
  // they can be changed between drops.
  shellStarter().zeigeMenue = [&](QMenu* m, const QPoint&) -> QAction* {
    QAction* gewaehlt = nullptr;
    for (QAction* a : m->actions()) {
      if (a->isSeparator()) continue;
      angeboten << a->text();
      if (a->text() == wahl) gewaehlt = a;
    }
    return gewaehlt;
  };
  // The menu hook refers to locals of this test and must not outlive them. Being declared after
  // angeboten and wahl, this object is destroyed before them and takes the hook out in time.
  struct Zurueck {
    ~Zurueck() { SetzeShellStarterZurueck(); }
  } zurueck;
  TestUhr uhr;
  fenster.show();
  QWidget* vp = baum->viewport();
  QString datei = "P1.nc";
  // Plays one whole drag: enter, move, drop. False means that the target node is gone, the move
  // was refused or the drop was not accepted.
  auto ziehe = [&](Qt::MouseButtons tasten) {
    // The folder's place is looked up anew: the tree may have redrawn its rows
    // after the previous drop's change notifications.
    QCoreApplication::processEvents();
    zielKnoten = Knoten(ziel);
    if (!zielKnoten) return false;
    baum->scrollTo(baum->IndexVon(zielKnoten));
    const QPoint punkt = baum->visualRect(baum->IndexVon(zielKnoten)).center();
    QMimeData daten;
    daten.setUrls({QUrl::fromLocalFile(quelle + '/' + datei)});
    const Qt::DropActions alle = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent rein(punkt, alle, &daten, tasten, Qt::NoModifier);
    QApplication::sendEvent(vp, &rein);
    uhr.vor(400);  // a node counts after 300 ms
    QDragMoveEvent ueber(punkt, alle, &daten, tasten, Qt::NoModifier);
    QApplication::sendEvent(vp, &ueber);
    if (!ueber.isAccepted()) return false;
    // The drop itself reports no pressed button, as the button is already released; that it was
    // the right one is known only from the enter and move events. Its action is the one the move
    // settled on.
    QDropEvent ab(QPointF(punkt), ueber.dropAction(), &daten, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &ab);
    return ab.isAccepted();
  };
  wahl = "Abbrechen";
  EXPECT_FALSE(ziehe(Qt::RightButton));
  // Also proves that the false above came from the menu choice and not from a refused move, since
  // the menu was reached.
  EXPECT_EQ(angeboten, (QStringList{"Hierher kopieren", "Hierher verschieben", "Verknüpfungen hier erstellen", "Abbrechen"}));
  EXPECT_TRUE(QFile::exists(quelle + "/P1.nc"));
  EXPECT_FALSE(QFile::exists(ziel + "/P1.nc"));
  wahl = "Hierher verschieben";
  EXPECT_TRUE(ziehe(Qt::RightButton));
  // The drop only starts the file operation, so the disk is looked at after waiting for it.
  TDateiOperationen::Standard().Warte();
  EXPECT_EQ(LeseDatei(ziel + "/P1.nc"), "P1");
  EXPECT_FALSE(QFile::exists(quelle + "/P1.nc"));
  // A left-button drop asks nothing.
  angeboten.clear();
  datei = "P2.nc";
  SchreibeDatei(quelle + "/P2.nc", "P2");
  EXPECT_TRUE(ziehe(Qt::LeftButton));
  TDateiOperationen::Standard().Warte();
  EXPECT_TRUE(angeboten.isEmpty());
  EXPECT_EQ(LeseDatei(ziel + "/P2.nc"), "P2") << QDir(quelle).entryList(QDir::Files).join(' ').toStdString();
}

namespace {

TEST_F(PathExplorerVTTest, PastingIntoAnAutoRenameFolderKeepsEveryOlderItem) {
  const QString quelle = Ordner("quelle"), ziel = Ordner("ziel");
  SchreibeDatei(quelle + "/Teil.nc", "neu");
  SchreibeDatei(ziel + "/Teil.nc", "alt");
  // The entry is written in lower case and with a closing slash, although the folder on disk may
  // be spelled differently.
  QStringList liste = {ziel.toLower() + '/'};
  baum->AutoUmbenennenList = &liste;
  Gehe(ziel);
  TestUhr uhr;
  // Taken from the test clock before pasting, so that the expected names can be built; both pastes
  // have to carry this same stamp.
  const QString stempel = uhr.jetzt().toString("yyyyMMdd-hhmmss");
  DateienInZwischenablage({quelle + "/Teil.nc"}, false);
  // Two pastes within one second: the second older item gets its own name, nothing is replaced.
  baum->EinfuegenUmbenenen(nullptr);
  // The first paste has renamed "alt" and put "neu" in its place. This gives the current file a
  // content of its own, so the second renamed item can be told from the first: with stamp
  // 20300102-030405 the names are Teil-bis20300102-030405.nc and Teil-bis20300102-030405-1.nc.
  SchreibeDatei(ziel + "/Teil.nc", "zweites");
  baum->EinfuegenUmbenenen(nullptr);
  EXPECT_EQ(LeseDatei(ziel + "/Teil-bis" + stempel + ".nc"), "alt");
  EXPECT_EQ(LeseDatei(ziel + "/Teil-bis" + stempel + "-1.nc"), "zweites");
  // The tree holds a pointer to the local list and outlives it, so the pointer is cleared before
  // the test ends.
  baum->AutoUmbenennenList = nullptr;
}

} // namespace
