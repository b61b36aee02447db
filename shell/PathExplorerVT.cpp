/*
 * Shows a tree of shell folders in which a node's children are read when it is first expanded.
 * starteLesen queues a job, naechsterAuftrag runs one reading thread at a time, and the thread's
 * signals bring the records to the GUI thread, where SetDataTree appends them or SetDataTreeUpdate
 * compares them with the children present. m_nachPfad maps absolute paths to nodes and has to
 * follow each insertion and removal, because navigation, reading and history look nodes up through
 * it. Waiting for a read processes events, so clicks, notifications and even the end of the tree
 * can occur in the middle of a method.
 */
#include "shell/PathExplorerVT.h"

#include "common/FontComboBox.h"
#include "common/Mil_VAR.h"
#include "common/ShellNotify.h"
#include "platform/DateiSchreiber.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"
#include "platform/ProgPfad.h"
#include "platform/TastenStatus.h"
#include "platform/Uhr.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QSocketNotifier>
#include <QStyle>
#include <QTimer>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The attributes kept in a record's Attr. Whether a folder has subfolders is asked separately in
// FillShellItem, and whether it can be renamed only when editing starts.
constexpr quint32 kGewuenschteAttribute = ShellAttr::Dateisystem | ShellAttr::Ordner | ShellAttr::Strom | ShellAttr::Versteckt |
                                          ShellAttr::Schreibgeschuetzt | ShellAttr::Freigabe | ShellAttr::Verknuepfung |
                                          ShellAttr::Abgeblendet | ShellAttr::Verschluesselt | ShellAttr::System;

// Picks the theme icon name from the last element of the path. The root has no last element to
// look at, so it is answered first. An entry below /media or /run/media counts as removable; other
// drives get the hard disk icon.
QString symbolSchluessel(const ShellPfad& abs) {
  if (abs.IstWurzel()) return QStringLiteral("user-desktop");
  const ShellElement& e = abs.Letztes();
  switch (e.art) {
  case ShellElement::Art::Heim: return QStringLiteral("user-home");
  case ShellElement::Art::Schreibtisch: return QStringLiteral("user-desktop");
  case ShellElement::Art::Computer: return QStringLiteral("computer");
  case ShellElement::Art::Netzwerk: return QStringLiteral("network-workgroup");
  case ShellElement::Art::Freigabe: return QStringLiteral("folder-remote");
  case ShellElement::Art::Laufwerk:
    return e.name.startsWith(QLatin1String("/media")) || e.name.startsWith(QLatin1String("/run/media")) ? QStringLiteral("drive-removable-media")
                                                                                                       : QStringLiteral("drive-harddisk");
  case ShellElement::Art::Eintrag: break;
  }
  return QStringLiteral("folder");
}
} // namespace

// --- reading thread -------------------------------------------------------------------------

PfadBaum::TReadShellItemListThread::TReadShellItemListThread(TPathExplorerVT* baum, TVirtualNode* node, const ShellPfad& pfad, bool updateAktiv,
                                                   bool childChild, bool komplett, quint32 flags)
    : QThread(nullptr), FNode(node), FPfad(pfad), FUpdateAktiv(updateAktiv), FChildChild(childChild), FKomplett(komplett), m_flags(flags) {
  Q_UNUSED(baum);
}

// Works on the path it was given and only hands the node pointer back with its signals, without
// looking into the node. position records the step reached, so that an exception can be reported
// with the place where it happened.
void PfadBaum::TReadShellItemListThread::run() {
  int position = 5;
  try {
    const ShellOrdnerPtr ordner = IdListToParentFolder(-1, FPfad);
    if (!ordner) {
      Q_EMIT Fertig(FNode, {}, false);
      return;
    }
    TPathShellItemDaten eltern;
    eltern.AbsoluteIDL = FPfad;
    eltern.ShellFolder = ordner;
    QVector<TPathShellItemDaten> stapel;
    qint64 frist = uhr().tickMs() + 2000;
    int anzahl = 0;
    position = 6;
    const bool gelesen = ordner->Auflisten(m_flags, [&](const ShellPfad& item) {
      // An interruption is noticed at each item, the Esc key only at every hundredth. Records
      // collected up to then are still handed over with Fertig, and FTerminatedExecute tells the
      // receiver that the list was cut short.
      if (isInterruptionRequested() || (++anzahl % 100 == 0 && tastenStatus().gedrueckt(Taste::Esc))) {
        FTerminatedExecute = true;
        return false;
      }
      position = 7;
      if (!(ordner->GetAttributesOf(item, ShellAttr::Ordner) & ShellAttr::Ordner)) return true;
      TPathShellItemDaten r;
      if (FKomplett) {
        position = 8;
        // Names, attributes and the child's folder object are fetched here, in the thread, so that
        // the GUI does not wait for a slow medium.
        TPathExplorerVT::FillShellItem(r, &eltern, item, nullptr, true, 1);
        position = 9;
      } else {
        // The short form carries only the two paths. SetDataTreeUpdate needs no more to recognise
        // known children, and fills in the new ones itself.
        position = 10;
        r.IDL = item;
        r.AbsoluteIDL = JoinIdLists(FPfad, item);
      }
      stapel.push_back(std::move(r));
      // A first read delivers what it has about every two seconds, so a long list appears in
      // portions. An update has to arrive in one piece, since a child missing from its list is
      // removed.
      if (!FUpdateAktiv && uhr().tickMs() > frist) {
        position = 11;
        Q_EMIT Stapel(FNode, stapel);
        stapel.clear();
        frist = uhr().tickMs() + 2000;
      }
      return true;
    });
    position = FUpdateAktiv ? 13 : 15;
    Q_EMIT Fertig(FNode, stapel, gelesen);
  } catch (const std::exception& e) {
    QString flags;
    if (FUpdateAktiv) flags += QStringLiteral("FUpdateAktiv,");
    if (FChildChild) flags += QStringLiteral("FChildChild,");
    if (FKomplett) flags += QStringLiteral("FKomplett,");
    Q_EMIT Fehler(QStringLiteral("  Id: Fehler TReadShellItemListThread.Execute PosNr:%1  %2  %3").arg(position).arg(flags, QString::fromUtf8(e.what())));
    // Fertig has to follow even after an error: its handler releases m_thread and starts the next
    // job. Without it the queue would stand still and a wait for it would not end.
    Q_EMIT Fertig(FNode, {}, false);
  }
}

