/*
 * Serves the function table to two views without copying it: the model keeps a reference, and
 * data() looks up a cell when a view asks for it. Only the row count is cached, so after functions
 * have been added, removed or reloaded SetzeAnzahl has to run, while changed texts need just
 * ZeileAktualisieren or AllesAktualisieren. The table must outlive the model.
 */
#include "editor/FunktionsListenModell.h"

#include "common/Mil_VAR.h"

TFunktionsListenModell::TFunktionsListenModell(Art art, const TFunktionsTabelle& tabelle, std::function<bool()> ruhe,
                                               QObject* parent)
    : QAbstractTableModel(parent), m_art(art), m_tabelle(tabelle), m_ruhe(std::move(ruhe)) {
  m_anzahl = m_art == Art::Funktionen ? int(m_tabelle.TabelleAS.size()) : kArgumentZeilen;
}

int TFunktionsListenModell::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_anzahl; }

int TFunktionsListenModell::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return m_art == Art::Funktionen ? 2 : 1 + kArgumentFelder;
}

QVariant TFunktionsListenModell::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || (m_ruhe && m_ruhe())) return {};
  const int z = index.row();
  if (m_art == Art::Funktionen) {
    // The cached count can lag behind the table after a deletion, so the row is checked against
    // the table itself.
    if (z >= m_tabelle.TabelleAS.size()) return {};
    return m_tabelle.TabelleAS[z][index.column() == 0 ? kFeldName : kFeldBeschreibung];
  }
  if (z >= kArgumentZeilen) return {};
  if (index.column() == 0) return QString::number(z + 1);
  // Column 0 is the running number, so field k stands in column k + 1: column 3 reads field 2,
  // afEingabe, whose line breaks become blanks.
  const QString& text = m_tabelle.TabelleBS[z][index.column() - 1];
  return index.column() - 1 == afEingabe ? WandleZeilenumbruecheInLeerzeichen(text) : text;
}

QVariant TFunktionsListenModell::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const QStringList a = {QStringLiteral("Funktion"), QStringLiteral("Beschreibung")};
  static const QStringList b = {QStringLiteral("Nr."),     QStringLiteral("Beschreibung"), QStringLiteral("Beginn"),
                                QStringLiteral("Eingabe"), QStringLiteral("Typ"),          QStringLiteral("Art"),
                                QStringLiteral("Info"),    QStringLiteral("Ende"),         QStringLiteral("Format")};
  const QStringList& k = m_art == Art::Funktionen ? a : b;
  return section < k.size() ? k[section] : QVariant();
}

// With an equal count only the contents are announced, so the view keeps its selection and scroll
// position; a reset would drop them.
void TFunktionsListenModell::SetzeAnzahl() {
  const int neu = m_art == Art::Funktionen ? int(m_tabelle.TabelleAS.size()) : kArgumentZeilen;
  if (neu == m_anzahl) {
    AllesAktualisieren();
    return;
  }
  beginResetModel();
  m_anzahl = neu;
  endResetModel();
}

void TFunktionsListenModell::ZeileAktualisieren(int zeile) {
  if (zeile >= 0 && zeile < m_anzahl) Q_EMIT dataChanged(index(zeile, 0), index(zeile, columnCount() - 1));
}

void TFunktionsListenModell::AllesAktualisieren() {
  if (m_anzahl > 0) Q_EMIT dataChanged(index(0, 0), index(m_anzahl - 1, columnCount() - 1));
}
