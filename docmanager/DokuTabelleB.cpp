#include "docmanager/DokuTabelleB.h"

#include "common/Mil_VAR.h"
#include "platform/Dialoge.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <algorithm>

QIcon DokuBild(int index) {
  static QHash<int, QIcon> bilder;
  if (auto it = bilder.constFind(index); it != bilder.constEnd()) return *it;
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QIcon icon;
  switch (index) {
  case 0:
  case 1: {
    // A over Z (ascending) or Z over A, with an arrow.
    QFont f = p.font();
    f.setPixelSize(7);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 9, 8), Qt::AlignCenter, index == 0 ? QStringLiteral("A") : QStringLiteral("Z"));
    p.drawText(QRect(0, 8, 9, 8), Qt::AlignCenter, index == 0 ? QStringLiteral("Z") : QStringLiteral("A"));
    p.drawLine(12, 2, 12, 14);
    p.drawLine(10, 11, 12, 14);
    p.drawLine(14, 11, 12, 14);
    icon = QIcon(pm);
    break;
  }
  case 3: icon = QApplication::style()->standardIcon(QStyle::SP_DirIcon); break;
  case 8:
    p.setPen(QPen(Qt::red, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(3, 3, 13, 13);
    p.drawLine(13, 3, 3, 13);
    icon = QIcon(pm);
    break;
  default: break;
  }
  p.end();
  bilder.insert(index, icon);
  return icon;
}

TTabelleBModell::TTabelleBModell(QObject* parent) : QAbstractTableModel(parent) {}

int TTabelleBModell::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_eintraege.size()); }
int TTabelleBModell::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

bool TTabelleBModell::setHeaderData(int section, Qt::Orientation o, const QVariant& value, int role) {
  if (o != Qt::Horizontal || role != Qt::DecorationRole) return false;
  m_kopfBilder.insert(section, value);
  Q_EMIT headerDataChanged(o, section, section);
  return true;
}

QVariant TTabelleBModell::headerData(int section, Qt::Orientation o, int role) const {
  if (o == Qt::Horizontal && role == Qt::DecorationRole) return m_kopfBilder.value(section);
  if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
  case 0: return QStringLiteral("Ihre Bemerkung");
  case 1: return QStringLiteral("Dateiname");
  case 2: return QStringLiteral("Pfad");
  default: return {};
  }
}

QIcon TTabelleBModell::Symbol(int row) const {
  TMySatzB& s = const_cast<TMySatzB&>(m_eintraege[row]);
  if (s.ImageIndex == -8) return DokuBild(8);
  if (s.ImageIndex >= 0 && s.ImageIndex < m_symbole.size()) return m_symbole[s.ImageIndex];
  const QFileInfo fi(s.s[2] + s.s[1]);
  auto* self = const_cast<TTabelleBModell*>(this);
  ++self->SymbolSuchen;
  QIcon icon;
  if (!IstFremderPfad(s.s[2]) && fi.exists()) {
    if (SymbolSuche) icon = SymbolSuche(fi);
    else {
      static QFileIconProvider anbieter;
      icon = anbieter.icon(fi);
    }
  }
  if (icon.isNull()) {
    s.ImageIndex = -8;
    return DokuBild(8);
  }
  s.ImageIndex = int(m_symbole.size());
  m_symbole.append(icon);
  return icon;
}

QVariant TTabelleBModell::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_eintraege.size() || index.column() > 2) return {};
  const TMySatzB& s = m_eintraege[index.row()];
  if (role == Qt::DisplayRole || role == Qt::EditRole) return s.s[index.column()];
  if (role == Qt::DecorationRole && index.column() == 0 && !(s.s[2].isEmpty() && s.s[1].isEmpty())) return Symbol(index.row());
  return {};
}

Qt::ItemFlags TTabelleBModell::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index) | Qt::ItemIsDropEnabled;
  if (index.isValid()) f |= Qt::ItemIsDragEnabled;
  if (index.isValid() && index.column() == 0) f |= Qt::ItemIsEditable;
  return f;
}