// --- the tree -------------------------------------------------------------------------------------

TPathExplorerVT::TPathExplorerVT(QWidget* parent) : TVirtualStringTree(parent) {
  // The reading thread's signals reach the GUI thread as queued calls, and Qt can store their
  // record list only when its type is registered.
  qRegisterMetaType<QVector<TPathShellItemDaten>>();
  setObjectName(QStringLiteral("PathExplorerVT1"));
  StandardUpdateActionActive = false;
  DragBeginFirstMouseDown = true;
  EditDelay = 300;
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setAutoScroll(true);
  // One column as wide as the pane or as the deepest name shown, scrolled sideways then.
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setStretchLastSection(true);

  OnGetText = [](TVirtualStringTree*, TVirtualNode* n, int, TTextArt art, QString& text) {
    const TShellItem* d = Daten(n);
    if (!d) return;
    text = d->DisplayName;
    // While editing, the name comes from the folder that holds the item, because it may differ
    // from the one displayed. If that folder yields nothing, the display name stays.
    if (art == TTextArt::Bearbeiten && d->ShellFolder) {
      // The name as the folder holding the item would edit it.
      const ShellOrdnerPtr halter = IdListToParentFolder(0, d->AbsoluteIDL);
      if (halter) {
        const QString name = halter->GetDisplayNameOf(CopyLastIdListItem(d->AbsoluteIDL), ShellName::ImOrdner | ShellName::ZumBearbeiten);
        if (!name.isEmpty()) text = name;
      }
    }
  };
  OnGetImage = [this](TVirtualStringTree*, TVirtualNode* n, int, TBildArt art) {
    const TShellItem* d = Daten(n);
    if (!d) return QIcon();
    QIcon bild = symbolVon(*d, art == TBildArt::Ausgewaehlt);
    if (d->Attr & (ShellAttr::Versteckt | ShellAttr::Abgeblendet)) {
      // Hidden folders show ghosted.
      const QPixmap grau = bild.pixmap(iconSize().isValid() ? iconSize() : QSize(16, 16), QIcon::Disabled);
      return QIcon(grau);
    }
    return bild;
  };
  OnGetHint = [this](TVirtualStringTree*, TVirtualNode* n, int, QString& hinweis) {
    hinweis.clear();
    if (!DateiUndOrdnerTipsAnzeigen) return;
    const TShellItem* d = Daten(n);
    if (!d) return;
    const QRect r = GetDisplayRect(n, 0, true);
    // Only a name that does not fit gets a hint.
    if (r.right() > viewport()->width() || r.left() < 0) hinweis = d->DisplayName;
  };
  // The tests run in rising priority, each replacing the colour before it: a folder both hidden
  // and system ends in the highlight colour, and an encrypted one in green whatever else it is.
  // Selected rows keep their normal text colour.
  OnPaintText = [this](TVirtualStringTree*, TVirtualNode* n, int, QColor& farbe, QFont&) {
    const TShellItem* d = Daten(n);
    if (!d || !d->Attr || Selected(n)) return;
    if (d->Attr & ShellAttr::Schreibgeschuetzt) farbe = QColor(0x80, 0, 0);
    if (d->Attr & ShellAttr::Versteckt) farbe = palette().color(QPalette::Disabled, QPalette::Text);
    if (d->Attr & ShellAttr::System) farbe = palette().color(QPalette::Highlight);
    if (d->Attr & ShellAttr::Verschluesselt) farbe = QColor(0, 0x80, 0);
  };
  OnCompareNodes = [](TVirtualStringTree*, TVirtualNode* a, TVirtualNode* b, int) {
    const TShellItem* da = Daten(a);
    const TShellItem* db = Daten(b);
    if (!da || !db) return 0;
    // Both paths are absolute, so the desktop, being the root, is the folder that compares them.
    return ShellDesktop()->CompareIDs(da->AbsoluteIDL, db->AbsoluteIDL);
  };
  OnNodeExpandedStateEx = [](TVirtualStringTree*, TVirtualNode* n, bool& offen) {
    // An expanded node whose children are not read yet shows closed.
    const TShellItem* d = Daten(n);
    if (offen && d && !d->Expanded) offen = false;
  };
  // Each freed node passes through here, which keeps the path map and the node lists free of
  // pointers to it.
  OnFreeNode = [this](TVirtualStringTree*, TVirtualNode* n) { vergiss(n); };
  OnEditing = [](TVirtualStringTree*, TVirtualNode* n, int, bool& erlaubt) {
    const TShellItem* d = Daten(n);
    erlaubt = false;
    if (!d || d->AbsoluteIDL.IstWurzel()) return;
    const ShellOrdnerPtr halter = IdListToParentFolder(0, d->AbsoluteIDL);
    // The folder holding the item decides about renaming. The root has no such folder and was
    // refused above.
    erlaubt = halter && (halter->GetAttributesOf(CopyLastIdListItem(d->AbsoluteIDL), ShellAttr::KannUmbenennen) & ShellAttr::KannUmbenennen);
  };
  OnEditCancelled = [this](TVirtualStringTree*, int) {
    m_editedNewText.clear();
    viewport()->update();
  };
  // Only keeps the typed text; nothing is renamed at this point.
  OnNewText = [this](TVirtualStringTree*, TVirtualNode*, int, const QString& text) { m_editedNewText = text; };
  OnEdited = [this](TVirtualStringTree*, TVirtualNode* n, int) { oEdited(n); };
}

TPathExplorerVT::~TPathExplorerVT() {
  // Has to happen while this class's members still exist, since freeing the nodes calls back into
  // vergiss.
  if (!m_memoryFreeIsRun) MemoryFree();
}

