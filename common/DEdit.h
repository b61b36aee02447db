#pragma once
// Single-line edit for a date: accepts only digits and separators, steps the
// date with keys and the mouse wheel, shows the weekday on a small button
// inside its right edge, drops down a month calendar from that button,
// rewrites the text in its format when the focus leaves and reports a wrong
// date.
#include "common/EingabeHilfen.h"

#include <QDateTime>
#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>
#include <functional>

#include <QCalendarWidget>

// The colours a date edit gives its calendar.
struct TMonthCalColors {
  QColor BackColor = QPalette().color(QPalette::Base);           // around the month
  QColor TextColor = QPalette().color(QPalette::WindowText);     // the days of the month
  QColor TitleBackColor = QPalette().color(QPalette::Highlight); // the title bar with month and year
  QColor TitleTextColor = Qt::white;
  QColor MonthBackColor = Qt::white;                             // behind the days
  QColor TrailingTextColor = QPalette().color(QPalette::Disabled, QPalette::WindowText);  // days of the months beside
};

class TDButton : public QToolButton {
  Q_OBJECT
public:
  using QToolButton::QToolButton;
};

class TDEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TDEdit(QWidget* parent = nullptr);
  ~TDEdit() override;

  QString DateFormatOnExit() const { return DFormat; }
  void SetDateFormatOnExit(const QString& f);
  // The text as a date (midnight), an invalid QDateTime when the text is none.
  QDateTime DateTime() const;
  void SetDateTime(const QDateTime& d);
  bool CheckChar() const { return DCheckChar; }
  void SetCheckChar(bool v) { DCheckChar = v; }
  bool CheckDate() const { return DCheckDate; }
  void SetCheckDate(bool v) { DCheckDate = v; }
  bool CheckDateMessageBox() const { return CheckDateMBox; }
  void SetCheckDateMessageBox(bool v) { CheckDateMBox = v; }
  bool TextEmptyEnabled() const { return TextEmptyE; }
  void SetTextEmptyEnabled(bool v) { TextEmptyE = v; }
  QColor ColorOfChange() const { return ColorOfC; }
  void SetColorOfChange(const QColor& c) { ColorOfC = c; }
  QString HintButton() const;
  void SetHintButton(const QString& v);
  bool TabStopButton() const;
  void SetTabStopButton(bool v);
  void SetGlyphButton(const QPixmap& p);
  QString HintCalendar() const { return DMonthCalendarHint; }
  void SetHintCalendar(const QString& v) { DMonthCalendarHint = v; }
  bool ShowHintCalendar() const { return DMonthCalendarShowHint; }
  void SetShowHintCalendar(bool v) { DMonthCalendarShowHint = v; }
  Qt::DayOfWeek FirstDayOfWeek() const { return CalDayOfWeek; }
  void SetFirstDayOfWeek(Qt::DayOfWeek d) { CalDayOfWeek = d; }
  // Longest text the user may type or paste (0: no limit); text set by the
  // program is never cut, so a long DateFormatOnExit stays whole.
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int v) { FMaxLength = qMax(0, v); }
  const TMonthCalColors& CalColors() const { return MonthCalColors; }
  void SetCalColors(const TMonthCalColors& c) { MonthCalColors = c; }
  QFont FontMonthCal() const { return MonthCalFont; }
  void SetFontMonthCal(const QFont& f) { MonthCalFont = f; }
  void SetColor(const QColor& c) { SetzeHintergrund(this, c); }
  QColor Color() const { return palette().color(QPalette::Base); }
  bool ErrorOnExit() const { return FErrorOnExit; }

  TDButton* Button() const { return DButton; }
  QCalendarWidget* Calendar() const { return DMonthCalendar; }

  virtual bool IsValidChar(QChar key) const;
  // The button's click: shows the calendar, or hides it when shown.
  virtual void ButtonClick();
  virtual void CalendarClick();
  virtual void CalendarDblClick();
  // Pastes the clipboard only when it holds a date.
  void Einfuegen();
  void Ausschneiden();

  std::function<void()> OnExitError;
  std::function<void()> OnExit;
  std::function<void()> OnChange;

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

private:
  bool TextDatum(QDate& d) const;
  // Room left for typed or pasted characters (the selection is replaced).
  int Platz() const;
  QString Formatiert(const QDate& d) const;
  void Change();
  // Steps a date: 12 months with Ctrl, then 1 month with Shift, else one day.
  static QDate Schritt(QDate d, Qt::KeyboardModifiers m, int richtung);
  bool KalenderTaste(QKeyEvent* e);
  void FreeCalendar();

  QString DFormat = QStringLiteral("dd.mm.yyyy");
  bool DCheckChar = true;
  bool DCheckDate = true;
  bool CheckDateMBox = true;
  bool TextEmptyE = false;
  QColor ColorOfC = QColor(0xE5, 0xEE, 0xEE);  // $EEEEE5 as $00BBGGRR
  QString DMonthCalendarHint = QStringLiteral(
      "Übernahme: Doppel-Click/Enter, Bewegen: mit Cursortasten + - Bild-Auf Bild-Ab zusammen mit Shift und Strg");
  bool DMonthCalendarShowHint = false;
  Qt::DayOfWeek CalDayOfWeek;
  QFont MonthCalFont;
  TMonthCalColors MonthCalColors;
  int FMaxLength = 10;
  TDButton* DButton = nullptr;
  QPointer<QCalendarWidget> DMonthCalendar;
  bool FErrorOnExit = false;
  bool FHoltFokus = false;  // the focus comes back after a refused exit
};
