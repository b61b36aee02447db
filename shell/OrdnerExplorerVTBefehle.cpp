// The folder list's commands: item menu and header menu, clipboard verbs,
// selection commands, opening, keys and type-ahead, mouse, renaming in place,
// dragging out and dropping in, sorting by the header.
#include "shell/OrdnerExplorerVT.h"

#include <sys/stat.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyle>
#include <QStyleOptionViewItem>

#include "common/Mil_VAR.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"
#include "platform/TastenStatus.h"
#include "platform/Uhr.h"
#include "shell/DateiOperationen.h"
#include "shell/MenuContext.h"
#include "shell/ZipMil.h"

namespace {

const char* const kSpaltenEintrag = "Spalte anzeigen oder ausblenden";
// Extra width a column gets while it shows the sort arrow. PfeileSetzen adds and removes it and
// GespeicherteBreite takes it off again, so a column of 100 is 128 wide while sorted and is still
// saved as 100. A width read directly from the header includes it.
constexpr int kPfeilBreite = 28;

// Drops one trailing slash so that paths can be compared and split into names. The length test
// keeps the root: "/" stays "/", while "/a/b/" becomes "/a/b".
QString OhneSchraegstrich(const QString& pfad) { return pfad.size() > 1 && pfad.endsWith(u'/') ? pfad.chopped(1) : pfad; }

// The extension with its dot in upper case, from the last dot on: "a.tar.gz" gives ".GZ". A name
// without a dot gives an empty string, and a name that starts with its only dot counts as all
// extension. The callers compare with constants such as ".ZIP", so the dot and the upper case
// matter.
QString GrosseEndung(const QString& name) {
  const qsizetype punkt = name.lastIndexOf(u'.');
  return punkt < 0 ? QString() : name.mid(punkt).toUpper();
}

// The verb worker: the verb plans in the GUI thread (questions), the
// file-operation service does the work in its own thread; a verb that fails
// gives a beep.
void PerformVerb(const QString& verb, const ShellOrdnerPtr& ordner, const QVector<ShellPfad>& items, QWidget* owner) {
  if (!InvokeItemsVerb(verb, ordner, items, owner)) Beep();
}

}  // namespace

// --- menus ---------------------------------------------------------------------------------------

void TOrdnerExplorerVT::erzeugeMenues() {
  PopupMenuColum = new QMenu(this);
  PopupMenuColum->setObjectName(QStringLiteral("PopupMenuColum"));
  PopupMenuColum->setToolTipsVisible(true);
  // Builds one header menu entry. The entries with a tag do no work themselves: a click only
  // stores the tag in PopupMenuColumAuswahl, and oHeaderMouseUp acts on it after the menu has
  // closed. Tag 0 connects nothing, so separators and "Abbruch" leave the value at -1.
  const auto spalte = [this](QMenu* m, const char* name, const QString& text, const QString& hinweis, int tag) {
    QAction* a = text == QLatin1String("-") ? m->addSeparator() : m->addAction(text);
    a->setObjectName(QLatin1String(name));
    a->setStatusTip(hinweis);
    a->setToolTip(hinweis);
    if (tag) {
      a->setData(tag);
      connect(a, &QAction::triggered, this, [this, tag] { PopupMenuColumAuswahl = tag; });
    }
    return a;
  };
  spalte(PopupMenuColum, "MenuItem1", QStringLiteral("Steigend Sortieren"), QStringLiteral("Sortiert die angeklickte Spalte Steigend"), 1);
  spalte(PopupMenuColum, "MenuItem2", QStringLiteral("Fallend Sortieren"), QStringLiteral("Sortiert die angeklickte Spalte Fallend"), 2);
  spalte(PopupMenuColum, "MenuItem3", QStringLiteral("Nicht Sortieren"), QStringLiteral("Sortiert keine Spalte"), 3);
  QMenu* datum = PopupMenuColum->addMenu(QStringLiteral("Sortieren Datum Spezial"));
  datum->menuAction()->setObjectName(QStringLiteral("SortierenDatumSpezial1"));
  datum->menuAction()->setStatusTip(QStringLiteral("Datum nach Monat oder Tag sortieren"));
  spalte(datum, "SteigendMonat1", QStringLiteral("Steigend Monat"), QStringLiteral("Sortiert das Datum nach dem Monat steigend"), 11);
  spalte(datum, "FallendMonat1", QStringLiteral("Fallend Monat"), QStringLiteral("Sortiert das Datum nach dem Monat fallend"), 12);
  spalte(datum, "SteigendTag1", QStringLiteral("Steigend Tag"), QStringLiteral("Sortiert das Datum nach dem Tag steigend"), 13);
  spalte(datum, "FallendTag1", QStringLiteral("Fallend Tag"), QStringLiteral("Sortiert das Datum nach dem Tag fallend"), 14);
  spalte(PopupMenuColum, "MenuItemSp9", QStringLiteral("-"), {}, 0);
  spalte(PopupMenuColum, "MenuItemSp10", QStringLiteral("Weitere Spalten...."), QStringLiteral("Spalten aus Liste auswählen"), 0);
  spalte(PopupMenuColum, "N18", QStringLiteral("-"), {}, 0);
  // A QActionGroup is exclusive by default, so checking one of the two width modes unchecks the
  // other. Both stand for the single flag TabelleAutoFitColumns.
  auto* breiten = new QActionGroup(PopupMenuColum);
  QAction* optimal = spalte(PopupMenuColum, "OptimaleSpaltenbreite1", QStringLiteral("Optimale Spaltenbreite"),
                            QStringLiteral("Passt die breite der Spalten nach dem Inhalt an"), 6);
  optimal->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus));
  QAction* standard = spalte(PopupMenuColum, "StandardSpaltenbreite1", QStringLiteral("Standard Spaltenbreite"),
                             QStringLiteral("Stellt wieder die Ursprüngliche breite wieder her"), 7);
  standard->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
  for (QAction* a : {optimal, standard}) {
    a->setCheckable(true);
    a->setShortcutVisibleInContextMenu(true);
    breiten->addAction(a);
  }
  spalte(PopupMenuColum, "ErsteSpalteFixiert1", QStringLiteral("Spalte Name Fixiert"),
         QStringLiteral("Die Spalte Name wird linksbündig Fixiert, sofern genügend Platz vorhanden"), 8)
      ->setCheckable(true);
  spalte(PopupMenuColum, "N17", QStringLiteral("-"), {}, 0);
  spalte(PopupMenuColum, "MenuItem4", QStringLiteral("Spaltenbreite und Anordnung sichern"),
         QStringLiteral("Sichert die derzeitige Spaltenbreiten und Anordnung (ist dann Standard)"), 4);
  spalte(PopupMenuColum, "MenuItem5", QStringLiteral("Spaltenbreite und Anordnung Standard"),
         QStringLiteral("Setzt wieder die Standard Spaltenbreiten und Anordnung"), 5);
  // The tag decides what happens, not the number in the object name: "MenuItem7" carries 9, while
  // 7 belongs to the standard column width. The switch in oHeaderMouseUp has to match the tags
  // given here.
  spalte(PopupMenuColum, "MenuItem7", QStringLiteral("Sortierung als Standard"),
         QStringLiteral("Setzt die aktuelle Sortierung als Standard"), 9);
  spalte(PopupMenuColum, "N16", QStringLiteral("-"), {}, 0);
  spalte(PopupMenuColum, "MenuItem6", QStringLiteral("Abbruch"), QStringLiteral("Popup schließen ohne Aktion"), 0);

  PopupMenuShell = new QMenu(this);
  PopupMenuShell->setObjectName(QStringLiteral("PopupMenuShell"));
  // Builds one item menu entry and files it under its number, the key by which oContextPopup later
  // shows, hides and relabels it. Separators are filed too, so that they can vanish together with
  // their group. Without a handler in tun the entry gets no connection here; the action is
  // returned so that a shortcut, a check mark or another connection can be added.
  const auto eintrag = [this](QMenu* m, int nummer, const QString& text, const QString& hinweis,
                              void (TOrdnerExplorerVT::*tun)() = nullptr, bool versteckt = false) {
    QAction* a = text == QLatin1String("-") ? m->addSeparator() : m->addAction(text);
    a->setObjectName(QStringLiteral("ShellMenuItem%1").arg(nummer));
    a->setStatusTip(hinweis);
    a->setVisible(!versteckt);
    if (tun) connect(a, &QAction::triggered, this, tun);
    m_shellMenue.insert(nummer, a);
    return a;
  };
  eintrag(PopupMenuShell, 13, QStringLiteral("Einfügen"), QStringLiteral("Die Objekte der Zwischenablage einfügen"),
          &TOrdnerExplorerVT::PasteVonClipboard)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  // Connected by a lambda because EinfuegenUmbenenen tells its callers apart by the sender: a
  // non-null one means the menu, where it also does the paste.
  connect(eintrag(PopupMenuShell, 16, QStringLiteral("Einfügen Auto Umbenennen"),
                  QStringLiteral("Objekte einfügen und Automatisch vorhandene Umbenennen")),
          &QAction::triggered, this, [this] { EinfuegenUmbenenen(m_shellMenue.value(16)); });
  QMenu* unter = PopupMenuShell->addMenu(QStringLiteral("Interne Funktionen"));
  unter->menuAction()->setObjectName(QStringLiteral("ShellMenuUnterMenue"));
  unter->menuAction()->setStatusTip(QStringLiteral("Weitere Interne Funktionen vom Dokumentenmanager"));
  eintrag(unter, 17, QStringLiteral("Öffnen mit Parameter"), QStringLiteral("Datei/Programm mit Parameter öffnen"),
          &TOrdnerExplorerVT::OefnnenMitParameter);
  eintrag(unter, 14, QStringLiteral("-"), {});
  eintrag(unter, 1, QStringLiteral("Vorschau"), QStringLiteral("Aktuelles Objekt in Vorschau anzeigen (Leertaste)"), nullptr, true);
  eintrag(unter, 15, QStringLiteral("-"), {});
  eintrag(unter, 2, QStringLiteral("Alle anwählen"), QStringLiteral("Alle Objekte anwählen, mit Shift nach Typ anwählen"),
          &TOrdnerExplorerVT::ShellMenuItem2Click);
  eintrag(unter, 3, QStringLiteral("Alle abwählen"), QStringLiteral("Alle Objekte abwählen"), &TOrdnerExplorerVT::ShellMenuItem3Click);
  eintrag(unter, 4, QStringLiteral("Markierung umkehren"), QStringLiteral("Kehrt die Objekt Auswahl um"),
          &TOrdnerExplorerVT::ShellMenuItem4Click);
  eintrag(unter, 50, QStringLiteral("-"), {});
  eintrag(unter, 5, QStringLiteral("Dateiname/n kopieren"), QStringLiteral("Kopiert die Dateiname/n in die Zwischenablage"),
          &TOrdnerExplorerVT::ShellMenuItem5Click);
  eintrag(unter, 6, QStringLiteral("Pfad+Dateiname/n kopieren"), QStringLiteral("Kopiert den Pfad+Dateiname/n in die Zwischenablage"),
          &TOrdnerExplorerVT::ShellMenuItem6Click);
  eintrag(unter, 7, QStringLiteral("-"), {}, nullptr, true);
  // The texts of 9, 10, 24 and 25 are only a start; oContextPopup puts in the folder or archive
  // name before they are shown. These entries begin hidden and appear only for a fitting
  // selection.
  eintrag(unter, 8, QStringLiteral("Extrahiere nach..."), QStringLiteral("Extrahiere alle Dateien nach..."), nullptr, true);
  eintrag(unter, 9, QStringLiteral("Extrahiere hierher"), QStringLiteral("Extrahiere alle Dateien hierher"), nullptr, true);
  eintrag(unter, 10, QStringLiteral("Extrahiere in den Ordner"), QStringLiteral("Extrahiere alle Dateien in den angegebenen Ordner"),
          nullptr, true);
  eintrag(unter, 20, QStringLiteral("-"), {});
  eintrag(unter, 24, QStringLiteral("Hinzufügen zu Archiv ..."), QStringLiteral("Ordner/Datei Hinzufügen zu einen zip Archiv"), nullptr,
          true);
  eintrag(unter, 25, QStringLiteral("Hinzufügen zu Archiv ..."), QStringLiteral("Ordner/Datei Hinzufügen zu einen 7z Archiv"), nullptr,
          true);
  eintrag(unter, 27, QStringLiteral("-"), {});
  eintrag(unter, 28, QStringLiteral("Komprimierung ZLib Datei"), QStringLiteral("Datei in ZLib Format Komprimiren"), nullptr, true);
  eintrag(unter, 29, QStringLiteral("Dekomprimierung ZLib Datei"), QStringLiteral("Datei von ZLib Format Dekomprimiren"), nullptr, true);
  eintrag(unter, 26, QStringLiteral("-"), {});
  // The check marks of 21, 22 and 23 are display only. oContextPopup sets them from the filter and
  // from CheckSupport before the menu opens, and the handlers flip those values without reading
  // the mark.
  eintrag(unter, 21, QStringLiteral("Geschützte Systemordner/Dateien ausblenden"),
          QStringLiteral("Bei Aktivierung werden geschützte Systemordner und Dateien nicht angezeigt"),
          &TOrdnerExplorerVT::ShellMenuItem21Click)
      ->setCheckable(true);
  eintrag(unter, 22, QStringLiteral("Versteckte Ordner/Dateien ausblenden"),
          QStringLiteral("Bei Aktivierung werden versteckte Ordner und Dateien nicht angezeigt"),
          &TOrdnerExplorerVT::ShellMenuItem22Click)
      ->setCheckable(true);
  eintrag(unter, 23, QStringLiteral("Kontrollkästchen zur Auswahl anzeigen"),
          QStringLiteral("Bei Aktivierung können Einträge mit Hilfe von Kontrollkästchen selektiert werden"),
          &TOrdnerExplorerVT::ShellMenuItem23Click)
      ->setCheckable(true);
  eintrag(unter, 18, QStringLiteral("-"), {});
  eintrag(unter, 11, QStringLiteral("Abbruch"), QStringLiteral("Popup schließen ohne Aktion"));
  eintrag(PopupMenuShell, 12, QStringLiteral("Abbruch"), QStringLiteral("Popup schließen ohne Aktion"));
}

