#pragma once
// The selected rows of an item view, read from the ranges of its selection and
// kept until the selection or the model changes. Qt's selectedRows() tests every
// row of every range against all ranges, on each call; here a count or a walk
// over the rows costs the ranges and the selected rows once per change, so that
// an idle update may ask as often as it likes.
// A row counts as selected when a range covers it: the program's views select
// whole rows.
#include <QHash>
#include <QItemSelection>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <vector>

class QAbstractItemView;
class QItemSelectionModel;

// Makes neu the selection with one selectionChanged; its ranges must span
// whole rows (all columns). Qt weighs
// a new selection against the old one range by range, which costs the product
// of their ranges; here the old one is emptied quietly first, so the signal
// names the new ranges as selected and nothing as deselected: a listener that
// paints must repaint the whole view.
void ErsetzeAuswahl(QItemSelectionModel* auswahl, const QItemSelection& neu);

class TZeilenAuswahl : public QObject {
  Q_OBJECT
public:
  // Selected rows von to bis (both included) below one parent.
  struct Lauf {
    QModelIndex eltern;
    int von = 0;
    int bis = 0;
  };

  // Follows the view's selection model, also one the view gets later.
  explicit TZeilenAuswahl(QAbstractItemView* ansicht);

  QItemSelectionModel* AuswahlModell() const;
  int Anzahl() const;
  // The selected rows, one run per stretch of neighbouring rows, ordered by
  // row within each parent; the parents in the order the selection names them.
  const std::vector<Lauf>& Laeufe() const;
  // Whether a range covers the row of index: a search in the runs of its
  // parent, where the selection model tries every range in turn.
  bool Enthaelt(const QModelIndex& index) const;
  // Rises with every change of the selection or the model: what a caller
  // derived from the rows at one Stand holds while the Stand does.
  quint64 Stand() const;
  // How often the rows were read from the selection (for tests).
  int Gelesen() const { return m_gelesen; }

Q_SIGNALS:
  // The selection changed (after what was read became stale); the arguments
  // are those of QItemSelectionModel::selectionChanged.
  void AuswahlGeaendert(const QItemSelection& neu, const QItemSelection& weg);

private:
  void folge() const;
  void veraltet() const;
  void lies() const;

  QAbstractItemView* m_ansicht;
  mutable QPointer<QItemSelectionModel> m_auswahl;
  mutable QMetaObject::Connection m_verbindungen[8];
  mutable quint64 m_stand = 1;
  mutable quint64 m_gelesenBei = 0;
  mutable int m_anzahl = 0;
  mutable int m_gelesen = 0;
  mutable std::vector<Lauf> m_laeufe;
  mutable QHash<QModelIndex, std::pair<size_t, size_t>> m_jeEltern;  // the runs of each parent: [from, to)
};
