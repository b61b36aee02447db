/*
 * Shows a tree of nodes that the widget owns itself in a Qt tree view, with texts, pictures and
 * colours asked from handlers. The nodes hang below the hidden m_wurzel; changes go through
 * TVirtualBaumModell, which informs the view and keeps Index equal to the position, and freigeben
 * ends a node's life. Key, mouse and editor overrides choose between selecting, dragging, renaming
 * and toggling, sharing FirstMouseDown, the rename timer and the time of the last release. The
 * selection is read as runs of rows or, after SetzeFlagAuswahl, kept as flags of the top-level
 * rows.
 */
#include "common/VirtualStringTree.h"

#include "common/FlagAuswahl.h"
#include "common/ZeilenAuswahl.h"

#include "platform/TastenStatus.h"
#include "platform/Uhr.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStatusTipEvent>
#include <QStyledItemDelegate>
#include <QStyleOption>
#include <QTimer>
#include <algorithm>
#include <unordered_set>

// One switch for the trees of the whole program: while it is false, none of them records width
// changes.
bool TVirtualStringTree::SpaltenBreitenAufzeichnen = true;

namespace {
// Shared by the trees, so a release over one of them also counts in the click timing of another.
// Same clock as uhr().tickMs().
qint64 g_letzteMausFreigabe = 0;

// Switches the column width recording off for the lifetime of one fit or restore.
struct OhneBreitenAufzeichnung {
  // Keeps the earlier value instead of assuming true, so guards can be nested. The initialiser
  // runs before the constructor body switches the flag off.
  bool vorher = TVirtualStringTree::SpaltenBreitenAufzeichnen;
  OhneBreitenAufzeichnung() { TVirtualStringTree::SpaltenBreitenAufzeichnen = false; }
  ~OhneBreitenAufzeichnung() { TVirtualStringTree::SpaltenBreitenAufzeichnen = vorher; }
};

// Index must equal the position in Kinder: sibling steps, model indexes and the selection rely on
// it. Callers pass the first position that moved, since the ones before it are still right.
void nummeriere(TVirtualNode* parent, size_t ab = 0) {
  for (size_t i = ab; i < parent->Kinder.size(); ++i) parent->Kinder[i]->Index = int(i);
}
} // namespace

// The model is only the view's window onto the nodes; the tree owns them.
class TVirtualBaumModell : public QAbstractItemModel {
public:
  explicit TVirtualBaumModell(TVirtualStringTree* baum) : QAbstractItemModel(baum), m_baum(baum) {}

