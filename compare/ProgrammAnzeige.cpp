#include "compare/ProgrammAnzeige.h"

#include "compare/ZeilenVergleich.h"
#include "platform/Cp1252.h"

namespace {

constexpr char16_t kMarker = 0x0160;
constexpr TFarbe kWeiss = 0x00FFFFFF;

bool IstSteuer(QChar c) { return (c.unicode() < 32 && c != u'\t') || c.unicode() == kMarker; }

void HexGruppe(QString& ziel, QChar c) {
  static const char hex[] = "0123456789ABCDEF";
  ziel += QChar(kMarker);
  const int b = cp1252::byteVon(c.unicode());
  if (b < 0) {
    ziel += QStringLiteral("??");
    return;
  }
  ziel += QLatin1Char(hex[b >> 4]);
  ziel += QLatin1Char(hex[b & 15]);
}

void Anhaengen(QVector<FarbLauf>& l, int ab, int laenge, TFarbe farbe) {
  if (laenge <= 0) return;
  if (!l.isEmpty() && l.last().farbe == farbe && l.last().ab + l.last().laenge == ab) l.last().laenge += laenge;
  else l.append({ab, laenge, farbe});
}

// Placeholder text inside a row is grey; the runs under it are cut away.
void PlatzhalterGrau(QStringView zeile, QVector<FarbLauf>& l, TFarbe grau) {
  const qsizetype p0 = zeile.indexOf(kZeileNichtVorhanden);
  if (p0 < 0) return;
  QVector<bool> grauAn(zeile.size(), false);
  for (qsizetype p = p0; p >= 0; p = zeile.indexOf(kZeileNichtVorhanden, p + kZeileNichtVorhanden.size()))
    for (qsizetype i = p; i < p + kZeileNichtVorhanden.size(); ++i) grauAn[i] = true;
  QVector<TFarbe> farbe(zeile.size(), 0);
  QVector<bool> gesetzt(zeile.size(), false);
  for (const FarbLauf& f : l)
    for (int i = f.ab; i < f.ab + f.laenge; ++i) {
      farbe[i] = f.farbe;
      gesetzt[i] = true;
    }
  QVector<FarbLauf> neu;
  for (int i = 0; i < zeile.size(); ++i) {
    if (grauAn[i]) Anhaengen(neu, i, 1, grau);
    else if (gesetzt[i]) Anhaengen(neu, i, 1, farbe[i]);
  }
  l = neu;
}

} // namespace

QString ErmittleZeilenEnde(QStringView text) {
  QString z = QStringLiteral(" ");
  if (text.contains(u'\r')) z = QStringLiteral("\r");
  if (text.contains(u'\n')) z = QStringLiteral("\n");
  if (text.contains(u"\r\n")) z = QStringLiteral("\r\n");
  if (text.contains(u"\n\r\r")) z = QStringLiteral("\n\r\r");
  return z;
}

SeitenZeilen TextVorbereiten(QStringView text) {
  SeitenZeilen s;
  s.ZEnde = ErmittleZeilenEnde(text);
  const bool mitEnde = s.ZEnde != QLatin1String(" ");
  // The rows go straight into one text: a string per row costs more than the rows.
  QString& zeile = s.text;
  zeile.reserve(text.size() + text.size() / 16);
  int zaehler = 0;
  auto umbruch = [&](bool geteilt) {
    zeile += QLatin1String("\r\n");
    s.geteilt.append(geteilt);
    zaehler = 0;
  };
  for (qsizetype i = 0; i < text.size();) {
    if (zaehler > kMaxZeilenLaenge) umbruch(true);
    const QChar c = text[i];
    if (!IstSteuer(c)) {
      // The run of plain characters up to the next control character, as far
      // as the row may still grow before it is split.
      const qsizetype platz = kMaxZeilenLaenge + 1 - zaehler;
      qsizetype k = i + 1;
      while (k < text.size() && k - i < platz && !IstSteuer(text[k])) ++k;
      zeile += text.mid(i, k - i);
      zaehler += int(k - i);
      i = k;
    } else if (mitEnde && text.mid(i).startsWith(s.ZEnde)) {
      umbruch(false);
      i += s.ZEnde.size();
    } else {
      HexGruppe(zeile, c);
      zaehler += 3;
      ++i;
    }
  }
  // The text ends with a break of its own: the last row holds what follows it.
  s.geteilt.append(false);
  return s;
}

