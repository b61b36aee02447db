/*
 * Shows a folder, the drives, the network shares or the root as a flat list whose data lives in
 * Leser.Zeilen, tree node i standing for row i. SetPathFromAbsID picks a source for the path and
 * hands it to Leser, which reports back through callbacks; ZeilenUebernehmen then brings header,
 * node count, selection and sort arrow in line with the rows. Selection and focus exist twice, in
 * the view and in the rows: user changes flow into the rows, and m_uebernehmen blocks that way
 * while the rows are applied to the view. Appending to or cutting the end of a long list edits the
 * tree's private row list instead of laying it out anew. SetCreateData reads settings stored under
 * objectName(), so the name must be set first.
 */
#include "shell/OrdnerExplorerVT.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeDatabase>
#include <QPainter>
#include <QStorageInfo>
#include <QStyle>
#include <QTimer>

#include "common/Mil_VAR.h"
#include "common/ShellNotify.h"
#include "common/FlagAuswahl.h"
#include "common/ZeilenAuswahl.h"
#include "platform/MemIniFile.h"

#include <QtWidgets/private/qtreeview_p.h>

namespace {

// The drives of "Computer", the shares of "Netzwerk" and the folders of the root.
class TVirtuelleQuelle final : public TOrdnerQuelle {
public:
  enum class Ebene { Wurzel, Computer, Netzwerk };
  // m_computer is true for the drives and for the shares: both have the same detail columns, so
  // Art() reports Computer for the shares too. Where the two differ, m_ebene decides.
  explicit TVirtuelleQuelle(Ebene ebene) : m_ebene(ebene), m_computer(ebene != Ebene::Wurzel) {}
  TOrdnerArt Art() const override { return m_computer ? TOrdnerArt::Computer : TOrdnerArt::Wurzel; }
  QString Pfad() const override { return {}; }
  // Here c is a detail number, not a column index: 0 name, 1 type, 2 total size, 3 free space.
  // Rows with Typ 3 or more and the root level give an empty text. The sizes are asked from the
  // file system again at each call, so they can be newer than those Aufzaehlen put into the row.
  QString Detail(const TShellItem& item, int c) const override {
    if (!m_computer || item.Typ >= 3) return {};
    if (c == 0) return item.DisplayName;
    if (c == 1) return m_ebene == Ebene::Netzwerk ? QStringLiteral("Netzlaufwerk") : QStringLiteral("Laufwerk");
    if ((c != 2 && c != 3) || item.Pfad.isEmpty()) return {};
    const QStorageInfo info(item.Pfad);
    TShellItem groesse;
    groesse.Size = c == 2 ? info.bytesTotal() : info.bytesAvailable();
    return SizeToStr(groesse);
  }
  // Builds the rows one by one and hands each to je. When je returns false the enumeration ends at
  // once, which is why the result of zeile is checked after each row that has a successor.
  void Aufzaehlen(const TOrdnerSpalten& spalten, const TOrdnerFilter&,
                  const std::function<bool(TShellItem&&)>& je) override {
    const auto zeile = [&](const QString& name, const QString& pfad, const QString& typ) {
      TShellItem item;
      item.DisplayName = name;
      // Folder paths get a closing slash, "/mnt/a" becoming "/mnt/a/". An empty path and a "::{"
      // name stay as they are, since neither is a place in the file system.
      item.Pfad = pfad.isEmpty() || pfad.endsWith(u'/') || pfad.startsWith(QLatin1String("::{")) ? pfad : pfad + u'/';
      item.Typ = 1;
      item.Attr = saOrdner | saDateisystem;
      item.IconKey = QStringLiteral("inode/directory");
      item.ShellData = QStringList(spalten.Anzahl(), QString());
      item.ShellData[0] = name;
      // The drive levels look their type column up by detail number, and a negative answer means
      // there is no such column. The root uses column 2 directly, so it needs a column set of at
      // least three.
      const int typSpalte = m_computer ? spalten.SpalteFuerDetail(1) : 2;
      if (typSpalte >= 0) item.ShellData[typSpalte] = typ;
      if (m_computer && !pfad.isEmpty()) {
        const QStorageInfo info(pfad);
        const int gesamt = spalten.SpalteFuerDetail(2), frei = spalten.SpalteFuerDetail(3);
        TShellItem groesse;
        if (gesamt >= 0) {
          groesse.Size = info.bytesTotal();
          item.ShellData[gesamt] = SizeToStr(groesse);
        }
        if (frei >= 0) {
          groesse.Size = info.bytesAvailable();
          item.ShellData[frei] = SizeToStr(groesse);
        }
      }
      return je(std::move(item));
    };
    if (m_ebene == Ebene::Computer) {
      for (const ShellLaufwerk& l : ShellLaufwerke())
        if (!zeile(l.anzeige, l.mountPunkt, QStringLiteral("Laufwerk"))) return;
      return;
    }
    if (m_ebene == Ebene::Netzwerk) {
      for (const ShellLaufwerk& f : ShellFreigaben())
        if (!zeile(f.anzeige, f.mountPunkt, QStringLiteral("Netzlaufwerk"))) return;
      return;
    }
    if (!zeile(QStringLiteral("Persönlicher Ordner"), QDir::homePath(), QStringLiteral("Ordner"))) return;
    const QString schreibtisch = ShellPfad::Wurzel().DateiPfad();
    // With the desktop folder equal to the home folder, the left side is false: no second row for
    // the same folder is made and the enumeration goes on. Otherwise the row is made, and a false
    // from je ends it.
    if (schreibtisch != QDir::homePath() && !zeile(QStringLiteral("Schreibtisch"), schreibtisch, QStringLiteral("Ordner")))
      return;
    // Computer has no place in the file system, so its row carries an empty path. The network row
    // below gets the parsing name of its shell element instead.
    if (!zeile(QStringLiteral("Computer"), QString(), QStringLiteral("Computer"))) return;
    zeile(QStringLiteral("Netzwerk"), ShellDesktop()->GetDisplayNameOf(ShellPfad::Element({ShellElement::Art::Netzwerk, {}}), ShellName::ZumParsen),
          QStringLiteral("Netzwerk"));
  }

private:
  Ebene m_ebene;
  bool m_computer;
};


// Reaches into the tree's private data, which Qt keeps free to change between releases. The code
// that reads or writes viewItems has to be checked again when Qt is updated.
QTreeViewPrivate* Sicht(QTreeView* baum) { return static_cast<QTreeViewPrivate*>(QObjectPrivate::get(baum)); }

// Below this many rows a layout of all of them costs little, and the tree keeps its own way.
constexpr int kFlachAbZeilen = 1000;

// True when the tree's row list can be edited at its end by hand: top level, at least 1000 rows
// before the change, no layout pending, nothing hidden, spanned or expanded, and as many laid-out
// rows as the model had before. zeilenVorher is that earlier count. The size test also comes
// before at(von - 1) for a reason: it makes sure that this index exists.
bool FlachAmEnde(QTreeView* baum, const QModelIndex& eltern, int von, int bis, int zeilenVorher) {
  const QTreeViewPrivate* d = Sicht(baum);
  return !eltern.isValid() && von >= kFlachAbZeilen && von <= bis && !d->delayedPendingLayout && d->viewItems.size() == zeilenVorher &&
         d->hiddenIndexes.isEmpty() && d->spanningIndexes.isEmpty() && d->expandedIndexes.isEmpty() &&
         d->viewItems.at(von - 1).parentItem == -1 && d->viewItems.at(von - 1).level == 0;
}
}  // namespace

