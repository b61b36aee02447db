/*
 * Runs a date field whose text is the only stored date: it is parsed afresh for each step,
 * calendar opening or exit and written back through Formatiert. Text changes pass through Change,
 * which updates colour, callback and weekday. The drop-down calendar is a child of the window,
 * while the keyboard focus stays in the edit, whose key handler steers the calendar. Losing the
 * focus closes the calendar, then either normalises the text or reports it as wrong.
 */
#include "common/DEdit.h"

#include "platform/DelphiDatum.h"
#include "platform/Dialoge.h"
#include "platform/Uhr.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QWheelEvent>
#include <limits>

namespace {
constexpr int kKnopfBreite = 18;
// Lower bounds for the calendar's size; ButtonClick takes the size hint where that is larger.
constexpr int kKalenderBreite = 199;
constexpr int kKalenderHoehe = 155;

// The button's picture: a small arrow pointing down, 9 by 7 pixels.
QPixmap Pfeil() {
  QPixmap p(9, 7);
  p.fill(Qt::transparent);
  QPainter m(&p);
  m.setPen(Qt::NoPen);
  m.setBrush(Qt::black);
  const QPoint ecken[] = {{1, 2}, {8, 2}, {4, 6}};
  m.drawPolygon(ecken, 3);
  return p;
}

// Shift with "-" arrives as an underscore on a German keyboard, so it has to count as minus for
// the Shift step to work.
bool IstMinus(const QKeyEvent* e) {
  return e->key() == Qt::Key_Minus || (e->key() == Qt::Key_Underscore && (e->modifiers() & Qt::ShiftModifier));
}
// A German keyboard gives "*" for Shift with "+".
bool IstPlus(const QKeyEvent* e) {
  // The keypad's own "*" is excluded, since it is a key of its own and not a shifted "+".
  return e->key() == Qt::Key_Plus ||
         (e->key() == Qt::Key_Asterisk && (e->modifiers() & Qt::ShiftModifier) && !(e->modifiers() & Qt::KeypadModifier));
}
} // namespace

TDEdit::TDEdit(QWidget* parent) : QLineEdit(parent), CalDayOfWeek(QLocale().firstDayOfWeek()) {
  resize(80, 21);
  setToolTip(QStringLiteral("Datum"));
  setAcceptDrops(false);
  MonthCalFont = font();
  DButton = new TDButton(this);
  DButton->setObjectName(QStringLiteral("DButton1"));
  DButton->setFocusPolicy(Qt::NoFocus);
  QFont f(QStringLiteral("Arial"));
  f.setPointSize(6);
  DButton->setFont(f);
  DButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  DButton->setIcon(Pfeil());
  DButton->setIconSize(QSize(9, 7));
  DButton->setToolTip(QStringLiteral("zum Kalender"));
  DButton->setCursor(Qt::ArrowCursor);
  connect(DButton, &QToolButton::clicked, this, [this] { ButtonClick(); });
  // Connected before the first setText below, so that the button already shows a weekday at the
  // start.
  connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
  // Every date edit starts with today.
  setText(Formatiert(uhr().jetzt().date()));
}

// The calendar belongs to the window and not to the edit, so it would outlive the edit if it were
// not released here.
TDEdit::~TDEdit() { FreeCalendar(); }

bool TDEdit::TextDatum(QDate& d) const { return TextZuDatum(text(), d); }

// Counts the selection as free, since typing replaces it: with a limit of 10, 8 characters and 3
// of them selected, 10 - (8 - 3) = 5 are left. Text set by the program may exceed the limit; the
// result then stops at 0.
int TDEdit::Platz() const {
  if (FMaxLength <= 0) return std::numeric_limits<int>::max();
  return qMax(0, FMaxLength - int(text().size() - selectedText().size()));
}

QString TDEdit::Formatiert(const QDate& d) const { return FormatDateTime(DFormat, QDateTime(d, QTime(0, 0))); }

// Text that is no date stays as it is; only a readable date is rewritten at once in the new
// format.
void TDEdit::SetDateFormatOnExit(const QString& f) {
  DFormat = f;
  QDate d;
  if (TextDatum(d)) setText(Formatiert(d));
}

