/*
 * Fills a drop-down list with colours, each row a swatch with an optional name, and keeps sixteen
 * user colours in the history storage. Loaded builds the rows from the fixed tables and stores
 * colour, kind and number in each; the delegate paints from that data and SelectedColor reads it
 * back. A colour that no row has becomes the custom colour and takes a free user slot, if there is
 * one. The slots in FStdCustomColorItems are the master copy: after a change to them,
 * SyncCustomColorItems must run to bring the rows in line. TColorNames points back to its box and
 * renames rows through it.
 */
#include "common/ColorComboBox.h"

#include "common/FarbText.h"
#include "platform/Dialoge.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {
// Item data beside the colour, which sits in Qt::UserRole itself. Kind and number together
// identify a row even after it was renamed or moved.
constexpr int kArtRolle = Qt::UserRole + 1;
constexpr int kNummerRolle = Qt::UserRole + 2;
const QString kBenutzer = QStringLiteral("Benutzer");

// Red is in the low byte and blue in the high one: Rot is 0x0000FF, Marineblau 0x800000. The
// position in the table is the number that EntryIndex and the standard colour names go by.
const std::array<TColorRec, 16> kStandard = {{
    {QStringLiteral("Schwarz"), 0x000000}, {QStringLiteral("Maroon"), 0x000080},
    {QStringLiteral("Grün"), 0x008000},    {QStringLiteral("Olivgrün"), 0x008080},
    {QStringLiteral("Marineblau"), 0x800000}, {QStringLiteral("Purpur"), 0x800080},
    {QStringLiteral("Teal"), 0x808000},    {QStringLiteral("Grau"), 0x808080},
    {QStringLiteral("Silber"), 0xC0C0C0},  {QStringLiteral("Rot"), 0x0000FF},
    {QStringLiteral("Lime"), 0x00FF00},    {QStringLiteral("Gelb"), 0x00FFFF},
    {QStringLiteral("Blau"), 0xFF0000},    {QStringLiteral("Fuchsia"), 0xFF00FF},
    {QStringLiteral("Aqua"), 0xFFFF00},    {QStringLiteral("Weiß"), 0xFFFFFF},
}};

// The high byte FF sets a system colour apart from the plain values above, whose high byte is 0:
// sys(5) is 0xFF000005.
constexpr quint32 sys(int i) { return 0xFF000000u + quint32(i); }
// In display order, not in the order of the system numbers: index 4 holds sys(9). GetSysColor and
// SetSysColor take the table index, not the system number.
const std::array<TColorRec, 25> kSystem = {{
    {QStringLiteral("Scrollleiste"), sys(0)},
    {QStringLiteral("Hintergrund-Desktop"), sys(1)},
    {QStringLiteral("Aktive-Titelleiste"), sys(2)},
    {QStringLiteral("Inaktive-Titelleiste"), sys(3)},
    {QStringLiteral("Titelleiste-Text"), sys(9)},
    {QStringLiteral("Inaktive-Titelleiste-Text"), sys(19)},
    {QStringLiteral("Hintergrund-Menü"), sys(4)},
    {QStringLiteral("Menü-Text"), sys(7)},
    {QStringLiteral("Hintergrund-Fenster"), sys(5)},
    {QStringLiteral("Fensterrahmen"), sys(6)},
    {QStringLiteral("Fenster-Text"), sys(8)},
    {QStringLiteral("Aktive-Rahmenfarbe"), sys(10)},
    {QStringLiteral("Inaktive-Rahmenfarbe"), sys(11)},
    {QStringLiteral("Arbeitsumgebung"), sys(12)},
    {QStringLiteral("Hintergrund-Markierter-Text"), sys(13)},
    {QStringLiteral("Markierter-Text"), sys(14)},
    {QStringLiteral("Schaltfläche"), sys(15)},
    {QStringLiteral("Schaltfläche-Schatten"), sys(16)},
    {QStringLiteral("Schaltfläche-Text"), sys(18)},
    {QStringLiteral("Schaltfläche-Markierter-Text"), sys(20)},
    {QStringLiteral("Abgedunkelter-Text"), sys(17)},
    {QStringLiteral("Dunkler-Schatten"), sys(21)},
    {QStringLiteral("3D-Ränder"), sys(22)},
    {QStringLiteral("Kurzhinweise"), sys(23)},
    {QStringLiteral("Hintergrund-Kurzhinweise"), sys(24)},
}};

// The swatch's frame: grey on light colours, black on dark ones.
QColor Rahmen(const QColor& c) { return c.red() > 128 || c.green() > 128 || c.blue() > 128 ? Qt::gray : Qt::black; }

