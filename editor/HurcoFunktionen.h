#pragma once
// What the Hurco tree needs of the NC function table: records looked up by
// their name (element 0) for the remarks of blocks and their lines, and the
// records in table order for the insertion menu. The function table fills
// this through its own implementation; THurcoNamensIndex serves any table
// that can list its records.
#include "editor/HurcoSatz.h"

#include <QHash>
#include <QString>
#include <functional>

class THurcoFunktionen {
public:
  virtual ~THurcoFunktionen() = default;
  virtual int Anzahl() const = 0;
  // Element Index of record Pos; empty outside the record or the table.
  virtual QString Element(int Pos, int Index) const = 0;
  // Position of the first record whose name equals Name exactly; -1 for none.
  virtual int Suche(const QString& Name) const = 0;
};

// A name index over a table given by its record count and element access.
// Built on first use and again when the record count changed; Neuaufbau()
// after names were changed in place.
class THurcoNamensIndex final : public THurcoFunktionen {
public:
  THurcoNamensIndex(std::function<int()> anzahl, std::function<QString(int, int)> element);
  int Anzahl() const override;
  QString Element(int Pos, int Index) const override;
  int Suche(const QString& Name) const override;
  void Neuaufbau() { m_gebaut = false; }

private:
  std::function<int()> m_anzahl;
  std::function<QString(int, int)> m_element;
  mutable QHash<QString, int> m_index;
  mutable int m_gebautFuer = 0;  // record count when built
  mutable bool m_gebaut = false;
};

// Elements of a function record used by the tree.
constexpr int kFunktionName = 0;
constexpr int kFunktionInfo = 1;
inline int FunktionArgumentInfo(int j) { return 2 + 8 * j; }
inline int FunktionEingabeInfo(int j) { return 7 + 8 * j; }
// Lines of a block that get a remark from their record.
constexpr int kBemerkungMaxZeilen = 60;

// Fills Bem and Info of a block, sub-block or free line and of its lines from
// the function whose name is the node's Daten. Without a table or a match Bem
// keeps its text (the type line when it was empty).
void BemerkungZuNodeEintragen(THurcoGriff k, const THurcoFunktionen* f);
// The same for every block, sub-block and free line of the tree.
void BemerkungenZuNodesEintragen(THurcoGriff wurzel, const THurcoFunktionen* f);

// Type of a record for the insertion menu: its name as a number when it is
// digits only, else -1.
int FunktionsTyp(const QString& Name);
// The records offered by "Funktion Einfügen" for a focused node, in table order.
std::vector<int> EinfuegbareFunktionen(THurcoGriff fokus, const THurcoFunktionen& f);