// The header paints the titles the list gives (they change per folder and while reading).
class TOrdnerExplorerVT::TKopf final : public QHeaderView {
public:
  TKopf(TOrdnerExplorerVT* liste) : QHeaderView(Qt::Horizontal, liste), m_liste(liste) {
    setSectionsMovable(true);
    setSectionsClickable(true);
  }

protected:
  // Reads title and alignment from Leser.Spalten at paint time, so a changed title needs just a
  // repaint. Column 0 takes its text from Spalte0Titel instead. A section the column set does not
  // know yet is painted without text and left-aligned.
  void paintSection(QPainter* painter, const QRect& rect, int logisch) const override {
    if (!rect.isValid()) return;
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logisch;
    const TOrdnerSpalten& s = m_liste->Leser.Spalten;
    option.text = logisch == 0 ? m_liste->Leser.Spalte0Titel
                               : (logisch < s.Anzahl() ? s.Spalten[size_t(logisch)].Titel : QString());
    option.textAlignment = logisch < s.Anzahl() ? (s.Spalten[size_t(logisch)].Ausrichtung | Qt::AlignVCenter)
                                                : Qt::AlignLeft | Qt::AlignVCenter;
    // A column beyond the end of m_pfeil counts as -1, without an arrow, because the vector is
    // brought to the column count in KopfAnwenden and a paint may come earlier.
    const int pfeil = logisch < int(m_liste->m_pfeil.size()) ? m_liste->m_pfeil[size_t(logisch)] : -1;
    option.sortIndicator = pfeil == 0   ? QStyleOptionHeader::SortDown
                           : pfeil == 1 ? QStyleOptionHeader::SortUp
                                        : QStyleOptionHeader::None;
    if (logisch == 0 && m_liste->HeaderCheckBox()) {
      option.icon = m_liste->HeaderCheckBoxIcon();
      option.iconAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
  }
  // A right click is handled here and does not reach the base class: first the click, then the
  // release with the global position. The column is -1 when the pointer is beyond the last
  // section. Left clicks pass through the base and arrive by sectionClicked.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::RightButton) {
      const int spalte = logicalIndexAt(e->position().toPoint());
      m_liste->oHeaderClick(spalte, Qt::RightButton, e->modifiers());
      m_liste->oHeaderMouseUp(spalte, e->globalPosition().toPoint());
      e->accept();
      return;
    }
    QHeaderView::mouseReleaseEvent(e);
  }

