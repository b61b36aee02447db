// The explorer panes of the document manager window: the folder tree, the folder
// list below the assignment list and the folder list of the preview area; their
// status texts, navigation, history menus, and the edit actions routed to them.
#include "docmanager/DokuSuchen.h"

#include "common/Doku_VAR.h"
#include "common/FontComboBox.h"
#include "common/Mil_VAR.h"
#include "common/PfadTitel.h"
#include "docmanager/DokuAnsicht.h"
#include "docmanager/VorschauBereich.h"
#include "editor/StatusBar.h"
#include "platform/ProgPfad.h"
#include "shell/MenuContext.h"
#include "shell/OrdnerExplorerVT.h"
#include "shell/PathExplorerVT.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QStorageInfo>
#include <QTimer>
#include <QToolButton>

namespace {
// A link of the desktop (a symbolic link or a ".desktop" file) whose target is
// an existing folder gives that folder; anything else gives nothing.
QString LinkZielOrdner(const QString& pfad) {
  // Both tests look at the link itself, not at its target, so ordinary files leave before anything
  // is read. The suffix is the text after the last dot, in either case: "Daten.DESKTOP" goes on,
  // "Daten.desktop.txt" does not.
  const QFileInfo fi(pfad);
  if (!fi.isSymLink() && fi.suffix().compare(QStringLiteral("desktop"), Qt::CaseInsensitive) != 0) return {};
  VerknuepfungsInfo info;
  info.linkDatei = pfad;
  // A link that can't be read counts as one that leads nowhere. The double-click handlers test for
  // an empty result and then do nothing, so no exception reaches them.
  try {
    LeseVerknuepfung(info);
  } catch (...) {
    return {};
  }
  // A link that loops resolves to nothing that is a folder.
  return info.zielVorhanden && info.zielIstOrdner ? info.zielPfad : QString();
}
}  // namespace

