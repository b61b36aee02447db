/*
 * Holds the program tree behind a Qt item model and is the place where nodes are inserted,
 * removed, moved, searched and turned into cell texts. An index carries the parent's node plus a
 * row, and knoten and indexVon translate between indexes and handles for the other methods.
 * Structural changes run between Qt's begin and end calls, whose signals also invalidate the
 * cached node counts that position relies on. Remarks are not pushed into the tree when the
 * function table changes; data and suche refresh them just before reading. Among the methods here
 * only setData calls nachAenderung itself, so whoever inserts, deletes or moves nodes has to call
 * it afterwards.
 */
#include "editor/HurcoBaumModell.h"

#include <QColor>
#include <QMimeData>

namespace {

const QColor kSpaltenFarbe(0xE4, 0xE4, 0xE4);

QString nummer(int n) { return n < 10 ? QStringLiteral(" ") + QString::number(n) : QString::number(n); }

// Expects such to be in lower case already when grossKlein is false, as only text is converted
// here. With ganzesWort the whole text must be equal, so "10" does not match "10 20".
bool passt(const QString& text, const QString& such, bool grossKlein, bool ganzesWort) {
  const QString t = grossKlein ? text : text.toLower();
  return ganzesWort ? t == such : t.contains(such);
}

} // namespace

THurcoBaumModell::THurcoBaumModell(QObject* parent) : QAbstractItemModel(parent) {
  // Each signal that can alter the number or order of rows drops the cached counts. An edited text
  // leaves the counts alone, so dataChanged is not connected.
  const auto ungueltig = [this] { m_praefixGueltig = false; };
  connect(this, &QAbstractItemModel::rowsInserted, this, ungueltig);
  connect(this, &QAbstractItemModel::rowsRemoved, this, ungueltig);
  connect(this, &QAbstractItemModel::rowsMoved, this, ungueltig);
  connect(this, &QAbstractItemModel::modelReset, this, ungueltig);
  connect(this, &QAbstractItemModel::layoutChanged, this, ungueltig);
}

const std::vector<qint64>& THurcoBaumModell::praefix() const {
  // A root level changed behind the model's back is counted afresh as well.
  if (!m_praefixGueltig || m_praefix.size() != size_t(m_wurzel.anzahl()) + 1) {
    // Entry i is the sum of the subtree sizes in front of root-level node i, and one extra entry
    // at the end holds the total. Subtrees of 3, 1 and 4 nodes give 0, 3, 4, 8; an empty tree
    // gives the single entry 0, so back() is valid there too.
    m_praefix.assign(size_t(m_wurzel.anzahl()) + 1, 0);
    for (int i = 0; i < m_wurzel.anzahl(); ++i) m_praefix[size_t(i) + 1] = m_praefix[size_t(i)] + m_wurzel.kind(i)->knotenAnzahl();
    m_praefixGueltig = true;
  }
  return m_praefix;
}

qint64 THurcoBaumModell::knotenAnzahl() const { return praefix().back(); }

// Climbs from k to its root-level node, adding the subtrees of earlier siblings and one for each
// parent passed, then adds the cached count in front of that root-level node. With root subtrees
// of 3, 1 and 4 nodes, the second child of the third one, after a childless sibling, gets 1 + 1
// from the climb, then 4 + 1, which is position 7.
qint64 THurcoBaumModell::position(THurcoGriff k) const {
  if (!k || !k->eltern()) return 0;
  qint64 pos = 0;
  THurcoGriff n = k;
  for (; n->eltern() && n->eltern() != &m_wurzel; n = n->eltern()) {
    for (int i = 0; i < n->zeile(); ++i) pos += n->eltern()->kind(i)->knotenAnzahl();
    ++pos;  // the parent itself
  }
  if (n->eltern() != &m_wurzel) return 0;  // a node of another tree
  return pos + praefix()[size_t(n->zeile())] + 1;
}
THurcoBaumModell::~THurcoBaumModell() = default;