// Asks the icon theme first and falls back on the style's standard icon. Only the plain folder has
// an open form: with IconKey "folder" and offen set, "folder-open" is looked up with
// SP_DirOpenIcon behind it, while a drive looks the same in both states.
QIcon TPathExplorerVT::symbolVon(const TShellItem& d, bool offen) const {
  QStyle::StandardPixmap ersatz = QStyle::SP_DirIcon;
  if (d.IconKey == QLatin1String("user-home")) ersatz = QStyle::SP_DirHomeIcon;
  else if (d.IconKey == QLatin1String("user-desktop")) ersatz = QStyle::SP_DesktopIcon;
  else if (d.IconKey == QLatin1String("computer")) ersatz = QStyle::SP_ComputerIcon;
  else if (d.IconKey.startsWith(QLatin1String("drive-"))) ersatz = QStyle::SP_DriveHDIcon;
  else if (d.IconKey == QLatin1String("network-workgroup") || d.IconKey == QLatin1String("folder-remote")) ersatz = QStyle::SP_DriveNetIcon;
  else if (offen) ersatz = QStyle::SP_DirOpenIcon;
  const QString schluessel = offen && d.IconKey == QLatin1String("folder") ? QStringLiteral("folder-open") : d.IconKey;
  // The style decodes its standard icon from its file at each call: the tree
  // would decode one for every row it paints.
  static QHash<int, QIcon> ersatzSymbole;
  static const QStyle* ersatzStil = nullptr;
  // The cached icons belong to one style, so a change of style empties the cache.
  if (ersatzStil != style()) {
    ersatzSymbole.clear();
    ersatzStil = style();
  }
  auto it = ersatzSymbole.find(int(ersatz));
  if (it == ersatzSymbole.end()) it = ersatzSymbole.insert(int(ersatz), style()->standardIcon(ersatz));
  return QIcon::fromTheme(schluessel, *it);
}

void TPathExplorerVT::wartecursor(bool an) const {
  if (SetSaveCursorGlobal) SetSaveCursorGlobal(an);
}

// --- records ------------------------------------------------------------------------------------------

QString TPathExplorerVT::GetShellItemName(const ShellOrdnerPtr& ordner, const ShellPfad& idl, quint32 flags) {
  if (!ordner) return QStringLiteral("parentfolder = nil");
  QString name = StrRetToText(ordner->GetDisplayNameOf(idl, flags));
  if (name.startsWith(QLatin1String("::{")) && flags != 0) name = StrRetToText(ordner->GetDisplayNameOf(idl, 0));
  return name;
}

// True only if all the requested bits are set: asked for two attributes of which the item has one,
// the answer is false. A null folder gives false.
bool TPathExplorerVT::GetAttributesOfItem(const ShellOrdnerPtr& ordner, const ShellPfad& idl, quint32 bits) {
  return ordner && (ordner->GetAttributesOf(idl, bits) & bits) == bits;
}

bool TPathExplorerVT::IsShellItemFromFileSystem(const ShellOrdnerPtr& ordner, const ShellPfad& idl) {
  return GetAttributesOfItem(ordner, idl, ShellAttr::Dateisystem);
}

// Builds a complete record, in the reading thread as well as in the GUI thread. With a parent, idl
// is relative and gets joined to the parent's path; without one it is taken as absolute. The
// folder that is asked about the item is ordner, else the parent's folder, else the desktop.
void TPathExplorerVT::FillShellItem(TShellItem& item, const TShellItem* parent, const ShellPfad& idl, const ShellOrdnerPtr& ordner,
                                    bool resetExpanded, int kind) {
  item.ShellFolder = ordner;
  item.IDL = idl;
  item.OrdnerZip = kind;
  item.IsAddNodeByItemIdList = false;
  item.AbsoluteIDL = parent ? JoinIdLists(parent->AbsoluteIDL, idl) : idl;
  ShellOrdnerPtr halter = ordner;
  if (!halter && parent) halter = parent->ShellFolder;
  if (!halter) halter = ShellDesktop();
  item.DisplayName = GetShellItemName(halter, idl, ShellName::ImOrdner);
  // Below a parent, ShellFolder becomes the item's own folder object, through which its children
  // are read later. The root record keeps the folder that was passed in.
  if (parent) item.ShellFolder = halter->BindToObject(idl);
  if (resetExpanded) item.Expanded = false;
  item.IconKey = symbolSchluessel(item.AbsoluteIDL);
  item.ImageIndex = 0;
  item.Attr = halter->GetAttributesOf(idl, kGewuenschteAttribute);
  item.HasSubfolders = halter->GetAttributesOf(idl, ShellAttr::HatUnterordner) != 0;
}

// Belongs directly after each AddChild: starteLesen and the navigation know a node only through
// this map.
void TPathExplorerVT::merke(TVirtualNode* node) {
  if (const TShellItem* d = Daten(node)) m_nachPfad.insert(d->AbsoluteIDL, node);
}

void TPathExplorerVT::vergiss(TVirtualNode* node) {
  if (const TShellItem* d = Daten(node)) {
    auto it = m_nachPfad.find(d->AbsoluteIDL);
    // The entry is removed only if it still points to this node. If another node was registered
    // under the same path since, its entry survives.
    if (it != m_nachPfad.end() && it.value() == node) m_nachPfad.erase(it);
  }
  // During tear-down MemoryFree has already emptied the history and the path box list, so the
  // remaining clean-up is not needed.
  if (m_memoryFreeIsRun) return;
  VerlaufZ.removeAll(node);
  VerlaufV.removeAll(node);
  m_ueberwacht.removeAll(node);
  if (m_alterFokus == node) m_alterFokus = nullptr;
  if (m_dragOverLastNode == node) m_dragOverLastNode = nullptr;
  // The path box loses the entry at once; it is rebuilt with the next focus change.
  for (int i = int(ComboBoxVTList.size()) - 1; i >= 0; --i) {
    if (ComboBoxVTList[i] != node) continue;
    ComboBoxVTList.removeAt(i);
    if (ComboBoxVT && i < ComboBoxVT->count()) ComboBoxVT->removeItem(i);
  }
}

bool TPathExplorerVT::NodeExists(const TVirtualNode* node) const {
  const TShellItem* d = node ? Daten(node) : nullptr;
  return d && m_nachPfad.value(d->AbsoluteIDL) == node;
}

// Ordinary events are only collected in memory. An error writes the whole list gathered so far, so
// the file also shows what led up to it. The time is joined directly to the text, which is why
// callers begin theirs with two spaces.
void TPathExplorerVT::Ereignis(const QString& text, bool fehler) {
  EreignisStringList << QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) + text;
  if (!fehler) return;
  TDateiSchreiber f(QDir(ProgPfad()).filePath(objectName() + QStringLiteral("_Fehler.TXT")));
  if (f.open(QIODevice::WriteOnly)) {
    f.write(EreignisStringList.join(QLatin1String("\r\n")).toUtf8());
    f.commit();
  }
  Beep();
}