// Connects widgets that must already exist; no folder is read here. SetzeExplorerDaten later gives
// the lists their settings file, shows the tree and goes to the stored folder.
void TDokuSuchen::ErzeugeExplorer() {
  // The menu pointer comes in by reference so that the new menu lands in the window's member. The
  // inner lambdas run long after this call has ended, so they copy the button and the direction
  // and leave that reference alone.
  auto verlauf = [this](QToolButton* knopf, QMenu*& menue, const char* name, bool zurueck) {
    menue = new QMenu(this);
    menue->setObjectName(QString::fromLatin1(name));
    knopf->setMenu(menue);
    knopf->setPopupMode(QToolButton::MenuButtonPopup);
    // The menu is filled each time it is about to open, so it shows the history of that moment and
    // needs no upkeep while the user navigates.
    connect(menue, &QMenu::aboutToShow, this, [this, zurueck] {
      if (zurueck) PopupMenuZurueckVT1Popup();
      else PopupMenuVorVT1Popup();
    });
    connect(knopf, &QToolButton::clicked, this, [this, knopf, zurueck] {
      // A button without the "Tag" property gives an invalid QVariant, whose toInt() is 0. The
      // click then passes 0, whereas the entries of the back menu start at 1.
      const int tag = knopf->property("Tag").toInt();
      if (zurueck) PopupMenuZurueckVT1Click(tag);
      else PopupMenuVorVT1Click(tag);
    });
  };
  verlauf(VerlaufZurueckVT1, PopupMenuZurueckVT1, "PopupMenuZurueckVT1", true);
  verlauf(VerlaufVorVT1, PopupMenuVorVT1, "PopupMenuVorVT1", false);

  for (TOrdnerExplorerVT* l : {OrdnerExplorerVT1, OrdnerExplorerVT3}) {
    l->SetErrorModeGlobal = [this](bool an) { SetErrorModeGlobalVT(an); };
    l->SetSaveCursorGlobal = [this](bool an) { SetSaveCursorGlobalVT(an); };
  }
  OrdnerExplorerVT1->OnClick = [this](QObject*) { OrdnerExplorerVT1Click(nullptr); };
  OrdnerExplorerVT1->OnAfterSetPhathThread = [this](QObject*) { OrdnerExplorerVT1Click(nullptr); };
  OrdnerExplorerVT3->OnClick = [this](QObject*) { OrdnerExplorerVT3Click(nullptr); };
  // Unlike the other list, this one skips its handler completely when it lacks the focus, so its
  // header check box is not recomputed then either.
  OrdnerExplorerVT3->OnAfterSetPhathThread = [this](QObject*) {
    if (OrdnerExplorerVT3->hasFocus()) OrdnerExplorerVT3Click(nullptr);
  };
  connect(OrdnerExplorerVT1, &QAbstractItemView::clicked, this, [this] { OrdnerExplorerVT1Click(OrdnerExplorerVT1); });
  connect(OrdnerExplorerVT3, &QAbstractItemView::clicked, this, [this] { OrdnerExplorerVT3Click(OrdnerExplorerVT3); });
  // Moving with the keys refreshes the status text as a click does, without the timed preview.
  connect(OrdnerExplorerVT1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { OrdnerExplorerVT1Click(nullptr); });
  // These connections hang on the selection model, not on the view. QAbstractItemView::setModel()
  // creates a new selection model, so a later model change would need them made again.
  connect(OrdnerExplorerVT3->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { OrdnerExplorerVT3Click(nullptr); });
  connect(OrdnerExplorerVT1, &QAbstractItemView::doubleClicked, this, [this] { OrdnerExplorerVT1DblClick(); });
  connect(OrdnerExplorerVT3, &QAbstractItemView::doubleClicked, this, [this] { OrdnerExplorerVT3DblClick(); });

  PathExplorerVT1->SetErrorModeGlobal = [this](bool an) { SetErrorModeGlobalVT(an); };
  PathExplorerVT1->SetSaveCursorGlobal = [this](bool an) { SetSaveCursorGlobalVT(an); };
  PathExplorerVT1->ComboBoxVT = ComboBoxVT1;
  // The tree passes itself as the sender, and SetzeFocusDateiOrdnerExplorerVT uses it to answer
  // for this tree alone.
  PathExplorerVT1->SetzeFocusDateiOrdnerExplorerVT = [this](TPathExplorerVT* s, const QString& datei) {
    SetzeFocusDateiOrdnerExplorerVT(s, datei);
  };
  // This callback couples tree and list: whatever moves the tree's focus also loads that folder
  // into the list below the assignments.
  PathExplorerVT1->OnFocusChanged = [this](TVirtualStringTree*, TVirtualNode*, int) { PathExplorerVT1FocusChanged(); };
  ComboBoxVT1->installEventFilter(this);
  // In an editable combo box the keyboard focus sits in the inner line edit, so the filter has to
  // watch both. A box that is not editable has no line edit.
  if (ComboBoxVT1->lineEdit()) ComboBoxVT1->lineEdit()->installEventFilter(this);
  ErzeugeOrdnerListenMenue();
  SetzeEinstellungenNachOptionen();
}

void TDokuSuchen::SetzeEinstellungenNachOptionen() {
  for (TOrdnerExplorerVT* l : {OrdnerExplorerVT1, OrdnerExplorerVT3}) {
    l->SetCheckSupport(true);
    l->ShellMenuZipEntpackVisible = true;
    l->ZipExt = FilterArchiv;  // ".ZIP;" and the like occur in it
    // Lists and tree get the same pair of values, system folders hidden and hidden folders shown,
    // so that a folder seen in one is not missing from the other. Change them together.
    l->Leser.Filter.SystemOrdnerAusblenden = true;
    l->Leser.Filter.VersteckteOrdnerAusblenden = false;
  }
  PathExplorerVT1->SystemOrdnerAusblenden = true;
  PathExplorerVT1->VersteckteOrdnerAusblenden = false;
}

