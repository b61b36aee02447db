/*
 * Shows file records in a flat table of three columns, each record carried by one top-level node.
 * Key, mouse and drag events are offered to optional callbacks before the base tree gets them. New
 * contents come in two steps, nodes built from records and then put in; sorting likewise computes
 * a row number per record without the widget and applies it afterwards. File icons are looked up
 * when first wanted and kept in a list that the records refer to by index, so SetzeKnoten empties
 * that list along with the rows.
 */
#include "docmanager/DokuTabelleB.h"

#include "common/Mil_VAR.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFileIconProvider>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <algorithm>
#include <numeric>
#include <unordered_set>

// Each picture is made once and kept; an index without a case gives an empty icon, which is kept
// too. The static cache has no lock and pixmaps belong to the GUI thread, so call it only from
// there.
QIcon DokuBild(int index) {
  static QHash<int, QIcon> bilder;
  if (auto it = bilder.constFind(index); it != bilder.constEnd()) return *it;
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QIcon icon;
  switch (index) {
  case 0:
  case 1: {
    // A over Z (ascending) or Z over A, with an arrow.
    QFont f = p.font();
    f.setPixelSize(7);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 9, 8), Qt::AlignCenter, index == 0 ? QStringLiteral("A") : QStringLiteral("Z"));
    p.drawText(QRect(0, 8, 9, 8), Qt::AlignCenter, index == 0 ? QStringLiteral("Z") : QStringLiteral("A"));
    p.drawLine(12, 2, 12, 14);
    p.drawLine(10, 11, 12, 14);
    p.drawLine(14, 11, 12, 14);
    icon = QIcon(pm);
    break;
  }
  case 3: icon = QApplication::style()->standardIcon(QStyle::SP_DirIcon); break;
  case 8:
    p.setPen(QPen(Qt::red, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(3, 3, 13, 13);
    p.drawLine(13, 3, 3, 13);
    icon = QIcon(pm);
    break;
  default: break;
  }
  p.end();
  bilder.insert(index, icon);
  return icon;
}

TTabelleB1::TTabelleB1(QWidget* parent) : TVirtualStringTree(parent) {
  setHeaderHidden(false);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  AddColumn(QStringLiteral("Ihre Bemerkung"), 250);
  AddColumn(QStringLiteral("Dateiname"), 200);
  AddColumn(QStringLiteral("Pfad"), 800);
  header()->setSectionsClickable(true);
  header()->setSectionsMovable(true);
  header()->viewport()->installEventFilter(this);
  connect(header(), &QHeaderView::sectionClicked, this, [this](int spalte) {
    if (OnHeaderClick) OnHeaderClick(spalte, Qt::LeftButton, QApplication::keyboardModifiers());
  });
}

bool TTabelleB1::eventFilter(QObject* objekt, QEvent* ereignis) {
  if (objekt == header()->viewport() && ereignis->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(ereignis);
    // Qt's sectionClicked reports left clicks only, so right clicks are caught here. OnHeaderClick
    // comes first, so the column is passed on before OnHeaderMouseUp gets the position.
    if (me->button() == Qt::RightButton && OnHeaderClick && OnHeaderMouseUp) {
      OnHeaderClick(header()->logicalIndexAt(me->position().toPoint()), Qt::RightButton, me->modifiers());
      OnHeaderMouseUp(me->globalPosition().toPoint());
      return true;
    }
  }
  return TVirtualStringTree::eventFilter(objekt, ereignis);
}

// A callback returning true has used up the key. During editing they are skipped, so that typed
// text reaches the editor.
void TTabelleB1::keyPressEvent(QKeyEvent* e) {
  if (!IsEditing()) {
    if (OnKeyDown && OnKeyDown(e)) return;
    if (OnKeyPress && !e->text().isEmpty() && OnKeyPress(e)) return;
  }
  TVirtualStringTree::keyPressEvent(e);
}

void TTabelleB1::keyReleaseEvent(QKeyEvent* e) {
  if (!IsEditing() && OnKeyUp && OnKeyUp(e)) return;
  TVirtualStringTree::keyReleaseEvent(e);
}

void TTabelleB1::mousePressEvent(QMouseEvent* e) {
  if (OnMouseDown && OnMouseDown(e)) return;
  TVirtualStringTree::mousePressEvent(e);
}