// findChild searches the children recursively, so the entries of the date submenu are found by
// their names as well. The result is null before erzeugeMenues has run or for an unknown name;
// callers here use it unchecked, so renaming an entry means changing them too.
QAction* TOrdnerExplorerVT::SpaltenMenuEintrag(const QString& name) const {
  return PopupMenuColum ? PopupMenuColum->findChild<QAction*>(name) : nullptr;
}

// --- items and verbs --------------------------------------------------------------------------------

// The folder the verbs run in: the folder shown, or the desktop for the virtual
// folders, whose rows are then given as absolute lists.
ShellOrdnerPtr TOrdnerExplorerVT::Ordner() const {
  // Must stay in step with MakeSelectPPIDLArray: the lists built there are single elements
  // relative to this folder for a file folder, and absolute ones that belong to the desktop
  // otherwise. A reader without a source counts as the second case.
  const auto quelle = Leser.Quelle();
  if (quelle && quelle->Art() == TOrdnerArt::Dateiordner && !m_ordner.IstNil())
    return std::make_shared<ShellOrdner>(m_ordner);
  return ShellDesktop();
}

// Collects the selected rows in row order from the rows' own flags, not from the tree. Rows with
// Typ 3 and up, the back entries, are left out, so the result can be 0 although something is
// selected. DblClick relies on both the order and the filter.
int TOrdnerExplorerVT::MakeSelectPPIDLArray(QVector<ShellPfad>& items) const {
  items.clear();
  const auto quelle = Leser.Quelle();
  const bool dateiordner = quelle && quelle->Art() == TOrdnerArt::Dateiordner;
  for (const TOrdnerZeile& z : Leser.Zeilen.zeilen) {
    if (!z.selected || z.item.Typ >= 3) continue;
    if (dateiordner) items << ShellPfad::Element({ShellElement::Art::Eintrag, z.item.DisplayName});
    else if (z.item.Pfad.isEmpty()) items << ShellPfad::Element({ShellElement::Art::Computer, QString()});
    else if (z.item.Pfad.startsWith(QLatin1String("::{"))) items << ShellPfadVonName(z.item.Pfad);
    else items << ShellPfadVonName(OhneSchraegstrich(z.item.Pfad));
  }
  return int(items.size());
}

// Puts the folder returned by Ordner() in front of each list from MakeSelectPPIDLArray, so the
// caller needs no folder to go with the items.
int TOrdnerExplorerVT::MakeSelectAbsolutePPIDLArray(QVector<ShellPfad>& items) const {
  MakeSelectPPIDLArray(items);
  const ShellPfad ordner = Ordner()->Pfad();
  for (ShellPfad& p : items) p = JoinIdLists(ordner, p);
  return int(items.size());
}

