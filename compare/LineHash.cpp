#include "compare/LineHash.h"

#include "platform/Cp1252.h"

#include <QIODevice>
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

QList<quintptr> LineHashesVonText(QStringView text, bool IgnoreCase, bool IgnoreWhiteSpace) {
  QList<quintptr> h;
  const qsizetype n = text.size();
  const char16_t* p = text.utf16();
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = p[i];
    if (c != u'\n' && c != u'\r') continue;
    h.append(LineHash(text.mid(start, i - start), IgnoreCase, IgnoreWhiteSpace));
    if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) h.append(LineHash(text.mid(start), IgnoreCase, IgnoreWhiteSpace));
  return h;
}

void TZeilenHashes::ZeileZu() {
  m_hashes.append(m_crc);
  m_crc = 0;
  m_zeileOffen = false;
}

void TZeilenHashes::Weiter(const char* daten, qsizetype laenge) {
  const auto* p = reinterpret_cast<const unsigned char*>(daten);
  const auto* ende = p + laenge;
  if (m_nachCR && p < ende) {
    m_nachCR = false;
    if (*p == '\n') ++p;
  }
  while (p < ende) {
    // ASCII up to the next break or high byte goes to the checksum as it stands.
    const unsigned char* q = p;
    while (q < ende && *q != '\n' && *q != '\r' && *q < 0x80) ++q;
    if (q > p) {
      m_crc = quint32(crc32(m_crc, p, uInt(q - p)));
      m_zeileOffen = true;
    }
    if (q == ende) break;
    if (*q >= 0x80) {
      const QByteArrayView f = cp1252::utf8(*q);
      m_crc = quint32(crc32(m_crc, reinterpret_cast<const Bytef*>(f.data()), uInt(f.size())));
      m_zeileOffen = true;
      p = q + 1;
      continue;
    }
    ZeileZu();
    p = q + 1;
    if (*q == '\r') {
      if (p == ende) m_nachCR = true;
      else if (*p == '\n') ++p;
    }
  }
}

QList<quintptr> TZeilenHashes::Ende() {
  if (m_zeileOffen) ZeileZu();
  m_nachCR = false;
  return std::move(m_hashes);
}

bool LineHashesVonGeraet(QIODevice& quelle, QList<quintptr>& hashes) {
  constexpr qint64 kStueck = 1 << 20;
  QByteArray stueck(kStueck, Qt::Uninitialized);
  TZeilenHashes z;
  for (;;) {
    const qint64 n = quelle.read(stueck.data(), kStueck);
    if (n < 0) {
      hashes = z.Ende();
      return false;
    }
    if (n == 0) break;
    z.Weiter(stueck.constData(), n);
  }
  hashes = z.Ende();
  return true;
}
