/*
 * Drives the folder list widget through real files in a test folder, with key presses, mouse
 * clicks, menu commands, drag events and direct calls, then checks rows, selection, settings and
 * disk. A test sets up files, creates a TOrdnerExplorerVT, lets its reader (Leser) fill the rows
 * and waits in the event loop until the reader's active flag drops, since reads and refreshes end
 * later than the call that starts them. Rows 0 and 1 of a read folder are the back entries "." and
 * "..", so real items start at row 2. Settings must be attached before SetCreateData, which reads
 * them.
 */
#include "shell/OrdnerExplorerVT.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>

#include <QClipboard>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QRandomGenerator>
#include <QtWidgets/private/qtreeview_p.h>
#include <functional>

#include "platform/MemIniFile.h"
#include "platform/TastenStatus.h"
#include "shell/DateiOperationen.h"
#include "shell/MenuContext.h"
#include "support/TestHelpers.h"

namespace {

// Keys the test holds down.
struct GehalteneTasten final : TastenStatus {
  // Keys are stored as int(Taste). A test changes this set directly, and the next query already
  // sees the change.
  QSet<int> tasten;
  // Registers the object for the whole process, and the destructor sets nullptr rather than the
  // former tracker. Two of these must therefore not overlap: the first to go would unregister the
  // other.
  GehalteneTasten() { setzeTastenStatus(this); }
  ~GehalteneTasten() override { setzeTastenStatus(nullptr); }
  bool gedrueckt(Taste t) override { return tasten.contains(int(t)); }
  // Keeps no record of taps: a key taken out of the set counts as not pressed since the last
  // query.
  bool gedruecktSeitLetzterAbfrage(Taste t) override { return gedrueckt(t); }
};

class OrdnerExplorerVTTest : public MilloraTest {
protected:
  void TearDown() override {
    SetzeShellStarterZurueck();
    MilloraTest::TearDown();
  }
  // A shown list on the folder, read to its end.
  void Zeige(TOrdnerExplorerVT& liste, const QString& ordner) {
    // The name has to be set before SetCreateData, because it is the section under which the
    // settings are looked up.
    liste.setObjectName(QStringLiteral("OrdnerExplorerVT1"));
    liste.SetCreateData();
    liste.resize(900, 400);
    liste.show();
    liste.AktFolder = ordner;
    liste.AktCanPaste = true;
    // A failing ASSERT leaves just this helper, and the calling test goes on with whatever the
    // list holds.
    ASSERT_TRUE(liste.SetPathFromName(ordner));
    QTRY_VERIFY(!liste.Leser.PopulateIDListActive);
  }
  // Names of the selected rows in row order. Trimming turns the padded back entries into "." and
  // "..", so one that slipped into a selection shows up in the comparison.
  static QStringList Ausgewaehlt(TOrdnerExplorerVT& liste) {
    QStringList namen;
    for (TVirtualNode* n : liste.GetSortedSelection()) namen << liste.Item(n)->DisplayName.trimmed();
    return namen;
  }
  // Walks the rows from the top and compares the exact name, case and padding included; nullptr
  // means that no row has it, which tests use to prove that a name is gone.
  static TVirtualNode* Knoten(TOrdnerExplorerVT& liste, const QString& name) {
    for (TVirtualNode* n = liste.GetFirst(); n; n = liste.GetNextSibling(n))
      if (liste.Item(n)->DisplayName == name) return n;
    return nullptr;
  }
};

// Reads the cells through the model, as the view does, and leaves the padding of the back entries
// in place. The result is indexed by row.
QStringList Zelltexte(TOrdnerExplorerVT& liste, int spalte) {
  QStringList texte;
  for (int i = 0; i < liste.model()->rowCount(); ++i) texte << liste.model()->index(i, spalte).data().toString();
  return texte;
}

}  // namespace