// Runs a verb on the selection. False has three meanings: a name is being edited, nothing usable
// is selected, or the verb itself failed.
bool TOrdnerExplorerVT::verb(const QString& name) {
  QVector<ShellPfad> items;
  if (IsEditing() || MakeSelectPPIDLArray(items) == 0) return false;
  return InvokeItemsVerb(name, Ordner(), items, this);
}

void TOrdnerExplorerVT::CopySelectPPIDLArray() {
  QVector<ShellPfad> items;
  // Checked here although verb() checks it again: verb() would answer false for an empty selection
  // as well, and the user would hear the beep meant for a failed copy.
  if (IsEditing() || MakeSelectPPIDLArray(items) == 0) return;
  if (verb(QStringLiteral("copy"))) SetzeCutMarkierung(false);
  else Beep();
}

void TOrdnerExplorerVT::CutSelectPPIDLArray() {
  QVector<ShellPfad> items;
  if (IsEditing() || MakeSelectPPIDLArray(items) == 0) return;
  if (verb(QStringLiteral("cut"))) SetzeCutMarkierung(true);
  else Beep();
}

void TOrdnerExplorerVT::DeleteSelectPPIDLArray() {
  QVector<ShellPfad> items;
  if (IsEditing() || MakeSelectPPIDLArray(items) == 0) return;
  PerformVerb(QStringLiteral("delete"), Ordner(), items, this);
}

void TOrdnerExplorerVT::PasteVonClipboard() {
  if (IsEditing() || m_ordner.IstNil()) return;
  // The pasted items come up selected (change notification).
  if (!Leser.ShellNotifySelectDoWork) {
    // The old selection is dropped only when the flag is not yet up, so a further paste keeps what
    // has come up selected so far. The next key or mouse press takes the flag down again and ends
    // this.
    ClearSelection();
    Leser.ShellNotifySelectDoWork = true;
  }
  PerformVerb(QStringLiteral("paste"), std::make_shared<ShellOrdner>(m_ordner), {}, this);
}

void TOrdnerExplorerVT::SetzeCutMarkierung(bool cut) {
  // Rewrites the mark of every row in one pass: with false all marks go, with true the rows cut
  // earlier but not selected now lose theirs. Only the display changes here, the clipboard is left
  // alone.
  for (TOrdnerZeile& z : Leser.Zeilen.zeilen) z.item.Cuted = cut && z.selected && z.item.Typ < 3;
  viewport()->update();
}

// Like the other selection commands, this writes the flags of the rows first and then lets
// AuswahlAnwenden bring the tree in line. The cursor hook is called with true and then false, so a
// new early return between the two would leave it switched on.
void TOrdnerExplorerVT::ShellMenuItem2Click() {
  if (SetSaveCursorGlobal) SetSaveCursorGlobal(true);
  auto& z = Leser.Zeilen.zeilen;
  if (!tastenStatus().gedrueckt(Taste::Umschalt)) {
    // The back entries are never part of "all".
    for (TOrdnerZeile& zeile : z) zeile.selected = zeile.item.Typ < 3;
  } else {
    // By type: the back entries neither give a type nor take part, as in "all".
    QSet<QString> typen;
    // The types are gathered completely before any flag changes, since the second loop overwrites
    // the flags they come from. With rows of type A and B selected, all rows of A or B end up
    // selected; with nothing selected the set is empty and every row but the back entries is
    // taken. A row with too few fields just keeps its state.
    for (const TOrdnerZeile& zeile : z)
      if (zeile.selected && zeile.item.Typ < 3 && zeile.item.ShellData.size() > 2) typen.insert(zeile.item.ShellData[2]);
    for (TOrdnerZeile& zeile : z)
      zeile.selected = zeile.item.Typ < 3 && (zeile.selected || typen.isEmpty() ||
                                              (zeile.item.ShellData.size() > 2 && typen.contains(zeile.item.ShellData[2])));
  }
  AuswahlAnwenden();
  Klick();
  if (SetSaveCursorGlobal) SetSaveCursorGlobal(false);
}

void TOrdnerExplorerVT::ShellMenuItem3Click() {
  if (SetSaveCursorGlobal) SetSaveCursorGlobal(true);
  for (TOrdnerZeile& z : Leser.Zeilen.zeilen) z.selected = false;
  AuswahlAnwenden();
  Klick();
  if (SetSaveCursorGlobal) SetSaveCursorGlobal(false);
}

void TOrdnerExplorerVT::ShellMenuItem4Click() {
  if (SetSaveCursorGlobal) SetSaveCursorGlobal(true);
  // The back entries stay out, wherever the sort put them.
  for (TOrdnerZeile& zeile : Leser.Zeilen.zeilen) zeile.selected = zeile.item.Typ < 3 && !zeile.selected;
  AuswahlAnwenden();
  Klick();
  if (SetSaveCursorGlobal) SetSaveCursorGlobal(false);
}

void TOrdnerExplorerVT::ShellMenuItem5Click() {
  QStringList namen;
  for (const TOrdnerZeile& z : Leser.Zeilen.zeilen)
    if (z.selected) namen << z.item.DisplayName;
  QApplication::clipboard()->setText(namen.join(QStringLiteral("\r\n")));
}

void TOrdnerExplorerVT::ShellMenuItem6Click() {
  QStringList pfade;
  for (const TOrdnerZeile& z : Leser.Zeilen.zeilen)
    if (z.selected) pfade << z.item.Pfad;
  QApplication::clipboard()->setText(pfade.join(QStringLiteral("\r\n")));
}

void TOrdnerExplorerVT::ShellMenuItem21Click() {
  // The setting flips even when no folder is shown; PopulateIDList then returns without reading.
  Leser.Filter.SystemOrdnerAusblenden = !Leser.Filter.SystemOrdnerAusblenden;
  PopulateIDList();
}

void TOrdnerExplorerVT::ShellMenuItem22Click() {
  Leser.Filter.VersteckteOrdnerAusblenden = !Leser.Filter.VersteckteOrdnerAusblenden;
  PopulateIDList();
}

void TOrdnerExplorerVT::ShellMenuItem23Click() { SetCheckSupport(!CheckSupport()); }

void TOrdnerExplorerVT::PopulateIDList() {
  if (m_ordner.IstNil()) return;
  // The selection has to be noted before the folder is read again, because the rows that carry it
  // are replaced by the reading.
  AuswahlMerken();
  // A copy is passed because the parameter is a reference: handing over m_ordner itself would let
  // the argument change while the folder is being set.
  SetPathFromAbsID(ShellPfad(m_ordner));
}

void TOrdnerExplorerVT::SetFolderSizeThreadStartThread(bool nurAuswahl) {
  AuswahlMerken();
  Leser.SetFolderSizeThreadStartThread(nurAuswahl);
}

void TOrdnerExplorerVT::UpdateColumnData(int index) { Leser.UpdateColumnData(index); }

void TOrdnerExplorerVT::CreateDefaultColumAndDataList(TVirtualNode* node, QStringList& columList, QStringList& dataList) {
  // No node is passed on as row -1.
  Leser.CreateDefaultColumAndDataList(node ? node->Index : -1, columList, dataList);
}

// --- opening -------------------------------------------------------------------------------------------

