/*
 * Turns the ranges of a view's selection into sorted runs of rows and keeps them under a change
 * counter. The model's signals only raise the counter; the rows are read again by lies() at the
 * next question that finds the counter moved. The const questions go through folge(), which
 * notices when the view has been given another selection model and moves the connections over. A
 * TFlagAuswahl is read from its flags instead of its ranges.
 */
#include "common/ZeilenAuswahl.h"

#include "common/FlagAuswahl.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QHash>
#include <QItemSelectionModel>
#include <QSignalBlocker>

#include <algorithm>

void ErsetzeAuswahl(QItemSelectionModel* auswahl, const QItemSelection& neu) {
  // With an empty neu the quiet step is skipped, so that the select below still reports the old
  // ranges as deselected.
  if (!neu.isEmpty() && auswahl->hasSelection()) {
    // The blocker ends with this block; the select after it must be heard.
    const QSignalBlocker still(auswahl);
    auswahl->clearSelection();
  }
  // Without Rows: Qt would widen each range to its rows by merging it into the
  // ranges before it (their square); the ranges given are whole rows already.
  auswahl->select(neu, QItemSelectionModel::ClearAndSelect);
}

TZeilenAuswahl::TZeilenAuswahl(QAbstractItemView* ansicht) : QObject(ansicht), m_ansicht(ansicht) { folge(); }

void TZeilenAuswahl::folge() const {
  QItemSelectionModel* auswahl = m_ansicht->selectionModel();
  // The QPointer turns null when its model dies, so a new model at the same address still counts
  // as another one.
  if (auswahl == m_auswahl) return;
  for (QMetaObject::Connection& v : m_verbindungen) QObject::disconnect(v);
  m_auswahl = auswahl;
  veraltet();
  if (!auswahl) return;
  auto* self = const_cast<TZeilenAuswahl*>(this);
  const auto alt = [this] { veraltet(); };
  // m_verbindungen has 8 places and up to 7 are filled here; a further signal beyond that needs a
  // larger array.
  int i = 0;
  m_verbindungen[i++] = connect(auswahl, &QItemSelectionModel::selectionChanged, self,
                                [self](const QItemSelection& neu, const QItemSelection& weg) {
                                  self->veraltet();
                                  Q_EMIT self->AuswahlGeaendert(neu, weg);
                                });
  m_verbindungen[i++] = connect(auswahl, &QItemSelectionModel::modelChanged, self, alt);
  if (const QAbstractItemModel* m = auswahl->model()) {
    // A reset clears the selection without a signal; moved or removed rows
    // change what the ranges cover.
    m_verbindungen[i++] = connect(m, &QAbstractItemModel::modelReset, self, alt);
    m_verbindungen[i++] = connect(m, &QAbstractItemModel::layoutChanged, self, alt);
    m_verbindungen[i++] = connect(m, &QAbstractItemModel::rowsInserted, self, alt);
    m_verbindungen[i++] = connect(m, &QAbstractItemModel::rowsRemoved, self, alt);
    m_verbindungen[i++] = connect(m, &QAbstractItemModel::rowsMoved, self, alt);
  }
}

void TZeilenAuswahl::veraltet() const { ++m_stand; }

QItemSelectionModel* TZeilenAuswahl::AuswahlModell() const {
  folge();
  return m_auswahl;
}

quint64 TZeilenAuswahl::Stand() const {
  folge();
  return m_stand;
}

int TZeilenAuswahl::Anzahl() const {
  lies();
  return m_anzahl;
}

const std::vector<TZeilenAuswahl::Lauf>& TZeilenAuswahl::Laeufe() const {
  lies();
  return m_laeufe;
}

