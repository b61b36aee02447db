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
} // namespace

quint32 LineHash(const QString& text, bool IgnoreCase, bool IgnoreWhiteSpace) {
  QString arbeit;
  if (IgnoreWhiteSpace) {
    arbeit.reserve(text.size());
    for (QChar c : text)
      if (!IstLeerraum(c)) arbeit.append(c);
  } else {
    arbeit = text;
  }
  if (arbeit.isEmpty()) return 0;
  if (IgnoreCase) arbeit = QLocale().toLower(arbeit);
  const QByteArray utf8 = arbeit.toUtf8();
  return quint32(crc32_z(0L, reinterpret_cast<const Bytef*>(utf8.constData()), z_size_t(utf8.size())));
}