// The list on screen: a folder with the back entries, folders first, texts of
// the columns, the settings section read at set-up.
TEST_F(OrdnerExplorerVTTest, ShowsAFolder) {
  const QString o = pfad(QStringLiteral("daten"));
  QDir().mkpath(o + QStringLiteral("/Programme"));
  SchreibeDatei(o + QStringLiteral("/O1234.nc"), QByteArray(2048, 'x'));
  SchreibeDatei(o + QStringLiteral("/Bericht.txt"), "Text");
  QFile::setPermissions(o + QStringLiteral("/Bericht.txt"), QFileDevice::ReadOwner);
  // Declared before the list, so it is destroyed after it: the list holds a pointer to it.
  TMemIniFile ini(pfad(QStringLiteral("Ardovin.INI")));
  // The array is used from index 1, so "NJJ" gives [1] = off, [2] = on, [3] = on. Index 4 lies
  // past the saved text and stays off.
  ini.WriteString(QStringLiteral("OrdnerExplorerVT1"), QStringLiteral("DateiTypFilterAngewaehlt"), QStringLiteral("NJJ"));
  TOrdnerExplorerVT liste;
  liste.setObjectName(QStringLiteral("OrdnerExplorerVT1"));
  liste.ProgIni = &ini;
  int klicks = 0;
  liste.OnAfterSetPhathThread = [&](QObject*) { ++klicks; };
  liste.SetCreateData();
  EXPECT_FALSE(liste.DateiTypFilterAngewaehlt[1]);
  EXPECT_TRUE(liste.DateiTypFilterAngewaehlt[3]);
  EXPECT_FALSE(liste.DateiTypFilterAngewaehlt[4]);
  liste.resize(900, 300);
  liste.show();
  ASSERT_TRUE(liste.SetPathFromName(o));
  QTRY_VERIFY(!liste.Leser.PopulateIDListActive);
  EXPECT_EQ(klicks, 1);
  // The row numbers used below follow from this order: 2 is the folder, 3 the read-only
  // Bericht.txt, 4 the file of 2048 bytes.
  EXPECT_EQ(Zelltexte(liste, 0), (QStringList{".           ", "..          ", "Programme", "Bericht.txt", "O1234.nc"}));
  EXPECT_EQ(Zelltexte(liste, 1)[4], QStringLiteral("2 KB"));
  // A folder's path ends in a slash; a file's does not.
  EXPECT_EQ(Zelltexte(liste, 7)[2], o + QStringLiteral("/Programme/"));
  // A read-only file paints maroon.
  EXPECT_EQ(liste.model()->index(3, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0x80, 0, 0));
  EXPECT_FALSE(liste.header()->isSectionHidden(8));  // "Rechte"
  // The name is found regardless of case, and the focused row keeps the spelling on disk.
  EXPECT_TRUE(liste.SetzeFocusDatei(QStringLiteral("o1234.NC")));
  EXPECT_EQ(liste.Item(liste.FocusedNode())->DisplayName, QStringLiteral("O1234.nc"));
  // With this variable set to a file name, the test also saves a picture of the list there; no
  // check depends on it.
  const QString bild = qEnvironmentVariable("MILLORA_BILD");
  if (!bild.isEmpty()) liste.grab().save(bild);

  // Three letters were read and nine are written: places the saved text did not have come back as
  // N.
  liste.SichereFilterUndEinstellungen(0);
  EXPECT_EQ(ini.ReadString(QStringLiteral("OrdnerExplorerVT1"), QStringLiteral("DateiTypFilterAngewaehlt"), {}),
            QStringLiteral("NJJNNNNNN"));
  liste.MemoryFree();
}

