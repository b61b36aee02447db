#pragma once
// Model of the assignment list: one row per entry, the columns "Ihre
// Bemerkung", "Dateiname" and "Pfad"; icons looked up once per entry.
#include "docmanager/DokuZuordnung.h"

#include <QAbstractTableModel>
#include <QFileInfo>
#include <QIcon>
#include <functional>

// The header images of the document manager's lists: 0 ascending, 1
// descending, 3 folder, 8 the red cross of a missing document.
QIcon DokuBild(int index);

class TTabelleBModell : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TTabelleBModell(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  // Takes the sort images of the header (decoration role).
  bool setHeaderData(int section, Qt::Orientation o, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::DropActions supportedDropActions() const override;

  const QList<TMySatzB>& Eintraege() const { return m_eintraege; }
  void SetzeEintraege(const QList<TMySatzB>& liste);
  // Inserts before row (at the end for -1 or beyond).
  void FuegeEin(int row, const QList<TMySatzB>& neu);
  void Entferne(QList<int> rows);
  // Moves row von directly behind row nach (-1: to the top); returns the new row.
  int Verschiebe(int von, int nach);
  // Stable sort by a column: 1 ascending, 2 descending; other columns compare equal.
  void Sortiere(int spalte, int richtung);
  // -1, 0, 1 as the list compares two entries by a column.
  static int Vergleiche(const TMySatzB& a, const TMySatzB& b, int spalte);

  // Called after the user gave an entry a new display name.
  std::function<void()> OnGeaendert;
  // Test seam: how an icon is found for an existing document.
  std::function<QIcon(const QFileInfo&)> SymbolSuche;
  int SymbolSuchen = 0;  // lookups made, for tests

private:
  QIcon Symbol(int row) const;
  QList<TMySatzB> m_eintraege;
  mutable QList<QIcon> m_symbole;
  QHash<int, QVariant> m_kopfBilder;
};