  // An invalid index stands for the top of the tree, m_wurzel. A valid one carries the node's
  // address and may be used only as long as that node lives.
  TVirtualNode* node(const QModelIndex& i) const {
    return i.isValid() ? static_cast<TVirtualNode*>(i.internalPointer()) : m_baum->m_wurzel.get();
  }
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
    TVirtualNode* p = node(parent);
    if (row < 0 || column < 0 || row >= int(p->Kinder.size()) || column >= columnCount()) return {};
    return createIndex(row, column, p->Kinder[size_t(row)]);
  }
  QModelIndex parent(const QModelIndex& child) const override {
    if (!child.isValid()) return {};
    // A list has no node below the top: views ask for parents of every range
    // of a selection at each paint, and the nodes lie all over the heap.
    if (m_baum->m_unterKnoten == 0) return {};
    // Top-level nodes hang below m_wurzel, which the view must not see, so they report no parent.
    // The index returned names column 0, the only column that has children.
    TVirtualNode* p = node(child)->Parent;
    if (!p || p == m_baum->m_wurzel.get()) return {};
    return createIndex(p->Index, 0, p);
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    if (parent.column() > 0) return 0;
    return int(node(parent)->Kinder.size());
  }
  int columnCount(const QModelIndex& = {}) const override { return std::max(1, int(m_texte.size())); }
  bool hasChildren(const QModelIndex& parent = {}) const override {
    if (parent.column() > 0) return false;
    const TVirtualNode* n = node(parent);
    // A node may claim children before it has any: the flag gives it an expand button while
    // rowCount is still 0, and OnExpanding can fill it when it is opened.
    return !n->Kinder.empty() || (parent.isValid() && n->HasChildren);
  }
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    // The invalid index is the empty area of the view, where drops have to be allowed separately.
    if (!i.isValid()) return Qt::ItemIsDropEnabled;
    const Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
                            Qt::ItemIsDropEnabled;
    return m_baum->CheckSupport() && i.column() == 0 ? f | Qt::ItemIsUserCheckable : f;
  }
  QVariant data(const QModelIndex& i, int role) const override {
    if (!i.isValid()) return {};
    TVirtualNode* n = node(i);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
      QString text;
      // The handler learns whether the text is for display or for the editor, so an editor can
      // start with something other than what the cell shows.
      if (m_baum->OnGetText)
        m_baum->OnGetText(m_baum, n, i.column(), role == Qt::EditRole ? TTextArt::Bearbeiten : TTextArt::Normal, text);
      return text;
    }
    case Qt::DecorationRole: {
      if (!m_baum->OnGetImage) return {};
      // The constructor calls setModel before it creates m_auswahl, so the model has to cope
      // without it.
      const bool ausgewaehlt = m_baum->m_auswahl && m_baum->m_auswahl->Enthaelt(i);
      QIcon bild = m_baum->OnGetImage(m_baum, n, i.column(), ausgewaehlt ? TBildArt::Ausgewaehlt : TBildArt::Normal);
      return bild.isNull() ? QVariant() : QVariant(bild);
    }
    case Qt::ToolTipRole: {
      if (!m_baum->OnGetHint) return {};
      QString hinweis;
      m_baum->OnGetHint(m_baum, n, i.column(), hinweis);
      return hinweis.isEmpty() ? QVariant() : QVariant(hinweis);
    }
    case Qt::ForegroundRole:
    case Qt::FontRole: {
      // Colour and font come from the same handler, which is asked once per role. Only a value the
      // handler changed is returned; otherwise the view keeps its own default.
      if (!m_baum->OnPaintText) return {};
      QColor farbe = m_baum->palette().color(QPalette::Text);
      QFont schrift = m_baum->font();
      m_baum->OnPaintText(m_baum, n, i.column(), farbe, schrift);
      if (role == Qt::FontRole) return schrift == m_baum->font() ? QVariant() : QVariant(schrift);
      return farbe == m_baum->palette().color(QPalette::Text) ? QVariant() : QVariant(farbe);
    }
    case Qt::TextAlignmentRole:
      return ausrichtung(i.column());
    case Qt::CheckStateRole:
      if (!m_baum->CheckSupport() || i.column() != 0) return {};
      // The check is the selection itself, shown as a box, so there is no second state to keep in
      // step.
      return m_baum->m_auswahl && m_baum->m_auswahl->Enthaelt(i) ? Qt::Checked : Qt::Unchecked;
    default:
      return {};
    }
  }
  QVariant ausrichtung(int spalte) const {
    // Left is the default and gives no value. The others travel as an int with vertical centring
    // added, the form in which ZellTextAbgeschnitten reads them back.
    const Qt::Alignment a = m_baum->ColumnAlignment(spalte);
    return a == Qt::AlignLeft ? QVariant() : QVariant(int(a | Qt::AlignVCenter));
  }
  bool setData(const QModelIndex& i, const QVariant& wert, int role) override {
    if (i.isValid() && role == Qt::CheckStateRole && m_baum->CheckSupport()) {
      // Ticking goes through SetSelected, so with single selection a new tick clears the other
      // rows.
      m_baum->SetSelected(node(i), wert.toInt() == Qt::Checked);
      Q_EMIT dataChanged(i, i);
      return true;
    }
    if (!i.isValid() || role != Qt::EditRole) return false;
    // The model keeps no text. The owner has to store the new one in OnNewText, since the repaint
    // caused below asks OnGetText again.
    if (m_baum->OnNewText) m_baum->OnNewText(m_baum, node(i), i.column(), wert.toString());
    Q_EMIT dataChanged(i, i);
    return true;
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || section < 0 || section >= int(m_texte.size())) return {};
    if (role == Qt::TextAlignmentRole) return ausrichtung(section);
    if (role == Qt::DecorationRole) {
      // The check box takes the picture place of the first column and hides a picture set there
      // with SetColumnImage.
      if (section == 0 && m_baum->HeaderCheckBox()) return m_baum->HeaderCheckBoxIcon();
      const QIcon bild = m_baum->ColumnImage(section);
      return bild.isNull() ? QVariant() : QVariant(bild);
    }
    if (role != Qt::DisplayRole) return {};
    return m_texte[size_t(section)];
  }
  bool setHeaderData(int section, Qt::Orientation o, const QVariant& wert, int role) override {
    if (o != Qt::Horizontal || role != Qt::DecorationRole || section < 0 || section >= columnCount()) return false;
    m_baum->SetColumnImage(section, wert.value<QIcon>());
    return true;
  }
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction; }

  // Takes Index as the row, so the result is wrong between a move within Kinder and the next
  // nummeriere.
  QModelIndex indexVon(const TVirtualNode* n, int spalte) const {
    if (!n || n == m_baum->m_wurzel.get()) return {};
    return createIndex(n->Index, spalte, const_cast<TVirtualNode*>(n));
  }
  void fuegeEin(TVirtualNode* parent, int pos, std::unique_ptr<TVirtualNode> n) {
    // Qt wants the announcement before the data change, so it is built from the old state. After
    // release() the tree holds the node by raw pointer until freigeben deletes it.
    beginInsertRows(indexVon(parent, 0), pos, pos);
    if (parent != m_baum->m_wurzel.get()) ++m_baum->m_unterKnoten;
    n->Parent = parent;
    parent->Kinder.insert(parent->Kinder.begin() + pos, n.release());
    nummeriere(parent, size_t(pos));
    endInsertRows();
  }
  void entferne(TVirtualNode* n) {
    TVirtualNode* p = n->Parent;
    beginRemoveRows(indexVon(p, 0), n->Index, n->Index);
    const size_t pos = size_t(n->Index);
    p->Kinder.erase(p->Kinder.begin() + long(pos));
    nummeriere(p, pos);
    endRemoveRows();
    // Only now: the model still asks removed indexes for their parents up to here.
    m_baum->freigeben(n);
  }
  void entferneKinder(TVirtualNode* p, int ab = 0) {
    if (int(p->Kinder.size()) <= ab) return;
    beginRemoveRows(indexVon(p, 0), ab, int(p->Kinder.size()) - 1);
    // The rows leave the list first and are freed after endRemoveRows, as in entferne. Only the
    // tail goes, so the Index values of the remaining rows stay right.
    std::vector<TVirtualNode*> kinder(p->Kinder.begin() + ab, p->Kinder.end());
    p->Kinder.resize(size_t(ab));
    endRemoveRows();
    for (TVirtualNode* k : kinder) m_baum->freigeben(k);
  }
  void fuegeAnEin(TVirtualNode* p, std::vector<std::unique_ptr<TVirtualNode>> neu) {
    if (neu.empty()) return;
    const int ab = int(p->Kinder.size());
    beginInsertRows(indexVon(p, 0), ab, ab + int(neu.size()) - 1);
    // Counts just the nodes passed in. They must not bring children of their own, or freigeben
    // would later subtract more than was added.
    if (p != m_baum->m_wurzel.get()) m_baum->m_unterKnoten += int(neu.size());
    // Grown by at least an eighth: a list of a million rows is not moved for each row appended.
    if (p->Kinder.capacity() < p->Kinder.size() + neu.size())
      p->Kinder.reserve(std::max(p->Kinder.size() + neu.size(), p->Kinder.size() + p->Kinder.size() / 8));
    for (auto& n : neu) {
      n->Parent = p;
      p->Kinder.push_back(n.release());
    }
    nummeriere(p, size_t(ab));
    endInsertRows();
  }
  // Reorders the children of p through umordnen and carries the selection and the persistent
  // indexes along. umordnen may only permute the vector: the steps below look for the same nodes
  // in new places, and a lost or added one would upset rows and counters.
  template <class Umordnung> void ordne(TVirtualNode* p, Umordnung umordnen) {
    if (p->Kinder.size() < 2) return;
    // The selection goes through the sort as its nodes and comes back as one
    // range per stretch of neighbours: Qt would hold a persistent index per
    // selected cell and move each.
    QItemSelectionModel* auswahl = m_baum->selectionModel();
    // Flags exist for top-level rows only, so sorting deeper children leaves them alone.
    TFlagAuswahl* flags = p == m_baum->m_wurzel.get() ? m_baum->m_flagAuswahl : nullptr;
    std::vector<char> flagsAlt;
    std::vector<TVirtualNode*> markiert;
    if (flags) {
      flagsAlt = flags->Herausnehmen();
    } else if (auswahl && auswahl->hasSelection()) {
      markiert = m_baum->GetSortedSelection();
      // The selection is only set aside; without the blocker its listeners would see it vanish and
      // come back.
      const QSignalBlocker still(auswahl);
      auswahl->clearSelection();
    }
    const QModelIndex pi = indexVon(p, 0);
    Q_EMIT layoutAboutToBeChanged({QPersistentModelIndex(pi)}, QAbstractItemModel::VerticalSortHint);
    umordnen(p->Kinder);
    if (flags) {
      // Each node still knows its row before the sort: the flags follow it.
      std::vector<char> flagsNeu(p->Kinder.size(), 0);
      // With B marked in row 0 and A unmarked in row 1, sorting gives A, B: flagsNeu[0] takes
      // flagsAlt[1] = 0 and flagsNeu[1] takes flagsAlt[0] = 1.
      for (size_t i = 0; i < p->Kinder.size(); ++i) {
        const size_t vorher = size_t(p->Kinder[i]->Index);
        flagsNeu[i] = vorher < flagsAlt.size() ? flagsAlt[vorher] : 0;
      }
      flags->Zurueck(std::move(flagsNeu));
    }
    QModelIndexList alt;
    for (const QModelIndex& i : persistentIndexList())
      if (i.parent() == pi) alt << i;
    // Has to follow the flag transfer, which reads the old Index, and to precede the persistent
    // indexes and zeilenVon, which need the new one.
    nummeriere(p);
    QModelIndexList neu;
    for (const QModelIndex& i : alt) {
      TVirtualNode* n = static_cast<TVirtualNode*>(i.internalPointer());
      neu << createIndex(n->Index, i.column(), n);
    }
    changePersistentIndexList(alt, neu);
    if (!markiert.empty()) {
      // Before layoutChanged, which tells every reader of the selection.
      const QSignalBlocker still(auswahl);
      auswahl->select(zeilenVon(markiert), QItemSelectionModel::ClearAndSelect);
    }
    Q_EMIT layoutChanged({QPersistentModelIndex(pi)}, QAbstractItemModel::VerticalSortHint);
  }
  // Whole rows of the nodes, one range for each stretch of neighbouring siblings.
  QItemSelection zeilenVon(std::vector<TVirtualNode*> knoten) const {
    // Sorting by parent and row brings neighbours together: rows 2, 3, 4 and 7 below one parent
    // become the ranges 2 to 4 and 7. Parents are ordered by address, which serves only for
    // grouping.
    std::sort(knoten.begin(), knoten.end(), [](const TVirtualNode* a, const TVirtualNode* b) {
      return a->Parent != b->Parent ? std::less<>()(a->Parent, b->Parent) : a->Index < b->Index;
    });
    QItemSelection zeilen;
    const int letzte = columnCount() - 1;
    for (size_t i = 0; i < knoten.size();) {
      size_t j = i;
      while (j + 1 < knoten.size() && knoten[j + 1]->Parent == knoten[i]->Parent && knoten[j + 1]->Index == knoten[j]->Index + 1) ++j;
      zeilen.append(QItemSelectionRange(indexVon(knoten[i], 0), indexVon(knoten[j], letzte)));
      i = j + 1;
    }
    return zeilen;
  }
  void setzeSpalten(const std::vector<QString>& texte) {
    // columnCount never falls below 1, so the first text only renames the column already there (1
    // to 1), and the second one inserts column 1 (1 to 2).
    const int alt = columnCount(), neu = std::max(1, int(texte.size()));
    if (neu > alt) {
      beginInsertColumns({}, alt, neu - 1);
      m_texte = texte;
      endInsertColumns();
    } else {
      m_texte = texte;
      Q_EMIT headerDataChanged(Qt::Horizontal, 0, neu - 1);
    }
  }
  // Null and m_wurzel have no valid index, so no signal goes out for them.
  void geaendert(const TVirtualNode* n) {
    const QModelIndex a = indexVon(n, 0), b = indexVon(n, columnCount() - 1);
    if (a.isValid()) Q_EMIT dataChanged(a, b);
  }
  // tun may change the nodes freely between the two calls. The view forgets its open nodes and its
  // selection at the reset.
  void zuruecksetzen(const std::function<void()>& tun) {
    beginResetModel();
    tun();
    endResetModel();
  }

private:
  TVirtualStringTree* m_baum;
  std::vector<QString> m_texte;
};