// OnDragOver serves both entering and moving and replaces the base handling entirely, so it has to
// accept or ignore the event itself.
void TTabelleB1::dragEnterEvent(QDragEnterEvent* e) {
  if (OnDragOver) OnDragOver(e);
  else TVirtualStringTree::dragEnterEvent(e);
}

void TTabelleB1::dragMoveEvent(QDragMoveEvent* e) {
  if (OnDragOver) OnDragOver(e);
  else TVirtualStringTree::dragMoveEvent(e);
}

void TTabelleB1::dropEvent(QDropEvent* e) {
  if (OnDragDrop) OnDragDrop(e);
  else TVirtualStringTree::dropEvent(e);
}

QList<TMySatzB> TTabelleB1::Eintraege() const {
  QList<TMySatzB> l;
  l.reserve(ChildCount(nullptr));
  for (TVirtualNode* n = GetFirst(); n; n = GetNextSibling(n)) l.append(*Satz(n));
  return l;
}

void TTabelleB1::SetzeEintraege(const QList<TMySatzB>& liste) { SetzeKnoten(BaueKnoten(liste)); }

std::vector<std::unique_ptr<TVirtualNode>> TTabelleB1::BaueKnoten(QList<TMySatzB> liste) {
  std::vector<std::unique_ptr<TVirtualNode>> knoten;
  knoten.reserve(size_t(liste.size()));
  for (TMySatzB& s : liste) {
    auto k = std::make_unique<TMySatzBKnoten>(std::move(s));
    k->ImageIndex = -1;
    knoten.push_back(std::make_unique<TVirtualNode>());
    knoten.back()->Daten = std::move(k);
  }
  return knoten;
}

void TTabelleB1::SetzeKnoten(std::vector<std::unique_ptr<TVirtualNode>> knoten) {
  BeginUpdate();
  Clear();
  // The old records' ImageIndex pointed into this list. The new nodes must therefore not bring
  // along an index of 0 or more from before.
  m_symbole.clear();
  AddChildren(nullptr, std::move(knoten));
  EndUpdate();
}

TVirtualNode* TTabelleB1::FuegeEin(TVirtualNode* nach, const QList<TMySatzB>& neu) {
  // Behind the row with Index 2, two records go to rows 3 and 4; without nach they go to the end.
  // An empty list returns null.
  int pos = nach ? nach->Index + 1 : ChildCount(nullptr);
  TVirtualNode* erster = nullptr;
  for (const TMySatzB& s : neu) {
    TVirtualNode* n = InsertNode(nullptr, pos++, std::make_unique<TMySatzBKnoten>(s));
    if (!erster) erster = n;
  }
  return erster;
}

void TTabelleB1::Entferne(const std::vector<TVirtualNode*>& weg) {
  if (weg.size() == 1) {
    DeleteNode(weg.front());
    return;
  }
  if (weg.empty()) return;
  // Deleting one by one renumbers the rest each time; keep the records and build anew.
  const std::unordered_set<const TVirtualNode*> raus(weg.begin(), weg.end());
  std::vector<std::unique_ptr<TNodeDaten>> bleiben;
  // Moving the records out leaves hollow nodes, which works only because Clear follows. The kept
  // rows get new nodes, so node pointers from before are dead afterwards.
  for (TVirtualNode* n = GetFirst(); n; n = GetNextSibling(n))
    if (!raus.count(n)) bleiben.push_back(std::move(n->Daten));
  BeginUpdate();
  Clear();
  AddChildren(nullptr, int(bleiben.size()), [&](int i) { return std::move(bleiben[size_t(i)]); });
  EndUpdate();
}

TVirtualNode* TTabelleB1::Verschiebe(TVirtualNode* node, TVirtualNode* nach) {
  if (!node || node == nach) return node;
  const int von = node->Index;
  // Moving row 1 behind row 3: the target 4 becomes 3, since taking out row 1 shifts the others
  // up. The result is a new node; the one passed in is gone.
  int ziel = nach ? nach->Index + 1 : 0;
  if (ziel > von) --ziel;  // counted without the moved entry
  if (ziel == von) return node;
  std::unique_ptr<TNodeDaten> daten = std::move(node->Daten);
  DeleteNode(node);
  return InsertNode(nullptr, ziel, std::move(daten));
}

