// The archive contents table of the document manager window: building it from
// the entry records, sorting, its column menu, status text and keys.
#include "docmanager/DokuSuchen.h"

#include "common/Doku_VAR.h"
#include "common/Mil_VAR.h"
#include "common/VirtualStringTree.h"
#include "common/ZeilenAuswahl.h"
#include "docmanager/DokuListen.h"
#include "docmanager/DokuTabelleZ.h"
#include "editor/StatusBar.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"
#include "platform/TastenStatus.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyleOptionHeader>
#include <QStatusTipEvent>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>
#include <utility>

namespace {
constexpr int kMessenSpalte0 = 1500;
constexpr int kMessenSpalte7 = 200;

// The table's header: the first section carries the check box in front of its
// picture (the sort arrow) and title.
class TabelleZKopf final : public QHeaderView {
public:
  explicit TabelleZKopf(QWidget* parent) : QHeaderView(Qt::Horizontal, parent), Kasten(new TKopfKasten(this)) {}
  TKopfKasten* const Kasten;

protected:
  // Sections other than the first go to the base class unchanged. The first is drawn in three
  // passes, because the check box has to lie on top of the section's background and in front of
  // the label: background, box centred in the height, then label.
  void paintSection(QPainter* painter, const QRect& rect, int logisch) const override {
    if (logisch != 0 || !rect.isValid()) {
      QHeaderView::paintSection(painter, rect, logisch);
      return;
    }
    QStyleOptionHeader o;
    initStyleOptionForIndex(&o, logisch);
    o.rect = rect;
    style()->drawControl(QStyle::CE_HeaderSection, &o, painter, this);
    // Where TKopfKasten looks for it: after the header's margin.
    const int rand = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    const int b = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    Kasten->Bild().paint(painter, QRect(rect.left() + rand, rect.top() + (rect.height() - b) / 2, b, b));
    // The label gives up the box width plus 2 pixels on its left: with 16 pixel icons it starts 18
    // pixels further right, while its right edge stays put.
    o.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &o, this).adjusted(b + 2, 0, 0, 0);
    style()->drawControl(QStyle::CE_HeaderLabel, &o, painter, this);
  }
};
} // namespace

void TDokuSuchen::TabelleZEinrichten() {
  TabelleZModell = new TTabelleZModell(TabelleZ);
  TabelleZModell->setObjectName(QStringLiteral("TabelleZModell"));
  // setModel gives the view a new selection model, so the currentChanged connection further down
  // must come after it. Likewise the header must be in place before its sections are sized and its
  // viewport gets the filter.
  TabelleZ->setModel(TabelleZModell);
  auto* kopf = new TabelleZKopf(TabelleZ);
  TabelleZ->setHeader(kopf);
  TabelleZKopfKasten = kopf->Kasten;
  TabelleZKopfKasten->OnKlick = [this](bool an) {
    // All or none, as the select actions do it.
    if (!TabelleZ->hasFocus()) TabelleZ->setFocus();
    if (an) AlleAnW1Execute();
    else AlleAbW1Execute();
  };
  m_zAuswahl = new TZeilenAuswahl(TabelleZ);
  TabelleZModell->SetzeAuswahl(m_zAuswahl);
  TabelleZ->setSelectionMode(QAbstractItemView::ExtendedSelection);
  TabelleZ->setUniformRowHeights(true);
  TabelleZ->setDragEnabled(true);
  TabelleZ->setAcceptDrops(false);
  TabelleZ->header()->setSectionsMovable(true);
  TabelleZ->header()->setSectionsClickable(true);
  const int breiten[] = {150, 80, 150, 120, 60, 60, 35, 500};
  for (int i = 0; i < 8; ++i) {
    TabelleZ->header()->resizeSection(i, breiten[i]);
    m_zBreitenEntwurf.append(breiten[i]);
  }
  TabelleZ->header()->viewport()->installEventFilter(this);
  TabelleZ->viewport()->installEventFilter(this);
  connect(TabelleZ->header(), &QHeaderView::sectionClicked, this, [this](int spalte) {
    TabelleZHeaderClick(spalte, Qt::LeftButton, QApplication::keyboardModifiers());
  });
  connect(m_zAuswahl, &TZeilenAuswahl::AuswahlGeaendert, this, [this] {
    TabelleZ->viewport()->update();  // the check marks follow the selection
    if (!m_zAuswahlSetzen) TabelleZClick();
  });
  // The focused row can move without the selection changing, as with Ctrl and the arrow keys, and
  // the position in the status text must follow.
  connect(TabelleZ->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { TabelleZClick(); });
  auto breite = [this] {
    if (TabelleZAutoFitColumns) PasseSpalteAn(0, kMessenSpalte0);
  };
  connect(TabelleZ, &QTreeView::expanded, this, breite);
  connect(TabelleZ, &QTreeView::collapsed, this, breite);
  connect(Baumansicht, &QPushButton::clicked, this, [this] { BaumansichtClick(); });
  connect(Listenansicht, &QPushButton::clicked, this, [this] { ListenansichtClick(); });
  TabelleZZiehenEinrichten();
}