// Visits each share once and throws the answers away; only failures are kept. They are reported
// after the listing, since each one makes the receiver write the log file and beep.
void PfadBaum::TNetzwerkThread::run() {
  QStringList fehler;
  const bool gelesen = NetzwerkShellFolder->Auflisten(ShellListe::Ordner, [&](const ShellPfad& item) {
    if (isInterruptionRequested()) return false;
    const QString pfad = JoinIdLists(NetzwerkShellFolder->Pfad(), item).DateiPfad();
    if (!QDir(pfad).isReadable()) fehler << QStringLiteral("Freigabe nicht lesbar: ") + pfad;
    else NetzwerkShellFolder->GetAttributesOf(item, ShellAttr::Ordner | ShellAttr::HatUnterordner);
    return true;
  });
  if (!gelesen) fehler << QStringLiteral("Netzwerk nicht lesbar");
  for (const QString& f : std::as_const(fehler)) Q_EMIT Fehler(QStringLiteral("  Id: Fehler Netzwerkeinlesen  ") + f);
}

// --- set-up and tear-down -------------------------------------------------------------------------------

void TPathExplorerVT::ShowTree() {
  m_showTreeFertig = false;
  struct Ende {
    TPathExplorerVT* t;
    ~Ende() { t->m_showTreeFertig = true; }
  } ende{this};
  // Keeps the focus changes during set-up from rebuilding the path box each time; it is filled
  // once further down, when the tree stands.
  ComboBoxUpdateActiv = false;
  wireComboBox();
  auto daten = std::make_unique<Knoten>();
  FillShellItem(daten->d, nullptr, ShellPfad::Wurzel(), ShellDesktop(), true, 1);
  // Read before the record is moved into the tree, after which daten is empty.
  const bool kinder = daten->d.HasSubfolders;
  TVirtualNode* wurzel = AddChild(nullptr, std::move(daten));
  // The root has to be in the map before it is expanded, otherwise starteLesen would refuse to
  // read it.
  merke(wurzel);
  SetHasChildren(wurzel, kinder);
  SetFocusedNode(wurzel);
  SetSelected(wurzel, true);
  SetExpanded(wurzel, true);
  if (!WaitReadShellItemListThread()) return;
  // Moves the focus to the computer node, which the next step expands through FocusedNode.
  SetPathFromID(true, ShellPfad::Element({ShellElement::Art::Computer, {}}));
  if (!WaitReadShellItemListThread()) return;
  SetExpanded(FocusedNode(), true);
  if (!WaitReadShellItemListThread()) return;

  // Being single-shot, the timer has to be started anew for each run of ShellNotifyTimmerTimer,
  // which then follows 500 ms later.
  m_notifyTimer = new QTimer(this);
  m_notifyTimer->setInterval(500);
  m_notifyTimer->setSingleShot(true);
  connect(m_notifyTimer, &QTimer::timeout, this, &TPathExplorerVT::ShellNotifyTimmerTimer);
  m_notify = new TShellNotify(this);
  m_notify->SetNotifyEvents({neCreate, neDelete, neDriveAdd, neDriveAddGUI, neDriveRemoved, neMediaInserted, neMediaRemoved, neMkDir,
                             neNetShare, neNetUnshare, neRenameFolder, neRenameItem, neRmDir, neServerDisconnect, neUpdateDir, neUpdateItem});
  m_notify->OnNotify = [this](QObject*, TShellNotifyEvent e, const QString& p1, const QString& p2) { ShellNotify1Notify(int(e), p1, p2); };
  aktualisiereUeberwachung();

  // Drives come and go with the mount table.
  for (const ShellLaufwerk& l : ShellLaufwerke()) m_laufwerke << l.mountPunkt;
  for (const ShellLaufwerk& f : ShellFreigaben()) m_freigaben << f.mountPunkt;
  // Linux reports a change of the mount table as an exceptional condition on this descriptor, not
  // as readable data, hence the Exception notifier. If it cannot be opened, the tree works on
  // without these messages.
  m_mountFd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (m_mountFd >= 0) {
    m_mountNotifier = new QSocketNotifier(m_mountFd, QSocketNotifier::Exception, this);
    connect(m_mountNotifier, &QSocketNotifier::activated, this, &TPathExplorerVT::pruefeLaufwerke);
  }

  ComboBoxUpdateActiv = true;
  ComboBoxVTNodesUpdate();
  erzeugeMenue();

  // The network warm-up on the root's "Netzwerk" child.
  const ShellPfad netzwerk = ShellPfad::Element({ShellElement::Art::Netzwerk, {}});
  for (TVirtualNode* k = GetFirstChild(GetFirst()); k; k = GetNextSibling(k)) {
    const TShellItem* d = Daten(k);
    if (!d || !d->ShellFolder || ShellDesktop()->CompareIDs(d->AbsoluteIDL, netzwerk) != 0) continue;
    // The thread gets the folder object and not the node, so it does not depend on the node
    // staying in the tree.
    auto* t = new PfadBaum::TNetzwerkThread(d->ShellFolder);
    if (SetErrorModeGlobal) SetErrorModeGlobal(true);
    connect(t, &PfadBaum::TNetzwerkThread::Fehler, this, [this](const QString& zeile) { Ereignis(zeile, true); });
    connect(t, &QThread::finished, this, [this] {
      if (SetErrorModeGlobal) SetErrorModeGlobal(false);
    });
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    m_netzwerkThread = t;
    t->start(QThread::LowPriority);
    break;
  }
}