void TOrdnerExplorerVT::DblClick() {
  // With nothing selected, Enter or a double click opens the folder's own menu at the mouse
  // pointer instead of opening an item.
  if (SelectedCount() == 0) {
    oContextPopup(viewport()->mapFromGlobal(QCursor::pos()));
    setFocus();
    return;
  }
  const auto host = [this] {
    if (OnDblClick) OnDblClick(this);
  };
  const bool alt = tastenStatus().gedrueckt(Taste::Alt), shift = tastenStatus().gedrueckt(Taste::Umschalt);
  const TShellItem* fokus = Item(FocusedNode());
  // One item without Alt or Shift may be the host's business: a link to a folder, a desktop file
  // that points to a folder, or a ZIP file while no archive is already open. Everything else falls
  // through to the general part below.
  if (SelectedCount() == 1 && fokus && !alt && !shift && fokus->Typ < 3) {
    const QString pfad = OhneSchraegstrich(fokus->Pfad);
    const QFileInfo info(pfad);
    // A link to a folder and an archive are the host's to open.
    if (info.isSymLink() && QFileInfo(info.symLinkTarget()).isDir()) return host();
    if (GrosseEndung(fokus->DisplayName) == QLatin1String(".DESKTOP")) {
      TShellLinkInfo link;
      link.linkDatei = pfad;
      ReadShellLink(link);
      if (!link.zielPfad.isEmpty() && QFileInfo(link.zielPfad).isDir()) return host();
    }
    if (!XPZipDateiAktiv && fokus->Typ != 1 && GrosseEndung(fokus->DisplayName) == QLatin1String(".ZIP") && info.exists())
      return host();
  }
  // The loop below walks the rows again to know their Typ, and i counts along in this list. Its
  // filter must therefore be the same as in MakeSelectPPIDLArray, and i must move for folders that
  // are not taken too. With folder A and file B selected the list is A, B: A is skipped at i = 0,
  // and B is taken from alle[1].
  QVector<ShellPfad> alle;
  MakeSelectPPIDLArray(alle);
  QVector<ShellPfad> items;
  int i = 0;
  for (const TOrdnerZeile& z : Leser.Zeilen.zeilen) {
    if (!z.selected || z.item.Typ >= 3) continue;
    if (z.item.Typ != 1 || alt || shift) items << alle[i];
    ++i;
  }
  // Nothing is left when only folders or back entries are selected, and the host navigates. In a
  // mixed selection without Alt or Shift the folders are dropped and just the files open.
  if (items.isEmpty()) return host();
  if (alt) {
    InvokeItemsVerb(QStringLiteral("properties"), Ordner(), items, this);
    return;
  }
  // DefaultVerbDirectory is shared beyond this call, so it is set right before and cleared right
  // after; otherwise a later call could pick up this folder. It stays empty where AktCanPaste is
  // false.
  DefaultVerbDirectory = AktCanPaste ? AktFolder : QString();
  InvokeItemsDefaultVerb(Ordner(), items, this);
  DefaultVerbDirectory.clear();
}

void TOrdnerExplorerVT::OefnnenMitParameter() {
  const TShellItem* fokus = Item(FocusedNode());
  // Needs exactly one selected row and a focused one with Typ 0 or 2, so folders and back entries
  // are refused without a sound.
  if (SelectedCount() != 1 || !fokus || (fokus->Typ != 0 && fokus->Typ != 2)) return;
  QString text = OeffnenMitParameterText;
  if (!InputQuery(QStringLiteral("Öffnen mit Parameter"), QStringLiteral("Parameter"), text)) return;
  // Kept only after the user confirms, so a cancelled dialog leaves the last text in place. It is
  // offered again the next time.
  OeffnenMitParameterText = text;
  // The text becomes an argument list; it never passes a shell.
  DefaultVerbParameters = text;
  DefaultVerbDirectory = AktCanPaste ? AktFolder : QString();
  QVector<ShellPfad> items;
  MakeSelectPPIDLArray(items);
  InvokeItemsDefaultVerb(Ordner(), items, this);
  DefaultVerbParameters.clear();
  DefaultVerbDirectory.clear();
}

// --- auto-rename before a paste ------------------------------------------------------------------------

bool TOrdnerExplorerVT::IstOrdnerAutoUmbenennen(const QString& ordner) const {
  // The leading :: reaches the free function of the same name; without it the lookup would stop at
  // this member.
  return ::IstOrdnerAutoUmbenennen(AutoUmbenennenList, ordner);
}

// Renames first, then pastes. A null sender comes from the Ctrl+V branch in keyReleaseEvent: the
// target is then the folder shown, the selection is ignored, and the caller pastes afterwards. A
// sender from the menu with one item selected makes that item the target; several selected items
// or a back entry are refused with a beep.
void TOrdnerExplorerVT::EinfuegenUmbenenen(QObject* sender) {
  if (!ZwischenablageHatDateien()) {
    Beep();
    return;
  }
  const QStringList quellen = DateienAusZwischenablage();
  QString ziel = AktFolder;
  int ausgewaehlt = -1;
  if (sender && SelectedCount() > 0) {
    const TShellItem* fokus = Item(FocusedNode());
    if (SelectedCount() != 1 || !fokus || fokus->Typ >= 3) {
      Beep();
      return;
    }
    ziel = OhneSchraegstrich(fokus->Pfad);
    ausgewaehlt = FocusedNode()->Index;
  }
  if (SetSaveCursorGlobal) SetSaveCursorGlobal(true);
  QStringList fehler;
  // This is the free function with the doubled n, not the member being run. It puts its failures
  // into the list, and each of them gives one beep; the paste goes ahead even so.
  EinfuegenUmbenennen(quellen, ziel, uhr().jetzt(), &fehler);
  for (int i = 0; i < fehler.size(); ++i) Beep();
  if (SetSaveCursorGlobal) SetSaveCursorGlobal(false);
  if (!sender) return;
  // ausgewaehlt serves only as a yes or no here. Without a selected item the paste goes into the
  // folder shown; otherwise the item's absolute path is handed over, which is why the desktop is
  // the folder it runs in.
  if (ausgewaehlt < 0) PasteVonClipboard();
  else PerformVerb(QStringLiteral("paste"), ShellDesktop(), {ShellPfadVonName(ziel)}, this);
}

// --- context menu ----------------------------------------------------------------------------------------

void TOrdnerExplorerVT::contextMenuEvent(QContextMenuEvent* e) {
  if (IsEditing()) {
    TVirtualStringTree::contextMenuEvent(e);
    return;
  }
  e->accept();
  oContextPopup(e->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : viewport()->mapFrom(this, e->pos()));
}

