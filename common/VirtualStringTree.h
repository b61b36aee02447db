#pragma once
// The tree control every tree and list of the program derives from: a QTreeView
// over a node model of its own (nodes with a data record, a has-children state,
// one spare mark byte), with the program's rules on top:
// - a click that only brings the focus back starts neither renaming nor a drag;
//   renaming by a second click needs a pause inside the edit-delay window,
//   measured from the last mouse release in any tree of the process;
// - the host decides whether the tree serves the standard edit actions;
// - renaming can preselect part of the text (FEditSelStart, FEditSelLength);
// - the owner may override the expanded state shown on a node's button;
// - FullExpand can be stopped with Esc;
// - fitting and restoring columns never overwrite a column's remembered width.
// Everything here runs in the GUI thread.
#include <QIcon>
#include <QTreeView>
#include <functional>
#include <memory>
#include <vector>

class QColor;
class QFont;
class QHeaderView;
class QLineEdit;
class QTimer;
class TVirtualStringTree;
class TVirtualBaumModell;
class TZeilenAuswahl;
class TFlagAuswahl;

// A check box in front of the title of a header's first section. It keeps its
// state; a left click on it toggles the state and calls OnKlick, and the header
// sees neither press nor release (no sorting). The header shows HeaderIcon as
// the section's picture (model header data or its own painting).
class TKopfKasten : public QObject {
public:
  explicit TKopfKasten(QHeaderView* kopf);
  bool An() const { return m_an; }
  void SetzeAn(bool an);
  bool KlickLaeuft() const { return m_klick; }
  QIcon Bild() const;
  bool Treffer(const QPoint& kopfPunkt) const;
  std::function<void(bool an)> OnKlick;

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  QHeaderView* m_kopf;
  bool m_an = false;
  bool m_klick = false;
  bool m_gedrueckt = false;
};

// Whether the text of a cell is cut short: wider than the room the cell leaves
// beside picture, check box and indent, or partly outside the visible area.
bool ZellTextAbgeschnitten(const QAbstractItemView& ansicht, const QModelIndex& index);

// The record a tree keeps per node; each tree derives its own.
struct TNodeDaten {
  virtual ~TNodeDaten() = default;
};

struct TVirtualNode {
  TVirtualNode* Parent = nullptr;           // the hidden root for top-level nodes
  std::vector<TVirtualNode*> Kinder;        // owned
  int Index = 0;                            // position below the parent
  bool HasChildren = false;                 // shows the button before children exist
  quint8 Mark = 0;                          // free for the owner (merges)
  std::unique_ptr<TNodeDaten> Daten;
};

enum class TTextArt { Normal, Bearbeiten };
enum class TBildArt { Normal, Ausgewaehlt };
enum class TStandardAktion { Ausschneiden, Kopieren, Einfuegen, Loeschen, AllesMarkieren };

class TVirtualStringTree : public QTreeView {
  Q_OBJECT
public:
  explicit TVirtualStringTree(QWidget* parent = nullptr);
  ~TVirtualStringTree() override;
  using QAbstractItemView::edit;

  // --- the program's changes to the tree control ----------------------------
  // The next press is the first since creation or focus loss; a key or mouse
  // press clears it, losing the focus sets it.
  bool FirstMouseDown = true;
  bool StandardUpdateActionActive = false;
  bool DragBeginFirstMouseDown = false;
  int FEditSelStart = -1;   // negative: select all at the next editor start
  int FEditSelLength = -1;
  int EditDelay = 1000;     // ms between the click and the start of renaming

  // The tree answers for a standard edit action only when it has the focus and
  // StandardUpdateActionActive is set; false: the form's own handling decides.
  bool UpdateAction(TStandardAktion aktion, bool& aktiv) const;
  // Runs the action on the tree (only with StandardUpdateActionActive); false when not done.
  bool ExecuteAction(TStandardAktion aktion);
  // Copies the settings of another tree (drag rule and edit delay included).
  void Assign(const TVirtualStringTree& quelle);

  // Expands every collapsed node from start (nullptr: the first top-level node)
  // on, with the hint "Expandieren, Abbruch mit Esc"; Esc stops it.
  void FullExpand(TVirtualNode* start = nullptr);
  void FullCollapse(TVirtualNode* start = nullptr);
  // Expands a collapsed node, collapses an expanded one, as OnNodeExpandedStateEx sees it.
  void ToggleNode(TVirtualNode* node);

  // Columns: the header's sections. Widths changed by the user are remembered
  // (LastWidth); AutoFitColumns and RestoreLastWidth never change that memory.
  int AddColumn(const QString& text, int breite);
  int ColumnCount() const;
  int LastWidth(int spalte) const;
  void AutoFitColumns();
  void RestoreLastWidth(int spalte);
  // Check boxes in the first column that mirror the selection: a node is
  // checked while selected, and checking a box selects the node.
  void SetCheckSupport(bool an);
  bool CheckSupport() const { return m_checkSupport; }
  // Horizontal alignment of a column's cells and title (size columns stand right).
  void SetColumnAlignment(int spalte, Qt::Alignment ausrichtung);
  Qt::Alignment ColumnAlignment(int spalte) const;
  // A column's header image (sort marks); a null icon shows none.
  void SetColumnImage(int spalte, const QIcon& bild);
  QIcon ColumnImage(int spalte) const;
  static bool SpaltenBreitenAufzeichnen;  // process-wide recording switch