// Starts from the title's width and takes the widest text among the first hoechstens entries in
// tree order, then adds 12 pixels: a title of 50 and a widest cell of 120 give 132.
void TDokuSuchen::PasseSpalteAn(int spalte, int hoechstens) {
  const QFontMetrics fm = TabelleZ->fontMetrics();
  int breite = fm.horizontalAdvance(TabelleZModell->headerData(spalte, Qt::Horizontal, Qt::DisplayRole).toString());
  const ZBaum& b = TabelleZModell->Baum();
  for (int k : b.Baumreihenfolge(hoechstens)) {
    ++ZellenGemessen;
    int tiefe = 0;
    // Counts the ancestors; a top entry has a negative eltern and depth 0. At depth 2 with an
    // indentation of 20, the name column adds 36 + 3 * 20 = 96 pixels to the text.
    for (int e = b.knoten[k].eltern; e >= 0; e = b.knoten[e].eltern) ++tiefe;
    int w = fm.horizontalAdvance(b.knoten[k].satz.s[spalte]);
    if (spalte == 0) w += 18 + 18 + (tiefe + 1) * TabelleZ->indentation();  // icon, check box, indent
    breite = std::max(breite, w);
  }
  TabelleZ->header()->resizeSection(spalte, breite + 12);
}

void TDokuSuchen::LeseTabelleZVorschau(bool Baum) { ZeigeArchivBaum(BaueArchivBaum(TabelleZS, Baum), Baum); }

void TDokuSuchen::ZeigeArchivBaum(ZBaum baum, bool Baum) {
  SetzeSortBild(TabelleZ, -1, 0);
  TabelleZ->setUpdatesEnabled(false);
  Listenansicht->setVisible(Baum);
  Baumansicht->setVisible(!Baum);
  // wurzelLinien has to be read here, before baum is moved into the model.
  TabelleZ->setRootIsDecorated(Baum && baum.wurzelLinien);
  TabelleZ->header()->setSectionHidden(2, Baum);
  TabelleZModell->SetzeBaum(std::move(baum));
  {
    // Every folder opened reports itself; the columns are fitted once below.
    const QSignalBlocker still(TabelleZ);
    TabelleZ->expandAll();
  }
  if (TabelleZModell->rowCount() > 0) TabelleZ->setCurrentIndex(TabelleZModell->index(0, 0));
  if (TabelleZAutoFitColumns && TabelleZModell->rowCount() > 0) {
    PasseSpalteAn(0, kMessenSpalte0);
    PasseSpalteAn(7, kMessenSpalte7);
  }
  TabelleZ->setUpdatesEnabled(true);
}

// The mode is stored, the tree rebuilt from the records in TabelleZS, and TabelleZClick called
// outright, so that the status text is refreshed even when the tree came out empty and no row
// became current.
void TDokuSuchen::BaumansichtClick() {
  TabelleZBaumAnsicht = true;
  LeseTabelleZVorschau(true);
  TabelleZ->setFocus();
  TabelleZClick();
}

void TDokuSuchen::ListenansichtClick() {
  TabelleZBaumAnsicht = false;
  LeseTabelleZVorschau(false);
  TabelleZ->setFocus();
  TabelleZClick();
}

// Turns the flag per entry into a set of entry numbers: flags 0, 1, 0, 1 give {1, 3}. The numbers
// index Baum().knoten and lose their meaning once SetzeBaum has put in another tree.
QSet<int> TDokuSuchen::TabelleZMarkiert() const {
  QSet<int> m;
  const std::vector<char>& markiert = TabelleZModell->Markiert();
  m.reserve(TabelleZModell->AnzahlMarkiert());
  for (size_t k = 0; k < markiert.size(); ++k)
    if (markiert[k]) m.insert(int(k));
  return m;
}

