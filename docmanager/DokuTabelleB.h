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
  // The entry's icon, looked up once; the red cross when the document is missing.
  QIcon Symbol(TVirtualNode* node);

  // Test seam: how an icon is found for an existing document.
  std::function<QIcon(const QFileInfo&)> SymbolSuche;
  int SymbolSuchen = 0;  // lookups made, for tests

private:
  QList<QIcon> m_symbole;  // ImageIndex points here
};

// Row numbers onto the list, for callers that still reach its entries by row.
class TTabelleBModell : public QObject {
public:
  explicit TTabelleBModell(TTabelleB1* liste) : QObject(liste), SymbolSuchen(liste->SymbolSuchen), m_liste(liste) {}
  // Valid until the next call.
  const QList<TMySatzB>& Eintraege() const {
    m_kopie = m_liste->Eintraege();
    return m_kopie;
  }
  void SetzeEintraege(const QList<TMySatzB>& l) { m_liste->SetzeEintraege(l); }
  int rowCount() const { return m_liste->ChildCount(nullptr); }
  int columnCount() const { return m_liste->ColumnCount(); }
  QModelIndex index(int row, int spalte) const { return m_liste->IndexVon(m_liste->Zeile(row), spalte); }
  QVariant data(const QModelIndex& i, int role) const { return m_liste->model()->data(i, role); }
  bool setData(const QModelIndex& i, const QVariant& v, int role) { return m_liste->model()->setData(i, v, role); }
  QVariant headerData(int s, Qt::Orientation o, int role) const { return m_liste->model()->headerData(s, o, role); }
  int Verschiebe(int von, int nach) {
    TVirtualNode* n = m_liste->Verschiebe(m_liste->Zeile(von), m_liste->Zeile(nach));
    return n ? n->Index : von;
  }
  static int Vergleiche(const TMySatzB& a, const TMySatzB& b, int spalte) { return VergleicheB(a, b, spalte); }
  int& SymbolSuchen;

private:
  TTabelleB1* m_liste;
  mutable QList<TMySatzB> m_kopie;
};