private:
  TOrdnerExplorerVT* m_liste;
};

TOrdnerExplorerVT::TOrdnerExplorerVT(QWidget* parent) : TVirtualStringTree(parent), Leser(QString()) {
  // A folder of a million files: every selection command, sort and paint stays one pass over the rows.
  SetzeFlagAuswahl();
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDragEnabled(true);
  setAcceptDrops(true);
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  // The own header must be in place before the columns are added and the header signals connected;
  // setHeader replaces the one the tree had.
  m_kopf = new TKopf(this);
  setHeader(m_kopf);
  m_kopf->setSectionsClickable(true);
  for (const TSpalte& s : Leser.Spalten.Spalten) AddColumn(s.Titel, s.Breite);
  connect(m_kopf, &QHeaderView::sectionClicked, this,
          [this](int spalte) { oHeaderClick(spalte, Qt::LeftButton, QGuiApplication::keyboardModifiers()); });
  // A column the user moves keeps its place at the next update.
  connect(m_kopf, &QHeaderView::sectionMoved, this, [this] {
    // KopfAnwenden moves sections itself. Without this guard its first move would write the
    // half-finished order back over the positions it has yet to apply.
    if (m_kopfSetzen) return;
    for (int i = 0; i < Leser.Spalten.Anzahl() && i < ColumnCount(); ++i)
      Leser.Spalten.Spalten[size_t(i)].Position = header()->visualIndex(i);
  });
  connect(m_kopf, &QHeaderView::sectionResized, this, [this] {
    if (!m_uebernehmen) SetzeErsteSpalteFixiert(Leser.Spalten.ErsteSpalteFixiert1Aktiv);
  });
  // After the tree dropped its rows for the removal (and asked for a layout of all).
  connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] {
    // m_sichtZeilen is set only when rowsAboutToBeRemoved took the short way. The kept rows go
    // back into the tree here, and the pointer is emptied so that a later removal cannot bring
    // them back.
    if (!m_sichtZeilen) return;
    auto behalten = std::static_pointer_cast<QList<QTreeViewItem>>(std::exchange(m_sichtZeilen, nullptr));
    Sicht(this)->viewItems.swap(*behalten);
    // The layout of all rows the tree asked for finds them laid out.
    m_sichtBehalten = true;
    updateGeometries();
    viewport()->update();
  });
  // This and the next four connections drop the permission to skip a layout: after a reorder, a
  // reset, new rows or changed columns the kept row list may no longer fit the model.
  connect(model(), &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { m_sichtBehalten = false; });
  connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_sichtBehalten = false; });
  connect(model(), &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { m_sichtBehalten = false; });
  connect(model(), &QAbstractItemModel::columnsAboutToBeInserted, this, [this] { m_sichtBehalten = false; });
  connect(model(), &QAbstractItemModel::columnsAboutToBeRemoved, this, [this] { m_sichtBehalten = false; });
  // Changed rows need the full takeover. Changed texts need just a repaint, because OnGetText
  // reads them from the rows whenever a cell is drawn.
  Leser.ZeilenGeaendert = [this] { ZeilenUebernehmen(); };
  Leser.TexteGeaendert = [this] { viewport()->update(); };
  // The row number passed in is not used: the focus comes from Leser.Zeilen.fokus, which
  // ZeilenUebernehmen sets in the view. That has to happen before scrolling, or FocusedNode()
  // would still be the old one.
  Leser.FokusNachAktualisierung = [this](int) {
    ZeilenUebernehmen();
    ScrollIntoView(FocusedNode(), true);
  };
  // The selection is kept in the rows too: a refresh merges against it.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& neu, const QItemSelection& weg) {
            // While the rows are being applied to the view they are the source, and writing back
            // would overwrite them with a state in between.
            if (m_uebernehmen) return;
            // A change of many rows names none of them.
            if (neu.isEmpty() && weg.isEmpty()) {
              AuswahlMerken();
              return;
            }
            auto& z = Leser.Zeilen.zeilen;
            // The deselected ranges go first, so a row named in both ends up selected. The bound
            // on z.size() matters because the view may have more nodes than there are rows until
            // the next takeover.
            for (const QItemSelectionRange& r : weg)
              for (int i = r.top(); i <= r.bottom() && i < int(z.size()); ++i) z[size_t(i)].selected = false;
            for (const QItemSelectionRange& r : neu)
              for (int i = r.top(); i <= r.bottom() && i < int(z.size()); ++i) z[size_t(i)].selected = true;
          });
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& aktuell) {
    if (!m_uebernehmen) Leser.Zeilen.fokus = aktuell.isValid() ? aktuell.row() : -1;
  });
  erzeugeMenues();
  // The reading thread asks for Esc through these flags, never through the window.
  qApp->installEventFilter(this);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState zustand) {
    Leser.Esc->anwendungAktiv = zustand == Qt::ApplicationActive;
  });
  Leser.HatFokus = [this] { return hasFocus(); };
  Leser.SetzeSanduhr = [this](bool an) {
    if (an) setCursor(Qt::WaitCursor);
    else unsetCursor();
  };
  // Walks zeile steps from the first node, which works because node i shows row i. A row past the
  // end leaves node null and nothing is edited. The focus is set first, as ZeilenUebernehmen
  // checks an open editor against the current row.
  Leser.UmbenennenStarten = [this](int zeile) {
    TVirtualNode* node = GetFirst();
    for (int i = 0; node && i < zeile; ++i) node = GetNextSibling(node);
    if (!node) return;
    SetFocusedNode(node);
    EditNode(node, 0);
  };
  // Column 0 and column 7 come straight from the item, the others through ZellText. Without an
  // item the text stays as the caller passed it.
  OnGetText = [this](TVirtualStringTree*, TVirtualNode* node, int spalte, TTextArt, QString& text) {
    const TShellItem* item = Item(node);
    if (!item) return;
    if (spalte == 0) text = item->DisplayName;
    else if (spalte == 7) text = item->Pfad;
    else text = ZellText(*item, spalte);
  };
  OnGetImage = [this](TVirtualStringTree*, TVirtualNode* node, int spalte, TBildArt) -> QIcon {
    const TShellItem* item = Item(node);
    if (!item || spalte != 0) return QIcon();
    const QIcon symbol = Symbol(*item);
    // Cut and hidden items are drawn ghosted.
    if (item->Cuted || (item->Attr & saVersteckt)) return QIcon(symbol.pixmap(iconSize().isValid() ? iconSize() : QSize(16, 16), QIcon::Disabled));
    return symbol;
  };
  OnPaintText = [this](TVirtualStringTree*, TVirtualNode* node, int spalte, QColor& farbe, QFont&) {
    const TShellItem* item = Item(node);
    // Colours the name by the letters in ShellData[4]; selected rows keep their normal colour. The
    // tests run in sequence and the last hit wins: "RH" ends in the disabled colour, "RHS" in the
    // highlight colour, and an "E" turns the name green whatever else is set.
    if (!item || spalte != 0 || Selected(node) || item->ShellData.size() < 5 || item->ShellData[4].isEmpty()) return;
    const QString& attr = item->ShellData[4];
    if (attr.contains(u'R')) farbe = QColor(0x80, 0, 0);  // maroon
    if (attr.contains(u'H')) farbe = palette().color(QPalette::Disabled, QPalette::Text);
    if (attr.contains(u'S')) farbe = palette().color(QPalette::Highlight);
    if (attr.contains(u'E')) farbe = QColor(0, 0x80, 0);
  };
  OnGetHint = [this](TVirtualStringTree*, TVirtualNode* node, int spalte, QString& hinweis) {
    hinweis.clear();
    const TShellItem* item = Item(node);
    // With the tips switched off the hint stays empty, even for a text that is cut short.
    if (!item || !DateiUndOrdnerTipsAnzeigen) return;
    // Over the name: type, size and date in place of the shell's info tip.
    QString tipp;
    if (spalte == 0 && item->Typ < 3 && item->ShellData.size() >= 4) {
      tipp = QStringLiteral("Typ: ") + ZellText(*item, 2);
      if (item->Typ == 0) tipp += QStringLiteral("\nGröße: ") + SizeToStr(*item);
      tipp += QStringLiteral("\nGeändert am: ") + ZellText(*item, 3);
    }
    // A text cut short is shown in full, above the tip.
    if (TextAbgeschnitten(node, spalte)) {
      // Fetches the text through the same handler the cells use, so the hint shows what the cell
      // would show. For a cut name with a tip the result is the full name, a blank line, then
      // type, size and date.
      QString text;
      OnGetText(this, node, spalte, TTextArt::Normal, text);
      hinweis = tipp.isEmpty() ? text : text + QStringLiteral("\n\n") + tipp;
    } else {
      hinweis = tipp;
    }
  };
  OnHeaderCheckClick = [this](TVirtualStringTree*, bool an) {
    if (!hasFocus()) setFocus();
    if (an) ShellMenuItem2Click();
    else ShellMenuItem3Click();
  };
  OnEditing = [this](TVirtualStringTree*, TVirtualNode* node, int spalte, bool& erlaubt) {
    m_editedNewText.clear();
    const TShellItem* item = Item(node);
    // Renaming needs the name column, an ordinary row with a path, a real folder as source and
    // write permission on the parent folder. The closing slash is cut off because QFileInfo takes
    // "/a/b/" as something inside "/a/b": absolutePath() would give "/a/b", while "/a/b" gives the
    // parent "/a".
    erlaubt = spalte == 0 && item && item->Typ < 3 && !item->Pfad.isEmpty() &&
              Leser.Quelle() && Leser.Quelle()->Art() == TOrdnerArt::Dateiordner &&
              QFileInfo(QFileInfo(item->Pfad.endsWith(u'/') ? item->Pfad.chopped(1) : item->Pfad).absolutePath()).isWritable();
    if (!erlaubt) return;
    // Rows may move under the editor (refresh, sort): the rename goes by path.
    m_bearbeitetPfad = item->Pfad;
    // The name without its extension is preselected.
    FEditSelStart = 0;
    FEditSelLength = int(DateinameOhneExt(item->DisplayName, false).size());
  };
  // Only remembers the typed text; the item in the row is not touched here. OnEditing and
  // OnEditCancelled empty it, so no text of an earlier edit is left over.
  OnNewText = [this](TVirtualStringTree*, TVirtualNode*, int, const QString& text) { m_editedNewText = text; };
  OnEditCancelled = [this](TVirtualStringTree*, int) {
    m_editedNewText.clear();
    if (FocusedNode()) InvalidateNode(FocusedNode());
  };
  OnEdited = [this](TVirtualStringTree*, TVirtualNode* node, int) { oEdited(node); };
}

