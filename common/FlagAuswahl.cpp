/*
 * Keeps a row selection in two layers: m_flag holds the settled state, and m_aktuell with
 * m_aktuellBefehl holds the last command, which Markiert applies on top when asked. select settles
 * or replaces the upper layer, then melde compares the visible flags before and after and signals
 * the difference. Row changes in the model settle the upper layer first, because its stretches are
 * plain row numbers that would no longer fit. m_anzahl caches the count; -1 means it must be
 * counted again.
 */
#include "common/FlagAuswahl.h"

#include <QAbstractItemModel>
#include <QSignalBlocker>

#include <algorithm>

namespace {
// Changed stretches up to this many are named in selectionChanged.
constexpr size_t kEinzelnGemeldet = 64;
}  // namespace

TFlagAuswahl::TFlagAuswahl(QAbstractItemModel* modell, QObject* parent) : QItemSelectionModel(modell, parent) {
  passeAn();
  connect(modell, &QAbstractItemModel::modelReset, this, [this] {
    m_flag.assign(size_t(this->model()->rowCount()), 0);
    m_aktuell.clear();
    m_anzahl = -1;
  });
  connect(modell, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& eltern, int von, int bis) {
    if (eltern.isValid()) return;
    abschliessen();
    // New rows come in unselected, so the cached count stays right: with flags 1 1 and one row
    // inserted at 1 they become 1 0 1, still two selected.
    if (size_t(von) <= m_flag.size()) m_flag.insert(m_flag.begin() + von, size_t(bis - von + 1), char(0));
    passeAn();
  });
  connect(modell, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex& eltern, int von, int bis) {
    if (eltern.isValid()) return;
    abschliessen();
    // Both ends are clamped to the flags held, b being one past the last removed row, so erase
    // gets a valid range even if the sizes differ.
    const size_t a = std::min(size_t(von), m_flag.size()), b = std::min(size_t(bis) + 1, m_flag.size());
    m_flag.erase(m_flag.begin() + long(a), m_flag.begin() + long(b));
    m_anzahl = -1;
    passeAn();
    Q_EMIT FlagsGeaendert();
  });
  connect(modell, &QAbstractItemModel::layoutChanged, this, [this] { passeAn(); });
}

void TFlagAuswahl::passeAn() {
  // Without a model there are no rows. Otherwise the flags are cut or filled with 0 to the model's
  // row count.
  const size_t n = model() ? size_t(std::max(0, model()->rowCount())) : 0;
  if (m_flag.size() != n) {
    m_flag.resize(n, 0);
    m_anzahl = -1;
  }
}

TFlagAuswahl::Stuecke TFlagAuswahl::zeilenVon(const QItemSelection& auswahl) {
  Stuecke s;
  s.reserve(size_t(auswahl.size()));
  for (const QItemSelectionRange& r : auswahl)
    if (r.isValid() && !r.parent().isValid()) s.emplace_back(r.top(), r.bottom());
  std::sort(s.begin(), s.end());
  Stuecke j;
  for (const auto& [von, bis] : s) {
    // Touching and overlapping stretches merge: (2,4), (5,7) and (6,6) become (2,7). The result is
    // disjoint, which the binary search in imAktuellen and the toggling in abschliessen rely on.
    if (!j.empty() && von <= j.back().second + 1) j.back().second = std::max(j.back().second, bis);
    else j.emplace_back(von, bis);
  }
  return j;
}

bool TFlagAuswahl::imAktuellen(int zeile) const {
  // Finds the first stretch that starts after zeile; just the one before it can contain the row.
  // With (2,4) and (8,9), row 5 finds (8,9), steps back to (2,4) and fails because 4 < 5.
  const auto nach = std::upper_bound(m_aktuell.begin(), m_aktuell.end(), zeile,
                                     [](int z, const std::pair<int, int>& s) { return z < s.first; });
  return nach != m_aktuell.begin() && std::prev(nach)->second >= zeile;
}

bool TFlagAuswahl::Markiert(int zeile) const {
  if (zeile < 0 || size_t(zeile) >= m_flag.size()) return false;
  const bool fest = m_flag[size_t(zeile)];
  if (m_aktuell.empty() || !imAktuellen(zeile)) return fest;
  if (m_aktuellBefehl & Deselect) return false;
  if (m_aktuellBefehl & Toggle) return !fest;
  return (m_aktuellBefehl & Select) || fest;
}

std::vector<char> TFlagAuswahl::Flags() const {
  std::vector<char> f = m_flag;
  for (const auto& [von, bis] : m_aktuell)
    for (int z = von; z <= bis && size_t(z) < f.size(); ++z) f[size_t(z)] = Markiert(z);
  return f;
}