// Returns -1 for no selection as well as for several. The count of one guarantees that the search
// hits, provided a set flag holds exactly 1, which is the value compared.
int TDokuSuchen::TabelleZEinzigMarkiert() const {
  if (TabelleZModell->AnzahlMarkiert() != 1) return -1;
  const std::vector<char>& m = TabelleZModell->Markiert();
  return int(std::find(m.begin(), m.end(), 1) - m.begin());
}

// The old flag value is put back instead of false, so a call nested in another leaves the outer
// one still silent. TabelleZClick is left to the caller, once the new selection is complete.
void TDokuSuchen::SetzeTabelleZAuswahl(const QItemSelection& neu) {
  const bool vorher = std::exchange(m_zAuswahlSetzen, true);
  ErsetzeAuswahl(TabelleZ->selectionModel(), neu);
  m_zAuswahlSetzen = vorher;
  TabelleZ->viewport()->update();
}

// With nachTyp, the types of the selected entries are gathered and every entry of one of them gets
// selected: a selected txt and a selected pdf bring in all of both. An empty set stands for
// everything, so nachTyp with nothing selected takes all entries.
void TDokuSuchen::TabelleZAlleAnwaehlen(bool nachTyp) {
  const ZBaum& b = TabelleZModell->Baum();
  QSet<QString> typen;
  if (nachTyp) {
    const std::vector<char>& markiert = TabelleZModell->Markiert();
    for (qsizetype k = 0; k < b.knoten.size(); ++k)
      if (markiert[size_t(k)]) typen.insert(b.knoten[k].satz.s[1]);
  }
  std::vector<char> neu(size_t(b.knoten.size()));
  for (qsizetype k = 0; k < b.knoten.size(); ++k) neu[size_t(k)] = typen.isEmpty() || typen.contains(b.knoten[k].satz.s[1]);
  SetzeTabelleZAuswahl(TabelleZModell->AuswahlVon(neu));
  TabelleZClick();
}

void TDokuSuchen::TabelleZMarkierungUmkehren() {
  std::vector<char> neu = TabelleZModell->Markiert();
  for (char& m : neu) m = !m;
  SetzeTabelleZAuswahl(TabelleZModell->AuswahlVon(neu));
  TabelleZClick();
}

void TDokuSuchen::TabelleZClick() {
  LastFocus = TabelleZ;
  const ZBaum& b = TabelleZModell->Baum();
  const int markiert = TabelleZModell->AnzahlMarkiert();
  // While the header box handles its own click its state is left alone, since the selection change
  // it causes comes back here. An empty table leaves it unchecked.
  if (TabelleZKopfKasten && !TabelleZKopfKasten->KlickLaeuft())
    TabelleZKopfKasten->SetzeAn(!b.knoten.isEmpty() && markiert == b.knoten.size());
  const int fokus = TabelleZModell->Knoten(TabelleZ->currentIndex());
  // Counted from 1 in tree order: the third entry gives 3, no current row gives 0.
  const int position = fokus < 0 ? 0 : int(b.Baumreihenfolge().indexOf(fokus)) + 1;
  const int allein = TabelleZEinzigMarkiert();
  const TMySatzZ* einzeln = allein >= 0 && fokus >= 0 ? &b.knoten[allein].satz : nullptr;
  StatusBar->SetPanelText(2, ArchivStatusText(position, int(b.knoten.size()), markiert, einzeln));
}

// A column clicked anew sorts with direction 1 and leaves 2 for the next click, which sorts with 2
// and leaves 1 again. A right click records the column for the menu and sorts nothing; with Shift
// held the column is not recorded either.
void TDokuSuchen::TabelleZHeaderClick(int Spalte, Qt::MouseButton Knopf, Qt::KeyboardModifiers Tasten) {
  if (!TabelleZ->hasFocus()) TabelleZ->setFocus();
  if (Spalte < 0 || Spalte >= 8 || (Tasten & Qt::ShiftModifier)) return;
  LastColumnClickZ = Spalte;
  if (Knopf == Qt::RightButton) return;
  SetzeSanduhr(true);
  if (Spalte != LastSortZ) SortFolgeAufZ = 1;
  LastSortZ = Spalte;
  // The size columns are read with the decimal comma inside the comparison, so
  // the program's own separator is never switched.
  if (SortFolgeAufZ == 3) {
    TabelleZModell->Sortiere(-1, 3, 0);
    LastSortedZ = -1;
  } else {
    TabelleZModell->Sortiere(Spalte, SortFolgeAufZ, PopupMenuColumAuswahl);
    LastSortedZ = Spalte;
  }
  SetzeSortBild(TabelleZ, Spalte, SortFolgeAufZ);
  m_zSortRichtung = SortFolgeAufZ;
  SortFolgeAufZ = SortFolgeAufZ == 1 ? 2 : 1;
  SetzeSanduhr(false);
}

