/*
 * Fills a combo box with font families, sorted by name without regard to case, and keeps copies of
 * the chosen ones above them. Rebuild empties the list, lets EnumerateFonts refill it under the
 * current filters and selects the former name again; the setters that change a filter go through
 * it. Each item carries flags from which Glyph picks the icon, both for the item and in the
 * delegate's painting. PromoteSelectedFont maintains the upper part, whose last row is FMruCount.
 * The second class reserves room left of the edit text and lets a callback paint there.
 */
#include "common/FontComboBox.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPaintEvent>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {
constexpr int kMruZeile = Qt::UserRole + 1;  // set on the item that ends the recent fonts
// Shared by all font boxes of the program. A box asks it when it enumerates, so a new source shows
// after that box's next Rebuild.
std::function<QList<TSchriftFamilie>()> g_quelle;

// Qt's font database on Linux adds the generic names of fontconfig under
// these three names; they name no installed font (fc-list does not know them).
const QStringList kQtAliasFamilien = {QStringLiteral("Serif"), QStringLiteral("Sans Serif"), QStringLiteral("Monospace")};

QList<TSchriftFamilie> SystemSchriften() {
  QList<TSchriftFamilie> l;
  for (const QString& f : QFontDatabase::families()) {
    if (kQtAliasFamilien.contains(f)) continue;
    TSchriftFamilie s;
    s.Name = f;
    s.Skalierbar = QFontDatabase::isScalable(f);
    s.Festbreite = QFontDatabase::isFixedPitch(f);
    s.Symbol = QFontDatabase::writingSystems(f).contains(QFontDatabase::Symbol);
    l.append(s);
  }
  return l;
}

// The five type glyphs, 12 by 12.
QPixmap ZeichneGlyph(const QString& text, const QColor& farbe, bool rahmen) {
  QPixmap p(12, 12);
  p.fill(Qt::transparent);
  QPainter m(&p);
  if (rahmen) {
    m.setPen(farbe);
    // A drawn rectangle covers one pixel more than its width and height, so 11 by 11 fills the 12
    // by 12 pixmap to its edge.
    m.drawRect(0, 0, 11, 11);
  }
  QFont f(QStringLiteral("Sans"));
  f.setPixelSize(9);
  f.setBold(true);
  m.setFont(f);
  m.setPen(farbe);
  m.drawText(QRect(0, 0, 12, 12), Qt::AlignCenter, text);
  return p;
}

class SchriftDelegate final : public QStyledItemDelegate {
public:
  SchriftDelegate(TFontComboBox* box) : QStyledItemDelegate(box), m_box(box) {}
  void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& i) const override {
    const bool markiert = opt.state & QStyle::State_Selected;
    const QRect r = opt.rect;
    p->fillRect(r, opt.palette.color(markiert ? QPalette::Highlight : QPalette::Base));
    p->drawPixmap(r.left() + 2, r.top() + (r.height() - 12) / 2, m_box->Glyph(i.data(Qt::UserRole).toInt()));
    // The text starts 18 pixels in, clear of the glyph, which takes up pixels 2 to 13.
    const QRect t = r.adjusted(18, 0, 0, 0);
    const QString name = i.data().toString();
    QFont eigene(name);
    eigene.setPointSize(m_box->font().pointSize());
    const QColor stift = opt.palette.color(m_box->isEnabled() ? (markiert ? QPalette::HighlightedText : QPalette::Text)
                                                              : QPalette::Mid);
    p->setPen(stift);
    switch (m_box->ShowStyle()) {
    case TFontComboBox::TShowStyle::ssFontName:
      p->setFont(m_box->font());
      p->drawText(t, Qt::AlignLeft | Qt::AlignVCenter, name);
      break;
    case TFontComboBox::TShowStyle::ssFontSample:
      p->setFont(eigene);
      p->drawText(t, Qt::AlignLeft | Qt::AlignVCenter, name);
      break;
    case TFontComboBox::TShowStyle::ssFontNameAndSample: {
      const QString probe = m_box->SampleText().isEmpty() ? name : m_box->SampleText();
      // Splits the row between name and sample. Without a sample text the name serves as sample
      // and the row is halved. Otherwise the sample's width sets the split: for t from 18 to 299
      // and a sample 100 wide, ende is 299 - 100 - 34 = 165, so the name gets 147 pixels, the line
      // stands at 167 and the sample starts at 171 with 128 pixels.
      const int ende = m_box->SampleText().isEmpty()
                           ? t.center().x() - 4
                           : t.right() - QFontMetrics(eigene).horizontalAdvance(probe) - 34;
      p->setFont(m_box->font());
      p->drawText(QRect(t.left(), t.top(), ende - t.left(), t.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
      p->drawLine(ende + 2, t.top(), ende + 2, t.bottom());
      p->setFont(eigene);
      p->drawText(QRect(ende + 6, t.top(), t.right() - ende - 6, t.height()), Qt::AlignLeft | Qt::AlignVCenter, probe);
      break;
    }
    }
    // With no recent fonts MruCount is -1, which equals no row, and no separator is drawn.
    if (i.row() == m_box->MruCount()) {
      p->setPen(opt.palette.color(QPalette::Text));
      p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }
  }
  QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& i) const override {
    QSize s = QStyledItemDelegate::sizeHint(opt, i);
    s.setHeight(qMax(s.height(), QFontMetrics(m_box->font()).height() + 5));
    return s;
  }

private:
  TFontComboBox* m_box;
};
} // namespace

