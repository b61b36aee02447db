/*
 * Keeps a single-line input restricted to numbers and draws an optional unit behind them.
 * Keystrokes and pastes are filtered first, but the text as a whole is judged only by
 * PruefeZahlText and ZahlText. Losing the focus runs FormatiereZahlText, which rewrites the text
 * to its final form or starts the error path; the value setters use the same step. Reading a value
 * works on a copy and leaves the text alone. EinheitPlatz keeps a right text margin free, and
 * paintEvent relies on it for the unit.
 */
#include "common/ZEdit.h"

#include "platform/Dialoge.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <charconv>
#include <cmath>
#include <limits>

namespace {
// "1.234,5" -> "1234.5", "1,5" -> "1.5".
QString KommaNormal(QString s) {
  // With both signs present the points count as thousands marks. A lone point stays the decimal
  // sign, so "1.234" is 1.234, not 1234.
  if (s.contains(u'.') && s.contains(u',')) {
    s.remove(u'.');
    s.replace(u',', u'.');
  } else if (s.contains(u',')) {
    s.replace(u',', u'.');
  }
  return s;
}
// The value with n decimals, as printf's "%<n+1>.<n>f" gives it in the C locale
// (exact binary value, ties to even); no width padding is ever needed.
QString Festkomma(double wert, int n) {
  // The largest double has 309 digits before the point; with sign and point that leaves room for
  // 89 decimals. A longer result gives an empty string.
  char puffer[400];
  const auto r = std::to_chars(puffer, puffer + sizeof puffer, wert, std::chars_format::fixed, n);
  return r.ec == std::errc() ? QString::fromLatin1(puffer, r.ptr - puffer) : QString();
}
} // namespace

TZEdit::TZEdit(QWidget* parent) : QLineEdit(parent) {
  resize(60, 21);
  setToolTip(QStringLiteral("Zahl"));
  setText(QStringLiteral("0.00"));
  setAcceptDrops(false);
  // setText does not emit textEdited, so values set by the program do not trigger the colour
  // change.
  connect(this, &QLineEdit::textEdited, this, [this] { SetColor(ColorOfC); });
}

void TZEdit::SetAlignment(TAlignment v) {
  FAlignment = v;
  const Qt::Alignment a = v == TAlignment::taRightJustify ? Qt::AlignRight
                          : v == TAlignment::taCenter    ? Qt::AlignHCenter
                                                         : Qt::AlignLeft;
  setAlignment(a | Qt::AlignVCenter);
  EinheitPlatz();
}

void TZEdit::SetEinheitMask(const QString& v) {
  FEinheitMask = v;
  EinheitPlatz();
  update();
}

bool TZEdit::IsValidChar(QChar key) const {
  if (!DCheckChar) return true;
  // Control characters pass, so Backspace and the like are not blocked.
  if (key.unicode() < 32) return true;
  if (key >= u'0' && key <= u'9') return true;
  if ((key == u',' || key == u'.') && !ValueOnlyI) return true;
  return key == u'-' && ValueNegativE;
}

bool TZEdit::ZahlText(const QString& s, double& wert) const {
  bool ok = false;
  if (ValueOnlyI) {
    // Numbers beyond 32 bits fail here: "3000000000" is not a number in integer mode.
    const int i = s.toInt(&ok);  // 32 bits, as the class library reads integers
    wert = i;
    return ok;
  }
  wert = s.toDouble(&ok);  // '.' always; an overflow is no number
  return ok && std::isfinite(wert);
}

// Changes s to the point form even when it then returns false, so callers pass a copy and hand the
// same string on to ZahlText.
bool TZEdit::PruefeZahlText(QString& s) const {
  if (s == QLatin1String("0") || (s == QLatin1String("0.00") && !ValueOnlyI)) return true;
  if (!ValueOnlyI) s = KommaNormal(s);
  for (QChar c : s)
    if (!IsValidChar(c)) return false;
  if (ValueOnlyI && s.contains(u'.')) return false;
  if (!ValueOnlyI && s.count(u'.') > 1) return false;
  double wert = 0;
  return ZahlText(s, wert);
}