// Prepares the entries, then shows the menu for the selected items or, with nothing selected, for
// the folder itself. The entries keep their state from one popup to the next, so each conditional
// one has to be set anew here. A point of (-1, -1) means the menu key, which has no mouse
// position.
void TOrdnerExplorerVT::oContextPopup(QPoint punkt) {
  Klick();
  if (IsEditing() || m_ordner.IstNil()) return;
  const auto sichtbar = [this](std::initializer_list<int> nummern, bool wert) {
    for (int n : nummern)
      if (QAction* a = m_shellMenue.value(n)) a->setVisible(wert);
  };
  sichtbar({27, 28, 29}, false);
  const TShellItem* erstes = nullptr;
  for (const TOrdnerZeile& z : Leser.Zeilen.zeilen)
    if (z.selected) {
      erstes = &z.item;
      break;
    }
  const int anzahl = SelectedCount();
  if (!ShellMenuZipEntpackVisible || XPZipDateiAktiv) {
    sichtbar({7, 8, 9, 10, 20, 24, 25}, false);
  } else {
    bool entpacken = false;
    if (anzahl == 1 && erstes && erstes->Typ < 3) {
      const QString endung = GrosseEndung(erstes->DisplayName);
      TzipMil zip;
      // Cheap test first: the file is examined only if its extension is in the list. The ';' on
      // both sides makes the match whole: ".7" would be found inside ".7Z;", but ".7;" is not.
      // ZipExt has to end in ';', or its last extension would run into ".EXE;" and no longer
      // match.
      entpacken = !endung.isEmpty() && QString(ZipExt + QStringLiteral(".EXE;")).contains(endung + u';') &&
                  zip.IsFileArchiveZip(erstes->Pfad);
      if (entpacken) {
        const QFontMetrics fm(font());
        const QString ordner = QFileInfo(erstes->Pfad).absolutePath();
        m_shellMenue.value(9)->setText(QStringLiteral("Extrahiere hierher \"") + fm.elidedText(ordner, Qt::ElideMiddle, 270) + u'"');
        // Cuts the extension off the path to name the target folder: "/a/b.zip" is offered as
        // "/a/b/". The text is shortened in the middle to a width in pixels, so the label is no
        // source for the path.
        const QString ohneEndung = erstes->Pfad.left(erstes->Pfad.size() - endung.size()) + u'/';
        m_shellMenue.value(10)->setText(QStringLiteral("Extrahiere in den Ordner \"") +
                                        fm.elidedText(ohneEndung, Qt::ElideMiddle, 240) + u'"');
      }
    }
    sichtbar({7, 8, 9, 10}, entpacken);
    const QString endung = erstes ? GrosseEndung(erstes->DisplayName) : QString();
    // Packing is offered for anything but ZIP and 7z files, judged by the first selected row
    // alone. The test for an empty extension comes first, since a lone ';' would be found in the
    // list.
    const bool packen = anzahl > 0 && erstes && erstes->Typ < 3 && (endung.isEmpty() || !QStringLiteral(".ZIP;.7Z;").contains(endung + u';'));
    sichtbar({20, 24, 25}, packen);
    if (packen) {
      QString name;
      // The proposed name: a folder keeps its whole name, so "v1.2" becomes "v1.2.zip", while a
      // file goes through DateinameOhneExt. Several items take the name of the folder shown, and
      // "Archive" steps in when that is empty.
      if (anzahl == 1) name = erstes->Typ == 1 ? erstes->DisplayName : DateinameOhneExt(erstes->DisplayName, false);
      else name = QFileInfo(OhneSchraegstrich(AktFolder)).fileName();  // a mount root gives its own name, "/" none
      if (name.isEmpty()) name = QStringLiteral("Archive");
      m_shellMenue.value(24)->setText(QStringLiteral("Hinzufügen zu Archiv \"") + name + QStringLiteral(".zip\""));
      m_shellMenue.value(25)->setText(QStringLiteral("Hinzufügen zu Archiv \"") + name + QStringLiteral(".7z\""));
      if (erstes->Typ != 1 && anzahl == 1) sichtbar({27, 28, 29}, true);
    }
  }
  sichtbar({3, 5, 6}, anzahl > 0);
  QVector<ShellPfad> items;
  MakeSelectPPIDLArray(items);
  // Opened by key: the menu goes to the lower right corner of the name of the first selected row,
  // or to the top left corner of the view without one.
  if (punkt == QPoint(-1, -1)) {
    TVirtualNode* n = nullptr;
    for (TVirtualNode* k = GetFirst(); k && !n; k = GetNextSibling(k))
      if (Selected(k)) n = k;
    punkt = n ? GetDisplayRect(n, 0, true).bottomRight() : QPoint(0, 0);
  }
  const QPoint global = viewport()->mapToGlobal(punkt);
  // 16 and 17 depend on the focused row, so both are hidden first and come back only if that row
  // qualifies: pasting with renaming into a single selected item of Typ 1 or 2, parameters for a
  // single executable file.
  sichtbar({16, 17}, false);
  m_shellMenue.value(21)->setChecked(Leser.Filter.SystemOrdnerAusblenden);
  m_shellMenue.value(22)->setChecked(Leser.Filter.VersteckteOrdnerAusblenden);
  m_shellMenue.value(23)->setChecked(CheckSupport());
  const bool einfuegenMoeglich = ZwischenablageHatDateien() && AktCanPaste && !XPZipDateiAktiv;
  if (const TShellItem* f = Item(FocusedNode())) {
    m_shellMenue.value(1)->setEnabled(f->Typ == 0 || f->Typ == 2);
    if ((f->Typ == 1 || f->Typ == 2) && anzahl == 1) sichtbar({16}, einfuegenMoeglich);
    // Executable files in place of ".EXE".
    const QFileInfo info(f->Pfad);
    if (f->Typ == 0 && anzahl == 1 && info.isFile() && info.isExecutable()) sichtbar({17}, true);
  }
  // Both globals serve this one popup and are cleared on each way out, the early return included.
  // The hook holds this list, so it must not remain set after the menu has closed.
  ShellMenuPopup = PopupMenuShell;
  ShellMenuHook = [this](const QString& v, quint32, bool& handled) { oContextMenuVerb(v, handled); };
  if (items.isEmpty()) {
    if (anzahl > 0) {  // only back entries selected: no menu
      ShellMenuPopup = nullptr;
      ShellMenuHook = nullptr;
      return;
    }
    sichtbar({1}, false);
    sichtbar({13}, AktCanPaste && ZwischenablageHatDateien());
    if (!m_shellMenue.value(16)->isVisible()) sichtbar({16}, einfuegenMoeglich);
    ShowItemsContextMenu(std::make_shared<ShellOrdner>(m_ordner), {}, this, global);
  } else {
    sichtbar({1}, true);
    sichtbar({13}, false);
    ShowItemsContextMenu(Ordner(), items, this, global);
  }
  ShellMenuPopup = nullptr;
  ShellMenuHook = nullptr;
}

// Called for a verb chosen in the menu. Only "rename" is reported as handled, because the list
// edits the name in place; for cut, copy and paste it merely updates its marks and selection and
// leaves the verb to the menu.
void TOrdnerExplorerVT::oContextMenuVerb(const QString& verbName, bool& handled) {
  if (verbName == QLatin1String("rename")) {
    handled = true;
    if (FocusedNode()) EditNode(FocusedNode(), 0);
  } else if (verbName == QLatin1String("cut")) {
    SetzeCutMarkierung(true);
  } else if (verbName == QLatin1String("copy")) {
    SetzeCutMarkierung(false);
  } else if (verbName == QLatin1String("paste") && !Leser.ShellNotifySelectDoWork) {
    ClearSelection();
    Leser.ShellNotifySelectDoWork = true;
  }
}

// --- keys and mouse ----------------------------------------------------------------------------------------

void TOrdnerExplorerVT::keyPressEvent(QKeyEvent* e) {
  Leser.ShellNotifySelectDoWork = false;
  const int k = e->key();
  const Qt::KeyboardModifiers m = e->modifiers();
  const bool bearbeiten = IsEditing();
  if (!bearbeiten && !(m & Qt::AltModifier) && k != Qt::Key_F2 && k != Qt::Key_Shift && k != Qt::Key_Control &&
      k != Qt::Key_Alt && k != Qt::Key_Escape)
    Klick();
  // Space belongs to the preview (on release): the view must not toggle the selection with it.
  if (!bearbeiten && k == Qt::Key_Space && !(m & ~Qt::ShiftModifier)) {
    e->accept();
    return;
  }
  // Enter and the double click share DblClick, including its Alt and Shift variants.
  if (!bearbeiten && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
    e->accept();
    DblClick();
    return;
  }
  if (!bearbeiten && k == Qt::Key_Backspace) {
    // Through "Ordner zurück": the host goes to the parent folder.
    for (TOrdnerZeile& z : Leser.Zeilen.zeilen) z.selected = false;
    if (Leser.Zeilen.Anzahl() > 0) {
      Leser.Zeilen.zeilen[0].selected = true;
      Leser.Zeilen.fokus = 0;
    }
    AuswahlAnwenden();
    e->accept();
    DblClick();
    return;
  }
  if (!bearbeiten && k == Qt::Key_F5) {
    e->accept();
    PopulateIDList();
    return;
  }
  if (k == Qt::Key_A && m == Qt::ControlModifier) {
    e->accept();
    ShellMenuItem2Click();
    return;
  }
  if (Tippen(e)) return;
  TVirtualStringTree::keyPressEvent(e);
}

void TOrdnerExplorerVT::keyReleaseEvent(QKeyEvent* e) {
  // The clipboard commands and Delete run on release. Releases made by auto-repeat go to the base
  // class, so holding Ctrl+V pastes once and not again and again.
  if (IsEditing() || e->isAutoRepeat()) {
    TVirtualStringTree::keyReleaseEvent(e);
    return;
  }
  const int k = e->key();
  const Qt::KeyboardModifiers m = e->modifiers();
  // Ctrl together with Alt does not count, which keeps AltGr characters from setting off commands.
  const bool strg = (m & Qt::ControlModifier) && !(m & Qt::AltModifier);
  // The signal is emitted directly because QAction::trigger() does nothing on a disabled entry,
  // and oContextPopup may have disabled this one. Nothing happens without a selection.
  if (k == Qt::Key_Space && !(m & ~Qt::ShiftModifier)) {
    // The entry's handler runs whatever state the last popup left the (hidden) entry in.
    if (QAction* vorschau = m_shellMenue.value(1); SelectedCount() > 0 && vorschau) Q_EMIT vorschau->triggered(false);
  } else if (strg && k == Qt::Key_C) {
    CopySelectPPIDLArray();
  } else if (strg && k == Qt::Key_V) {
    // With a null sender only the renaming is done, so the paste below still has to follow and
    // runs exactly once.
    if (IstOrdnerAutoUmbenennen(AktFolder)) EinfuegenUmbenenen(nullptr);
    PasteVonClipboard();
  } else if (strg && k == Qt::Key_X) {
    CutSelectPPIDLArray();
  } else if (k == Qt::Key_Delete && !(m & Qt::AltModifier)) {
    DeleteSelectPPIDLArray();
  } else if (strg && k == Qt::Key_F9) {
    SetFolderSizeThreadStartThread(true);
    Klick();
  } else {
    if (!(m & Qt::AltModifier) && k != Qt::Key_Shift && k != Qt::Key_Control && k != Qt::Key_Alt && k != Qt::Key_Escape)
      Klick();
    TVirtualStringTree::keyReleaseEvent(e);
    return;
  }
  e->accept();
}