QString SeitenText(const QStringList& zeilen, const QVector<bool>& geteilt, const QString& ZEnde,
                   const std::function<QString(const QString&)>& zurueck) {
  const QString ende = ZEnde == QLatin1String(" ") ? QString() : ZEnde;
  QString aus;
  qsizetype laenge = 0;
  for (const QString& z : zeilen) laenge += z.size() + ende.size();
  aus.reserve(laenge);
  const int n = int(zeilen.size());
  for (int i = 0; i < n; ++i) {
    const QString& z = zeilen[i];
    if (z == kZeileNichtVorhanden) continue;
    aus += z.contains(QChar(kMarker)) ? zurueck(z) : z;
    // The last row ends the text; a split row continues on the next.
    if (i < n - 1 && !(i < geteilt.size() && geteilt[i])) aus += ende;
  }
  return aus;
}

// --- colours ----------------------------------------------------------------------

ZFarbenTabelle::ZFarbenTabelle() {
  ZFarben.fill(0x00000000);
  ZFarben[22] = 0x00FFFFFF;
  ZFarben[24] = 0x008000FF;
  ZFarben[26] = 0x00808080;
  ZFarben['$'] = 0x000000FF;
  ZFarben['-'] = 0x000000FF;
  ZFarben['.'] = 0x00FF0000;
  for (int c = '0'; c <= '9'; ++c) ZFarben[c] = 0x00FF0000;
  for (int c = 'A'; c <= 'Z'; ++c) ZFarben[c] = ZFarben[c + 32] = 0x00008000;
  ZFarben[138] = 0x000000FF;
}

TFarbe ZFarbenTabelle::Zeichen(QChar c) const {
  int b = cp1252::byteVon(c.unicode());
  if (b < 0) b = '?';
  return ZFarben[b];
}

int KommentarAbZeichen(QStringView zeile, const QString& kommentarZeichen) {
  for (QChar k : kommentarZeichen) {
    const qsizetype p = zeile.indexOf(k);
    if (p >= 0) return int(p) + 1;
  }
  return 0;
}

QVector<FarbLauf> FarbLaeufeGanzerText(QStringView zeile, const ZFarbenTabelle& t, const QString& kommentarZeichen) {
  QVector<FarbLauf> l;
  if (zeile == kZeileNichtVorhanden) {
    Anhaengen(l, 0, int(zeile.size()), t.Kommentar());
    return l;
  }
  TFarbe laufFarbe = kWeiss;
  int laufAb = -1;  // open run
  int behandelt = 0;
  const int n = int(zeile.size());
  int i = 0;
  for (; i < n; ++i) {
    const QChar c = zeile[i];
    if (kommentarZeichen.contains(c)) {
      if (laufAb >= 0) Anhaengen(l, laufAb, i - laufAb, laufFarbe);
      Anhaengen(l, i, n - i, t.Kommentar());
      laufAb = -1;
      break;
    }
    if (behandelt < 300 || laufAb >= 0) {
      const TFarbe f = t.Zeichen(c);
      if (f == laufFarbe) {
        if (laufAb < 0) laufAb = i;
      } else {
        if (laufAb >= 0) Anhaengen(l, laufAb, i - laufAb, laufFarbe);
        laufAb = -1;
        Anhaengen(l, i, 1, f);
        laufFarbe = f;
      }
      ++behandelt;
    }
  }
  if (laufAb >= 0) Anhaengen(l, laufAb, n - laufAb, laufFarbe);
  PlatzhalterGrau(zeile, l, t.Kommentar());
  return l;
}

QVector<FarbLauf> FarbLaeufeEinzelZeile(QStringView zeile, const ZFarbenTabelle& t, const QString& kommentarZeichen) {
  QVector<FarbLauf> l;
  if (zeile == kZeileNichtVorhanden) {
    Anhaengen(l, 0, int(zeile.size()), t.Kommentar());
    return l;
  }
  const int k = KommentarAbZeichen(zeile, kommentarZeichen);
  const int n = int(zeile.size());
  for (int i = 0; i < n && i <= 300; ++i) {
    if (k > 0 && i + 1 == k) {
      Anhaengen(l, i, n - i, t.Kommentar());
      break;
    }
    Anhaengen(l, i, 1, t.Zeichen(zeile[i]));
  }
  return l;
}