QDateTime TDEdit::DateTime() const {
  QDate d;
  return TextDatum(d) ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

void TDEdit::SetDateTime(const QDateTime& d) { setText(d.isValid() ? Formatiert(d.date()) : QString()); }

QString TDEdit::HintButton() const { return DButton->toolTip(); }
void TDEdit::SetHintButton(const QString& v) { DButton->setToolTip(v); }
bool TDEdit::TabStopButton() const { return DButton->focusPolicy() & Qt::TabFocus; }
void TDEdit::SetTabStopButton(bool v) { DButton->setFocusPolicy(v ? Qt::StrongFocus : Qt::NoFocus); }
void TDEdit::SetGlyphButton(const QPixmap& p) {
  DButton->setIcon(p);
  DButton->setIconSize(p.size());
}

// Control characters below 32 pass. The comma passes because keyPressEvent turns it into a point.
bool TDEdit::IsValidChar(QChar key) const {
  if (!DCheckChar) return true;
  return key.unicode() < 32 || (key >= u'0' && key <= u'9') || key == u'.' || key == u',';
}

void TDEdit::Change() {
  // setText clears the modified flag, so only typing, pasting, cutting and calendar choices colour
  // the field; stepping by key or wheel does not.
  if (isModified()) SetColor(ColorOfC);
  if (OnChange) OnChange();
  QString tag;
  if (!text().isEmpty()) {
    QDate d;
    // Unreadable text, such as a half-typed date, shows today's weekday; empty text shows none.
    if (!TextDatum(d)) d = uhr().jetzt().date();
    tag = FormatDateTime(QStringLiteral("ddd"), QDateTime(d, QTime(0, 0)));
  }
  DButton->setText(tag);
}

// Ctrl and Shift add up: both together move 13 months. addMonths keeps the day within the target
// month, so 31 January plus one month gives the last day of February.
QDate TDEdit::Schritt(QDate d, Qt::KeyboardModifiers m, int richtung) {
  const bool ctrl = m & Qt::ControlModifier;
  const bool shift = m & Qt::ShiftModifier;
  if (ctrl) d = d.addMonths(12 * richtung);
  if (shift) d = d.addMonths(richtung);
  if (!ctrl && !shift) d = d.addDays(richtung);
  return d;
}

// Takes every key while the calendar is open, so nothing can be typed into the text meanwhile. The
// order of the tests matters: Ctrl is checked before Shift, so both together move 12 months here,
// unlike in Schritt.
bool TDEdit::KalenderTaste(QKeyEvent* e) {
  QCalendarWidget* k = DMonthCalendar;
  const int key = e->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    CalendarDblClick();
    return true;
  }
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const bool minus = IstMinus(e), plus = IstPlus(e);
  QDate d = k->selectedDate();
  if (ctrl && (key == Qt::Key_PageUp || key == Qt::Key_Up || minus)) d = d.addMonths(-12);
  else if (ctrl && (key == Qt::Key_PageDown || key == Qt::Key_Down || plus)) d = d.addMonths(12);
  else if (key == Qt::Key_PageUp || (shift && (key == Qt::Key_Up || minus))) d = d.addMonths(-1);
  else if (key == Qt::Key_PageDown || (shift && (key == Qt::Key_Down || plus))) d = d.addMonths(1);
  else if (key == Qt::Key_Up) d = d.addDays(-7);
  else if (key == Qt::Key_Down) d = d.addDays(7);
  else if (minus || key == Qt::Key_Left) d = d.addDays(-1);
  else if (plus || key == Qt::Key_Right) d = d.addDays(1);
  // Selecting by program does not emit clicked, hence the direct call of CalendarClick.
  k->setSelectedDate(d);
  CalendarClick();  // whatever the key did, the text takes the calendar's date
  if (key == Qt::Key_Escape) {
    FreeCalendar();
    setFocus();
  }
  return true;
}

void TDEdit::keyPressEvent(QKeyEvent* e) {
  // Must come before the plus and minus test, otherwise those keys would step the text instead of
  // the open calendar.
  if (DMonthCalendar && DMonthCalendar->isVisible() && KalenderTaste(e)) return;
  if (IstMinus(e) || IstPlus(e)) {
    QDate d;
    if (!isReadOnly() && TextDatum(d)) setText(Formatiert(Schritt(d, e->modifiers(), IstPlus(e) ? 1 : -1)));
    return;
  }
  if (e->key() == Qt::Key_Down && (e->modifiers() & Qt::ShiftModifier)) {
    ButtonClick();
    return;
  }
  if (e == QKeySequence::Paste) {
    Einfuegen();
    return;
  }
  if (e == QKeySequence::Cut) {
    Ausschneiden();
    return;
  }
  const QString z = e->text();
  // Backspace and similar keys carry a code below 32 and go on to QLineEdit, as do key presses
  // with Ctrl or Alt.
  if (z.size() == 1 && z[0].unicode() >= 32 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    const QChar c = z[0];
    if (c == u'+' || c == u'-' || c == u'*' || c == u'_') return;  // the stepping keys
    if (!IsValidChar(c)) {
      Beep();
      return;
    }
    if (Platz() < 1) return;  // a full field takes no more keys
    if (c == u',') {
      insert(QStringLiteral("."));
      return;
    }
  } else if (z.size() == 1 && z[0].unicode() == 29) {
    return;
  }
  QLineEdit::keyPressEvent(e);
}