// The folder lists' own context menu carries the window's entries (preview, the
// archive and zlib commands); the list shows and names them, the window does them.
void TDokuSuchen::ErzeugeOrdnerListenMenue() {
  for (TOrdnerExplorerVT* l : {OrdnerExplorerVT1, OrdnerExplorerVT3}) {
    // Numbers without a menu entry are passed over. The list pointer is copied into each
    // connection because the loop variable is gone by the time an entry is chosen.
    const auto setze = [this, l](int nummer, std::function<void()> tun) {
      QAction* a = l->ShellMenuItem(nummer);
      if (!a) return;
      connect(a, &QAction::triggered, this, [this, l, tun = std::move(tun)] {
        // LastFocus is set before the command runs, so a command that reads it finds the list
        // whose menu was opened, wherever the focus was before.
        LastFocus = l;
        tun();
      });
    };
    // As the preview action, whatever state the action update left it in.
    setze(1, [this] {
      if (VorschauAnzeigen) VorschauAnzeigen(Vorschau);
    });
    setze(8, [this] { Extrahierenach1Click(); });
    setze(9, [this] { Extrahierehierher1Click(); });
    setze(10, [this] { ExtrahiereindenOrdner1Click(); });
    setze(24, [this] { PackeInDateiClick(true); });
    setze(25, [this] { PackeInDateiClick(false); });
    setze(28, [this] { KomprimierungZLibDateiClick(); });
    setze(29, [this] { DeKomprimierungZLibDateiClick(); });
  }
}

// Returns false in every case: the filter merely watches, and the box still handles its own focus
// events. Focus passing between the box and its line edit does not count as leaving, otherwise
// ComboBoxVT1Exit would run in the middle of an input.
bool TDokuSuchen::ExplorerEreignis(QObject* obj, QEvent* ev) {
  if (obj != ComboBoxVT1 && obj != ComboBoxVT1->lineEdit()) return false;
  if (ev->type() == QEvent::FocusIn) ComboBoxVT1Enter();
  else if (ev->type() == QEvent::FocusOut && !ComboBoxVT1->hasFocus() &&
           !(ComboBoxVT1->lineEdit() && ComboBoxVT1->lineEdit()->hasFocus()))
    ComboBoxVT1Exit();
  return false;
}

// The order matters: the settings file is assigned before SetCreateData, the filter string is
// derived from the list's ticks and extension text after it, and only then does the tree appear
// and move to the stored folder, which fills the list.
void TDokuSuchen::SetzeExplorerDaten() {
  for (TOrdnerExplorerVT* l : {OrdnerExplorerVT1, OrdnerExplorerVT3}) {
    l->ProgIni = UserIni;
    l->SetCreateData();
    SetzeFilterStringVT(l);
  }
  // The button is down while the list holds something back. Mode 0 lists folders and files, 1
  // files only, 2 folders only, so any mode above 0 counts, as does the file-type filter.
  FilterVT1->setChecked(OrdnerExplorerVT1->Leser.Filter.OrdnerUndDateienListenVT > 0 ||
                        OrdnerExplorerVT1->Leser.Filter.DateiTypFilter);
  PathExplorerVT1->ShowTree();
  // The key texts of the tree's own menu entries.
  const std::pair<int, const char*> tasten[] = {{11, "Esc"}, {8, "Esc"}, {1, "-"}, {2, "+"}, {3, "Umsch+-"}, {4, "Umsch++"}};
  for (const auto& [nummer, text] : tasten) SetzeMenueTastenText(PathExplorerVT1->ShellMenuItem(nummer), QString::fromLatin1(text));
  // The stored folder, or its nearest existing parent; a stored relative path
  // (the default "Dokumente") lies in the program folder.
  QString gespeichert = UserIni ? LesePfadGruppe(*UserIni, Haken.DokuPfad) : Haken.DokuPfad;
  // Names starting with "::{" denote shell objects rather than file paths; putting the program
  // folder in front of one would make it useless.
  if (!gespeichert.startsWith(QLatin1String("::{"))) gespeichert = AbsoluterPfad(gespeichert);
  if (!gespeichert.isEmpty() && gespeichert != PathExplorerVT1->AktFolderPARSING) {
    const QString vorhanden = NaechstesVorhandenesVerzeichnis(gespeichert);
    // If no existing parent is found, the stored text itself is tried, which leaves a name that is
    // not a directory path its chance.
    PathExplorerVT1->SetPathFromName(false, vorhanden.isEmpty() ? gespeichert : vorhanden);
  }
  // An empty list with no read under way means that the tree has not loaded it, for instance
  // because the stored folder was already the current one and no move took place. The tree's
  // folder is then handed over directly.
  if (OrdnerExplorerVT1->TotalCount() == 0 && !OrdnerExplorerVT1->Leser.PopulateIDListActive)
    PathExplorerVT1FocusChanged();
  OrdnerExplorerVT1Click(nullptr);
}

