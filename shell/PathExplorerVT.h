#pragma once
// The folder tree pane: the namespace (ShellPfad.h) as a tree of folders with
// the root "Desktop" as its single top node. A folder's children are read in a
// worker thread when it is first expanded and merged on updates; the focused
// node is the current folder, published in public fields and announced through
// OnFocusChanged. Around it: a path box, a back and forward history, the
// context menu with the tree's own entries, clipboard verbs, rename, dropping
// files in, and change notification for the expanded folders and the mounts.
//
// The host reaches the folder list only through its hooks (the focus-changed
// event, SetzeFocusDateiOrdnerExplorerVT).
#include "common/VirtualStringTree.h"
#include "shell/ShellPfad.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <deque>

class QAction;
class QMimeData;
class QMenu;
class QPainter;
class QSocketNotifier;
class QTimer;
class TCComboboxDraw;
class TMemIniFile;
class TPathExplorerVT;
class TShellNotify;

// A node's record, filled from the namespace (in the reading thread for new nodes).
struct TPathShellItemDaten {
  ShellPfad AbsoluteIDL;
  ShellPfad IDL;
  ShellOrdnerPtr ShellFolder;
  QString DisplayName;
  QString IconKey;       // theme name of its icon
  int ImageIndex = -1;   // -1: not looked up yet, 0: looked up, -2: failed
  int OrdnerZip = 1;     // always a plain folder here
  quint32 Attr = 0;
  bool Expanded = false;
  bool IsAddNodeByItemIdList = false;
  bool HasSubfolders = false;
};
Q_DECLARE_METATYPE(QVector<TPathShellItemDaten>)

using TSetzeFocusDateiOrdnerExplorerVT = std::function<void(TPathExplorerVT* sender, const QString& fileName)>;
using TSetErrorModeGlobal = std::function<void(bool setMode)>;
using TSetSaveCursorGlobal = std::function<void(bool setMode)>;

// The tree's own folder reader; the folder list has its own class of this name.
namespace PfadBaum {
// One folder read: enumerates in its own thread and hands the records over by
// queued signals, in batches every 2 s for a first read.
class TReadShellItemListThread : public QThread {
  Q_OBJECT
public:
  TReadShellItemListThread(TPathExplorerVT* baum, TVirtualNode* node, const ShellPfad& pfad, bool updateAktiv, bool childChild,
                           bool komplett, quint32 flags);
  TVirtualNode* const FNode;
  const ShellPfad FPfad;
  const bool FUpdateAktiv, FChildChild, FKomplett;
  std::atomic<bool> FTerminatedExecute{false};

Q_SIGNALS:
  void Stapel(TVirtualNode* node, const QVector<TPathShellItemDaten>& records);
  void Fertig(TVirtualNode* node, const QVector<TPathShellItemDaten>& records, bool gelesen);
  void Fehler(const QString& zeile);

protected:
  void run() override;

private:
  quint32 m_flags;
};

// The network warm-up, once after set-up: walks the shares of "Netzwerk" and
// asks each for what a read asks, so that the mounts answer quickly when the
// node is expanded. It adds nothing to the tree and frees itself; a tree torn
// down meanwhile is not waited for (a share that hangs must not hold it).
class TNetzwerkThread : public QThread {
  Q_OBJECT
public:
  explicit TNetzwerkThread(ShellOrdnerPtr netzwerk) : NetzwerkShellFolder(std::move(netzwerk)) {}
  const ShellOrdnerPtr NetzwerkShellFolder;

Q_SIGNALS:
  // A log line: "  Id: Fehler Netzwerkeinlesen  " and the message.
  void Fehler(const QString& zeile);

protected:
  void run() override;
};
}  // namespace PfadBaum

class TPathExplorerVT : public TVirtualStringTree {
  Q_OBJECT
public:
  using TShellItem = TPathShellItemDaten;
  struct Knoten : TNodeDaten {
    TShellItem d;
  };

  explicit TPathExplorerVT(QWidget* parent = nullptr);
  ~TPathExplorerVT() override;

  // --- host contract ----------------------------------------------------------
  TSetErrorModeGlobal SetErrorModeGlobal;
  TSetSaveCursorGlobal SetSaveCursorGlobal;
  TSetzeFocusDateiOrdnerExplorerVT SetzeFocusDateiOrdnerExplorerVT;
  QPointer<TCComboboxDraw> ComboBoxVT;
  QStringList* AutoUmbenennenList = nullptr;  // folders in lower case with a final "/"; nullptr: none

  void ShowTree();
  void MemoryFree();
  // The last folder of [Einstellungen-DokuManager] "PathExplorerVT1AktFolderPARSING" (default vorgabe).
  void LetztenOrdnerWiederherstellen(TMemIniFile& ini, const QString& vorgabe);
  void LetztenOrdnerSichern(TMemIniFile& ini) const;

