/*
 * Shows the nodes of the model as a tree with columns and turns menu, keyboard and drag actions
 * into model operations. A typical edit takes the focused node, lets the model change the tree,
 * focuses the node the model returns and then calls nachAenderung. Copied nodes travel as a byte
 * stream, both through the clipboard buffer and between two trees. Drops are checked against the
 * source's focused node and end in Ablegen. A delegate paints the data column, using the font
 * metrics and colours set by setzeSchrift and setzeFarben.
 */
#include "editor/HurcoBaum.h"

#include "common/DruckHilfen.h"
#include "common/Mil_VAR.h"
#include "platform/Cp1252.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {

constexpr int kTextRand = 5;                        // text margin of the cells
constexpr int kHilfeKontext = 6802;
const QString kInfoMindestText = QStringLiteral("-1000.0000000000XXX");  // the info text starts behind this width

// Tied to a scope, so the hourglass is switched off again on every way out, an early return
// included.
struct Sanduhr {
  Sanduhr() { SetzeSanduhr(true); }
  ~Sanduhr() { SetzeSanduhr(false); }
};

} // namespace

// Draws the data column itself: each character in the colour of its code,
// then the node's info text in the static colour; other columns as usual.
class THurcoBaumDelegat : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Indexed by the code page byte of a character; used only while Farbig is set.
  std::array<QColor, 256> Farben{};
  bool Farbig = false;
  QColor Hintergrund;
  QColor Statisch = Qt::gray;
  // Zero leaves the height to the standard size hint.
  int ZeilenHoehe = 0;
  // Least distance of the info text from the left edge of the cell.
  int InfoLinks = 0;

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.column() != THurcoBaumModell::SpalteDaten) {
      QStyledItemDelegate::paint(p, option, index);
      return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The style gets no text and draws only the rest of the item, such as the selection; otherwise
    // the text would appear twice.
    opt.text.clear();
    const bool gewaehlt = opt.state & QStyle::State_Selected;
    // A selected row keeps the selection colour of the style, and an invalid colour leaves the
    // view's own background.
    if (!gewaehlt && Hintergrund.isValid()) p->fillRect(opt.rect, Hintergrund);
    const QWidget* w = opt.widget;
    QStyle* stil = w ? w->style() : QApplication::style();
    stil->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);

    p->save();
    p->setClipRect(opt.rect);
    p->setFont(opt.font);
    const QFontMetrics fm(opt.font);
    // drawText expects the baseline, not the top: a row of 14 with a font height of 12 and an
    // ascent of 10 puts it 1 + 10 = 11 below the top edge.
    const int y = opt.rect.top() + (opt.rect.height() - fm.height()) / 2 + fm.ascent();
    int x = opt.rect.left() + kTextRand;
    const QColor normal = opt.palette.color(gewaehlt ? QPalette::HighlightedText : QPalette::Text);
    // Selected rows use the single highlight colour, since the code colours might not stand out
    // from the selection.
    if (Farbig && !gewaehlt) {
      for (QChar c : text) {
        p->setPen(Farben[cp1252::byteOder(c.unicode())]);
        p->drawText(x, y, QString(c));
        x += fm.horizontalAdvance(c);
      }
    } else {
      p->setPen(normal);
      p->drawText(x, y, text);
      x += fm.horizontalAdvance(text);
    }
    const QString info = index.data(THurcoBaumModell::InfoRolle).toString();
    if (!info.isEmpty()) {
      p->setPen(Statisch);
      // Info texts line up at InfoLinks unless the data reaches further. With the cell at 0 and
      // InfoLinks at 160, data ending at 100 puts the info at 160, data ending at 200 puts it at
      // 205.
      p->drawText(std::max(x + kTextRand, opt.rect.left() + InfoLinks), y, info);
    }
    p->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    if (ZeilenHoehe > 0) s.setHeight(ZeilenHoehe);
    return s;
  }

  // A hint only for a cell whose text does not fit.
  bool helpEvent(QHelpEvent* e, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    if (e->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(e, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect r = option.rect;
    // A cell that runs past the right edge of the viewport or starts more than the margin to its
    // left shows no hint, even if its text is too long.
    const bool keinPlatz = r.right() > view->viewport()->width() || r.left() + kTextRand < 0;
    // The left margin is taken off the width: a column of 450 holds 445 pixels of text.
    if (keinPlatz || QFontMetrics(option.font).horizontalAdvance(text) <= r.width() - kTextRand) {
      QToolTip::hideText();
      return true;
    }
    QToolTip::showText(e->globalPos(), text, view);
    return true;
  }
};

THurcoBaum::THurcoBaum(QWidget* parent, THurcoBaumModell* modell)
    : TVirtualStringTree(parent), m_modell(modell ? modell : new THurcoBaumModell(this)), m_delegat(new THurcoBaumDelegat(this)) {
  // A model passed in becomes a child of this tree and is deleted with it, so the caller must
  // neither delete it nor share it with a tree that may live longer.
  m_modell->setParent(this);
  setObjectName(QStringLiteral("TabelleH"));
  setModel(m_modell);
  setHeaderHidden(false);
  setItemDelegate(m_delegat);
  setUniformRowHeights(true);  // a million rows scroll without measuring each
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::SelectedClicked);
  setExpandsOnDoubleClick(true);
  setRootIsDecorated(true);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setFont(QFont(QStringLiteral("Courier New"), 8));
  m_delegat->ZeilenHoehe = 14;
  // Kopieren and Einfuegen reach the clipboard buffer through these pointers, which start out on
  // the tree's own fields.
  m_ablage = {&m_eigenerStrom, &m_eigenerTyp, &m_eigenerIstSatz};

  QHeaderView* h = header();
  h->setSectionsMovable(true);
  h->setStretchLastSection(false);
  h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  h->resizeSection(THurcoBaumModell::SpalteDaten, 450);
  h->resizeSection(THurcoBaumModell::SpalteBemerkung, 850);
  h->resizeSection(THurcoBaumModell::SpalteZeile, 75);
  // Moves the line column to the front on screen only; its logical number stays, so the column
  // constants remain valid.
  h->moveSection(h->visualIndex(THurcoBaumModell::SpalteZeile), 0);
  h->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(h, &QHeaderView::customContextMenuRequested, this,
          [this](const QPoint& p) { m_popupSpalten->popup(header()->mapToGlobal(p)); });
  erzeugeMenues();
}