// DateiTypFilterExtStringVT is a derived value. It has to be built again after each change to the
// ticks or to the typed extensions, or the list goes on filtering by the old ones.
void TDokuSuchen::SetzeFilterStringVT(TOrdnerExplorerVT* liste) {
  liste->Leser.Filter.DateiTypFilterExtStringVT =
      DateiTypFilterString(liste->DateiTypFilterAngewaehlt, liste->VTFilterEditAngegebeneDateien);
}

// --- status texts --------------------------------------------------------------------

OrdnerListenZustand TDokuSuchen::OrdnerListeZustand(TOrdnerExplorerVT* liste) const {
  OrdnerListenZustand z;
  z.zeilen = liste->TotalCount();
  // Node i is row i of the list.
  if (const TVirtualNode* f = liste->FocusedNode()) z.fokus = f->Index;
  const std::vector<TVirtualNode*> auswahl = liste->GetSortedSelection();
  for (const TVirtualNode* n : auswahl) z.markiert.append(n->Index);
  // The cell texts are gathered for exactly one selected row; with none or several, einzelTexte
  // keeps its initial value.
  if (auswahl.size() == 1)
    if (const TShellItem* einzeln = liste->Item(auswahl.front())) z.einzelTexte = ZellTexte(*einzeln);
  // The free space follows the count when the folder is the root of its file system.
  const QString ordner = liste->AktFolder;
  // With a focused row and a selection the file system is not queried at all, which keeps ordinary
  // clicks free of that cost.
  if (!ordner.isEmpty() && (z.fokus < 0 || z.markiert.isEmpty())) {
    const QStorageInfo info(ordner);
    // Canonical paths are compared so that a link to a mount point still matches. With a drive
    // mounted at /media/stick, that folder itself gets the text and /media/stick/Fotos does not.
    if (info.isValid() && QFileInfo(info.rootPath()).canonicalFilePath() == QFileInfo(ordner).canonicalFilePath()) {
      try {
        z.freierSpeicher = GebeFreienSpeicherText(ordner);
      } catch (...) {
      }
    }
  }
  return z;
}

void TDokuSuchen::TabelleSetColumnCheckboxStade(TVirtualStringTree* tabelle, bool ordnerListe) {
  if (!tabelle->HeaderCheckBox()) return;
  // From the counts: a click must not walk the whole list.
  const int vorne = ordnerListe ? 2 : 0;
  // The first two rows of a folder list stay out of the count, so at most two nodes are visited
  // however long the list is.
  int vorneMarkiert = 0, i = 0;
  for (TVirtualNode* n = tabelle->GetFirst(); n && i < vorne; n = tabelle->GetNextSibling(n), ++i)
    if (tabelle->Selected(n)) ++vorneMarkiert;
  const int zeilen = tabelle->TotalCount() - vorne;
  // Example: 12 rows, 11 selected, one of them among the first two. That gives 11 - 1 = 10
  // selected against 12 - 2 = 10 countable rows, so the box is ticked. The test for more than 0
  // keeps a list without countable rows from showing a tick, since 0 == 0 would match.
  tabelle->SetHeaderChecked(zeilen > 0 && tabelle->SelectedCount() - vorneMarkiert == zeilen);
}

void TDokuSuchen::OrdnerExplorerVT1Click(QObject*) {
  // While the header box itself is being clicked, its state is the input for the selection;
  // deriving it from a half-changed selection would overwrite the user's click.
  if (!OrdnerExplorerVT1->HeaderCheckClickActive()) TabelleSetColumnCheckboxStade(OrdnerExplorerVT1, true);
  // The list's menu offers extracting and packing in this window.
  OrdnerExplorerVT1->ShellMenuZipEntpackVisible = true;
  // Both folder lists write to status field 2. Without the focus a list leaves that field and
  // LastFocus to whoever holds it, for example when a background read ends.
  if (!OrdnerExplorerVT1->hasFocus()) return;
  LastFocus = OrdnerExplorerVT1;
  SetzeStatusText(2, OrdnerListeStatusText(1, OrdnerListeZustand(OrdnerExplorerVT1)));
}

void TDokuSuchen::OrdnerExplorerVT1Enter() { OrdnerExplorerVT1Click(nullptr); }

