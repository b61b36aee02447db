#pragma once
// Word compare of a changed row: both lines are split at blanks into words,
// the word hashes are aligned with the word engine, and the characters that
// differ come back as colour ranges. The two compare windows do this in two
// deliberately different ways, kept apart here.
#include "compare/Diff.h"

#include <QString>
#include <QVector>

// A range of one row of an editor pane: 0-based row, 1-based first and last
// character, inclusive.
struct FarbBereich {
  int zeile = 0;
  int ab = 0;
  int bis = 0;
  bool operator==(const FarbBereich&) const = default;
};

// A range of a text pane of the program compare window: 0-based offset in the
// pane's whole text (rows joined by one separator) and length.
struct TextBereich {
  qsizetype start = 0;
  qsizetype laenge = 0;
  bool operator==(const TextBereich&) const = default;
};

// File compare window, on the rows as the editor shows them (tabs expanded).
// A word's range runs from its first character to the blank after it; a
// modified word is trimmed of its common head and tail. True when a word
// differs. The ranges of row `zeile` are appended to bereiche1 and bereiche2.
bool VergleichenZeileWoerter(TDiff& DiffW, int zeile, const QString& text1, const QString& text2,
                             QVector<FarbBereich>& bereiche1, QVector<FarbBereich>& bereiche2);

// Program compare window, on the row texts as they are. A word's range starts
// at the blank before it; a modified word of equal length is coloured per
// differing character, otherwise from the first difference to the word's end.
// PosErstesZeicheninZeile1/3 are the offsets of the row's first character in
// the panes; the ranges are appended to bereiche1 and bereiche3.
void VergleichenWoerter(TDiff& DiffW, const QString& Stri1, const QString& Stri3,
                        qsizetype PosErstesZeicheninZeile1, qsizetype PosErstesZeicheninZeile3,
                        QVector<TextBereich>& bereiche1, QVector<TextBereich>& bereiche3);