// Returns false with the text left unformatted, though an empty text has become "0" and a
// forbidden leading minus is gone by then. A negative ZFormat checks the text but keeps it as
// typed.
bool TZEdit::FormatiereZahlText() {
  if (text().isEmpty()) setText(QStringLiteral("0"));
  if (!ValueNegativE && text().startsWith(u'-')) setText(text().mid(1));
  QString s = text();
  if (!PruefeZahlText(s)) return false;
  double wert = 0;
  if (!ZahlText(s, wert)) return false;
  if (ValueOnlyI) setText(Festkomma(wert, 0));
  else if (ZFormat >= 0) setText(Festkomma(wert, ZFormat));
  return true;
}

double TZEdit::ValueReal() const {
  QString s = text();
  double wert = 0;
  if (s.isEmpty() || !PruefeZahlText(s) || !ZahlText(s, wert)) return 0;
  return wert;
}

int TZEdit::ValueInteger() const {
  const double v = std::trunc(ValueReal());
  // Converting a double outside the int range is undefined, so such values give 0. Fractions are
  // cut towards zero: -2.7 gives -2.
  if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) return 0;
  return static_cast<int>(v);
}

void TZEdit::SetValueReal(double v) {
  // Format 'f' avoids an exponent, whose "e" IsValidChar would refuse; the shortest form adds no
  // rounding before FormatiereZahlText.
  setText(QString::number(v, 'f', QLocale::FloatingPointShortest));
  FormatiereZahlText();
}

void TZEdit::SetValueInteger(int v) {
  setText(QString::number(v));
  FormatiereZahlText();
}

// Zero decimals also switch to integer mode, which then refuses point and comma.
void TZEdit::SetValueStellenOnExit(int n) {
  ZFormat = n;
  ValueOnlyI = n == 0;
  FormatiereZahlText();
}

void TZEdit::Einfuegen() {
  if (isReadOnly()) return;
  QClipboard* cb = QApplication::clipboard();
  QString t = cb->text();
  if (!ValueOnlyI) {
    const QString neu = KommaNormal(t);
    if (neu != t) {
      QString probe = neu;
      // The clipboard itself is rewritten too: after pasting "1.234,5" it holds "1234.5".
      if (PruefeZahlText(probe)) cb->setText(neu);
      t = neu;
    }
  }
  QString probe = t;
  double wert = 0;
  // Only the pasted piece is judged here; the text it becomes part of is checked when the focus
  // leaves.
  if (PruefeZahlText(probe) && ZahlText(probe, wert)) insert(t);
  else Beep();
}

void TZEdit::keyPressEvent(QKeyEvent* e) {
  if (e == QKeySequence::Paste) {
    Einfuegen();
    return;
  }
  const QString z = e->text();
  // Cursor keys, Backspace and shortcuts carry no single printable character or come with Ctrl or
  // Alt, and go to QLineEdit unfiltered.
  if (z.size() != 1 || z[0].unicode() < 32 || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  QChar c = z[0];
  if (!IsValidChar(c)) {
    Beep();
    return;
  }
  if (c == u',') c = u'.';
  // A second point is let through while text is selected, since typing replaces the selection.
  if ((c == u'.' && text().contains(u'.') && !hasSelectedText()) || (c == u'-' && text().contains(u'-'))) {
    Beep();
    return;
  }
  // The event still carries the comma, so the point is inserted directly instead of passing the
  // event on.
  if (c != z[0]) {
    insert(QString(c));
    return;
  }
  QLineEdit::keyPressEvent(e);
}

void TZEdit::focusInEvent(QFocusEvent* e) {
  // FHoltFokus marks the return forced by focusOutEvent; the error flag must survive that one.
  if (!FHoltFokus) FErrorOnExit = false;
  FHoltFokus = false;
  EditedIsActive = true;
  if (e->reason() == Qt::MouseFocusReason && (QApplication::mouseButtons() & Qt::LeftButton)) SelectOnMouseUp = true;
  QLineEdit::focusInEvent(e);
}

void TZEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  if (!FokusWechselt(e)) return;
  FErrorOnExit = false;
  SelectOnMouseUp = false;
  if (!FormatiereZahlText() && DCheckValue) {
    FErrorOnExit = true;
    try {
      // An exception from the handler is dropped, so the steps below still run.
      if (OnExitError) OnExitError();
    } catch (...) {
    }
    if (CheckValueMBox) {
      MessageBoxText(QStringLiteral("Zahleingabe fehlerhaft!"), QStringLiteral("Fehler"), dlg::Typ::Fehler, dlg::OK);
      // A lone "-" with negatives forbidden ends up empty after FormatiereZahlText, for example.
      if (text().isEmpty()) setText(QStringLiteral("0"));
      // Qt cannot refuse a focus change: the edit takes the focus back at once.
      FHoltFokus = true;
      // The flag has to be set before this call, because focusInEvent reads it. OnExit is not
      // called on this path and EditedIsActive stays true.
      setFocus(Qt::OtherFocusReason);
      return;
    }
    if (text().isEmpty()) setText(QStringLiteral("0"));
  }
  EditedIsActive = false;
  if (OnExit) OnExit();
}

