/*
 * Serves an archive's tree of entries to a Qt view through indexes whose internal id is the node's
 * number, while the row is its place among its siblings. SetzeBaum and NimmBaum swap the tree as a
 * whole; the view then reads it through index, parent, rowCount and data. Check marks have no
 * store of their own: setData changes the view's selection, and Markiert turns that selection back
 * into one flag per node, kept until the selection or the node count changes. Sortiere reorders
 * the tree in place and carries selection and persistent indexes across by node number.
 */
#include "docmanager/DokuTabelleZ.h"

#include "common/ZeilenAuswahl.h"
#include "docmanager/DokuTabelleB.h"

#include <QApplication>
#include <QColor>
#include <QFileIconProvider>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPalette>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

TTabelleZModell::TTabelleZModell(QObject* parent) : QAbstractItemModel(parent) {}

QModelIndex TTabelleZModell::index(int row, int column, const QModelIndex& parent) const {
  // An invalid parent stands for the top level. Row and id differ: with wurzeln {0, 5}, row 1
  // gives an index whose id is 5.
  const QList<int>& reihe = parent.isValid() ? m_baum.knoten[Knoten(parent)].kinder : m_baum.wurzeln;
  if (row < 0 || row >= reihe.size() || column < 0 || column >= 8) return {};
  return createIndex(row, column, quintptr(reihe[row]));
}

QModelIndex TTabelleZModell::IndexVon(int knoten, int spalte) const {
  // A number outside the list, such as the -1 that stands for the top level, gives the invalid
  // index.
  if (knoten < 0 || knoten >= m_baum.knoten.size()) return {};
  // The row is kept in the node: views ask for parents all the time.
  return createIndex(m_baum.knoten[knoten].zeile, spalte, quintptr(knoten));
}

QModelIndex TTabelleZModell::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  return IndexVon(m_baum.knoten[Knoten(child)].eltern);
}

int TTabelleZModell::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return int(m_baum.wurzeln.size());
  // Only column 0 has children, as Qt's views expect; parent() answers with column 0 to match.
  return parent.column() == 0 ? int(m_baum.knoten[Knoten(parent)].kinder.size()) : 0;
}

int TTabelleZModell::columnCount(const QModelIndex&) const { return 8; }

QIcon TTabelleZModell::Symbol(int knoten) const {
  // The const is cast away because data() is const, yet the icon number found here is kept in the
  // entry for the next paint.
  TMySatzZ& s = const_cast<TMySatzZ&>(m_baum.knoten[knoten].satz);
  if (s.Typ == 1) return DokuBild(3);
  if (s.ImageIndex >= 0 && s.ImageIndex < m_symbole.size()) return m_symbole[s.ImageIndex];
  // By the extension alone: the entry need not exist on disk.
  const QString endung = s.s[0].contains(u'.') ? s.s[0].section(u'.', -1).toLower() : QString();
  // The key is in lower case, so "A.PDF" and "b.pdf" share one lookup; "x.tar.gz" counts as "gz".
  auto it = m_symbolJeEndung.constFind(endung);
  if (it == m_symbolJeEndung.constEnd()) {
    ++const_cast<TTabelleZModell*>(this)->SymbolSuchen;
    static const QMimeDatabase mime;
    const QMimeType typ = mime.mimeTypeForFile(s.s[0], QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(typ.iconName(), QIcon::fromTheme(typ.genericIconName()));
    if (icon.isNull()) icon = QFileIconProvider().icon(QFileIconProvider::File);
    // The size before the append is the place the new icon takes: with 4 icons stored it gets
    // number 4. The list only grows, so numbers kept in entries go on pointing at the same icon.
    it = m_symbolJeEndung.insert(endung, int(m_symbole.size()));
    m_symbole.append(icon);
  }
  s.ImageIndex = *it;
  return m_symbole[*it];
}

QVariant TTabelleZModell::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int k = Knoten(index);
  const TMySatzZ& s = m_baum.knoten[k].satz;
  const int c = index.column();
  switch (role) {
  case Qt::DisplayRole:
    if ((c == 4 || c == 5) && s.Typ == 1) return QString();
    return s.s[c];
  case Qt::DecorationRole: return c == 0 ? QVariant(Symbol(k)) : QVariant();
  case Qt::TextAlignmentRole:
    return (c == 4 || c == 5) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  case Qt::ForegroundRole: {
    // A checked row gives no colour of its own, which leaves the choice to the view.
    if (c != 0 || Markiert()[size_t(k)]) return {};
    QVariant farbe;
    // The last match wins: an entry with R and H gets the disabled colour, and S beats both. With
    // none of the letters the empty value means the view's normal colour.
    if (s.s[6].contains(u'R')) farbe = QColor(0x80, 0, 0);  // maroon
    if (s.s[6].contains(u'H')) farbe = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    if (s.s[6].contains(u'S')) farbe = QApplication::palette().color(QPalette::Highlight);
    return farbe;
  }
  case Qt::CheckStateRole:
    if (c != 0) return {};
    return Markiert()[size_t(k)] ? Qt::Checked : Qt::Unchecked;
  default: return {};
  }
}