int TFlagAuswahl::Anzahl() const {
  if (m_anzahl < 0) {
    int n = int(std::count(m_flag.begin(), m_flag.end(), char(1)));
    // Corrects the settled count by +1, 0 or -1 per row of the current command, so rows outside it
    // are not evaluated again.
    for (const auto& [von, bis] : m_aktuell)
      for (int z = von; z <= bis && size_t(z) < m_flag.size(); ++z) n += int(Markiert(z)) - int(m_flag[size_t(z)]);
    m_anzahl = n;
  }
  return m_anzahl;
}

void TFlagAuswahl::abschliessen() {
  // Markiert still reads the old flag of row z here. As the stretches are disjoint, a toggled row
  // is flipped once.
  for (const auto& [von, bis] : m_aktuell)
    for (int z = von; z <= bis && size_t(z) < m_flag.size(); ++z) m_flag[size_t(z)] = Markiert(z);
  m_aktuell.clear();
}

void TFlagAuswahl::melde(const std::vector<char>& vorher) {
  m_anzahl = -1;
  const std::vector<char> jetzt = Flags();
  Stuecke neu, weg;
  bool zuViele = false;
  // Gathers runs in which both the old and the new flag stay the same: from 0 0 1 1 to 1 1 1 0
  // gives neu (0,1) and weg (3,3). The 65th run ends the scan, and both selections then go out
  // empty.
  for (size_t i = 0; i < jetzt.size() && !zuViele;) {
    const char alt = i < vorher.size() ? vorher[i] : 0;
    if (alt == jetzt[i]) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j + 1 < jetzt.size() && jetzt[j + 1] == jetzt[i] && (j + 1 < vorher.size() ? vorher[j + 1] : 0) == alt) ++j;
    (jetzt[i] ? neu : weg).emplace_back(int(i), int(j));
    zuViele = neu.size() + weg.size() > kEinzelnGemeldet;
    i = j + 1;
  }
  if (neu.empty() && weg.empty()) return;
  QItemSelection n, w;
  if (!zuViele) {
    const int letzte = std::max(0, model()->columnCount() - 1);
    for (const auto& [von, bis] : neu) n.append(QItemSelectionRange(model()->index(von, 0), model()->index(bis, letzte)));
    for (const auto& [von, bis] : weg) w.append(QItemSelectionRange(model()->index(von, 0), model()->index(bis, letzte)));
  }
  Q_EMIT selectionChanged(n, w);
  Q_EMIT FlagsGeaendert();
}

void TFlagAuswahl::select(const QModelIndex& index, QItemSelectionModel::SelectionFlags befehl) {
  QItemSelection s;
  if (index.isValid()) s.select(index, index);
  select(s, befehl);
}

void TFlagAuswahl::select(const QItemSelection& auswahl, QItemSelectionModel::SelectionFlags befehl) {
  if (befehl == NoUpdate || !model()) return;
  passeAn();
  const std::vector<char> vorher = Flags();
  if (befehl & Clear) {
    // Clear wipes both layers before the new command is recorded, so a Toggle with Clear starts
    // from unselected rows.
    std::fill(m_flag.begin(), m_flag.end(), char(0));
    m_aktuell.clear();
  }
  // Without Current the last command's rows are settled; with it they are replaced.
  if (!(befehl & Current)) abschliessen();
  if (befehl & (Toggle | Select | Deselect)) {
    m_aktuellBefehl = befehl;
    m_aktuell = zeilenVon(auswahl);
  }
  melde(vorher);
}

void TFlagAuswahl::clearSelection() { select(QItemSelection(), Clear); }

void TFlagAuswahl::clear() {
  clearSelection();
  clearCurrentIndex();
}

void TFlagAuswahl::reset() {
  const QSignalBlocker still(this);
  std::fill(m_flag.begin(), m_flag.end(), char(0));
  m_aktuell.clear();
  m_anzahl = -1;
  QItemSelectionModel::reset();
}

void TFlagAuswahl::SetzeFlags(std::vector<char> flags) {
  passeAn();
  const std::vector<char> vorher = Flags();
  flags.resize(m_flag.size(), 0);
  // Any nonzero value becomes 1, since Anzahl counts the chars equal to 1 and melde compares the
  // values directly.
  for (char& f : flags) f = f ? 1 : 0;
  m_flag = std::move(flags);
  m_aktuell.clear();
  melde(vorher);
}

std::vector<char> TFlagAuswahl::Herausnehmen() {
  // The last command is settled into the flags first; its row numbers would mean other rows after
  // the reordering.
  abschliessen();
  std::vector<char> f = std::move(m_flag);
  m_flag.assign(f.size(), 0);
  m_anzahl = -1;
  return f;
}

void TFlagAuswahl::Zurueck(std::vector<char> flags) {
  flags.resize(m_flag.size(), 0);
  m_flag = std::move(flags);
  m_anzahl = -1;
}