// Type-ahead by the first character; the shifted digits of a German keyboard
// stand for their digits.
bool TOrdnerExplorerVT::Tippen(QKeyEvent* e) {
  if (IsEditing() || (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) || e->text().size() != 1) return false;
  QChar c = e->text().front();
  // The two strings belong together by position: '"' is at index 1 and gives '2', '=' at index 9
  // gives '0'. They must stay the same length, because the index found in one is used in the other
  // unchecked.
  static const QString kUmgeschaltet = QStringLiteral("!\"§$%&/()=");
  static const QString kZiffern = QStringLiteral("1234567890");
  if (const qsizetype i = kUmgeschaltet.indexOf(c); i >= 0) c = kZiffern[i];
  else if (c >= u'a' && c <= u'z') c = c.toUpper();
  else if (!(c == u'.' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))) return false;
  const auto erstes = [&](TVirtualNode* n) {
    const TShellItem* item = Item(n);
    if (!item || item->DisplayName.isEmpty()) return QChar();
    const QChar z = item->DisplayName.front();
    return z >= u'a' && z <= u'z' ? z.toUpper() : z;
  };
  TVirtualNode* start = FocusedNode() ? FocusedNode() : GetFirst();
  // If the focused row already starts with the character, the search begins behind it, so pressing
  // the key repeatedly walks through the matches. With A1, A2, B and the focus on A2, "a" finds
  // nothing from B on, and the second loop starts at the top and takes A1. A single match is found
  // again itself.
  if (start && erstes(start) == c) start = GetNextSibling(start);
  TVirtualNode* treffer = nullptr;
  for (TVirtualNode* n = start; n && !treffer; n = GetNextSibling(n))
    if (erstes(n) == c) treffer = n;
  for (TVirtualNode* n = GetFirst(); n && !treffer; n = GetNextSibling(n))
    if (erstes(n) == c) treffer = n;
  if (!treffer) {
    Beep();
    // False lets keyPressEvent pass the key on to the tree even though the beep has sounded.
    return false;
  }
  // Shift keeps the present selection and adds the match to it.
  if (!(e->modifiers() & Qt::ShiftModifier))
    for (TOrdnerZeile& z : Leser.Zeilen.zeilen) z.selected = false;
  Leser.Zeilen.zeilen[size_t(treffer->Index)].selected = true;
  Leser.Zeilen.fokus = treffer->Index;
  AuswahlAnwenden();
  ScrollIntoView(treffer, false);
  e->accept();
  return true;
}

void TOrdnerExplorerVT::mousePressEvent(QMouseEvent* e) {
  Leser.ShellNotifySelectDoWork = false;
  m_mausGedrueckt = true;
  // The right button never reaches the base class. The press only prepares the selection for the
  // menu: free area or right of the name clears it, an unselected row becomes the only one, and a
  // selected row leaves a multiple selection as it is, so the menu applies to all of it.
  if (e->button() == Qt::RightButton) {
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    const QPoint p = e->position().toPoint();
    TVirtualNode* n = GetNodeAt(p);
    if (!n) {
      ShellMenuItem3Click();  // the free area: the folder's own menu
    } else {
      if (p.x() > GetDisplayRect(n, 0, true).right()) {
        // Right of the name: the folder's own menu.
        ShellMenuItem3Click();
      } else if (!Selected(n)) {
        for (TOrdnerZeile& z : Leser.Zeilen.zeilen) z.selected = false;
        Leser.Zeilen.zeilen[size_t(n->Index)].selected = true;
        Leser.Zeilen.fokus = n->Index;
        AuswahlAnwenden();
        Klick();
      }
    }
    e->accept();
    return;
  }
  // A click on a check box adds its row to the selection or takes it out.
  const QModelIndex index = indexAt(e->position().toPoint());
  if (CheckSupport() && e->button() == Qt::LeftButton && index.isValid() && index.column() == 0) {
    // The box has no widget of its own, so its place is asked from the style. The option must
    // carry the row's rectangle and the check indicator feature, as the style works out the box
    // from these.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    if (style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this).contains(e->position().toPoint())) {
      // The base class is skipped so that the other rows stay selected. The flag makes
      // mouseReleaseEvent swallow the matching release too, so the tree never sees half a click.
      m_kastenGeklickt = true;
      SetSelected(NodeVon(index), !Selected(NodeVon(index)));
      Klick();
      e->accept();
      return;
    }
  }
  TVirtualStringTree::mousePressEvent(e);
}

void TOrdnerExplorerVT::mouseReleaseEvent(QMouseEvent* e) {
  if (std::exchange(m_kastenGeklickt, false)) {
    m_mausGedrueckt = false;
    e->accept();
    return;
  }
  if (TVirtualNode* n = GetNodeAt(e->position().toPoint())) InvalidateNode(n);
  TVirtualStringTree::mouseReleaseEvent(e);
  m_mausGedrueckt = false;
}

void TOrdnerExplorerVT::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || m_kastenGeklickt) return;
  TVirtualStringTree::mouseDoubleClickEvent(e);
  // A name editor still open from the click would block what follows, since oContextPopup returns
  // at once while a name is edited.
  CancelEditNode();
  DblClick();
}

void TOrdnerExplorerVT::resizeEvent(QResizeEvent* e) {
  TVirtualStringTree::resizeEvent(e);
  // Runs after the base class because the rule compares the name column with the new width of the
  // viewport.
  SetzeErsteSpalteFixiert(Leser.Spalten.ErsteSpalteFixiert1Aktiv);
}

// --- renaming ---------------------------------------------------------------------------------------------

void TOrdnerExplorerVT::oEdited(TVirtualNode* node) {
  // Both members are emptied before any check, so an edit that ends early leaves nothing behind
  // for the next one. The path comparison below is needed because the rows may have changed while
  // the editor was open, and the node may then show another item.
  const QString neu = std::exchange(m_editedNewText, {});
  const QString bearbeitet = std::exchange(m_bearbeitetPfad, {});
  const TShellItem* item = Item(node);
  // Only the item the editor was opened for is renamed.
  if (!item || item->Pfad != bearbeitet) return;
  if (item->Typ >= 3 || neu.isEmpty() || neu == item->DisplayName || item->Pfad.isEmpty()) return;
  const QString alt = OhneSchraegstrich(item->Pfad);
  QString fehler, neuerPfad;
  // Never over an existing name; the old name stays on failure.
  if (!BenenneUm(alt, neu, &fehler, &neuerPfad)) {
    MessageDlg(fehler, dlg::Typ::Fehler, dlg::OK);
    InvalidateNode(node);
    return;
  }
  // After a successful rename only this row is filled again, from the new path, and then handed to
  // the nodes; the folder as a whole is not read from here.
  const int zeile = node->Index;
  Leser.ZeileNeuFuellen(zeile, neuerPfad);
  ZeilenUebernehmen();
}

// --- dragging and dropping ---------------------------------------------------------------------------------

void TOrdnerExplorerVT::BeginDrag(Qt::DropActions aktionen) {
  QList<QUrl> urls;
  for (const TOrdnerZeile& z : Leser.Zeilen.zeilen)
    if (z.selected && z.item.Typ < 3 && !z.item.Pfad.isEmpty()) urls << QUrl::fromLocalFile(OhneSchraegstrich(z.item.Pfad));
  // With only back entries selected, or rows without a path, no drag starts. The mime data belongs
  // to the drag object once it is set there and must not be deleted here.
  if (urls.isEmpty()) return;
  auto* drag = new QDrag(this);
  auto* daten = new QMimeData;
  daten->setUrls(urls);
  drag->setMimeData(daten);
  drag->exec(aktionen & (Qt::CopyAction | Qt::MoveAction | Qt::LinkAction), Qt::CopyAction);
}

// The folder a drop at the point goes to: a folder row under the name, else
// the folder shown (a drag that enters over a row first targets the folder
// for 50 ms); empty: no drop there.
QString TOrdnerExplorerVT::DropZiel(const QPoint& punkt, Qt::DropActions* erlaubt) {
  *erlaubt = Qt::IgnoreAction;
  // In the first 50 ms a row under the pointer gives no target at all and the drop is refused,
  // while free area gives the folder shown at once. Later a row counts only up to the right edge
  // of its name; beyond it the folder shown is meant.
  TVirtualNode* n = uhr().tickMs() - m_dragStart >= 50 ? GetNodeAt(punkt) : nullptr;
  if (n && punkt.x() > GetDisplayRect(n, 0, true).right()) n = nullptr;
  QString ziel;
  if (const TShellItem* item = Item(n)) {
    if (item->Typ >= 3 || item->Typ == 0) return {};  // back entries and files take nothing
    ziel = OhneSchraegstrich(item->Pfad);
  } else if (uhr().tickMs() - m_dragStart >= 50 || !GetNodeAt(punkt)) {
    const auto quelle = Leser.Quelle();
    // A virtual folder has no directory to put files in, so its free area takes no drop.
    if (!quelle || quelle->Art() != TOrdnerArt::Dateiordner) return {};
    ziel = OhneSchraegstrich(m_ordner.DateiPfad());
  }
  // The last check looks at the disk: the target must exist as a directory and be writable. Until
  // it is passed, the allowed actions stay at none.
  if (ziel.isEmpty() || !QFileInfo(ziel).isDir() || !QFileInfo(ziel).isWritable()) return {};
  *erlaubt = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  return ziel;
}

