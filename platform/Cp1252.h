#pragma once
// Windows-1252 as a bijection between bytes and characters: the five bytes that
// the code page leaves unassigned map to the C1 control of the same value, so any
// byte sequence read from a file, a serial line or a socket round-trips unchanged.
#include <QByteArray>
#include <QString>
#include <string>

namespace cp1252 {

// Character for one byte.
char16_t zeichen(unsigned char byte);
// Byte for one character, or -1 when the code page has no byte for it.
int byteVon(char16_t zeichen);
// The byte's character in UTF-8 (one to three bytes), from a table.
QByteArrayView utf8(unsigned char byte);
// Byte for one character; characters outside the code page become '?'.
unsigned char byteOder(char16_t zeichen, unsigned char ersatz = '?');

QString decode(const char* daten, qsizetype laenge);
// A text of many MB (its whole room) gets the huge-page hint: on this kind
// of machine touching tens of MB of fresh small pages costs more than the
// decoding itself.
void grosseTexteAnraten(const QString& text);
inline QString decode(const QByteArray& daten) { return decode(daten.constData(), daten.size()); }
QByteArray encode(const QString& text);
// Appends the encoded text to an existing buffer (avoids a temporary in hot loops).
void encodeAppend(QStringView text, QByteArray& ziel);
// Line bytes held one per 16-bit element (as the port driver's events pass
// them) as text, and text as such elements; the two boundaries of every port.
QString ausLeitungsBytes(const char16_t* bytes, qsizetype anzahl);
std::u16string alsLeitungsBytes(QStringView text);
// Bytes already in the code page as such elements.
std::u16string alsLeitungsBytes(QByteArrayView bytes);
// True when every character of the text has a byte in the code page.
bool darstellbar(const QString& text);

} // namespace cp1252
