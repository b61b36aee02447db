#pragma once
// The folder list: the rows of one folder as a flat list on the program's tree
// control, read in worker threads by TOrdnerLeser. Node i shows row i of the
// reader's rows; the selection is kept in both.
#include <QHash>
#include <QIcon>
#include <QPointer>

#include "common/VirtualStringTree.h"
#include "shell/OrdnerListeLeser.h"
#include "shell/ShellPfad.h"

class QAction;
class QMenu;
class TMemIniFile;

class TOrdnerExplorerVT : public TVirtualStringTree {
  Q_OBJECT
public:
  explicit TOrdnerExplorerVT(QWidget* parent = nullptr);
  ~TOrdnerExplorerVT() override;

  TOrdnerLeser Leser;

  // Set by the host before SetCreateData.
  TMemIniFile* ProgIni = nullptr;
  std::function<void(bool)>& SetErrorModeGlobal = Leser.SetErrorModeGlobal;
  std::function<void(bool)>& SetSaveCursorGlobal = Leser.SetSaveCursorGlobal;
  std::function<void(QObject*)>& OnClick = Leser.OnClick;
  std::function<void(QObject*)>& OnAfterSetPhathThread = Leser.OnAfterSetPhathThread;
  // The host's navigation for the focused item (folders, back entries, links
  // to folders, archives); called when the list does not open the item itself.
  std::function<void(QObject*)> OnDblClick;

  // Host state.
  QString AktFolder;
  bool AktCanPaste = false;
  bool XPZipDateiAktiv = false;
  QString XPZipDateiAktivName, XPZipDateiAktivOrdner;
  bool DateiTypFilterAngewaehlt[10] = {false, true, false, false, false, false, false, false, false, false};
  QString VTFilterEditAngegebeneDateien;
  bool ShellMenuZipEntpackVisible = false;  // offer the archive entries
  QString ZipExt;                           // ".ZIP;.7Z;..." archive extensions
  QStringList* AutoUmbenennenList = nullptr;  // folders where pasting renames first
  bool DateiUndOrdnerTipsAnzeigen = true;

  // Sort state and the header menu's choice.
  int PopupMenuColumAuswahl = -1;
  int LastSort = 0;
  int LastColumnClick = 0;
  int SortFolgeAuf = 1;  // what the next header click applies: 1 up, 2 down, 3 unsorted
  QString OeffnenMitParameterText;

  // The two popup menus: header menu and item menu (merged into the shell's).
  QMenu* PopupMenuColum = nullptr;
  QMenu* PopupMenuShell = nullptr;
  // ShellMenuItem<nummer> of the item menu; the host sets the click handlers
  // of 1 (preview) and of the archive entries 8, 9, 10, 24, 25, 28, 29.
  QAction* ShellMenuItem(int nummer) const { return m_shellMenue.value(nummer); }
  // An entry of the header menu by its name ("MenuItem1", "SteigendMonat1", ...).
  QAction* SpaltenMenuEintrag(const QString& name) const;

  // One-time set-up: columns and the saved layout, then the filter settings.
  void SetCreateData();
  // Shows a folder; false for no list or a folder that cannot be shown.
  bool SetPathFromAbsID(const ShellPfad& ordner);
  bool SetPathFromName(const QString& pfad);
  void ClearOrdnerExplorer();
  // Focuses and selects the first item of that name (any case).
  bool SetzeFocusDatei(const QString& name);
  void MemoryFree();

  // Filter settings in the list's section: 0 all, 1 list group, 2 filter group.
  void SichereFilterUndEinstellungen(int welche);
  void LeseFilterUndEinstellungen();

  const ShellPfad& ParentFolderAbsolutePItemIdList() const { return m_ordner; }
  // The row behind a node.
  TShellItem* Item(const TVirtualNode* node);

  // Columns.
  void UpdateColumnData(int index);
  void CreateDefaultColumAndDataList(TVirtualNode* node, QStringList& columList, QStringList& dataList);
  void SetzeErsteSpalteFixiert(bool fixiert);