bool TTabelleBModell::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.column() != 0) return false;
  TMySatzB& s = m_eintraege[index.row()];
  const QString neu = value.toString();
  // The icon is looked up again in any case.
  s.ImageIndex = -1;
  if (!EintragsNameZulaessig(neu)) {
    // A line break would add lines to the assignment file.
    Beep();
    Q_EMIT dataChanged(index, index);
    return false;
  }
  if (neu.isEmpty() || neu == s.s[0]) {
    Q_EMIT dataChanged(index, index);
    return true;
  }
  s.s[0] = neu;
  Q_EMIT dataChanged(index, index);
  if (OnGeaendert) OnGeaendert();
  return true;
}

Qt::DropActions TTabelleBModell::supportedDropActions() const { return Qt::MoveAction | Qt::LinkAction; }

void TTabelleBModell::SetzeEintraege(const QList<TMySatzB>& liste) {
  beginResetModel();
  m_eintraege = liste;
  m_symbole.clear();
  for (TMySatzB& s : m_eintraege) s.ImageIndex = -1;
  endResetModel();
}

void TTabelleBModell::FuegeEin(int row, const QList<TMySatzB>& neu) {
  if (neu.isEmpty()) return;
  if (row < 0 || row > m_eintraege.size()) row = int(m_eintraege.size());
  beginInsertRows({}, row, row + int(neu.size()) - 1);
  for (int i = 0; i < neu.size(); ++i) m_eintraege.insert(row + i, neu[i]);
  endInsertRows();
}

void TTabelleBModell::Entferne(QList<int> rows) {
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (int r : rows) {
    if (r < 0 || r >= m_eintraege.size()) continue;
    beginRemoveRows({}, r, r);
    m_eintraege.removeAt(r);
    endRemoveRows();
  }
}

int TTabelleBModell::Verschiebe(int von, int nach) {
  if (von < 0 || von >= m_eintraege.size() || von == nach) return von;
  const int ziel = nach < 0 ? 0 : (nach < von ? nach + 1 : nach);
  if (ziel == von) return von;
  beginMoveRows({}, von, von, {}, ziel > von ? ziel + 1 : ziel);
  m_eintraege.move(von, ziel);
  endMoveRows();
  return ziel;
}

int TTabelleBModell::Vergleiche(const TMySatzB& a, const TMySatzB& b, int spalte) {
  auto name = [](const QString& x, const QString& y) {
    const int c = QString::compare(x, y, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  };
  switch (spalte) {
  case 0: return name(a.s[0], b.s[0]);
  case 1:
  case 2: {
    const int c = name(a.s[spalte], b.s[spalte]);
    return c != 0 ? c : name(a.s[0], b.s[0]);
  }
  default: return 0;
  }
}

void TTabelleBModell::Sortiere(int spalte, int richtung) {
  if (richtung != 1 && richtung != 2) return;
  Q_EMIT layoutAboutToBeChanged();
  const QModelIndexList alt = persistentIndexList();
  QList<int> reihe(m_eintraege.size());
  for (int i = 0; i < reihe.size(); ++i) reihe[i] = i;
  std::stable_sort(reihe.begin(), reihe.end(), [&](int x, int y) {
    const int c = Vergleiche(m_eintraege[x], m_eintraege[y], spalte);
    return richtung == 1 ? c < 0 : c > 0;
  });
  QList<TMySatzB> neu;
  neu.reserve(reihe.size());
  QList<int> neuePos(reihe.size());
  for (int i = 0; i < reihe.size(); ++i) {
    neu.append(m_eintraege[reihe[i]]);
    neuePos[reihe[i]] = i;
  }
  m_eintraege = neu;
  QModelIndexList neuIdx;
  for (const QModelIndex& i : alt) neuIdx.append(index(neuePos[i.row()], i.column()));
  changePersistentIndexList(alt, neuIdx);
  Q_EMIT layoutChanged();
}