// The threads must end before the members are destroyed, since the callbacks in Leser hold this
// object.
TOrdnerExplorerVT::~TOrdnerExplorerVT() { Leser.StoppThreads(); }

// Node i shows row i, so a refresh only adds or removes nodes at the end. The
// tree lays out all its rows again for any row added or removed, a million
// for one file that arrived; the rows it shows are appended or cut at the
// end here instead. Only for the flat list as the tree laid it out last.
void TOrdnerExplorerVT::rowsInserted(const QModelIndex& eltern, int von, int bis) {
  const int zeilen = model()->rowCount();
  // The model already contains the new rows, so the count before is worked out: with 5003 rows and
  // an insert of 5000 to 5002 it is 5003 - 3 = 5000, which viewItems must match. An insert that
  // does not end at the last row goes the tree's own way.
  if (!FlachAmEnde(this, eltern, von, bis, zeilen - (bis - von + 1)) || bis != zeilen - 1) {
    TVirtualStringTree::rowsInserted(eltern, von, bis);
    return;
  }
  QTreeViewPrivate* d = Sicht(this);
  // Room ahead: a list of a million rows is not moved for each file that arrives.
  if (d->viewItems.capacity() < zeilen) d->viewItems.reserve(zeilen + zeilen / 16 + 64);
  d->viewItems.resize(zeilen);
  // The former last row now has a sibling below it. A default QTreeViewItem already is a top-level
  // row, so index and sibling mark are enough for the new ones.
  d->viewItems[von - 1].hasMoreSiblings = true;
  for (int i = von; i <= bis; ++i) {
    QTreeViewItem& z = d->viewItems[i];
    z = QTreeViewItem();
    z.index = model()->index(i, 0);
    z.hasMoreSiblings = i < bis;
  }
  // Calls the version of QAbstractItemView on purpose, passing over the tree's own, which would
  // ask for the layout of all rows that is being avoided here.
  QAbstractItemView::rowsInserted(eltern, von, bis);
  updateGeometries();
  viewport()->update();
}