// Draws the icon of a row. drawRect with a one-pixel pen covers one pixel more than its width and
// height, so 15 by 11 frames the full 16 by 12.
QPixmap Muster(quint32 farbe) {
  QPixmap p(16, 12);
  p.fill(Qt::transparent);
  QPainter m(&p);
  const QColor c = FarbeZuQColor(farbe);
  m.fillRect(0, 0, 16, 12, c);
  m.setPen(Rahmen(c));
  m.drawRect(0, 0, 15, 11);
  return p;
}

// Paints the rows of the open list. It asks the box for its flags at each paint, so switching the
// names on or off needs only a repaint.
class FarbDelegate final : public QStyledItemDelegate {
public:
  explicit FarbDelegate(TColorComboBox* box) : QStyledItemDelegate(box), m_box(box) {}
  void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& i) const override {
    const bool markiert = opt.state & QStyle::State_Selected;
    const QRect r = opt.rect;
    p->fillRect(r, opt.palette.color(markiert ? QPalette::Highlight : QPalette::Base));
    const QColor c = FarbeZuQColor(i.data(Qt::UserRole).toUInt());
    // Relies on Loaded putting the custom entry first whenever it is shown.
    const bool benutzer = m_box->ShowCustomColor() && i.row() == 0;
    // With names the swatch is 16 pixels wide from left + 4, so it ends before the text at left +
    // 26. Without names it fills the row, except that the custom entry keeps 20 pixels free on the
    // right for the dots.
    QRect s = r.adjusted(4, 2, -2, -2);
    if (m_box->ShowColorNames()) s.setWidth(16);
    else if (benutzer) s.setRight(r.right() - 20);
    p->fillRect(s, c);
    p->setPen(Rahmen(c));
    p->drawRect(s.adjusted(0, 0, -1, -1));
    if (m_box->ShowColorNames()) {
      p->setPen(opt.palette.color(markiert ? QPalette::HighlightedText : QPalette::Text));
      p->drawText(r.adjusted(26, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, i.data().toString());
    }
    if (benutzer) {
      // Three dots: this entry opens the colour dialog; a line parts it from the rest.
      for (int x : {16, 12, 8}) p->fillRect(r.right() - x, r.bottom() - 6, 2, 3, opt.palette.color(QPalette::Text));
      p->drawLine(r.left() + 2, r.bottom(), r.right() - 2, r.bottom());
    }
  }

private:
  TColorComboBox* m_box;
};
} // namespace

// ---- names ----

TColorNames::TColorNames() : FDefault(QStringLiteral("Standard")), FCustom(kBenutzer) {
  for (int i = 0; i < 16; ++i) FStdColors[i] = kStandard[i].Name;
  for (int k = 0; k < 25; ++k) FSysColors[k] = kSystem[k].Name;
}

// The row exists only while the entry is shown. If it is not in the list, EntryIndex gives -1 and
// RenameEntry ignores that.
void TColorNames::SetDefault(const QString& v) {
  FDefault = v;
  if (FComboBox && ShowDefaultColor) FComboBox->RenameEntry(FComboBox->EntryIndex(TColorComboBox::Art::Standard), v);
}

void TColorNames::SetCustom(const QString& v) {
  FCustom = v;
  if (FComboBox && ShowCustomColor) FComboBox->RenameEntry(FComboBox->EntryIndex(TColorComboBox::Art::Benutzer), v);
}

QString TColorNames::GetStdColor(int i) const { return i >= 0 && i < 16 ? FStdColors[i] : QString(); }

void TColorNames::SetStdColor(int i, const QString& v) {
  if (i < 0 || i >= 16) return;
  FStdColors[i] = v;
  if (FComboBox) FComboBox->RenameEntry(FComboBox->EntryIndex(TColorComboBox::Art::StandardFarbe, i), v);
}

QString TColorNames::GetSysColor(int k) const { return k >= 0 && k < 25 ? FSysColors[k] : QString(); }

void TColorNames::SetSysColor(int k, const QString& v) {
  if (k < 0 || k >= 25) return;
  FSysColors[k] = v;
  if (FComboBox && ShowSysColors) FComboBox->RenameEntry(FComboBox->EntryIndex(TColorComboBox::Art::SystemFarbe, k), v);
}

// Standard and system names go through their setters, so an attached box renames its rows as well.
// A group that is switched off here keeps its own names.
void TColorNames::Assign(const TColorNames& q) {
  if (ShowDefaultColor) FDefault = q.FDefault;
  for (int i = 0; i < 16; ++i) SetStdColor(i, q.FStdColors[i]);
  if (ShowSysColors)
    for (int k = 0; k < 25; ++k) SetSysColor(k, q.FSysColors[k]);
  if (ShowCustomColor) FCustom = q.FCustom;
}