bool TTabelleZModell::setData(const QModelIndex& index, const QVariant& value, int role) {
  // No mark is stored here. Without a selection to change, the tick is refused.
  if (role != Qt::CheckStateRole || !index.isValid() || !m_auswahl || !m_auswahl->AuswahlModell()) return false;
  // Ticking adds the row to the selection, unticking removes it.
  const bool an = value.toInt() == Qt::Checked;
  m_auswahl->AuswahlModell()->select(index, (an ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
  // Column 0's check mark and text colour both depend on the selection, so the row is announced as
  // changed.
  Q_EMIT dataChanged(index, index.siblingAtColumn(7));
  return true;
}

Qt::ItemFlags TTabelleZModell::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
  if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
  // Without it the view's expandAll keeps every file as an expanded index,
  // which each sort then has to move.
  if (m_baum.knoten[Knoten(index)].satz.Typ == 0) f |= Qt::ItemNeverHasChildren;
  return f;
}

QStringList TTabelleZModell::mimeTypes() const {
  return {QStringLiteral("text/uri-list"), QStringLiteral("x-special/gnome-copied-files")};
}

// Qt's drag takes ownership of the returned object, so ZiehDaten has to make a new one for each
// drag.
QMimeData* TTabelleZModell::mimeData(const QModelIndexList&) const { return ZiehDaten ? ZiehDaten() : nullptr; }

QVariant TTabelleZModell::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal) return {};
  if (role == Qt::DecorationRole) return m_kopfBilder.value(section);
  if (role != Qt::DisplayRole) return {};
  static const char* const titel[] = {"Dateiname", "Typ", "Unter Ordner", "Ge\u00e4ndert",
                                      "KB (zip)", "KB (org.)", "Attr.", "Pfad+Name"};
  return section >= 0 && section < 8 ? QString::fromUtf8(titel[section]) : QVariant();
}

bool TTabelleZModell::setHeaderData(int section, Qt::Orientation o, const QVariant& value, int role) {
  if (o != Qt::Horizontal || role != Qt::DecorationRole) return false;
  m_kopfBilder.insert(section, value);
  Q_EMIT headerDataChanged(o, section, section);
  return true;
}

void TTabelleZModell::SetzeBaum(ZBaum baum) {
  // Ids held in existing indexes are numbers in the old tree, so views must drop them all; a mere
  // layout change would let them point at unrelated nodes.
  beginResetModel();
  m_baum = std::move(baum);
  endResetModel();
}

ZBaum TTabelleZModell::NimmBaum() {
  beginResetModel();
  ZBaum alt = std::exchange(m_baum, ZBaum());
  endResetModel();
  return alt;
}

void TTabelleZModell::Sortiere(int spalte, int richtung, int datumsModus) {
  // The selection goes through the sort as one flag per node and comes back as
  // one range per stretch of neighbours. Left to Qt it would be held as a
  // persistent index per selected cell, each moved by the sort, and merged
  // back into ranges that rows of different folders break apart.
  QItemSelectionModel* auswahl = m_auswahl ? m_auswahl->AuswahlModell() : nullptr;
  std::vector<char> markiert;
  if (auswahl && auswahl->hasSelection()) {
    // A copy, because Markiert returns a reference to its cache, which a later call may refill.
    markiert = Markiert();
    // Silent, so that no listener sees the selection empty for a moment.
    const QSignalBlocker still(auswahl);
    auswahl->clearSelection();
  }
  // Must follow the clearing: on this signal the selection model would turn its ranges into
  // persistent indexes. Those still left belong to others, such as the current cell or the
  // expanded rows.
  Q_EMIT layoutAboutToBeChanged();
  const QModelIndexList alt = persistentIndexList();
  SortierungBewegt = int(alt.size());
  QList<QPair<int, int>> knoten;
  // Rows change in the sort, so each index is noted as node and column. Node 7 moving from row 2
  // to row 0 comes back from IndexVon as row 0 with id 7. This relies on the sort keeping node
  // numbers and updating each node's zeile.
  for (const QModelIndex& i : alt) knoten.append({Knoten(i), i.column()});
  SortiereArchivBaum(m_baum, spalte, richtung, datumsModus);
  QModelIndexList neu;
  for (const auto& [k, c] : knoten) neu.append(IndexVon(k, c));
  changePersistentIndexList(alt, neu);
  if (!markiert.empty()) {
    // Before layoutChanged: the selection model takes the ranges as they are,
    // and everything that reads the selection learns of the change through it.
    const QSignalBlocker still(auswahl);
    auswahl->select(AuswahlVon(markiert), QItemSelectionModel::ClearAndSelect);
  }
  Q_EMIT layoutChanged();
}