void TZEdit::mouseReleaseEvent(QMouseEvent* e) {
  QLineEdit::mouseReleaseEvent(e);
  if (!SelectOnMouseUp) return;
  SelectOnMouseUp = false;
  // A selection made by dragging during the focusing click is kept.
  if (hasSelectedText()) return;
  // A click beside the text selects all of it.
  const QFontMetrics fm(font());
  const int tw = fm.horizontalAdvance(text());
  const int u = FEinheitMask.isEmpty() ? 0 : fm.horizontalAdvance(FEinheitMask) + 1;
  const int x = qRound(e->position().x());
  const int w = width();
  bool beiseite = false;
  // With width 100, text width 40 and no unit, a click selects all beyond x = 55 (left), below 45
  // (right), or below 20 and above 80 (centred).
  switch (FAlignment) {
  case TAlignment::taLeftJustify: beiseite = x > tw + 15; break;
  case TAlignment::taRightJustify: beiseite = x < w - tw - u - 15; break;
  case TAlignment::taCenter: beiseite = x < (w - u) / 2 - tw / 2 - 10 || x > (w - u) / 2 + tw / 2 + 10; break;
  }
  if (beiseite) selectAll();
}

void TZEdit::contextMenuEvent(QContextMenuEvent* e) {
  QPointer<QMenu> menu = createStandardContextMenu();
  LenkeMenueAktionUm(menu, "edit-paste", [this] { Einfuegen(); });
  menu->exec(e->globalPos());
  // The menu is a child of the edit and exec runs its own event loop; if the edit is destroyed
  // meanwhile, the QPointer is null and the delete does nothing.
  delete menu.data();
}

void TZEdit::EinheitPlatz() {
  // Depends on mask and font, so a change of either must lead here again.
  const int rechts = FEinheitMask.isEmpty() ? 0 : QFontMetrics(font()).horizontalAdvance(FEinheitMask) + 2;
  const QMargins m = textMargins();
  setTextMargins(m.left(), m.top(), rechts, m.bottom());
}

void TZEdit::resizeEvent(QResizeEvent* e) {
  QLineEdit::resizeEvent(e);
  EinheitPlatz();
}

void TZEdit::changeEvent(QEvent* e) {
  QLineEdit::changeEvent(e);
  if (e->type() == QEvent::FontChange) EinheitPlatz();
}

void TZEdit::paintEvent(QPaintEvent* e) {
  QLineEdit::paintEvent(e);
  if (FEinheitMask.isEmpty()) return;
  QStyleOptionFrame opt;
  initStyleOption(&opt);
  const QRect inhalt = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
  const QFontMetrics fm(font());
  const int tw = fm.horizontalAdvance(text());
  const int rechts = textMargins().right();
  const int grenze = inhalt.right() + 1;  // the right margin lies inside the contents
  int x = 0;
  switch (FAlignment) {
  case TAlignment::taLeftJustify: x = inhalt.left() + textMargins().left() + tw + 3; break;
  case TAlignment::taRightJustify: x = grenze - rechts; break;
  case TAlignment::taCenter: x = inhalt.left() + (inhalt.width() - rechts + 1) / 2 + tw / 2 + 1; break;
  }
  // A long number would push the unit out of the field; it is held at the start of the reserved
  // margin, where the text cannot reach.
  x = qMin(x, grenze - rechts);
  QPainter p(this);
  p.setPen(palette().color(QPalette::Text));
  p.drawText(QRect(x, inhalt.top(), grenze - x, inhalt.height()), Qt::AlignLeft | Qt::AlignVCenter, FEinheitMask);
}
