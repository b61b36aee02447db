#pragma once
// What the editor services module decides without a window: which highlighter a
// file name gets, the status bar texts, the encoding and line-break rows, the
// text functions of the context menu, font style texts and the placement of the
// replace confirmation.
#include "editor/SynEditKodierung.h"
#include "editor/SynEditTypen.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// The file name's extension with its dot (".nc"); "" when it has none.
QString DateiExtension(const QString& dateiName);

// Whether a highlighter's default filter ("Beschreibung|*.a;*.b") claims the
// extension: the first occurrence of the lower-cased extension in the pattern
// part must end it or stand before ";". Later occurrences are not tried.
bool FilterBeanspruchtExtension(const QString& filter, const QString& extension);
// Index of the first filter that claims the file name's extension; -1 for none.
int HighlighterIndexFuerDatei(const QStringList& filter, const QString& dateiName);

// Panel texts of the editor status bars.
// " %5d:%-5d %-3d" of caret line, line count and caret column; "" unless line and column are above 0.
QString StatusPositionText(int zeile, int zeilen, int spalte);
// An encoding name cut to the part in its first parentheses, when it has them.
QString StatusEncodingText(const QString& encodingName);

// The ten rows of the encoding boxes and the six of the line-break boxes.
const QStringList& EncodingTexte();
const QStringList& FileFormatTexte();
// Row of an encoding and byte-order-mark flag.
int EncodingZeile(TSynEncoding encoding, bool bom);
// Encoding of a row and the mark flag the row asks for (off for rows 6 to 9);
// rows outside 1 to 9 give ANSI.
TSynEncoding EncodingDerZeile(int zeile, bool& bom);

// Text functions of the context menu by their menu tag, over a text S whose
// lines are separated by CR LF, with the user's text T.
enum TTextFunktion : int {
  tfUmbruchInZeichen = -17,
  tfZeichenInUmbruch = -18,
  tfUmbruchVorZeichen = -19,
  tfUmbruchNachZeichen = -20,
  tfZeichenAmZeilenende = -21,
  tfZeichenAmZeilenanfang = -22,
};
QString TextFunktion(int tag, const QString& s, const QString& t);

// Entry of the control-character menu: name, tab, decimal, tab, two hex digits, tab, the character.
QString SteuerzeichenEintrag(int code);

// Font style as the options file writes it ("[fsBold,fsItalic,]"); reading finds
// each style name anywhere in the text.
QString FontStyleText(TFontStyles stil);
TFontStyles FontStyleAusText(const QString& text);

// Top-left corner of a window of the given size placed at pos inside a monitor:
// not above its top, not beyond its right edge, not left of its left edge. The
// bottom is not corrected.
QPoint PlatziereImMonitor(QPoint pos, QSize groesse, const QRect& monitor);
