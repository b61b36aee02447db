/*
 * Runs the context menu and its file commands on real files in a temporary folder, while starting
 * programs, opening files and showing menus are replaced by recorders. A test names an entry in
 * waehle, the replaced menu returns it as if it had been clicked, and the command then runs as
 * usual. Questions are answered in advance through dialoge().antworte. File operations may still
 * be running when a command returns, so Warte has to come before their results are checked.
 */
#include "shell/DateiOperationen.h"
#include "shell/MenuContext.h"
#include "support/TestHelpers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QStandardPaths>

namespace {
class MenuContextTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    // These hooks are shared by the whole program and capture this fixture, so TearDown has to
    // reset them before the fixture is gone.
    auto& s = shellStarter();
    s.starte = [this](const QString& p, const QStringList& a, const QString& o) {
      gestartet << (QStringList{p, o} + a);
      return true;
    };
    s.oeffne = [this](const QUrl& u) {
      geoeffnet << u.toLocalFile();
      return true;
    };
    // Lists the entries instead of opening a menu, which would block the test. gezeigteTexte also
    // holds disabled entries and shows separators as "-"; aktiveTexte has just what could be
    // clicked. A null result means that nothing was chosen.
    s.zeigeMenue = [this](QMenu* m, const QPoint&) -> QAction* {
      gezeigteTexte.clear();
      aktiveTexte.clear();
      for (QAction* a : m->actions()) gezeigteTexte << (a->isSeparator() ? QStringLiteral("-") : a->text());
      for (QAction* a : m->actions())
        if (!a->isSeparator() && a->isEnabled()) aktiveTexte << a->text();
      for (QAction* a : m->actions())
        if (a->text() == waehle) return a;
      return nullptr;
    };
  }
  void TearDown() override {
    // Operations still running use the temporary folder and perhaps the hooks, so they are
    // finished before either is taken away.
    TDateiOperationen::Standard().Warte();
    SetzeShellStarterZurueck();
    MilloraTest::TearDown();
  }
  ShellOrdnerPtr Ordner() { return ShellDesktop()->BindToObject(ShellPfadVonName(m_dir.path())); }
  static ShellPfad Item(const QString& name) { return ShellPfad::Element({ShellElement::Art::Eintrag, name}); }

  QList<QStringList> gestartet;
  QStringList geoeffnet, gezeigteTexte, aktiveTexte;
  QString waehle;
};
} // namespace

TEST_F(MenuContextTest, MergeDropsLeadingAndDoubleSeparatorsAndKeepsInvisibleEntriesUntagged) {
  QMenu shell, popup;
  shell.addAction("Öffnen");
  shell.addAction("Kopieren");
  popup.addSeparator();
  popup.addSeparator();
  QAction* eins = popup.addAction("Eins");
  QAction* unsichtbar = popup.addAction("Unsichtbar");
  unsichtbar->setVisible(false);
  popup.addSeparator();
  popup.addSeparator();
  QAction* zwei = popup.addAction("Zwei");
  QMenu* unter = popup.addMenu("Unter");
  unter->addSeparator();
  unter->addAction("Kind");

  MergePopupIntoShellMenu(&shell, &popup);
  QStringList texte;
  for (QAction* a : shell.actions()) texte << (a->isSeparator() ? QStringLiteral("-") : a->text());
  // The submenu lands behind the shell menu's first entry, while the plain entries follow at the
  // end after one separator. The invisible entry is not merged.
  EXPECT_EQ(texte, QStringList({"Öffnen", "Unter", "Kopieren", "-", "Eins", "-", "Zwei"}));
  // Numbering starts at 50001 with the first entry that is merged; the dropped separators in front
  // of it use up no number.
  EXPECT_EQ(MenueTag(eins), 50001);
  EXPECT_EQ(MenueTag(zwei), 50003);  // the separator between took 50002
  EXPECT_EQ(MenueTag(unsichtbar), 1000000);
  // The submenu had a separator and one entry, so a single action remains.
  EXPECT_EQ(shell.actions().at(1)->menu()->actions().size(), 1) << "a leading separator of the children is dropped too";
}

