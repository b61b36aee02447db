/*
 * Converts between Windows-1252 bytes and UTF-16 text, one byte to one 16-bit unit in both
 * directions. Bytes become characters through zeichenHier and kHigh; characters become bytes
 * through kRueck, which is computed from kHigh at compile time, so a change to kHigh reaches both
 * directions. The device readers decodeGelesen and leseGanz take pieces of up to 1 MiB, reserve
 * room from the device's size first and grow when more arrives.
 */
#include "platform/Cp1252.h"
#include "platform/Cp1252Datei.h"
#include "platform/GrossSpeicher.h"

#include <QIODevice>

#include <algorithm>
#include <array>

namespace cp1252 {

void grosseTexteAnraten(const QString& text) {
  // Capacity, not size: decodeGelesen asks while the text is still empty and has only its room
  // reserved.
  const std::size_t bytes = std::size_t(text.capacity()) * sizeof(QChar);
  if (bytes >= grossspeicher::GrossSpeicherAb) grossspeicher::GrosseSeitenAnraten(text.constData(), bytes);
}

namespace {

// Indexed by byte - 0x80, so byte 0x80 gives 0x20AC. The entries must stay distinct and clear of
// the characters of the other bytes, or kRueck would keep the later byte alone.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The exported zeichen() is not inlined in a shared-object build (it could be
// interposed): loops over every byte of the line use this one.
inline char16_t zeichenHier(unsigned char byte) {
  return (byte >= 0x80 && byte < 0xA0) ? kHigh[byte - 0x80] : char16_t(byte);
}

// As zeichenHier, the other way, by table and without a branch on the
// character (binary data mixes the ranges at random): the character's high
// byte picks one of the five pages that hold bytes, its low byte the byte.
// -1: no byte.
struct RueckTabelle {
  std::array<signed char, 256> seite;
  std::array<std::array<short, 256>, 5> byte;
};
constexpr RueckTabelle kRueck = [] {
  RueckTabelle t{};
  for (auto& s : t.seite) s = -1;
  for (auto& s : t.byte)
    for (auto& b : s) b = -1;
  signed char seiten = 0;
  for (int b = 0; b < 256; ++b) {
    const char16_t z = (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : char16_t(b);
    // Pages are numbered as their high bytes first turn up: 0x00 gets 0, 0x20 gets 1 at byte 0x80,
    // 0x01 gets 2 at byte 0x83. A sixth high byte in kHigh would have no page.
    if (t.seite[z >> 8] < 0) t.seite[z >> 8] = seiten++;
    t.byte[size_t(t.seite[z >> 8])][z & 0xFF] = short(b);
  }
  return t;
}();

inline int byteHier(char16_t z) {
  const int seite = kRueck.seite[z >> 8];
  return seite < 0 ? -1 : kRueck.byte[size_t(seite)][z & 0xFF];
}

inline unsigned char byteOderHier(char16_t z, unsigned char ersatz) {
  const int b = byteHier(z);
  return b < 0 ? ersatz : static_cast<unsigned char>(b);
}

// Text into bytes ('?' for a character without one). A run of eight ASCII
// characters, most of an NC program, is copied as it is; the rest goes
// through the table.
template <class Byte>
void alsBytes(const char16_t* in, Byte* out, qsizetype n) {
  qsizetype i = 0;
  for (; i + 8 <= n; i += 8) {
    char16_t oder = 0;
    for (int k = 0; k < 8; ++k) oder |= in[i + k];
    if (oder < 0x80)
      for (int k = 0; k < 8; ++k) out[i + k] = Byte(in[i + k]);
    else
      for (int k = 0; k < 8; ++k) out[i + k] = Byte(byteOderHier(in[i + k], '?'));
  }
  // The last zero to seven units. Surrogate halves have no byte, so a character beyond 0xFFFF
  // comes out as two '?' and the output length stays n.
  for (; i < n; ++i) out[i] = Byte(byteOderHier(in[i], '?'));
}

} // namespace

char16_t zeichen(unsigned char byte) { return zeichenHier(byte); }

QByteArrayView utf8(unsigned char byte) {
  struct Form {
    char b[3];
    unsigned char n;
  };
  // Built on the first call; the returned view points into it and stays valid until the program
  // ends. Byte 0x80 is 0x20AC, thus E2 82 AC with n = 3.
  static const std::array<Form, 256> kTabelle = [] {
    std::array<Form, 256> t{};
    for (int i = 0; i < 256; ++i) {
      const char16_t z = zeichen(static_cast<unsigned char>(i));
      if (z < 0x80) t[i] = {{char(z), 0, 0}, 1};
      else if (z < 0x800) t[i] = {{char(0xC0 | (z >> 6)), char(0x80 | (z & 0x3F)), 0}, 2};
      else t[i] = {{char(0xE0 | (z >> 12)), char(0x80 | ((z >> 6) & 0x3F)), char(0x80 | (z & 0x3F))}, 3};
    }
    return t;
  }();
  const Form& f = kTabelle[byte];
  return QByteArrayView(f.b, f.n);
}

int byteVon(char16_t z) { return byteHier(z); }

unsigned char byteOder(char16_t z, unsigned char ersatz) { return byteOderHier(z, ersatz); }

QString decode(const char* daten, qsizetype laenge) {
  QString s(laenge, Qt::Uninitialized);
  grosseTexteAnraten(s);
  auto* out = reinterpret_cast<char16_t*>(s.data());
  const auto* in = reinterpret_cast<const unsigned char*>(daten);
  for (qsizetype i = 0; i < laenge; ++i) out[i] = zeichenHier(in[i]);
  return s;
}

bool decodeGelesen(QIODevice& quelle, QString& text, const std::function<void()>& zwischendurch) {
  constexpr qint64 kStueck = 1 << 20;
  // Only an estimate for the reserve: the loop reads until the device gives nothing more. A
  // sequential device has no size to ask.
  const qint64 groesse = quelle.isSequential() ? 0 : qMax<qint64>(0, quelle.size() - quelle.pos());
  text.clear();
  text.reserve(groesse);
  grosseTexteAnraten(text);
  QByteArray stueck(kStueck, Qt::Uninitialized);
  for (;;) {
    const qint64 n = quelle.read(stueck.data(), kStueck);
    if (n < 0) return false;
    // No bytes from a device with a size is success only at its end; a sequential one counts as
    // finished.
    if (n == 0) return quelle.atEnd() || quelle.isSequential();
    const qsizetype alt = text.size();
    text.resize(alt + n);
    auto* out = reinterpret_cast<char16_t*>(text.data()) + alt;
    const auto* in = reinterpret_cast<const unsigned char*>(stueck.constData());
    for (qint64 i = 0; i < n; ++i) out[i] = zeichenHier(in[i]);
    if (zwischendurch) zwischendurch();
  }
}

bool leseGanz(QIODevice& quelle, QByteArray& bytes, const std::function<void()>& zwischendurch) {
  constexpr qint64 kStueck = 1 << 20;
  const qint64 groesse = quelle.isSequential() ? 0 : qMax<qint64>(0, quelle.size() - quelle.pos());
  bytes.clear();
  bytes.reserve(groesse);
  if (std::size_t(bytes.capacity()) >= grossspeicher::GrossSpeicherAb)
    grossspeicher::GrosseSeitenAnraten(bytes.constData(), std::size_t(bytes.capacity()));
  for (;;) {
    const qsizetype alt = bytes.size();
    const qint64 platz = bytes.capacity() - alt;
    if (platz == 0) {
      // As long as the size said: only a file that grew, or a device of
      // unknown size, needs more room.
      char probe = 0;
      const qint64 n = quelle.read(&probe, 1);
      if (n < 0) return false;
      if (n == 0) return quelle.atEnd() || quelle.isSequential();
      // By half, at least 1 MiB: full at 8 MiB, the room becomes at least 12 MiB. Growing in
      // proportion keeps the number of copies small.
      bytes.reserve(alt + std::max<qsizetype>(alt / 2, kStueck));
      bytes.append(probe);
      continue;
    }
    const qint64 stueck = std::min(platz, kStueck);
    bytes.resize(alt + stueck);  // within the room: no copy
    const qint64 n = quelle.read(bytes.data() + alt, stueck);
    // Cuts off the part not filled; after an error (n = -1) that is the whole piece, so bytes
    // holds what was read before.
    bytes.resize(alt + qMax<qint64>(0, n));
    if (n < 0) return false;
    if (n == 0) return quelle.atEnd() || quelle.isSequential();
    if (zwischendurch) zwischendurch();
  }
}

void encodeAppend(QStringView text, QByteArray& ziel) {
  const qsizetype alt = ziel.size();
  ziel.resize(alt + text.size());
  auto* out = reinterpret_cast<unsigned char*>(ziel.data()) + alt;
  alsBytes(text.utf16(), out, text.size());
}

QByteArray encode(const QString& text) {
  QByteArray b;
  encodeAppend(text, b);
  return b;
}

QString ausLeitungsBytes(const char16_t* bytes, qsizetype anzahl) {
  QString s(anzahl, Qt::Uninitialized);
  auto* out = reinterpret_cast<char16_t*>(s.data());
  for (qsizetype i = 0; i < anzahl; ++i) out[i] = zeichenHier(static_cast<unsigned char>(bytes[i]));
  return s;
}

std::u16string alsLeitungsBytes(QStringView text) {
  std::u16string b(size_t(text.size()), u'\0');
  alsBytes(text.utf16(), b.data(), text.size());
  return b;
}

std::u16string alsLeitungsBytes(QByteArrayView bytes) {
  std::u16string b(size_t(bytes.size()), u'\0');
  // Through quint8, since a signed char 0xE4 would widen to 0xFFE4.
  std::transform(bytes.begin(), bytes.end(), b.begin(), [](char c) { return char16_t(quint8(c)); });
  return b;
}

bool darstellbar(const QString& text) {
  // Stops at the first character without a byte; an empty text passes.
  for (QChar c : text)
    if (byteVon(c.unicode()) < 0) return false;
  return true;
}

} // namespace cp1252