// An index names its node by the parent's node and the row: a line needs no
// address of its own to be shown.
THurcoGriff THurcoBaumModell::knoten(const QModelIndex& i) const {
  // The internal pointer is the parent's node, not the node itself, so the row is needed to reach
  // the child. An index kept across a row change may therefore name a different node.
  return i.isValid() ? THurcoGriff(static_cast<THurcoKnoten*>(i.internalPointer()))->kind(i.row()) : nullptr;
}

QModelIndex THurcoBaumModell::indexVon(THurcoGriff k, int spalte) const {
  // The root has no parent and yields the invalid index, which is what Qt expects as the parent of
  // top-level rows. The insert and remove methods can thus pass any parent through here.
  if (!k || !k->eltern()) return {};
  return createIndex(k->zeile(), spalte, k->eltern().knoten());
}

THurcoLeseErgebnis THurcoBaumModell::ladeText(QStringView Text) {
  beginResetModel();
  const THurcoLeseErgebnis e = HurcoTextEinlesen(Text, m_wurzel);
  // Remarks are filled in before the reset ends, so views that read the tree anew already find
  // them.
  if (e.ok) BemerkungenZuNodesEintragen(m_wurzel, m_funktionen);
  endResetModel();
  return e;
}

void THurcoBaumModell::setzeBaum(std::unique_ptr<THurcoKnoten> wurzel) {
  beginResetModel();
  m_wurzel.leeren();
  // Only the children of the passed root are taken over; the root object itself is dropped at the
  // end of the call. A null pointer leaves an empty tree.
  if (wurzel)
    for (auto& k : wurzel->entnehmenAb(0)) m_wurzel.anhaengen(std::move(k));
  BemerkungenZuNodesEintragen(m_wurzel, m_funktionen);
  endResetModel();
}

void THurcoBaumModell::umbauen(const std::function<void(THurcoGriff wurzel)>& f) {
  beginResetModel();
  try {
    f(m_wurzel);
  } catch (...) {
    endResetModel();
    throw;
  }
  endResetModel();
}

void THurcoBaumModell::leeren() {
  beginResetModel();
  m_wurzel.leeren();
  endResetModel();
}

void THurcoBaumModell::satzMENeu() {
  HurcoSatzMENeuBerechnen(m_wurzel);
  if (rowCount() > 0) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, SpaltenAnzahl - 1));
}

void THurcoBaumModell::meldeZiffernZeile() {
  // Searches from the end for the last root-level block whose data is "255" and reports its first
  // child as changed, since writing the check digit bypasses setData and the views would not hear
  // of it.
  for (int i = m_wurzel.anzahl() - 1; i >= 0; --i) {
    THurcoGriff b = m_wurzel.kind(i);
    if (b->istSatz() == HurcoBlock && b->daten() == QLatin1String("255")) {
      if (THurcoGriff z = b->erstesKind())
        Q_EMIT dataChanged(indexVon(z, 0), indexVon(z, SpaltenAnzahl - 1));
      return;
    }
  }
}

THurcoPruefung THurcoBaumModell::pruefziffer(bool Eintragen, bool Pruefen) {
  const THurcoPruefung p = PruefzifferTabelleHBerechen(m_wurzel, Eintragen, Pruefen);
  // A mere calculation or check leaves the tree texts alone, so views are notified only when the
  // digit is entered.
  if (Eintragen) meldeZiffernZeile();
  return p;
}

void THurcoBaumModell::nachAenderung() {
  Q_EMIT Geaendert();
  pruefziffer(true, false);
}

bool THurcoBaumModell::kopiere(THurcoGriff k, QByteArray& Strom) {
  if (k.istSatz() == HurcoZeile) return false;
  Strom.clear();
  SchreibeKnoten(k, Strom);
  return true;
}