  // --- nodes ----------------------------------------------------------------
  TVirtualNode* RootNode() const { return m_wurzel.get(); }  // hidden, never shown
  TVirtualNode* AddChild(TVirtualNode* parent, std::unique_ptr<TNodeDaten> daten = {});
  TVirtualNode* InsertNode(TVirtualNode* parent, int position, std::unique_ptr<TNodeDaten> daten = {});
  void DeleteNode(TVirtualNode* node);
  void DeleteChildren(TVirtualNode* node);
  // Many children at the end at once (anzahl records from daten(index)), and
  // the children from position ab on removed at once.
  void AddChildren(TVirtualNode* parent, int anzahl, const std::function<std::unique_ptr<TNodeDaten>(int)>& daten);
  // The same with nodes made beforehand, perhaps in another thread (each with
  // its record, without parent or children).
  void AddChildren(TVirtualNode* parent, std::vector<std::unique_ptr<TVirtualNode>> neu);
  void DeleteChildrenFrom(TVirtualNode* parent, int ab);
  void Clear();
  template <class T> static T* GetNodeData(const TVirtualNode* node) {
    return node ? static_cast<T*>(node->Daten.get()) : nullptr;
  }

  TVirtualNode* GetFirst() const;
  TVirtualNode* GetNext(const TVirtualNode* node) const;  // tree order, hidden ones too
  TVirtualNode* GetFirstChild(const TVirtualNode* node) const;
  TVirtualNode* GetLastChild(const TVirtualNode* node) const;
  TVirtualNode* GetNextSibling(const TVirtualNode* node) const;
  TVirtualNode* GetPreviousSibling(const TVirtualNode* node) const;
  TVirtualNode* NodeParent(const TVirtualNode* node) const;  // nullptr for top-level nodes
  TVirtualNode* GetFirstVisible() const;
  TVirtualNode* GetNextVisible(const TVirtualNode* node) const;
  int GetNodeLevel(const TVirtualNode* node) const;  // 0 for top-level nodes
  int ChildCount(const TVirtualNode* node) const;
  int TotalCount() const { return m_anzahl; }
  bool HasChildren(const TVirtualNode* node) const;
  void SetHasChildren(TVirtualNode* node, bool wert);
  bool Expanded(const TVirtualNode* node) const;
  void SetExpanded(TVirtualNode* node, bool wert);
  bool IsVisible(const TVirtualNode* node) const;  // all ancestors expanded

  TVirtualNode* FocusedNode() const;
  void SetFocusedNode(TVirtualNode* node);
  bool Selected(const TVirtualNode* node) const;
  void SetSelected(TVirtualNode* node, bool wert);
  // Counts and walks read the selection once per change (see TZeilenAuswahl).
  int SelectedCount() const;
  std::vector<TVirtualNode*> GetSortedSelection() const;
  // The first selected node in tree order, or none.
  TVirtualNode* GetFirstSelected() const;
  const TZeilenAuswahl& Auswahl() const { return *m_auswahl; }
  // A list (every node at the top) may keep its selection as one flag per row
  // (see TFlagAuswahl): commands, sorts and paints then cost one pass over the
  // rows, whatever the selection's shape. Set before anything connects to the
  // selection model.
  void SetzeFlagAuswahl();
  TFlagAuswahl* FlagAuswahl() const { return m_flagAuswahl; }
  void ClearSelection();
  void ScrollIntoView(TVirtualNode* node, bool zentriert);
  TVirtualNode* GetNodeAt(const QPoint& viewportPunkt) const;
  QRect GetDisplayRect(const TVirtualNode* node, int spalte, bool nurText) const;
  void InvalidateNode(const TVirtualNode* node);

