#pragma once
// The selection of a flat list (rows at the top only) kept as one flag per row.
// Qt's selection model holds a range of two persistent indexes for each stretch
// of selected rows and tries every range for each cell it paints, so a list of
// a million rows with every other one selected costs seconds for each command,
// sort and paint; here a command, a sort and a paint cost one pass over the
// flags at most.
//
// The model follows Qt's rules for the commands (Clear, Select, Deselect,
// Toggle, Current); what it keeps is never handed to the base class, so the
// base's isSelected(), selection() and hasSelection() say nothing: ask
// Markiert(), Anzahl() and Zeilen(). A view that uses it paints the selected
// state from Markiert() (TVirtualStringTree does).
#include <QItemSelectionModel>
#include <utility>
#include <vector>

class TFlagAuswahl : public QItemSelectionModel {
  Q_OBJECT
public:
  explicit TFlagAuswahl(QAbstractItemModel* modell, QObject* parent = nullptr);

  bool Markiert(int zeile) const;
  int Anzahl() const;
  // Every row's flag, as the view shows it.
  std::vector<char> Flags() const;
  // Makes flags (one per row; missing ones count as not selected) the selection,
  // with one selectionChanged.
  void SetzeFlags(std::vector<char> flags);
  // Takes the selection out before the rows are reordered: flags stays in the
  // old order and nothing is signalled; give it back with Zurueck in the new.
  std::vector<char> Herausnehmen();
  void Zurueck(std::vector<char> flags);

  void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags befehl) override;
  void select(const QItemSelection& auswahl, QItemSelectionModel::SelectionFlags befehl) override;
  void clear() override;
  void reset() override;
  // The base returns early when its own ranges are empty, which they always are.
  void clearSelection();

Q_SIGNALS:
  // After every change of the flags; selectionChanged names the changed rows
  // only when they are few, else nothing: a view repaints itself whole on this.
  void FlagsGeaendert();

private:
  using Stuecke = std::vector<std::pair<int, int>>;  // row stretches, sorted and joined
  static Stuecke zeilenVon(const QItemSelection& auswahl);
  bool imAktuellen(int zeile) const;
  void abschliessen();
  void melde(const std::vector<char>& vorher);
  void passeAn();

  std::vector<char> m_flag;       // the settled selection
  Stuecke m_aktuell;              // Qt's current selection: the rows of the last command,
  SelectionFlags m_aktuellBefehl;  // applied by its command over m_flag until the next one without Current
  mutable int m_anzahl = -1;
};