TEST_F(MenuContextTest, ChosenCommandsGoToTheMergedEntryOrTheHookAndPopupAndHookAreClearedAfterEveryMenu) {
  SchreibeDatei(pfad("a.txt"), "a");
  QMenu popup;
  int geklickt = 0;
  QObject::connect(popup.addAction("Eigener Eintrag"), &QAction::triggered, [&] { ++geklickt; });

  QStringList verben;
  for (const char* wahl : {"Eigener Eintrag", "Kopieren", "Umbenennen"}) {
    waehle = QString::fromUtf8(wahl);
    // Popup and hook have to be set again in every pass, because showing the menu clears both. A
    // leftover popup pointer could otherwise outlive its menu.
    ShellMenuPopup = &popup;
    ShellMenuHook = [&](const QString& verb, quint32, bool& handled) {
      verben << verb;
      // Leaving handled false for copy lets the built-in command run and fill the clipboard; true
      // for rename means the hook has taken it over.
      handled = verb == QLatin1String("rename");
    };
    ShowItemsContextMenu(Ordner(), {Item("a.txt")}, nullptr, {});
    EXPECT_EQ(ShellMenuPopup, nullptr);
    EXPECT_FALSE(ShellMenuHook);
  }
  EXPECT_EQ(geklickt, 1);
  // The popup's own entry triggers its action and never reaches the hook, so three choices leave
  // two verbs.
  EXPECT_EQ(verben, QStringList({"copy", "rename"}));
  EXPECT_EQ(QApplication::clipboard()->mimeData()->urls().value(0).toLocalFile(), pfad("a.txt"));
  // File managers of the GNOME family read this format: the first line says copy or cut, the file
  // URLs follow. Without it they could not tell the two apart.
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->data("x-special/gnome-copied-files").startsWith("copy\nfile://"));

  // Without a hook, or with two items, there is no rename; the background offers paste and a new folder.
  ShowItemsContextMenu(Ordner(), {Item("a.txt")}, nullptr, {});
  EXPECT_FALSE(gezeigteTexte.contains("Umbenennen"));
  // An empty item list stands for the folder's background, where there is nothing to open.
  ShowItemsContextMenu(Ordner(), {}, nullptr, {});
  EXPECT_TRUE(gezeigteTexte.contains("Einfügen"));
  EXPECT_TRUE(gezeigteTexte.contains("Neuer Ordner"));
  EXPECT_FALSE(gezeigteTexte.contains("Öffnen"));
}

