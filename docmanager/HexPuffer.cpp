/*
 * Holds a file's bytes in memory and serves them as a grid of 16 bytes a row, with one formula
 * mapping row and column to a byte. Loading replaces the whole buffer; typing, pasting and the
 * cell editor overwrite single bytes and never change its length. Text searches use a second copy
 * of the bytes, built when a search needs it and dropped on each change. Characters become bytes
 * through code page 1252, and those without a byte there are refused.
 */
#include "docmanager/HexPuffer.h"

#include "common/HexCodeText.h"
#include "platform/Cp1252.h"
#include "platform/DateiSchreiber.h"

#include <QFile>

namespace {

const char kHexZiffern[] = "0123456789ABCDEF";

QString Hex2(unsigned char b) { return QString(QChar(kHexZiffern[b >> 4])) + QChar(kHexZiffern[b & 15]); }

QString HexMin2(qint64 wert) { return QString::number(wert, 16).toUpper().rightJustified(2, u'0'); }

// Folds only ASCII A to Z, byte by byte, so hit positions stay the same; an "Ä" keeps its case.
void KleinAZ(QByteArray& text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
}

}  // namespace

int ByteVonZeichen(QChar zeichen) { return cp1252::byteVon(zeichen.unicode()); }

// Reads into a local buffer that is swapped in at the end, so each early return leaves the old
// bytes, search copy and typing state as they were. An empty file loads as zero bytes.
bool THexPuffer::LadeDateiInBuffer(const QString& datei, QString* fehler,
                                   const std::function<bool(qint64 gelesen, qint64 gesamt)>& weiter) {
  QFile f(datei);
  if (!f.open(QIODevice::ReadOnly)) {
    if (fehler) *fehler = f.errorString();
    return false;
  }
  const qint64 groesse = f.size();
  if (groesse > kMaxGroesse) {
    if (fehler) *fehler = QStringLiteral("Datei ist zu groß");
    return false;
  }
  // Allocated once at the file's size: no growth while reading, no second copy.
  QByteArray bytes(qsizetype(groesse), Qt::Uninitialized);
  qint64 gelesen = 0;
  // A 10 MiB file comes in pieces of 4, 4 and 2 MiB. weiter runs after the last one too, so a
  // false there still discards the load.
  while (gelesen < groesse) {
    const qint64 n = f.read(bytes.data() + gelesen, qMin(kLeseStueck, groesse - gelesen));
    if (n < 0) {
      if (fehler) *fehler = f.errorString();
      return false;
    }
    if (n == 0) break;  // the file shrank meanwhile
    gelesen += n;
    if (weiter && !weiter(gelesen, groesse)) return false;
  }
  // Cuts off the part that was never filled, which holds uninitialised memory when the file ended
  // early.
  bytes.truncate(qsizetype(gelesen));
  m_bytes = std::move(bytes);
  BufferMemoIsLowerCase = false;
  LastChangeHexPos = -1;
  BufferHEX.clear();
  return true;
}

void THexPuffer::SetzeBytes(const QByteArray& bytes) {
  m_bytes = bytes;
  LastChangeHexPos = -1;
  BufferHEX.clear();
  BufferMemoIsLowerCase = false;
}

// Text column 2 and hex column 18 of row 1 both give 16 + 2 + 1 = 19. Being 1-based leaves 0 free
// for "no byte", and callers subtract 1 to index m_bytes. The end of the data is checked in
// HatByte, not here.
qint64 THexPuffer::Position(int zeile, int spalte) {
  if (zeile < 0 || spalte < 0 || spalte >= kSpalteOffset) return 0;
  return qint64(zeile) * 16 + (spalte % 16) + 1;
}

bool THexPuffer::HatByte(int zeile, int spalte) const {
  const qint64 p = Position(zeile, spalte);
  return p > 0 && p <= m_bytes.size();
}