  // Commands of the keys and menus.
  void PopulateIDList();  // reads the folder shown again
  void SetFolderSizeThreadStartThread(bool nurAuswahl);
  int MakeSelectPPIDLArray(QVector<ShellPfad>& items) const;
  int MakeSelectAbsolutePPIDLArray(QVector<ShellPfad>& items) const;
  void CopySelectPPIDLArray();
  void CutSelectPPIDLArray();
  void DeleteSelectPPIDLArray();
  void PasteVonClipboard();
  void SetzeCutMarkierung(bool cut);
  void ShellMenuItem2Click();  // select all (with Shift: by type)
  void ShellMenuItem3Click();  // select none
  void ShellMenuItem4Click();  // invert
  void ShellMenuItem5Click();  // copy names
  void ShellMenuItem6Click();  // copy paths
  void ShellMenuItem21Click();
  void ShellMenuItem22Click();
  void ShellMenuItem23Click();
  void OefnnenMitParameter();
  void EinfuegenUmbenenen(QObject* sender);
  bool IstOrdnerAutoUmbenennen(const QString& ordner) const;
  // Double click, Enter and Backspace: opens the selected files or hands the
  // item to the host.
  void DblClick();

  // The header: a click sorts (up, down; Shift down at once), the menu sorts,
  // shows columns and saves the layout. eigen: the list sorts on its own behalf.
  void oHeaderClick(int spalte, Qt::MouseButton knopf, Qt::KeyboardModifiers umschalt, bool eigen = false);
  void oHeaderMouseUp(int spalte, const QPoint& global);
  // The width a column would be saved with (without the sort arrow).
  int GespeicherteBreite(int spalte) const;

protected:
  bool eventFilter(QObject* objekt, QEvent* ereignis) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void BeginDrag(Qt::DropActions aktionen) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dragLeaveEvent(QDragLeaveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void rowsInserted(const QModelIndex& eltern, int von, int bis) override;
  void rowsAboutToBeRemoved(const QModelIndex& eltern, int von, int bis) override;
public:
  void doItemsLayout() override;
protected:

private:
  void ZeilenUebernehmen();
  void AuswahlMerken();
  void AuswahlAnwenden();
  void KopfAnwenden();
  void SpaltenAnpassen();
  QIcon Symbol(const TShellItem& item);
  void erzeugeMenues();
  void oContextPopup(QPoint punkt);
  void oContextMenuVerb(const QString& verb, bool& handled);
  bool Tippen(QKeyEvent* e);
  void oEdited(TVirtualNode* node);
  ShellOrdnerPtr Ordner() const;
  bool verb(const QString& name);
  void PfeileSetzen(int spalte, int zustand);
  void SpalteAnzeigenClick(QAction* eintrag);
  void SpaltenSichern();
  QString DropZiel(const QPoint& punkt, Qt::DropActions* erlaubt);
  void Klick() {
    if (OnClick) OnClick(nullptr);
  }

  ShellPfad m_ordner;
  QHash<QString, QIcon> m_symbole;  // per MIME type, fetched in the GUI thread
  class TKopf;
  TKopf* m_kopf = nullptr;
  QHash<int, QAction*> m_shellMenue;
  bool m_uebernehmen = false;       // rows are being put into the nodes
  bool m_kopfSetzen = false;        // the list moves header sections itself
  QString m_editedNewText;
  QString m_bearbeitetPfad;  // the item the editor was opened for
  std::vector<int> m_pfeil;         // per column: -1 none, 0 up, 1 down
  qint64 m_dragStart = 0;
  QString m_dragDropAktFolder;
  bool m_rechtsGezogen = false;
  Qt::DropAction m_dragAktion = Qt::CopyAction;
  bool m_mausGedrueckt = false;
  bool m_kastenGeklickt = false;  // the press was on a check box
  // The view's rows kept through a removal of rows at the end, put back once
  // the tree has dropped its own (QTreeViewItem list, opaque here).
  std::shared_ptr<void> m_sichtZeilen;
  bool m_sichtBehalten = false;  // the rows kept stand laid out, whatever the tree asked
};
