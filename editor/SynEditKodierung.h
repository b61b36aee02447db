#pragma once
// Text encodings of the editor's text buffer: the system code page (Windows-1252,
// see platform/Cp1252), ASCII, UTF-7, UTF-8 and UTF-16 in both byte orders, each
// with or without a byte order mark where the encoding has one.
#include <QByteArray>
#include <QString>
#include <QStringView>

enum TSynEncoding : int {
  seKeine = -1,  // the buffer was never given one; saved as seAnsi
  seAnsi = 0,
  seAscii,
  seUtf7,
  seUtf8,
  seUtf16LE,
  seUtf16BE,
};

// The encoding's display name, "Unicode (UTF-8)" style; "" for seKeine.
QString EncodingName(TSynEncoding encoding);

// The bytes of a text; with bom the encoding's mark goes first (ANSI and ASCII have none).
QByteArray KodiereText(QStringView text, TSynEncoding encoding, bool bom);

// Reads bytes as a file's text: a UTF-8 or UTF-16 byte order mark selects that
// encoding, provided the rest decodes and encodes back to the same bytes; anything
// else is read in the system code page, which keeps every byte.
struct TDekodierterText {
  QString text;
  TSynEncoding encoding = seAnsi;
  bool bom = false;
};
TDekodierterText DekodiereText(const QByteArray& daten);
// True when the bytes begin with one of the marks DekodiereText looks for;
// bytes without one are read in the system code page, whatever follows.
bool BeginntMitKodierungsMarke(QByteArrayView daten);

// UTF-7 (RFC 2152) without mark.
QByteArray KodiereUtf7(QStringView text);
// False when the bytes are no valid UTF-7.
bool DekodiereUtf7(const QByteArray& daten, QString& text);