void TDokuSuchen::TabelleZHeaderMouseUp(const QPoint& globalPos) {
  if (!TabelleZ->hasFocus()) TabelleZ->setFocus();
  // -1 means no choice. It stays so when the menu is dismissed, and TabelleZSpaltenAuswahl then
  // does nothing; otherwise the number set while the menu was open is carried out.
  PopupMenuColumAuswahl = -1;
  static const char* const titel[] = {"Dateiname", "Typ", "Unter Ordner", "Ge\u00e4ndert",
                                      "KB (zip)", "KB (org.)", "Attribut", "Pfad+Name"};
  for (QAction* a : PopupMenuColum->findChildren<QAction*>()) {
    const int tag = a->data().toInt();
    if (tag >= 100 && tag < 108) {
      a->setVisible(true);
      a->setText(QString::fromUtf8(titel[tag - 100]));
      a->setChecked(tag == 100 || !TabelleZ->header()->isSectionHidden(tag - 100));
    }
    if (tag == 6) a->setChecked(TabelleZAutoFitColumns);
    if (tag == 7) a->setChecked(!TabelleZAutoFitColumns);
  }
  for (QAction* a : PopupMenuColum->actions())
    if (a->menu()) a->setVisible(LastColumnClickZ == 3);
  QAction* gewaehlt = PopupMenuColum->exec(globalPos);
  if (gewaehlt && gewaehlt->data().toInt() >= 100) SpalteAnzeigen1Click(gewaehlt);
  else TabelleZSpaltenAuswahl(PopupMenuColumAuswahl);
  PopupMenuColumAuswahl = -1;
}

// A number such as 105 means column 5. Column 0 is refused, so the names, with the check box in
// their header, cannot be hidden from here. The menu has already toggled the entry, so its checked
// state is the wanted one.
void TDokuSuchen::SpalteAnzeigen1Click(QAction* Eintrag) {
  const int spalte = Eintrag->data().toInt() - 100;
  if (spalte <= 0 || spalte >= 8) return;
  TabelleZ->header()->setSectionHidden(spalte, !Eintrag->isChecked());
}

void TDokuSuchen::TabelleZSpaltenAuswahl(int Auswahl) {
  QHeaderView* kopf = TabelleZ->header();
  switch (Auswahl) {
  case 1:
  case 11:
  case 13:
  case 2:
  case 12:
  case 14:
  case 3:
    SortFolgeAufZ = Auswahl == 3 ? 3 : ((Auswahl == 1 || Auswahl == 11 || Auswahl == 13) ? 1 : 2);
    // Set beforehand because TabelleZHeaderClick resets the direction to 1 when the column differs
    // from LastSortZ. NoButton keeps it from stopping early as it does for a right click.
    LastSortZ = LastColumnClickZ;
    PopupMenuColumAuswahl = Auswahl;  // the date rules read it during the sort
    TabelleZHeaderClick(LastColumnClickZ, Qt::NoButton, Qt::NoModifier);
    break;
  case 4: SpaltenSichern(TabelleZ, doku::kAbschnittDZ, TabelleZAutoFitColumns, true); break;
  case 5: SpaltenStandard(doku::kAbschnittDZ); break;
  case 6:
    for (int i = 0; i < 8; ++i) PasseSpalteAn(i, int(TabelleZModell->Baum().knoten.size()));
    TabelleZAutoFitColumns = true;
    break;
  case 7:
    for (int i = 0; i < 8; ++i) kopf->resizeSection(i, m_zBreitenEntwurf[i]);
    TabelleZAutoFitColumns = false;
    break;
  default: break;
  }
}

void TDokuSuchen::alleKnotenReduzieren1Click() {
  if (LastFocus != TabelleZ || !TabelleZ->isVisible()) return;
  const int allein = TabelleZEinzigMarkiert();
  if (allein >= 0) TabelleZ->collapse(TabelleZModell->IndexVon(allein));
  else TabelleZ->collapseAll();
}