THurcoBaum::~THurcoBaum() = default;

void THurcoBaum::erzeugeMenues() {
  m_popup = new QMenu(this);
  m_popup->setObjectName(QStringLiteral("PopupMenuH"));
  // Creates an entry and connects it with the tree as context, so the handler is dropped when the
  // tree is destroyed.
  auto eintrag = [this](QMenu* m, const QString& text, const QString& hinweis, auto fn) {
    QAction* a = m->addAction(text);
    a->setStatusTip(hinweis);
    a->setToolTip(hinweis);
    connect(a, &QAction::triggered, this, fn);
    return a;
  };
  eintrag(m_popup, QStringLiteral("&Ausschneiden"), QStringLiteral("Den markierten Eintrag in die Zwischenablage verschieben"),
          [this] { Ausschneiden(); });
  eintrag(m_popup, QStringLiteral("&Kopieren"), QStringLiteral("Den markierten Eintrag in die Zwischenablage kopieren"),
          [this] { Kopieren(); });
  eintrag(m_popup, QStringLiteral("&Einfügen"), QStringLiteral("Den Inhalt der Zwischenablage einfügen"),
          [this] { Einfuegen(); });
  eintrag(m_popup, QStringLiteral("&Löschen"), QStringLiteral("Löscht den markierten Eintrag"), [this] { Loeschen(); });
  m_popup->addSeparator();
  m_funktionsMenue = m_popup->addMenu(QStringLiteral("Funktion Einfügen"));
  m_funktionsMenue->menuAction()->setStatusTip(QStringLiteral("Funktion nach der aktuellen Pos einfügen"));
  m_popup->addSeparator();
  eintrag(m_popup, QStringLiteral("Alle Unterknoten ausblenden"), QString(), [this] { AlleAusblenden(); });
  eintrag(m_popup, QStringLiteral("Alle Unterknoten einblenden"), QString(), [this] { AlleEinblenden(); });
  eintrag(m_popup, QStringLiteral("Zum ersten Eintrag"), QString(), [this] { ZumErsten(); });
  eintrag(m_popup, QStringLiteral("Zum letzten Eintrag"), QString(), [this] { ZumLetzten(); });
  m_popup->addSeparator();
  eintrag(m_popup, QStringLiteral("&Hilfestellung"), QString(), [this] {
    if (Hilfe) Hilfe(kHilfeKontext);
  });
  // Which functions can be inserted depends on the focused node, so the submenu is rebuilt each
  // time the menu opens.
  connect(m_popup, &QMenu::aboutToShow, this, [this] { fuelleFunktionsMenue(); });

  m_popupSpalten = new QMenu(this);
  m_popupSpalten->setObjectName(QStringLiteral("PopupMenuColum"));
  QAction* sichern = eintrag(m_popupSpalten, QStringLiteral("Spaltenbreite und Anordnung sichern"),
                             QStringLiteral("Sichert die derzeitige Spaltenbreiten und Anordnung (ist dann Standard)"),
                             [this] {
                               // Without a ProgIni callback, or when it returns null, nothing is
                               // saved.
                               if (TMemIniFile* ini = ProgIni ? ProgIni() : nullptr) SpaltenSichern(*ini);
                             });
  sichern->setObjectName(QStringLiteral("MenuItem3"));
  eintrag(m_popupSpalten, QStringLiteral("Abbruch"), QStringLiteral("Popup schließen ohne Aktion"), [] {});
}

