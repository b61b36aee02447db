#pragma once
// Types the editor, its text buffer, its search engines and its highlighters
// share. Colours are kept as the colour profiles store them ($00BBGGRR), which
// is also the order Scintilla takes, so no conversion sits on the paint path.
#include "common/FarbText.h"

#include <QFlags>
#include <QString>
#include <QVector>
#include <stdexcept>

using TColor = quint32;
constexpr TColor clNone = 0x1FFFFFFF;  // "no colour of its own"
constexpr TColor clBlack = 0x00000000;
constexpr TColor clWhite = 0x00FFFFFF;
constexpr TColor clRed = 0x000000FF;
constexpr TColor clMaroon = 0x00000080;
constexpr TColor clBlue = 0x00FF0000;
constexpr TColor clGreen = 0x00008000;
constexpr TColor clGray = 0x00808080;

constexpr TColor clSilver = 0x00C0C0C0;
constexpr TColor clYellow = 0x0000FFFF;
// System colours: the high byte set, the low byte the system's colour index.
// Settings files store them as negative numbers.
constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clWindow = 0xFF000005;
constexpr TColor clWindowText = 0xFF000008;
constexpr TColor clHighlight = 0xFF00000D;
constexpr TColor clHighlightText = 0xFF00000E;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clGrayText = 0xFF000011;
constexpr TColor clInfoBk = 0xFF000018;


constexpr TColor FarbeAusRgb(int r, int g, int b) {
  return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
constexpr int RotVon(TColor c) { return int(c & 0xFF); }
constexpr int GruenVon(TColor c) { return int((c >> 8) & 0xFF); }
constexpr int BlauVon(TColor c) { return int((c >> 16) & 0xFF); }

// Font style set, one bit per style.
enum TFontStyle : quint8 { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = quint8;

// Line-break formats of the text buffer; the ordinals are stored in settings.
enum TSynEditFileFormat : int { sffDos, sffUnix, sffMac, sffUnicode, sffCNC, sffNO };

// The break a format writes ("" for sffNO).
QString ZeilenUmbruchVon(TSynEditFileFormat format);

// Search options; the two last members choose the engine.
enum TSynSearchOption : quint16 {
  ssoMatchCase = 0x001,
  ssoWholeWord = 0x002,
  ssoBackwards = 0x004,
  ssoEntireScope = 0x008,
  ssoSelectedOnly = 0x010,
  ssoReplace = 0x020,
  ssoReplaceAll = 0x040,
  ssoPrompt = 0x080,
  ssWildcard = 0x100,
  ssRegulaer = 0x200,
};
Q_DECLARE_FLAGS(TSynSearchOptions, TSynSearchOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSynSearchOptions)

// A position in the buffer: 1-based character and line.
struct TBufferCoord {
  int Char = 1;
  int Line = 1;
  friend bool operator==(const TBufferCoord&, const TBufferCoord&) = default;
};

// One coloured range of a line, 1-based and inclusive, counted in the line's
// display text (tabs and control characters expanded).
struct TSynEditSpecialDraw {
  int Start = 0;
  int Ende = 0;
  TColor BackgroundColor = clNone;
  TColor TextColor = clBlack;
  friend bool operator==(const TSynEditSpecialDraw&, const TSynEditSpecialDraw&) = default;
};

// The special colouring of one line; later entries are painted over earlier ones.
struct TSynEditSpecial {
  QVector<TSynEditSpecialDraw> SpecialDrawArray;
};
using PSynEditSpecial = TSynEditSpecial*;

// Raised by the buffer for a line index outside its lines.
class ESynEditStringList : public std::out_of_range {
public:
  explicit ESynEditStringList(int index);
  int index;
};

// Marker that leads a control character in a display text: U+E001 and two hex digits.
constexpr char16_t kSteuerMarker = 0xE001;