  // Sorts the children of node (nullptr: the top level) with OnCompareNodes.
  void Sort(TVirtualNode* node, int spalte, Qt::SortOrder richtung);
  // Puts the children of node in the order ordne leaves them in (the same
  // nodes; each child's Index is still its row before).
  void OrdneKinder(TVirtualNode* node, const std::function<void(std::vector<TVirtualNode*>&)>& ordne);
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return m_updateZaehler; }

  bool EditNode(TVirtualNode* node, int spalte);
  bool IsEditing() const;
  void CancelEditNode();

  QModelIndex IndexVon(const TVirtualNode* node, int spalte = 0) const;
  TVirtualNode* NodeVon(const QModelIndex& index) const;

  // --- events ---------------------------------------------------------------
  std::function<void(TVirtualStringTree*, TVirtualNode*, int spalte, TTextArt, QString& text)> OnGetText;
  std::function<QIcon(TVirtualStringTree*, TVirtualNode*, int spalte, TBildArt)> OnGetImage;
  std::function<void(TVirtualStringTree*, TVirtualNode*, int spalte, QString& hinweis)> OnGetHint;
  std::function<void(TVirtualStringTree*, TVirtualNode*, int spalte, QColor& farbe, QFont& schrift)> OnPaintText;
  std::function<int(TVirtualStringTree*, TVirtualNode*, TVirtualNode*, int spalte)> OnCompareNodes;
  std::function<void(TVirtualStringTree*, TVirtualNode*, bool& erlaubt)> OnExpanding;
  std::function<void(TVirtualStringTree*, TVirtualNode*)> OnExpanded;
  std::function<void(TVirtualStringTree*, TVirtualNode*)> OnCollapsed;
  std::function<void(TVirtualStringTree*, TVirtualNode*, bool& expanded)> OnNodeExpandedStateEx;
  std::function<void(TVirtualStringTree*, TVirtualNode*)> OnFreeNode;
  std::function<void(TVirtualStringTree*, TVirtualNode*, int spalte)> OnFocusChanged;
  std::function<void(TVirtualStringTree*, TVirtualNode*, int spalte, bool& erlaubt)> OnEditing;
  std::function<void(TVirtualStringTree*, TVirtualNode*, int spalte, const QString& text)> OnNewText;
  std::function<void(TVirtualStringTree*, TVirtualNode*, int spalte)> OnEdited;
  std::function<void(TVirtualStringTree*, int spalte)> OnEditCancelled;
  // Status hint text (the application's hint); empty clears it.
  std::function<void(const QString& hinweis)> OnHinweis;

  // Process-wide time of the last mouse release in any tree (ms of the program clock).
  static qint64 LetzteMausFreigabe();

  // --- check box in the header of the main column -----------------------------
  // The owner keeps its state (HeaderChecked); a click on it toggles the state
  // and raises OnHeaderCheckClick, and does not sort.
  void SetHeaderCheckBox(bool an);
  bool HeaderCheckBox() const { return m_kopfKasten != nullptr; }
  bool HeaderChecked() const;
  void SetHeaderChecked(bool an);
  // True while OnHeaderCheckClick runs: the selection changes it makes come from the box.
  bool HeaderCheckClickActive() const;
  std::function<void(TVirtualStringTree*, bool checked)> OnHeaderCheckClick;
  // The picture of the box as the header draws it in front of the title.
  QIcon HeaderCheckBoxIcon() const;
  // A point of the header (its viewport) on the box.
  bool HeaderCheckBoxHit(const QPoint& kopfPunkt) const;

  // Whether a cell's text is cut short: wider than the room its cell leaves
  // beside picture, check box and indent, or partly outside the visible area.
  bool TextAbgeschnitten(const TVirtualNode* node, int spalte) const;

protected:
  // Steps a derived tree changes; each base version does the standard thing.
  virtual void DoFocusChanging(TVirtualNode* alt, TVirtualNode* neu);
  virtual void DoFocusChange(TVirtualNode* node, int spalte);
  virtual void DoExpanding(TVirtualNode* node, bool& erlaubt);
  virtual void DoCollapsed(TVirtualNode* node);
  // Starts a drag once the press allowed one (see DragBeginFirstMouseDown).
  virtual void BeginDrag(Qt::DropActions aktionen);
  void setzeHinweis(const QString& text);

  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  bool event(QEvent* e) override;
  void startDrag(Qt::DropActions aktionen) final;
  void currentChanged(const QModelIndex& aktuell, const QModelIndex& vorher) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* ereignis) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hinweis) override;
  void commitData(QWidget* editor) override;
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* ereignis = nullptr) const override;

private:
  friend class TVirtualBaumModell;
  void freigeben(TVirtualNode* node);
  bool aufKnopf(const QModelIndex& index, const QPoint& punkt) const;
  bool angezeigtOffen(const QModelIndex& index) const;
  void wendeTextauswahlAn(QLineEdit* editor);
  static bool standardAktionVon(QKeyEvent* e, TStandardAktion& aktion);

  TVirtualBaumModell* m_modell;
  TZeilenAuswahl* m_auswahl;
  TFlagAuswahl* m_flagAuswahl = nullptr;
  QPersistentModelIndex m_gedruecktMarkiert;  // the selected row a plain press left as it was
  std::unique_ptr<TVirtualNode> m_wurzel;
  int m_anzahl = 0;
  int m_unterKnoten = 0;  // nodes below the top level
  int m_updateZaehler = 0;
  bool m_checkSupport = false;
  bool m_ziehenErlaubt = true;        // the press that may start a drag allowed one
  bool m_bearbeitungErlaubt = false;  // the press that may start renaming allowed it
  bool m_umgehePruefung = false;      // EditNode and key triggers skip the click rule
  bool m_commitGeschehen = false;
  bool m_eigenesAufklappen = false;
  QTimer* m_bearbeitungsTimer;
  QPersistentModelIndex m_bearbeitungsIndex;
  struct Spalte {
    bool FFirstWidth = true;
    int LastWidth = 0;
    Qt::Alignment Ausrichtung = Qt::AlignLeft;
  };
  std::vector<Spalte> m_spalten;
  TKopfKasten* m_kopfKasten = nullptr;
  std::vector<QIcon> m_spaltenBilder;  // per column, grown on demand
};