void THurcoBaum::fuelleFunktionsMenue() {
  m_funktionsMenue->clear();
  // The submenu stays disabled until a first entry is added, so it cannot be opened empty: without
  // a node, without a function table or during editing.
  m_funktionsMenue->setEnabled(false);
  THurcoGriff k = fokusKnoten();
  const THurcoFunktionen* f = m_modell->funktionen();
  if (!k || !f || state() == QAbstractItemView::EditingState) return;
  for (int pos : EinfuegbareFunktionen(k, *f)) {
    QAction* a = m_funktionsMenue->addAction(f->Element(pos, kFunktionInfo));
    a->setStatusTip(f->Element(pos, kFunktionName));
    // The entry keeps the name, not the position, because the function table may change before the
    // click. The position is looked up again then, and a name that has vanished does nothing.
    connect(a, &QAction::triggered, this, [this, name = f->Element(pos, kFunktionName)] {
      setFocus();
      const THurcoFunktionen* tab = m_modell->funktionen();
      const int p = tab ? tab->Suche(name) : -1;
      if (p >= 0 && FunktionEinfuegen) FunktionEinfuegen(p);
    });
    m_funktionsMenue->setEnabled(true);
  }
}

// The base class may also scroll sideways to bring the column into view; the horizontal position
// is put back so that focusing a node moves the rows only vertically.
void THurcoBaum::scrollTo(const QModelIndex& index, ScrollHint hint) {
  const int seitlich = horizontalScrollBar()->value();
  QTreeView::scrollTo(index, hint);
  horizontalScrollBar()->setValue(seitlich);
}

THurcoGriff THurcoBaum::fokusKnoten() const { return m_modell->knoten(currentIndex()); }

void THurcoBaum::fokussiere(THurcoGriff k, bool zentriert) {
  const QModelIndex i = m_modell->indexVon(k);
  if (!i.isValid()) return;
  // Changing the current index leads through currentChanged to the FokusGeaendert signal, so
  // listeners hear of moves made by code as well as by the user.
  setCurrentIndex(i);
  selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(i, zentriert ? QAbstractItemView::PositionAtCenter : QAbstractItemView::EnsureVisible);
}

void THurcoBaum::Kopieren() {
  setFocus();
  THurcoGriff k = fokusKnoten();
  if (!k || k->istSatz() == HurcoZeile) return;
  *m_ablage.Typ = k->typ();
  *m_ablage.IstSatz = k->istSatz();
  THurcoBaumModell::kopiere(k, *m_ablage.Strom);
}

