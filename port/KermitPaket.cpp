/*
 * Computes and verifies block checks, undoes the quoting and repeat counts of a data field, and
 * reads or compares send-init texts. No function keeps state between calls, so the block check
 * type, the quote character and the repeat character must be passed in on each call. Checking a
 * received packet recomputes its check with the same routine that produces one for sending.
 */
#include "port/KermitPaket.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace kermit {

// Takes the byte lowest bit first, with the reflected CCITT polynomial 0x8408. The caller carries
// the crc from byte to byte and starts at 0.
quint16 crc16(quint16 crc, quint8 b) {
  for (int i = 0; i < 8; ++i) {
    if ((crc ^ b) & 1)
      crc = quint16((crc >> 1) ^ 0x8408);
    else
      crc = quint16(crc >> 1);
    b = quint8(b >> 1);
  }
  return crc;
}

int pruefzeichen(int typ, const char16_t* daten, int n, char16_t* ziel) {
  if (typ == 3) {
    quint16 crc = 0;
    for (int i = 0; i < n; ++i) crc = crc16(crc, quint8(daten[i]));
    ziel[0] = tochar(crc >> 12);
    ziel[1] = tochar((crc >> 6) & 63);
    ziel[2] = tochar(crc & 63);
    return 3;
  }
  // Types 1 and 2 share a plain byte sum. Type 1 folds bits 6 and 7 into the low six: a sum of 200
  // gives (200 + 3) & 63 = 11, sent as character 43.
  quint32 s = 0;
  for (int i = 0; i < n; ++i) s += quint8(daten[i]);
  s &= 0xFFFF;
  if (typ == 2) {
    ziel[0] = tochar((s >> 6) & 63);
    ziel[1] = tochar(s & 63);
    return 2;
  }
  ziel[0] = tochar((s + ((s >> 6) & 3)) & 63);
  return 1;
}

bool pruefeBCC(int typ, const char16_t* paket, int n) {
  const int l = pruefLaenge(typ);
  // MARK, EOL and the check itself are not summed. The shortest packet with a one-character check
  // has n = 6, which leaves exactly 3.
  if (n - 2 - l < 3) return false;  // LEN, SEQ and TYPE at least
  char16_t p[3];
  pruefzeichen(typ, paket + 1, n - 2 - l, p);
  return std::equal(p, p + l, paket + n - 1 - l);
}

namespace {
// The character after a quote: 77 ('M') becomes 13, 205 becomes 141. Anything outside these ranges
// stands for itself, which is how a quoted quote or repeat character comes through.
char16_t entquote(char16_t x) {
  if (x == 63) return 127;
  if (x == 191) return 255;
  if ((x >= 64 && x <= 95) || (x >= 192 && x <= 223)) return char16_t(x - 64);
  return x;
}
} // namespace

int dekodiere(const char16_t* daten, int n, quint8 qctl, quint8 rept, bool wiederholung,
              std::vector<char16_t>& ziel) {
  // A repeat count is one character, so no field grows by more than this.
  const size_t groesste = size_t(n) * (255 - 32) / 3 + 1;
  // A run takes at least three characters and yields at most 223. The buffer only grows, so its
  // size is not the result's length; use the return value.
  if (ziel.size() < groesste) ziel.resize(groesste);
  int aus = 0;
  int i = 0;
  while (i < n) {
    char16_t c = daten[i];
    if (wiederholung && c == rept && i + 1 < n) {
      const int anzahl = unchar(daten[i + 1]);
      i += 2;
      // A repeat prefix and count with no character behind them are dropped.
      if (i >= n) break;
      char16_t w = daten[i++];
      if (w == qctl && i < n) w = entquote(daten[i++]);
      for (int k = 0; k < anzahl; ++k) ziel[size_t(aus++)] = w;
      continue;
    }
    if (c == qctl && i + 1 < n) {
      ziel[size_t(aus++)] = entquote(daten[i + 1]);
      i += 2;
      continue;
    }
    ziel[size_t(aus++)] = c;
    ++i;
  }
  return aus;
}

QString parameterVergleichen(const QString& empfangen, const QString& eigene) {
  // Fields 1 (MAXL), 2 (TIME) and 7 (QBIN) may differ; the rest must match,
  // since nothing is negotiated.
  static const std::array<const char*, 10> texte = {
      nullptr,
      nullptr,
      nullptr,
      "Empfangener Parameter (Paddinglaenge) unterschiedlich!",
      "Empfangener Parameter (Paddingzeichen) unterschiedlich!",
      "Empfangener Parameter (Block Endezeichen) unterschiedlich!",
      "Empfangener Parameter (Vorsetzzeichen 8 bits/Control) unterschiedlich!",
      nullptr,
      "Empfangener Parameter (Block Pruefung Typ) unterschiedlich!",
      "Empfangener Parameter (Vorsetzzeichen Wdhl.) unterschiedlich!"};
  // Fields missing from the shorter text are not compared, so a short send-init still passes.
  const qsizetype n = std::min(empfangen.size(), eigene.size());
  for (qsizetype i = 0; i < n && i < 9; ++i) {
    if (empfangen[i] == eigene[i]) continue;
    if (const char* text = texte[size_t(i + 1)]) return QString::fromLatin1(text);
  }
  return {};
}

QString langePaketeFelder() {
  const char16_t f[] = {tochar(kLangePaketeBit), tochar(1), tochar(kMaxLangePaketLaenge / 95),
                        tochar(kMaxLangePaketLaenge % 95)};
  return QString::fromUtf16(f, std::size(f));
}

int langePaketeLaenge(const QString& init) {
  if (init.size() < 10 || (unchar(init[9].unicode()) & kLangePaketeBit) == 0) return 0;
  // CAPAS may run over several characters, each but the last with bit 1 set.
  qsizetype i = 9;
  while (i + 1 < init.size() && (unchar(init[i].unicode()) & 1) != 0) ++i;
  int laenge = 0;
  // Skips WINDO at i + 1. MAXLX is a base-95 pair: 5 and 25 give 5 * 95 + 25 = 500.
  if (i + 3 < init.size()) laenge = unchar(init[i + 2].unicode()) * 95 + unchar(init[i + 3].unicode());
  // Without MAXLX the protocol's default of 500 holds.
  if (laenge <= 0) laenge = 500;
  return std::min(laenge, kMaxLangePaketLaenge);
}

} // namespace kermit
