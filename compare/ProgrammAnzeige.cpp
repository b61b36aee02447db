#include "compare/ProgrammAnzeige.h"

#include "compare/ZeilenVergleich.h"
#include "platform/Cp1252.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr char16_t kMarker = 0x0160;
constexpr TFarbe kWeiss = 0x00FFFFFF;

bool IstSteuer(char16_t c) { return (c < 32 && c != u'\t') || c == kMarker; }

void Anhaengen(QVector<FarbLauf>& l, int ab, int laenge, TFarbe farbe) {
  if (laenge <= 0) return;
  if (!l.isEmpty() && l.last().farbe == farbe && l.last().ab + l.last().laenge == ab) l.last().laenge += laenge;
  else l.append({ab, laenge, farbe});
}

} // namespace

namespace {

char16_t ZeichenAn(QStringView t, qsizetype i) { return t[i].unicode(); }
char16_t ZeichenAn(QByteArrayView t, qsizetype i) { return cp1252::zeichen(static_cast<unsigned char>(t[i])); }
// The marker "Š" is byte 0x8A; every other byte from 0x80 on is a printable character.
bool SteuerAn(QStringView t, qsizetype i) { return IstSteuer(t[i].unicode()); }
bool SteuerAn(QByteArrayView t, qsizetype i) {
  const auto b = static_cast<unsigned char>(t[i]);
  return (b < 32 && b != '\t') || b == 0x8A;
}
// Line ends are ASCII, so the bytes compare as they are.
bool GleichAn(QStringView t, qsizetype i, char16_t c) { return t[i].unicode() == c; }
bool GleichAn(QByteArrayView t, qsizetype i, char16_t c) { return static_cast<unsigned char>(t[i]) == c; }
bool Enthaelt(QStringView t, const char* s) { return t.contains(QLatin1StringView(s)); }
// glibc's memmem: Qt's search of a longer pattern costs several times more on a large file.
// An empty file has no bytes to point at.
bool Enthaelt(QByteArrayView t, const char* s) {
  return !t.isEmpty() && memmem(t.data(), size_t(t.size()), s, std::strlen(s)) != nullptr;
}

template <class Text> QString ZeilenEndeVon(Text text) {
  QString z = QStringLiteral(" ");
  if (Enthaelt(text, "\r")) z = QStringLiteral("\r");
  if (Enthaelt(text, "\n")) z = QStringLiteral("\n");
  if (Enthaelt(text, "\r\n")) z = QStringLiteral("\r\n");
  if (Enthaelt(text, "\n\r\r")) z = QStringLiteral("\n\r\r");
  return z;
}

// The rows of a file's text (decoded or its bytes) handed to aus: runs of
// plain characters, single characters of marker groups, and the breaks
// between rows; geteilt gets one entry per row.
template <class Text, class Ausgabe>
void Vorbereiten(Text text, QStringView ZEnde, QVector<bool>& geteilt, Ausgabe& aus) {
  static const char hex[] = "0123456789ABCDEF";
  const qsizetype n = text.size();
  const bool mitEnde = ZEnde != QLatin1StringView(" ");
  auto istEnde = [&](qsizetype i) {
    if (i + ZEnde.size() > n) return false;
    for (qsizetype k = 0; k < ZEnde.size(); ++k)
      if (!GleichAn(text, i + k, ZEnde[k].unicode())) return false;
    return true;
  };
  int zaehler = 0;
  auto umbruch = [&](bool g) {
    aus.Umbruch();
    geteilt.append(g);
    zaehler = 0;
  };
  for (qsizetype i = 0; i < n;) {
    if (zaehler > kMaxZeilenLaenge) umbruch(true);
    if (!SteuerAn(text, i)) {
      // The run of plain characters up to the next control character, as far
      // as the row may still grow before it is split.
      const qsizetype bis = std::min(n, i + kMaxZeilenLaenge + 1 - zaehler);
      qsizetype k = i + 1;
      while (k < bis && !SteuerAn(text, k)) ++k;
      aus.Lauf(i, k);
      zaehler += int(k - i);
      i = k;
    } else if (mitEnde && istEnde(i)) {
      umbruch(false);
      i += ZEnde.size();
    } else {
      aus.Zeichen(kMarker);
      const int b = cp1252::byteVon(ZeichenAn(text, i));
      aus.Zeichen(b < 0 ? u'?' : char16_t(hex[b >> 4]));
      aus.Zeichen(b < 0 ? u'?' : char16_t(hex[b & 15]));
      zaehler += 3;
      ++i;
    }
  }
  // The text ends with a break of its own: the last row holds what follows it.
  geteilt.append(false);
}

// Rows into one text joined by CR LF.
struct TextAusgabe {
  QStringView text;
  QString& ziel;
  void Lauf(qsizetype von, qsizetype bis) { ziel += text.mid(von, bis - von); }
  void Zeichen(char16_t c) { ziel += QChar(c); }
  void Umbruch() { ziel += QLatin1StringView("\r\n"); }
};

// Rows of Windows-1252 bytes as the editor's document holds them: UTF-8,
// joined by LF, handed on in pieces; with no abgeben the bytes are only counted.
struct Utf8Ausgabe {
  QByteArrayView text;
  const TDokumentStueck* abgeben;
  QByteArray stueck;
  qsizetype bytes = 0;
  // The character's UTF-8; every character here has a byte in the code page.
  static QByteArrayView Form(char16_t c) { return cp1252::utf8(static_cast<unsigned char>(cp1252::byteOder(c))); }
  void Abgeben() {
    bytes += stueck.size();
    if (abgeben && !stueck.isEmpty()) (*abgeben)(stueck);
    stueck.resize(0);
  }
  void Lauf(qsizetype von, qsizetype bis) {
    if (!abgeben) {
      // Every byte from 0x80 on takes two or three bytes in UTF-8.
      static const auto mehr = [] {
        std::array<quint8, 256> m{};
        for (int b = 0x80; b < 256; ++b) m[b] = quint8(cp1252::utf8(static_cast<unsigned char>(b)).size() - 1);
        return m;
      }();
      qsizetype n = bis - von;
      for (qsizetype i = von; i < bis; ++i) n += mehr[static_cast<unsigned char>(text[i])];
      bytes += n;
      return;
    }
    // ASCII goes over as it is, a stretch at a time.
    for (qsizetype i = von; i < bis;) {
      qsizetype k = i;
      while (k < bis && static_cast<unsigned char>(text[k]) < 0x80) ++k;
      stueck.append(text.data() + i, k - i);
      if (k < bis) stueck.append(cp1252::utf8(static_cast<unsigned char>(text[k++])));
      i = k;
    }
    if (stueck.size() >= (1 << 20)) Abgeben();
  }
  void Zeichen(char16_t c) {
    if (abgeben) stueck.append(Form(c));
    else bytes += Form(c).size();
  }
  void Umbruch() {
    if (!abgeben) {
      ++bytes;
      return;
    }
    stueck.append('\n');
    if (stueck.size() >= (1 << 20)) Abgeben();
  }
};

} // namespace