void TTabelleZModell::SetzeAuswahl(TZeilenAuswahl* auswahl) {
  m_auswahl = auswahl;
  m_markiertStand = 0;
}

const std::vector<char>& TTabelleZModell::Markiert() const {
  const quint64 stand = m_auswahl ? m_auswahl->Stand() : 0;
  // data() asks for every cell of column 0 it colours or checks, so the selection is walked only
  // when its Stand or the number of nodes differs from the last reading.
  if (m_markiert.size() == size_t(m_baum.knoten.size()) && stand == m_markiertStand) return m_markiert;
  m_markiertStand = stand;
  m_markiert.assign(size_t(m_baum.knoten.size()), 0);
  m_anzahlMarkiert = 0;
  if (!m_auswahl) return m_markiert;
  for (const TZeilenAuswahl::Lauf& l : m_auswahl->Laeufe()) {
    const int e = Knoten(l.eltern);
    // An invalid parent is the top level and passes; a run whose parent number lies outside the
    // present tree is skipped.
    if (l.eltern.isValid() && (e < 0 || e >= m_baum.knoten.size())) continue;
    const QList<int>& reihe = e < 0 ? m_baum.wurzeln : m_baum.knoten[e].kinder;
    // The run is cut to the rows that exist: 2 to 9 among 5 siblings marks rows 2, 3 and 4.
    for (int z = std::max(0, l.von); z <= l.bis && z < reihe.size(); ++z) {
      char& m = m_markiert[size_t(reihe[z])];
      // A node met in two overlapping runs counts once.
      m_anzahlMarkiert += m ? 0 : 1;
      m = 1;
    }
  }
  return m_markiert;
}

int TTabelleZModell::AnzahlMarkiert() const {
  // Called for its side effect: it brings m_anzahlMarkiert up to date.
  Markiert();
  return m_anzahlMarkiert;
}

QItemSelection TTabelleZModell::AuswahlVon(const std::vector<char>& markiert) const {
  QItemSelection auswahl;
  auto lauf = [&](int eltern, int von, int bis) {
    const QModelIndex e = IndexVon(eltern);
    auswahl.append(QItemSelectionRange(index(von, 0, e), index(bis, columnCount() - 1, e)));
  };
  // Depth first without recursion (archives may nest deeply): a stretch of
  // siblings ends at an unmarked one or at the end of its list.
  struct Rahmen {
    int eltern, pos, anfang;
  };
  // Each frame is one list of siblings: its parent, the next row to look at, and the row where the
  // open stretch began (-1: none open). Flags 1, 1, 0, 1 give the ranges 0 to 1, closed at row 2,
  // and 3 to 3, closed at the end of the list.
  std::vector<Rahmen> stapel{{-1, 0, -1}};
  while (!stapel.empty()) {
    Rahmen& r = stapel.back();
    const QList<int>& reihe = r.eltern < 0 ? m_baum.wurzeln : m_baum.knoten[r.eltern].kinder;
    if (r.pos >= reihe.size()) {
      if (r.anfang >= 0) lauf(r.eltern, r.anfang, r.pos - 1);
      stapel.pop_back();
      continue;
    }
    const int k = reihe[r.pos];
    // Nodes beyond the end of the flags count as unmarked.
    const bool an = size_t(k) < markiert.size() && markiert[size_t(k)];
    if (an && r.anfang < 0) r.anfang = r.pos;
    if (!an && r.anfang >= 0) {
      lauf(r.eltern, r.anfang, r.pos - 1);
      r.anfang = -1;
    }
    // Advanced before the push: push_back may move the stack's memory, after which r must not be
    // used.
    ++r.pos;
    if (!m_baum.knoten[k].kinder.isEmpty()) stapel.push_back({k, 0, -1});
  }
  return auswahl;
}