void TZeilenAuswahl::lies() const {
  folge();
  // m_stand starts above m_gelesenBei, so the first call reads even if nothing has changed yet.
  if (m_gelesenBei == m_stand) return;
  m_gelesenBei = m_stand;
  ++m_gelesen;
  m_laeufe.clear();
  m_jeEltern.clear();
  m_anzahl = 0;
  if (!m_auswahl) return;
  if (const auto* flags = qobject_cast<const TFlagAuswahl*>(m_auswahl.data())) {
    const std::vector<char> f = flags->Flags();
    // Neighbouring flags grow the last run: flags 0,1,1,0,1 give the runs 1-2 and 4-4 and a count
    // of 3.
    for (size_t i = 0; i < f.size(); ++i) {
      if (!f[i]) continue;
      if (!m_laeufe.empty() && m_laeufe.back().bis + 1 == int(i)) ++m_laeufe.back().bis;
      else m_laeufe.push_back({QModelIndex(), int(i), int(i)});
      ++m_anzahl;
    }
    if (!m_laeufe.empty()) m_jeEltern.insert(QModelIndex(), {0, m_laeufe.size()});
    return;
  }
  // The row stretches of each parent, sorted and joined where they touch or overlap.
  QHash<QModelIndex, size_t> elternNummer;
  std::vector<std::vector<std::pair<int, int>>> jeEltern;
  // Keeps the parents in the order they first appear, which the hash would lose.
  std::vector<QModelIndex> eltern;
  for (const QItemSelectionRange& r : m_auswahl->selection()) {
    if (!r.isValid()) continue;
    const QModelIndex e = r.parent();
    auto it = elternNummer.constFind(e);
    if (it == elternNummer.constEnd()) {
      it = elternNummer.insert(e, eltern.size());
      eltern.push_back(e);
      jeEltern.emplace_back();
    }
    jeEltern[*it].emplace_back(r.top(), r.bottom());
  }
  for (size_t i = 0; i < eltern.size(); ++i) {
    std::vector<std::pair<int, int>>& stuecke = jeEltern[i];
    std::sort(stuecke.begin(), stuecke.end());
    for (const auto& [von, bis] : stuecke) {
      // The + 1 joins runs that merely touch: 5-7, 1-3 and 4-4 are sorted and become 1-7. The
      // maximum below keeps a contained stretch from shortening the run, as with 2-3 after 1-9.
      if (!m_laeufe.empty() && m_laeufe.back().eltern == eltern[i] && von <= m_laeufe.back().bis + 1) {
        m_laeufe.back().bis = std::max(m_laeufe.back().bis, bis);
        continue;
      }
      m_laeufe.push_back({eltern[i], von, bis});
    }
  }
  // Counted after the joining, so a row covered by several ranges counts once.
  for (const Lauf& l : m_laeufe) m_anzahl += l.bis - l.von + 1;
  m_jeEltern.clear();
  // The runs of one parent lie side by side in m_laeufe, so a first and an end index describe
  // them.
  for (size_t i = 0; i < m_laeufe.size(); ++i) {
    auto it = m_jeEltern.find(m_laeufe[i].eltern);
    if (it == m_jeEltern.end()) m_jeEltern.insert(m_laeufe[i].eltern, {i, i + 1});
    else it->second = i + 1;
  }
}

bool TZeilenAuswahl::Enthaelt(const QModelIndex& index) const {
  if (!index.isValid()) return false;
  folge();
  // Flags answer directly, without building the runs. Without a selection model the cast gives
  // null and the empty m_jeEltern below leads to false.
  if (const auto* flags = qobject_cast<const TFlagAuswahl*>(m_auswahl.data()))
    return !index.parent().isValid() && flags->Markiert(index.row());
  lies();
  const auto it = m_jeEltern.constFind(index.parent());
  if (it == m_jeEltern.constEnd()) return false;
  const auto anfang = m_laeufe.begin() + long(it->first), ende = m_laeufe.begin() + long(it->second);
  // The last run that starts at or before the row.
  const auto nach = std::upper_bound(anfang, ende, index.row(), [](int zeile, const Lauf& l) { return zeile < l.von; });
  // With the runs 1-3 and 7-9, row 5 finds 7-9 as nach, and the run before it ends at 3: not
  // selected. If nach is anfang, the row lies before the first run.
  return nach != anfang && std::prev(nach)->bis >= index.row();
}
