#pragma once
// Control characters of the machine settings as hex text: "$0D$0A" for CR LF,
// one group of "$" (or the marker character) and two hex digits per character,
// and the "LEHR" form that keeps leading and trailing blanks of INI values.
// Conversion errors are reported through the error log and never thrown.
#include "common/Protokolle.h"

#include <QChar>
#include <QString>

// Marker that may stand for "$" at the start of a group and that marks control
// characters where data are shown: "Š" (U+0160, byte 0x8A in the code page).
inline constexpr QChar SZZeichen = QChar(0x0160);

// Hex text to characters. A bad group is reported, drops what was built so far,
// and reading goes on; no character at all gives one blank.
QString HEXStriToStri(const QString& HStri, const TFehlerProdoEvent& fehler);
// Mixed text to characters: "$" or the marker followed by two upper-case hex
// digits becomes one character; everything else is copied.
QString WandleHEXimStriNachStrimitSteuerzeichen(const QString& Stri, const TFehlerProdoEvent& fehler);
// The same, but only the marker starts a group; "$" is always copied.
QString WandleSZimStriNachStrimitSteuerzeichen(const QString& Stri, const TFehlerProdoEvent& fehler);
// Characters 0 to 31 become Zeichen and two upper-case hex digits.
QString WandleStriMitSteuerzeichenNachHEXimStri(QChar Zeichen, const QString& Stri, const TFehlerProdoEvent& fehler);
// The walks of the converters above and of the hex-code text, without their
// error reports (they throw only when memory runs out): characters 0 to 31 as
// zeichen and two upper-case hex digits; and back, a group start (the marker,
// with auchDollar also "$") and two upper-case hex digits as one character.
QString SteuerzeichenAlsGruppen(QChar zeichen, const QString& text);
QString GruppenAlsSteuerzeichen(const QString& text, bool auchDollar);
// Every "$" becomes the marker.
QString DollarStriToSZStri(const QString& HStri);
// A value that begins or ends with a blank is stored between "LEHR" markers.
QString ErstelleIniTextmitLehrzeichen(const QString& Stri);
// The stored form back: "Lehrstring" is one blank; every "LEHR" is removed, repeatedly.
QString GebeIniTextmitLehrzeichen(const QString& Stri);
