#pragma once
// The assignment list on the program's tree control: one top-level node per
// entry, the columns "Ihre Bemerkung", "Dateiname" and "Pfad"; icons looked up
// once per entry.
#include "common/VirtualStringTree.h"
#include "docmanager/DokuZuordnung.h"

#include <QFileInfo>
#include <QPoint>
#include <QIcon>
#include <atomic>
#include <functional>

// The header images of the document manager's lists: 0 ascending, 1
// descending, 3 folder, 8 the red cross of a missing document.
QIcon DokuBild(int index);

// Node record of the assignment list.
struct TMySatzBKnoten final : TNodeDaten, TMySatzB {
  explicit TMySatzBKnoten(const TMySatzB& s) : TMySatzB(s) {}
  explicit TMySatzBKnoten(TMySatzB&& s) : TMySatzB(std::move(s)) {}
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
  // The nodes for the entries, made in any thread, to be given to SetzeKnoten:
  // a reading thread leaves the window only the nodes' insertion.
  static std::vector<std::unique_ptr<TVirtualNode>> BaueKnoten(QList<TMySatzB> liste);
  void SetzeKnoten(std::vector<std::unique_ptr<TVirtualNode>> knoten);
  // Inserts the entries in their order directly behind nach (nullptr: appended);
  // returns the first new node.
  TVirtualNode* FuegeEin(TVirtualNode* nach, const QList<TMySatzB>& neu);
  // Removes the entries at once (a large selection costs one pass).
  void Entferne(const std::vector<TVirtualNode*>& weg);
  // Moves node directly behind nach (nullptr: to the top); returns it at its new place.
  TVirtualNode* Verschiebe(TVirtualNode* node, TVirtualNode* nach);
  // The order of a sort by a column (0 to 2) as VergleicheB gives it, stable,
  // worked out from the entries alone for a thread beside the window: each
  // entry's new row, the entries counted in their present order. Another
  // column keeps the order. Set stopp ends it early, with no rows.
  static std::vector<int> SortPlaetze(const QList<TMySatzB>& eintraege, int spalte, Qt::SortOrder richtung,
                                      const std::atomic<bool>* stopp = nullptr);
  // Puts each entry in the row plaetze gives it (one row per entry).
  void OrdneNachPlaetzen(const std::vector<int>& plaetze);
  // The entry in that row, or none.
  TVirtualNode* Zeile(int row) const;
  // Makes node the focused and only selected entry.
  void FokussiereAllein(TVirtualNode* node);
  // The entry's icon, looked up once; the red cross when the document is missing.
  QIcon Symbol(TVirtualNode* node);

  // Test seam: how an icon is found for an existing document.
  std::function<QIcon(const QFileInfo&)> SymbolSuche;
  int SymbolSuchen = 0;  // lookups made, for tests

  // The host's handlers, asked before the list's own handling; true: consumed.
  // Keys reach them only while no name is being edited; OnKeyPress gets the
  // presses that carry a character and were not taken by OnKeyDown.
  std::function<bool(QKeyEvent*)> OnKeyDown;
  std::function<bool(QKeyEvent*)> OnKeyPress;
  std::function<bool(QKeyEvent*)> OnKeyUp;
  std::function<bool(QMouseEvent*)> OnMouseDown;
  std::function<void(QDragMoveEvent*)> OnDragOver;
  std::function<void(QDropEvent*)> OnDragDrop;
  // A header click on a column (-1 beside the columns); a right click is
  // followed by OnHeaderMouseUp at the release.
  std::function<void(int spalte, Qt::MouseButton, Qt::KeyboardModifiers)> OnHeaderClick;
  std::function<void(const QPoint& global)> OnHeaderMouseUp;

protected:
  bool eventFilter(QObject* objekt, QEvent* ereignis) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

private:
  QList<QIcon> m_symbole;  // ImageIndex points here
};