QChar THexPuffer::AnzeigeZeichen(unsigned char byte) { return byte < 32 ? QChar(u'.') : QChar(cp1252::zeichen(byte)); }

QString THexPuffer::ZellText(int zeile, int spalte) const {
  if (spalte == kSpalteOffset) return QString::number(qint64(zeile) * 16, 16).toUpper().rightJustified(8, u'0');
  if (!HatByte(zeile, spalte)) return {};
  const unsigned char b = uchar(m_bytes[Position(zeile, spalte) - 1]);
  return spalte < kSpaltenText ? QString(AnzeigeZeichen(b)) : Hex2(b);
}

QString THexPuffer::StatusZeile(int zeile, int spalte) const {
  const QString kopf = QStringLiteral("Hexvorschau:");
  if (zeile < 0) return kopf;
  if (spalte == kSpalteOffset) {
    // The offset is 0-based while the cell positions below are 1-based: row 1 shows 16 (hex 10)
    // here, but its first byte reports position 17 (hex 11).
    const qint64 o = qint64(zeile) * 16;
    return QStringLiteral("Hexvorschau: aktuelle Position ist  Dez=") + QString::number(o) + QStringLiteral("  Hex=") +
           HexMin2(o);
  }
  if (!HatByte(zeile, spalte)) return kopf;
  const qint64 p = Position(zeile, spalte);
  const unsigned char b = uchar(m_bytes[p - 1]);
  QString s = QStringLiteral("Hexvorschau: aktuelles Zeichen ist  \"") + AnzeigeZeichen(b) + QStringLiteral("\"    Dez=") +
              QString::number(b) + QStringLiteral("    Hex=") + Hex2(b);
  if (spalte < kSpaltenText)
    s += QStringLiteral("     Position: Dez=") + QString::number(p) + QStringLiteral("   Hex=") + HexMin2(p);
  else
    s += QStringLiteral("      Position: Dez=") + QString::number(p) + QStringLiteral("    Hex=") + HexMin2(p);
  return s;
}

QString THexPuffer::ZeilenLabel(int fokusZeile, int anzahlZeilen) {
  return QStringLiteral("Zeile ") + QString::number(fokusZeile < 0 ? 0 : fokusZeile + 1) + QStringLiteral(" / ") +
         QString::number(anzahlZeilen);
}

void THexPuffer::ByteGeaendert() { BufferHEX.clear(); }

// A text cell takes one character per byte. A hex cell needs two keystrokes: on byte 41, "7" makes
// it 71 and leaves weiter false, then "F" makes it 7F and sets weiter. Control characters and the
// offset column return with no flag set, so without a beep.
THexPuffer::TippErgebnis THexPuffer::Tippe(int zeile, int spalte, QChar zeichen) {
  TippErgebnis e;
  if (zeile < 0 || zeichen.unicode() < 32 || spalte < 0 || spalte >= kSpalteOffset) return e;
  const qint64 p = Position(zeile, spalte);
  if (spalte < kSpaltenText) {
    LastChangeHexPos = -1;
    if (p > m_bytes.size()) return e;
    const int b = ByteVonZeichen(zeichen);
    if (b < 0) {  // no byte in the code page for it
      e.piep = true;
      return e;
    }
    m_bytes[p - 1] = char(b);
    ByteGeaendert();
    e.geaendert = e.weiter = true;
    return e;
  }
  if (p > m_bytes.size()) return e;
  const QChar gross = zeichen.toUpper();
  const int ziffer = QByteArray(kHexZiffern).indexOf(char(gross.unicode() < 128 ? gross.unicode() : 0));
  if (gross.unicode() >= 128 || ziffer < 0 || ziffer > 15) {
    e.piep = true;
    return e;
  }
  unsigned char b = uchar(m_bytes[p - 1]);
  // Compared by position, so a digit typed on another byte starts there with the high half again.
  if (LastChangeHexPos == p) {
    b = uchar((b & 0xF0) | ziffer);
    LastChangeHexPos = -1;
  } else {
    b = uchar((ziffer << 4) | (b & 0x0F));
    LastChangeHexPos = p;
  }
  m_bytes[p - 1] = char(b);
  ByteGeaendert();
  e.geaendert = true;
  e.weiter = LastChangeHexPos == -1;
  return e;
}