THurcoGriff THurcoBaumModell::einfuegenNach(THurcoGriff ziel, const QByteArray& Strom) {
  if (!ziel || !ziel->eltern() || ziel->istSatz() == HurcoZeile) return nullptr;
  // The stream is decoded completely before any row is announced, because beginInsertRows needs
  // the final count. Reading stops at the first node that cannot be decoded, and those before it
  // are still inserted.
  std::vector<std::unique_ptr<THurcoKnoten>> neu;
  for (qsizetype pos = 0; pos < Strom.size();) {
    auto k = LeseKnoten(Strom, pos);
    if (!k) break;
    neu.push_back(std::move(k));
  }
  if (neu.empty()) return nullptr;
  THurcoGriff eltern = ziel->eltern();
  const int pos = ziel->zeile() + 1;
  // Qt wants the first and last new row, both inclusive: three nodes after a target in row 4 are
  // announced as rows 5 to 7.
  beginInsertRows(indexVon(eltern), pos, pos + int(neu.size()) - 1);
  THurcoGriff erster = nullptr;
  for (size_t i = 0; i < neu.size(); ++i) {
    THurcoGriff k = eltern->einfuegen(pos + int(i), std::move(neu[i]));
    if (!erster) erster = k;
  }
  endInsertRows();
  return erster;
}

THurcoGriff THurcoBaumModell::einfuegenKnoten(THurcoGriff eltern, int pos, std::unique_ptr<THurcoKnoten> k) {
  if (!k) return nullptr;
  if (!eltern) eltern = &m_wurzel;
  pos = std::clamp(pos, 0, eltern->anzahl());
  beginInsertRows(indexVon(eltern), pos, pos);
  THurcoGriff neu = eltern->einfuegen(pos, std::move(k));
  endInsertRows();
  return neu;
}

THurcoGriff THurcoBaumModell::loesche(THurcoGriff k) {
  if (!k || !k->eltern()) return nullptr;
  THurcoGriff eltern = k->eltern();
  // The node to focus is determined while k is still in the tree, since its siblings cannot be
  // reached from it after the removal.
  THurcoGriff fokus = k->naechsterGeschwister();
  if (!fokus) fokus = eltern->naechsterGeschwister();
  const int pos = k->zeile();
  beginRemoveRows(indexVon(eltern), pos, pos);
  eltern->entnehmen(pos);
  endRemoveRows();
  return fokus ? fokus : ersterKnoten(m_wurzel);
}

// Lines are neither dragged nor accepted as targets, and both nodes must be of the same kind.
// Blocks then fit after any other block, while sub-blocks also need types that PruefeTypFamilie
// accepts together.
bool THurcoBaumModell::dropErlaubt(THurcoGriff quelle, THurcoGriff ziel) {
  if (!quelle || !ziel || quelle == ziel) return false;
  THurcoGriff q = quelle, z = ziel;
  if (q.istSatz() == HurcoZeile || q.istSatz() != z.istSatz()) return false;
  return q.istSatz() == HurcoBlock || PruefeTypFamilie(q.typ(), z.typ());
}

// Every node placed becomes the anchor for the next one, which keeps the order: A and B dropped
// after Z give Z, A, B. The drop rule is not tested here, so callers ask dropErlaubt first.
THurcoGriff THurcoBaumModell::verschiebeNach(const QList<THurcoGriff>& liste, THurcoGriff ziel, bool kopieren) {
  THurcoGriff anker = ziel;
  THurcoGriff erster = nullptr;
  for (THurcoGriff k : liste) {
    if (!anker || !anker->eltern() || !k || !k->eltern()) break;
    std::unique_ptr<THurcoKnoten> neu;
    if (kopieren) {
      neu = k->kopie();
    } else {
      bool vorfahr = false;  // a node cannot move below itself
      // The walk begins at the anchor itself, so a node that is its own target is skipped as well,
      // before anything has been taken out.
      for (THurcoGriff a = anker; a; a = a->eltern()) vorfahr = vorfahr || a == k;
      if (vorfahr) continue;
      THurcoGriff eltern = k->eltern();
      beginRemoveRows(indexVon(eltern), k->zeile(), k->zeile());
      neu = eltern->entnehmen(k->zeile());
      endRemoveRows();
    }
    THurcoGriff eltern = anker->eltern();
    // The row is read only after the removal, because taking out an earlier sibling moves the
    // anchor up: from row 3 it goes to row 2, and the node is inserted at row 3.
    const int pos = anker->zeile() + 1;
    beginInsertRows(indexVon(eltern), pos, pos);
    anker = eltern->einfuegen(pos, std::move(neu));
    endInsertRows();
    if (!erster) erster = anker;
  }
  return erster;
}