// ---- box ----

const std::array<TColorRec, 16>& TColorComboBox::StandardFarben() { return kStandard; }
const std::array<TColorRec, 25>& TColorComboBox::SystemFarben() { return kSystem; }

TColorComboBox::TColorComboBox(QWidget* parent) : TCComboBox(parent) {
  SetStyle(TComboBoxStyle::csDropDownList);
  setItemDelegate(new FarbDelegate(this));
  setIconSize(QSize(16, 12));
  // The slots need their names before Loaded runs below, because SyncCustomColorItems finds rows
  // by them. They run from "Benutzer 1" to "Benutzer 16" and start out free.
  for (int i = 0; i < 16; ++i) FStdCustomColorItems[i] = {kBenutzer + u' ' + QString::number(i + 1), kFrei};
  FColorNames.FComboBox = this;
  // Qt sends activated only for a choice by the user, even if the row was already current. So
  // setCurrentIndex(0) in code does not open the dialog, while picking the custom entry again
  // does.
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    if (i == 0 && FShowCustomColor) FarbDialog();
  });
  Loaded();
}

// Cuts the link back, so the names object no longer reaches for a box that is being destroyed.
TColorComboBox::~TColorComboBox() { FColorNames.FComboBox = nullptr; }

void TColorComboBox::FuegeEin(int index, const QString& name, quint32 farbe, Art art, int nummer) {
  insertItem(index, QIcon(Muster(farbe)), name, QVariant(uint(farbe)));
  setItemData(index, int(art), kArtRolle);
  setItemData(index, nummer, kNummerRolle);
}

// An index outside the list is ignored, so callers may pass on a failed search (-1) unchecked.
void TColorComboBox::SetzeFarbe(int index, quint32 farbe) {
  if (index < 0 || index >= count()) return;
  setItemData(index, QVariant(uint(farbe)));
  setItemIcon(index, QIcon(Muster(farbe)));
}

int TColorComboBox::EntryIndex(Art art, int nummer) const {
  for (int i = 0; i < count(); ++i)
    if (itemData(i, kArtRolle).toInt() == int(art) && itemData(i, kNummerRolle).toInt() == nummer) return i;
  return -1;
}

// A rename that reaches a row also marks the names as changed, even if the text stays the same.
void TColorComboBox::RenameEntry(int index, const QString& name) {
  if (index < 0 || index >= count()) return;
  setItemText(index, name);
  FStoreColorNames = true;
}

// Gives 0 for an index outside the list, which cannot be told from black.
quint32 TColorComboBox::GetItemColor(int index) const {
  return index >= 0 && index < count() ? itemData(index).toUInt() : 0;
}

void TColorComboBox::Loaded() {
  {
    // Emptying and refilling moves the current index; the blocker hides these steps from
    // listeners. It ends before the inherited Loaded is called.
    QSignalBlocker b(this);
    clear();
    int n = 0;
    // Must stay the first row: the delegate, the activated handler and SetCustomColor all address
    // it as index 0.
    if (FShowCustomColor) FuegeEin(n++, kBenutzer, FCustomColor, Art::Benutzer, 0);
    if (FShowDefaultColor) FuegeEin(n++, QStringLiteral("Standard"), FDefaultColor, Art::Standard, 0);
    for (int i = 0; i < 16; ++i) FuegeEin(n++, kStandard[i].Name, kStandard[i].Color, Art::StandardFarbe, i);
    if (FShowSysColors)
      for (int k = 0; k < 25; ++k) FuegeEin(n++, kSystem[k].Name, kSystem[k].Color, Art::SystemFarbe, k);
    SyncCustomColorItems();
  }
  TCComboBox::Loaded();
  if (currentIndex() < 0 && count() > 0) setCurrentIndex(0);
}

// Brings the rows in line with the slots: a row that exists takes its slot's colour, an occupied
// slot without a row gets one. No row is removed here; RemoveItem does that.
void TColorComboBox::SyncCustomColorItems() {
  for (int i = 0; i < 16; ++i) {
    const TColorRec& slot = FStdCustomColorItems[i];
    const int vorhanden = IndexOfText(slot.Name);
    if (vorhanden >= 0) SetzeFarbe(vorhanden, slot.Color);
    if (slot.Color == kFrei || vorhanden >= 0) continue;
    // User entries follow the custom entry in numeric order ("Benutzer 10" after "Benutzer 9").
    for (int t = 0; t < count(); ++t) {
      const QString e = itemText(t);
      const bool enthaelt = e.contains(kBenutzer);
      // Goes before the first row that is no user entry, has a longer name, or has an equally long
      // name that sorts later. "Benutzer 2" stops at "Benutzer 10" because that is longer, where a
      // plain text comparison would put it behind.
      if (!enthaelt || e.size() > slot.Name.size() || (e.size() == slot.Name.size() && slot.Name < e)) {
        // A row inserted above the current one shifts its index; that is no new choice, so it
        // stays silent.
        QSignalBlocker b(this);
        FuegeEin(t, slot.Name, slot.Color, Art::Benutzerfarbe, i);
        break;
      }
    }
  }
}