TVirtualStringTree::TVirtualStringTree(QWidget* parent)
    : QTreeView(parent), m_wurzel(std::make_unique<TVirtualNode>()), m_bearbeitungsTimer(new QTimer(this)) {
  // The program's own defaults come before everything else the tree sets up.
  FirstMouseDown = true;
  StandardUpdateActionActive = false;
  DragBeginFirstMouseDown = false;
  FEditSelStart = FEditSelLength = -1;
  // Resets the program-wide switch, so a tree created while an OhneBreitenAufzeichnung is alive
  // turns the recording on again.
  SpaltenBreitenAufzeichnen = true;

  m_modell = new TVirtualBaumModell(this);
  setModel(m_modell);
  m_auswahl = new TZeilenAuswahl(this);
  setHeaderHidden(true);
  // The view measures one row and takes its height for the others, which spares long lists the
  // measuring of each row.
  setUniformRowHeights(true);
  header()->setStretchLastSection(false);
  // At first only the edit key opens an editor. Renaming by click also needs SelectedClicked,
  // which the owner has to add; mousePressEvent tests for it.
  setEditTriggers(QAbstractItemView::EditKeyPressed);
  m_bearbeitungsTimer->setSingleShot(true);
  connect(m_bearbeitungsTimer, &QTimer::timeout, this, [this] {
    // The focus may have moved on during the delay; then nothing is renamed.
    if (m_bearbeitungsIndex.isValid() && m_bearbeitungsIndex == currentIndex())
      EditNode(NodeVon(m_bearbeitungsIndex), m_bearbeitungsIndex.column());
  });
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& i) {
    TVirtualNode* n = NodeVon(i);
    // The signal comes after the view has opened the node. SetExpanded has asked DoExpanding by
    // then and OrdneKinder merely restores, so both set m_eigenesAufklappen. In other cases the
    // question is put here, and a refusal closes the node again.
    if (!m_eigenesAufklappen) {
      bool erlaubt = true;
      DoExpanding(n, erlaubt);
      if (!erlaubt) {
        collapse(i);
        return;
      }
    }
    if (OnExpanded) OnExpanded(this, n);
  });
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& i) { DoCollapsed(NodeVon(i)); });
  connect(header(), &QHeaderView::sectionResized, this, [this](int spalte, int alt, int neu) {
    if (!SpaltenBreitenAufzeichnen || alt == neu || spalte < 0 || spalte >= int(m_spalten.size())) return;
    Spalte& s = m_spalten[size_t(spalte)];
    // While FFirstWidth is set the new width is stored, later the one before the change: 80 to 120
    // stores 120, then 120 to 150 stores 120 again, and RestoreLastWidth leads back to 120.
    s.LastWidth = s.FFirstWidth ? neu : alt;
    s.FFirstWidth = false;
  });
  // A double click on a divider fits the column; that must not count as the user's width.
  disconnect(header(), SIGNAL(sectionHandleDoubleClicked(int)), this, nullptr);
  connect(header(), &QHeaderView::sectionHandleDoubleClicked, this, [this](int spalte) {
    OhneBreitenAufzeichnung aus;
    resizeColumnToContents(spalte);
  });
}

TVirtualStringTree::~TVirtualStringTree() {
  m_bearbeitungsTimer->stop();
  // Handlers may hold on to the tree's state; free the records while it is whole.
  for (TVirtualNode* k : m_wurzel->Kinder) freigeben(k);
  m_wurzel->Kinder.clear();
}

qint64 TVirtualStringTree::LetzteMausFreigabe() { return g_letzteMausFreigabe; }

// Without a handler the text goes out as a status tip event, which Qt passes up to the window. An
// empty text clears the hint.
void TVirtualStringTree::setzeHinweis(const QString& text) {
  if (OnHinweis) {
    OnHinweis(text);
    return;
  }
  QStatusTipEvent e(text);
  QCoreApplication::sendEvent(this, &e);
}

// --- standard edit actions -------------------------------------------------------

bool TVirtualStringTree::standardAktionVon(QKeyEvent* e, TStandardAktion& aktion) {
  // matches follows the key bindings of the platform, so several combinations can lead to one
  // action. aktion keeps its value when the result is false.
  if (e->matches(QKeySequence::Cut)) aktion = TStandardAktion::Ausschneiden;
  else if (e->matches(QKeySequence::Copy)) aktion = TStandardAktion::Kopieren;
  else if (e->matches(QKeySequence::Paste)) aktion = TStandardAktion::Einfuegen;
  else if (e->matches(QKeySequence::Delete)) aktion = TStandardAktion::Loeschen;
  else if (e->matches(QKeySequence::SelectAll)) aktion = TStandardAktion::AllesMarkieren;
  else return false;
  return true;
}

bool TVirtualStringTree::UpdateAction(TStandardAktion aktion, bool& aktiv) const {
  // False means that the tree is not responsible, and aktiv keeps its value. Only with true does
  // aktiv say whether the action is possible.
  if (!hasFocus() || !StandardUpdateActionActive) return false;
  switch (aktion) {
  case TStandardAktion::Ausschneiden:
  case TStandardAktion::Kopieren:
  case TStandardAktion::Loeschen:
    aktiv = SelectedCount() > 0;
    break;
  case TStandardAktion::Einfuegen:
    aktiv = true;
    break;
  case TStandardAktion::AllesMarkieren:
    // Relies on the order of Qt's enum, where NoSelection and SingleSelection come before
    // MultiSelection.
    aktiv = selectionMode() >= QAbstractItemView::MultiSelection && GetFirstVisible() != nullptr;
    break;
  }
  return true;
}

bool TVirtualStringTree::ExecuteAction(TStandardAktion aktion) {
  if (!StandardUpdateActionActive) return false;
  // A tree without edit triggers counts as read-only: cutting and deleting are refused, copying
  // still works.
  const bool nurLesen = editTriggers() == QAbstractItemView::NoEditTriggers;
  // Joins the texts of column 0 of the selected nodes in tree order, one per line. Cutting calls
  // it before the nodes go, since OnGetText needs them.
  auto kopiereTexte = [this] {
    QStringList zeilen;
    for (TVirtualNode* n : GetSortedSelection()) zeilen << model()->data(IndexVon(n), Qt::DisplayRole).toString();
    QApplication::clipboard()->setText(zeilen.join(QLatin1Char('\n')));
  };
  switch (aktion) {
  case TStandardAktion::AllesMarkieren:
    selectAll();
    return true;
  case TStandardAktion::Kopieren:
    kopiereTexte();
    return true;
  case TStandardAktion::Ausschneiden:
  case TStandardAktion::Loeschen:
    if (nurLesen) return false;
    if (aktion == TStandardAktion::Ausschneiden) kopiereTexte();
    for (TVirtualNode* n : GetSortedSelection()) DeleteNode(n);
    return true;
  case TStandardAktion::Einfuegen:
    return false;  // the tree has no node clipboard of its own
  }
  return false;
}

// Takes over behaviour only; columns, nodes and handlers stay as they are.
void TVirtualStringTree::Assign(const TVirtualStringTree& q) {
  setDragDropMode(q.dragDropMode());
  DragBeginFirstMouseDown = q.DragBeginFirstMouseDown;
  setEnabled(q.isEnabled());
  EditDelay = q.EditDelay;
  StandardUpdateActionActive = q.StandardUpdateActionActive;
  setSelectionMode(q.selectionMode());
  setEditTriggers(q.editTriggers());
}

// --- keys, focus and mouse -----------------------------------------------------------

bool TVirtualStringTree::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    TStandardAktion a;
    // Only a tree that serves the standard actions takes their keys from the form.
    if (standardAktionVon(static_cast<QKeyEvent*>(e), a) && StandardUpdateActionActive) {
      // An accepted override makes Qt deliver the key to keyPressEvent as a normal press instead
      // of triggering a shortcut of the window.
      e->accept();
      return true;
    }
  }
  return QTreeView::event(e);
}

void TVirtualStringTree::keyPressEvent(QKeyEvent* e) {
  // A key press shows that the tree already has the focus, so the next click is an ordinary one.
  FirstMouseDown = false;
  TStandardAktion a;
  if (standardAktionVon(e, a)) {
    // A standard key that was not carried out is ignored instead of going to QTreeView, so that a
    // parent widget can use it.
    if (StandardUpdateActionActive && ExecuteAction(a)) e->accept();
    else e->ignore();
    return;
  }
  QTreeView::keyPressEvent(e);
}

// Leaving the tree sets FirstMouseDown again: the next press counts as the one that brings the
// focus back and neither renames nor, without DragBeginFirstMouseDown, drags.
void TVirtualStringTree::focusOutEvent(QFocusEvent* e) {
  // A popup menu of the tree itself does not count as leaving it.
  if (e->reason() != Qt::PopupFocusReason) FirstMouseDown = true;
  QTreeView::focusOutEvent(e);
}

