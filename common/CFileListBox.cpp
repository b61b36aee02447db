#include "common/CFileListBox.h"

#include "common/Mil_VAR.h"
#include "platform/DelphiDatum.h"
#include "platform/OrdnerLesen.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>

namespace {

enum Rolle {
  kRolleHatDaten = Qt::UserRole + 1,  // the entry carries a date-and-size record
  kRolleDatum,
  kRolleGroesse,
};
const int kRollen[] = {Qt::DisplayRole, Qt::DecorationRole, kRolleHatDaten, kRolleDatum, kRolleGroesse};

constexpr int kSanduhrAbEintrag = 100;
constexpr int kTextAbstand = 2;         // pixels left of the entry text
constexpr int kDatumRechts = 75;        // right edge of the date column, from the item's right edge
constexpr int kGroesseRechts = 4;       // right edge of the size column
constexpr int kPlatzFuerDatum = 180;    // the date shows when the name leaves this much room
constexpr int kGlyphAbstand = 6;
constexpr int kSpaltenAbstand = 8;      // between the date and the size column

// The sort type the comparison reads; only one sort runs at a time.
int g_sortTyp = 0;

class ErweitertDelegate final : public QStyledItemDelegate {
public:
  explicit ErweitertDelegate(TCFileListBox* liste) : QStyledItemDelegate(liste), m_liste(liste) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    const QIcon glyph = opt.icon;
    opt.text.clear();
    opt.icon = QIcon();
    const QWidget* w = opt.widget;
    QStyle* stil = w ? w->style() : QApplication::style();
    stil->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);  // background and selection