// The order matters: first the sources of new events are shut off, then reading is stopped, then
// the lists holding node pointers are emptied, and only then are the nodes freed. The flag set at
// the start makes a second call harmless and shortens vergiss.
void TPathExplorerVT::MemoryFree() {
  if (m_memoryFreeIsRun) return;
  m_memoryFreeIsRun = true;
  if (m_notifyTimer) m_notifyTimer->stop();
  delete m_notify;
  m_notify = nullptr;
  m_notifyQueue.clear();
  // The notifier goes before its descriptor is closed, so that it does not watch a number the
  // system may already have given to another file.
  delete m_mountNotifier;
  m_mountNotifier = nullptr;
  if (m_mountFd >= 0) ::close(m_mountFd);
  m_mountFd = -1;
  // The network warm-up is not waited for; it no longer reaches the tree.
  if (m_netzwerkThread) {
    // This also cuts the finished handler that would reset the error mode, so that is done here.
    // The connection to deleteLater has the thread itself as receiver and stays, so the thread
    // still frees itself.
    m_netzwerkThread->disconnect(this);
    m_netzwerkThread->requestInterruption();
    if (SetErrorModeGlobal) SetErrorModeGlobal(false);
  }
  // No reading thread may reach a freed node.
  StoppReadShellItemListThread();
  if (m_thread) {
    m_thread->disconnect(this);
    m_thread->wait();
  }
  VerlaufZ.clear();
  VerlaufV.clear();
  ComboBoxVTList.clear();
  Clear();
  m_nachPfad.clear();
  delete m_popupMenuShell;
  m_popupMenuShell = nullptr;
  m_menuEintraege.clear();
}

// An empty value or the folder already shown changes nothing. Names beginning with "::{" are not
// directory paths and are passed on as they are; others go through NaechstesVorhandenesVerzeichnis
// first.
void TPathExplorerVT::LetztenOrdnerWiederherstellen(TMemIniFile& ini, const QString& vorgabe) {
  const QString wert = ini.ReadString(QStringLiteral("Einstellungen-DokuManager"), QStringLiteral("PathExplorerVT1AktFolderPARSING"), vorgabe);
  if (wert.isEmpty() || wert == AktFolderPARSING) return;
  SetPathFromName(false, wert.startsWith(QLatin1String("::{")) ? wert : NaechstesVorhandenesVerzeichnis(wert));
}

// Section and key must stay the same as in LetztenOrdnerWiederherstellen.
void TPathExplorerVT::LetztenOrdnerSichern(TMemIniFile& ini) const {
  ini.WriteString(QStringLiteral("Einstellungen-DokuManager"), QStringLiteral("PathExplorerVT1AktFolderPARSING"), AktFolderPARSING);
}

// --- reading ---------------------------------------------------------------------------------------------

void TPathExplorerVT::ReadNodeChilds(TVirtualNode* node) { starteLesen(node, false, false, true); }

void TPathExplorerVT::UpdateNodeChilds(bool childChild, bool komplett, TVirtualNode* node) { starteLesen(node, true, childChild, komplett); }

// Queued jobs count as running too, so a wait ends only when the queue is empty, not in the gap
// between two threads.
bool TPathExplorerVT::ReadShellItemListThreadRunning() const { return m_thread || !m_auftraege.empty(); }

void TPathExplorerVT::starteLesen(TVirtualNode* node, bool updateAktiv, bool childChild, bool komplett) {
  if (!node || !NodeExists(node)) return;
  // One reading thread per tree: a new read waits for the running one.
  m_auftraege.push_back({node, updateAktiv, childChild, komplett});
  if (!m_thread) naechsterAuftrag();
}

// Jobs whose node has gone or has no folder are dropped. The loop ends as soon as a thread is
// started, because m_thread is then set; the Fertig handler calls this method again for the next
// job.
void TPathExplorerVT::naechsterAuftrag() {
  while (!m_thread && !m_auftraege.empty()) {
    const LeseAuftrag a = m_auftraege.front();
    m_auftraege.pop_front();
    TShellItem* d = NodeExists(a.node) ? Daten(a.node) : nullptr;
    if (!d || !d->ShellFolder) continue;
    // Marks the children as read, so that OnNodeExpandedStateEx shows the node open and
    // DoExpanding does not read it again.
    if (a.updateAktiv) d->Expanded = true;
    quint32 flags = ShellListe::Ordner;
    if (!SystemOrdnerAusblenden) flags |= ShellListe::Systemdateien;
    if (!VersteckteOrdnerAusblenden) flags |= ShellListe::Versteckte;
    if (SetErrorModeGlobal) SetErrorModeGlobal(true);
    auto* t = new PfadBaum::TReadShellItemListThread(this, a.node, d->AbsoluteIDL, a.updateAktiv, a.childChild, a.komplett, flags);
    m_thread = t;
    ++m_lesungen;
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    connect(t, &PfadBaum::TReadShellItemListThread::Fehler, this, [this](const QString& zeile) { Ereignis(zeile, true); });
    connect(t, &PfadBaum::TReadShellItemListThread::Stapel, this, [this](TVirtualNode* n, const QVector<TShellItem>& r) {
      if (NodeExists(n)) SetDataTree(n, r);
    });
    // Using t here is possible because its deleteLater hangs on finished, which the thread emits
    // only after run and thus after Fertig.
    connect(t, &PfadBaum::TReadShellItemListThread::Fertig, this, [this, t](TVirtualNode* n, const QVector<TShellItem>& r, bool gelesen) {
      // Only the thread still entered in m_thread may release it and start the next job. A late
      // hand-over from another one fills its node but leaves the queue alone.
      const bool aktuell = t == m_thread;
      if (NodeExists(n)) {
        if (!t->FUpdateAktiv) SetDataTree(n, r);
        else SetDataTreeUpdate(n, gelesen ? r : QVector<TShellItem>{}, t->FKomplett, t->FChildChild && aktuell, t->FTerminatedExecute);
      }
      if (!aktuell) return;
      // Has to be cleared before naechsterAuftrag, whose loop runs only while no thread is
      // entered.
      m_thread = nullptr;
      if (SetErrorModeGlobal) SetErrorModeGlobal(false);
      naechsterAuftrag();
    });
    t->start();
  }
}

// Returns false only when the tree was destroyed by one of the events processed here; the caller
// must then leave without touching a member. The thread's results arrive as events too, so merely
// sleeping would wait forever. The pause of 2 ms after 100 rounds keeps the processor from being
// fully loaded.
bool TPathExplorerVT::WaitReadShellItemListThread() {
  const QPointer<TPathExplorerVT> selbst(this);
  while (ReadShellItemListThreadRunning()) {
    for (int i = 0; i < 100; ++i) {
      QCoreApplication::processEvents();
      if (!selbst) return false;
      if (!ReadShellItemListThreadRunning()) return true;
    }
    QThread::msleep(2);
  }
  return true;
}

