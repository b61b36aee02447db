/*
 * Turns doubles into decimal text and back, with its own rounding instead of that of printf. For
 * output a value is expanded to its exact digits, these are rounded as a string, and the result is
 * laid out plain or with an exponent. Both output forms share this digit string, in which the
 * first digit belongs to the power of ten given by the exponent. For input one scanner decides how
 * much of a text is a number before Qt converts it, so words such as "inf" or "nan" do not get
 * through. No state is kept between calls.
 */
#include "calculator/Zahlentext.h"

#include <cmath>
#include <cstdio>

namespace {

// The exact decimal digits of a finite, non-zero magnitude: value = d0.d1d2... * 10^exponent.
struct Ziffern {
  // Digits without a point; 12.5 is held as "125" with exponent 1. An empty string stands for
  // zero.
  QByteArray ziffern;
  int exponent = 0;
};

Ziffern exakteZiffern(double betrag) {
  // A double has at most 767 significant decimal digits, so this is exact.
  char puffer[1024];
  // 780 decimals make 781 digits, more than a double can need, so printf has nothing to round.
  // With point, exponent and end mark the text stays well below 1024 bytes.
  std::snprintf(puffer, sizeof puffer, "%.780e", betrag);
  const QByteArray text(puffer);
  const qsizetype e = text.indexOf('e');
  Ziffern z;
  z.ziffern = text.left(e).replace(".", "");
  z.exponent = text.mid(e + 1).toInt();
  while (z.ziffern.size() > 1 && z.ziffern.endsWith('0')) z.ziffern.chop(1);
  return z;
}

// Keeps the first behalten digits, rounding half away from zero; an empty result is zero.
Ziffern runde(Ziffern z, int behalten) {
  // The first digit lies more than one place below the last one kept, so the value cannot round
  // up: 0.0004 with two decimals arrives with behalten = -4 + 1 + 2 = -1.
  if (behalten < 0) return {};
  if (behalten >= z.ziffern.size()) return z;
  // One digit is enough for the decision because the digits are exact: a 5 here means a tie or
  // more, and both go away from zero.
  const bool auf = z.ziffern[behalten] >= '5';
  z.ziffern.truncate(behalten);
  if (!auf) return z;
  qsizetype i = z.ziffern.size() - 1;
  while (i >= 0 && z.ziffern[i] == '9') z.ziffern[i--] = '0';
  if (i >= 0) {
    z.ziffern[i] = char(z.ziffern[i] + 1);
  } else {
    // Every kept digit was a nine. 99.75 without decimals keeps "99", which turns to "00", then
    // "100", is cut back to "10", and with the exponent raised to 2 reads 100.
    z.ziffern.prepend('1');
    z.ziffern.chop(1);
    // With behalten 0 there was no digit to carry into: 0.006 with two decimals ends as "1" with
    // exponent -2, which is 0.01.
    if (z.ziffern.isEmpty()) z.ziffern = "1";
    ++z.exponent;
  }
  return z;
}

// Places before or after the stored digits read as '0', so the stripped trailing zeros and an
// empty digit string need no special treatment.
char zifferBei(const Ziffern& z, int zehnerPotenz) {
  const int index = z.exponent - zehnerPotenz;
  return index >= 0 && index < z.ziffern.size() ? z.ziffern[index] : '0';
}

bool istNull(const Ziffern& z) {
  for (char c : z.ziffern)
    if (c != '0') return false;
  return true;
}

// Longest prefix that is a number; returns its length (0 when it holds no digit).
qsizetype zahlPraefix(const QString& text, qsizetype start) {
  qsizetype i = start;
  const qsizetype n = text.size();
  auto ziffer = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
  if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
  bool ziffernGesehen = false;
  while (ziffer(i)) { ++i; ziffernGesehen = true; }
  if (i < n && text[i] == u'.') {
    ++i;
    while (ziffer(i)) { ++i; ziffernGesehen = true; }
  }
  // "5." and ".5" count as numbers, a lone sign or point does not.
  if (!ziffernGesehen) return 0;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    qsizetype k = i + 1;
    if (k < n && (text[k] == u'+' || text[k] == u'-')) ++k;
    // The exponent belongs to the number only if it has a digit; of "2E+" just the "2" is taken.
    if (ziffer(k)) {
      while (ziffer(k)) ++k;
      i = k;
    }
  }
  return i - start;
}

}  // namespace