TEST_F(MenuContextTest, DefaultVerbStartsExecutablesOpensTheRestAndClearsItsTexts) {
  SchreibeDatei(pfad("lauf.sh"), "#!/bin/sh\n");
  // The execute permission decides the route: lauf.sh is started as a program, while text.txt is
  // handed to the opener.
  QFile::setPermissions(pfad("lauf.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  SchreibeDatei(pfad("text.txt"), "x");
  DefaultVerbParameters = "-a \"zwei Worte\"";
  DefaultVerbDirectory = "/tmp";
  EXPECT_TRUE(InvokeFilesDefaultVerb(m_dir.path(), {"lauf.sh", "text.txt"}, nullptr));
  ASSERT_EQ(gestartet.size(), 1);
  // The recorder stores program, folder and then the arguments. The quotes keep "zwei Worte"
  // together as one argument and are removed themselves.
  EXPECT_EQ(gestartet.front(), QStringList({pfad("lauf.sh"), "/tmp", "-a", "zwei Worte"}));
  EXPECT_EQ(geoeffnet, QStringList({pfad("text.txt")}));
  // Parameters and folder are global and count for one call. If they stayed, the next file would
  // be started with them.
  EXPECT_TRUE(DefaultVerbParameters.isEmpty());
  EXPECT_TRUE(DefaultVerbDirectory.isEmpty());
  EXPECT_FALSE(InvokeFilesDefaultVerb(m_dir.path(), {"fehlt.txt"}, nullptr));
  EXPECT_FALSE(InvokeFilesDefaultVerb(m_dir.path(), {"../ausserhalb"}, nullptr));
}

TEST_F(MenuContextTest, PasteAsksBeforeReplacingAndCopiesIntoItsOwnFolderUnderANewName) {
  ASSERT_TRUE(QDir().mkpath(pfad("quelle")));
  ASSERT_TRUE(QDir().mkpath(pfad("ziel")));
  SchreibeDatei(pfad("quelle/b.txt"), "neu");
  SchreibeDatei(pfad("ziel/b.txt"), "alt");
  // The files stay on the clipboard after a paste, so this one call serves all four pastes below.
  DateienInZwischenablage({pfad("quelle/b.txt")}, false);

  // The answer must be prepared before the command asks its question.
  dialoge().antworte(dlg::Nein);
  // The result is true although the answer is No and nothing gets replaced, so it does not tell
  // whether a file was copied. Delete differs: there a No gives false.
  EXPECT_TRUE(InvokeFilesVerb("paste", pfad("ziel"), {}, nullptr));
  TDateiOperationen::Standard().Warte();
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(LeseDatei(pfad("ziel/b.txt")), "alt");
  EXPECT_EQ(LeseDatei(pfad("quelle/b.txt")), "neu");

  dialoge().antworte(dlg::Ja);
  EXPECT_TRUE(InvokeFilesVerb("paste", pfad("ziel"), {}, nullptr));
  TDateiOperationen::Standard().Warte();
  EXPECT_EQ(LeseDatei(pfad("ziel/b.txt")), "neu");

  // The first pass finds b.txt and makes "b - Kopie.txt"; the second finds that name taken as well
  // and moves on to "(2)".
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(InvokeFilesVerb("paste", pfad("quelle"), {}, nullptr));
    TDateiOperationen::Standard().Warte();
  }
  EXPECT_EQ(LeseDatei(pfad("quelle/b - Kopie.txt")), "neu");
  EXPECT_EQ(LeseDatei(pfad("quelle/b - Kopie (2).txt")), "neu");
  EXPECT_EQ(dialoge().gezeigt.size(), 2) << "the own folder needs no question";
}

TEST_F(MenuContextTest, RenameNeverReplacesAndFolderCopiesKeepLinksAsLinks) {
  SchreibeDatei(pfad("eins.txt"), "1");
  SchreibeDatei(pfad("zwei.txt"), "2");
  QString fehler;
  // The target name exists. Both files must keep their content, since a plain rename at system
  // level would silently replace zwei.txt.
  EXPECT_FALSE(BenenneUm(pfad("eins.txt"), "zwei.txt", &fehler));
  EXPECT_EQ(LeseDatei(pfad("eins.txt")), "1");
  EXPECT_EQ(LeseDatei(pfad("zwei.txt")), "2");
  // The new name may not lead out of the folder: a rename is not a way to move a file.
  EXPECT_FALSE(BenenneUm(pfad("eins.txt"), "../weg.txt", &fehler));
  EXPECT_TRUE(BenenneUm(pfad("eins.txt"), "drei.txt", &fehler));

  ASSERT_TRUE(QDir().mkpath(pfad("baum/unter")));
  // The link points to a large folder outside the tree. A copy that followed it would pull in all
  // of its content instead of creating one link.
  ASSERT_TRUE(QFile::link("/etc", pfad("baum/aussen")));
  ASSERT_TRUE(KopiereEintrag(pfad("baum"), pfad("kopie"), false, &fehler)) << fehler.toStdString();
  EXPECT_TRUE(QFileInfo(pfad("kopie/aussen")).isSymLink());
  EXPECT_TRUE(QFileInfo(pfad("kopie/unter")).isDir());
  // Copying a folder into its own subfolder has to be refused, because the copy would keep finding
  // its own output and never end.
  EXPECT_FALSE(KopiereEintrag(pfad("baum"), pfad("baum/unter/rein"), false, &fehler));

  // A move across file systems removes the source only after the whole copy.
  QTemporaryDir anderes(QStringLiteral("/dev/shm/millora-XXXXXX"));
  // The folder lies in shared memory, normally a file system of its own. The system cannot rename
  // across that border, so the move has to copy and then delete.
  ASSERT_TRUE(anderes.isValid());
  SchreibeDatei(anderes.filePath("weit.txt"), "w");
  ASSERT_TRUE(VerschiebeEintrag(anderes.filePath("weit.txt"), pfad("weit.txt"), false, &fehler)) << fehler.toStdString();
  EXPECT_EQ(LeseDatei(pfad("weit.txt")), "w");
  EXPECT_FALSE(QFile::exists(anderes.filePath("weit.txt")));
}

TEST_F(MenuContextTest, DeleteAsksThenMovesToTheTrashTheWayTrashToolsReadIt) {
  if (QStandardPaths::findExecutable("trash-list").isEmpty()) GTEST_SKIP() << "trash-cli fehlt";
  const QByteArray altesDaten = qgetenv("XDG_DATA_HOME");
  // Redirects the trash into the temporary folder, so the test leaves the user's real one alone.
  // The old value is kept and restored at the end.
  qputenv("XDG_DATA_HOME", pfad("daten").toUtf8());
  ASSERT_TRUE(QDir().mkpath(pfad("daten")));
  SchreibeDatei(pfad("weg.txt"), "x");

  dialoge().antworte(dlg::Nein);
  EXPECT_FALSE(InvokeFilesVerb("delete", m_dir.path(), {"weg.txt"}, nullptr));
  EXPECT_TRUE(QFile::exists(pfad("weg.txt")));
  dialoge().antworte(dlg::Ja);
  EXPECT_TRUE(InvokeFilesVerb("delete", m_dir.path(), {"weg.txt"}, nullptr));
  TDateiOperationen::Standard().Warte();
  EXPECT_FALSE(QFile::exists(pfad("weg.txt")));
  // The trash keeps a .trashinfo file for each entry, from which trash tools learn its original
  // path. The next step lets such a tool confirm it.
  EXPECT_TRUE(QFile::exists(pfad("daten/Trash/info/weg.txt.trashinfo")));
  const QByteArray liste = FuehreAus("trash-list", {});
  EXPECT_TRUE(liste.contains(pfad("weg.txt").toUtf8())) << liste.toStdString();
  // A null value means the variable was not set, which is different from being empty, so it is
  // removed again instead of being set to nothing.
  if (altesDaten.isNull()) qunsetenv("XDG_DATA_HOME");
  else qputenv("XDG_DATA_HOME", altesDaten);
}

// Cut and delete of many entries ask their folder once: offered while every
// entry is there, not when one of them has gone meanwhile (a dangling link counts as there).
TEST_F(MenuContextTest, CutAndDeleteOfManyEntriesNeedEveryEntryThere) {
  QVector<ShellPfad> items;
  for (int i = 0; i < 50; ++i) {
    SchreibeDatei(pfad(QString("O%1.nc").arg(i)), "M30");
    items << Item(QString("O%1.nc").arg(i));
  }
  // The link's target does not exist, so a check that follows links would report the entry as gone
  // and disable the commands.
  ASSERT_TRUE(QFile::link(pfad("nirgends"), pfad("lose")));
  items << Item("lose");
  ShowItemsContextMenu(Ordner(), items, nullptr, {});
  EXPECT_TRUE(aktiveTexte.contains("Ausschneiden")) << aktiveTexte.join('|').toStdString();
  EXPECT_TRUE(aktiveTexte.contains("Löschen"));
  // One file of the 51 entries disappears while the item list still names it, as when another
  // program deletes it before the menu opens.
  ASSERT_TRUE(QFile::remove(pfad("O17.nc")));
  ShowItemsContextMenu(Ordner(), items, nullptr, {});
  // The entry stays visible but is disabled, so the menu keeps its layout and cannot start a cut
  // that would fail for one file.
  EXPECT_TRUE(gezeigteTexte.contains("Ausschneiden"));
  EXPECT_FALSE(aktiveTexte.contains("Ausschneiden"));
  EXPECT_FALSE(aktiveTexte.contains("Löschen"));
}