void TDokuSuchen::OrdnerExplorerVT3Click(QObject*) {
  if (!OrdnerExplorerVT3->HeaderCheckClickActive()) TabelleSetColumnCheckboxStade(OrdnerExplorerVT3, true);
  OrdnerExplorerVT3->ShellMenuZipEntpackVisible = true;
  if (!OrdnerExplorerVT3->hasFocus()) return;
  // The preview list stops the timed preview too: it shows what the preview moves through.
  if (VorschauBereich && VorschauBereich->TimerV) VorschauBereich->TimerV->stop();
  LastFocus = OrdnerExplorerVT3;
  SetzeStatusText(2, OrdnerListeStatusText(3, OrdnerListeZustand(OrdnerExplorerVT3)));
}

// --- navigation ---------------------------------------------------------------------------

void TDokuSuchen::PathExplorerVT1FocusChanged() {
  // Also serves as a plain reload: SetzeFilterVTClick calls it with the tree unmoved so that the
  // list reads the same folder under new filter settings.
  TPathExplorerVT* b = PathExplorerVT1;
  TOrdnerExplorerVT* l = OrdnerExplorerVT1;
  l->AktCanPaste = b->AktCanPaste;
  l->XPZipDateiAktiv = b->XPZipDateiAktiv;
  l->XPZipDateiAktivName = b->XPZipDateiAktivName;
  l->XPZipDateiAktivOrdner = b->XPZipDateiAktivOrdner;
  // Folder, paste and zip state are copied before SetPathFromAbsID, so the read starts with the
  // values of the new folder. OrdnerListeVerb later resolves file names against this AktFolder.
  l->AktFolder = b->AktFolder;
  OrdnerExplorerVT1_Directory = b->AktFolder;
  PathExplorerVT1AktFolder = b->AktFolderPARSING;
  l->SetPathFromAbsID(b->FolderAbsolutePItemIdList);
}