THurcoGriff THurcoBaumModell::suche(THurcoGriff start, const QString& Text, bool rueckwaerts,
                                      bool grossKlein, bool ganzesWort) const {
  const QString such = grossKlein ? Text : Text.toLower();
  // Without a start node the search begins at the first node, or at the last one when going
  // backwards. It does not wrap round; reaching the end of the tree returns nullptr.
  auto weiter = [&](THurcoGriff k) -> THurcoGriff {
    if (!k) return rueckwaerts ? letzterKnoten(m_wurzel) : ersterKnoten(m_wurzel);
    return rueckwaerts ? k->vorheriger() : k->naechster();
  };
  THurcoGriff aufgefrischt = nullptr;  // a block's lines share its refresh
  for (THurcoGriff k = weiter(start); k; k = weiter(k)) {
    const bool zeile = k->istSatz() == HurcoZeile && k->typ() != -1;
    THurcoGriff traeger = zeile ? k->eltern() : k;
    // Refreshing a block also sets the texts of its lines, so the lookup is repeated only when the
    // carrying node changes. Otherwise a block with 20 lines would be looked up for each of them.
    if (traeger != aufgefrischt) {
      bemerkungAuffrischen(k);
      aufgefrischt = traeger;
    }
    THurcoGriff s = k;
    if (passt(s.daten(), such, grossKlein, ganzesWort) || passt(s.bem(), such, grossKlein, ganzesWort) ||
        passt(s.info(), such, grossKlein, ganzesWort))
      return k;
  }
  return nullptr;
}

void THurcoBaumModell::bemerkungAuffrischen(THurcoGriff k) const {
  // The remarks follow the current function table: blocks, sub-blocks and free
  // lines look theirs up; a line takes it from its block.
  THurcoGriff n = k;
  // A line of a block has no table entry of its own, so its parent is refreshed, which writes the
  // remarks of all its lines. The root is left out by the test for a parent.
  if (n->istSatz() == HurcoZeile && n->typ() != -1) n = n->eltern();
  if (n && n->eltern()) BemerkungZuNodeEintragen(n, m_funktionen);
}

// Blocks and sub-blocks show their remark in the data column and their data in brackets beside it,
// unless the type is -1. The trailing blanks of the line column set the levels apart in the
// right-aligned cell: row 4 reads "5" plus six blanks for a block, ". 5" plus three for a
// sub-block and ". 5" for a line.
QString THurcoBaumModell::zellText(THurcoGriff k, int spalte) const {
  THurcoGriff s = k;
  const int n = k.zeile() + 1;
  const bool block = s.istSatz() != HurcoZeile;
  switch (spalte) {
    case SpalteDaten:
      return block ? s.bem().text() : s.daten().text();
    case SpalteBemerkung:
      if (block && s.typ() != -1) return QStringLiteral("(") + s.daten().text() + QStringLiteral(")");
      return s.bem();
    case SpalteZeile:
      if (s.istSatz() == HurcoBlock || s.typ() == -1) return QString::number(n) + QStringLiteral("      ");
      if (s.istSatz() == HurcoUnterBlock) return QStringLiteral(".") + nummer(n) + QStringLiteral("   ");
      return QStringLiteral(".") + nummer(n);
    default:
      return QString();
  }
}

QModelIndex THurcoBaumModell::index(int row, int column, const QModelIndex& parent) const {
  if (column < 0 || column >= columnCount()) return {};
  THurcoGriff p = parent.isValid() ? knoten(parent) : &m_wurzel;
  return p && row >= 0 && row < p->anzahl() ? createIndex(row, column, p.knoten()) : QModelIndex();
}

QModelIndex THurcoBaumModell::parent(const QModelIndex& child) const {
  THurcoGriff k = knoten(child);
  if (!k || !k->eltern() || k->eltern() == &m_wurzel) return {};
  return indexVon(k->eltern());
}

int THurcoBaumModell::rowCount(const QModelIndex& parent) const {
  // By Qt's convention only column 0 has children; answering for the other columns would show the
  // subtree several times.
  if (parent.isValid() && parent.column() != 0) return 0;
  THurcoGriff p = parent.isValid() ? knoten(parent) : &m_wurzel;
  return p ? p->anzahl() : 0;
}