void THurcoBaum::Ausschneiden() {
  THurcoGriff k = fokusKnoten();
  // Tested here although Kopieren tests it too: Kopieren returns without a sign, and Loeschen
  // accepts lines of type -1 that Kopieren refuses, so such a line would be deleted without a
  // copy.
  if (!k || k->istSatz() == HurcoZeile) return;
  Kopieren();
  Loeschen();
}

void THurcoBaum::Einfuegen() {
  setFocus();
  THurcoGriff k = fokusKnoten();
  if (!k || k->istSatz() == HurcoZeile || m_ablage.Strom->isEmpty()) return;
  setUpdatesEnabled(false);
  THurcoGriff neu = m_modell->einfuegenNach(k, *m_ablage.Strom);
  // Painting is switched on again before the null check; after it, a failed insertion would leave
  // the tree frozen.
  setUpdatesEnabled(true);
  if (!neu) return;
  fokussiere(neu);
  m_modell->nachAenderung();
}

void THurcoBaum::Loeschen() {
  setFocus();
  THurcoGriff k = fokusKnoten();
  // Of the line nodes only those of type -1 may be deleted; the other node kinds are not
  // restricted here.
  if (!k || (k->istSatz() == HurcoZeile && k->typ() != -1)) return;
  THurcoGriff fokus = m_modell->loesche(k);
  if (fokus) fokussiere(fokus);
  m_modell->nachAenderung();
}

void THurcoBaum::AlleAusblenden() {
  setFocus();
  Sanduhr s;
  THurcoGriff k = fokusKnoten();
  while (k && k->ebene() > 0) k = k->eltern();
  collapseAll();
  if (k) fokussiere(k, true);
}

void THurcoBaum::AlleEinblenden() {
  setFocus();
  Sanduhr s;
  expandAll();
  // Expanding shifts the rows, so the focused node is brought back to the middle of the view.
  if (THurcoGriff k = fokusKnoten()) scrollTo(m_modell->indexVon(k), QAbstractItemView::PositionAtCenter);
}

void THurcoBaum::ZumErsten() {
  setFocus();
  fokussiere(ersterKnoten(m_modell->wurzel()));
}

void THurcoBaum::ZumLetzten() {
  setFocus();
  fokussiere(letzterKnoten(m_modell->wurzel()));
}

// Without a match the focus stays where it was and the result is false.
bool THurcoBaum::Suchen(const QString& Text, bool rueckwaerts, bool grossKlein, bool ganzesWort) {
  setFocus();
  THurcoGriff k = m_modell->suche(fokusKnoten(), Text, rueckwaerts, grossKlein, ganzesWort);
  if (k) fokussiere(k);
  return k != nullptr;
}

bool THurcoBaum::SuchenMitFrage(const QString& Text, bool rueckwaerts, bool grossKlein, bool ganzesWort) {
  // Lower case only for the question, to show that letter case is ignored; the search gets the
  // text as entered.
  const QString such = grossKlein ? Text : Text.toLower();
  // After a yes the focus jumps to the far end and the search runs again. Failing there too asks
  // once more, so the loop ends with a match, a no or an empty tree.
  while (!Suchen(Text, rueckwaerts, grossKlein, ganzesWort)) {
    const QString frage = QStringLiteral("Der Suchtext \"") + such +
                          QStringLiteral("\" konnte nicht gefunden werden.\r\r") +
                          (rueckwaerts ? QStringLiteral("Soll vom Ende an weitergesucht werden?")
                                       : QStringLiteral("Soll vom Begin an weitergesucht werden?"));
    if (MessageDlg(frage, dlg::Typ::Bestaetigung, dlg::Ja | dlg::Nein) != dlg::Ja) return false;
    // Like every search, the repeat starts behind the node it focuses.
    THurcoGriff k = rueckwaerts ? letzterKnoten(m_modell->wurzel()) : ersterKnoten(m_modell->wurzel());
    if (!k) return false;
    fokussiere(k);
  }
  return true;
}