void SetzeSchriftQuelle(std::function<QList<TSchriftFamilie>()> quelle) { g_quelle = std::move(quelle); }

TFontComboBox::TFontComboBox(QWidget* parent) : TCComboBox(parent), FSelFont(font()) {
  setItemDelegate(new SchriftDelegate(this));
  setIconSize(QSize(12, 12));
  LoadTypeGlyphs();
  // activated comes from a choice by the user, not from setCurrentIndex, so SetSelectedFontName
  // has to promote by itself.
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) { PromoteSelectedFont(); });
  Rebuild();
}

void TFontComboBox::LoadTypeGlyphs() {
  FTrueTypeBmp = ZeichneGlyph(QStringLiteral("T"), QColor(0, 0, 160), false);
  FFixedPitchBmp = ZeichneGlyph(QStringLiteral("F"), QColor(0, 110, 0), true);
  FTrueTypeFixedBmp = ZeichneGlyph(QStringLiteral("T"), QColor(0, 110, 0), true);
  FPrinterBmp = ZeichneGlyph(QStringLiteral("P"), QColor(90, 90, 90), true);
  FDeviceBmp = ZeichneGlyph(QStringLiteral("D"), QColor(120, 60, 0), false);
}

QPixmap TFontComboBox::Glyph(int f) const {
  // The pitch flag works in reverse: a clear kVariablePitch means fixed pitch. Flags 0x04 give the
  // framed T, 0x05 the plain T, 0 the F, and 0x01 the printer or device glyph.
  const bool tt = f & kTrueType, fest = !(f & kVariablePitch);
  if (tt && fest) return FTrueTypeFixedBmp;
  if (tt) return FTrueTypeBmp;
  if (fest) return FFixedPitchBmp;
  return FFontDevice == TFontDevice::fdPrinter ? FPrinterBmp : FDeviceBmp;
}

void TFontComboBox::EnumerateFonts() {
  // Linux prints with the screen's fonts: the printer lists the same families.
  QList<TSchriftFamilie> familien = g_quelle ? g_quelle() : SystemSchriften();
  std::sort(familien.begin(), familien.end(), [](const TSchriftFamilie& a, const TSchriftFamilie& b) {
    return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
  });
  // The first item added to an empty combo box becomes the current one; the blocker keeps that
  // from being reported as a choice.
  QSignalBlocker b(this);
  for (const TSchriftFamilie& s : familien) {
    if (!FShowSymbolFonts && s.Symbol) continue;
    const bool nimm = FFontType == TFontType::ftAll || (FFontType == TFontType::ftTrueType && s.Skalierbar) ||
                      (FFontType == TFontType::ftFixedPitch && s.Festbreite);
    if (!nimm) continue;
    const int flags = (s.Skalierbar ? kTrueType : 0) | (s.Festbreite ? 0 : kVariablePitch);
    addItem(QIcon(Glyph(flags)), s.Name, flags);  // the whole name: a cut name names no font
  }
}

void TFontComboBox::Rebuild() {
  // The name is read before clear() drops the items. On the first call from the constructor there
  // may be neither item nor text, and then nothing is selected again.
  const QString name = count() > 0 || !Text().isEmpty() ? SelectedFontName() : QString();
  FImAufbau = true;
  {
    QSignalBlocker b(this);
    clear();
  }
  // The recent copies went with the other items, so the count must be reset before
  // SetSelectedFontName promotes the kept name. After a rebuild at most that one font is on top.
  FMruCount = -1;
  EnumerateFonts();
  if (!name.isEmpty()) SetSelectedFontName(name);
  FImAufbau = false;
  SetDropDownWidth(300);
}