bool THexPuffer::Einfuegen(int zeile, int spalte, const QString& text) {
  if (!HatByte(zeile, spalte)) return false;
  const qint64 p = Position(zeile, spalte);
  int b = -1;
  if (spalte < kSpaltenText) {
    if (text.size() != 1) return false;
    b = ByteVonZeichen(text[0]);
  } else {
    if (text.size() != 2) return false;
    bool ok = false;
    b = text.toInt(&ok, 16);
    // toInt accepts a sign, so "+5" would pass as a two-character hex value without this test.
    if (!ok || text.startsWith(u'+') || text.startsWith(u'-')) return false;
  }
  if (b < 0 || b > 255) return false;
  m_bytes[p - 1] = char(b);
  LastChangeHexPos = -1;
  ByteGeaendert();
  return true;
}

bool THexPuffer::Kopieren(int zeile, int spalte, QString& text) const {
  if (!HatByte(zeile, spalte)) return false;
  const unsigned char b = uchar(m_bytes[Position(zeile, spalte) - 1]);
  text = spalte < kSpaltenText ? QString(QChar(cp1252::zeichen(b))) : Hex2(b);
  return true;
}

// Looser than Einfuegen: extra characters are ignored, one hex digit is enough ("A" writes 0A) and
// empty text writes a zero byte.
bool THexPuffer::NeuerText(int zeile, int spalte, const QString& text) {
  if (!HatByte(zeile, spalte)) return false;
  const qint64 p = Position(zeile, spalte);
  int b = 0;
  if (spalte < kSpaltenText) {
    b = text.isEmpty() ? 0 : ByteVonZeichen(text[0]);
    if (b < 0) return false;
  } else if (!text.isEmpty()) {
    bool ok = false;
    const QString ziffern = text.left(2);
    b = ziffern.toInt(&ok, 16);
    if (!ok || ziffern.startsWith(u'+') || ziffern.startsWith(u'-')) return false;
  }
  m_bytes[p - 1] = char(b);
  ByteGeaendert();
  return true;
}

QString THexPuffer::ZeilenKopieren(const QList<int>& zeilen, KopierArt art, const std::function<bool()>& abbruch,
                                   bool* abgebrochen) const {
  if (abgebrochen) *abgebrochen = false;
  // Upper bound per row: 16 characters, a blank, 32 hex digits, a blank, 8 offset digits and the
  // line break make 60; the text forms need 16 + 2 = 18. Writes through ziel are unchecked, so a
  // longer row format must raise these numbers.
  const qsizetype proZeile = art == AnsichtZeile ? 60 : 18;
  QString text;
  text.resize(qMax<qsizetype>(1, zeilen.size()) * proZeile);
  QChar* ziel = text.data();
  qsizetype n = 0;
  const qsizetype laenge = m_bytes.size();
  bool erste = true;
  for (int zeile : zeilen) {
    if (abbruch && abbruch()) {
      if (abgebrochen) *abgebrochen = true;
      return {};
    }
    const qsizetype anfang = qsizetype(zeile) * 16;
    if (zeile < 0 || anfang >= laenge) continue;
    const qsizetype ende = qMin(anfang + 16, laenge);
    // The break goes before a row, so skipped rows leave no empty line and none trails.
    // OriginalText gets no breaks; its rows join directly.
    if (!erste && art != OriginalText) {
      ziel[n++] = u'\r';
      ziel[n++] = u'\n';
    }
    erste = false;
    if (art == OriginalText) {
      for (qsizetype i = anfang; i < ende; ++i) ziel[n++] = QChar(cp1252::zeichen(uchar(m_bytes[i])));
    } else if (art == AnsichtText) {
      for (qsizetype i = anfang; i < ende; ++i) ziel[n++] = AnzeigeZeichen(uchar(m_bytes[i]));
    } else {
      for (qsizetype i = anfang; i < anfang + 16; ++i) ziel[n++] = i < ende ? AnzeigeZeichen(uchar(m_bytes[i])) : QChar(u' ');
      ziel[n++] = u' ';
      for (qsizetype i = anfang; i < anfang + 16; ++i) {
        const unsigned char b = uchar(i < ende ? m_bytes[i] : 0);
        ziel[n++] = i < ende ? QChar(kHexZiffern[b >> 4]) : QChar(u' ');
        ziel[n++] = i < ende ? QChar(kHexZiffern[b & 15]) : QChar(u' ');
      }
      ziel[n++] = u' ';
      // Eight hex digits from the highest down: row 17 starts at 272 and gives 00000110.
      for (int s = 7; s >= 0; --s) ziel[n++] = QChar(kHexZiffern[(anfang >> (4 * s)) & 15]);
    }
  }
  text.truncate(n);
  return text;
}