  // --- current folder (set on every focus change) -----------------------------
  QString AktFolder;          // its path ending in "/", else its display name
  QString AktFolderPARSING;
  QString AktDisplayName;
  ShellPfad FolderAbsolutePItemIdList;
  ShellPfad FolderPItemIdList;
  ShellOrdnerPtr FolderShellFolder;
  ShellOrdnerPtr ParentFolderShellFolder;
  bool AktCanPaste = false;
  bool XPZipDateiAktiv = false;  // archives are never folders here: these stay empty
  QString XPZipDateiAktivName;
  QString XPZipDateiAktivOrdner;

  // --- options ------------------------------------------------------------------
  bool OrdnerAutoExpand = false;
  bool AutoUpdateDisabled = false;
  bool SystemOrdnerAusblenden = false;
  bool VersteckteOrdnerAusblenden = false;
  bool DateiUndOrdnerTipsAnzeigen = true;
  bool WaitReadShellItemListThreadOnExpand = false;
  // The network warm-up of ShowTree while it runs (it frees itself).
  PfadBaum::TNetzwerkThread* NetzwerkThread() const { return m_netzwerkThread; }
  bool ComboBoxUpdateActiv = false;

  // --- history and path box -----------------------------------------------------
  QList<TVirtualNode*> VerlaufZ;  // back, newest first; entry 0 is the current folder
  QList<TVirtualNode*> VerlaufV;  // forward, the next first
  QList<TVirtualNode*> ComboBoxVTList;
  void PopupMenuZurueckVT(int index);
  void PopupMenuVorVT(int index);
  void ComboBoxVTNodesUpdate();
  QString GetFolderPARSINGName(TVirtualNode* node) const;
  bool IstPfadNameRichtig(const QString& text) const;

  // --- navigation -------------------------------------------------------------------
  bool SetPathFromName(bool expand, const QString& pfad);
  bool SetPathFromID(bool expand, const ShellPfad& liste);
  TVirtualNode* GetNodeFromID(const ShellPfad& liste) const;
  TVirtualNode* GetParentNodeFromID(const ShellPfad& liste) const;
  TVirtualNode* FolderExists(const ShellPfad& liste, TVirtualNode* start) const;
  ShellPfad GetPPIDLFromName(const QString& pfad) const;
  TVirtualNode* SucheNodeNachNamen(TVirtualNode* start, const QString& name) const;
  TVirtualNode* AddNodeByItemIdList(TVirtualNode* parent, const ShellPfad& item);
  bool NodeExists(const TVirtualNode* node) const;

  // --- reading ------------------------------------------------------------------------
  void ReadNodeChilds(TVirtualNode* node);
  void UpdateNodeChilds(bool childChild, bool komplett, TVirtualNode* node);
  bool ReadShellItemListThreadRunning() const;
  // The waits run the window's events, which may close the window and end the
  // tree with it (the program's end among them): false then, and the caller
  // touches nothing of the tree any more.
  [[nodiscard]] bool WaitReadShellItemListThread();
  [[nodiscard]] bool WaitReadShellItemListThreadNode(TVirtualNode* node);
  void StoppReadShellItemListThread();

  // --- commands -------------------------------------------------------------------------
  void CopySelectPPIDLArray();
  void CutSelectPPIDLArray();
  void PasteVonClipboard();
  void DeleteSelectPPIDLArray();
  void EinfuegenUmbenenen(QObject* sender);
  bool IstOrdnerAutoUmbenennen(const QString& ordner) const;
  QMenu* PopupMenuShell() const { return m_popupMenuShell; }
  QAction* ShellMenuItem(int nummer) const { return m_menuEintraege.value(nummer); }
  QAction* ShellMenuUnterMenue() const { return m_unterMenueEintrag; }

  // --- node records and namespace helpers --------------------------------------------------
  static TShellItem* Daten(const TVirtualNode* n) { auto* k = GetNodeData<Knoten>(n); return k ? &k->d : nullptr; }
  static void FillShellItem(TShellItem& item, const TShellItem* parent, const ShellPfad& idl, const ShellOrdnerPtr& ordner,
                            bool resetExpanded, int kind);
  static QString GetShellItemName(const ShellOrdnerPtr& ordner, const ShellPfad& idl, quint32 flags);
  static bool GetAttributesOfItem(const ShellOrdnerPtr& ordner, const ShellPfad& idl, quint32 bits);
  static bool IsShellItemFromFileSystem(const ShellOrdnerPtr& ordner, const ShellPfad& idl);