// Selection commands, type-ahead and the keys that open items.
TEST_F(OrdnerExplorerVTTest, SelectionTypeAheadAndKeys) {
  const QString o = pfad(QStringLiteral("k"));
  QDir().mkpath(o + QStringLiteral("/Zeichnungen"));
  // Exactly two names start with A and two files are .txt; the type-ahead and the selection by
  // type below depend on that.
  for (const char* n : {"Alpha.nc", "Anton.nc", "Bericht.txt", "Notiz.txt"}) SchreibeDatei(o + u'/' + QLatin1String(n), "x");
  TOrdnerExplorerVT liste;
  QStringList host;
  // Enter and Backspace both arrive here. The handler notes the focused item, so it also shows
  // which row the list focused before calling.
  liste.OnDblClick = [&](QObject*) { host << liste.Item(liste.FocusedNode())->DisplayName.trimmed(); };
  Zeige(liste, o);
  liste.setFocus();

  QTest::keyClick(&liste, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Ausgewaehlt(liste), (QStringList{"Zeichnungen", "Alpha.nc", "Anton.nc", "Bericht.txt", "Notiz.txt"}));
  {
    // Shift + "Alle anwählen" with one text file adds the other files of its type.
    GehalteneTasten tasten;
    // Clears the selection, so that the SetzeFocusDatei that follows leaves Bericht.txt as the one
    // selected row.
    liste.ShellMenuItem3Click();
    liste.SetzeFocusDatei(QStringLiteral("Bericht.txt"));
    tasten.tasten.insert(int(Taste::Umschalt));
    liste.ShellMenuItem2Click();
    EXPECT_EQ(Ausgewaehlt(liste), (QStringList{"Bericht.txt", "Notiz.txt"}));
  }
  {
    // The back entries stay out of every selection command, also when one of
    // them was selected before: they are no files to act on.
    const QStringList alle{"Zeichnungen", "Alpha.nc", "Anton.nc", "Bericht.txt", "Notiz.txt"};
    // The tracker of the block above is already destroyed here; in a shared scope its destructor
    // would unregister this one.
    GehalteneTasten tasten;
    const struct {
      const char* name;
      bool umschalt;
      std::function<void()> vorher;
      void (TOrdnerExplorerVT::*befehl)();
      QStringList erwartet;
    } faelle[] = {
        {"Shift + all, nothing selected", true, [&] { liste.ShellMenuItem3Click(); }, &TOrdnerExplorerVT::ShellMenuItem2Click, alle},
        {"Shift + all, a back entry selected", true, [&] { liste.SetSelected(liste.GetFirst(), true); },
         &TOrdnerExplorerVT::ShellMenuItem2Click, alle},
        {"invert of nothing", false, [&] { liste.ShellMenuItem3Click(); }, &TOrdnerExplorerVT::ShellMenuItem4Click, alle},
        {"invert of all", false, [] {}, &TOrdnerExplorerVT::ShellMenuItem4Click, {}},
        {"invert with a back entry selected", false, [&] { liste.SetSelected(liste.GetFirst(), true); },
         &TOrdnerExplorerVT::ShellMenuItem4Click, alle},
    };
    // The cases share one list and depend on their order: "invert of all" prepares nothing and
    // starts from the full selection left by the case before it.
    for (const auto& f : faelle) {
      SCOPED_TRACE(f.name);
      // Released before the preparation step, or the Shift of the previous case would still be
      // held while that step runs its command.
      tasten.tasten.clear();
      f.vorher();
      if (f.umschalt) tasten.tasten.insert(int(Taste::Umschalt));
      (liste.*f.befehl)();
      EXPECT_EQ(Ausgewaehlt(liste), f.erwartet);
    }
    liste.ShellMenuItem3Click();
  }
  QStringList gefunden;
  // Three presses for two matching names: the third has to wrap round to Alpha.nc.
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(&liste, Qt::Key_A, Qt::NoModifier);
    gefunden << liste.Item(liste.FocusedNode())->DisplayName;
  }
  EXPECT_EQ(gefunden, (QStringList{"Alpha.nc", "Anton.nc", "Alpha.nc"}));
  // Each hit replaces the selection instead of adding to it, so one name is left after three
  // presses.
  EXPECT_EQ(Ausgewaehlt(liste), QStringList{"Alpha.nc"});

  // Enter on a folder and Backspace go to the host; Backspace through "Ordner zurück".
  liste.SetzeFocusDatei(QStringLiteral("Zeichnungen"));
  QTest::keyClick(&liste, Qt::Key_Return);
  QTest::keyClick(&liste, Qt::Key_Backspace);
  EXPECT_EQ(host, (QStringList{"Zeichnungen", "."}));
  // Type 3 is the "." entry: Backspace moved the focus there before it called the host.
  EXPECT_EQ(liste.Item(liste.FocusedNode())->Typ, 3);

  // Check boxes mirror the selection; a click on one adds its row.
  liste.ShellMenuItem23Click();
  // Focusing Alpha.nc after clearing leaves it as the one selected row, so the click on the other
  // row's box has a selection to add to.
  liste.ShellMenuItem3Click();
  liste.SetzeFocusDatei(QStringLiteral("Alpha.nc"));
  const QModelIndex anton = liste.IndexVon(Knoten(liste, QStringLiteral("Anton.nc")));
  EXPECT_EQ(anton.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  const QRect r = liste.visualRect(anton);
  // Eight pixels in from the left edge of the cell hits the check box rather than the name.
  QTest::mouseClick(liste.viewport(), Qt::LeftButton, {}, QPoint(r.left() + 8, r.center().y()));
  EXPECT_EQ(Ausgewaehlt(liste), (QStringList{"Alpha.nc", "Anton.nc"}));
  EXPECT_EQ(anton.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
  liste.MemoryFree();
}

// Renaming in place preselects the name without its extension and never
// replaces another item; "Öffnen mit Parameter" hands the text over as
// arguments, never to a shell.
TEST_F(OrdnerExplorerVTTest, RenameAndOpenWithParameters) {
  const QString o = pfad(QStringLiteral("u"));
  QDir().mkpath(o);
  SchreibeDatei(o + QStringLiteral("/Bericht.txt"), "B");
  SchreibeDatei(o + QStringLiteral("/Zettel.txt"), "Z");
  const QString programm = o + QStringLiteral("/zeige.sh");
  // The script writes the number of its arguments and then each one on a line of its own, into a
  // file beside itself. One argument can thus be told from several.
  SchreibeDatei(programm, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/argumente.out\"\n");
  QFile::setPermissions(programm, QFile::permissions(programm) | QFileDevice::ExeOwner);
  TOrdnerExplorerVT liste;
  Zeige(liste, o);
  liste.setFocus();

  ASSERT_TRUE(liste.SetzeFocusDatei(QStringLiteral("Bericht.txt")));
  // Looks the line edit up afresh on each call, since every edit has its own. It gives nullptr
  // when nothing is being edited or the focus is on some other widget.
  const auto editor = [&] { return liste.IsEditing() ? qobject_cast<QLineEdit*>(liste.focusWidget()) : nullptr; };
  ASSERT_TRUE(liste.EditNode(liste.FocusedNode(), 0));
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(editor()->selectedText(), QStringLiteral("Bericht"));
  // This name is taken by the other file, so the rename must be refused and both files must stay
  // as they were.
  editor()->setText(QStringLiteral("Zettel.txt"));
  QTest::keyClick(editor(), Qt::Key_Return);
  QTRY_VERIFY(!liste.IsEditing());
  EXPECT_EQ(LeseDatei(o + QStringLiteral("/Zettel.txt")), QByteArray("Z"));
  EXPECT_TRUE(QFile::exists(o + QStringLiteral("/Bericht.txt")));
  EXPECT_EQ(dialoge().gezeigt.size(), 1);  // the refusal was shown

  ASSERT_TRUE(liste.SetzeFocusDatei(QStringLiteral("Bericht.txt")));
  ASSERT_TRUE(liste.EditNode(liste.FocusedNode(), 0));
  ASSERT_NE(editor(), nullptr);
  editor()->setText(QStringLiteral("Bericht 2.txt"));
  QTest::keyClick(editor(), Qt::Key_Return);
  QTRY_VERIFY(!liste.IsEditing());
  EXPECT_TRUE(QFile::exists(o + QStringLiteral("/Bericht 2.txt")));
  // The row must have followed the rename too, not just the file on disk.
  ASSERT_NE(Knoten(liste, QStringLiteral("Bericht 2.txt")), nullptr);
  EXPECT_EQ(Knoten(liste, QStringLiteral("Bericht.txt")), nullptr);

  // Rows that move under an open editor end the editing: no other item is renamed.
  liste.Leser.AutoUpdateDisabled = true;
  // Automatic updates are off here, so this file and the later changes reach the list at the
  // explicit UpdateIDList calls, the second of which must come while the editor is open.
  SchreibeDatei(o + QStringLiteral("/Y.txt"), "Y");
  liste.Leser.UpdateIDList(true);
  QTRY_VERIFY(!liste.Leser.UpdateIDListActive);
  ASSERT_TRUE(liste.SetzeFocusDatei(QStringLiteral("Zettel.txt")));
  ASSERT_TRUE(liste.EditNode(liste.FocusedNode(), 0));
  editor()->setText(QStringLiteral("X.txt"));
  // Before: Bericht 2.txt, Y.txt, zeige.sh, Zettel.txt in rows 2 to 5. After: Bericht 2.txt,
  // zeige.sh, Zettel.txt, Zz.txt. Row 5, where the editor was opened, now holds Zz.txt, so an
  // editor that went by row number would rename the wrong file.
  QFile::remove(o + QStringLiteral("/Y.txt"));
  SchreibeDatei(o + QStringLiteral("/Zz.txt"), "Zz");  // as many rows, Zettel.txt one up
  liste.Leser.UpdateIDList(true);
  QTRY_VERIFY(!liste.Leser.UpdateIDListActive);
  QTRY_VERIFY(!liste.IsEditing());
  EXPECT_FALSE(QFile::exists(o + QStringLiteral("/X.txt")));
  EXPECT_TRUE(QFile::exists(o + QStringLiteral("/Zettel.txt")));
  EXPECT_TRUE(QFile::exists(o + QStringLiteral("/Zz.txt")));
  liste.Leser.AutoUpdateDisabled = false;

  ASSERT_TRUE(liste.SetzeFocusDatei(QStringLiteral("zeige.sh")));
  // The quotes make the whole text one argument, "; touch x". A shell given the text unquoted
  // would run touch and leave a file x behind. The answer has to be set before the call that asks
  // for it.
  dialoge().antworteEingabe(QStringLiteral("\"; touch x\""));
  liste.OefnnenMitParameter();
  QTRY_VERIFY(QFile::exists(o + QStringLiteral("/argumente.out")));
  // The output file exists as soon as the script opens it, before anything is written, so its
  // content is waited for separately.
  QTRY_COMPARE(LeseDatei(o + QStringLiteral("/argumente.out")), QByteArray("1\n; touch x\n"));
  EXPECT_FALSE(QFile::exists(o + QStringLiteral("/x")));
  EXPECT_EQ(liste.OeffnenMitParameterText, QStringLiteral("\"; touch x\""));
  liste.MemoryFree();
}

// The header: click, click, Shift+click; the menu's month order; a saved
// width without the arrow.
TEST_F(OrdnerExplorerVTTest, HeaderSortsAndSavesTheLayout) {
  const QString o = pfad(QStringLiteral("s"));
  QDir().mkpath(o + QStringLiteral("/Ordner"));
  // The sizes are chosen so that size order (a, c, b) differs from name order (a, b, c); a sort by
  // the wrong column cannot pass.
  SchreibeDatei(o + QStringLiteral("/b.nc"), QByteArray(3000, 'x'));
  SchreibeDatei(o + QStringLiteral("/a.nc"), QByteArray(10, 'x'));
  SchreibeDatei(o + QStringLiteral("/c.nc"), QByteArray(1500, 'x'));
  TMemIniFile ini(pfad(QStringLiteral("Ardovin.INI")));
  TOrdnerExplorerVT liste;
  liste.ProgIni = &ini;
  Zeige(liste, o);
  // The names in row order without the two back entries, which stay on top whatever the sort.
  const auto namen = [&] {
    QStringList n;
    for (TVirtualNode* k = liste.GetFirst(); k; k = liste.GetNextSibling(k)) n << liste.Item(k)->DisplayName.trimmed();
    return n.mid(2);
  };
  const int breite = liste.columnWidth(1);
  QHeaderView* kopf = liste.header();
  QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {},
                    QPoint(kopf->sectionViewportPosition(1) + 10, kopf->height() / 2));
  EXPECT_EQ(namen(), (QStringList{"Ordner", "a.nc", "c.nc", "b.nc"}));
  // The sorted column grows by 28 pixels to make room for its arrow.
  EXPECT_EQ(liste.columnWidth(1), breite + 28);
  liste.oHeaderClick(1, Qt::LeftButton, Qt::NoModifier);
  EXPECT_EQ(namen(), (QStringList{"Ordner", "b.nc", "c.nc", "a.nc"}));
  // Descending by name gives c, b, a, while the size sort before it gave b, c, a, so the change of
  // column is visible. The folder stays on top in both.
  liste.oHeaderClick(0, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(namen(), (QStringList{"Ordner", "c.nc", "b.nc", "a.nc"}));
  // The arrow has moved to column 0, and column 1 gives its 28 pixels back.
  EXPECT_EQ(liste.columnWidth(1), breite);

  // The menu: save the layout while column 0 shows its arrow.
  shellStarter().zeigeMenue = [&](QMenu* m, const QPoint&) { return m->findChild<QAction*>(QStringLiteral("MenuItem4")); };
  // Measured while column 0 is the sorted one, so it includes the 28 pixels of the arrow that the
  // saved width must leave out.
  const int name = liste.columnWidth(0);
  liste.oHeaderMouseUp(0, QPoint());
  // The # on both sides makes the number match as a whole: a width of 12 is not found in "#B120#".
  EXPECT_TRUE(ini.ReadString(QStringLiteral("OrdnerExplorerVT1"), QStringLiteral("Nr 0"), {})
                  .contains(QStringLiteral("#B%1#").arg(name - 28)));
  // A column switched on in the menu is filled at once.
  shellStarter().zeigeMenue = [&](QMenu* m, const QPoint&) -> QAction* {
    // Returning the action stands for the user's choice in the menu; nullptr would mean the menu
    // was closed without one.
    for (QAction* a : m->actions())
      if (a->text() == QLatin1String("Letzter Zugriff")) return a;
    return nullptr;
  };
  liste.oHeaderMouseUp(1, QPoint());
  EXPECT_FALSE(liste.header()->isSectionHidden(6));
  EXPECT_FALSE(ZellText(*liste.Item(Knoten(liste, QStringLiteral("a.nc"))), 6).isEmpty());
  liste.MemoryFree();
}

// Dropping in: local files only, copied by Ctrl into the folder under the
// mouse; the dropped file comes up selected.
TEST_F(OrdnerExplorerVTTest, DropCopiesLocalFilesIntoTheFolder) {
  const QString o = pfad(QStringLiteral("d"));
  const QString quelle = pfad(QStringLiteral("q"));
  QDir().mkpath(o + QStringLiteral("/Ablage"));
  QDir().mkpath(quelle);
  SchreibeDatei(quelle + QStringLiteral("/P1.nc"), "P1");
  TOrdnerExplorerVT liste;
  Zeige(liste, o);
  liste.setFocus();
  QWidget* vp = liste.viewport();
  // Plays a whole drag by sending enter, move and drop to the viewport, and tells whether the drop
  // was accepted. The mime data lives on the stack for all three events, which merely point to it.
  const auto ziehe = [&](const QList<QUrl>& urls, const QPoint& punkt, Qt::KeyboardModifiers m) {
    QMimeData daten;
    daten.setUrls(urls);
    QDragEnterEvent rein(punkt, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &daten, Qt::LeftButton, m);
    QApplication::sendEvent(vp, &rein);
    QTest::qWait(80);  // past the first 50 ms
    QDragMoveEvent ueber(punkt, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &daten, Qt::LeftButton, m);
    QApplication::sendEvent(vp, &ueber);
    // A refused move ends the attempt here: a drop is not delivered where the move was turned
    // down.
    if (!ueber.isAccepted()) return false;
    // The drop carries the action the list chose during the move, so the modifier has its effect
    // through both events.
    QDropEvent ab(QPointF(punkt), ueber.dropAction(), &daten, Qt::LeftButton, m);
    QApplication::sendEvent(vp, &ab);
    return ab.isAccepted();
  };
  EXPECT_FALSE(ziehe({QUrl(QStringLiteral("http://example.invalid/P2.nc"))}, QPoint(5, 5), Qt::ControlModifier));
  // Over a back entry nothing is dropped.
  EXPECT_FALSE(ziehe({QUrl::fromLocalFile(quelle + QStringLiteral("/P1.nc"))},
                     liste.GetDisplayRect(liste.GetFirst(), 0, true).center(), Qt::ControlModifier));
  const QPoint ablage = liste.GetDisplayRect(Knoten(liste, QStringLiteral("Ablage")), 0, true).center();
  EXPECT_TRUE(ziehe({QUrl::fromLocalFile(quelle + QStringLiteral("/P1.nc"))}, ablage, Qt::ControlModifier));
  // The copy runs on after the drop event returns; without this wait the file might not be there
  // yet.
  TDateiOperationen::Standard().Warte();
  EXPECT_EQ(LeseDatei(o + QStringLiteral("/Ablage/P1.nc")), QByteArray("P1"));
  // The source is still there, so Ctrl copied and did not move.
  EXPECT_TRUE(QFile::exists(quelle + QStringLiteral("/P1.nc")));
  // Into the folder shown, right of the names: appears and is selected.
  const QPoint frei(liste.viewport()->width() - 5, ablage.y());
  // Same height as the Ablage row but at the right edge, past its name: the target is then the
  // folder shown, not Ablage.
  EXPECT_TRUE(ziehe({QUrl::fromLocalFile(quelle + QStringLiteral("/P1.nc"))}, frei, Qt::ControlModifier));
  TDateiOperationen::Standard().Warte();
  // The row comes with a refresh after the copy, and its selection is waited for in turn.
  QTRY_VERIFY(Knoten(liste, QStringLiteral("P1.nc")) != nullptr);
  QTRY_COMPARE(Ausgewaehlt(liste), QStringList{"P1.nc"});
  liste.MemoryFree();
}

// The header's check box selects every item but the back entries, or none,
// without sorting; a cell whose text is cut short shows it in full as its hint.
TEST_F(OrdnerExplorerVTTest, HeaderCheckBoxAndHintsOfCutCells) {
  const QString o = pfad(QStringLiteral("h"));
  QDir().mkpath(o + QStringLiteral("/Ordner"));
  const QString lang = QStringLiteral("Ein_sehr_langer_Dateiname_der_nicht_in_die_Spalte_passt.txt");
  for (const QString& n : {QStringLiteral("a.nc"), lang}) SchreibeDatei(o + u'/' + n, "x");
  TOrdnerExplorerVT liste;
  Zeige(liste, o);
  liste.SetHeaderCheckBox(true);
  // Sort column and row order are noted before the clicks, to show below that the box did not act
  // as a click on the column title.
  const int sortiert = liste.Leser.Spalten.LastSorted;
  const QStringList vorher = Zelltexte(liste, 0);
  const QPoint kasten(liste.header()->sectionViewportPosition(0) + 6, liste.header()->height() / 2);
  QTest::mouseClick(liste.header()->viewport(), Qt::LeftButton, {}, kasten);
  EXPECT_EQ(Ausgewaehlt(liste), (QStringList{"Ordner", "a.nc", lang}));
  // Clicking the header's box also gives the list the keyboard focus.
  EXPECT_TRUE(liste.hasFocus());
  QTest::mouseClick(liste.header()->viewport(), Qt::LeftButton, {}, kasten);
  EXPECT_TRUE(Ausgewaehlt(liste).isEmpty());
  EXPECT_EQ(liste.Leser.Spalten.LastSorted, sortiert);
  EXPECT_EQ(Zelltexte(liste, 0), vorher);

  auto hinweis = [&](const QString& name, int spalte) {
    return liste.IndexVon(Knoten(liste, name), spalte).data(Qt::ToolTipRole).toString();
  };
  // At 150 pixels the long name is cut while a.nc fits; at 200 the type text in column 2 fits.
  liste.setColumnWidth(0, 150);
  liste.setColumnWidth(2, 200);
  const QString tipp = hinweis(QStringLiteral("a.nc"), 0);
  EXPECT_TRUE(tipp.startsWith(QStringLiteral("Typ: "))) << tipp.toStdString();
  EXPECT_TRUE(tipp.contains(QStringLiteral("Geändert am: ")));
  // The right side takes its tail from the hint itself, so this pins the full name and the blank
  // line after it; the next check covers how the tail begins.
  EXPECT_EQ(hinweis(lang, 0), lang + QStringLiteral("\n\n") + hinweis(lang, 0).section(QStringLiteral("\n\n"), 1));
  EXPECT_TRUE(hinweis(lang, 0).section(QStringLiteral("\n\n"), 1).startsWith(QStringLiteral("Typ: ")));
  // Other columns: the full text when cut, nothing when it fits.
  EXPECT_TRUE(hinweis(QStringLiteral("a.nc"), 2).isEmpty());
  liste.setColumnWidth(7, 40);
  EXPECT_EQ(hinweis(QStringLiteral("a.nc"), 7), o + QStringLiteral("/a.nc"));
  liste.DateiUndOrdnerTipsAnzeigen = false;
  EXPECT_TRUE(hinweis(lang, 0).isEmpty());
  liste.MemoryFree();
}

namespace {
// The rows the tree itself lays out for what it shows.
QList<QTreeViewItem>& SichtZeilen(TOrdnerExplorerVT& liste) {
  // Uses Qt's private header to reach the tree's own layout list, so it depends on the internals
  // of the Qt version built against. It returns a reference because the test writes a mark into
  // that list.
  return static_cast<QTreeViewPrivate*>(QObjectPrivate::get(&liste))->viewItems;
}
}  // namespace

// A file that arrives in a big folder, or goes, joins the rows shown without
// the tree laying out all of them again, and the rows are handed to the view
// once; selection, focus and cut marks stay on their paths, and with nothing
// selected the new file comes up selected.
TEST_F(OrdnerExplorerVTTest, FileFromOutsideJoinsWithoutALayoutOfAllRows) {
  const QString o = pfad(QStringLiteral("viele"));
  QDir().mkpath(o);
  // A fixed seed gives the same names on every run, and the running number added to each keeps
  // them unique. Both rounds below share this folder, so each must remove the file it adds.
  QRandomGenerator zufall(17);
  for (int i = 0; i < 3000; ++i) {
    QString name;
    for (int k = 0, n = 3 + int(zufall.bounded(10)); k < n; ++k) name += QChar(u'a' + char16_t(zufall.bounded(26)));
    SchreibeDatei(o + u'/' + name + QStringLiteral("_%1.nc").arg(i), {});
  }
  for (const bool mitAuswahl : {false, true}) {
    SCOPED_TRACE(mitAuswahl ? "with a selection" : "nothing selected");
    TOrdnerExplorerVT liste;
    Zeige(liste, o);
    ASSERT_EQ(liste.Leser.Zeilen.Anzahl(), 3002);
    auto& z = liste.Leser.Zeilen.zeilen;
    QStringList markiert;
    // Both rounds start with nothing selected, whatever the read left behind.
    for (TOrdnerZeile& zeile : z) zeile.selected = false;
    if (mitAuswahl) {
      // Marks ten rows: 2, 303, 604 and so on up to 2711. Rows 500 (cut) and 1200 (focus) are not
      // among them, so the three states are checked independently.
      for (int i = 2; i < 3002; i += 301) {
        z[size_t(i)].selected = true;
        markiert << z[size_t(i)].item.DisplayName;
      }
      z[500].item.Cuted = true;
      liste.Leser.Zeilen.fokus = 1200;
    }
    // The rows were changed directly, without the view knowing; this hands them over. It comes
    // before the counter is hooked in, so it is not counted.
    liste.Leser.ZeilenGeaendert();
    // Paths rather than row numbers, because rows move when the new file is sorted in.
    const QString cut = z[500].item.Pfad, fokus = z[1200].item.Pfad;
    int uebergaben = 0;
    // The list's own handler is kept and called from the counting one; without that call the view
    // would no longer get the rows.
    const auto zeilenGeaendert = liste.Leser.ZeilenGeaendert;
    liste.Leser.ZeilenGeaendert = [&] {
      ++uebergaben;
      zeilenGeaendert();
    };
    // A mark on the tree's rows that a layout of all of them would wipe.
    SichtZeilen(liste).first().height = 3;

    const QString neu = o + QStringLiteral("/mmm_neu.nc");
    // Waits first for the row count, then until no refresh runs and no notification is pending, so
    // that a second hand-over still on its way would be counted. Scrolling to the end makes the
    // view place its last row.
    const auto pruefen = [&](int zeilen) {
      QTRY_COMPARE_WITH_TIMEOUT(liste.Leser.Zeilen.Anzahl(), zeilen, 20000);
      QTRY_VERIFY_WITH_TIMEOUT(!liste.Leser.UpdateIDListActive && liste.Leser.ShellNotifyWartend() == 0, 20000);
      QApplication::processEvents();
      liste.scrollToBottom();
      QApplication::processEvents();
      EXPECT_EQ(SichtZeilen(liste).first().height, 3);
      EXPECT_EQ(uebergaben, 1);
      // What the tree shows is the rows, to the last.
      ASSERT_EQ(liste.model()->rowCount(), zeilen);
      EXPECT_EQ(SichtZeilen(liste).size(), zeilen);
      const QModelIndex letzte = liste.model()->index(zeilen - 1, 0);
      // Round trip from index to rectangle and back: it fails if the tree's layout and the model
      // disagree about the last row.
      EXPECT_EQ(liste.indexAt(liste.visualRect(letzte).center()), letzte);
      EXPECT_EQ(letzte.data().toString(), liste.Leser.Zeilen.zeilen.back().item.DisplayName);
      const int n = liste.Leser.Zeilen.Finde(neu);
      if (n >= 0) EXPECT_EQ(liste.model()->index(n, 0).data().toString(), QStringLiteral("mmm_neu.nc"));
      QStringList jetzt = Ausgewaehlt(liste);
      // With a selection, the new file must not join it; without one, the new file itself must be
      // selected. After its removal n is negative and the second case has nothing to check.
      if (mitAuswahl) {
        EXPECT_EQ(jetzt, markiert);
        EXPECT_TRUE(liste.Leser.Zeilen.zeilen[size_t(liste.Leser.Zeilen.Finde(cut))].item.Cuted);
        ASSERT_GE(liste.Leser.Zeilen.fokus, 0);
        EXPECT_EQ(liste.Leser.Zeilen.zeilen[size_t(liste.Leser.Zeilen.fokus)].item.Pfad, fokus);
        EXPECT_EQ(liste.currentIndex().row(), liste.Leser.Zeilen.fokus);
      } else if (n >= 0) {
        EXPECT_EQ(jetzt, QStringList{QStringLiteral("mmm_neu.nc")});
      }
    };
    // Another process creates the file, so the list has to learn of it from the file system.
    ASSERT_EQ(QProcess::execute(QStringLiteral("touch"), {neu}), 0);
    pruefen(3003);
    // The hand-over counter starts again for the removal, but the height mark is not set anew: it
    // has to survive both changes.
    uebergaben = 0;
    ASSERT_TRUE(QFile::remove(neu));
    pruefen(3002);
  }
}
