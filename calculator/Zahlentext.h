#pragma once

#include <QString>

// Number texts of the calculator. Every rounding takes ties away from zero on the
// exact binary value (unlike printf), and a result that rounds to zero never
// carries a minus sign.

// General form: 15 significant digits without trailing zeros; plain while the
// integer part has at most 15 digits and the magnitude is at least 0.00001,
// otherwise "1.5E-7" style. Non-finite values give "Error".
QString AllgemeineZahl(double wert);

// "%*.*f": stellen decimals, padded on the left with blanks to breite.
QString FesteZahl(double wert, int breite, int stellen);

// The display text: general form for anzeigeStellen -1, else width stellen + 2.
QString FormatiereZahl(double wert, int anzeigeStellen);

// Reads the longest leading number ("." separator, sign, exponent); 0 when
// nothing fits, so "Error" and "" read as 0.
double LiesZahl(const QString& text);

// Strict reading: ok only when the whole text (blanks around it aside) is one number.
double LiesZahlStreng(const QString& text, bool* ok);
