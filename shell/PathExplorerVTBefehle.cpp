// The folder tree's commands: menu, keys, clipboard verbs, rename, dragging and
// dropping, the path box and change notification.
#include "shell/PathExplorerVT.h"

#include "common/FontComboBox.h"
#include "common/Mil_VAR.h"
#include "common/ShellNotify.h"
#include "platform/Dialoge.h"
#include "platform/TastenStatus.h"
#include "platform/Uhr.h"
#include "shell/DateiOperationen.h"
#include "shell/MenuContext.h"
#include "shell/OrdnerListeSortierung.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <unistd.h>

namespace {
// The change log indexes this table with the event number itself, so the names must stand in the
// order of the event constants. A new event needs its name at the same position, before the
// closing "neOther".
const char* const kEreignisNamen[] = {"neAssocChanged", "neAttributes", "neCreate", "neDelete", "neDriveAdd", "neDriveAddGUI", "neDriveRemoved",
                                     "neMediaInserted", "neMediaRemoved", "neMkDir", "neNetShare", "neNetUnshare", "neRenameFolder",
                                     "neRenameItem", "neRmDir", "neServerDisconnect", "neUpdateDir", "neUpdateImage", "neUpdateItem", "neOther"};

// The list of a path that may no longer exist: its folder parsed, its name added.
ShellPfad pfadOhnePruefung(const QString& pfad) {
  // Deleted and renamed items are reported by a path that no longer parses. For a deleted
  // "/a/b/alt" the direct parse fails, "/a/b" is parsed instead and an entry "alt" is joined to
  // it, which is enough to find the node and its parent in the tree. One level is rebuilt this
  // way; if the folder does not parse either, the result is Nil and the queue's worker skips it.
  if (pfad.isEmpty()) return {};
  const ShellPfad direkt = ShellPfadVonName(pfad);
  if (!direkt.IstNil()) return direkt;
  const QFileInfo fi(pfad);
  const ShellPfad ordner = ShellPfadVonName(fi.absolutePath());
  if (ordner.IstNil() || fi.fileName().isEmpty()) return {};
  return JoinIdLists(ordner, ShellPfad::Element({ShellElement::Art::Eintrag, fi.fileName()}));
}

// These events concern a mount and not a folder's content. ShellNotifyTimmerTimer answers them by
// updating the parent of the first list and does not look at the second.
bool istLaufwerksEreignis(int e) {
  return e == neDriveAdd || e == neDriveAddGUI || e == neDriveRemoved || e == neMediaInserted || e == neMediaRemoved || e == neNetShare ||
         e == neNetUnshare || e == neServerDisconnect;
}
} // namespace

// --- menu ----------------------------------------------------------------------------------------------