bool TVirtualStringTree::aufKnopf(const QModelIndex& index, const QPoint& p) const {
  if (!index.isValid() || index.column() != 0) return false;
  const QRect r = visualRect(index);
  // The button lies in the strip of one indentation before the cell: for a cell from x = 40 and an
  // indentation of 20 that is 20 to 39. In a right-to-left layout the strip follows the right
  // edge.
  const int links = isRightToLeft() ? r.right() + 1 : r.left() - indentation();
  return p.x() >= links && p.x() < links + indentation() && p.y() >= r.top() && p.y() <= r.bottom();
}

void TVirtualStringTree::mousePressEvent(QMouseEvent* e) {
  // Kept before FirstMouseDown is cleared below, because renaming and dragging are decided by the
  // old value.
  const bool erstes = FirstMouseDown;
  m_bearbeitungsTimer->stop();
  const QModelIndex index = indexAt(e->position().toPoint());
  const QModelIndex spalte0 = index.siblingAtColumn(0);

  // With OnNodeExpandedStateEx the shown state may differ from the view's own, so the view must
  // not handle this press; ToggleNode decides by what is shown.
  if (OnNodeExpandedStateEx && e->button() == Qt::LeftButton && aufKnopf(spalte0, e->position().toPoint()) &&
      model()->hasChildren(spalte0)) {
    FirstMouseDown = false;
    ToggleNode(NodeVon(spalte0));
    e->accept();
    return;
  }

  // A click on the label of the node that already has the focus and the selection
  // may start renaming; never from the click that brings the focus back.
  bool bearbeiten = false;
  if (!erstes && e->button() == Qt::LeftButton && e->modifiers() == Qt::NoModifier && index.isValid() &&
      index == currentIndex() && Selected(NodeVon(index)) && !aufKnopf(index, e->position().toPoint())) {
    // Above 500 each press that meets the conditions qualifies. Otherwise the time since the last
    // release must lie between the delay and five times the delay: for EditDelay 400, more than
    // 400 and less than 2000 ms.
    if (EditDelay > 500) {
      bearbeiten = true;
    } else {
      const qint64 seit = uhr().tickMs() - g_letzteMausFreigabe;
      bearbeiten = seit > EditDelay && seit < 5 * qint64(EditDelay);
    }
  }
  FirstMouseDown = false;
  // startDrag asks this later: the press that brings the focus may start a drag only with
  // DragBeginFirstMouseDown.
  m_ziehenErlaubt = !erstes || DragBeginFirstMouseDown;
  m_gedruecktMarkiert = QPersistentModelIndex();
  // Set before the base class runs, because its press handling asks selectionCommand, which reads
  // this. With Ctrl or Shift it stays empty and Qt's usual rules apply.
  if (m_flagAuswahl && index.isValid() && !(e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) &&
      Selected(NodeVon(index)))
    m_gedruecktMarkiert = index;
  QTreeView::mousePressEvent(e);
  // Renaming is only scheduled here: a double click, a drag or another press within the delay
  // stops the timer.
  if (bearbeiten && (editTriggers() & QAbstractItemView::SelectedClicked)) {
    m_bearbeitungsIndex = index;
    m_bearbeitungsTimer->start(std::max(1, EditDelay));
  }
}

void TVirtualStringTree::mouseReleaseEvent(QMouseEvent* e) {
  // The base class comes first, since its release handling asks selectionCommand, which still
  // needs m_gedruecktMarkiert.
  QTreeView::mouseReleaseEvent(e);
  m_gedruecktMarkiert = QPersistentModelIndex();
  g_letzteMausFreigabe = uhr().tickMs();
}

void TVirtualStringTree::mouseDoubleClickEvent(QMouseEvent* e) {
  m_bearbeitungsTimer->stop();
  // The view would toggle by its own state, so its expansion by double click is off during the
  // base call and ToggleNode takes its place below. The old setting is restored before any handler
  // of ToggleNode runs.
  const bool umschalten = itemsExpandable() && expandsOnDoubleClick();
  setExpandsOnDoubleClick(false);
  QTreeView::mouseDoubleClickEvent(e);
  setExpandsOnDoubleClick(umschalten);
  const QModelIndex index = indexAt(e->position().toPoint()).siblingAtColumn(0);
  if (umschalten && index.isValid() && model()->hasChildren(index) && !aufKnopf(index, e->position().toPoint()))
    ToggleNode(NodeVon(index));
}

void TVirtualStringTree::startDrag(Qt::DropActions aktionen) {
  if (!m_ziehenErlaubt) return;
  // A press that starts a drag does not rename afterwards.
  m_bearbeitungsTimer->stop();
  BeginDrag(aktionen);
}

// Starts the drag without asking m_ziehenErlaubt, unlike startDrag above.
void TVirtualStringTree::BeginDrag(Qt::DropActions aktionen) { QTreeView::startDrag(aktionen); }

// --- focus -----------------------------------------------------------------------------

void TVirtualStringTree::currentChanged(const QModelIndex& aktuell, const QModelIndex& vorher) {
  QTreeView::currentChanged(aktuell, vorher);
  // Moving between the columns of one node is no change of focus. Both hooks run after the base
  // class has handled the change, and either node can be null.
  if (aktuell.siblingAtColumn(0) == vorher.siblingAtColumn(0) && vorher.isValid()) return;
  DoFocusChanging(NodeVon(vorher), NodeVon(aktuell));
  DoFocusChange(NodeVon(aktuell), aktuell.isValid() ? aktuell.column() : 0);
}

void TVirtualStringTree::DoFocusChanging(TVirtualNode*, TVirtualNode*) {}

void TVirtualStringTree::DoFocusChange(TVirtualNode* node, int spalte) {
  if (OnFocusChanged) OnFocusChanged(this, node, spalte);
}

void TVirtualStringTree::DoExpanding(TVirtualNode* node, bool& erlaubt) {
  if (OnExpanding) OnExpanding(this, node, erlaubt);
}

void TVirtualStringTree::DoCollapsed(TVirtualNode* node) {
  if (OnCollapsed) OnCollapsed(this, node);
}

// --- editing ---------------------------------------------------------------------------

bool TVirtualStringTree::EditNode(TVirtualNode* node, int spalte) {
  const QModelIndex i = IndexVon(node, spalte);
  if (!i.isValid()) return false;
  // Lets edit pass whatever the edit triggers say, so a call from the program opens an editor even
  // with NoEditTriggers. OnEditing can still refuse.
  m_umgehePruefung = true;
  const bool ok = edit(i, QAbstractItemView::AllEditTriggers, nullptr);
  m_umgehePruefung = false;
  return ok;
}

bool TVirtualStringTree::IsEditing() const { return state() == QAbstractItemView::EditingState; }

void TVirtualStringTree::CancelEditNode() {
  if (!IsEditing()) return;
  // The open editor is found as the focus child of the tree. RevertModelCache makes closeEditor
  // report a cancelled edit.
  if (QWidget* w = focusWidget(); w && w != this) closeEditor(w, QAbstractItemDelegate::RevertModelCache);
}

bool TVirtualStringTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* ereignis) {
  if (!index.isValid() || IsEditing()) return QTreeView::edit(index, trigger, ereignis);
  // A click on the selected node renames only by the press rule above, never by the view's own timer.
  if (trigger == QAbstractItemView::SelectedClicked && !m_umgehePruefung) return false;
  const bool gewollt = m_umgehePruefung || (editTriggers() & trigger);
  // A trigger that is not switched on still goes to the base class, which offers the event to the
  // delegate, for instance for a click on a check box. OnEditing is not asked then.
  if (!gewollt) return QTreeView::edit(index, trigger, ereignis);
  bool erlaubt = true;
  if (OnEditing) OnEditing(this, NodeVon(index), index.column(), erlaubt);
  if (!erlaubt) return false;
  // closeEditor judges the edit by this flag and the index, so both are set before the editor
  // opens.
  m_commitGeschehen = false;
  m_bearbeitungsIndex = index;
  if (!QTreeView::edit(index, m_umgehePruefung ? QAbstractItemView::AllEditTriggers : trigger, ereignis)) return false;
  // The editor just opened has the tree's focus child.
  if (QLineEdit* editor = qobject_cast<QLineEdit*>(focusWidget())) wendeTextauswahlAn(editor);
  // The wanted text range holds for one edit; afterwards -1 again selects the whole text.
  FEditSelStart = FEditSelLength = -1;
  return true;
}

void TVirtualStringTree::wendeTextauswahlAn(QLineEdit* editor) {
  const QString text = editor->text();
  if (text.size() == 1) {
    // Started by typing that character: keep it with the caret after it.
    editor->deselect();
    editor->setCursorPosition(1);
  } else if (FEditSelStart < 0 || FEditSelLength < 0) {
    editor->selectAll();
  } else {
    editor->setSelection(FEditSelStart, FEditSelLength);
  }
}

