#pragma once
// The pieces of a Kermit packet that need no driver state: block checks,
// quoting of one byte, decoding of a data field and the comparison of the
// send-init parameters. Characters are line bytes (0..255) in 16-bit elements.
#include <QString>
#include <QtGlobal>
#include <vector>

namespace kermit {

constexpr char16_t tochar(int x) { return char16_t((x + 32) & 0xFF); }
constexpr int unchar(char16_t c) { return int(c) - 32; }

// Longest LEN a packet without the long-packet extension can carry, and the
// shortest that still holds a quoted character behind the largest check.
constexpr int kMaxPaketLaenge = 94;
constexpr int kMinPaketLaenge = 10;
// Long packets (extended header): the capability bit in the CAPAS field of
// the send-init and the longest packet this engine takes, which keeps a
// packet well inside its 1024-character assembly buffer.
constexpr int kLangePaketeBit = 2;
constexpr int kMaxLangePaketLaenge = 500;
// The send-init fields behind REPT that offer long packets: CAPAS, WINDO,
// MAXLX1, MAXLX2.
QString langePaketeFelder();
// The longest long packet the other side's send-init allows (at most ours),
// 0 when it does not offer long packets.
int langePaketeLaenge(const QString& init);
// Kermit repeat counts are single characters: tochar(94) at most.
constexpr int kMaxWiederholung = 94;

// Length of the block check of type 1, 2 or 3.
constexpr int pruefLaenge(int typ) { return typ < 1 ? 1 : typ > 3 ? 3 : typ; }
// Appends the block check of the given type over daten[0..n) to ziel; returns its length.
int pruefzeichen(int typ, const char16_t* daten, int n, char16_t* ziel);
// True when the packet, MARK to EOL in n characters, ends in a correct block check of the type.
bool pruefeBCC(int typ, const char16_t* paket, int n);
// One CRC byte update of the type-3 check.
quint16 crc16(quint16 crc, quint8 b);

// How a byte is put into a data field. vollstaendig: also quote the quote and
// repeat characters and 254 (data of D, F, G and R packets). Returns 1 or 2.
inline int kodiere(quint8 b, quint8 qctl, quint8 rept, bool vollstaendig, char16_t* ziel) {
  if (b < 32 || (b >= 128 && b < 160)) {
    ziel[0] = qctl;
    ziel[1] = char16_t(b + 64);
    return 2;
  }
  switch (b) {
  case 127: ziel[0] = qctl; ziel[1] = u'?'; return 2;
  case 163: ziel[0] = qctl; ziel[1] = 163; return 2;
  case 255: ziel[0] = qctl; ziel[1] = 191; return 2;
  default: break;
  }
  if (vollstaendig) {
    const bool druckbar = (b >= 33 && b <= 62) || (b >= 96 && b <= 126);
    if ((druckbar && (b == qctl || b == rept)) || b == 254) {
      ziel[0] = qctl;
      ziel[1] = b;
      return 2;
    }
  }
  ziel[0] = b;
  return 1;
}

// Decodes a data field: quoted characters and, with wiederholung, repeat counts.
// ziel is resized to hold the result; returns its length.
int dekodiere(const char16_t* daten, int n, quint8 qctl, quint8 rept, bool wiederholung,
              std::vector<char16_t>& ziel);

// Compares the parameters the other side sent with the own send-init text;
// "" when they fit, else the text naming the first field that differs.
QString parameterVergleichen(const QString& empfangen, const QString& eigene);

} // namespace kermit