void TPathExplorerVT::erzeugeMenue() {
  // Building again is allowed: the old menu takes its actions and its submenu with it, so the
  // table of numbers has to be emptied in the same step or it would keep dangling pointers.
  delete m_popupMenuShell;
  m_menuEintraege.clear();
  m_popupMenuShell = new QMenu(this);
  m_popupMenuShell->setObjectName(QStringLiteral("PopupMenuShell"));
  // Adds one entry and files it under its number, by which oContextPopup later shows, hides or
  // checks it. The text "-" gives a separator, which gets a number too so that it can be hidden.
  // The action is returned so that the caller can make it checkable.
  auto eintrag = [this](QMenu* m, int nummer, const QString& text, const QString& hinweis, std::function<void()> tun) {
    QAction* a = text == QLatin1String("-") ? m->addSeparator() : m->addAction(text);
    a->setObjectName(QStringLiteral("ShellMenuItem%1").arg(nummer));
    a->setStatusTip(hinweis);
    // Entries such as "Abbruch" pass nullptr and stay unconnected; an empty std::function, once
    // connected, would throw when the entry is chosen.
    if (tun) connect(a, &QAction::triggered, this, std::move(tun));
    m_menuEintraege.insert(nummer, a);
    return a;
  };
  // The action passes itself as sender. EinfuegenUmbenenen takes a sender that is not null as the
  // order to paste after renaming.
  eintrag(m_popupMenuShell, 9, QStringLiteral("Einfügen Auto Umbenennen"), QStringLiteral("Objekte einfügen und Automatisch vorhandene Umbenennen"),
          [this] { EinfuegenUmbenenen(m_menuEintraege.value(9)); });
  QMenu* unter = m_popupMenuShell->addMenu(QStringLiteral("Interne Funktionen"));
  m_unterMenueEintrag = unter->menuAction();
  m_unterMenueEintrag->setObjectName(QStringLiteral("ShellMenuUnterMenue"));
  m_unterMenueEintrag->setStatusTip(QStringLiteral("Weitere Interne Funktionen vom Dokumentenmanager"));
  eintrag(m_popupMenuShell, 8, QStringLiteral("Abbruch"), QStringLiteral("Popup schließen ohne Aktion"), nullptr);

  // Asked when an entry is chosen, not when the menu is built, because the menu outlives many
  // changes of focus.
  auto fokus = [this] { return FocusedNode(); };
  eintrag(unter, 10, QStringLiteral("-"), {}, nullptr);
  eintrag(unter, 1, QStringLiteral("Knoten reduzieren"), QStringLiteral("aktuellen Knoten reduzieren"), [=, this] { SetExpanded(fokus(), false); });
  eintrag(unter, 2, QStringLiteral("Knoten erweitern"), QStringLiteral("aktuellen Knoten erweitern"), [=, this] { SetExpanded(fokus(), true); });
  eintrag(unter, 3, QStringLiteral("alle Knoten reduzieren"), QStringLiteral("alle erweiterten Knoten reduzieren"), [=, this] {
    if (fokus()) FullCollapse(fokus());
  });
  eintrag(unter, 4, QStringLiteral("alle Knoten erweitern"), QStringLiteral("alle reduzierten Knoten erweitern, Abbruch mit ESC"), [=, this] {
    if (!fokus()) return;
    WaitReadShellItemListThreadOnExpand = true;
    FullExpand(fokus());
    WaitReadShellItemListThreadOnExpand = false;
  });
  eintrag(unter, 40, QStringLiteral("Knoten entfernen"), QStringLiteral("aktuellen Knoten und alle unterknoten aus Baum entfernen"), [=, this] {
    TVirtualNode* n = fokus();
    if (!n || !NodeParent(n)) return;
    // The next focus is picked before the deletion, while the node's links can still be followed:
    // the previous sibling, or the parent for a first child. No file operation takes place here;
    // the node merely leaves the tree.
    TVirtualNode* neu = GetPreviousSibling(n) ? GetPreviousSibling(n) : NodeParent(n);
    DeleteNode(n);
    selectionModel()->setCurrentIndex(IndexVon(neu), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  });
  eintrag(unter, 50, QStringLiteral("-"), {}, nullptr);
  eintrag(unter, 5, QStringLiteral("Dateiname/n kopieren"), QStringLiteral("Kopiert die Dateiname/n in die Zwischenablage"),
          [this] { QApplication::clipboard()->setText(AktDisplayName); });
  eintrag(unter, 6, QStringLiteral("Pfad+Dateiname/n kopieren"), QStringLiteral("Kopiert den Pfad+Dateiname/n in die Zwischenablage"),
          [this] { QApplication::clipboard()->setText(AktFolder); });
  eintrag(unter, 20, QStringLiteral("-"), {}, nullptr);
  eintrag(unter, 21, QStringLiteral("Geschützte Systemordner/Dateien ausblenden"),
          QStringLiteral("Bei Aktivierung werden geschützte Systemordner und Dateien nicht angezeigt"), [=, this] {
            // The option is switched first, so that the reading started by the update already sees
            // the new value. The update is given the focused node, not the whole tree.
            SystemOrdnerAusblenden = !SystemOrdnerAusblenden;
            UpdateNodeChilds(true, true, fokus());
          })->setCheckable(true);
  eintrag(unter, 22, QStringLiteral("Versteckte Ordner/Dateien ausblenden"),
          QStringLiteral("Bei Aktivierung werden versteckte Ordner und Dateien nicht angezeigt"), [=, this] {
            VersteckteOrdnerAusblenden = !VersteckteOrdnerAusblenden;
            UpdateNodeChilds(true, true, fokus());
          })->setCheckable(true);
  eintrag(unter, 23, QStringLiteral("Automatisch auf Unterordner erweitern"),
          QStringLiteral("Bei Aktivierung werden Ordner im Ordnerbaum, automatisch auf Unterordner erweitert"), [this] {
            OrdnerAutoExpand = !OrdnerAutoExpand;
            viewport()->update();
          })->setCheckable(true);
  eintrag(unter, 7, QStringLiteral("-"), {}, nullptr);
  eintrag(unter, 11, QStringLiteral("Abbruch"), QStringLiteral("Popup schließen ohne Aktion"), nullptr);
}

// While a name is being edited the base class keeps the event. A menu opened by key has no useful
// mouse position; (-1, -1) is a mere filler, and the flag makes oContextPopup place the menu at
// the node.
void TPathExplorerVT::contextMenuEvent(QContextMenuEvent* e) {
  if (IsEditing()) {
    TVirtualStringTree::contextMenuEvent(e);
    return;
  }
  e->accept();
  oContextPopup(e->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : e->pos(), e->reason() == QContextMenuEvent::Keyboard);
}

// Adjusts the tree's own entries to the focused node and then lends the menu to
// ShowItemsContextMenu through two globals, the menu itself and a hook for chosen verbs. A normal
// node is shown as an item of its parent's folder, which is why the parent's ShellFolder and the
// node's relative IDL are used.
void TPathExplorerVT::oContextPopup(const QPoint& punkt, bool tastatur) {
  TVirtualNode* n = FocusedNode();
  if (!n || SelectedCount() == 0 || !m_popupMenuShell) return;
  const TShellItem* d = Daten(n);
  const bool offen = Expanded(n), kinder = HasChildren(n);
  m_menuEintraege.value(4)->setVisible(kinder);
  m_menuEintraege.value(40)->setVisible(NodeParent(n) != nullptr);
  m_menuEintraege.value(1)->setVisible(offen);
  m_menuEintraege.value(3)->setVisible(offen);
  m_menuEintraege.value(2)->setVisible(!offen && kinder);
  // Separator 50 is shown when at least one node entry above it is. Each node below the root has
  // entry 40, so the separator disappears only for a collapsed root without children.
  bool eins = false;
  for (int i : {1, 2, 3, 4, 40}) eins = eins || m_menuEintraege.value(i)->isVisible();
  m_menuEintraege.value(50)->setVisible(eins);
  m_menuEintraege.value(9)->setVisible(ZwischenablageHatDateien() && AktCanPaste && d && d->OrdnerZip <= 1);
  // The fields hold the state of the options, not the check marks. They are copied into the
  // actions before each popup, so a value changed by the host shows correctly as well.
  m_menuEintraege.value(21)->setChecked(SystemOrdnerAusblenden);
  m_menuEintraege.value(22)->setChecked(VersteckteOrdnerAusblenden);
  m_menuEintraege.value(23)->setChecked(OrdnerAutoExpand);
  // Both positions are in viewport coordinates at this point, the mouse position as well as the
  // lower right corner of the node's text, and are turned into screen coordinates together.
  QPoint p = tastatur ? GetDisplayRect(n, 0, true).bottomRight() : punkt;
  p = viewport()->mapToGlobal(p);
  if (!d) return;
  // Set just for the duration of the call. The hook captures this tree and the menu belongs to it,
  // so both globals are reset below, before another caller could open a menu with them.
  ShellMenuPopup = m_popupMenuShell;
  ShellMenuHook = [this](const QString& verb, quint32 id, bool& handled) { oContextMenuVerb(verb, id, handled); };
  if (!NodeParent(n)) {
    // The root: the background menu of the folder it stands for.
    ShellOrdnerPtr ordner;
    ShellPfad kind;
    if (PathToParentFolder(-1, AktFolder, ordner, kind)) ShowItemsContextMenu(ordner->BindToObject(ShellPfad::Wurzel()), {}, this, p);
  } else if (const TShellItem* pd = Daten(NodeParent(n)); pd && pd->ShellFolder) {
    ShowItemsContextMenu(pd->ShellFolder, {d->IDL}, this, p);
  }
  ShellMenuPopup = nullptr;
  ShellMenuHook = nullptr;
}

// Renaming is done by the tree's own editor, so "rename" is marked as handled and editing starts
// on the focused node. For other verbs the flag stays untouched and the caller goes on with them.
void TPathExplorerVT::oContextMenuVerb(const QString& verb, quint32, bool& handled) {
  if (verb != QLatin1String("rename")) return;
  handled = true;
  if (FocusedNode()) EditNode(FocusedNode(), 0);
}

// --- verbs -----------------------------------------------------------------------------------------------------

bool TPathExplorerVT::verb(const QString& name, bool) {
  // Runs a namespace verb on the focused node. False means that nothing could be run or that the
  // verb failed. The test for editing belongs here because keyReleaseEvent passes on Ctrl+C,
  // Ctrl+X and Ctrl+V without making it.
  TVirtualNode* n = FocusedNode();
  if (IsEditing() || !n || SelectedCount() == 0) return false;
  const TShellItem* d = Daten(n);
  const TShellItem* pd = Daten(NodeParent(n));
  if (!d) return false;
  if (!pd) {
    // The root takes no verb but paste, which goes to the folder it stands for.
    if (name != QLatin1String("paste")) return false;
    ShellOrdnerPtr ordner;
    ShellPfad kind;
    // AktFolder, the path the root stands for, is split into its parent folder and its own entry,
    // the pair InvokeItemsVerb expects for any item.
    if (!PathToParentFolder(0, AktFolder, ordner, kind)) return false;
    return InvokeItemsVerb(name, ordner, {kind}, this);
  }
  // The list is relative to the parent, so it must go with the parent's ShellFolder; the absolute
  // list would not fit here.
  return InvokeItemsVerb(name, pd->ShellFolder, {d->IDL}, this);
}

// The root is passed over in silence, since the chain ends before the verb is tried. The beep is
// left for a verb that was tried and returned false.
void TPathExplorerVT::CopySelectPPIDLArray() {
  if (FocusedNode() && NodeParent(FocusedNode()) && !verb(QStringLiteral("copy"), false)) Beep();
}

void TPathExplorerVT::CutSelectPPIDLArray() {
  if (FocusedNode() && NodeParent(FocusedNode()) && !verb(QStringLiteral("cut"), false)) Beep();
}

void TPathExplorerVT::PasteVonClipboard() { verb(QStringLiteral("paste"), true); }

void TPathExplorerVT::DeleteSelectPPIDLArray() { verb(QStringLiteral("delete"), true); }

// The leading "::" is needed: inside the class the method hides the free function of the same
// name.
bool TPathExplorerVT::IstOrdnerAutoUmbenennen(const QString& ordner) const {
  return ::IstOrdnerAutoUmbenennen(AutoUmbenennenList, ordner);
}

// The same renaming as the folder list's: the older item gets the time suffix, never replacing another.
void TPathExplorerVT::einfuegenUmbenennen(const QString& zielOrdner, const QStringList& quellen) {
  // Only makes room for the names that are about to arrive; the copying is a separate step of the
  // caller, a paste or Ablegen. However many items fail, there is a single beep.
  wartecursor(true);
  QStringList fehler;
  ::EinfuegenUmbenennen(quellen, zielOrdner, uhr().jetzt(), &fehler);
  wartecursor(false);
  if (!fehler.isEmpty()) Beep();
}

// Renames in the current folder and then pastes if a sender is given, as from the menu. The Ctrl+V
// branch passes nullptr because it pastes by itself right afterwards; with a sender the files
// would be pasted twice.
void TPathExplorerVT::EinfuegenUmbenenen(QObject* sender) {
  if (!ZwischenablageHatDateien()) return;
  einfuegenUmbenennen(AktFolder, DateienAusZwischenablage());
  if (sender) PasteVonClipboard();
}

// --- keys ----------------------------------------------------------------------------------------------------------

void TPathExplorerVT::keyReleaseEvent(QKeyEvent* e) {
  // Ctrl counts only without Alt, because AltGr may arrive as Ctrl+Alt and is needed for typing
  // characters. What matches no branch, such as F5 or Delete during editing, goes to the base
  // class.
  const auto mods = e->modifiers();
  const bool strg = (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier);
  if (e->key() == Qt::Key_F5 && !IsEditing()) UpdateNodeChilds(true, true, FocusedNode());
  else if (strg && e->key() == Qt::Key_C) CopySelectPPIDLArray();
  else if (strg && e->key() == Qt::Key_X) CutSelectPPIDLArray();
  else if (strg && e->key() == Qt::Key_V) {
    // The order matters: the items already there must have given up their names before the paste
    // brings in new ones.
    if (IstOrdnerAutoUmbenennen(AktFolder)) EinfuegenUmbenenen(nullptr);
    PasteVonClipboard();
  } else if (e->key() == Qt::Key_Delete && !(mods & Qt::AltModifier) && !IsEditing()) DeleteSelectPPIDLArray();
  else {
    TVirtualStringTree::keyReleaseEvent(e);
    return;
  }
  e->accept();
}

// A letter that found a node ends here. If it found none, or is no plain letter, digit or dot, the
// base class gets the key as usual.
void TPathExplorerVT::keyPressEvent(QKeyEvent* e) {
  if (ersterBuchstabe(e)) return;
  TVirtualStringTree::keyPressEvent(e);
}

// Jumps to the next shown node whose name begins with the typed character and goes round at the
// end. With "Backup", "Bilder" and "Musik" and the focus on "Backup", pressing b selects "Bilder";
// pressing it again finds nothing further down and returns to "Backup".
bool TPathExplorerVT::ersterBuchstabe(QKeyEvent* e) {
  if (IsEditing() || (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier)) || e->text().size() != 1) return false;
  const QChar c = e->text().front();
  // Plain letters, digits and the dot are accepted, the dot for hidden folders. Upper and lower
  // case are treated alike for a to z.
  if (!(c == u'.' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) return false;
  FirstMouseDown = false;
  auto faltung = [](QChar z) { return z >= u'a' && z <= u'z' ? z.toUpper() : z; };
  auto beginnt = [&](TVirtualNode* n) {
    const TShellItem* d = Daten(n);
    return d && !d->DisplayName.isEmpty() && faltung(d->DisplayName.front()) == faltung(c);
  };
  TVirtualNode* start = FocusedNode() ? FocusedNode() : GetFirstVisible();
  // A focused node that already matches is skipped, otherwise repeated presses would stay on it.
  // If it does not match, the search begins at the top and not at the focus.
  TVirtualNode* von = start && beginnt(start) ? GetNextVisible(start) : GetFirstVisible();
  TVirtualNode* treffer = nullptr;
  for (TVirtualNode* n = von; n && !treffer; n = GetNextVisible(n))
    if (beginnt(n)) treffer = n;
  // The second round from the top also covers the case that the focused node was the last one and
  // the first loop had nothing to visit. It may come back to the focused node itself, which counts
  // as a hit.
  for (TVirtualNode* n = GetFirstVisible(); n && !treffer; n = GetNextVisible(n))
    if (beginnt(n)) treffer = n;
  if (!treffer) {
    Beep();
    return false;
  }
  selectionModel()->setCurrentIndex(IndexVon(treffer), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  viewport()->update();
  e->accept();
  return true;
}

// --- rename ------------------------------------------------------------------------------------------------------------

void TPathExplorerVT::oEdited(TVirtualNode* node) {
  // Takes the new name out of the member and clears it, so that a later edit cannot find this
  // one's text. The root, an empty name and an unchanged name end here without touching the disk.
  // After a successful rename on disk the same node is kept and its record filled anew.
  const QString neu = m_editedNewText;
  m_editedNewText.clear();
  TShellItem* d = Daten(node);
  const TShellItem* pd = Daten(NodeParent(node));
  if (!d || !pd || neu.isEmpty() || neu == d->DisplayName) return;
  const QString alt = d->AbsoluteIDL.DateiPfad();
  QString fehler;
  if (alt.isEmpty() || !BenenneUm(alt, neu, &fehler)) {
    viewport()->update();  // the old name stays
    return;
  }
  // Everything below moved with it: read it again under the new name.
  const bool warOffen = Expanded(node);
  SetExpanded(node, false);
  // The children's records carry absolute lists that begin with the old name, so they are dropped
  // and not corrected one by one.
  DeleteChildren(node);
  // The index m_nachPfad is keyed by the absolute list. The node must be taken out while its
  // record still holds the old list and entered again with merke once the new one is filled in;
  // otherwise the old key would keep pointing to it.
  vergiss(node);
  const int kind = d->OrdnerZip;
  FillShellItem(*d, pd, ShellPfad::Element({ShellElement::Art::Eintrag, neu}), nullptr, true, kind);
  merke(node);
  SetHasChildren(node, d->HasSubfolders);
  sortiereKinder(NodeParent(node));
  // Expanding again is what brings the children back, read under the new path.
  if (warOffen) SetExpanded(node, true);
  // Renaming moves no focus, so the focus change is called by hand. It publishes the new path in
  // AktFolder and its companions.
  m_alterFokus = nullptr;
  DoFocusChange(node, 0);
}

// --- drag and drop ----------------------------------------------------------------------------------------------------

void TPathExplorerVT::BeginDrag(Qt::DropActions aktionen) {
  // Nodes without a path in the file system and the root cannot be dragged. The empty path is
  // tested first, which also covers a missing focus before its parent is asked for.
  const TShellItem* d = Daten(FocusedNode());
  const QString pfad = d ? d->AbsoluteIDL.DateiPfad() : QString();
  if (pfad.isEmpty() || !NodeParent(FocusedNode())) return;
  auto* drag = new QDrag(this);
  auto* daten = new QMimeData;
  daten->setUrls({QUrl::fromLocalFile(pfad)});
  drag->setMimeData(daten);
  // The result is not used: nothing is deleted on this side after a move, because the target of
  // the drop carries it out.
  drag->exec(aktionen & (Qt::CopyAction | Qt::MoveAction | Qt::LinkAction), Qt::CopyAction);
}

QString TPathExplorerVT::ordnerUnterMaus(const QPoint& punkt, TVirtualNode** node) const {
  // A node counts only after the drag has stayed 300 ms over the tree.
  *node = uhr().tickMs() - m_dragStart >= 300 ? GetNodeAt(punkt) : nullptr;
  // Before the 300 ms are over the node is null, so the path is empty, and an empty path means "no
  // target" to dragMoveEvent.
  const TShellItem* d = Daten(*node);
  return d ? d->AbsoluteIDL.DateiPfad() : QString();
}

void TPathExplorerVT::dragEnterEvent(QDragEnterEvent* e) {
  // Start of the waiting time used by ordnerUnterMaus: with an entry at tick 1000, a move at 1200
  // still has no target, one at 1300 has. The target of an earlier drag is cleared along with it.
  m_dragStart = uhr().tickMs();
  m_dragOverLastNode = nullptr;
  m_dragDropAktFolder.clear();
  // By the time of the drop the button has been released, so it is remembered here and during the
  // moves. Whether a folder can take the files is decided by the moves; entering merely requires
  // URLs.
  m_rechtsGezogen = e->buttons() & Qt::RightButton;
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
  else e->ignore();
}

void TPathExplorerVT::dragMoveEvent(QDragMoveEvent* e) {
  if (e->buttons() & Qt::RightButton) m_rechtsGezogen = true;
  TVirtualNode* n = nullptr;
  m_dragDropAktFolder = ordnerUnterMaus(e->position().toPoint(), &n);
  m_dragOverLastNode = n;
  const QStringList quellen = DateienAusMimeDaten(e->mimeData());
  if (m_dragDropAktFolder.isEmpty() || quellen.isEmpty() || !QFileInfo(m_dragDropAktFolder).isWritable()) {
    e->ignore();
    return;
  }
  // Worked out again with each move, since the modifier keys and the folder under the mouse may
  // change on the way. dropEvent uses the last value.
  m_dragAktion = AblegeAktionNachTasten(quellen, m_dragDropAktFolder, e->modifiers());
  e->setDropAction(m_dragAktion);
  e->accept();
}

void TPathExplorerVT::dragLeaveEvent(QDragLeaveEvent* e) {
  m_dragOverLastNode = nullptr;
  m_dragDropAktFolder.clear();
  e->accept();
}

void TPathExplorerVT::dropEvent(QDropEvent* e) {
  m_dragOverLastNode = nullptr;
  // The target is the one found by the last move, not the node under the mouse now, so the drop
  // goes where the drag last showed it.
  const QString ziel = m_dragDropAktFolder;
  const QStringList quellen = DateienAusMimeDaten(e->mimeData());
  if (ziel.isEmpty() || quellen.isEmpty()) {
    e->ignore();
    return;
  }
  Qt::DropAction aktion = m_dragAktion;
  // Reading the flag also clears it, so that it cannot carry over into another drag, even if the
  // question is cancelled.
  if (std::exchange(m_rechtsGezogen, false)) {
    // A right-button drag asks what to do, as in the folder list.
    aktion = FrageAblegeAktion(this, viewport()->mapToGlobal(e->position().toPoint()));
    if (aktion == Qt::IgnoreAction) {
      e->ignore();
      return;
    }
  } else if (aktion != Qt::LinkAction && IstOrdnerAutoUmbenennen(ziel)) {
    // Runs before Ablegen, so that the names are free when the files arrive. A link and an action
    // chosen by right-button drag do not come this way.
    einfuegenUmbenennen(ziel, quellen);
  }
  Ablegen(quellen, ziel, aktion);
  // The move is done here; the source must not delete anything itself.
  e->setDropAction(Qt::CopyAction);
  e->accept();
}

// --- path box ------------------------------------------------------------------------------------------------------------

QString TPathExplorerVT::GetFolderPARSINGName(TVirtualNode* node) const {
  // The text by which the path box lists a node and by which PfadBoxReturn finds it again. Without
  // a ShellFolder, or if the namespace gives no parsing name, the display name is used.
  const TShellItem* d = Daten(node);
  if (!d) return {};
  QString name = d->DisplayName;
  if (d->ShellFolder) {
    const QString p = ShellDesktop()->GetDisplayNameOf(d->AbsoluteIDL, ShellName::ZumParsen | ShellName::FuerAdresszeile);
    if (!p.isEmpty()) name = p;
  }
  return name;
}

bool TPathExplorerVT::IstPfadNameRichtig(const QString& text) const {
  // Only local paths: nothing on the network is looked at.
  wartecursor(true);
  const bool ok = !GetPPIDLFromName(text).IstNil();
  wartecursor(false);
  return ok;
}

// Rebuilds the path box: the way from the root to the current folder, the other top nodes around
// it, and the drives below Computer. Row i of the box and entry i of ComboBoxVTList stand for the
// same node, and the handlers rely on that. Without a focus or with ComboBoxUpdateActiv off, both
// stay empty.
void TPathExplorerVT::ComboBoxVTNodesUpdate() {
  if (!ComboBoxVT) return;
  TCComboboxDraw* box = ComboBoxVT;
  // Clearing and filling would otherwise send index changes as if the user had chosen something.
  const QSignalBlocker sperre(box);
  ComboBoxVTList.clear();
  box->clear();
  m_pfadBoxGetippt = false;
  TVirtualNode* fokus = FocusedNode();
  if (!ComboBoxUpdateActiv || !fokus) return;
  for (TVirtualNode* n = fokus; n; n = NodeParent(n)) ComboBoxVTList.prepend(n);
  // The position just behind the current folder. It grows with each top node inserted before the
  // way, so it stays right until the drives are placed.
  int nachFokus = int(ComboBoxVTList.size());
  TVirtualNode* desktop = ComboBoxVTList.front();
  // Top nodes before the way's own one are inserted behind the root, later ones are appended,
  // which keeps the tree's order. If the root itself is the focus there is no such boundary, and
  // all are appended from the start.
  bool anhaengen = fokus == desktop;
  int einfuegen = 1;
  for (TVirtualNode* k = GetFirstChild(desktop); k; k = GetNextSibling(k)) {
    if (ComboBoxVTList.contains(k)) {
      anhaengen = true;
      continue;
    }
    if (anhaengen) {
      ComboBoxVTList.append(k);
    } else {
      ComboBoxVTList.insert(einfuegen++, k);
      ++nachFokus;
    }
  }
  // The drives stand nested under Computer, the way to the current folder among them.
  const ShellPfad computer = ShellPfad::Element({ShellElement::Art::Computer, {}});
  int c = -1;
  for (int i = 1; i < ComboBoxVTList.size(); ++i)
    if (Daten(ComboBoxVTList[i])->AbsoluteIDL == computer) {
      c = i;
      break;
    }
  if (c >= 0) {
    // The number of rows the way occupies below Computer. Example: Desktop, P, Computer, B, home
    // (the focus), N gives c = 2, nachFokus = 5 and unter = 2. Of the drives A, B and C, A goes to
    // row 3; B is already there and moves the offset from 2 to 4; C goes to row 6, behind "home"
    // and not between it and B.
    const int unter = std::max(1, nachFokus - c - 1);
    int versatz = 1;
    for (TVirtualNode* k = GetFirstChild(ComboBoxVTList[c]); k; k = GetNextSibling(k)) {
      if (ComboBoxVTList.contains(k)) {
        versatz += unter;
        continue;
      }
      ComboBoxVTList.insert(std::min<int>(c + versatz, int(ComboBoxVTList.size())), k);
      ++versatz;
    }
  }
  for (TVirtualNode* n : ComboBoxVTList) box->addItem(GetFolderPARSINGName(n));
  box->setCurrentIndex(int(ComboBoxVTList.indexOf(fokus)));
}

namespace {
// Draws the path box's entries as the tree wants them.
class PfadBoxDelegat : public QStyledItemDelegate {
public:
  // The delegate belongs to the box, which may live longer than the tree, hence the guarded
  // pointer that paint checks first.
  PfadBoxDelegat(TPathExplorerVT* baum, QObject* parent) : QStyledItemDelegate(parent), m_baum(baum) {}
  void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& i) const override {
    if (!m_baum) return;
    p->save();
    m_baum->ZeichnePfadEintrag(i.row(), *p, opt.rect, opt.state & QStyle::State_Selected);
    p->restore();
  }

private:
  QPointer<TPathExplorerVT> m_baum;
};
} // namespace

void TPathExplorerVT::ZeichnePfadEintrag(int index, QPainter& p, const QRect& r, bool ausgewaehlt) {
  if (!ComboBoxVT) return;
  const QPalette pal = ComboBoxVT->palette();
  // The background comes first, so that a row without a valid node is still painted over.
  p.fillRect(r, ausgewaehlt ? pal.highlight() : pal.base());
  if (!ComboBoxUpdateActiv || index < 0 || index >= ComboBoxVTList.size()) return;
  TVirtualNode* n = ComboBoxVTList[index];
  const TShellItem* d = Daten(n);
  if (!d) return;
  // Indented by level; the text's highlight covers only the text.
  const int x = r.left() + 2 + 18 * std::max(0, GetNodeLevel(n));
  // The icon, 16 pixels high, is centred in the row: in a row of 20 it starts 2 below the top. At
  // level 2 it stands 38 pixels from the left edge (2 + 2 * 18), and the text follows 19 further
  // on.
  symbolVon(*d, n == FocusedNode()).paint(&p, QRect(x, r.top() + (r.height() - 16) / 2, 16, 16));
  p.setPen(pal.color(ausgewaehlt ? QPalette::HighlightedText : QPalette::Text));
  p.drawText(QRect(x + 19, r.top(), std::max(0, r.right() - x - 19), r.height()), Qt::AlignVCenter | Qt::AlignLeft, d->DisplayName);
}

void TPathExplorerVT::PfadBoxReturn() {
  if (!ComboBoxVT) return;
  // A final "/" is cut off so that "/home/" finds the entry "/home"; the length test keeps the
  // single "/" of the root directory.
  QString text = ComboBoxVT->currentText().trimmed();
  if (text.size() > 1 && text.endsWith(u'/')) text.chop(1);
  // An exact match with an entry selects its node and ends the search, even if it is already the
  // current folder. The list holds plain pointers, so NodeExists is asked before the node is used.
  for (int i = 0; i < ComboBoxVT->count() && i < ComboBoxVTList.size(); ++i) {
    if (ComboBoxVT->itemText(i) != text) continue;
    TVirtualNode* n = ComboBoxVTList[i];
    if (n != FocusedNode() && NodeExists(n))
      selectionModel()->setCurrentIndex(IndexVon(n), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return;
  }
  // The path of a file opens its folder and then gives the host the bare file name to focus. The
  // host is called only if the folder was reached, otherwise the name would be looked for in the
  // wrong one.
  const QFileInfo fi(text);
  if (text.startsWith(u'/') && fi.isFile()) {
    if (SetPathFromName(false, fi.absolutePath()) && SetzeFocusDateiOrdnerExplorerVT) SetzeFocusDateiOrdnerExplorerVT(this, fi.fileName());
  } else {
    SetPathFromName(false, text);
  }
}

bool TPathExplorerVT::eventFilter(QObject* o, QEvent* e) {
  // Keys typed by the user reach the box, which hands them to its edit field
  // without passing that field's filters; keys handed on by the suggestion
  // list reach the edit field itself. Both ways lead here.
  if (e->type() == QEvent::KeyPress && o && (o == ComboBoxVT.data() || o == m_pfadBoxEdit.data())) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      // Return is used up here, so the box does not act on it a second time.
      m_pfadBoxGetippt = false;
      PfadBoxReturn();
      return true;
    }
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_PageUp || k->key() == Qt::Key_PageDown)
      m_pfadBoxGetippt = false;  // stepping through the entries chooses them
  }
  // Opening the list turns what follows into a choice. Without this reset a click on an entry
  // after typing would be ignored by the activated handler.
  if (e->type() == QEvent::Show && o && o == m_pfadBoxListe.data()) m_pfadBoxGetippt = false;
  return TVirtualStringTree::eventFilter(o, e);
}

