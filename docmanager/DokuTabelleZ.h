#pragma once
// Model of the archive contents table: the nodes of the core's tree, eight
// columns, icons by extension alone, colours by attribute letters, and check
// marks that mirror the selection.
#include "docmanager/DokuArchivTabelle.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QItemSelection>
#include <QPointer>
#include <functional>
#include <vector>

class TZeilenAuswahl;

class TTabelleZModell : public QAbstractItemModel {
  Q_OBJECT
public:
  explicit TTabelleZModell(QObject* parent = nullptr);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  bool setHeaderData(int section, Qt::Orientation o, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // A drag offers what ZiehDaten gives (the extracted entries); nothing: no drag.
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
  Qt::DropActions supportedDropActions() const override { return Qt::IgnoreAction; }
  std::function<QMimeData*()> ZiehDaten;

  void SetzeBaum(ZBaum baum);
  // Empties the table and hands over its tree (to be let go elsewhere).
  ZBaum NimmBaum();
  const ZBaum& Baum() const { return m_baum; }
  // Sorts every level stably and keeps the selection and focus.
  void Sortiere(int spalte, int richtung, int datumsModus);
  int Knoten(const QModelIndex& i) const { return i.isValid() ? int(i.internalId()) : -1; }
  QModelIndex IndexVon(int knoten, int spalte = 0) const;
  // The check marks follow this selection (the view's).
  void SetzeAuswahl(TZeilenAuswahl* auswahl);
  // Per node whether it is selected, and how many are; read once per change of the selection.
  const std::vector<char>& Markiert() const;
  int AnzahlMarkiert() const;
  // The selection of exactly the nodes marked (one flag per node) as whole
  // rows: one range for each stretch of neighbouring siblings, in tree order.
  QItemSelection AuswahlVon(const std::vector<char>& markiert) const;
  // Icons looked up, and persistent indexes the last sort moved, for tests.
  int SymbolSuchen = 0;
  int SortierungBewegt = 0;

private:
  QIcon Symbol(int knoten) const;
  ZBaum m_baum;
  QHash<int, QVariant> m_kopfBilder;
  mutable QList<QIcon> m_symbole;
  mutable QHash<QString, int> m_symbolJeEndung;
  QPointer<TZeilenAuswahl> m_auswahl;
  mutable quint64 m_markiertStand = 0;
  mutable std::vector<char> m_markiert;
  mutable int m_anzahlMarkiert = 0;
};
