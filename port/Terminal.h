#pragma once
// Window-free parts of the terminal: how received text is shown (plain or
// with visible control characters), how a chunk joins the receive window's open
// last line, what a typed key sends, and the position text.
#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>

// Visible control characters: each one as marker + two hex digits; CR LF,
// and a lone CR or LF in a chunk without CR LF, break the line; a control
// character that is the whole line end (zeilenEnde of one character) does too.
QString TerminalSichtbar(const QString& text, QChar marker, const QString& zeilenEnde);

// Plain view: the machine's line end (or, when the text holds none of it, the
// last kind of CR, LF, CR LF, LF CR CR the text holds; CR LF when none) becomes
// CR LF; other control characters except TAB and the marker are dropped; a CR
// LF ends the text. This is the editor's view formatting as the terminal uses it.
QString ZeilenendenAlsCRLF(const QString& text, const QString& zeilenEnde, QChar marker);

// The text a formatted chunk adds to the receive window, its lines split at
// CR, LF or CR LF and joined by LF: the first continues the window's open last
// line, and a break at the very end adds no empty line, so the last one stays
// open for the next chunk.
QString TerminalZeilenText(const QString& formatiert);

// "Sp:   1  Ze:    1/1" (column and line from 0).
QString TerminalPositionText(int spalte, int zeile, int zeilen);

// What a key typed into the send window with direct send does.
struct TerminalTaste {
  QString senden;            // the characters to send now (empty: nothing)
  bool zeileMerken = false;  // Enter: the caret's line goes into the send-line list
};
// zeichen: the key's character (Ctrl+letter as its control code); links: the
// caret's line left of the caret; hexZuText turns marker + two digits into the
// character they stand for, or a blank when they are no hex code.
TerminalTaste TerminalTastendruck(QChar zeichen, bool strg, bool sonderTastenSenden, QChar marker,
                                  const QString& links, const QString& zeilenEnde,
                                  const std::function<QString(const QString&)>& hexZuText);

// ESC sequences of the cursor keys (Qt key codes); empty for other keys.
QString TerminalCursorTaste(int qtTaste);