void TOrdnerExplorerVT::doItemsLayout() {
  // The permission counts for one layout: exchange clears it even when the size test then fails.
  // If the kept list has as many rows as the model, just the general part of the layout runs;
  // otherwise the tree rebuilds its list.
  if (std::exchange(m_sichtBehalten, false) && Sicht(this)->viewItems.size() == model()->rowCount()) {
    QAbstractItemView::doItemsLayout();
    return;
  }
  TVirtualStringTree::doItemsLayout();
}

void TOrdnerExplorerVT::rowsAboutToBeRemoved(const QModelIndex& eltern, int von, int bis) {
  // The rows are still in the model at this point, so its count is the count before the removal,
  // unlike in rowsInserted.
  const int zeilen = model()->rowCount();
  if (!FlachAmEnde(this, eltern, von, bis, zeilen) || bis != zeilen - 1) {
    TVirtualStringTree::rowsAboutToBeRemoved(eltern, von, bis);
    return;
  }
  QAbstractItemView::rowsAboutToBeRemoved(eltern, von, bis);
  QTreeViewPrivate* d = Sicht(this);
  // Takes the row list out of the tree for the time of the removal and keeps the first von
  // entries. Cutting 5000 rows to 4998 gives von 4998, bis 4999 and 4998 kept entries. FlachAmEnde
  // guarantees von >= 1000, so last() has an entry. The rowsRemoved handler set up in the
  // constructor puts the list back.
  auto behalten = std::make_shared<QList<QTreeViewItem>>();
  behalten->swap(d->viewItems);
  behalten->resize(von);
  behalten->last().hasMoreSiblings = false;
  m_sichtZeilen = behalten;
}

