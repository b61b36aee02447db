#include "transfer/KontrollText.h"

namespace {
constexpr char16_t CR = 13, LF = 10;
const char kHex[] = "0123456789ABCDEF";

void marker(QString& aus, QChar SZ1, char16_t c) {
  aus += SZ1;
  aus += QChar(kHex[(c >> 4) & 0xF]);
  aus += QChar(kHex[c & 0xF]);
}
} // namespace

QString KontrollTextOriginal(QChar SZ1, QStringView Stri, QStringView Z) {
  const QStringView crlf = u"\r\n";
  const bool crlfText = Stri.contains(crlf) && !Stri.contains(u"\n\r\r");
  const bool zEinzeln = Z.size() == 1;
  QString aus;
  aus.reserve(Stri.size() + Stri.size() / 8 + 16);
  const qsizetype n = Stri.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = Stri[i].unicode();
    if (c >= 32) {
      aus += QChar(c);
    } else if (c == CR) {
      if (i + 1 < n && Stri[i + 1].unicode() == LF) {
        marker(aus, SZ1, CR);
        marker(aus, SZ1, LF);
        aus += crlf;
        ++i;
      } else {
        marker(aus, SZ1, CR);
        if (!crlfText) aus += crlf;
      }
    } else if (c == LF) {
      marker(aus, SZ1, LF);
      if (!crlfText) aus += crlf;
    } else {
      marker(aus, SZ1, c);
      if (zEinzeln && Z[0].unicode() == c) aus += crlf;
    }
  }
  return aus;
}

QString KontrollTextOptimiert(QStringView Stri, QStringView Z) {
  QStringView d = u"\r\n";
  if (Stri.contains(u'\r')) d = u"\r";
  if (Stri.contains(u'\n')) d = u"\n";
  if (Stri.contains(u"\r\n")) d = u"\r\n";
  if (Stri.contains(u"\n\r\r")) d = u"\n\r\r";
  const QStringView z = (Z.isEmpty() || !Stri.contains(Z)) ? d : Z;
  QString aus;
  aus.reserve(Stri.size());
  const qsizetype n = Stri.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = Stri[i];
    if (c.unicode() >= 32 || c.unicode() == 9) {
      aus += c;
    } else if (c == z[0] && Stri.mid(i).startsWith(z)) {
      aus += u"\r\n";
      i += z.size() - 1;
    }
  }
  return aus;
}

qsizetype LaengsteZeile(QStringView Text) {
  qsizetype laengste = 0, laenge = 0;
  for (const QChar c : Text) {
    if (c.unicode() == CR || c.unicode() == LF) {
      laengste = qMax(laengste, laenge);
      laenge = 0;
    } else {
      ++laenge;
    }
  }
  return qMax(laengste, laenge);
}

namespace {
// How far from the cut a line break is looked for.
constexpr qsizetype kUmbruchSuche = 4096;
}

KontrollAusschnitt KontrollAusschnittVon(QStringView Stri) {
  KontrollAusschnitt a;
  if (Stri.size() <= kKontrollAnzeigeMax) {
    a.kopf = Stri;
    return a;
  }
  const qsizetype teil = kKontrollAnzeigeMax / 2;
  qsizetype kopfEnde = teil;
  const qsizetype lf = Stri.mid(teil, kUmbruchSuche).indexOf(u'\n');
  if (lf >= 0) kopfEnde = teil + lf + 1;
  qsizetype schwanzAnfang = Stri.size() - teil;
  const qsizetype lf2 = Stri.mid(schwanzAnfang, kUmbruchSuche).indexOf(u'\n');
  if (lf2 >= 0) schwanzAnfang += lf2 + 1;
  a.kopf = Stri.left(kopfEnde);
  a.schwanz = Stri.mid(schwanzAnfang);
  a.ausgelassen = schwanzAnfang - kopfEnde;
  return a;
}

QString KontrollHinweisAusgelassen(qsizetype ausgelassen) {
  return QStringLiteral("\r\n[... ") + QString::number(ausgelassen) +
         QStringLiteral(" Zeichen werden hier nicht angezeigt; die Daten sind vollst\u00e4ndig ...]\r\n");
}