namespace {
void fokussiere(TPathExplorerVT* b, TVirtualNode* n) {
  b->selectionModel()->setCurrentIndex(b->IndexVon(n), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The tree goes to a folder; a failure is tried once more after its current
// folder has been read again.
void baumZu(TPathExplorerVT* b, const ShellPfad& ziel) {
  if (ziel.IstNil() || b->SetPathFromID(true, ziel)) return;
  // The tree may not yet have a node for the target, so the children of the focused node are read
  // again. That read runs in a thread, and the second attempt makes sense only once it has ended.
  // Its result is not reported.
  b->UpdateNodeChilds(false, true, b->FocusedNode());
  if (b->WaitReadShellItemListThread()) b->SetPathFromID(true, ziel);
}
}  // namespace

// A double click here moves the tree, not the list; the list follows through the tree's focus
// callback. That way tree, history and list stay on the same folder.
void TDokuSuchen::OrdnerExplorerVT1DblClick() {
  TOrdnerExplorerVT* l = OrdnerExplorerVT1;
  TPathExplorerVT* b = PathExplorerVT1;
  const TShellItem* item = l->Item(l->FocusedNode());
  if (l->SelectedCount() == 0 || !item) return;
  TVirtualNode* n = b->FocusedNode();
  switch (item->Typ) {
    case 1:
    case 2: baumZu(b, ShellPfadVonName(item->Pfad)); break;
    case 3:
      // One level up. At the top of the tree there is no parent and nothing happens; the folder
      // being left is collapsed first.
      if (n && b->NodeParent(n)) {
        b->SetExpanded(n, false);
        fokussiere(b, b->NodeParent(n));
      }
      break;
    case 4: {
      if (!n) break;
      b->SetExpanded(n, false);
      // Climbs to an ancestor at level 2 or above. From level 5 the parent is at 4, then the loop
      // goes to 3 and 2 and stops; from level 1 it ends at level 0. A node without a parent stays
      // where it is.
      TVirtualNode* p = b->NodeParent(n) ? b->NodeParent(n) : n;
      while (p && b->GetNodeLevel(p) > 2) p = b->NodeParent(p);
      if (p) fokussiere(b, p);
      break;
    }
    case 0:
      if (const QString ziel = LinkZielOrdner(item->Pfad); !ziel.isEmpty()) b->SetPathFromName(false, ziel);
      break;
    default: break;
  }
}

// Unlike the other list, the preview list has no tree to follow, so it navigates itself. On a nil
// or refused target it returns false and leaves the directory, the title and LetzteVorschauDatei
// as they were.
bool TDokuSuchen::OrdnerExplorerVT3Gehe(const ShellPfad& ziel) {
  TOrdnerExplorerVT* l = OrdnerExplorerVT3;
  if (ziel.IstNil() || !l->SetPathFromAbsID(ziel)) return false;
  QString name = ShellDesktop()->GetDisplayNameOf(ziel, ShellName::ZumParsen | ShellName::FuerAdresszeile);
  if (name.isEmpty()) name = ShellDesktop()->GetDisplayNameOf(ziel, ShellName::ImOrdner);
  QString pfad = ziel.DateiPfad();
  // A target without a file path can't take pasted files, so pasting is switched off and its
  // display name stands in for the path.
  if (pfad.isEmpty()) {
    l->AktCanPaste = false;
    pfad = name;
  }
  // Both texts end in exactly one slash: "/home/a" becomes "/home/a/", while the root "/" stays as
  // it is.
  if (!pfad.endsWith(u'/')) pfad += u'/';
  if (!name.endsWith(u'/')) name += u'/';
  l->AktFolder = OrdnerExplorerVT3_Directory = pfad;
  SetzePfadTitel(GroupBoxVor, QStringLiteral(" "), name, QStringLiteral(" "));
  LetzteVorschauDatei = name;
  return true;
}

void TDokuSuchen::OrdnerExplorerVT3DblClick() {
  TOrdnerExplorerVT* l = OrdnerExplorerVT3;
  const TShellItem* item = l->Item(l->FocusedNode());
  if (l->SelectedCount() == 0 || !item) return;
  switch (item->Typ) {
    case 1:
    case 2:
      // Set before the call, because OrdnerExplorerVT3Gehe can only switch pasting off, never on.
      l->AktCanPaste = item->Attr & saDateisystem;
      OrdnerExplorerVT3Gehe(ShellPfadVonName(item->Pfad));
      break;
    case 3: {
      ShellPfad oben = l->ParentFolderAbsolutePItemIdList();
      StripLastIdListItem(oben);
      OrdnerExplorerVT3Gehe(oben);
      break;
    }
    case 4: {
      const QVector<ShellPfad> kette = IdListParentChain(l->ParentFolderAbsolutePItemIdList());
      // A chain of three or more gives its third element, a shorter one its first, and an empty
      // chain leaves the list where it is.
      if (!kette.isEmpty()) OrdnerExplorerVT3Gehe(kette.size() >= 3 ? kette[2] : kette[0]);
      break;
    }
    case 0:
      if (const QString ziel = LinkZielOrdner(item->Pfad); !ziel.isEmpty()) {
        l->AktCanPaste = true;
        OrdnerExplorerVT3Gehe(ShellPfadVonName(ziel));
      }
      break;
    default: break;
  }
}

void TDokuSuchen::SetzeFocusDateiOrdnerExplorerVT(TPathExplorerVT* Sender, const QString& FileName) {
  if (Sender == PathExplorerVT1) OrdnerExplorerVT1->SetzeFocusDatei(FileName);
}

void TDokuSuchen::SetErrorModeGlobalVT(bool SetMode) { SetzeFehlerModus(SetMode); }
void TDokuSuchen::SetSaveCursorGlobalVT(bool SetMode) { SetzeSanduhr(SetMode); }

// --- history and path box ------------------------------------------------------------------

namespace {
// The parameter ab is the first history position to offer: 1 for going back, 0 for going forward.
// The callback gets the position in the history list, not the row in the menu.
void fuelleVerlauf(QMenu* menue, TPathExplorerVT* b, const QList<TVirtualNode*>& liste, int ab,
                   const std::function<void(int)>& klick) {
  menue->clear();
  for (int i = ab; i < liste.size(); ++i) {
    TVirtualNode* n = liste[i];
    // The history holds bare node pointers, and a node may have left the tree since. NodeExists
    // must therefore come before its data is read. Skipped nodes leave gaps: if position 2 is
    // gone, the entries carry 1 and 3.
    const auto* d = b->NodeExists(n) ? TPathExplorerVT::Daten(n) : nullptr;
    if (!d) continue;
    QAction* a = menue->addAction(b->model()->data(b->IndexVon(n), Qt::DecorationRole).value<QIcon>(), d->DisplayName);
    a->setData(i);
    QObject::connect(a, &QAction::triggered, menue, [klick, i] { klick(i); });
  }
}
}  // namespace

void TDokuSuchen::VerlaufKnoepfeAktualisieren() {
  TPathExplorerVT* b = PathExplorerVT1;
  // Entries whose folder left the tree go; the hint names where the button leads.
  auto lesbar = [b](QList<TVirtualNode*>& liste) {
    liste.removeIf([b](TVirtualNode* n) { return !b->NodeExists(n) || !TPathExplorerVT::Daten(n); });
  };
  // Both lists are pruned before anything else, because the hints below read the data of their
  // entries without a further test.
  lesbar(b->VerlaufZ);
  lesbar(b->VerlaufV);
  // Going back needs two entries, since the target is entry 1 and entry 0 is no destination for
  // this button. Going forward starts at entry 0, so one entry is enough.
  const bool zurueck = b->VerlaufZ.size() >= 2;
  VerlaufZurueckVT1->setEnabled(zurueck);
  VerlaufZurueckVT1->setToolTip(zurueck ? QStringLiteral("Zur\u00fcck zu ") + TPathExplorerVT::Daten(b->VerlaufZ[1])->DisplayName
                                        : QStringLiteral("Zur\u00fcck zu"));
  const bool vor = !b->VerlaufV.isEmpty();
  VerlaufVorVT1->setEnabled(vor);
  VerlaufVorVT1->setToolTip(vor ? QStringLiteral("Vorw\u00e4rts zu ") + TPathExplorerVT::Daten(b->VerlaufV[0])->DisplayName
                                : QStringLiteral("Vorw\u00e4rts zu"));
}

void TDokuSuchen::PopupMenuZurueckVT1Popup() {
  // Qt does not support exceptions passing through its event loop, so this handler and the three
  // after it end them here; a failure leaves the menu empty or the folder unchanged.
  try {
    OrdnerExplorerVT1Enter();
    fuelleVerlauf(PopupMenuZurueckVT1, PathExplorerVT1, PathExplorerVT1->VerlaufZ, 1,
                  [this](int tag) { PopupMenuZurueckVT1Click(tag); });
  } catch (...) {
  }
}

void TDokuSuchen::PopupMenuVorVT1Popup() {
  try {
    OrdnerExplorerVT1Enter();
    fuelleVerlauf(PopupMenuVorVT1, PathExplorerVT1, PathExplorerVT1->VerlaufV, 0,
                  [this](int tag) { PopupMenuVorVT1Click(tag); });
  } catch (...) {
  }
}

void TDokuSuchen::PopupMenuZurueckVT1Click(int Tag) {
  try {
    OrdnerExplorerVT1Enter();
    PathExplorerVT1->PopupMenuZurueckVT(Tag);
  } catch (...) {
  }
}

void TDokuSuchen::PopupMenuVorVT1Click(int Tag) {
  try {
    OrdnerExplorerVT1Enter();
    PathExplorerVT1->PopupMenuVorVT(Tag);
  } catch (...) {
  }
}

void TDokuSuchen::ComboBoxVT1Enter() { OrdnerExplorerVT1Enter(); }

void TDokuSuchen::ComboBoxVT1Exit() {
  PathExplorerVT1->ComboBoxVTNodesUpdate();
  // A default palette returns the box to its inherited colours, whatever was set on it during
  // input.
  ComboBoxVT1->setPalette(QPalette());
}

// --- the folder lists' own commands and the edit actions ---------------------------------

TOrdnerExplorerVT* TDokuSuchen::AktiveOrdnerListe() const {
  // Only these two pointers are compared, which makes the cast valid. A null result means that the
  // edit command belongs to another widget.
  QWidget* aktiv = QApplication::focusWidget();
  if (aktiv == OrdnerExplorerVT1 || aktiv == OrdnerExplorerVT3) return static_cast<TOrdnerExplorerVT*>(aktiv);
  return nullptr;
}

// Types 3 and 4 are the rows that lead upwards. Leaving them out keeps "select all" followed by
// delete or cut from reaching the parent folder.
QList<const TShellItem*> TDokuSuchen::OrdnerListeMarkiert(TOrdnerExplorerVT* l) const {
  QList<const TShellItem*> items;
  for (TVirtualNode* n : l->GetSortedSelection())
    if (const TShellItem* i = l->Item(n); i && i->Typ < 3) items.append(i);
  return items;
}

// Files are passed as bare names relative to AktFolder, so that field must match the folder on
// show. With nothing usable selected, no verb is started.
void TDokuSuchen::OrdnerListeVerb(TOrdnerExplorerVT* l, const QString& verb) {
  QStringList namen;
  for (const TShellItem* i : OrdnerListeMarkiert(l)) namen.append(QFileInfo(EntferneBackslash(i->Pfad)).fileName());
  if (!namen.isEmpty()) InvokeFilesVerb(verb, l->AktFolder, namen, this);
}

// True means that the command was dealt with here; false leaves it to the caller, either because
// no folder list has the focus or because the number is not one of 2 to 6.
bool TDokuSuchen::OrdnerListeBefehl(int Befehl) {
  TOrdnerExplorerVT* l = AktiveOrdnerListe();
  if (!l) return false;
  switch (Befehl) {
    // The list's own selection commands; each runs the list's click handler, which is ours.
    case 2: l->ShellMenuItem2Click(); return true;
    case 3: l->ShellMenuItem3Click(); return true;
    case 4: l->ShellMenuItem4Click(); return true;
    case 5:
    case 6: {
      QStringList texte;
      for (const TShellItem* i : OrdnerListeMarkiert(l)) texte.append(Befehl == 5 ? i->DisplayName : i->Pfad);
      // Command 5 copies display names, 6 full paths, one per line. An empty selection leaves the
      // clipboard's content alone.
      if (!texte.isEmpty()) QApplication::clipboard()->setText(texte.join(QStringLiteral("\r\n")));
      break;
    }
    default: return false;
  }
  if (l == OrdnerExplorerVT1) OrdnerExplorerVT1Click(nullptr);
  else OrdnerExplorerVT3Click(nullptr);
  return true;
}

// The widget with the focus decides what is deleted: files through the shell verb, a tree folder,
// or merely an entry of the assignment list. With the focus elsewhere nothing happens.
void TDokuSuchen::LoeschenExecute() {
  QWidget* aktiv = QApplication::focusWidget();
  if (TOrdnerExplorerVT* l = AktiveOrdnerListe()) OrdnerListeVerb(l, QStringLiteral("delete"));
  else if (aktiv == PathExplorerVT1) PathExplorerVT1->DeleteSelectPPIDLArray();
  else if (aktiv == TabelleB1) EintragausListeentfernen1Click();
}

void TDokuSuchen::KopierenExecute() {
  QWidget* aktiv = QApplication::focusWidget();
  if (TOrdnerExplorerVT* l = AktiveOrdnerListe()) OrdnerListeVerb(l, QStringLiteral("copy"));
  else if (aktiv == PathExplorerVT1) PathExplorerVT1->CopySelectPPIDLArray();
  else if (aktiv == TabelleZ) Kopieren1Click();
}

void TDokuSuchen::AusschneidenExecute() {
  QWidget* aktiv = QApplication::focusWidget();
  if (TOrdnerExplorerVT* l = AktiveOrdnerListe()) OrdnerListeVerb(l, QStringLiteral("cut"));
  else if (aktiv == PathExplorerVT1) PathExplorerVT1->CutSelectPPIDLArray();
}

void TDokuSuchen::EinfuegenExecute() {
  QWidget* aktiv = QApplication::focusWidget();
  if (TOrdnerExplorerVT* l = AktiveOrdnerListe()) {
    // Paste passes no names, as the source is the clipboard; what it needs is a target, so a list
    // without a current folder ignores the command.
    if (!l->AktFolder.isEmpty()) InvokeFilesVerb(QStringLiteral("paste"), l->AktFolder, {}, this);
  } else if (aktiv == PathExplorerVT1) {
    PathExplorerVT1->PasteVonClipboard();
  } else if (aktiv == TabelleB1) {
    TabelleB1PasteVonClipboard();
  }
}