quint32 TColorComboBox::SelectedColor() const {
  return currentIndex() < 0 ? FDefaultColor : GetItemColor(currentIndex());
}

// Selects the first row with this colour. The custom entry is tried last, so 0x0000FF lands on a
// row such as "Rot" even if the custom colour has the same value.
void TColorComboBox::SetSelectedColor(quint32 v) {
  int gefunden = -1;
  for (int i = FShowCustomColor ? 1 : 0; i < count() && gefunden < 0; ++i)
    if (GetItemColor(i) == v) gefunden = i;
  if (gefunden < 0 && FShowCustomColor && count() > 0 && GetItemColor(0) == v) gefunden = 0;
  if (gefunden >= 0) {
    setCurrentIndex(gefunden);
  } else {
    SetCustomColor(v);
    // The colour takes the first free slot unless a slot already holds it. With all sixteen
    // occupied it lives only as the custom colour, and no older one is pushed out.
    bool belegt = false;
    for (const TColorRec& s : FStdCustomColorItems) belegt = belegt || s.Color == v;
    if (!belegt)
      for (TColorRec& s : FStdCustomColorItems)
        if (s.Color == kFrei) {
          s.Color = v;
          break;
        }
    SyncCustomColorItems();
    setCurrentIndex(0);
  }
  update();
}

QString TColorComboBox::SelectedColorString() const { return FarbeZuText(SelectedColor()); }

// A text that is no colour leaves the selection as it is.
void TColorComboBox::SetSelectedColorString(const QString& v) {
  if (const auto f = TextZuFarbe(v)) SetSelectedColor(*f);
}

void TColorComboBox::SetCustomColor(quint32 v) {
  // The value with all bits set is stored as 0, black.
  FCustomColor = v == 0xFFFFFFFFu ? 0 : v;
  if (FShowCustomColor && count() > 0) SetzeFarbe(0, FCustomColor);
  update();
}

void TColorComboBox::SetDefaultColor(quint32 v) {
  FDefaultColor = v;
  if (FShowDefaultColor) SetzeFarbe(IndexOfText(QStringLiteral("Standard")), v);
  update();
}

void TColorComboBox::SetShowColorNames(bool v) {
  FShowColorNames = v;
  update();
}

// The list itself changes at the next SetLoaded.
void TColorComboBox::SetShowCustomColor(bool v) { FShowCustomColor = FColorNames.ShowCustomColor = v; }
// The flag is mirrored into the names object, whose setters ask it whether there is an entry to
// rename.
void TColorComboBox::SetShowDefaultColor(bool v) { FShowDefaultColor = FColorNames.ShowDefaultColor = v; }
void TColorComboBox::SetShowSysColors(bool v) { FShowSysColors = FColorNames.ShowSysColors = v; }

// An index out of range reads slot 0, whereas the setter ignores it.
QString TColorComboBox::GetCustomColorsName(int i) const {
  return FStdCustomColorItems[i >= 0 && i < 16 ? i : 0].Name;
}

void TColorComboBox::SetCustomColorsName(int i, const QString& v) {
  if (i >= 0 && i < 16) FStdCustomColorItems[i].Name = v;
}

quint32 TColorComboBox::GetCustomColors(int i) const { return FStdCustomColorItems[i >= 0 && i < 16 ? i : 0].Color; }

// Changes the slot only; the row follows at the next SyncCustomColorItems.
void TColorComboBox::SetCustomColors(int i, quint32 v) {
  if (i >= 0 && i < 16) FStdCustomColorItems[i].Color = v;
}

