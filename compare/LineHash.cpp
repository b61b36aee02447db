#include "compare/LineHash.h"

#include <QLocale>

#include <zlib.h>

quint32 BufferCrc32(const void* buffer, qint32 count) {
  if (count <= 0 || !buffer) return 0;
  return quint32(crc32(0L, static_cast<const Bytef*>(buffer), uInt(count)));
}

namespace {
bool IstLeerraum(QChar c) {
  const char16_t u = c.unicode();
  if (u <= 0xFF) return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x85 || u == 0xA0;
  switch (c.category()) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return true;
    default:
      return false;
  }
}

// The general way: the worked text as a string and its UTF-8 bytes.
quint32 HashUeberKopie(QStringView text, bool IgnoreCase, bool IgnoreWhiteSpace) {
  QString arbeit;
  arbeit.reserve(text.size());
  for (QChar c : text)
    if (!IgnoreWhiteSpace || !IstLeerraum(c)) arbeit.append(c);
  if (arbeit.isEmpty()) return 0;
  if (IgnoreCase) arbeit = QLocale().toLower(arbeit);
  const QByteArray utf8 = arbeit.toUtf8();
  return quint32(crc32_z(0L, reinterpret_cast<const Bytef*>(utf8.constData()), z_size_t(utf8.size())));
}
} // namespace

// Lines of ASCII (nearly every NC line) are hashed from a small buffer on the
// stack, with no string made; anything else takes the general way.
quint32 LineHash(QStringView text, bool IgnoreCase, bool IgnoreWhiteSpace) {
  if (IgnoreCase) return HashUeberKopie(text, IgnoreCase, IgnoreWhiteSpace);
  Bytef puffer[512];
  uLong crc = 0;
  int n = 0;
  bool etwas = false;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= 0x80) return HashUeberKopie(text, IgnoreCase, IgnoreWhiteSpace);
    if (IgnoreWhiteSpace && IstLeerraum(c)) continue;
    puffer[n++] = Bytef(u);
    etwas = true;
    if (n == int(sizeof puffer)) {
      crc = crc32(crc, puffer, uInt(n));
      n = 0;
    }
  }
  if (!etwas) return 0;
  return quint32(crc32(crc, puffer, uInt(n)));
}