void TOrdnerExplorerVT::dragEnterEvent(QDragEnterEvent* e) {
  m_dragStart = uhr().tickMs();
  m_dragDropAktFolder.clear();
  m_rechtsGezogen = e->buttons() & Qt::RightButton;
  // Only local files are taken; nothing is fetched from elsewhere.
  if (DateienAusMimeDaten(e->mimeData()).isEmpty()) {
    e->ignore();
    return;
  }
  e->acceptProposedAction();
}

void TOrdnerExplorerVT::dragMoveEvent(QDragMoveEvent* e) {
  // Remembered during the move, because at the drop the button has already been let go and can no
  // longer be asked for.
  if (e->buttons() & Qt::RightButton) m_rechtsGezogen = true;
  Qt::DropActions erlaubt;
  m_dragDropAktFolder = DropZiel(e->position().toPoint(), &erlaubt);
  const QStringList quellen = DateienAusMimeDaten(e->mimeData());
  if (m_dragDropAktFolder.isEmpty() || quellen.isEmpty()) {
    e->ignore();
    return;
  }
  const Qt::DropAction aktion = AblegeAktionNachTasten(quellen, m_dragDropAktFolder, e->modifiers());
  // Moving into the folder the items are in does nothing.
  bool alleHier = true;
  // True only if each source lies directly in the target: /a/x and /a/y over /a count, /a/x and
  // /b/y do not. A drag with the right button is let through all the same, since the user picks
  // the action at the drop.
  for (const QString& q : quellen) alleHier = alleHier && QFileInfo(OhneSchraegstrich(q)).absolutePath() == m_dragDropAktFolder;
  if (alleHier && aktion == Qt::MoveAction && !m_rechtsGezogen) {
    e->ignore();
    return;
  }
  m_dragAktion = aktion;
  e->setDropAction(aktion);
  e->accept();
}

void TOrdnerExplorerVT::dragLeaveEvent(QDragLeaveEvent* e) {
  m_dragDropAktFolder.clear();
  e->accept();
}

void TOrdnerExplorerVT::dropEvent(QDropEvent* e) {
  const QString ziel = std::exchange(m_dragDropAktFolder, {});
  const QStringList quellen = DateienAusMimeDaten(e->mimeData());
  if (ziel.isEmpty() || quellen.isEmpty()) {
    e->ignore();
    return;
  }
  // The drag manager may hand over its own default here: the last answer counts.
  Qt::DropAction aktion = m_dragAktion;
  if (m_rechtsGezogen) {
    // A right-button drag asks what to do.
    aktion = FrageAblegeAktion(this, viewport()->mapToGlobal(e->position().toPoint()));
    m_rechtsGezogen = false;
    // Leaving the question without a choice drops nothing. The selection is still untouched at
    // this point, as it is cleared further down.
    if (aktion == Qt::IgnoreAction) {
      e->ignore();
      return;
    }
  } else if (IstOrdnerAutoUmbenennen(ziel) && aktion != Qt::LinkAction) {
    // Deals with the existing names before anything is put into the target. A link is left out of
    // this step.
    EinfuegenUmbenennen(quellen, ziel, uhr().jetzt());
  }
  // The dropped items come up selected.
  ClearSelection();
  // Set before the drop so that it is already up when the change notifications for the new items
  // arrive.
  Leser.ShellNotifySelectDoWork = true;
  Ablegen(quellen, ziel, aktion);
  // The move is done here; the source must not delete anything itself.
  e->setDropAction(Qt::CopyAction);
  e->accept();
}

// --- header: sorting and its menu ---------------------------------------------------------------------------

void TOrdnerExplorerVT::SetzeErsteSpalteFixiert(bool fixiert) {
  // Decides anew each time whether the name column is held in place. It must stand first and be
  // narrower than half the viewport: at 800 a width of 399 is held and 400 is not. The stored
  // setting is not changed, so the column is held again once there is room.
  if (ColumnCount() == 0) return;
  // The name column stays first while it takes less than half the width.
  const bool fest = fixiert && header()->visualIndex(0) == 0 && columnWidth(0) < viewport()->width() / 2;
  header()->setFirstSectionMovable(!fest);
}

// Moves the sort arrow and the width it needs. zustand 1 is up, 2 is down, anything else removes
// it, and column -1 clears all arrows. If column 2 is 128 wide with its arrow and column 4 is 90,
// sorting by 4 makes them 100 and 118. Turning an arrow from up to down changes no width.
void TOrdnerExplorerVT::PfeileSetzen(int spalte, int zustand) {
  const int neu = zustand == 1 ? 0 : zustand == 2 ? 1 : -1;
  const bool vorher = std::exchange(m_uebernehmen, true);
  for (int i = 0; i < int(m_pfeil.size()); ++i) {
    if (i == spalte || m_pfeil[size_t(i)] < 0) continue;
    setColumnWidth(i, std::max(0, columnWidth(i) - kPfeilBreite));
    m_pfeil[size_t(i)] = -1;
  }
  if (spalte >= 0 && spalte < int(m_pfeil.size())) {
    int& p = m_pfeil[size_t(spalte)];
    if (p < 0 && neu >= 0) setColumnWidth(spalte, columnWidth(spalte) + kPfeilBreite);
    else if (p >= 0 && neu < 0) setColumnWidth(spalte, std::max(0, columnWidth(spalte) - kPfeilBreite));
    p = neu;
  }
  // The former value is put back rather than false, so a caller that had set the flag itself finds
  // it still set.
  m_uebernehmen = vorher;
  header()->viewport()->update();
}

int TOrdnerExplorerVT::GespeicherteBreite(int spalte) const {
  const bool pfeil = spalte >= 0 && spalte < int(m_pfeil.size()) && m_pfeil[size_t(spalte)] >= 0;
  return columnWidth(spalte) - (pfeil ? kPfeilBreite : 0);
}

// Does the sorting for header clicks and for the header menu. A real click returns to the normal
// date order; with eigen set the order chosen in the menu survives. The right button only records
// the column for oHeaderMouseUp.
void TOrdnerExplorerVT::oHeaderClick(int spalte, Qt::MouseButton knopf, Qt::KeyboardModifiers umschalt, bool eigen) {
  if (!eigen && !hasFocus()) setFocus();
  if (spalte < 0 || spalte >= Leser.Spalten.Anzahl()) return;
  if (!eigen) {
    PopupMenuColumAuswahl = -1;
    Leser.DatumFolge = TDatumFolge::Normal;
  }
  LastColumnClick = spalte;
  if (knopf == Qt::RightButton) return;
  if (SetSaveCursorGlobal) SetSaveCursorGlobal(true);
  // Must come before the sort: node i shows row i, and after sorting the nodes would point to
  // other rows.
  AuswahlMerken();
  // Picks the direction. A new column starts with 1, and Shift forces 2. Clicking the same column
  // twice gives up, then down, and the value is turned over below for the next click. Only the
  // menu sets 3, unsorted, after which a click starts with 1 again.
  if (spalte != LastSort) SortFolgeAuf = 1;
  if (umschalt & Qt::ShiftModifier) SortFolgeAuf = 2;
  LastSort = spalte;
  TOrdnerSpalten& s = Leser.Spalten;
  if (SortFolgeAuf >= 3) {
    s.LastSorted = -1;
    s.Absteigend = false;
  } else {
    s.LastSorted = spalte;
    s.Absteigend = SortFolgeAuf == 2;
  }
  Leser.Sortiere();
  // LastSorted is -1 when unsorted, which removes the arrows of all columns.
  PfeileSetzen(s.LastSorted, SortFolgeAuf);
  SortFolgeAuf = SortFolgeAuf == 1 ? 2 : 1;
  ZeilenUebernehmen();
  if (!eigen && FocusedNode()) ScrollIntoView(FocusedNode(), true);
  if (SetSaveCursorGlobal) SetSaveCursorGlobal(false);
  if (hasFocus()) Klick();
}