void TDokuSuchen::alleKnotenErweitern1Click() {
  if (LastFocus != TabelleZ || !TabelleZ->isVisible()) return;
  const int start = TabelleZEinzigMarkiert();
  const ZBaum& b = TabelleZModell->Baum();
  // Walks from k up to the top looking for start. With start 4, an entry whose eltern is 4
  // qualifies, and so does 4 itself; with start -1 the loop body is never entered and every entry
  // qualifies.
  const auto darunter = [&](int k) {
    for (int e = k; e >= 0 && start >= 0; e = b.knoten[e].eltern)
      if (e == start) return true;
    return start < 0;
  };
  // Node by node, so that Esc can stop it; what is open by then stays open.
  QStatusTipEvent hinweis(QStringLiteral("Expandieren, Abbruch mit Esc"));
  QApplication::sendEvent(TabelleZ, &hinweis);
  // Lets the hint be painted before the loop starts. The loop itself processes no events, so Esc
  // is asked from the key state after each entry.
  QCoreApplication::processEvents();
  for (int k : b.Baumreihenfolge()) {
    if (!b.knoten[k].kinder.isEmpty() && darunter(k)) TabelleZ->expand(TabelleZModell->IndexVon(k));
    if (tastenStatus().gedrueckt(Taste::Esc)) break;
  }
  QStatusTipEvent leer{QString()};
  QApplication::sendEvent(TabelleZ, &leer);
}

bool TDokuSuchen::TabelleZEreignis(QObject* obj, QEvent* ev) {
  const QEvent::Type typ = ev->type();
  if (obj == TabelleZ->header()->viewport() && typ == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(ev);
    // Other buttons go on to Qt, whose sectionClicked starts the sort. For the right one the
    // column must be recorded before the menu opens, as its choices act on LastColumnClickZ.
    if (me->button() != Qt::RightButton) return false;
    LastColumnClickZ = TabelleZ->header()->logicalIndexAt(me->position().toPoint());
    TabelleZHeaderMouseUp(me->globalPosition().toPoint());
    return true;
  }
  if (obj == TabelleZ->viewport() && typ == QEvent::ToolTip) {
    // A cell whose text is cut short shows it in full; one that fits shows nothing.
    auto* he = static_cast<QHelpEvent*>(ev);
    const QModelIndex i = TabelleZ->indexAt(he->pos());
    if (ZellTextAbgeschnitten(*TabelleZ, i)) QToolTip::showText(he->globalPos(), i.data().toString(), TabelleZ->viewport(), TabelleZ->visualRect(i));
    else QToolTip::hideText();
    return true;
  }
  if (obj != TabelleZ) return false;
  if (typ == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(ev);
    // Ctrl+C copies the entries, not the focused cell's text as the view would.
    if (ke == QKeySequence::Copy) {
      LastFocus = TabelleZ;
      Kopieren1Click();
      return true;
    }
    // Ctrl+A: all entries, also those in closed folders (the view's own would
    // take the open rows only); on the press, where the view would act.
    if (ke == QKeySequence::SelectAll) {
      TabelleZAlleAnwaehlen(false);
      return true;
    }
    const QString t = ke->text();
    // Shift is let through, as it decides below whether the found row is added to the selection or
    // replaces it.
    if (ke->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
    if (t.size() == 1 && IstSuchTaste(t[0])) {
      const ZBaum& b = TabelleZModell->Baum();
      // Search positions count places in reihe, not entry numbers, so the focus is translated on
      // the way in and the hit on the way out: with reihe 0, 3, 1 a ziel of 1 is entry 3.
      const QList<int> reihe = b.Baumreihenfolge();
      QStringList namen;
      for (int k : reihe) namen.append(b.knoten[k].satz.s[0]);
      const int fokus = int(reihe.indexOf(TabelleZModell->Knoten(TabelleZ->currentIndex())));
      const int ziel = ErstbuchstabenSuche(namen, fokus, t[0]);
      if (ziel < 0) {
        Beep();
        // Consumed even without a hit, so the view's own keyboard search does not run as well.
        return true;
      }
      TabelleZ->selectionModel()->setCurrentIndex(
          TabelleZModell->IndexVon(reihe[ziel]),
          ((ke->modifiers() & Qt::ShiftModifier) ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
              QItemSelectionModel::Rows);
      return true;
    }
    return false;
  }
  if (typ == QEvent::KeyRelease) {
    auto* ke = static_cast<QKeyEvent*>(ev);
    // AltGr arrives as Ctrl plus Alt on Windows and must not count as Ctrl.
    const bool strg = (ke->modifiers() & Qt::ControlModifier) && !(ke->modifiers() & Qt::AltModifier);
    if (strg && ke->key() == Qt::Key_A) return true;  // selected at the press
    if (ke->key() == Qt::Key_Space && VorschauAnzeigen) {
      VorschauAnzeigen(TabelleZ);
      return true;
    }
    if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
      OeffnenmitStandardAnwendung1Click();
      return true;
    }
  }
  return false;
}