bool TOrdnerExplorerVT::eventFilter(QObject* objekt, QEvent* ereignis) {
  // Watches Esc for the whole application. Auto-repeat is left out, as it sends releases while the
  // key is still down and would make the flag flicker. The event is not consumed here.
  if ((ereignis->type() == QEvent::KeyPress || ereignis->type() == QEvent::KeyRelease) &&
      static_cast<QKeyEvent*>(ereignis)->key() == Qt::Key_Escape && !static_cast<QKeyEvent*>(ereignis)->isAutoRepeat())
    Leser.Esc->escGedrueckt = ereignis->type() == QEvent::KeyPress;
  return TVirtualStringTree::eventFilter(objekt, ereignis);
}

TShellItem* TOrdnerExplorerVT::Item(const TVirtualNode* node) {
  // Node i shows row i: the nodes keep no record of their own.
  if (!node || node->Parent != RootNode() || node->Index < 0 || node->Index >= Leser.Zeilen.Anzahl()) return nullptr;
  return &Leser.Zeilen.zeilen[size_t(node->Index)].item;
}

QIcon TOrdnerExplorerVT::Symbol(const TShellItem& item) {
  if (item.Typ == 3) return style()->standardIcon(QStyle::SP_FileDialogBack);
  if (item.Typ == 4) return style()->standardIcon(QStyle::SP_FileDialogToParent);
  const QString schluessel = item.IconKey.isEmpty() ? QStringLiteral("application/octet-stream") : item.IconKey;
  // Icons are cached by MIME type name, so a long list looks each type up once. A fallback icon is
  // cached as well. MemoryFree empties the cache.
  auto it = m_symbole.constFind(schluessel);
  if (it != m_symbole.constEnd()) return *it;
  static QMimeDatabase datenbank;
  const QMimeType typ = datenbank.mimeTypeForName(schluessel);
  QIcon symbol = QIcon::fromTheme(typ.iconName(), QIcon::fromTheme(typ.genericIconName()));
  if (symbol.isNull())
    symbol = style()->standardIcon(item.Typ == 1 ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
  m_symbole.insert(schluessel, symbol);
  return symbol;
}

// Copies selection and focus from the view into the rows, the opposite way of AuswahlAnwenden.
// Rows beyond the end of the flags count as not selected.
void TOrdnerExplorerVT::AuswahlMerken() {
  auto& z = Leser.Zeilen.zeilen;
  const std::vector<char> flags = FlagAuswahl()->Flags();
  for (size_t i = 0; i < z.size(); ++i) z[i].selected = i < flags.size() && flags[i];
  const QModelIndex f = currentIndex();
  Leser.Zeilen.fokus = f.isValid() ? f.row() : -1;
}

void TOrdnerExplorerVT::AuswahlAnwenden() {
  // The old value is put back at the end rather than false, because ZeilenUebernehmen calls this
  // with the guard already set and still needs it.
  const bool vorher = std::exchange(m_uebernehmen, true);
  const auto& z = Leser.Zeilen.zeilen;
  std::vector<char> flags;
  // Marks handed over by the reader take precedence, but only if there is one for each row;
  // otherwise the selected fields of the rows are used.
  if (const std::vector<char>* m = Leser.UebergabeMarkiert; m && m->size() == z.size()) {
    flags = *m;
  } else {
    flags.resize(z.size());
    for (size_t i = 0; i < z.size(); ++i) flags[i] = z[i].selected;
  }
  FlagAuswahl()->SetzeFlags(std::move(flags));
  const int fokus = Leser.Zeilen.fokus;
  // NoUpdate moves the focus without changing the selection just set. A focus outside the rows
  // clears the current index.
  selectionModel()->setCurrentIndex(fokus >= 0 && fokus < int(z.size()) ? model()->index(fokus, 0) : QModelIndex(),
                                    QItemSelectionModel::NoUpdate);
  m_uebernehmen = vorher;
  viewport()->update();
}

// Node i shows row i: only the number of nodes follows the rows.
void TOrdnerExplorerVT::ZeilenUebernehmen() {
  // The header comes first, so that columns exist for the rows that follow.
  KopfAnwenden();
  const bool vorher = std::exchange(m_uebernehmen, true);
  const int n = Leser.Zeilen.Anzahl(), alt = ChildCount(nullptr);
  // The row under an open editor must still be the one it was opened for.
  if (IsEditing()) {
    const QModelIndex i = currentIndex();
    // A changed row count closes the editor even if the edited row stayed where it was; with an
    // equal count the path decides.
    if (n != alt || !i.isValid() || i.row() >= n || Leser.Zeilen.zeilen[size_t(i.row())].item.Pfad != m_bearbeitetPfad)
      CancelEditNode();
  }
  BeginUpdate();
  // Going from 1000 to 1003 rows adds three nodes, and the first 1000 simply show whatever their
  // rows now hold. These additions and cuts at the end are what rowsInserted and
  // rowsAboutToBeRemoved shorten.
  if (n < alt) DeleteChildrenFrom(nullptr, n);
  else if (n > alt) AddChildren(nullptr, n - alt, nullptr);
  EndUpdate();
  AuswahlAnwenden();
  m_uebernehmen = vorher;
  // The sort arrow follows the sort the rows have.
  const int sortiert = Leser.Spalten.LastSorted;
  // Without a sorted column the second argument is 3, else 2 for descending and 1 for ascending.
  PfeileSetzen(sortiert, sortiert < 0 ? 3 : Leser.Spalten.Absteigend ? 2 : 1);
  if (Leser.Spalten.TabelleAutoFitColumns && n > 2 && !Leser.UpdateIDListActive) SpaltenAnpassen();
  viewport()->update();
  m_kopf->viewport()->update();
}

// Name and path column fit their contents, looking at the first rows only.
void TOrdnerExplorerVT::SpaltenAnpassen() {
  const int n = Leser.Zeilen.Anzahl();
  // Column 0 is measured over at most 200 rows and column 7 over at most 100, so the cost does not
  // grow with the folder. A longer name further down can still be cut short.
  for (const auto& [spalte, zeilen] : {std::pair{0, 200}, std::pair{7, 100}}) {
    if (header()->isSectionHidden(spalte)) continue;
    int breite = 0;
    for (int i = 0; i < std::min(n, zeilen); ++i) breite = std::max(breite, sizeHintForIndex(model()->index(i, spalte)).width());
    // The content gets 8 pixels of room, the title 16, and a column with a sort arrow 28 more.
    // Content of 120 and a title of 40 give max(128, 56) = 128, or 156 with the arrow.
    breite = std::max(breite + 8, fontMetrics().horizontalAdvance(Leser.Spalten.Spalten[size_t(spalte)].Titel) + 16);
    if (spalte < int(m_pfeil.size()) && m_pfeil[size_t(spalte)] >= 0) breite += 28;
    if (breite != columnWidth(spalte)) setColumnWidth(spalte, breite);
  }
}

void TOrdnerExplorerVT::KopfAnwenden() {
  // Missing columns are added, surplus ones are left alone. New entries in m_pfeil start at -1,
  // without an arrow.
  TOrdnerSpalten& s = Leser.Spalten;
  while (ColumnCount() < s.Anzahl()) AddColumn(s.Spalten[size_t(ColumnCount())].Titel, s.Spalten[size_t(ColumnCount())].Breite);
  m_pfeil.resize(size_t(ColumnCount()), -1);
  const bool vorher = std::exchange(m_kopfSetzen, true);
  for (int i = 0; i < s.Anzahl(); ++i) {
    header()->setSectionHidden(i, !s.Spalten[size_t(i)].Sichtbar);
    SetColumnAlignment(i, s.Spalten[size_t(i)].Ausrichtung);
    const int sichtbar = header()->visualIndex(i);
    // A stored position outside the column set is ignored and the column stays where it is.
    if (sichtbar != s.Spalten[size_t(i)].Position && s.Spalten[size_t(i)].Position < s.Anzahl())
      header()->moveSection(sichtbar, s.Spalten[size_t(i)].Position);
  }
  m_kopfSetzen = vorher;
}

void TOrdnerExplorerVT::SetCreateData() {
  Leser.Log.SetzeName(objectName());
  Leser.setObjectName(objectName());
  // The column settings are read before the widths, the header and the fixed first column are set
  // from them.
  Leser.Spalten.SetCreateData(ProgIni, objectName());
  for (int i = 0; i < Leser.Spalten.Anzahl(); ++i) {
    if (i >= ColumnCount()) AddColumn(Leser.Spalten.Spalten[size_t(i)].Titel, Leser.Spalten.Spalten[size_t(i)].Breite);
    else setColumnWidth(i, Leser.Spalten.Spalten[size_t(i)].Breite);
  }
  KopfAnwenden();
  SetzeErsteSpalteFixiert(Leser.Spalten.ErsteSpalteFixiert1Aktiv);
  LeseFilterUndEinstellungen();
}

bool TOrdnerExplorerVT::SetPathFromAbsID(const ShellPfad& ordner) {
  // Saves the selection into the rows while the view still shows the old folder.
  AuswahlMerken();
  Leser.ShellNotifySelectDoWork = false;
  if (ordner.IstNil()) {
    ClearOrdnerExplorer();
    return false;
  }
  m_ordner = ordner;
  std::shared_ptr<TOrdnerQuelle> quelle;
  // Only the root and a path made of the single element Computer or Netzwerk get a virtual source.
  // Anything deeper is read as a file folder through its file path.
  if (ordner.IstWurzel()) quelle = std::make_shared<TVirtuelleQuelle>(TVirtuelleQuelle::Ebene::Wurzel);
  else if (ordner.Anzahl() == 1 && ordner.Letztes().art == ShellElement::Art::Computer)
    quelle = std::make_shared<TVirtuelleQuelle>(TVirtuelleQuelle::Ebene::Computer);
  else if (ordner.Anzahl() == 1 && ordner.Letztes().art == ShellElement::Art::Netzwerk)
    quelle = std::make_shared<TVirtuelleQuelle>(TVirtuelleQuelle::Ebene::Netzwerk);
  else quelle = std::make_shared<TDateiordnerQuelle>(ordner.DateiPfad());
  // The cursor hook is optional and encloses just the wait for the old threads. They must have
  // stopped, and the old notification list must be freed, before PopulateIDList starts with the
  // new source.
  if (SetSaveCursorGlobal) SetSaveCursorGlobal(true);
  Leser.StoppThreads();
  if (SetSaveCursorGlobal) SetSaveCursorGlobal(false);
  Leser.FreeShellNotifyList();
  Leser.PopulateIDList(quelle);
  return true;
}

bool TOrdnerExplorerVT::SetPathFromName(const QString& pfad) {
  const ShellPfad liste = ShellPfadVonName(pfad);
  // A name that cannot be resolved leaves the shown folder as it is, whereas a null path passed to
  // SetPathFromAbsID empties the list.
  if (liste.IstNil()) return false;
  return SetPathFromAbsID(liste);
}

void TOrdnerExplorerVT::ClearOrdnerExplorer() { Leser.Leeren(); }

// Compares without regard to case and takes the first hit in row order, so with "a.txt" above
// "A.txt" either name finds the upper one. The old selection is cleared only after a hit; without
// one the view is unchanged and the result is false.
bool TOrdnerExplorerVT::SetzeFocusDatei(const QString& name) {
  for (TVirtualNode* node = GetFirst(); node; node = GetNextSibling(node)) {
    const TShellItem* item = Item(node);
    if (!item || item->DisplayName.compare(name, Qt::CaseInsensitive) != 0) continue;
    ClearSelection();
    SetFocusedNode(node);
    SetSelected(node, true);
    ScrollIntoView(node, true);
    return true;
  }
  return false;
}

void TOrdnerExplorerVT::MemoryFree() {
  // Timer and change notification are switched off before the threads are stopped and the list
  // they belong to is freed.
  Leser.ShellNotifyTimmer()->stop();
  if (Leser.ShellNotify1()) Leser.ShellNotify1()->SetActive(false);
  Leser.StoppThreads();
  Leser.FreeShellNotifyList();
  m_symbole.clear();
}

void TOrdnerExplorerVT::SichereFilterUndEinstellungen(int welche) {
  if (!ProgIni) return;
  const QString sek = objectName();
  // welche selects the group to write: 1 the listing settings, 2 the type filter, 0 both. Another
  // value writes nothing.
  if (welche == 0 || welche == 1) {
    ProgIni->WriteBool(sek, QStringLiteral("OrdnerObenListenVT"), Leser.OrdnerObenListenVT);
    ProgIni->WriteInteger(sek, QStringLiteral("OrdnerUndDateienListenVT"), Leser.Filter.OrdnerUndDateienListenVT);
  }
  if (welche == 0 || welche == 2) {
    ProgIni->WriteBool(sek, QStringLiteral("DateiTypFilter"), Leser.Filter.DateiTypFilter);
    QString flags;
    // The nine switches, indexed from 1, become one letter each: with just the first and third on,
    // the text is "JNJNNNNNN".
    for (int i = 1; i <= 9; ++i) flags += DateiTypFilterAngewaehlt[i] ? u'J' : u'N';
    ProgIni->WriteString(sek, QStringLiteral("DateiTypFilterAngewaehlt"), flags);
    ProgIni->WriteString(sek, QStringLiteral("VTFilterEditAngegebeneDateien"), VTFilterEditAngegebeneDateien);
  }
}

void TOrdnerExplorerVT::LeseFilterUndEinstellungen() {
  if (!ProgIni) return;
  const QString sek = objectName();
  Leser.OrdnerObenListenVT = ProgIni->ReadBool(sek, QStringLiteral("OrdnerObenListenVT"), Leser.OrdnerObenListenVT);
  Leser.Filter.OrdnerUndDateienListenVT =
      ProgIni->ReadInteger(sek, QStringLiteral("OrdnerUndDateienListenVT"), Leser.Filter.OrdnerUndDateienListenVT);
  Leser.Filter.DateiTypFilter = ProgIni->ReadBool(sek, QStringLiteral("DateiTypFilter"), Leser.Filter.DateiTypFilter);
  const QString flags = ProgIni->ReadString(sek, QStringLiteral("DateiTypFilterAngewaehlt"), QStringLiteral("JNNNNNNNN"));
  // Letter i - 1 belongs to switch i, and a letter other than J means off. A shorter text leaves
  // the remaining switches as they were; a missing entry turns on just the first.
  for (int i = 1; i <= 9 && i <= flags.size(); ++i) DateiTypFilterAngewaehlt[i] = flags[i - 1] == u'J';
  VTFilterEditAngegebeneDateien =
      ProgIni->ReadString(sek, QStringLiteral("VTFilterEditAngegebeneDateien"), VTFilterEditAngegebeneDateien);
}