void TFontComboBox::SetFontDevice(TFontDevice v) {
  if (v == FFontDevice) return;
  FFontDevice = v;
  Rebuild();
}

void TFontComboBox::SetFontType(TFontType v) {
  if (v == FFontType) return;
  FFontType = v;
  Rebuild();
}

void TFontComboBox::SetShowSymbolFonts(bool v) {
  if (v == FShowSymbolFonts) return;
  FShowSymbolFonts = v;
  Rebuild();
}

void TFontComboBox::SetShowStyle(TShowStyle v) {
  FShowStyle = v;
  view()->viewport()->update();
}

void TFontComboBox::SetSampleText(const QString& v) {
  FSampleText = v;
  view()->viewport()->update();
}

void TFontComboBox::changeEvent(QEvent* e) {
  TCComboBox::changeEvent(e);
  // A font change that arrives while the list is being rebuilt does not start a second rebuild
  // inside the first.
  if (e->type() == QEvent::FontChange && !FImAufbau) Rebuild();
}

void TFontComboBox::PromoteSelectedFont() {
  const int i = currentIndex();
  if (i == 0 || i == -1) return;
  const QString name = itemText(i);
  int k = -1;
  // Looks for the name among the recent rows first, because the pick may be the same font's entry
  // further down in the sorted list; moving the existing copy avoids a duplicate on top.
  for (int j = 0; j <= FMruCount && j < count(); ++j)
    if (itemText(j) == name) {
      k = j;
      break;
    }
  QSignalBlocker b(this);
  if (k >= 0) {
    MoveItem(k, 0);
  } else {
    // The sorted entry stays and a copy goes on top. With FMruCount -1 and row 7 picked, the copy
    // lands in row 0, FMruCount becomes 0 and the original moves to row 8.
    insertItem(0, itemIcon(i), name, itemData(i));
    if (i > FMruCount) ++FMruCount;
  }
  setCurrentIndex(0);
}

QString TFontComboBox::SelectedFontName() {
  // Replaces just the family in FSelFont, so size and style from the last SetSelectedFont remain.
  // Without a current item the edit text counts as the name.
  FSelFont.setFamily(currentIndex() < 0 ? Text() : itemText(currentIndex()));
  return FSelFont.family();
}

void TFontComboBox::SetSelectedFontName(const QString& name) {
  // MatchFixedString ignores case here, and the search runs from the top, so a recent copy is
  // found before the sorted entry.
  const int i = findText(name, Qt::MatchFixedString);
  if (i < 0) {
    // A family not in the list is kept as plain text with no current item, and SelectedFontName
    // returns it from there.
    QSignalBlocker b(this);
    setCurrentIndex(-1);
    SetText(name);
  } else {
    setCurrentIndex(i);
    PromoteSelectedFont();
  }
  FSelFont.setFamily(name);
}

QFont TFontComboBox::SelectedFont() {
  SelectedFontName();
  return FSelFont;
}

void TFontComboBox::SetSelectedFont(const QFont& f) {
  SetSelectedFontName(f.family());
  // Assigned last, since SetSelectedFontName takes over the family alone.
  FSelFont = f;
}

// ---- picture box ----

TCComboboxDraw::TCComboboxDraw(QWidget* parent) : TCComboBox(parent) { EditCreated(); }

void TCComboboxDraw::EditCreated() {
  TCComboBox::EditCreated();
  if (QLineEdit* le = lineEdit()) {
    const QMargins m = le->textMargins();
    // The left margin of 20 leaves the 18 pixel strip and two pixels of space before the text.
    le->setTextMargins(20, m.top(), m.right(), m.bottom());
  }
}

bool TCComboboxDraw::MaltUeberEdit() const { return OnDrawEditBmp || TCComboBox::MaltUeberEdit(); }

void TCComboboxDraw::MaleUeberEdit(QPainter& p) {
  TCComboBox::MaleUeberEdit(p);
  if (!OnDrawEditBmp) return;
  const QRect r(0, 0, 18, height());
  // The strip is painted over with the edit's base colour first, so the callback draws on an empty
  // ground.
  p.fillRect(r, lineEdit()->palette().color(QPalette::Base));
  OnDrawEditBmp(this, p, r);
}
