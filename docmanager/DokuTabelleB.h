#pragma once
// The assignment list on the program's tree control: one top-level node per
// entry, the columns "Ihre Bemerkung", "Dateiname" and "Pfad"; icons looked up
// once per entry.
#include "common/VirtualStringTree.h"
#include "docmanager/DokuZuordnung.h"

#include <QFileInfo>
#include <QIcon>
#include <functional>

// The header images of the document manager's lists: 0 ascending, 1
// descending, 3 folder, 8 the red cross of a missing document.
QIcon DokuBild(int index);

// Node record of the assignment list.
struct TMySatzBKnoten final : TNodeDaten, TMySatzB {
  explicit TMySatzBKnoten(const TMySatzB& s) : TMySatzB(s) {}
};

class TTabelleB1 : public TVirtualStringTree {
  Q_OBJECT
public:
  explicit TTabelleB1(QWidget* parent = nullptr);

  static TMySatzB* Satz(const TVirtualNode* node) { return GetNodeData<TMySatzBKnoten>(node); }
  // The entries from the first to the last in the list's order.
  QList<TMySatzB> Eintraege() const;
  // Replaces all entries (reading); their icons are looked up afresh.
  void SetzeEintraege(const QList<TMySatzB>& liste);
  // Inserts the entries in their order directly behind nach (nullptr: appended);
  // returns the first new node.
  TVirtualNode* FuegeEin(TVirtualNode* nach, const QList<TMySatzB>& neu);
  // Moves node directly behind nach (nullptr: to the top); returns it at its new place.
  TVirtualNode* Verschiebe(TVirtualNode* node, TVirtualNode* nach);
  // The entry in that row, or none.
  TVirtualNode* Zeile(int row) const;
  // The first selected entry in the list's order, or none.
  TVirtualNode* GetFirstSelected() const;
  // Makes node the focused and only selected entry.
  void FokussiereAllein(TVirtualNode* node);
  // The entry's icon, looked up once; the red cross when the document is missing.
  QIcon Symbol(TVirtualNode* node);

  // Test seam: how an icon is found for an existing document.
  std::function<QIcon(const QFileInfo&)> SymbolSuche;
  int SymbolSuchen = 0;  // lookups made, for tests

private:
  QList<QIcon> m_symbole;  // ImageIndex points here
};

// Row numbers onto the list, for the preview's callers that still reach its entries by row.
class TTabelleBModell : public QObject {
public:
  explicit TTabelleBModell(TTabelleB1* liste) : QObject(liste), m_liste(liste) {}
  // Valid until the next call.
  const QList<TMySatzB>& Eintraege() const {
    m_kopie = m_liste->Eintraege();
    return m_kopie;
  }
  int rowCount() const { return m_liste->ChildCount(nullptr); }
  QModelIndex index(int row, int spalte) const { return m_liste->IndexVon(m_liste->Zeile(row), spalte); }

private:
  TTabelleB1* m_liste;
  mutable QList<TMySatzB> m_kopie;
};