bool THurcoBaum::Ablegen(THurcoBaum* quelle, THurcoGriff ziel, bool kopieren) {
  if (!quelle || !THurcoBaumModell::dropErlaubt(quelle->fokusKnoten(), ziel)) return false;
  QList<THurcoGriff> knoten;
  for (const QModelIndex& i : quelle->selectionModel()->selectedRows()) knoten << quelle->modell()->knoten(i);
  // With no row selected the focused node is taken; it has already passed the check above.
  if (knoten.isEmpty()) knoten << quelle->fokusKnoten();
  THurcoGriff erster = nullptr;
  // Within one tree the model moves or copies the nodes itself, without a stream.
  if (quelle == this) {
    erster = m_modell->verschiebeNach(knoten, ziel, kopieren);
  } else {
    // Between trees the nodes travel as copies; a move then deletes them in the source.
    QByteArray strom;
    for (THurcoGriff k : knoten) SchreibeKnoten(k, strom);
    erster = m_modell->einfuegenNach(ziel, strom);
    // The source loses its nodes only after the insertion has returned one, so a failed insertion
    // costs nothing. The source tree then needs its own nachAenderung.
    if (!kopieren && erster) {
      for (THurcoGriff k : knoten) quelle->modell()->loesche(k);
      quelle->modell()->nachAenderung();
    }
  }
  if (erster) fokussiere(erster);
  m_modell->nachAenderung();
  return true;
}

void THurcoBaum::BeginDrag(Qt::DropActions actions) {
  const QModelIndexList gewaehlt = selectionModel()->selectedRows();
  QMimeData* daten = m_modell->mimeData(gewaehlt);
  if (!daten) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(daten);  // no drag image
  // The result of exec is not used: moved nodes are removed in Ablegen. The base class would
  // delete the selected rows itself after a move.
  drag->exec(actions, Qt::MoveAction);
}

// ziel is set even when the answer is false. A drag from another application has no source widget
// and is refused.
bool THurcoBaum::dropErlaubt(QDropEvent* e, THurcoGriff* ziel) const {
  auto* quelle = qobject_cast<THurcoBaum*>(e->source());
  *ziel = m_modell->knoten(indexAt(e->position().toPoint()));
  return quelle && THurcoBaumModell::dropErlaubt(quelle->fokusKnoten(), *ziel);
}

void THurcoBaum::dragEnterEvent(QDragEnterEvent* e) {
  // On entering only the source counts; whether a node may be dropped is decided for each position
  // in dragMoveEvent.
  if (qobject_cast<THurcoBaum*>(e->source())) e->acceptProposedAction();
  else e->ignore();
}

void THurcoBaum::dragMoveEvent(QDragMoveEvent* e) {
  // The base class runs first for the drop indicator and scrolling at the edges; its own verdict
  // is then replaced by the tree's rule.
  QTreeView::dragMoveEvent(e);
  THurcoGriff ziel = nullptr;
  if (dropErlaubt(e, &ziel)) e->acceptProposedAction();
  else e->ignore();
}

void THurcoBaum::dropEvent(QDropEvent* e) {
  THurcoGriff ziel = nullptr;
  if (!dropErlaubt(e, &ziel)) {
    e->ignore();
    return;
  }
  // The action is read here for move or copy, before it is overwritten below.
  Ablegen(qobject_cast<THurcoBaum*>(e->source()), ziel, e->dropAction() == Qt::CopyAction);
  // The nodes are placed; the drag must not remove anything on its side.
  e->setDropAction(Qt::CopyAction);
  e->accept();
}

void THurcoBaum::keyPressEvent(QKeyEvent* e) {
  // The keypad flag is masked out, otherwise Enter on the number pad would not count as pressed
  // without modifiers.
  const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier &&
      state() != QAbstractItemView::EditingState) {
    // Editing starts in the data column whichever column is current. The key is used up even if
    // that cell cannot be edited.
    const QModelIndex i = m_modell->indexVon(fokusKnoten(), THurcoBaumModell::SpalteDaten);
    if (m_modell->flags(i) & Qt::ItemIsEditable) edit(i);
    return;
  }
  if (mods == Qt::ControlModifier && state() != QAbstractItemView::EditingState) {
    switch (e->key()) {
      case Qt::Key_C: Kopieren(); return;
      case Qt::Key_X: Ausschneiden(); return;
      case Qt::Key_V: Einfuegen(); return;
      case Qt::Key_F:
        if (SuchenDialog) SuchenDialog();
        return;
      default: break;
    }
  }
  TVirtualStringTree::keyPressEvent(e);
}

