#pragma once
// Display form of control characters: in a display text every control character
// other than TAB stands as U+E001 and its code as two upper-case hex digits, three
// columns wide. The form never reaches a file; it only decides what is shown,
// where a range of the display text lies in the line and where the caret stands.
#include "editor/SynEditTypen.h"

#include <QString>
#include <QStringView>
#include <QVector>

// True for a character that the display expands (code below 32, TAB excepted).
inline bool IstSteuerZeichen(QChar c) { return c.unicode() < 32 && c.unicode() != 9; }

// Expands the control characters of the text in place; false (text untouched)
// when it holds none.
bool ExpandControlCharacter(QString& text);

// Control characters expanded first, then tabs to the next stop, so tab stops
// count the three characters of each marker group. gefunden tells whether a
// control character was expanded.
QString ExpandiereAnzeigeText(const QString& zeile, int tabBreite, bool* gefunden = nullptr);

// Display column (1-based) of the buffer position zeichen (1-based character) in
// the line; a control character counts three columns, a TAB up to the next stop.
// Positions behind the line's end count one column each.
int BufferZuAnzeigeSpalte(QStringView zeile, int zeichen, int tabBreite);
// Buffer character (1-based) of a display column; a column inside a marker group
// or a tab gives the character that covers it.
int AnzeigeZuBufferSpalte(QStringView zeile, int spalte, int tabBreite);

// The display column (1-based) where each character of the line begins, and as
// last entry the column after the line. For a piece of a line, ersteSpalte is
// the column its first character begins at.
QVector<int> AnzeigeSpalten(QStringView zeile, int tabBreite, int ersteSpalte = 1);

// The buffer characters [von, bis) (0-based, bis exclusive) whose display cells
// touch the display range start..ende (1-based, inclusive); von == bis when none.
struct TZeichenBereich {
  int von = 0;
  int bis = 0;
};
TZeichenBereich AnzeigeBereichZuZeichen(const QVector<int>& spalten, int start, int ende);

// Word breaks for double click and word moves: the control marker always, every
// control character, blanks and punctuation; letters, digits and '_' belong to words.
bool IsWordBreakChar(QChar c);
// The word around position pos (0-based) of the line, as [von, bis).
TZeichenBereich WortBei(QStringView zeile, int pos);
