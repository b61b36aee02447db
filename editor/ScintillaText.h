#pragma once
// Text as the editor control keeps it: UTF-8, lines joined by LF. Scintilla
// breaks lines at every CR and LF, so a CR or LF that belongs to a line's content
// is kept as a private-use character and turned back on the way out; the buffer's
// lines and the saved bytes hold the control characters as they were.
#include <QByteArray>
#include <QString>
#include <QStringView>

constexpr char16_t kInhaltCR = 0xE00D;
constexpr char16_t kInhaltLF = 0xE00A;

// Decoded content: the stand-ins become CR and LF again.
inline void InhaltZurueck(char16_t* von, char16_t* bis) {
  for (char16_t* c = von; c < bis; ++c) {
    if (*c == kInhaltCR) *c = 13;
    else if (*c == kInhaltLF) *c = 10;
  }
}
inline void InhaltZurueck(QChar* von, QChar* bis) {
  InhaltZurueck(reinterpret_cast<char16_t*>(von), reinterpret_cast<char16_t*>(bis));
}

// UTF-8 of a line's content; CR and LF become their private-use stand-ins.
void ZuScintillaAnhaengen(QStringView text, QByteArray& ziel);
QByteArray ZuScintilla(QStringView text);
// The content back from UTF-8; the stand-ins become CR and LF again.
QString VonScintilla(const char* daten, qsizetype laenge);
inline QString VonScintilla(const QByteArray& b) { return VonScintilla(b.constData(), b.size()); }
// Display column (1-based) after the document bytes of a line that begin at
// display column spalte: control characters (content CR and LF among them)
// three columns wide, a TAB up to the next stop, any other character as many
// columns as it has UTF-16 units; counted without decoding the text.
int AnzeigeSpalteNach(const char* daten, qsizetype laenge, int spalte, int tabBreite);
// Characters (code points) in valid UTF-8: the bytes that start one.
qsizetype Utf8Zeichen(const char* daten, qsizetype laenge);
// Bytes of one character in UTF-8 (a surrogate pair counts 4 on its first half, 0 on its second).
inline int Utf8Laenge(char16_t c) {
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (c >= 0xD800 && c < 0xDC00) return 4;
  if (c >= 0xDC00 && c < 0xE000) return 0;
  return 3;
}

// Scintilla measures a line in pieces between style changes, through Qt's text
// layout, and keeps the widths of short pieces only: a long line of varied text
// would be laid out by Qt whole at every edit. A line longer than this is styled
// with each character a piece of its own, in its style and that style's twin by
// turns, so that every width comes from the cache.
constexpr long kLangeZeileBytes = 8192;
// The twin of style s (below 128) is s | kStilZwilling; it looks the same.
constexpr unsigned char kStilZwilling = 0x80;
// Gives every other character of the UTF-8 text (the first when zwillingZuerst)
// the twin of its style; the bytes inside a character keep the style of its first.
void ZeichenEinzelnStilen(const char* text, char* stile, qsizetype laenge, bool zwillingZuerst);

// What two UTF-8 texts share at their start and at their end, in bytes, each
// cut before a character in both and the two not overlapping: an edit then
// replaces only the part between them.
struct TGleicheRaender {
  qsizetype vorn = 0, hinten = 0;
};
TGleicheRaender GleicheRaender(const char* alt, qsizetype altLaenge, const char* neu, qsizetype neuLaenge);