void TVirtualStringTree::commitData(QWidget* editor) {
  // Notes that the editor delivered its value, by which closeEditor tells an accepted edit from a
  // dropped one.
  m_commitGeschehen = true;
  QTreeView::commitData(editor);
}

void TVirtualStringTree::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hinweis) {
  // Index and flag are read before the base call: a hint such as EditNextItem makes it open the
  // editor of another cell, and edit then overwrites both.
  const QPersistentModelIndex index = m_bearbeitungsIndex;
  const bool uebernommen = m_commitGeschehen && hinweis != QAbstractItemDelegate::RevertModelCache;
  m_commitGeschehen = false;
  QTreeView::closeEditor(editor, hinweis);
  if (uebernommen) {
    if (OnEdited && index.isValid()) OnEdited(this, NodeVon(index), index.column());
  } else if (OnEditCancelled) {
    OnEditCancelled(this, index.isValid() ? index.column() : 0);
  }
}

// --- expanding ---------------------------------------------------------------------------

bool TVirtualStringTree::angezeigtOffen(const QModelIndex& index) const {
  bool offen = isExpanded(index);
  // The handler starts from the view's state and may overrule it for display. The cast is needed
  // because painting is const while the handler takes a changeable tree.
  if (OnNodeExpandedStateEx) OnNodeExpandedStateEx(const_cast<TVirtualStringTree*>(this), NodeVon(index), offen);
  return offen;
}

void TVirtualStringTree::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
  QTreeView::drawBranches(painter, rect, index);
  if (!OnNodeExpandedStateEx || !model()->hasChildren(index)) return;
  const bool offen = angezeigtOffen(index);
  if (offen == isExpanded(index)) return;
  // The owner sees the node otherwise: paint its own button over the view's.
  QRect knopf(isRightToLeft() ? rect.left() : rect.right() - indentation() + 1, rect.top(), indentation(), rect.height());
  QStyleOption opt;
  opt.initFrom(this);
  opt.rect = knopf;
  opt.state = QStyle::State_Item | QStyle::State_Children;
  if (offen) opt.state |= QStyle::State_Open;
  if (index.sibling(index.row() + 1, 0).isValid()) opt.state |= QStyle::State_Sibling;
  // Covers the button the view has already drawn, in the highlight colour when the node is
  // selected, before the other state is painted on top.
  painter->fillRect(knopf, palette().brush(Selected(NodeVon(index)) ? QPalette::Highlight : QPalette::Base));
  style()->drawPrimitive(QStyle::PE_IndicatorBranch, &opt, painter, this);
}

// Acts on what the user sees: shown open closes, shown closed opens. A node the view holds open
// but the owner shows closed only runs DoExpanding; the view's state stays, and the reaction is up
// to the owner.
void TVirtualStringTree::ToggleNode(TVirtualNode* node) {
  const QModelIndex i = IndexVon(node);
  if (!i.isValid()) return;
  if (angezeigtOffen(i)) {
    SetExpanded(node, false);
  } else if (isExpanded(i)) {
    bool erlaubt = true;  // shown closed though open: take the expanding path
    DoExpanding(node, erlaubt);
  } else {
    SetExpanded(node, true);
  }
}

void TVirtualStringTree::FullExpand(TVirtualNode* start) {
  TVirtualNode* node = start ? start : GetFirst();
  if (!node) return;
  // With a start node only its subtree; otherwise everything.
  TVirtualNode* ende = nullptr;
  if (start) {
    // Climbs until an ancestor has a next sibling, which is the first node behind the subtree. If
    // there is none, ende stays null and the walk runs to the end of the tree.
    for (const TVirtualNode* n = start; n && n != m_wurzel.get(); n = n->Parent)
      if ((ende = GetNextSibling(n))) break;
  }
  BeginUpdate();
  // Clears the hint and ends the update on each way out, also when a handler throws.
  struct Abschluss {
    TVirtualStringTree* t;
    ~Abschluss() {
      t->setzeHinweis(QString());
      t->EndUpdate();
    }
  } abschluss{this};
  setzeHinweis(QStringLiteral("Expandieren, Abbruch mit Esc"));
  // The loop below does not process events itself, so the hint gets its chance to be painted here.
  QCoreApplication::processEvents();
  while (node && node != ende) {
    // Opening comes before GetNext, so children that OnExpanding adds are visited too.
    if (HasChildren(node) && !Expanded(node)) SetExpanded(node, true);
    // Asks for the state of the key instead of waiting for a key event. Nodes opened so far stay
    // open.
    if (tastenStatus().gedrueckt(Taste::Esc)) break;
    node = GetNext(node);
  }
}

void TVirtualStringTree::FullCollapse(TVirtualNode* start) {
  TVirtualNode* node = start ? start : GetFirst();
  std::vector<TVirtualNode*> offen;
  TVirtualNode* ende = nullptr;
  if (start)
    for (const TVirtualNode* n = start; n && n != m_wurzel.get(); n = n->Parent)
      if ((ende = GetNextSibling(n))) break;
  for (; node && node != ende; node = GetNext(node))
    if (Expanded(node)) offen.push_back(node);
  BeginUpdate();
  // The nodes were gathered parents first; going backwards closes each descendant before its
  // ancestor, and OnCollapsed is called in that order.
  for (auto it = offen.rbegin(); it != offen.rend(); ++it) SetExpanded(*it, false);
  EndUpdate();
}

// --- columns -------------------------------------------------------------------------------

int TVirtualStringTree::AddColumn(const QString& text, int breite) {
  // The record has to exist before setColumnWidth below, because the sectionResized handler drops
  // columns without one.
  m_spalten.push_back({});
  std::vector<QString> texte;
  // setzeSpalten replaces the whole list, so the texts so far are read back from the model.
  for (int i = 0; i < int(m_spalten.size()) - 1; ++i) texte.push_back(m_modell->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString());
  texte.push_back(text);
  m_modell->setzeSpalten(texte);
  const int spalte = int(m_spalten.size()) - 1;
  setColumnWidth(spalte, breite);
  return spalte;
}

int TVirtualStringTree::ColumnCount() const { return int(m_spalten.size()); }

int TVirtualStringTree::LastWidth(int spalte) const {
  return spalte >= 0 && spalte < int(m_spalten.size()) ? m_spalten[size_t(spalte)].LastWidth : 0;
}

void TVirtualStringTree::AutoFitColumns() {
  // A fitted width must not count as a change by the user, or LastWidth would be overwritten.
  OhneBreitenAufzeichnung aus;
  for (int i = 0; i < m_modell->columnCount(); ++i) resizeColumnToContents(i);
}

void TVirtualStringTree::RestoreLastWidth(int spalte) {
  if (spalte < 0 || spalte >= int(m_spalten.size())) return;
  // If it were recorded, this change would put the width being left into LastWidth, and the next
  // restore would lead back there.
  OhneBreitenAufzeichnung aus;
  setColumnWidth(spalte, m_spalten[size_t(spalte)].LastWidth);
}

void TVirtualStringTree::SetCheckSupport(bool an) {
  if (m_checkSupport == an) return;
  m_checkSupport = an;
  viewport()->update();
}

void TVirtualStringTree::SetColumnAlignment(int spalte, Qt::Alignment ausrichtung) {
  if (spalte < 0 || spalte >= int(m_spalten.size())) return;
  // Vertical parts are dropped, since the model adds the centring itself.
  m_spalten[size_t(spalte)].Ausrichtung = ausrichtung & Qt::AlignHorizontal_Mask;
  viewport()->update();
  header()->viewport()->update();
}

Qt::Alignment TVirtualStringTree::ColumnAlignment(int spalte) const {
  return spalte >= 0 && spalte < int(m_spalten.size()) ? m_spalten[size_t(spalte)].Ausrichtung : Qt::AlignLeft;
}

void TVirtualStringTree::SetColumnImage(int spalte, const QIcon& bild) {
  if (spalte < 0 || spalte >= ColumnCount()) return;
  // The list grows only as far as pictures are set; ColumnImage gives an empty icon for columns
  // beyond its end.
  if (m_spaltenBilder.size() <= size_t(spalte)) m_spaltenBilder.resize(size_t(spalte) + 1);
  m_spaltenBilder[size_t(spalte)] = bild;
  Q_EMIT m_modell->headerDataChanged(Qt::Horizontal, spalte, spalte);
}

QIcon TVirtualStringTree::ColumnImage(int spalte) const {
  return spalte >= 0 && size_t(spalte) < m_spaltenBilder.size() ? m_spaltenBilder[size_t(spalte)] : QIcon();
}

// --- nodes -----------------------------------------------------------------------------------