// The sort works on views into eintraege, so the list must stay unchanged while it runs. A column
// outside 0 to 2 returns the rows as they are, a stopped sort an empty vector.
std::vector<int> TTabelleB1::SortPlaetze(const QList<TMySatzB>& eintraege, int spalte, Qt::SortOrder richtung,
                                         const std::atomic<bool>* stopp) {
  std::vector<int> plaetze(size_t(eintraege.size()));
  std::iota(plaetze.begin(), plaetze.end(), 0);
  if (spalte < 0 || spalte > 2) return plaetze;
  // A sort given up on ends within a few thousand steps.
  struct Gestoppt {};
  unsigned schritte = 0;
  // The texts compared side by side: twenty million comparisons reach fewer
  // places in memory than through the entries.
  std::vector<QStringView> texte(plaetze.size()), namen(spalte == 0 ? 0 : plaetze.size());
  for (qsizetype i = 0; i < eintraege.size(); ++i) {
    texte[size_t(i)] = eintraege[i].s[spalte];
    if (spalte != 0) namen[size_t(i)] = eintraege[i].s[0];
  }
  std::vector<int> folge = plaetze;
  try {
    std::stable_sort(folge.begin(), folge.end(), [&](int a, int b) {
      // Looks at stopp every 4096 comparisons. An exception is the only way to leave
      // std::stable_sort early; the half-sorted folge is dropped.
      if ((++schritte & 0xFFF) == 0 && stopp && stopp->load(std::memory_order_relaxed)) throw Gestoppt{};
      // As VergleicheB: an equal file name or folder leaves it to the display names.
      int c = VergleicheOhneFall(texte[size_t(a)], texte[size_t(b)]);
      if (c == 0 && spalte != 0) c = VergleicheOhneFall(namen[size_t(a)], namen[size_t(b)]);
      // Turning the comparison round, rather than reversing the result, keeps equal entries in
      // their old order in both directions.
      return richtung == Qt::AscendingOrder ? c < 0 : c > 0;
    });
  } catch (const Gestoppt&) {
    return {};
  }
  // Turns the order into places: folge 2, 0, 1 gives plaetze 1, 2, 0, the new row for each old
  // one.
  for (size_t i = 0; i < folge.size(); ++i) plaetze[size_t(folge[i])] = int(i);
  return plaetze;
}

void TTabelleB1::OrdneNachPlaetzen(const std::vector<int>& plaetze) {
  // Also turns away the empty result of a stopped sort. The places must be a permutation of the
  // rows, as a doubled one would leave a null node in another slot.
  if (plaetze.size() != size_t(ChildCount(nullptr))) return;
  // Each node straight to its row: a sort by the rows took the window a second.
  OrdneKinder(nullptr, [&](std::vector<TVirtualNode*>& kinder) {
    std::vector<TVirtualNode*> neu(kinder.size());
    for (TVirtualNode* k : kinder) neu[size_t(plaetze[size_t(k->Index)])] = k;
    kinder.swap(neu);
  });
}

TVirtualNode* TTabelleB1::Zeile(int row) const {
  return row >= 0 && row < ChildCount(nullptr) ? RootNode()->Kinder[size_t(row)] : nullptr;
}

void TTabelleB1::FokussiereAllein(TVirtualNode* node) {
  if (!node) return;
  ClearSelection();
  SetFocusedNode(node);
  SetSelected(node, true);
}

// ImageIndex decides: -8 is a remembered failure, a valid index of 0 or more picks from m_symbole,
// and anything else leads to a lookup whose outcome is stored in the record.
QIcon TTabelleB1::Symbol(TVirtualNode* node) {
  TMySatzB* s = Satz(node);
  if (!s) return {};
  if (s->ImageIndex == -8) return DokuBild(8);
  if (s->ImageIndex >= 0 && s->ImageIndex < m_symbole.size()) return m_symbole[s->ImageIndex];
  const QFileInfo fi(s->s[2] + s->s[1]);
  ++SymbolSuchen;
  QIcon icon;
  // The path test comes first so that exists() is not called for such a path.
  if (!IstFremderPfad(s->s[2]) && fi.exists()) {
    if (SymbolSuche) icon = SymbolSuche(fi);
    else {
      static QFileIconProvider anbieter;
      icon = anbieter.icon(fi);
    }
  }
  if (icon.isNull()) {
    s->ImageIndex = -8;
    return DokuBild(8);
  }
  s->ImageIndex = int(m_symbole.size());
  m_symbole.append(icon);
  return icon;
}
