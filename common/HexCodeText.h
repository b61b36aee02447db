#pragma once
// Control characters as plain text, in two notations:
// - dollar text: one group per character, "$" and its code in hex ("$0D$0A");
// - hex-code text: ordinary text in which the escape character followed by two
//   upper-case hex digits stands for one control character ("N10Š0DŠ0A").
// The compare windows show and edit lines with control characters in the
// hex-code form; the document preview uses both.
#include <QChar>
#include <QString>

// The escape character of the hex-code text: "Š" (U+0160, byte 0x8A in the code page).
inline constexpr QChar HexCodeZeichen = QChar(0x0160);

// "$" and the upper-case hex code of every character, two digits, four above 255 ("$41$0D", "$0160").
QString TextZuHexText(const QString& text);
// Reads dollar groups of three characters; an invalid group empties what was
// collected so far and reading goes on with the next group.
QString HexTextZuText(const QString& hexText);
// Characters 0 to 31 become the escape character and two upper-case hex digits.
QString SteuerzeichenZuHexCodeText(const QString& text);
// The escape character followed by two upper-case hex digits becomes that character
// (code 138 gives "Š"); everything else is copied.
QString HexCodeTextZuSteuerzeichen(const QString& text);