QModelIndex TVirtualStringTree::IndexVon(const TVirtualNode* node, int spalte) const { return m_modell->indexVon(node, spalte); }

TVirtualNode* TVirtualStringTree::NodeVon(const QModelIndex& index) const {
  // The pointer in an index of another model means something else, so such an index gives null.
  return index.isValid() && index.model() == m_modell ? static_cast<TVirtualNode*>(index.internalPointer()) : nullptr;
}

TVirtualNode* TVirtualStringTree::AddChild(TVirtualNode* parent, std::unique_ptr<TNodeDaten> daten) {
  TVirtualNode* p = parent ? parent : m_wurzel.get();
  return InsertNode(p, int(p->Kinder.size()), std::move(daten));
}

TVirtualNode* TVirtualStringTree::InsertNode(TVirtualNode* parent, int position, std::unique_ptr<TNodeDaten> daten) {
  TVirtualNode* p = parent ? parent : m_wurzel.get();
  auto n = std::make_unique<TVirtualNode>();
  n->Daten = std::move(daten);
  // Taken before ownership moves on; it is valid until the node is freed. The position is clamped
  // below: -1 inserts at the front, 9 among 4 children appends.
  TVirtualNode* roh = n.get();
  m_modell->fuegeEin(p, std::clamp(position, 0, int(p->Kinder.size())), std::move(n));
  ++m_anzahl;
  return roh;
}

// Frees the children first, so OnFreeNode sees a node whose list is already empty but whose Daten
// and Parent are still there. The parent's list is not touched; taking the node out of it is up to
// the caller.
void TVirtualStringTree::freigeben(TVirtualNode* node) {
  for (TVirtualNode* k : node->Kinder) freigeben(k);
  if (node->Parent && node->Parent != m_wurzel.get()) --m_unterKnoten;
  node->Kinder.clear();
  if (OnFreeNode) OnFreeNode(this, node);
  --m_anzahl;
  delete node;
}

void TVirtualStringTree::DeleteNode(TVirtualNode* node) {
  if (!node || node == m_wurzel.get()) return;
  m_modell->entferne(node);
}

void TVirtualStringTree::DeleteChildren(TVirtualNode* node) { m_modell->entferneKinder(node ? node : m_wurzel.get()); }

void TVirtualStringTree::DeleteChildrenFrom(TVirtualNode* parent, int ab) {
  // With ab = 3 and 5 children the rows 3 and 4 go; a negative ab removes them all.
  m_modell->entferneKinder(parent ? parent : m_wurzel.get(), std::max(0, ab));
}

void TVirtualStringTree::AddChildren(TVirtualNode* parent, int anzahl,
                                     const std::function<std::unique_ptr<TNodeDaten>(int)>& daten) {
  TVirtualNode* p = parent ? parent : m_wurzel.get();
  std::vector<std::unique_ptr<TVirtualNode>> neu;
  neu.reserve(size_t(std::max(0, anzahl)));
  for (int i = 0; i < anzahl; ++i) {
    neu.push_back(std::make_unique<TVirtualNode>());
    // daten is given the row the node will have: with 10 children present, the first call gets 10.
    // The nodes join the tree together afterwards, in a single model insert.
    if (daten) neu.back()->Daten = daten(int(p->Kinder.size()) + i);
  }
  AddChildren(p, std::move(neu));
}

void TVirtualStringTree::AddChildren(TVirtualNode* parent, std::vector<std::unique_ptr<TVirtualNode>> neu) {
  TVirtualNode* p = parent ? parent : m_wurzel.get();
  // Counted before the call below, which moves the vector away.
  m_anzahl += int(neu.size());
  m_modell->fuegeAnEin(p, std::move(neu));
}

void TVirtualStringTree::Clear() {
  m_bearbeitungsTimer->stop();
  m_modell->zuruecksetzen([this] {
    std::vector<TVirtualNode*> kinder;
    // The children leave m_wurzel before they are freed, so an OnFreeNode handler that looks at
    // the top level finds it empty.
    kinder.swap(m_wurzel->Kinder);
    for (TVirtualNode* k : kinder) freigeben(k);
  });
}

TVirtualNode* TVirtualStringTree::GetFirst() const { return m_wurzel->Kinder.empty() ? nullptr : m_wurzel->Kinder.front(); }

// Walks parents before children and does not care what is open: first child, else next sibling,
// else the next sibling of the nearest ancestor that has one.
TVirtualNode* TVirtualStringTree::GetNext(const TVirtualNode* node) const {
  if (!node) return nullptr;
  if (!node->Kinder.empty()) return node->Kinder.front();
  for (const TVirtualNode* n = node; n && n != m_wurzel.get(); n = n->Parent)
    if (TVirtualNode* s = GetNextSibling(n)) return s;
  return nullptr;
}

TVirtualNode* TVirtualStringTree::GetFirstChild(const TVirtualNode* node) const {
  const TVirtualNode* n = node ? node : m_wurzel.get();
  return n->Kinder.empty() ? nullptr : n->Kinder.front();
}

TVirtualNode* TVirtualStringTree::GetLastChild(const TVirtualNode* node) const {
  const TVirtualNode* n = node ? node : m_wurzel.get();
  return n->Kinder.empty() ? nullptr : n->Kinder.back();
}

// Steps by Index instead of searching among the siblings, which works only because nummeriere
// keeps it equal to the position.
TVirtualNode* TVirtualStringTree::GetNextSibling(const TVirtualNode* node) const {
  if (!node || !node->Parent) return nullptr;
  const size_t i = size_t(node->Index) + 1;
  return i < node->Parent->Kinder.size() ? node->Parent->Kinder[i] : nullptr;
}

TVirtualNode* TVirtualStringTree::GetPreviousSibling(const TVirtualNode* node) const {
  if (!node || !node->Parent || node->Index == 0) return nullptr;
  return node->Parent->Kinder[size_t(node->Index) - 1];
}

TVirtualNode* TVirtualStringTree::NodeParent(const TVirtualNode* node) const {
  // Hides m_wurzel from callers: a top-level node has no parent for them.
  return node && node->Parent != m_wurzel.get() ? node->Parent : nullptr;
}

TVirtualNode* TVirtualStringTree::GetFirstVisible() const { return GetFirst(); }

// Expects a node whose ancestors are open, because the climb goes through siblings without testing
// that. Visible means outside closed branches, wherever the view is scrolled.
TVirtualNode* TVirtualStringTree::GetNextVisible(const TVirtualNode* node) const {
  if (!node) return nullptr;
  if (!node->Kinder.empty() && Expanded(node)) return node->Kinder.front();
  for (const TVirtualNode* n = node; n && n != m_wurzel.get(); n = n->Parent)
    if (TVirtualNode* s = GetNextSibling(n)) return s;
  return nullptr;
}

int TVirtualStringTree::GetNodeLevel(const TVirtualNode* node) const {
  // Starting at -1 gives top-level nodes level 0 and their children 1; null stays at -1.
  int stufe = -1;
  for (const TVirtualNode* n = node; n && n != m_wurzel.get(); n = n->Parent) ++stufe;
  return stufe;
}

int TVirtualStringTree::ChildCount(const TVirtualNode* node) const { return int((node ? node : m_wurzel.get())->Kinder.size()); }

bool TVirtualStringTree::HasChildren(const TVirtualNode* node) const {
  return node && (node->HasChildren || !node->Kinder.empty());
}

void TVirtualStringTree::SetHasChildren(TVirtualNode* node, bool wert) {
  if (!node || node->HasChildren == wert) return;
  node->HasChildren = wert;
  m_modell->geaendert(node);
  viewport()->update();
}

bool TVirtualStringTree::Expanded(const TVirtualNode* node) const {
  const QModelIndex i = IndexVon(node);
  return i.isValid() && isExpanded(i);
}

void TVirtualStringTree::SetExpanded(TVirtualNode* node, bool wert) {
  const QModelIndex i = IndexVon(node);
  if (!i.isValid() || isExpanded(i) == wert) return;
  if (!wert) {
    collapse(i);
    return;
  }
  bool erlaubt = true;
  DoExpanding(node, erlaubt);
  // The handler may have added or moved nodes, so the index is built again from the node, which
  // itself must still exist. A node that has no children after all stays closed.
  if (!erlaubt || !m_modell->hasChildren(IndexVon(node))) return;
  m_eigenesAufklappen = true;
  expand(IndexVon(node));
  m_eigenesAufklappen = false;
}

// Only closed ancestors hide a node; one that is scrolled out of sight still counts as visible.
// Null gives false.
bool TVirtualStringTree::IsVisible(const TVirtualNode* node) const {
  for (const TVirtualNode* n = node ? node->Parent : nullptr; n && n != m_wurzel.get(); n = n->Parent)
    if (!Expanded(n)) return false;
  return node != nullptr;
}