QString AllgemeineZahl(double wert) {
  if (!std::isfinite(wert)) return QStringLiteral("Error");
  if (wert == 0) return QStringLiteral("0");
  // Rounding comes before the choice of layout because it can raise the exponent:
  // 999999999999999.9 becomes 1 with exponent 15 and is written "1E15".
  Ziffern z = runde(exakteZiffern(std::fabs(wert)), 15);
  while (z.ziffern.size() > 1 && z.ziffern.endsWith('0')) z.ziffern.chop(1);
  QString text = wert < 0 ? QStringLiteral("-") : QString();
  const QString ziffern = QString::fromLatin1(z.ziffern);
  if (z.exponent >= -5 && z.exponent <= 14) {
    if (z.exponent >= 0) {
      for (int p = z.exponent; p >= 0; --p) text += QLatin1Char(zifferBei(z, p));
      if (z.ziffern.size() > z.exponent + 1) text += u'.' + ziffern.mid(z.exponent + 1);
    } else {
      // An exponent of -5 puts four zeros after the point, giving "0.00001" for the digit 1.
      text += QStringLiteral("0.") + QString(-z.exponent - 1, u'0') + ziffern;
    }
  } else {
    text += ziffern.left(1);
    if (ziffern.size() > 1) text += u'.' + ziffern.mid(1);
    text += u'E' + QString::number(z.exponent);
  }
  return text;
}

QString FesteZahl(double wert, int breite, int stellen) {
  if (!std::isfinite(wert)) return QStringLiteral("Error");
  stellen = qMax(0, stellen);
  Ziffern z;
  if (wert != 0) {
    z = exakteZiffern(std::fabs(wert));
    // Integer digits plus decimals are kept: 12.375 with two decimals has exponent 1, keeps 4
    // digits and becomes "1238", so 12.38.
    z = runde(z, z.exponent + 1 + stellen);
  }
  QString text;
  // The sign is decided after rounding, so -0.004 with two decimals gives "0.00".
  if (!istNull(z) && wert < 0) text += u'-';
  for (int p = qMax(z.exponent, 0); p >= 0; --p) text += QLatin1Char(zifferBei(z, p));
  if (stellen > 0) {
    text += u'.';
    for (int p = -1; p >= -stellen; --p) text += QLatin1Char(zifferBei(z, p));
  }
  if (text.size() < breite) text.prepend(QString(breite - text.size(), u' '));
  return text;
}

QString FormatiereZahl(double wert, int anzeigeStellen) {
  if (anzeigeStellen < 0) return AllgemeineZahl(wert);
  // The width equals one digit, the point and the decimals. Padding therefore shows only without
  // decimals, as in " 5".
  return FesteZahl(wert, anzeigeStellen + 2, anzeigeStellen);
}

double LiesZahl(const QString& text) {
  qsizetype start = 0;
  while (start < text.size() && text[start] == u' ') ++start;
  const qsizetype laenge = zahlPraefix(text, start);
  if (laenge == 0) return 0;
  return text.mid(start, laenge).toDouble();
}

double LiesZahlStreng(const QString& text, bool* ok) {
  const QString kern = text.trimmed();
  const bool gueltig = !kern.isEmpty() && zahlPraefix(kern, 0) == kern.size();
  const double wert = gueltig ? kern.toDouble() : 0;
  // A well-formed number such as "1E999" can still overflow to infinity, which is refused here.
  const bool richtig = gueltig && std::isfinite(wert);
  if (ok) *ok = richtig;
  return richtig ? wert : 0;
}