// Uses the same "." as AnzeigeZeichen, so a row's text as displayed matches its control bytes.
// Each byte stays one byte, so a hit index here is valid in m_bytes too.
void THexPuffer::BaueSuchKopie() {
  BufferHEX = m_bytes;
  for (char& c : BufferHEX)
    if (uchar(c) < 32) c = '.';
  BufferMemoIsLowerCase = false;
}

qint64 THexPuffer::Suche(const QString& findText, qint64 start, bool matchCase, bool wholeWord) {
  if (findText.isEmpty() || start < 0) return -1;
  if (BufferHEX.isEmpty() && !m_bytes.isEmpty()) BaueSuchKopie();
  // "$0D$0A": those bytes exactly, whatever the options say.
  if (findText.size() % 3 == 0) {
    // This form searches m_bytes, since the copy has lost the control bytes. An empty result means
    // plain text, and the search goes on below.
    const QString zeichen = HexTextZuText(findText);
    if (!zeichen.isEmpty()) {
      if (!cp1252::darstellbar(zeichen)) return -1;
      return m_bytes.indexOf(cp1252::encode(zeichen), start);
    }
  }
  const QString text = wholeWord ? findText + u' ' : findText;
  if (!cp1252::darstellbar(text)) return -1;
  QByteArray such = cp1252::encode(text);
  if (!matchCase) {
    // Lower-casing is done in place and kept for later searches, so a search with match case must
    // rebuild the copy from m_bytes to get the capitals back.
    if (!BufferMemoIsLowerCase) {
      KleinAZ(BufferHEX);
      BufferMemoIsLowerCase = true;
    }
    KleinAZ(such);
  } else if (BufferMemoIsLowerCase) {
    BaueSuchKopie();
  }
  return BufferHEX.indexOf(such, start);
}

QString THexPuffer::ZeilenSuchText(int zeile, bool alsHex) const {
  const qsizetype anfang = qsizetype(zeile) * 16;
  if (zeile < 0 || anfang >= m_bytes.size()) return {};
  const QByteArray teil = m_bytes.mid(anfang, 16);
  if (alsHex) return TextZuHexText(cp1252::decode(teil));
  QString s;
  for (char c : teil) s += AnzeigeZeichen(uchar(c));
  return s;
}

bool THexPuffer::Sichern(const QString& datei, QString* fehler) const {
  TDateiSchreiber f(datei);
  // The chain stops at the first failure, so commit runs only after the full length was written.
  if (!f.open(QIODevice::WriteOnly) || f.write(m_bytes) != m_bytes.size() || !f.commit()) {
    if (fehler) *fehler = f.errorString();
    return false;
  }
  return true;
}
