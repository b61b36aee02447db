#include "platform/Cp1252.h"
#include "platform/Cp1252Datei.h"
#include "platform/GrossSpeicher.h"

#include <QIODevice>

#include <array>

namespace cp1252 {

void grosseTexteAnraten(const QString& text) {
  const std::size_t bytes = std::size_t(text.capacity()) * sizeof(QChar);
  if (bytes >= grossspeicher::GrossSpeicherAb) grossspeicher::GrosseSeitenAnraten(text.constData(), bytes);
}

namespace {

constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Reverse lookup for the 27 characters above U+00FF: a small sorted table.
struct Rueck { char16_t z; unsigned char b; };
constexpr auto kRueck = [] {
  std::array<Rueck, 32> r{};
  for (int i = 0; i < 32; ++i) r[i] = {kHigh[i], static_cast<unsigned char>(0x80 + i)};
  for (int i = 1; i < 32; ++i)
    for (int j = i; j > 0 && r[j - 1].z > r[j].z; --j) {
      Rueck t = r[j]; r[j] = r[j - 1]; r[j - 1] = t;
    }
  return r;
}();

// The exported zeichen() is not inlined in a shared-object build (it could be
// interposed): loops over every byte of the line use this one.
inline char16_t zeichenHier(unsigned char byte) {
  return (byte >= 0x80 && byte < 0xA0) ? kHigh[byte - 0x80] : char16_t(byte);
}

} // namespace

char16_t zeichen(unsigned char byte) { return zeichenHier(byte); }

QByteArrayView utf8(unsigned char byte) {
  struct Form {
    char b[3];
    unsigned char n;
  };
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

int byteVon(char16_t z) {
  if (z < 0x80 || (z >= 0xA0 && z <= 0xFF)) return z;
  int lo = 0, hi = 31;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (kRueck[mid].z == z) return kRueck[mid].b;
    if (kRueck[mid].z < z) lo = mid + 1; else hi = mid - 1;
  }
  return -1;
}

unsigned char byteOder(char16_t z, unsigned char ersatz) {
  int b = byteVon(z);
  return b < 0 ? ersatz : static_cast<unsigned char>(b);
}

QString decode(const char* daten, qsizetype laenge) {
  QString s(laenge, Qt::Uninitialized);
  grosseTexteAnraten(s);
  auto* out = reinterpret_cast<char16_t*>(s.data());
  const auto* in = reinterpret_cast<const unsigned char*>(daten);
  for (qsizetype i = 0; i < laenge; ++i) out[i] = zeichenHier(in[i]);
  return s;
}

bool decodeGelesen(QIODevice& quelle, QString& text) {
  constexpr qint64 kStueck = 1 << 20;
  const qint64 groesse = quelle.isSequential() ? 0 : qMax<qint64>(0, quelle.size() - quelle.pos());
  text.clear();
  text.reserve(groesse);
  grosseTexteAnraten(text);
  QByteArray stueck(kStueck, Qt::Uninitialized);
  for (;;) {
    const qint64 n = quelle.read(stueck.data(), kStueck);
    if (n < 0) return false;
    if (n == 0) return quelle.atEnd() || quelle.isSequential();
    const qsizetype alt = text.size();
    text.resize(alt + n);
    auto* out = reinterpret_cast<char16_t*>(text.data()) + alt;
    const auto* in = reinterpret_cast<const unsigned char*>(stueck.constData());
    for (qint64 i = 0; i < n; ++i) out[i] = zeichenHier(in[i]);
  }
}

void encodeAppend(QStringView text, QByteArray& ziel) {
  const qsizetype alt = ziel.size();
  ziel.resize(alt + text.size());
  auto* out = reinterpret_cast<unsigned char*>(ziel.data()) + alt;
  const char16_t* in = text.utf16();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t z = in[i];
    // Below 0x80 and from 0xA0 to 0xFF the code page is Latin-1; only the
    // rest needs the table.
    out[i] = (z < 0x80 || (z >= 0xA0 && z <= 0xFF)) ? static_cast<unsigned char>(z) : byteOder(z);
  }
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
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t z = text[i].unicode();
    b[size_t(i)] = z < 0x80 ? z : byteOder(z);
  }
  return b;
}

bool darstellbar(const QString& text) {
  for (QChar c : text)
    if (byteVon(c.unicode()) < 0) return false;
  return true;
}

} // namespace cp1252