void TPathExplorerVT::wireComboBox() {
  if (!ComboBoxVT) return;
  TCComboboxDraw* box = ComboBoxVT;
  // Must come before the edit field is asked for, since a box that is not editable has none.
  box->setEditable(true);
  // The box must not add typed text as a row of its own: the rows would no longer match
  // ComboBoxVTList.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->SetPfadAnzeige(true);
  box->installEventFilter(this);
  m_pfadBoxEdit = box->lineEdit();
  m_pfadBoxListe = box->view();
  if (box->lineEdit()) {
    box->lineEdit()->installEventFilter(this);
    // Qt sends textEdited for input by the user and not for text set by the program, so filling
    // the box does not count as typing.
    connect(box->lineEdit(), &QLineEdit::textEdited, this, [this] { m_pfadBoxGetippt = true; });
  }
  box->view()->installEventFilter(this);
  // A view does not take ownership of its delegate, so the box is given as parent to free it.
  box->view()->setItemDelegate(new PfadBoxDelegat(this, box));
  box->view()->setMinimumWidth(300);
  connect(box, &QComboBox::activated, this, [this](int i) {
    // A typed text that happens to equal an entry (the box matches it when the
    // suggestions take the focus or the box is left) is no choice: only Return
    // goes to what was typed.
    if (m_pfadBoxGetippt) return;
    if (!ComboBoxUpdateActiv || i < 0 || i >= ComboBoxVTList.size()) return;
    TVirtualNode* n = ComboBoxVTList[i];
    if (n != FocusedNode() && NodeExists(n))
      selectionModel()->setCurrentIndex(IndexVon(n), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  });
  // Draws the icon in front of the edit field. Text equal to an entry gets that node's icon; other
  // text gets a general folder or file icon if it can be resolved as a path, and none otherwise.
  box->OnDrawEditBmp = [this](QWidget*, QPainter& p, const QRect& r) {
    if (!ComboBoxVT) return;
    TCComboboxDraw* b = ComboBoxVT;
    const int i = b->findText(b->currentText());
    const QRect ziel(r.left() + 1, r.top() + (r.height() - 16) / 2, 16, 16);
    if (i >= 0 && i < ComboBoxVTList.size() && Daten(ComboBoxVTList[i])) {
      symbolVon(*Daten(ComboBoxVTList[i]), false).paint(&p, ziel);
    } else if (!b->currentText().isEmpty() && IstPfadNameRichtig(b->currentText())) {
      style()->standardIcon(QFileInfo(b->currentText()).isDir() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon).paint(&p, ziel);
    }
  };
}

// --- change notification --------------------------------------------------------------------------------------------------

QStringList TPathExplorerVT::UeberwachteOrdner() const { return m_notify ? m_notify->PathList() : QStringList(); }

// Passes the notifier the expanded folders that exist as directories. Going backwards through
// m_ueberwacht meets the newest first, and prepending restores the old order: with a limit of two
// and A, B, C expanded in turn, the result is B, C. Skipped and repeated paths do not use up the
// limit.
void TPathExplorerVT::aktualisiereUeberwachung() {
  if (!m_notify || m_memoryFreeIsRun) return;
  QStringList pfade;
  // Beyond the notifier's limit the folders expanded last win.
  for (int i = int(m_ueberwacht.size()) - 1; i >= 0 && pfade.size() < TShellNotify::kMaxPfade; --i) {
    const TShellItem* d = Daten(m_ueberwacht[i]);
    const QString p = d ? d->AbsoluteIDL.DateiPfad() : QString();
    if (!p.isEmpty() && !pfade.contains(p) && QFileInfo(p).isDir()) pfade.prepend(p);
  }
  // Each expanded folder has its own entry in the list, so nothing below it needs watching.
  m_notify->SetRecursive(false);
  m_notify->SetPathList(pfade);
  m_notify->SetActive(!pfade.isEmpty());
}

void TPathExplorerVT::pruefeLaufwerke() {
  if (m_mountFd >= 0) {
    // Reading the table again re-arms the notification.
    char puffer[4096];
    ::lseek(m_mountFd, 0, SEEK_SET);
    // The content is thrown away; reading up to the end is what counts. The current mounts are
    // fetched separately below.
    while (::read(m_mountFd, puffer, sizeof puffer) > 0) {
    }
  }
  QStringList jetzt, freigabenJetzt;
  for (const ShellLaufwerk& l : ShellLaufwerke(true)) jetzt << l.mountPunkt;
  for (const ShellLaufwerk& f : ShellFreigaben()) freigabenJetzt << f.mountPunkt;
  // Drives under Computer, shares under Netzwerk.
  auto vergleiche = [&](const QStringList& vorher, const QStringList& nachher, ShellElement::Art oben, ShellElement::Art art) {
    // The lists are put together from their elements and not parsed, so a mount that has just gone
    // still gets one, and its parent node can be found.
    const ShellPfad knoten = ShellPfad::Element({oben, {}});
    auto melde = [&](int ereignis, const QString& mp) {
      const ShellPfad p = JoinIdLists(knoten, ShellPfad::Element({art, mp}));
      Ereignis(QStringLiteral("  Id: %1  \t%2 \t").arg(QString::fromLatin1(kEreignisNamen[ereignis]), mp), false);
      m_notifyQueue.push_back({ereignis, mp.toUpper(), {}, p, {}});
    };
    // Compares in both directions: "/m/a" before and "/m/b" now gives an added "/m/b" and a
    // removed "/m/a".
    for (const QString& mp : nachher)
      if (!vorher.contains(mp)) melde(neDriveAdd, mp);
    for (const QString& mp : vorher)
      if (!nachher.contains(mp)) melde(neDriveRemoved, mp);
  };
  vergleiche(m_laufwerke, jetzt, ShellElement::Art::Computer, ShellElement::Art::Laufwerk);
  vergleiche(m_freigaben, freigabenJetzt, ShellElement::Art::Netzwerk, ShellElement::Art::Freigabe);
  // Without a difference the timer is left alone, so a mount event that changes none of the listed
  // mounts costs no update.
  if (jetzt == m_laufwerke && freigabenJetzt == m_freigaben) return;
  m_laufwerke = jetzt;
  m_freigaben = freigabenJetzt;
  if (m_notifyTimer) m_notifyTimer->start();
}

void TPathExplorerVT::ShellNotify1Notify(int event, const QString& pfad1, const QString& pfad2) {
  // Filters a change, logs it and queues it. The tree itself is not touched here; that is left to
  // ShellNotifyTimmerTimer, which can treat a burst as one.
  if (AutoUpdateDisabled || m_memoryFreeIsRun) return;
  const QString klein = pfad1.toLower();
  // A plain file changing does not change the folder tree; a zip file is shown by the list's host.
  if ((event == neCreate || event == neDelete || event == neRenameItem) && !(klein.contains(QLatin1String(".zip")) || pfad1.isEmpty())) return;
  // A dot in the path is taken as the sign of a file: an update of "/tmp/brief.txt" is dropped,
  // one of "/tmp/ordner" goes on.
  if (event == neUpdateItem && pfad1.contains(u'.') && !pfad1.isEmpty()) return;
  // Must stand before the log line, which uses the event as index into kEreignisNamen.
  if (event >= neOther) return;
  Ereignis(QStringLiteral("  Id: %1  \t%2 \t%3").arg(QString::fromLatin1(kEreignisNamen[event]), pfad1, pfad2), false);
  while (EreignisStringList.size() > 200) EreignisStringList.removeFirst();
  // The lists are made now and are what the timer works with; the paths in upper case are kept
  // beside them.
  m_notifyQueue.push_back({event, pfad1.toUpper(), pfad2.toUpper(), pfadOhnePruefung(pfad1), pfadOhnePruefung(pfad2)});
  // At most 500 ms after the first change: a folder that never stays quiet must not hold off every update.
  if (!m_notifyTimer->isActive()) m_notifyTimer->start();
}

// Works off the queue, one folder read after another. The waits in between run the window's
// events, so the method can be entered again while it is still at work; the running flag turns
// such a call away. If a wait reports the end of the tree, the method returns at once without
// resetting flag or queue, as they are gone too.
void TPathExplorerVT::ShellNotifyTimmerTimer() {
  if (!m_notifyTimer) return;
  m_notifyTimer->stop();
  if (m_shellNotifyTimmerRunning || m_notifyQueue.empty()) return;
  // A reading already under way is not disturbed; the queue stays as it is and the timer tries
  // again later.
  if (ReadShellItemListThreadRunning()) {
    m_notifyTimer->start();
    return;
  }
  m_shellNotifyTimmerRunning = true;
  Ereignis(QStringLiteral("  Id: ShellNotifyTimmer (Anzahl:%1)").arg(m_notifyQueue.size()), false);
  // A burst counts once: only the last entry for a list, and each node is updated once.
  QHash<ShellPfad, size_t> letztes;
  // Later entries overwrite earlier ones: for the lists A, B, A the table holds A = 2 and B = 1,
  // so entry 0 is passed over below.
  for (size_t i = 0; i < m_notifyQueue.size(); ++i) letztes.insert(m_notifyQueue[i].pidl1, i);
  QSet<TVirtualNode*> erledigt;
  // False once a wait outlived the tree: nothing of it may be touched then.
  auto aktualisiere = [&](TVirtualNode* n) {
    // Nothing to do counts as success. An earlier update may have removed the node, so it is
    // checked before it is used.
    if (!n || erledigt.contains(n) || !NodeExists(n)) return true;
    erledigt.insert(n);
    UpdateNodeChilds(false, true, n);
    return WaitReadShellItemListThread();
  };
  for (size_t i = 0; i < m_notifyQueue.size(); ++i) {
    // A copy, not a reference: events run by the waits may add to the queue, and a growing vector
    // moves its entries.
    const NotifyEintrag e = m_notifyQueue[i];
    if (letztes.value(e.pidl1) != i) continue;
    if (!WaitReadShellItemListThread()) return;
    if (istLaufwerksEreignis(e.event)) {
      if (e.pidl1.IstNil()) continue;
      // For removed media the node itself is updated before its parent, as the parent's update may
      // take the node out of the tree.
      if (e.event == neMediaRemoved && !aktualisiere(GetNodeFromID(e.pidl1))) return;
      if (!aktualisiere(GetParentNodeFromID(e.pidl1))) return;
      continue;
    }
    // A rename carries the old and the new place, so both parents are updated; if they are the
    // same folder, the second request ends in the set of finished nodes. The node itself is read
    // again only when expanded.
    for (const ShellPfad& p : {e.pidl1, e.pidl2}) {
      if (p.IstNil()) continue;
      if (!aktualisiere(GetParentNodeFromID(p))) return;
      if (TVirtualNode* n = GetNodeFromID(p); n && Expanded(n) && !aktualisiere(n)) return;
    }
  }
  m_notifyQueue.clear();
  m_shellNotifyTimmerRunning = false;
}