void RichteFarbDialogEin(QColorDialog& d, TColorDialogOptions optionen, int hilfeKontext) {
  // Qt's own dialog: its parts can be reached, a desktop's cannot.
  d.setOption(QColorDialog::DontUseNativeDialog);
  // cdFullOpen outweighs cdPreventFullOpen: with both set, nothing is hidden.
  if ((optionen & cdPreventFullOpen) && !(optionen & cdFullOpen)) {
    // Only the basic and the user colours stay: the picker, the lightness bar and the value fields go.
    for (QWidget* w : d.findChildren<QWidget*>()) {
      // These widget classes are internal to Qt, so they can be found only by name. Comparing the
      // end of the name lets a namespace prefix pass.
      const QLatin1String klasse(w->metaObject()->className());
      if (klasse.endsWith(QLatin1String("ColorPicker")) || klasse.endsWith(QLatin1String("ColorLuminancePicker")) ||
          klasse.endsWith(QLatin1String("ColorShower")))
        w->hide();
    }
  }
  if (optionen & cdShowHelp) {
    if (auto* knoepfe = d.findChild<QDialogButtonBox*>()) {
      QPushButton* hilfe = knoepfe->addButton(KnopfText(dlg::Hilfe), QDialogButtonBox::HelpRole);
      hilfe->setObjectName(QStringLiteral("HilfeKnopf"));
      QObject::connect(hilfe, &QPushButton::clicked, &d, [hilfeKontext] { ZeigeHilfe(hilfeKontext); });
    }
  }
}

void TColorComboBox::FarbDialog() {
  // Qt keeps its custom colours once for the whole application, so this box's slots are loaded
  // before each dialog and read back only after it was accepted.
  for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, FarbeZuQColor(FStdCustomColorItems[i].Color));
  QColor farbe = FarbeZuQColor(SelectedColor());
  bool ok = false;
  if (OnColorDialog) {
    ok = OnColorDialog(farbe);
  } else {
    QColorDialog d(farbe, this);
    RichteFarbDialogEin(d, FColorDlgOptions, property("HelpContext").toInt());
    ok = d.exec() == QDialog::Accepted;
    farbe = d.selectedColor();
  }
  if (!ok || !farbe.isValid()) return;
  for (int i = 0; i < 16; ++i) FStdCustomColorItems[i].Color = QColorZuFarbe(QColorDialog::customColor(i));
  SyncCustomColorItems();
  // Has to come before SetSelectedColor: with the custom entry shown, the colour is then found at
  // the latest in row 0, and the choice does not use up a free slot.
  SetCustomColor(QColorZuFarbe(farbe));
  SetSelectedColor(QColorZuFarbe(farbe));
}

// ---- history: the 16 user slots ----

void TColorComboBox::LoadMRUList(bool, bool) {
  if (!StorageConfigured()) return;
  WithStorage([&](TMruRegIniFile& s) {
    // A stored count above sixteen is cut, so 40 reads sixteen items; zero or less reads none.
    const int n = qMin(s.ReadInteger(MruSection(), CountName(), 0), 16);
    for (int j = 0; j < n; ++j) {
      const QString text = s.ReadString(MruSection(), ItemName(j), QString());
      if (text.isEmpty()) continue;
      // A text that is no colour leaves its slot free.
      const auto f = TextZuFarbe(text);
      FStdCustomColorItems[j].Color = f ? *f : kFrei;
    }
  });
  SyncCustomColorItems();
  if (SelectFirstItemOnLoad() && count() > 0) setCurrentIndex(0);
  FDataIsLoaded = true;
}

void TColorComboBox::SaveMRUList() {
  if (!StorageConfigured()) return;
  WithStorage([&](TMruRegIniFile& s) {
    // Writes all sixteen slots, free ones too, because the item number is the slot number on
    // loading.
    s.WriteInteger(MruSection(), CountName(), 16);
    for (int i = 0; i < 16; ++i) s.WriteString(MruSection(), ItemName(i), FarbeZuText(FStdCustomColorItems[i].Color));
  });
}

void TColorComboBox::UpdateMRUList() { SaveMRUList(); }

// Removes only numbered user entries: "Benutzer 3" goes, while "Rot" and the plain "Benutzer" just
// beep. Afterwards the custom colour is the default colour and the first row is current.
void TColorComboBox::RemoveItem() {
  const QString t = Text();
  if (!t.contains(kBenutzer) || t == kBenutzer) {
    Beep();
    return;
  }
  const int i = IndexOfText(t);
  if (i >= 0) {
    for (TColorRec& s : FStdCustomColorItems)
      if (s.Name == t) {
        // Without freeing the slot, the next SyncCustomColorItems would insert the row again.
        s.Color = kFrei;
        break;
      }
    {
      QSignalBlocker b(this);
      removeItem(i);
    }
    SaveMRUList();
  }
  SetCustomColor(FDefaultColor);
  {
    QSignalBlocker b(this);
    setCurrentIndex(0);
  }
  // Removing the row and moving to the first one ran with signals blocked, so the change is
  // reported once, when everything is in place.
  Change();
}

void TColorComboBox::RemoveAllItems() {}