TVirtualNode* TVirtualStringTree::FocusedNode() const { return NodeVon(currentIndex()); }

void TVirtualStringTree::SetFocusedNode(TVirtualNode* node) {
  // NoUpdate moves the focus alone and leaves the selection as it is.
  selectionModel()->setCurrentIndex(IndexVon(node), QItemSelectionModel::NoUpdate);
}

bool TVirtualStringTree::Selected(const TVirtualNode* node) const {
  // The flags know top-level rows only, so a deeper node does not count as selected in this mode.
  if (m_flagAuswahl) return node && node->Parent == m_wurzel.get() && m_flagAuswahl->Markiert(node->Index);
  const QModelIndex i = IndexVon(node);
  return i.isValid() && selectionModel()->isSelected(i);
}

void TVirtualStringTree::SetSelected(TVirtualNode* node, bool wert) {
  const QModelIndex i = IndexVon(node);
  if (!i.isValid()) return;
  QItemSelectionModel::SelectionFlags f = wert ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
  // The selection model knows nothing of the view's selection mode; with plain Select a second
  // node would join the first even in single selection.
  if (wert && selectionMode() == QAbstractItemView::SingleSelection) f = QItemSelectionModel::ClearAndSelect;
  selectionModel()->select(i, f | QItemSelectionModel::Rows);
}

int TVirtualStringTree::SelectedCount() const { return m_auswahl->Anzahl(); }

std::vector<TVirtualNode*> TVirtualStringTree::GetSortedSelection() const {
  std::vector<TVirtualNode*> auswahl;
  const std::vector<TZeilenAuswahl::Lauf>& laeufe = m_auswahl->Laeufe();
  // Turns a row of a run into its node. A row outside the list gives null, which the loops below
  // skip.
  auto knoten = [this](const TZeilenAuswahl::Lauf& l, int zeile) -> TVirtualNode* {
    const TVirtualNode* p = l.eltern.isValid() ? NodeVon(l.eltern) : m_wurzel.get();
    return p && zeile >= 0 && zeile < int(p->Kinder.size()) ? p->Kinder[size_t(zeile)] : nullptr;
  };
  // Top-level rows alone come in the list's order already.
  if (std::none_of(laeufe.begin(), laeufe.end(), [](const auto& l) { return l.eltern.isValid(); })) {
    for (const auto& l : laeufe)
      for (int z = l.von; z <= l.bis; ++z)
        if (TVirtualNode* n = knoten(l, z)) auswahl.push_back(n);
    return auswahl;
  }
  // Runs from different levels do not add up to tree order. The nodes go into a set, and a walk
  // over the tree picks them out, ending as soon as all are found.
  std::unordered_set<const TVirtualNode*> markiert;
  for (const auto& l : laeufe)
    for (int z = l.von; z <= l.bis; ++z)
      if (TVirtualNode* n = knoten(l, z)) markiert.insert(n);
  for (TVirtualNode* n = GetFirst(); n && auswahl.size() < markiert.size(); n = GetNext(n))
    if (markiert.count(n)) auswahl.push_back(n);
  return auswahl;
}

TVirtualNode* TVirtualStringTree::GetFirstSelected() const {
  const std::vector<TZeilenAuswahl::Lauf>& laeufe = m_auswahl->Laeufe();
  if (laeufe.empty()) return nullptr;
  // Top-level rows alone: the first run starts at the first of them.
  if (std::none_of(laeufe.begin(), laeufe.end(), [](const auto& l) { return l.eltern.isValid(); })) {
    const int z = laeufe.front().von;
    return z < int(m_wurzel->Kinder.size()) ? m_wurzel->Kinder[size_t(z)] : nullptr;
  }
  // With deeper rows among the runs the first one in tree order is known only after the full walk.
  const std::vector<TVirtualNode*> auswahl = GetSortedSelection();
  return auswahl.empty() ? nullptr : auswahl.front();
}

void TVirtualStringTree::ClearSelection() {
  if (m_flagAuswahl) m_flagAuswahl->clearSelection();
  else selectionModel()->clearSelection();
}

namespace {
// Paints a row of a list with a flag selection as selected by its flag: the view
// asks the selection model, which holds nothing of it.
class FlagDelegate final : public QStyledItemDelegate {
public:
  FlagDelegate(TVirtualStringTree* baum, TFlagAuswahl* flags) : QStyledItemDelegate(baum), m_flags(flags) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    // The row number identifies a flag only at the top level; further down the same number belongs
    // to another node.
    o.state.setFlag(QStyle::State_Selected, !index.parent().isValid() && m_flags->Markiert(index.row()));
    QStyledItemDelegate::paint(painter, o, index);
  }

private:
  TFlagAuswahl* m_flags;
};
}  // namespace

void TVirtualStringTree::SetzeFlagAuswahl() {
  // Further calls do nothing. Rows selected before the first call are not carried over into the
  // flags.
  if (m_flagAuswahl) return;
  QItemSelectionModel* alt = selectionModel();
  m_flagAuswahl = new TFlagAuswahl(model(), this);
  setSelectionModel(m_flagAuswahl);
  // The old model is deleted only if the tree is its parent; one that belongs to somebody else
  // stays.
  if (alt && alt->parent() == this) alt->deleteLater();
  setItemDelegate(new FlagDelegate(this, m_flagAuswahl));
  // A change the flags name no rows of repaints the whole list.
  connect(m_flagAuswahl, &TFlagAuswahl::FlagsGeaendert, viewport(), qOverload<>(&QWidget::update));
}

QItemSelectionModel::SelectionFlags TVirtualStringTree::selectionCommand(const QModelIndex& index,
                                                                       const QEvent* ereignis) const {
  // Qt decides a press on a selected row by the selection model's own ranges,
  // which a flag selection leaves empty: a plain press keeps the selection (a
  // drag of it or the context menu may follow) and its release without a drag
  // selects that row alone, a right press keeps it too.
  if (m_flagAuswahl && ereignis && m_gedruecktMarkiert.isValid() && selectionMode() == ExtendedSelection) {
    // The cast is relied on only after the test for a release below, where the event is known to
    // come from the mouse.
    const auto* maus = static_cast<const QMouseEvent*>(ereignis);
    if (ereignis->type() == QEvent::MouseButtonPress && index == m_gedruecktMarkiert)
      return QItemSelectionModel::NoUpdate;
    if (ereignis->type() == QEvent::MouseButtonRelease && index == m_gedruecktMarkiert &&
        maus->button() == Qt::LeftButton && !(maus->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
      return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
  }
  return QTreeView::selectionCommand(index, ereignis);
}

void TVirtualStringTree::ScrollIntoView(TVirtualNode* node, bool zentriert) {
  const QModelIndex i = IndexVon(node);
  if (i.isValid()) scrollTo(i, zentriert ? QAbstractItemView::PositionAtCenter : QAbstractItemView::EnsureVisible);
}

TVirtualNode* TVirtualStringTree::GetNodeAt(const QPoint& p) const { return NodeVon(indexAt(p)); }

QRect TVirtualStringTree::GetDisplayRect(const TVirtualNode* node, int spalte, bool nurText) const {
  const QModelIndex i = IndexVon(node, spalte);
  QRect r = visualRect(i);
  if (!nurText || !i.isValid()) return r;
  const QString text = model()->data(i, Qt::DisplayRole).toString();
  // The picture takes the icon width plus 4, or 20 when no icon size is set. With icons 16 wide, a
  // cell from x = 40 and a text 50 wide, the result starts at 60 and is 50 + 8 = 58 wide.
  const int bild = model()->data(i, Qt::DecorationRole).isValid() ? iconSize().width() > 0 ? iconSize().width() + 4 : 20 : 0;
  r.setLeft(r.left() + bild);
  r.setWidth(fontMetrics().horizontalAdvance(text) + 8);
  return r;
}

void TVirtualStringTree::InvalidateNode(const TVirtualNode* node) { m_modell->geaendert(node); }

void TVirtualStringTree::Sort(TVirtualNode* node, int spalte, Qt::SortOrder richtung) {
  if (!OnCompareNodes) return;
  OrdneKinder(node, [&](std::vector<TVirtualNode*>& kinder) {
    // Stable, so nodes that compare equal keep their earlier order. Descending turns the
    // comparison around instead of the list, which preserves that order too.
    std::stable_sort(kinder.begin(), kinder.end(), [&](TVirtualNode* a, TVirtualNode* b) {
      const int c = OnCompareNodes(this, a, b, spalte);
      return richtung == Qt::AscendingOrder ? c < 0 : c > 0;
    });
  });
}

void TVirtualStringTree::OrdneKinder(TVirtualNode* node, const std::function<void(std::vector<TVirtualNode*>&)>& ordne) {
  TVirtualNode* p = node ? node : m_wurzel.get();
  // The view keys its expanded set by position; open the moved children again.
  std::vector<TVirtualNode*> offen;
  for (TVirtualNode* k : p->Kinder)
    if (Expanded(k)) offen.push_back(k);
  m_modell->ordne(p, ordne);
  // Reopening only restores the earlier state, so OnExpanding is not asked again for these nodes.
  m_eigenesAufklappen = true;
  for (TVirtualNode* k : offen)
    if (!Expanded(k)) expand(IndexVon(k));
  m_eigenesAufklappen = false;
}

void TVirtualStringTree::BeginUpdate() {
  // Calls can be nested: the outermost one switches painting off, and each needs its EndUpdate
  // before the view paints again.
  if (m_updateZaehler++ == 0) viewport()->setUpdatesEnabled(false);
}

void TVirtualStringTree::EndUpdate() {
  // A surplus call is ignored, so the counter does not fall below 0.
  if (m_updateZaehler == 0) return;
  if (--m_updateZaehler == 0) {
    viewport()->setUpdatesEnabled(true);
    viewport()->update();
  }
}

// --- check box in the header -----------------------------------------------------------

TKopfKasten::TKopfKasten(QHeaderView* kopf) : QObject(kopf), m_kopf(kopf) { kopf->viewport()->installEventFilter(this); }

// Sets the tick without calling OnKlick; only a click in eventFilter reports.
void TKopfKasten::SetzeAn(bool an) {
  if (m_an == an) return;
  m_an = an;
  m_kopf->viewport()->update();
}

// Draws the box as an ordinary section picture, which the header gets through headerData. A box 13
// wide in a picture 16 wide starts at (16 - 13) / 2 = 1; a larger one is limited to the picture.
QIcon TKopfKasten::Bild() const {
  const QStyle* st = m_kopf->style();
  const int b = st->pixelMetric(QStyle::PM_SmallIconSize, nullptr, m_kopf);
  QPixmap bild(b, b);
  bild.fill(Qt::transparent);
  QPainter p(&bild);
  QStyleOptionButton o;
  o.initFrom(m_kopf);
  o.state = QStyle::State_Enabled | (m_an ? QStyle::State_On : QStyle::State_Off);
  const int w = std::min(b, st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_kopf));
  const int h = std::min(b, st->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, m_kopf));
  o.rect = QRect((b - w) / 2, (b - h) / 2, w, h);
  st->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, &p, m_kopf);
  return QIcon(bild);
}