void TDEdit::keyReleaseEvent(QKeyEvent* e) {
  if (DMonthCalendar && DMonthCalendar->isVisible()) return;
  QLineEdit::keyReleaseEvent(e);
}

void TDEdit::mousePressEvent(QMouseEvent* e) {
  if (DMonthCalendar && DMonthCalendar->isVisible()) {
    FreeCalendar();  // a click on the edit closes the calendar
    return;
  }
  QLineEdit::mousePressEvent(e);
}

void TDEdit::mouseReleaseEvent(QMouseEvent* e) {
  if (DMonthCalendar && DMonthCalendar->isVisible()) return;
  QLineEdit::mouseReleaseEvent(e);
}

void TDEdit::mouseMoveEvent(QMouseEvent* e) {
  if (DMonthCalendar && DMonthCalendar->isVisible()) return;
  QLineEdit::mouseMoveEvent(e);
}

void TDEdit::wheelEvent(QWheelEvent* e) {
  e->accept();
  const int delta = e->angleDelta().y();
  if (delta == 0) return;
  const int richtung = delta < 0 ? 1 : -1;  // turning towards the user steps forward
  const QPointF p = e->position();
  if (DMonthCalendar && DMonthCalendar->isVisible() && p.x() >= 0 && p.x() <= DMonthCalendar->width() && p.y() >= 0 &&
      p.y() <= height() + DMonthCalendar->height()) {
    // Moves only the calendar's selection; the text follows when the date is accepted by click or
    // Enter.
    DMonthCalendar->setSelectedDate(Schritt(DMonthCalendar->selectedDate(), e->modifiers(), richtung));
    return;
  }
  QDate d;
  if (!isReadOnly() && rect().contains(p.toPoint()) && TextDatum(d))
    setText(Formatiert(Schritt(d, e->modifiers(), richtung)));
}

namespace {
// The calendar's parts in the given colours: days on the month's background,
// the days of the months beside in their own colour, the title bar apart.
void FaerbeKalender(QCalendarWidget& k, const TMonthCalColors& c) {
  QPalette p = k.palette();
  p.setColor(QPalette::Window, c.BackColor);
  p.setColor(QPalette::Base, c.MonthBackColor);
  p.setColor(QPalette::Text, c.TextColor);
  p.setColor(QPalette::WindowText, c.TextColor);
  // setColor without a group fills all groups, so this entry for the disabled group has to follow
  // the general Text colour or it would be overwritten.
  p.setColor(QPalette::Disabled, QPalette::Text, c.TrailingTextColor);
  k.setPalette(p);
  k.setAutoFillBackground(true);
  // The title bar is found by Qt's internal object name; if it is not found, the title keeps its
  // colours.
  if (auto* titel = k.findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
    QPalette t = titel->palette();
    t.setColor(QPalette::Window, c.TitleBackColor);
    t.setColor(QPalette::Button, c.TitleBackColor);
    t.setColor(QPalette::ButtonText, c.TitleTextColor);
    t.setColor(QPalette::WindowText, c.TitleTextColor);
    titel->setPalette(t);
    titel->setAutoFillBackground(true);
  }
}
} // namespace

void TDEdit::ButtonClick() {
  if (DMonthCalendar && DMonthCalendar->isVisible()) {
    FreeCalendar();
    setFocus();
    return;
  }
  QWidget* form = window();
  if (!DMonthCalendar) {
    DMonthCalendar = new QCalendarWidget(form);
    DMonthCalendar->setObjectName(QStringLiteral("DMonthCalendar"));
    connect(DMonthCalendar, &QCalendarWidget::clicked, this, [this] { CalendarClick(); });
    connect(DMonthCalendar, &QCalendarWidget::activated, this, [this] { CalendarDblClick(); });
  }
  QCalendarWidget* k = DMonthCalendar;
  k->setFirstDayOfWeek(CalDayOfWeek);
  FaerbeKalender(*k, MonthCalColors);
  k->setFont(MonthCalFont);
  k->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
  k->setToolTip(DMonthCalendarShowHint ? DMonthCalendarHint : QString());
  const QSize hint = k->sizeHint();
  k->resize(qMax(kKalenderBreite, hint.width()), qMax(kKalenderHoehe, hint.height()));
  // Position in window coordinates, because the window is the calendar's parent.
  const QPoint o = mapTo(form, QPoint(0, 0));
  int left = o.x() - 2;
  int top = o.y() + height() - 2;
  // Example: edit at x 300, 80 wide, calendar 199, window 400. 298 + 199 + 2 exceeds 400, so left
  // becomes 298 - 199 + 80 + 5 = 184.
  if (left + k->width() + 2 > form->width()) left = left - k->width() + width() + 5;  // right-aligned under the edit
  // Example: edit at y 200, 21 high, calendar 155, window 300. 219 + 155 + 2 exceeds 300, so top
  // becomes 219 - 155 - 21 + 2 = 45 and the calendar ends at 200, the edit's upper edge.
  if (top + k->height() + 2 > form->height()) top = top - k->height() - height() + 2;  // above the edit
  k->move(left, top);
  QDate d;
  k->setSelectedDate(TextDatum(d) ? d : uhr().jetzt().date());
  k->show();
  k->raise();
  // The edit keeps the focus, since keyPressEvent passes the keys on to the calendar.
  setFocus();
}

