/*
 * Renders raw data for display in two ways and cuts oversized data down to head and tail. Each
 * form function examines the whole data once and returns a KontrollForm whose closure holds those
 * decisions, so pieces can be rendered later without the whole. The text functions simply apply
 * that closure to all the data at once.
 */
#include "transfer/KontrollText.h"

namespace {
constexpr char16_t CR = 13, LF = 10;
const char kHex[] = "0123456789ABCDEF";

// Writes the text through a plain pointer: appending a megabyte character by
// character to a QString costs several times as much. The first pass only
// counts (ziel null), the second writes.
template <bool Schreiben>
qsizetype original(QChar SZ1, QStringView Stri, QStringView Z, bool crlfText, char16_t* ziel) {
  // 0xFFFF stands for "no single-character line end"; it is compared only with control characters,
  // so it never matches.
  const char16_t z = Z.size() == 1 ? Z[0].unicode() : 0xFFFF;
  const char16_t sz = SZ1.unicode();
  const char16_t* d = reinterpret_cast<const char16_t*>(Stri.data());
  const qsizetype n = Stri.size();
  qsizetype k = 0;
  const auto zeichen = [&](char16_t c) {
    if constexpr (Schreiben) ziel[k] = c;
    ++k;
  };
  const auto marker = [&](char16_t c) {
    zeichen(sz);
    zeichen(char16_t(kHex[(c >> 4) & 0xF]));
    zeichen(char16_t(kHex[c & 0xF]));
  };
  const auto umbruch = [&] {
    zeichen(CR);
    zeichen(LF);
  };
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = d[i];
    if (c >= 32) {
      zeichen(c);
    } else if (c == CR) {
      // Both markers come before the break: with '#' as SZ1, "A\r\nB" becomes "A#0D#0A", a line
      // break and "B".
      if (i + 1 < n && d[i + 1] == LF) {
        marker(CR);
        marker(LF);
        umbruch();
        ++i;
      } else {
        marker(CR);
        // In CR LF text a lone CR or LF is stray data: it gets its marker but does not break the
        // line.
        if (!crlfText) umbruch();
      }
    } else if (c == LF) {
      marker(LF);
      if (!crlfText) umbruch();
    } else {
      marker(c);
      if (z == c) umbruch();
    }
  }
  return k;
}
} // namespace

KontrollForm KontrollFormOriginal(QChar SZ1, QStringView Daten, QStringView Z) {
  const bool crlfText = Daten.contains(u"\r\n") && !Daten.contains(u"\n\r\r");
  KontrollForm f;
  f.trenner = QStringLiteral("\n");
  // Z is copied into a QString, since the closure may outlive the view passed in.
  f.darstellen = [SZ1, z = Z.toString(), crlfText](QStringView stueck) {
    // Both passes need the same arguments, or the counted size would not fit what is written.
    QString aus(original<false>(SZ1, stueck, z, crlfText, nullptr), Qt::Uninitialized);
    original<true>(SZ1, stueck, z, crlfText, reinterpret_cast<char16_t*>(aus.data()));
    return aus;
  };
  return f;
}

QString KontrollTextOriginal(QChar SZ1, QStringView Stri, QStringView Z) {
  return KontrollFormOriginal(SZ1, Stri, Z).darstellen(Stri);
}

KontrollForm KontrollFormOptimiert(QStringView Daten, QStringView Z) {
  // Later tests override earlier ones, so the longer line ends must come last: data with "\r\n"
  // also contain '\r' and '\n'.
  QStringView d = u"\r\n";
  if (Daten.contains(u'\r')) d = u"\r";
  if (Daten.contains(u'\n')) d = u"\n";
  if (Daten.contains(u"\r\n")) d = u"\r\n";
  if (Daten.contains(u"\n\r\r")) d = u"\n\r\r";
  KontrollForm f;
  // Never empty, so the closure may read z[0].
  f.trenner = ((Z.isEmpty() || !Daten.contains(Z)) ? d : Z).toString();
  f.darstellen = [z = f.trenner](QStringView stueck) {
    QString aus;
    aus.reserve(stueck.size());
    const qsizetype n = stueck.size();
    for (qsizetype i = 0; i < n; ++i) {
      const QChar c = stueck[i];
      if (c.unicode() >= 32 || c.unicode() == 9) {
        aus += c;
      } else if (c == z[0] && stueck.mid(i).startsWith(z)) {
        aus += u"\r\n";
        // The loop adds the last step itself: for "\n\r\r" this skips 2 and the loop 1.
        i += z.size() - 1;
      }
    }
    return aus;
  };
  return f;
}

QString KontrollTextOptimiert(QStringView Stri, QStringView Z) {
  return KontrollFormOptimiert(Stri, Z).darstellen(Stri);
}

void TLaengsteZeile::Zaehle(QStringView Stueck) {
  for (const QChar c : Stueck) {
    if (c.unicode() == CR || c.unicode() == LF) {
      // CR LF ends a line twice; the second has length 0 and does not affect the maximum.
      m_laengste = qMax(m_laengste, m_zeile);
      m_zeile = 0;
    } else {
      ++m_zeile;
    }
  }
}

qsizetype LaengsteZeile(QStringView Text) {
  TLaengsteZeile z;
  z.Zaehle(Text);
  return z.Laenge();
}

namespace {
// How far from the cut a line break is looked for.
constexpr qsizetype kUmbruchSuche = 4096;
}

template <class View> static KontrollAusschnittAus<View> ausschnitt(View Stri) {
  KontrollAusschnittAus<View> a;
  if (Stri.size() <= kKontrollAnzeigeMax) {
    a.kopf = Stri;
    return a;
  }
  // Half of 1048576 is 524288. The head may grow past it by up to 4096 characters to reach a line
  // feed, and the tail may shrink by as much.
  const qsizetype teil = kKontrollAnzeigeMax / 2;
  qsizetype kopfEnde = teil;
  const qsizetype lf = Stri.sliced(teil, std::min(kUmbruchSuche, Stri.size() - teil)).indexOf('\n');
  if (lf >= 0) kopfEnde = teil + lf + 1;
  qsizetype schwanzAnfang = Stri.size() - teil;
  const qsizetype lf2 = Stri.sliced(schwanzAnfang, std::min(kUmbruchSuche, Stri.size() - schwanzAnfang)).indexOf('\n');
  if (lf2 >= 0) schwanzAnfang += lf2 + 1;
  a.kopf = Stri.first(kopfEnde);
  a.schwanz = Stri.sliced(schwanzAnfang);
  // Never negative: a line feed the head reaches beyond the tail's first cut is also the first one
  // the tail finds, so both then meet there.
  a.ausgelassen = schwanzAnfang - kopfEnde;
  return a;
}

KontrollAusschnitt KontrollAusschnittVon(QStringView Stri) { return ausschnitt(Stri); }
KontrollAusschnittAus<QByteArrayView> KontrollAusschnittVon(QByteArrayView Bytes) { return ausschnitt(Bytes); }

QString KontrollHinweisAusgelassen(qsizetype ausgelassen) {
  return QStringLiteral("\r\n[... ") + QString::number(ausgelassen) +
         QStringLiteral(" Zeichen werden hier nicht angezeigt; die Daten sind vollst\u00e4ndig ...]\r\n");
}