bool TKopfKasten::Treffer(const QPoint& kopfPunkt) const {
  if (m_kopf->count() == 0 || m_kopf->isSectionHidden(0)) return false;
  const int links = m_kopf->sectionViewportPosition(0);
  // The header draws the picture after its margin, then 2 pixels before the title.
  const int rand = m_kopf->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_kopf);
  const int bild = m_kopf->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, m_kopf);
  // With the section starting at 0 and 100 wide, a margin of 4 and a picture of 16, the box
  // reaches up to min(100, 0 + 8 + 16 + 2) = 26, so x from 0 to 25 hits. A narrow section ends the
  // area earlier.
  const int rechts = std::min(links + m_kopf->sectionSize(0), links + 2 * rand + bild + 2);
  return kopfPunkt.x() >= links && kopfPunkt.x() < rechts && kopfPunkt.y() >= 0 && kopfPunkt.y() < m_kopf->height();
}

bool TKopfKasten::eventFilter(QObject*, QEvent* e) {
  const auto typ = e->type();
  if (typ != QEvent::MouseButtonPress && typ != QEvent::MouseButtonRelease && typ != QEvent::MouseButtonDblClick) return false;
  auto* m = static_cast<QMouseEvent*>(e);
  if (m->button() != Qt::LeftButton) return false;
  if (typ == QEvent::MouseButtonRelease) {
    // The release of a press on the box is the box's too.
    const bool unsere = m_gedrueckt;
    m_gedrueckt = false;
    return unsere;
  }
  if (!Treffer(m->position().toPoint())) return false;
  m_gedrueckt = true;
  // The second press of a double click is swallowed without toggling, so a quick double click
  // changes the box once.
  if (typ == QEvent::MouseButtonDblClick) return true;
  SetzeAn(!m_an);
  // True only while the handler runs, which HeaderCheckClickActive passes on. The handler must
  // leave the box in place, because m_klick is written again after it returns.
  m_klick = true;
  if (OnKlick) OnKlick(m_an);
  m_klick = false;
  // Keeps the press from the header, which would otherwise start its own click or move of the
  // section.
  return true;
}

void TVirtualStringTree::SetHeaderCheckBox(bool an) {
  // An existing box is replaced even when an is true, so its tick is not carried over.
  delete m_kopfKasten;
  m_kopfKasten = nullptr;
  if (an) {
    // On the header shown now: a tree that brings its own header sets it before this.
    m_kopfKasten = new TKopfKasten(header());
    m_kopfKasten->OnKlick = [this](bool ein) {
      if (OnHeaderCheckClick) OnHeaderCheckClick(this, ein);
    };
  }
  Q_EMIT m_modell->headerDataChanged(Qt::Horizontal, 0, 0);
  header()->viewport()->update();
}

bool TVirtualStringTree::HeaderChecked() const { return m_kopfKasten && m_kopfKasten->An(); }

void TVirtualStringTree::SetHeaderChecked(bool an) {
  if (m_kopfKasten) m_kopfKasten->SetzeAn(an);
}

bool TVirtualStringTree::HeaderCheckClickActive() const { return m_kopfKasten && m_kopfKasten->KlickLaeuft(); }

QIcon TVirtualStringTree::HeaderCheckBoxIcon() const { return m_kopfKasten ? m_kopfKasten->Bild() : QIcon(); }

bool TVirtualStringTree::HeaderCheckBoxHit(const QPoint& kopfPunkt) const { return m_kopfKasten && m_kopfKasten->Treffer(kopfPunkt); }

// --- cut text ----------------------------------------------------------------------------------

bool ZellTextAbgeschnitten(const QAbstractItemView& ansicht, const QModelIndex& i) {
  if (!i.isValid()) return false;
  const QRect zelle = ansicht.visualRect(i);
  if (!zelle.isValid()) return false;
  // Fills the options much as a delegate does before painting, so that the style can tell how much
  // room the check box and picture leave for the text.
  QStyleOptionViewItem o;
  o.initFrom(&ansicht);
  o.font = ansicht.font();
  o.rect = zelle;
  o.index = i;
  o.widget = &ansicht;
  o.text = i.data(Qt::DisplayRole).toString();
  if (o.text.isEmpty()) return false;
  o.features |= QStyleOptionViewItem::HasDisplay;
  // The cell's own font has to be in place first, because the metrics and the measured width
  // follow from it.
  if (const QVariant f = i.data(Qt::FontRole); f.isValid()) o.font = f.value<QFont>();
  o.fontMetrics = QFontMetrics(o.font);
  if (i.data(Qt::DecorationRole).isValid()) {
    o.features |= QStyleOptionViewItem::HasDecoration;
    const int b = ansicht.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &ansicht);
    o.decorationSize = ansicht.iconSize().isValid() ? ansicht.iconSize() : QSize(b, b);
  }
  if (i.data(Qt::CheckStateRole).isValid()) o.features |= QStyleOptionViewItem::HasCheckIndicator;
  Qt::Alignment ausrichtung = Qt::AlignLeft;
  if (const QVariant a = i.data(Qt::TextAlignmentRole); a.isValid()) ausrichtung = Qt::Alignment(a.toInt());
  o.displayAlignment = ausrichtung;
  const QRect raum = ansicht.style()->subElementRect(QStyle::SE_ItemViewItemText, &o, &ansicht);
  // The style keeps a margin on either side of the text.
  const int rand = ansicht.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &ansicht) + 1;
  const int breite = o.fontMetrics.horizontalAdvance(o.text);
  // In a text area 80 wide with a margin of 3 there is room for 80 - 6 = 74 pixels; a text of 75
  // is cut.
  if (breite > raum.width() - 2 * rand) return true;
  // Scrolled away to the left, or running past the right edge of the visible area.
  const int von = ausrichtung & Qt::AlignRight ? raum.right() - rand - breite : raum.left() + rand;
  // The text fits its cell but must also lie inside the viewport: a start of -5, or an end at 310
  // in a viewport 300 wide, counts as cut.
  return von < 0 || von + breite > ansicht.viewport()->width();
}

bool TVirtualStringTree::TextAbgeschnitten(const TVirtualNode* node, int spalte) const {
  return ZellTextAbgeschnitten(*this, IndexVon(node, spalte));
}
