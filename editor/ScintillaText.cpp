/*
 * Converts between UTF-16 text and the UTF-8 of the editor control, and works on those bytes
 * without decoding them: display columns, character counts, alternating styles and the common ends
 * of two texts. The byte functions rely on UTF-8 marking a continuation byte as 10xxxxxx, so that
 * the start of a character can be told from its inside.
 */
#include "editor/ScintillaText.h"

#include <cstring>

// Two passes: the first counts the bytes so that ziel grows once, the second writes them. Both
// have to sort characters the same way, or the writing runs past the end. CR becomes EE 80 8D,
// three bytes.
void ZuScintillaAnhaengen(QStringView text, QByteArray& ziel) {
  const char16_t* in = reinterpret_cast<const char16_t*>(text.data());
  const qsizetype n = text.size();
  qsizetype bytes = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = in[i];
    if (c < 0x80) bytes += (c == 13 || c == 10) ? 3 : 1;
    else if (c < 0x800) bytes += 2;
    else if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] < 0xE000) { bytes += 4; ++i; }
    else bytes += 3;
  }
  const qsizetype alt = ziel.size();
  ziel.resize(alt + bytes);
  auto* out = reinterpret_cast<unsigned char*>(ziel.data()) + alt;
  for (qsizetype i = 0; i < n; ++i) {
    char32_t c = in[i];
    if (c < 0x80 && c != 13 && c != 10) { *out++ = static_cast<unsigned char>(c); continue; }
    if (c == 13) c = kInhaltCR;
    else if (c == 10) c = kInhaltLF;
    if (c < 0x800) {
      *out++ = static_cast<unsigned char>(0xC0 | (c >> 6));
      *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] < 0xE000) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      const char32_t v = 0x10000 + ((c - 0xD800) << 10) + (in[++i] - 0xDC00);
      *out++ = static_cast<unsigned char>(0xF0 | (v >> 18));
      *out++ = static_cast<unsigned char>(0x80 | ((v >> 12) & 0x3F));
      *out++ = static_cast<unsigned char>(0x80 | ((v >> 6) & 0x3F));
      *out++ = static_cast<unsigned char>(0x80 | (v & 0x3F));
    } else {
      if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;  // a lone surrogate half has no UTF-8
      *out++ = static_cast<unsigned char>(0xE0 | (c >> 12));
      *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
  }
  ziel.resize(out - reinterpret_cast<unsigned char*>(ziel.data()));
}

QByteArray ZuScintilla(QStringView text) {
  QByteArray b;
  ZuScintillaAnhaengen(text, b);
  return b;
}

QString VonScintilla(const char* daten, qsizetype laenge) {
  QString s = QString::fromUtf8(daten, laenge);
  // The stand-ins begin with the byte 0xEE; most lines have none.
  if (laenge > 0 && memchr(daten, 0xEE, size_t(laenge))) InhaltZurueck(s.data(), s.data() + s.size());
  return s;
}

int AnzeigeSpalteNach(const char* daten, qsizetype laenge, int spalte, int tabBreite) {
  const int tab = tabBreite > 0 ? tabBreite : 1;
  const auto* p = reinterpret_cast<const unsigned char*>(daten);
  for (qsizetype i = 0; i < laenge; ++i) {
    const unsigned char b = p[i];
    // With tabs of 8, a TAB at column 5 adds 8 - 4 and leads to column 9. Bytes 0x80 to 0xBF match
    // no branch and add nothing, so a character is counted at its first byte.
    if (b >= 0x20 && b < 0x80) ++spalte;
    else if (b == 9) spalte += tab - (spalte - 1) % tab;
    else if (b < 0x20) spalte += 3;
    else if (b >= 0xF0) spalte += 2;  // outside the BMP: two UTF-16 units
    else if (b == 0xEE && i + 2 < laenge && p[i + 1] == 0x80 && (p[i + 2] == 0x8D || p[i + 2] == 0x8A)) spalte += 3;
    else if (b >= 0xC0) ++spalte;
  }
  return spalte;
}

qsizetype Utf8Zeichen(const char* daten, qsizetype laenge) {
  qsizetype n = 0;
  for (qsizetype i = 0; i < laenge; ++i) n += (static_cast<unsigned char>(daten[i]) & 0xC0) != 0x80;
  return n;
}

void ZeichenEinzelnStilen(const char* text, char* stile, qsizetype laenge, bool zwillingZuerst) {
  // Set to the opposite because the first character flips it.
  bool zwilling = !zwillingZuerst;
  char stil = 0;
  for (qsizetype i = 0; i < laenge; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      zwilling = !zwilling;
      // Clearing the bit as well lets the text be styled again over earlier twins.
      stil = char(zwilling ? stile[i] | kStilZwilling : stile[i] & ~kStilZwilling);
    }
    stile[i] = stil;
  }
}

TGleicheRaender GleicheRaender(const char* alt, qsizetype na, const char* neu, qsizetype nb) {
  constexpr qsizetype kBlock = 4096;
  auto folgebyte = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  const qsizetype n = qMin(na, nb);
  TGleicheRaender r;
  // Whole blocks first, then bytes, then back to a character start: C3 A4 against C3 B6 shares one
  // byte, but vorn goes back to 0.
  qsizetype& v = r.vorn;
  while (v + kBlock <= n && std::memcmp(alt + v, neu + v, kBlock) == 0) v += kBlock;
  while (v < n && alt[v] == neu[v]) ++v;
  while (v > 0 && ((v < na && folgebyte(alt[v])) || (v < nb && folgebyte(neu[v])))) --v;
  qsizetype& h = r.hinten;
  // The end may use only what vorn left: "aa" against "aaa" gives vorn 2 and hinten 0, not 2 and
  // 2.
  const qsizetype m = n - v;
  while (h + kBlock <= m && std::memcmp(alt + na - h - kBlock, neu + nb - h - kBlock, kBlock) == 0) h += kBlock;
  while (h < m && alt[na - h - 1] == neu[nb - h - 1]) ++h;
  while (h > 0 && (folgebyte(alt[na - h]) || folgebyte(neu[nb - h]))) --h;
  return r;
}