void TDEdit::CalendarClick() {
  if (isReadOnly() || !DMonthCalendar) return;
  setText(Formatiert(DMonthCalendar->selectedDate()));
  // setText has just cleared the flag. Setting it again and calling Change by hand gives the field
  // its change colour, even if the text stayed the same.
  setModified(true);
  Change();
}

// A read-only edit beeps and keeps its text, but the calendar closes all the same.
void TDEdit::CalendarDblClick() {
  if (isReadOnly()) {
    Beep();
  } else {
    CalendarClick();
  }
  FreeCalendar();
  setFocus();
}

void TDEdit::FreeCalendar() {
  if (!DMonthCalendar) return;
  DMonthCalendar->hide();
  // Deleted later, because this can run inside the calendar's own activated signal. Clearing the
  // pointer makes the next ButtonClick build a new calendar.
  DMonthCalendar->deleteLater();
  DMonthCalendar = nullptr;
}

void TDEdit::Einfuegen() {
  QDate d;
  const QString t = QApplication::clipboard()->text();
  // The whole clipboard text must be a date; it is then inserted as written, cut to the room left,
  // and gets its format only on exit.
  if (isReadOnly() || !TextZuDatum(t, d)) {
    Beep();
    return;
  }
  insert(t.left(Platz()));
}

void TDEdit::Ausschneiden() {
  if (!isReadOnly()) cut();
}

void TDEdit::contextMenuEvent(QContextMenuEvent* e) {
  // The menu is a child of the edit and may vanish with it while exec runs; the QPointer is then
  // null and the delete does nothing.
  QPointer<QMenu> menu = createStandardContextMenu();
  LenkeMenueAktionUm(menu, "edit-paste", [this] { Einfuegen(); });
  LenkeMenueAktionUm(menu, "edit-cut", [this] { Ausschneiden(); });
  menu->exec(e->globalPos());
  delete menu.data();
}

void TDEdit::focusInEvent(QFocusEvent* e) {
  // A return forced by a refused exit keeps the error flag; any other entry clears it.
  if (!FHoltFokus) FErrorOnExit = false;
  FHoltFokus = false;
  QLineEdit::focusInEvent(e);
}

void TDEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  if (!FokusWechselt(e)) return;
  QWidget* neu = QApplication::focusWidget();
  // A click into the calendar takes the focus away; it is fetched back without checking the date,
  // so the calendar stays open.
  if (DMonthCalendar && DMonthCalendar->isVisible() && neu && (neu == DMonthCalendar || DMonthCalendar->isAncestorOf(neu))) {
    setFocus();
    return;
  }
  FreeCalendar();
  QDate d;
  if (TextDatum(d)) {
    setText(Formatiert(d));
  } else if (DCheckDate && !(text().isEmpty() && TextEmptyE)) {
    FErrorOnExit = true;
    // An exception from the callback is dropped, so that the message and the return of the focus
    // still follow.
    try {
      if (OnExitError) OnExitError();
    } catch (...) {
    }
    if (CheckDateMBox) {
      MessageBoxText(QStringLiteral("Datumseingabe fehlerhaft!"), QStringLiteral("Fehler"), dlg::Typ::Fehler, dlg::OK);
      // Qt cannot refuse a focus change: the edit takes the focus back at once.
      FHoltFokus = true;
      setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  // Also reached with a wrong date when the message box is switched off; ErrorOnExit then tells
  // the caller.
  if (OnExit) OnExit();
}

void TDEdit::resizeEvent(QResizeEvent* e) {
  QLineEdit::resizeEvent(e);
  DButton->setGeometry(width() - kKnopfBreite - 2, 1, kKnopfBreite, height() - 2);
  const QMargins m = textMargins();
  // The right margin keeps the text from running under the button.
  setTextMargins(m.left(), m.top(), kKnopfBreite, m.bottom());
}