QString ErmittleZeilenEnde(QStringView text) { return ZeilenEndeVon(text); }

SeitenZeilen TextVorbereiten(QStringView text) {
  SeitenZeilen s;
  s.ZEnde = ErmittleZeilenEnde(text);
  // The rows go straight into one text: a string per row costs more than the rows.
  s.text.reserve(text.size() + text.size() / 16);
  TextAusgabe aus{text, s.text};
  Vorbereiten(text, s.ZEnde, s.geteilt, aus);
  return s;
}

SeitenDokument::SeitenDokument(QByteArrayView bytes) : m_bytes(bytes), ZEnde(ZeilenEndeVon(bytes)) {
  QVector<bool> geteilt;
  Utf8Ausgabe zaehlen{bytes, nullptr, {}, 0};
  Vorbereiten(bytes, ZEnde, geteilt, zaehlen);
  zaehlen.Abgeben();
  DokumentBytes = zaehlen.bytes;
}

void SeitenDokument::Liefere(const TDokumentStueck& abgeben) {
  geteilt.clear();
  Utf8Ausgabe aus{m_bytes, &abgeben, {}, 0};
  aus.stueck.reserve((1 << 20) + 4096);
  Vorbereiten(m_bytes, ZEnde, geteilt, aus);
  aus.Abgeben();
}

QString SeitenText(const QStringList& zeilen, const QVector<bool>& geteilt, const QVector<bool>& platzhalter,
                   const QString& ZEnde, const std::function<QString(const QString&)>& zurueck) {
  const QString ende = ZEnde == QLatin1String(" ") ? QString() : ZEnde;
  QString aus;
  qsizetype laenge = 0;
  for (const QString& z : zeilen) laenge += z.size() + ende.size();
  aus.reserve(laenge);
  // The line end stands between the rows written, but after a split row.
  bool erste = true, vorigeGeteilt = false;
  for (int i = 0; i < int(zeilen.size()); ++i) {
    if (i < platzhalter.size() && platzhalter[i]) continue;
    if (!erste && !vorigeGeteilt) aus += ende;
    const QString& z = zeilen[i];
    aus += z.contains(QChar(kMarker)) ? zurueck(z) : z;
    erste = false;
    vorigeGeteilt = i < geteilt.size() && geteilt[i];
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

QVector<FarbLauf> FarbLaeufeGanzerText(QStringView zeile, bool platzhalter, const ZFarbenTabelle& t,
                                       const QString& kommentarZeichen) {
  QVector<FarbLauf> l;
  if (platzhalter) {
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
  return l;
}

QVector<FarbLauf> FarbLaeufeEinzelZeile(QStringView zeile, bool platzhalter, const ZFarbenTabelle& t,
                                        const QString& kommentarZeichen) {
  QVector<FarbLauf> l;
  if (platzhalter) {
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