  // The event log (EreignisStringList); failures write it to "<Name>_Fehler.TXT".
  QStringList EreignisStringList;
  void Ereignis(const QString& text, bool fehler);
  TShellNotify* ShellNotify1() const { return m_notify; }
  // Folders watched now (the expanded ones, the last expanded win beyond the limit).
  QStringList UeberwachteOrdner() const;
  // Works off the queued notifications now instead of after 500 ms.
  void ShellNotifyTimmerTimer();
  int ShellNotifyQueueLength() const { return int(m_notifyQueue.size()); }
  int AnzahlLesungen() const { return m_lesungen; }  // reads started so far
  void ShellNotify1Notify(int event, const QString& pfad1, const QString& pfad2);
  // The path box: one entry drawn, Return in its edit field.
  void ZeichnePfadEintrag(int index, QPainter& p, const QRect& r, bool ausgewaehlt);
  void PfadBoxReturn();

protected:
  void DoFocusChanging(TVirtualNode* alt, TVirtualNode* neu) override;
  void DoFocusChange(TVirtualNode* node, int spalte) override;
  void DoExpanding(TVirtualNode* node, bool& erlaubt) override;
  void DoCollapsed(TVirtualNode* node) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dragLeaveEvent(QDragLeaveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void BeginDrag(Qt::DropActions aktionen) override;
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  struct LeseAuftrag {
    TVirtualNode* node;
    bool updateAktiv, childChild, komplett;
  };
  void starteLesen(TVirtualNode* node, bool updateAktiv, bool childChild, bool komplett);
  void naechsterAuftrag();
  void SetDataTree(TVirtualNode* node, const QVector<TShellItem>& records);
  void SetDataTreeUpdate(TVirtualNode* node, const QVector<TShellItem>& records, bool komplett, bool childChild, bool gestoppt);
  void sortiereKinder(TVirtualNode* node);
  void merke(TVirtualNode* node);
  void vergiss(TVirtualNode* node);
  void Change(TVirtualNode* node);
  void erzeugeMenue();
  void oContextPopup(const QPoint& punkt, bool tastatur);
  void oContextMenuVerb(const QString& verb, quint32 id, bool& handled);
  bool ersterBuchstabe(QKeyEvent* e);
  void oEdited(TVirtualNode* node);
  void aktualisiereUeberwachung();
  void pruefeLaufwerke();
  void wartecursor(bool an) const;
  QIcon symbolVon(const TShellItem& d, bool offen) const;
  bool verb(const QString& name, bool mitThread);
  QString ordnerUnterMaus(const QPoint& punkt, TVirtualNode** node) const;
  void einfuegenUmbenennen(const QString& zielOrdner, const QStringList& quellen);
  void wireComboBox();

  QPointer<PfadBaum::TReadShellItemListThread> m_thread;
  QPointer<PfadBaum::TNetzwerkThread> m_netzwerkThread;
  int m_lesungen = 0;
  std::deque<LeseAuftrag> m_auftraege;
  QHash<ShellPfad, TVirtualNode*> m_nachPfad;  // every node by its absolute list
  TVirtualNode* m_alterFokus = nullptr;
  bool m_showTreeFertig = false;
  bool m_setPathFromIDIsRunning = false;
  bool m_verlaufClickActiv = false;
  bool m_memoryFreeIsRun = false;
  bool m_shellNotifyTimmerRunning = false;
  bool m_rechtsGezogen = false;  // the drag over the tree had the right button down
  Qt::DropAction m_dragAktion = Qt::CopyAction;
  bool m_pfadBoxGetippt = false;  // the path box holds typed text, not a chosen entry
  // The path box's edit field and list, kept to recognise their events without
  // asking the box, which may be half destroyed when its last events arrive.
  QPointer<QObject> m_pfadBoxEdit, m_pfadBoxListe;
  QString m_editedNewText;
  QMenu* m_popupMenuShell = nullptr;
  QHash<int, QAction*> m_menuEintraege;
  QAction* m_unterMenueEintrag = nullptr;
  TShellNotify* m_notify = nullptr;
  QTimer* m_notifyTimer = nullptr;
  struct NotifyEintrag {
    int event;
    QString pfad1, pfad2;
    ShellPfad pidl1, pidl2;
  };
  std::vector<NotifyEintrag> m_notifyQueue;
  QList<TVirtualNode*> m_ueberwacht;  // expanded folders, oldest first
  int m_mountFd = -1;
  QSocketNotifier* m_mountNotifier = nullptr;
  QStringList m_laufwerke, m_freigaben;
  qint64 m_dragStart = 0;
  QString m_dragDropAktFolder;
  TVirtualNode* m_dragOverLastNode = nullptr;
};