void TOrdnerExplorerVT::oHeaderMouseUp(int spalte, const QPoint& global) {
  if (!hasFocus()) {
    Klick();
    setFocus();
  }
  // Beside the columns the menu keeps working on the column clicked last.
  if (spalte >= 0) LastColumnClick = spalte;
  PopupMenuColumAuswahl = -1;
  TOrdnerSpalten& s = Leser.Spalten;
  const bool datum = LastColumnClick >= 0 && LastColumnClick < s.Anzahl() &&
                     s.ColumnExtInfo[size_t(LastColumnClick)].SortTyp == stDatum;
  SpaltenMenuEintrag(QStringLiteral("SortierenDatumSpezial1"))->setVisible(datum);
  // The column entries are made anew for the folder shown.
  QAction* vor = SpaltenMenuEintrag(QStringLiteral("MenuItemSp9"));
  // The column entries of the previous popup are told apart by their property. actions() returns a
  // copy of the list, so removing entries inside the loop does not disturb it. The new ones go in
  // before "MenuItemSp9" and so keep the column order.
  for (QAction* a : PopupMenuColum->actions())
    if (a->property("spaltenEintrag").toBool()) {
      PopupMenuColum->removeAction(a);
      a->deleteLater();
    }
  QAction* trenner = new QAction(PopupMenuColum);
  trenner->setSeparator(true);
  trenner->setProperty("spaltenEintrag", true);
  PopupMenuColum->insertAction(vor, trenner);
  for (int i = 0; i < s.Anzahl(); ++i) {
    const TColumnExtInfo& c = s.ColumnExtInfo[size_t(i)];
    if (!c.CanVisible) continue;
    auto* a = new QAction(s.Spalten[size_t(i)].Titel + (c.DataType == dtDetails ? QStringLiteral(" (Ansichtsbezogen)") : QString()),
                          PopupMenuColum);
    a->setProperty("spaltenEintrag", true);
    a->setStatusTip(QLatin1String(kSpaltenEintrag));
    a->setCheckable(true);
    a->setChecked(s.Spalten[size_t(i)].Sichtbar);
    // The name column is listed but cannot be switched off; SpalteAnzeigenClick refuses index 0 as
    // well.
    a->setEnabled(i != 0);
    a->setData(i);
    connect(a, &QAction::triggered, this, [this, a] { SpalteAnzeigenClick(a); });
    PopupMenuColum->insertAction(vor, a);
  }
  SpaltenMenuEintrag(QStringLiteral("OptimaleSpaltenbreite1"))->setChecked(s.TabelleAutoFitColumns);
  SpaltenMenuEintrag(QStringLiteral("StandardSpaltenbreite1"))->setChecked(!s.TabelleAutoFitColumns);
  SpaltenMenuEintrag(QStringLiteral("ErsteSpalteFixiert1"))->setChecked(s.ErsteSpalteFixiert1Aktiv);
  // Triggering the chosen entry sets PopupMenuColumAuswahl, so the switch has to follow it. A
  // column entry does its work right here and leaves the value at -1, as does closing the menu
  // without a choice.
  if (QAction* gewaehlt = shellStarter().zeigeMenue(PopupMenuColum, global)) gewaehlt->trigger();

  const QString sek = objectName();
  switch (PopupMenuColumAuswahl) {
    case 1:
    case 11:
    case 13:
    case 2:
    case 12:
    case 14: {
      const int w = PopupMenuColumAuswahl;
      Leser.DatumFolge = w == 11 || w == 12 ? TDatumFolge::Monat : w == 13 || w == 14 ? TDatumFolge::Tag : TDatumFolge::Normal;
      SortFolgeAuf = w == 1 || w == 11 || w == 13 ? 1 : 2;
      // Set before the call, or oHeaderClick would take the column for a new one and reset the
      // direction to 1. Choice 12, for example, gives month order and direction 2, so the sort
      // runs by month, descending.
      LastSort = LastColumnClick;
      oHeaderClick(LastColumnClick, Qt::LeftButton, Qt::NoModifier, true);
      return;  // the special date order stays for the sorts of this column
    }
    case 3:
      Leser.DatumFolge = TDatumFolge::Normal;
      SortFolgeAuf = 3;
      LastSort = LastColumnClick;
      oHeaderClick(LastColumnClick, Qt::LeftButton, Qt::NoModifier, true);
      break;
    case 4:
      SpaltenSichern();
      break;
    case 5:
      if (ProgIni) {
        // Only the saved values are erased; the columns on screen stay as they are until the
        // restart the message asks for.
        ProgIni->EraseSection(sek);
        ProgIni->UpdateFile();
        MessageDlg(QStringLiteral("Damit die Standard Anordnung/Breite wieder aktiv wird, müssen Sie das Fenster/Programm neu starten!"),
                   dlg::Typ::Information, dlg::OK);
      }
      break;
    case 6:
      AutoFitColumns();
      s.TabelleAutoFitColumns = true;
      break;
    case 7:
      // Columns without a remembered width keep the present one. The name column is checked again
      // afterwards, because its width may now be over or under the limit.
      for (int i = 0; i < ColumnCount(); ++i)
        if (LastWidth(i) > 0) RestoreLastWidth(i);
      SetzeErsteSpalteFixiert(s.ErsteSpalteFixiert1Aktiv);
      s.TabelleAutoFitColumns = false;
      break;
    case 8:
      s.ErsteSpalteFixiert1Aktiv = !s.ErsteSpalteFixiert1Aktiv;
      SetzeErsteSpalteFixiert(s.ErsteSpalteFixiert1Aktiv);
      break;
    case 9:
      if (ProgIni) {
        // An unsorted list is saved as column -1 with type 1; otherwise type 2 means descending.
        ProgIni->WriteInteger(sek, QStringLiteral("LastSortedNr"), s.LastSorted);
        ProgIni->WriteInteger(sek, QStringLiteral("LastSortedTyp"), s.Absteigend ? 2 : 1);
        ProgIni->UpdateFile();
      }
      break;
    default:
      break;
  }
  PopupMenuColumAuswahl = -1;
}

void TOrdnerExplorerVT::SpaltenSichern() {
  if (!ProgIni) return;
  const QString sek = objectName();
  const TOrdnerSpalten& s = Leser.Spalten;
  // One line per column under its logical number, with its place on screen inside the text. A
  // column named X in third place, 100 wide, of data type 1 and visible is written as
  // "X#P2#B100#T1#V1#D0#E". The section is the object name of the list, so two lists with the same
  // name would overwrite each other's layout.
  for (int i = 0; i < s.Anzahl() && i < ColumnCount(); ++i) {
    const TColumnExtInfo& c = s.ColumnExtInfo[size_t(i)];
    ProgIni->WriteString(sek, QStringLiteral("Nr %1").arg(i),
                         QStringLiteral("%1#P%2#B%3#T%4#V%5#D%6#E")
                             .arg(c.DefaultName)
                             .arg(header()->visualIndex(i))
                             .arg(GespeicherteBreite(i))
                             .arg(int(c.DataType))
                             .arg(c.Visible ? 1 : 0)
                             .arg(c.DetailsVisible ? 1 : 0));
    ProgIni->WriteBool(sek, QStringLiteral("AutoBreite"), s.TabelleAutoFitColumns);
  }
  ProgIni->WriteBool(sek, QStringLiteral("ErsteSpalteFixiert"), s.ErsteSpalteFixiert1Aktiv);
  ProgIni->UpdateFile();
}

// Qt has already switched the check mark when the signal arrives, so it holds the wanted state.
// Columns of type dtDetails keep their visibility in a field of their own, and SpaltenSichern
// writes both fields; Sichtbar is the state in use now. A column being shown needs its values
// fetched, hiding one only needs the nodes refreshed.
void TOrdnerExplorerVT::SpalteAnzeigenClick(QAction* eintrag) {
  const int i = eintrag->data().toInt();
  TOrdnerSpalten& s = Leser.Spalten;
  if (i <= 0 || i >= s.Anzahl()) return;
  TColumnExtInfo& c = s.ColumnExtInfo[size_t(i)];
  const bool an = eintrag->isChecked();
  (c.DataType == dtDetails ? c.DetailsVisible : c.Visible) = an;
  s.Spalten[size_t(i)].Sichtbar = an;
  if (an) Leser.UpdateColumnData(i);  // fills the rows and updates the view
  else ZeilenUebernehmen();
}