// Ends as soon as the node has a first child. If a read takes five seconds, the first portion
// arrives after about two and the user can go on while the rest follows. For a folder without
// subfolders it lasts until the queue is empty.
bool TPathExplorerVT::WaitReadShellItemListThreadNode(TVirtualNode* node) {
  const QPointer<TPathExplorerVT> selbst(this);
  while (ReadShellItemListThreadRunning() && NodeExists(node) && ChildCount(node) == 0) {
    QCoreApplication::processEvents();
    if (!selbst) return false;
    QThread::msleep(2);
  }
  return true;
}

void TPathExplorerVT::StoppReadShellItemListThread() {
  m_auftraege.clear();
  // The thread deletes itself when finished, which can happen inside processEvents below; the
  // QPointer then becomes null.
  QPointer<PfadBaum::TReadShellItemListThread> t = m_thread;
  if (!t) return;
  t->requestInterruption();
  // The thread looks at the interruption only between two items, so one that hangs on a single
  // item cannot react. After ten seconds it is given up.
  const qint64 ende = uhr().tickMs() + 10000;
  // Keep the GUI alive while the thread hands over what it read.
  while (t && !t->isFinished() && uhr().tickMs() < ende) {
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  if (t && !t->isFinished()) {
    Ereignis(QStringLiteral("  Timeout StoppReadShellItemListThread"), true);
    t->disconnect(this);  // abandoned: it finishes on its own and frees itself
    // The Fertig handler that normally resets the error mode has just been disconnected.
    if (SetErrorModeGlobal) SetErrorModeGlobal(false);
  } else {
    QCoreApplication::processEvents();  // its last hand-over
  }
  m_thread = nullptr;
}

// Replaces the earlier estimate of HasSubfolders by what is really there: a node left without
// children loses its expand button.
void TPathExplorerVT::sortiereKinder(TVirtualNode* node) {
  TShellItem* d = Daten(node);
  const bool kinder = ChildCount(node) > 0;
  SetHasChildren(node, kinder);
  if (d) d->HasSubfolders = kinder;
  if (kinder) Sort(node, 0, Qt::AscendingOrder);
}

void TPathExplorerVT::SetDataTree(TVirtualNode* node, const QVector<TShellItem>& records) {
  BeginUpdate();
  for (const TShellItem& r : records) {
    if (m_nachPfad.contains(r.AbsoluteIDL)) continue;  // already added by navigation
    auto k = std::make_unique<Knoten>();
    k->d = r;
    TVirtualNode* kind = AddChild(node, std::move(k));
    merke(kind);
    // Gives the child an expand button although it has no children yet; they are read when it is
    // expanded.
    if (r.HasSubfolders) SetHasChildren(kind, true);
  }
  sortiereKinder(node);
  EndUpdate();
}

// Matches children by their relative path, using Mark: 1 is found again, 2 is new, 0 is not
// listed. With children A, B, C and records B, C, D, B and C get 1, D is added with 2, and A keeps
// 0 and is deleted.
void TPathExplorerVT::SetDataTreeUpdate(TVirtualNode* node, const QVector<TShellItem>& records, bool komplett, bool childChild,
                                        bool gestoppt) {
  BeginUpdate();
  const TShellItem* eltern = Daten(node);
  QHash<ShellPfad, TVirtualNode*> kinder;
  for (TVirtualNode* k = GetFirstChild(node); k; k = GetNextSibling(k)) {
    k->Mark = 0;
    kinder.insert(Daten(k)->IDL, k);
  }
  for (const TShellItem& r : records) {
    TVirtualNode* k = kinder.value(r.IDL);
    if (k && k->Mark == 0) {
      TShellItem* d = Daten(k);
      if (komplett) {
        const bool expanded = d->Expanded;
        *d = r;
        // Records come from the thread with Expanded false. Without keeping the old value, a child
        // already read would be shown closed and read again. IsAddNodeByItemIdList does become
        // false, so a child listed once is removed when a later list lacks it.
        d->Expanded = expanded;
        if (r.HasSubfolders) SetHasChildren(k, true);
      } else {
        d->IsAddNodeByItemIdList = false;
      }
      k->Mark = 1;
      continue;
    }
    auto neu = std::make_unique<Knoten>();
    if (komplett) neu->d = r;
    else FillShellItem(neu->d, eltern, r.IDL, nullptr, true, 1);
    neu->d.IsAddNodeByItemIdList = false;
    const bool hat = neu->d.HasSubfolders;
    TVirtualNode* kind = AddChild(node, std::move(neu));
    kind->Mark = 2;
    merke(kind);
    if (hat) SetHasChildren(kind, true);
  }
  // Collected first and deleted afterwards, because deleting a node during the walk would take
  // away the link to its next sibling.
  std::vector<TVirtualNode*> weg;
  for (TVirtualNode* k = GetFirstChild(node); k; k = GetNextSibling(k)) {
    // A child added by navigation stays although it was not listed, for instance a hidden folder
    // while hidden ones are left out.
    if (k->Mark == 1 || k->Mark == 2 || Daten(k)->IsAddNodeByItemIdList) k->Mark = 0;
    else weg.push_back(k);
  }
  for (TVirtualNode* k : weg) DeleteNode(k);
  sortiereKinder(node);
  EndUpdate();
  // After a stop with Esc the update does not go deeper.
  if (childChild && !gestoppt) {
    // Depth first: the expanded children's updates come before anything queued.
    std::vector<LeseAuftrag> auftraege;
    for (TVirtualNode* k = GetFirstChild(node); k; k = GetNextSibling(k))
      if (HasChildren(k) && Expanded(k)) auftraege.push_back({k, true, true, true});
    // With B and C expanded and X waiting, the queue becomes B, C, X. B's own expanded children
    // are later put before C.
    m_auftraege.insert(m_auftraege.begin(), auftraege.begin(), auftraege.end());
  }
}

// --- navigation ---------------------------------------------------------------------------------------------

ShellPfad TPathExplorerVT::GetPPIDLFromName(const QString& pfad) const { return ShellPfadVonName(pfad); }

// Searches depth first through start, its following siblings and what lies below them, ignoring
// case. It knows only nodes already in the tree, and the first match wins if several folders share
// a name.
TVirtualNode* TPathExplorerVT::SucheNodeNachNamen(TVirtualNode* start, const QString& name) const {
  const QString gesucht = name.toUpper();
  for (TVirtualNode* n = start ? start : GetFirst(); n; n = GetNextSibling(n)) {
    const TShellItem* d = Daten(n);
    if (d && d->DisplayName.toUpper() == gesucht) return n;
    if (ChildCount(n) > 0)
      if (TVirtualNode* t = SucheNodeNachNamen(GetFirstChild(n), name)) return t;
  }
  return nullptr;
}

// With a start node, the hit counts only if it is start itself or a later sibling of it.
TVirtualNode* TPathExplorerVT::FolderExists(const ShellPfad& liste, TVirtualNode* start) const {
  TVirtualNode* n = m_nachPfad.value(liste);
  if (!n || !start) return n;
  return n->Parent == start->Parent && n->Index >= start->Index ? n : nullptr;
}

TVirtualNode* TPathExplorerVT::GetNodeFromID(const ShellPfad& liste) const { return liste.IstNil() ? nullptr : m_nachPfad.value(liste); }

// Looks up the path shortened by its last element. The result is null when that folder has no node
// yet, and for a nil path or the root.
TVirtualNode* TPathExplorerVT::GetParentNodeFromID(const ShellPfad& liste) const {
  if (liste.IstNil() || liste.IstWurzel()) return nullptr;
  ShellPfad eltern = liste;
  StripLastIdListItem(eltern);
  return m_nachPfad.value(eltern);
}

// Adds a single child without reading its whole parent. Returns null if the parent has no folder
// object or the item is not a folder.
TVirtualNode* TPathExplorerVT::AddNodeByItemIdList(TVirtualNode* parent, const ShellPfad& item) {
  const TShellItem* pd = parent ? Daten(parent) : nullptr;
  if (!pd || item.IstNil() || !pd->ShellFolder) return nullptr;
  if (SetErrorModeGlobal) SetErrorModeGlobal(true);
  TVirtualNode* kind = nullptr;
  if (pd->ShellFolder->GetAttributesOf(item, ShellAttr::Ordner) & ShellAttr::Ordner) {
    auto k = std::make_unique<Knoten>();
    FillShellItem(k->d, pd, item, nullptr, true, 1);
    k->d.IsAddNodeByItemIdList = true;  // re-reads keep it even when they do not list it
    const bool hat = k->d.HasSubfolders;
    kind = AddChild(parent, std::move(k));
    merke(kind);
    if (hat) SetHasChildren(kind, true);
    sortiereKinder(parent);
  }
  if (SetErrorModeGlobal) SetErrorModeGlobal(false);
  return kind;
}

bool TPathExplorerVT::SetPathFromName(bool expand, const QString& pfad) {
  // Waiting for reads processes events, so a click could ask for another path while one is still
  // being opened; that request is refused.
  if (m_setPathFromIDIsRunning) return false;
  wartecursor(true);
  ShellPfad liste = GetPPIDLFromName(pfad);
  // A text that is no path may still be the display name of a node in the tree. If that fails too,
  // liste stays nil and SetPathFromID returns false.
  if (liste.IstNil())
    if (TVirtualNode* n = SucheNodeNachNamen(nullptr, pfad)) liste = Daten(n)->AbsoluteIDL;
  wartecursor(false);
  return SetPathFromID(expand, liste);
}

// Opens the ancestors from the top down, each serving as parent for the next, and then selects the
// target. An ancestor the listing left out is added singly. If one cannot be added the walk stops,
// and only a target already in the map can be selected.
bool TPathExplorerVT::SetPathFromID(bool, const ShellPfad& liste) {
  if (m_setPathFromIDIsRunning || liste.IstNil()) return false;
  m_setPathFromIDIsRunning = true;
  BeginUpdate();
  // Makes DoExpanding wait for the complete read of each ancestor, instead of stopping the running
  // one as it does for a click.
  WaitReadShellItemListThreadOnExpand = true;
  TVirtualNode* eltern = GetFirst();
  TVirtualNode* ziel = nullptr;
  bool weg = true;
  if (!liste.IstWurzel()) {
    for (const ShellPfad& vorfahr : IdListParentChain(liste)) {
      TVirtualNode* n = m_nachPfad.value(vorfahr);
      if (!n) n = AddNodeByItemIdList(eltern, CopyLastIdListItem(vorfahr));
      if (!n) {
        weg = false;
        break;
      }
      SetExpanded(n, true);
      // False means that the tree no longer exists, hence the bare return without EndUpdate or
      // resetting the flags.
      if (!WaitReadShellItemListThread()) return false;
      eltern = n;
    }
  }
  ziel = m_nachPfad.value(liste);
  if (!ziel && weg) ziel = AddNodeByItemIdList(eltern, CopyLastIdListItem(liste));
  // The update has to end before the selection, because DoFocusChange scrolls only when no update
  // is open.
  EndUpdate();
  WaitReadShellItemListThreadOnExpand = false;
  if (ziel) {
    selectionModel()->setCurrentIndex(IndexVon(ziel), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ScrollIntoView(ziel, false);
    // The width of the new names may bring the horizontal scroll bar only later; scroll again then.
    QTimer::singleShot(0, this, [this, ziel] {
      if (NodeExists(ziel) && FocusedNode() == ziel) ScrollIntoView(ziel, false);
    });
  }
  m_setPathFromIDIsRunning = false;
  return ziel != nullptr;
}

// Expanded in the record means that the children have been read, not that the node is open.
// Therefore a node is read on its first expansion only, and later ones return early.
void TPathExplorerVT::DoExpanding(TVirtualNode* node, bool& erlaubt) {
  TVirtualStringTree::DoExpanding(node, erlaubt);
  TShellItem* d = Daten(node);
  if (!d || d->Expanded) return;
  if (!WaitReadShellItemListThreadOnExpand) StoppReadShellItemListThread();
  // Set before the read, because the waiting below processes events and could otherwise start the
  // same read a second time.
  d->Expanded = true;
  if (!m_ueberwacht.contains(node)) {
    m_ueberwacht.push_back(node);
    aktualisiereUeberwachung();
  }
  // A wait that outlived the tree leaves at once.
  if (ChildCount(node) > 0) {
    // Navigation may already have added single children. The short update keeps them and adds the
    // others, without fetching known records again.
    UpdateNodeChilds(false, false, node);
    if (WaitReadShellItemListThreadOnExpand) (void)WaitReadShellItemListThread();
  } else {
    ReadNodeChilds(node);
    if (WaitReadShellItemListThreadOnExpand) (void)WaitReadShellItemListThread();
    else (void)WaitReadShellItemListThreadNode(node);
  }
}

void TPathExplorerVT::DoCollapsed(TVirtualNode* node) {
  TVirtualStringTree::DoCollapsed(node);
  // Only a node that was being watched makes it necessary to renew the watches.
  if (m_ueberwacht.removeAll(node)) aktualisiereUeberwachung();
  // The focus does not stay hidden below a collapsed node.
  TVirtualNode* f = FocusedNode();
  // Goes up from the focused node; if the collapsed node is among its ancestors, the focus moves
  // to that one.
  for (TVirtualNode* p = f ? NodeParent(f) : nullptr; p; p = NodeParent(p))
    if (p == node) {
      selectionModel()->setCurrentIndex(IndexVon(node), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      break;
    }
}

// Keeps the previous node for DoFocusChange, which uses it to close the branch being left.
void TPathExplorerVT::DoFocusChanging(TVirtualNode* alt, TVirtualNode*) { m_alterFokus = alt; }

void TPathExplorerVT::DoFocusChange(TVirtualNode* node, int spalte) {
  if (!node) return;
  TShellItem* d = Daten(node);
  if (d) {
    AktCanPaste = d->Attr & ShellAttr::Dateisystem;
    // The display name is the default for all three; the parsing name and the file path replace it
    // below where they exist.
    AktDisplayName = AktFolderPARSING = AktFolder = d->DisplayName;
    XPZipDateiAktivName.clear();
    XPZipDateiAktivOrdner.clear();
    XPZipDateiAktiv = false;
    if (d->ShellFolder) {
      const QString parsen = ShellDesktop()->GetDisplayNameOf(d->AbsoluteIDL, ShellName::ZumParsen);
      AktFolderPARSING = parsen.isEmpty() ? d->DisplayName : parsen;
      const QString pfad = d->AbsoluteIDL.DateiPfad();
      AktCanPaste = !pfad.isEmpty();
      AktFolder = pfad.isEmpty() ? d->DisplayName : pfad;
      // AktFolder ends in a slash, which is not doubled: "/home" becomes "/home/", while "/" stays
      // as it is.
      if (!AktFolder.isEmpty() && !AktFolder.endsWith(u'/')) AktFolder += u'/';
      FolderAbsolutePItemIdList = d->AbsoluteIDL;
      FolderPItemIdList = d->IDL;
      FolderShellFolder = d->ShellFolder;
      const TShellItem* pd = Daten(NodeParent(node));
      ParentFolderShellFolder = pd && pd->ShellFolder ? pd->ShellFolder : ShellDesktop();
    }
  }
  // Focus changes during ShowTree are not passed on to the base class; the fields above are set
  // all the same.
  if (m_showTreeFertig) TVirtualStringTree::DoFocusChange(node, spalte);
  // Holding Shift, or a change made while notifications are processed, leaves the branches as they
  // are.
  if (!tastenStatus().gedrueckt(Taste::Umschalt) && !m_shellNotifyTimmerRunning) {
    TVirtualNode* alt = m_alterFokus;
    if (OrdnerAutoExpand && alt && alt != node && NodeExists(alt)) {
      TVirtualNode* oben = alt;
      // Climbs from the old node, with oben one step below p. If the focus moves from A1, a child
      // of A, to A's sibling B, the second step finds the common parent and closes A. If it moves
      // to an ancestor of the old node, only the old node is closed. Going down into a child
      // closes nothing.
      for (TVirtualNode* p = NodeParent(alt); p; oben = p, p = NodeParent(p)) {
        if (p == node) {
          SetExpanded(alt, false);
          break;
        }
        if (p == NodeParent(node)) {
          SetExpanded(oben, false);
          break;
        }
      }
    }
    m_alterFokus = nullptr;
    if (UpdateCount() == 0) ScrollIntoView(node, false);
    if (OrdnerAutoExpand && !Expanded(node)) SetExpanded(node, true);
  }
  Change(node);
}

// The front of VerlaufZ is the current node, followed by at most 19 earlier ones. A normal focus
// change discards the way forward; one caused by the two history methods records nothing, as they
// move the entries themselves.
void TPathExplorerVT::Change(TVirtualNode* node) {
  if (!node) return;
  if (!m_verlaufClickActiv) {
    VerlaufV.clear();
    VerlaufZ.prepend(node);
    while (VerlaufZ.size() > 20) VerlaufZ.removeLast();
  }
  if (ComboBoxUpdateActiv) ComboBoxVTNodesUpdate();
}

// With VerlaufZ C, B, A and index 2, A is selected, VerlaufZ shrinks to A, and VerlaufV receives
// B, C, the nearest step first.
void TPathExplorerVT::PopupMenuZurueckVT(int index) {
  if (index < 0 || index >= VerlaufZ.size()) return;
  m_verlaufClickActiv = true;
  TVirtualNode* ziel = VerlaufZ[index];
  if (NodeExists(ziel)) selectionModel()->setCurrentIndex(IndexVon(ziel), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  for (int i = 0; i < index; ++i) VerlaufV.prepend(VerlaufZ[i]);
  VerlaufZ.erase(VerlaufZ.begin(), VerlaufZ.begin() + index);
  m_verlaufClickActiv = false;
}

// The reverse of PopupMenuZurueckVT. With VerlaufZ A, VerlaufV B, C and index 1, C is selected and
// VerlaufZ becomes C, B, A. The target itself moves too, since the current node has to stand at
// the front, hence index + 1 entries.
void TPathExplorerVT::PopupMenuVorVT(int index) {
  if (index < 0 || index >= VerlaufV.size()) return;
  m_verlaufClickActiv = true;
  TVirtualNode* ziel = VerlaufV[index];
  if (NodeExists(ziel)) selectionModel()->setCurrentIndex(IndexVon(ziel), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  for (int i = 0; i <= index; ++i) VerlaufZ.prepend(VerlaufV[i]);
  VerlaufV.erase(VerlaufV.begin(), VerlaufV.begin() + index + 1);
  m_verlaufClickActiv = false;
}