    const bool ausgewaehlt = opt.state & QStyle::State_Selected;
    const QColor schrift = ausgewaehlt ? opt.palette.color(QPalette::HighlightedText) : opt.palette.color(QPalette::Text);
    const QRect r = opt.rect;
    const int rechts = r.left() + r.width();
    p->save();
    p->setFont(opt.font);
    int x = kTextAbstand;
    if (m_liste->Erweitert() && index.data(kRolleHatDaten).toBool()) {
      try {
        p->setPen(ausgewaehlt ? schrift : QColor(Qt::gray));
        const QFontMetrics fm(opt.font);
        const QString groesse = u' ' + index.data(kRolleGroesse).toString() + QStringLiteral(" Byte");
        // The date column ends 75 pixels from the right, or further left when the
        // size text of this font needs more room.
        const int datumRechts = std::max(kDatumRechts, kGroesseRechts + fm.horizontalAdvance(groesse) + kSpaltenAbstand);
        if (fm.horizontalAdvance(text) + kPlatzFuerDatum < rechts)
          p->drawText(QRect(r.left(), r.top(), rechts - datumRechts - r.left(), r.height()),
                      Qt::AlignRight | Qt::AlignVCenter, index.data(kRolleDatum).toString());
        p->drawText(QRect(r.left(), r.top(), rechts - kGroesseRechts - r.left(), r.height()),
                    Qt::AlignRight | Qt::AlignVCenter, groesse);
      } catch (...) {
        // a column that cannot be drawn stays empty
      }
      p->setPen(schrift);
      p->drawText(QRect(r.left() + x, r.top(), r.width() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                  text + u' ');
    } else {
      if (!glyph.isNull()) {
        const int seite = std::min(16, r.height());
        glyph.paint(p, QRect(r.left() + kTextAbstand, r.top() + (r.height() - seite) / 2, seite, seite));
        x = seite + kGlyphAbstand;
      }
      p->setPen(schrift);
      p->drawText(QRect(r.left() + x, r.top(), r.width() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    p->restore();
  }

private:
  TCFileListBox* m_liste;
};

// The attributes of a folder entry, in the flags of TFileTypeFlag, from its
// metadata (links followed; an entry that cannot be read counts as a system one).
unsigned attributeVon(const char* name, const struct stat* st) {
  unsigned a = 0;
  if (name[0] == '.') a |= ftHidden;
  if (st && S_ISDIR(st->st_mode)) a |= ftDirectory;
  else if (st && S_ISREG(st->st_mode)) a |= ftArchive;
  else a |= ftSystem;
  if (!st || !(st->st_mode & S_IWUSR)) a |= ftReadOnly;  // the file's mode, as an attribute is
  return a;
}

bool istProgramm(const QString& name) {
  static const QStringList endungen{QStringLiteral(".exe"), QStringLiteral(".com"), QStringLiteral(".bat"),
                                    QStringLiteral(".pif")};
  for (const QString& e : endungen)
    if (name.endsWith(e, Qt::CaseInsensitive)) return true;
  return false;
}

// An entry with its sort keys, made once when the entry is made: the name
// without case as a collation key, the date and the size as numbers.
class DateiEintrag final : public QListWidgetItem {
public:
  DateiEintrag(const QString& text, const QCollator& sammler)
      : QListWidgetItem(text), anzeige(text), name(sammler.sortKey(text.toCaseFolded())) {}
  bool operator<(const QListWidgetItem& anderes) const override;

  QString anzeige;  // the text, without a variant per comparison
  QCollatorSortKey name;
  bool hatDatum = false;   // the entry carries a date (a record of the extended mode)
  bool hatGroesse = false; // ... and a size (not for folders)
  qint64 sekunden = 0;
  qint64 groesse = 0;
};

int vorzeichen(int r) { return r < 0 ? -1 : (r > 0 ? 1 : 0); }

// Dates and sizes: an empty value comes first, equal values go by name without case.
int vergleicheWert(const DateiEintrag& x, const DateiEintrag& y, bool hx, bool hy, qint64 wx, qint64 wy) {
  if (!hx && !hy) return vorzeichen(x.name.compare(y.name));
  if (!hx) return -1;
  if (!hy) return 1;
  if (wx == wy) return vorzeichen(x.name.compare(y.name));
  return wy < wx ? 1 : -1;
}

int vergleiche(const DateiEintrag& x, const DateiEintrag& y, int typ) {
  switch (typ) {
  case 1: return x.anzeige.compare(y.anzeige);
  case 2: return y.anzeige.compare(x.anzeige);
  case 3: return vergleicheWert(x, y, x.hatDatum, y.hatDatum, x.sekunden, y.sekunden);
  case 4: return -vergleicheWert(x, y, x.hatDatum, y.hatDatum, x.sekunden, y.sekunden);
  case 5: return vergleicheWert(x, y, x.hatGroesse, y.hatGroesse, x.groesse, y.groesse);
  case 6: return -vergleicheWert(x, y, x.hatGroesse, y.hatGroesse, x.groesse, y.groesse);
  default: return 0;
  }
}

bool DateiEintrag::operator<(const QListWidgetItem& anderes) const {
  const auto* y = dynamic_cast<const DateiEintrag*>(&anderes);
  return y ? vergleiche(*this, *y, g_sortTyp) < 0 : QListWidgetItem::operator<(anderes);
}

} // namespace

TCFileListBox::TCFileListBox(QWidget* parent) : QListWidget(parent), m_directory(QDir::currentPath()) {
  setItemDelegate(new ErweitertDelegate(this));
  setSortingEnabled(false);
  connect(this, &QListWidget::itemSelectionChanged, this, [this] {
    if (!m_liest && OnChange) OnChange();
  });
}

TCFileListBox::~TCFileListBox() = default;

void TCFileListBox::SetDirectory(const QString& ordner) {
  m_directory = ordner;
  ReadFileNames();
}

void TCFileListBox::SetMask(const QString& maske) {
  m_mask = maske;
  ReadFileNames();
}

void TCFileListBox::SetFileType(unsigned typ) {
  m_fileType = typ;
  ReadFileNames();
}

void TCFileListBox::SetShowGlyphs(bool an) {
  m_showGlyphs = an;
  ReadFileNames();
}

void TCFileListBox::Clear() { clear(); }

void TCFileListBox::ReadFileNames() {
  const QString ordner = m_directory.isEmpty() ? QDir::currentPath() : m_directory;
  const QFileInfo ordnerInfo(ordner);
  if (!ordnerInfo.isDir() || !ordnerInfo.isReadable() || !ordnerInfo.isExecutable())
    throw std::runtime_error(QString(QStringLiteral("Verzeichnis kann nicht gelesen werden: ") + ordner).toStdString());

  // Hidden, system and folder entries are found only when asked for; every
  // attribute of an entry found must then be asked for.
  constexpr unsigned kBesondere = ftHidden | ftSystem | ftDirectory | ftVolumeID;
  const unsigned maske = m_fileType & ~ftNormal;
  // One pass over the folder; a name that is not UTF-8 decodes as Qt decodes it.
  struct Gelesen {
    QString name;
    unsigned attribute;
    bool gelesen;
    qint64 sekunden;
    qint64 groesse;
  };
  std::vector<Gelesen> alle;
  JederOrdnerEintrag(ordner, [&](int fd, const char* n) {
    struct stat st {};
    const bool gelesen = ::fstatat(fd, n, &st, 0) == 0;
    alle.push_back({QFile::decodeName(n), attributeVon(n, gelesen ? &st : nullptr), gelesen,
                    gelesen ? qint64(st.st_mtim.tv_sec) : 0, gelesen ? qint64(st.st_size) : 0});
    return true;
  });

  m_liest = true;
  Clear();
  bool sanduhr = false;
  const bool erweitert = Erweitert();
  const QStyle* stil = style();
  const QCollator sammler;
  std::vector<std::unique_ptr<DateiEintrag>> neu;
  for (const QString& roh : m_mask.split(u';')) {
    const QString teil = roh.trimmed();
    if (teil.isEmpty()) continue;
    const DateiMaske passt(teil);
    for (const Gelesen& g : alle) {
      const unsigned a = g.attribute;
      if ((a & kBesondere & ~maske) != 0) continue;
      if (!(m_fileType & ftNormal) && !(a & maske)) continue;
      if (!passt.passt(g.name)) continue;
      const bool istOrdner = a & ftDirectory;
      auto e = std::make_unique<DateiEintrag>(istOrdner ? QStringLiteral("[%1]").arg(g.name) : g.name, sammler);
      if (erweitert) {
        e->hatDatum = g.gelesen;
        e->hatGroesse = g.gelesen && !istOrdner;
        e->sekunden = g.sekunden;
        e->groesse = istOrdner ? 0 : g.groesse;
        e->setData(kRolleHatDaten, true);
        e->setData(kRolleDatum, g.gelesen ? DatumZeitText(g.sekunden) : QString());
        e->setData(kRolleGroesse, istOrdner ? QString() : QString::number(e->groesse));
      } else if (m_showGlyphs) {
        const QStyle::StandardPixmap glyph =
            istOrdner ? QStyle::SP_DirIcon : (istProgramm(e->text()) ? QStyle::SP_ComputerIcon : QStyle::SP_FileIcon);
        e->setIcon(stil->standardIcon(glyph));
      }
      neu.push_back(std::move(e));
      if (!sanduhr && neu.size() > kSanduhrAbEintrag) {
        SetzeSanduhr(true);
        sanduhr = true;
      }
    }
  }
  // The list keeps itself sorted by name, as a sorted list box does; a sort
  // type then orders it before it is shown.
  std::stable_sort(neu.begin(), neu.end(), [](const auto& x, const auto& y) { return x->name.compare(y->name) < 0; });
  if (m_sortType > 0) {
    const int typ = m_sortType;
    std::stable_sort(neu.begin(), neu.end(), [typ](const auto& x, const auto& y) { return vergleiche(*x, *y, typ) < 0; });
  }
  const bool vorher = updatesEnabled();
  setUpdatesEnabled(false);
  for (auto& e : neu) addItem(e.release());
  setUpdatesEnabled(vorher);
  if (sanduhr) SetzeSanduhr(false);
  m_liest = false;
  if (OnChange) OnChange();
}

void TCFileListBox::Sort() {
  if (m_sortType <= 0) return;
  g_sortTyp = m_sortType;
  // The entries carry their keys: the model orders them in one step.
  if (count() >= 2) sortItems(Qt::AscendingOrder);
  viewport()->update();
}

void TCFileListBox::tausche(int a, int b) {
  QListWidgetItem* x = item(a);
  QListWidgetItem* y = item(b);
  for (int rolle : kRollen) {
    const QVariant vx = x->data(rolle);
    x->setData(rolle, y->data(rolle));
    y->setData(rolle, vx);
  }
  auto* ex = dynamic_cast<DateiEintrag*>(x);
  auto* ey = dynamic_cast<DateiEintrag*>(y);
  if (ex && ey) {
    std::swap(ex->anzeige, ey->anzeige);
    std::swap(ex->name, ey->name);
    std::swap(ex->hatDatum, ey->hatDatum);
    std::swap(ex->hatGroesse, ey->hatGroesse);
    std::swap(ex->sekunden, ey->sekunden);
    std::swap(ex->groesse, ey->groesse);
  }
  const bool sx = x->isSelected();
  x->setSelected(y->isSelected());
  y->setSelected(sx);
}

void TCFileListBox::QuickSort(int l, int r, const TListSortCompare& compare) {
  while (l < r) {
    if (r - l == 1) {
      if (compare(this, l, r) > 0) tausche(l, r);
      return;
    }
    int i = l, j = r, p = (l + r) / 2;
    do {
      // The bounds keep a comparison that is not a strict order inside the range.
      while (i < r && compare(this, i, p) < 0) ++i;
      while (j > l && compare(this, j, p) > 0) --j;
      if (i <= j) {
        if (i != j) tausche(i, j);
        if (p == i) p = j;
        else if (p == j) p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    // Recurse into the smaller part, go on with the larger one.
    if (j - l < r - i) {
      if (l < j) QuickSort(l, j, compare);
      l = i;
    } else {
      if (i < r) QuickSort(i, r, compare);
      r = j;
    }
  }
}

int TCFileListBox::CompareFileItems(TCFileListBox* liste, int a, int b) {
  const auto* x = dynamic_cast<const DateiEintrag*>(liste->item(a));
  const auto* y = dynamic_cast<const DateiEintrag*>(liste->item(b));
  return x && y ? vergleiche(*x, *y, g_sortTyp) : 0;
}

bool TCFileListBox::ExData(int index, TFileListBoxExData& daten) const {
  const QListWidgetItem* it = item(index);
  if (!it || !it->data(kRolleHatDaten).toBool()) return false;
  daten.Date = it->data(kRolleDatum).toString();
  daten.Size = it->data(kRolleGroesse).toString();
  return true;
}

QString TCFileListBox::FileName() const {
  const QListWidgetItem* it = currentItem();
  if (!it) return {};
  QString name = it->text();
  if (name.size() > 2 && name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
  return FuegeBackslashAn(m_directory.isEmpty() ? QDir::currentPath() : m_directory) + name;
}

// Focus alone picks no entry; the item view would make the first one current,
// and a current entry counts as chosen for loading and deleting.
void TCFileListBox::focusInEvent(QFocusEvent* e) {
  const bool ohneAuswahl = !currentIndex().isValid();
  const QSignalBlocker still(this);
  QListWidget::focusInEvent(e);
  if (ohneAuswahl && currentIndex().isValid())
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}
