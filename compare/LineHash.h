#pragma once
// Every compare works on 32-bit hashes of lines, words and tree nodes: two
// texts count as equal exactly when their hashes are equal.
#include <QString>
#include <QStringView>
#include <QList>
#include <QtGlobal>

class QIODevice;

// CRC-32 (ISO-HDLC, as zlib and Ethernet); 0 when count <= 0.
quint32 BufferCrc32(const void* buffer, qint32 count);

// CRC-32 of the UTF-8 bytes of the text after the options: white space
// removed, then lower-cased by the default locale. Empty text gives 0.
quint32 LineHash(QStringView text, bool IgnoreCase = false, bool IgnoreWhiteSpace = false);
inline quint32 LineHash(const QString& text, bool IgnoreCase = false, bool IgnoreWhiteSpace = false) {
  return LineHash(QStringView(text), IgnoreCase, IgnoreWhiteSpace);
}

// The hashes of a text's lines, a hash list of the engine, read straight
// from the text with no string per line: lines end at CR LF, LF or CR; a
// break at the very end opens no further line.
QList<quintptr> LineHashesVonText(QStringView text, bool IgnoreCase = false, bool IgnoreWhiteSpace = false);

// The hashes of the lines of Windows-1252 bytes, each equal to LineHash of the
// decoded line (no options), read piece by piece with no text made: lines end
// at CR LF, LF or CR, and a break at the very end opens no further line.
class TZeilenHashes {
public:
  void Weiter(const char* daten, qsizetype laenge);
  // The hashes of all lines, the last one included.
  QList<quintptr> Ende();

private:
  void ZeileZu();
  QList<quintptr> m_hashes;
  quint32 m_crc = 0;
  bool m_zeileOffen = false;
  bool m_nachCR = false;
};

// Reads the device to its end; false on a read error.
bool LineHashesVonGeraet(QIODevice& quelle, QList<quintptr>& hashes);