int THurcoBaumModell::columnCount(const QModelIndex&) const { return SpaltenAnzahl; }

QVariant THurcoBaumModell::data(const QModelIndex& index, int role) const {
  THurcoGriff k = knoten(index);
  if (!k) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      bemerkungAuffrischen(k);
      return zellText(k, index.column());
    case Qt::EditRole:
      // The editor gets the stored data, whereas the display text of a block would be its remark.
      return index.column() == SpalteDaten ? k->daten().text() : zellText(k, index.column());
    case InfoRolle:
      if (index.column() != SpalteDaten || k->istSatz() != HurcoZeile) return QString();
      bemerkungAuffrischen(k);
      return k->info().text();
    case Qt::TextAlignmentRole:
      return index.column() == SpalteZeile ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                           : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::BackgroundRole:
      return index.column() == SpalteDaten ? QVariant() : QVariant(kSpaltenFarbe);
    default:
      return {};
  }
}

bool THurcoBaumModell::setData(const QModelIndex& index, const QVariant& value, int role) {
  THurcoGriff k = knoten(index);
  if (!k || role != Qt::EditRole || index.column() != SpalteDaten || k->istSatz() != HurcoZeile) return false;
  const QString text = value.toString();
  // An unchanged text counts as accepted but triggers neither Geaendert nor a new check digit, so
  // closing the editor without a change leaves the program unmodified.
  if (text == k->daten()) return true;
  k->setzeDaten(text);
  Q_EMIT dataChanged(indexVon(k, 0), indexVon(k, SpaltenAnzahl - 1));
  nachAenderung();
  return true;
}

Qt::ItemFlags THurcoBaumModell::flags(const QModelIndex& index) const {
  THurcoGriff k = knoten(index);
  // The invalid index stands for the empty area of the view, which still accepts drops.
  if (!k) return Qt::ItemIsDropEnabled;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
  if (k->istSatz() != HurcoZeile) f |= Qt::ItemIsDragEnabled;
  else if (index.column() == SpalteDaten) f |= Qt::ItemIsEditable;
  return f;
}

QVariant THurcoBaumModell::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) {
    // The titles must stay in the order of the enum Spalte, whose values index this array.
    static const char* const titel[] = {"Daten", "Bemerkung", "Zeile"};
    return section >= 0 && section < SpaltenAnzahl ? QString::fromLatin1(titel[section]) : QString();
  }
  if (role == Qt::TextAlignmentRole)
    return int((section == SpalteZeile ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  return {};
}

QStringList THurcoBaumModell::mimeTypes() const { return {kMimeTyp}; }

QMimeData* THurcoBaumModell::mimeData(const QModelIndexList& indexes) const {
  QByteArray daten;
  for (const QModelIndex& i : indexes) {
    THurcoGriff k = knoten(i);
    // A selected row supplies one index per column; taking column 0 alone writes each node once.
    // Lines are left out, and if nothing remains the null result keeps Qt from starting a drag.
    if (k && i.column() == 0 && k->istSatz() != HurcoZeile) SchreibeKnoten(k, daten);
  }
  if (daten.isEmpty()) return nullptr;
  auto* m = new QMimeData;
  m->setData(kMimeTyp, daten);
  return m;
}

Qt::DropActions THurcoBaumModell::supportedDropActions() const { return Qt::MoveAction | Qt::CopyAction; }
Qt::DropActions THurcoBaumModell::supportedDragActions() const { return Qt::MoveAction | Qt::CopyAction; }

std::vector<std::unique_ptr<THurcoKnoten>> HurcoKnotenAusMime(const QByteArray& daten) {
  std::vector<std::unique_ptr<THurcoKnoten>> aus;
  for (qsizetype pos = 0; pos < daten.size();) {
    auto k = LeseKnoten(daten, pos);
    // One undecodable node rejects the whole data, unlike einfuegenNach, which keeps the nodes
    // read so far.
    if (!k) return {};
    aus.push_back(std::move(k));
  }
  return aus;
}
