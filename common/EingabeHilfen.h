#pragma once
// Small pieces the program's own edit controls share.
#include <QColor>
#include <functional>

class QFocusEvent;
class QLineEdit;
class QPlainTextEdit;
class QMenu;
class QString;
class QWidget;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
// Case of the letters an edit field holds: as typed, all capitals, all small letters.
enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// True when a focus-out moves the focus to another control of the program; a
// menu, a drop-down or a switch to another window only borrows it.
bool FokusWechselt(const QFocusEvent* e);
// Lets a standard edit menu's action (by its Qt object name, "edit-paste",
// "edit-cut") run the control's own handler instead.
void LenkeMenueAktionUm(QMenu* menu, const char* objektName, const std::function<void()>& aktion);
// The background an edit shows (the class library's Color).
void SetzeHintergrund(QWidget* w, const QColor& farbe);
// A read-only status field takes a text only when it differs: setText lays
// the text out again even when it is the same, and a connection sets its
// status lines with every telegram.
void SetzeStatusText(QLineEdit* feld, const QString& text);
// A status line whose text changes with every connection is laid out without
// typographic shaping: its Latin text looks the same (scripts that need
// shaping still get it), and shaping was most of the cost of each new text.
void OhneFormung(QWidget* w);
// The same for a read-only status memo, which lays out its whole document again.
void SetzeStatusText(QPlainTextEdit* memo, const QString& text);
// A status memo out of sight takes its text when it is shown: a server's memo
// changes with every connection (the peer's port), and laying out a text
// nobody sees was a large share of serving one. Visible, it is set at once.
void SetzeStatusTextBeimZeigen(QPlainTextEdit* memo, const QString& text);
// What the memo shows, or shows once it is shown.
QString StatusTextBeimZeigen(const QPlainTextEdit* memo);
// Empties a memo that holds something (or can undo to something): clear() lays
// an empty document out again too, once for every program received.
void LeereMemo(QPlainTextEdit* memo);