void THurcoBaum::contextMenuEvent(QContextMenuEvent* e) {
  const QModelIndex i = indexAt(e->pos());
  if (i.isValid()) fokussiere(m_modell->knoten(i));  // right click selects
  // Opened after the focus has moved, since the function submenu is filled for the focused node. A
  // click beside the rows keeps the old focus.
  m_popup->popup(e->globalPos());
}

void THurcoBaum::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  TVirtualStringTree::currentChanged(current, previous);
  Q_EMIT FokusGeaendert();
}

QString THurcoBaum::StatusText() const {
  THurcoGriff k = fokusKnoten();
  // Numbers are padded to three places: position 7 of 120 gives "Ze:   7/120". Without a focused
  // node a plain 0 stands in front.
  const QString vorn = k ? QStringLiteral("%1").arg(m_modell->position(k), 3) : QStringLiteral("0");
  return QStringLiteral("Ze: ") + vorn + QStringLiteral("/") + QStringLiteral("%1").arg(m_modell->knotenAnzahl(), 3);
}

void THurcoBaum::setzeSchrift(const QFont& schrift, const QColor& hintergrund, const QColor& statisch) {
  setFont(schrift);
  // 8 points give a row height of 18. A font sized in pixels reports -1 points, which is raised to
  // 1 and gives 11.
  m_delegat->ZeilenHoehe = std::max(1, schrift.pointSize()) + 10;
  m_delegat->Hintergrund = hintergrund;
  m_delegat->Statisch = statisch;
  // Measured in the new font, so the info texts keep their distance from the data when the font
  // size changes.
  m_delegat->InfoLinks = QFontMetrics(schrift).horizontalAdvance(kInfoMindestText) + 2 * kTextRand;
  // Uniform rows take their height from the first row: ask again.
  setUniformRowHeights(false);
  setUniformRowHeights(true);
  viewport()->update();
}

void THurcoBaum::setzeFarben(const std::array<QColor, 256>& farben, bool farbig) {
  m_delegat->Farben = farben;
  m_delegat->Farbig = farbig;
  viewport()->update();
}

void THurcoBaum::SpaltenSichern(TMemIniFile& ini) const {
  const int n = m_modell->columnCount();
  std::vector<THurcoSpalte> spalten(static_cast<size_t>(n));
  // The vector is indexed by the logical column; its position on screen is stored as a value, so
  // the saved order survives moved columns.
  for (int nr = 0; nr < n; ++nr) spalten[size_t(nr)] = {header()->visualIndex(nr), header()->sectionSize(nr)};
  HurcoSpaltenSchreiben(ini, SpaltenAbschnitt.isEmpty() ? HurcoSpaltenAbschnitt(objectName()) : SpaltenAbschnitt, spalten);
}

void THurcoBaum::SpaltenLesen(const TMemIniFile& ini) {
  const int n = m_modell->columnCount();
  std::vector<THurcoSpalte> spalten(static_cast<size_t>(n));
  for (int nr = 0; nr < n; ++nr) spalten[size_t(nr)] = {header()->visualIndex(nr), header()->sectionSize(nr)};
  HurcoSpaltenLesen(ini, SpaltenAbschnitt.isEmpty() ? HurcoSpaltenAbschnitt(objectName()) : SpaltenAbschnitt, spalten);
  // Positions are filled from the left, so a move does not disturb the columns already placed.
  // With saved positions 2, 0, 1 for columns 0, 1, 2, column 1 goes to the front, column 2 follows
  // and column 0 ends up last. A position outside the range moves nothing.
  for (int pos = 0; pos < n; ++pos)
    for (int nr = 0; nr < n; ++nr)
      if (spalten[size_t(nr)].Position == pos) header()->moveSection(header()->visualIndex(nr), pos);
  for (int nr = 0; nr < n; ++nr) header()->resizeSection(nr, spalten[size_t(nr)].Breite);
}

void THurcoBaum::Drucken() {
  TDrucken1 drucken;
  drucken.TreeDrucken(this);
}
