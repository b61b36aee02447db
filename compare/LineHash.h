#pragma once
// Every compare works on 32-bit hashes of lines, words and tree nodes: two
// texts count as equal exactly when their hashes are equal.
#include <QString>
#include <QStringView>
#include <QtGlobal>

// CRC-32 (ISO-HDLC, as zlib and Ethernet); 0 when count <= 0.
quint32 BufferCrc32(const void* buffer, qint32 count);

// CRC-32 of the UTF-8 bytes of the text after the options: white space
// removed, then lower-cased by the default locale. Empty text gives 0.
quint32 LineHash(QStringView text, bool IgnoreCase = false, bool IgnoreWhiteSpace = false);
inline quint32 LineHash(const QString& text, bool IgnoreCase = false, bool IgnoreWhiteSpace = false) {
  return LineHash(QStringView(text), IgnoreCase, IgnoreWhiteSpace);
}
