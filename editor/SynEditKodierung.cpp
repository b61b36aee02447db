/*
 * Turns editor text into file bytes and back, choosing the encoding on reading by the mark at the
 * start of the data. DekodiereText tries the encoding whose mark matches and keeps the result only
 * if encoding the text again yields the same bytes; otherwise it reads the whole data, mark
 * included, as Windows-1252. KodiereText is the way back and takes the encoding and the mark flag
 * that were found on reading. Qt's converters do UTF-8 and UTF-16, while UTF-7 is coded here by
 * hand. The functions share only constant tables and keep no state between calls.
 */
#include "editor/SynEditKodierung.h"

#include "platform/Cp1252.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr char kUtf7Bom[] = "+/v8-";
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Characters UTF-7 writes as themselves: set D of RFC 2152 and the white space.
bool Utf7Direkt(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return true;
  switch (c) {
  case u'\'': case u'(': case u')': case u',': case u'-': case u'.': case u'/': case u':': case u'?':
  case u' ': case u'\t': case u'\r': case u'\n':
    return true;
  default:
    return false;
  }
}

int Base64Wert(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Serves UTF-8 as well as UTF-16; with bom the encoder puts the mark before the text.
QByteArray Utf16(QStringView text, QStringConverter::Encoding e, bool bom) {
  QStringEncoder enc(e, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
  return enc.encode(text);
}

// Decodes the bytes after a mark and accepts them only when encoding gives them back.
bool UnicodeGenau(const QByteArray& rest, QStringConverter::Encoding e, QString& text) {
  // Stateless makes a sequence cut off at the end of the data an error; otherwise the decoder
  // would hold it back and wait for more.
  QStringDecoder dec(e, QStringConverter::Flag::Stateless);
  text = dec.decode(rest);
  if (dec.hasError()) return false;
  return Utf16(text, e, false) == rest;
}

// Decoded UTF-16 is taken as a text only when each of its characters could
// stand in one (controls other than tab, line ends, form feed and end of file,
// private and unassigned code points cannot): binary data behind the two bytes
// of a mark decodes without error, but into such characters.
bool IstText(QStringView text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    // A valid pair is judged as one code point and its second half skipped. A surrogate without
    // its partner falls through to the switch, which refuses the text.
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
      const char32_t u = QChar::surrogateToUcs4(c, text[i + 1].unicode());
      ++i;
      if (QChar::isNonCharacter(u) || QChar::category(u) == QChar::Other_NotAssigned) return false;
      continue;
    }
    switch (QChar::category(char32_t(c))) {
    case QChar::Other_Control:
      if (c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f' && c != 0x1A) return false;
      break;
    case QChar::Other_NotAssigned:
    case QChar::Other_PrivateUse:
    case QChar::Other_Surrogate: return false;
    default:
      if (QChar::isNonCharacter(char32_t(c))) return false;
      break;
    }
  }
  return true;
}

} // namespace

QString EncodingName(TSynEncoding encoding) {
  switch (encoding) {
  case seAnsi: return QStringLiteral("Westeurop\u00e4isch (Windows)");
  case seAscii: return QStringLiteral("US-ASCII");
  case seUtf7: return QStringLiteral("Unicode (UTF-7)");
  case seUtf8: return QStringLiteral("Unicode (UTF-8)");
  case seUtf16LE: return QStringLiteral("Unicode");
  case seUtf16BE: return QStringLiteral("Unicode (Big-Endian)");
  case seKeine: break;
  }
  return QString();
}

QByteArray KodiereUtf7(QStringView text) {
  QByteArray aus;
  aus.reserve(text.size() + text.size() / 4);
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    const char16_t c = text[i].unicode();
    if (Utf7Direkt(c)) {
      aus += char(c);
      ++i;
      continue;
    }
    // A plus sign opens a base64 run, so a literal one is written as "+-".
    if (c == u'+') {
      aus += "+-";
      ++i;
      continue;
    }
    // A run of other characters as base64 of their UTF-16 units.
    aus += '+';
    // bits collects UTF-16 units and anzahl counts the bits not yet written. For U+00E4 the
    // sixteen bits give 0 and 14, "AO", and leave the four bits 0100. Bits already written stay
    // above them, and the mask 0x3F drops them.
    quint32 bits = 0;
    int anzahl = 0;
    while (i < n && !Utf7Direkt(text[i].unicode()) && text[i].unicode() != u'+') {
      bits = (bits << 16) | text[i].unicode();
      anzahl += 16;
      while (anzahl >= 6) {
        anzahl -= 6;
        aus += kBase64[(bits >> anzahl) & 0x3F];
      }
      ++i;
    }
    // The remaining two or four bits are filled with zeros on the right: 0100 becomes 010000, "Q",
    // so U+00E4 is written as "+AOQ-".
    if (anzahl > 0) aus += kBase64[(bits << (6 - anzahl)) & 0x3F];
    aus += '-';
  }
  return aus;
}

// On false, text may hold what was decoded up to the faulty place, so the caller has to discard
// it.
bool DekodiereUtf7(const QByteArray& daten, QString& text) {
  text.clear();
  text.reserve(daten.size());
  qsizetype i = 0;
  const qsizetype n = daten.size();
  while (i < n) {
    const char c = daten[i];
    if (static_cast<unsigned char>(c) >= 0x80) return false;
    if (c != '+') {
      text += QChar(char16_t(c));
      ++i;
      continue;
    }
    ++i;
    if (i < n && daten[i] == '-') {
      text += u'+';
      ++i;
      continue;
    }
    quint32 bits = 0;
    int anzahl = 0;
    while (i < n) {
      const int w = Base64Wert(daten[i]);
      if (w < 0) break;
      bits = (bits << 6) | quint32(w);
      anzahl += 6;
      if (anzahl >= 16) {
        anzahl -= 16;
        text += QChar(char16_t((bits >> anzahl) & 0xFFFF));
      }
      ++i;
    }
    // What is left after the last whole unit may only be filling: fewer than six bits, and zero.
    // "AOQ" brings 18 bits, of which 16 make U+00E4 and two zeros remain.
    if (anzahl >= 6 || (bits & ((1u << anzahl) - 1)) != 0) return false;
    // The closing minus belongs to the run and is dropped; another character that ends the run
    // stays and is read as text.
    if (i < n && daten[i] == '-') ++i;
  }
  return true;
}

QByteArray KodiereText(QStringView text, TSynEncoding encoding, bool bom) {
  switch (encoding) {
  case seAscii: {
    QByteArray b(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
      const char16_t c = text[i].unicode();
      // Works by UTF-16 unit, so a character outside the basic plane becomes two question marks.
      b[i] = c < 0x80 ? char(c) : '?';
    }
    return b;
  }
  case seUtf7: return (bom ? QByteArray(kUtf7Bom) : QByteArray()) + KodiereUtf7(text);
  case seUtf8: return Utf16(text, QStringConverter::Utf8, bom);
  case seUtf16LE: return Utf16(text, QStringConverter::Utf16LE, bom);
  case seUtf16BE: return Utf16(text, QStringConverter::Utf16BE, bom);
  case seAnsi:
  case seKeine: break;
  }
  return cp1252::encode(text.toString());
}

namespace {
struct Marke {
  QByteArrayView bytes;
  TSynEncoding encoding;
};
// None of these marks is the beginning of another, so at most one fits and their order has no
// influence.
const Marke kMarken[] = {
    {QByteArrayView("\xEF\xBB\xBF", 3), seUtf8},
    {QByteArrayView("\xFF\xFE", 2), seUtf16LE},
    {QByteArrayView("\xFE\xFF", 2), seUtf16BE},
    {QByteArrayView(kUtf7Bom), seUtf7},
};
} // namespace

bool BeginntMitKodierungsMarke(QByteArrayView daten) {
  for (const Marke& m : kMarken)
    if (daten.startsWith(m.bytes)) return true;
  return false;
}

TDekodierterText DekodiereText(const QByteArray& daten) {
  TDekodierterText d;
  for (const Marke& m : kMarken) {
    if (!daten.startsWith(m.bytes)) continue;
    const QByteArray rest = daten.mid(m.bytes.size());
    bool ok = false;
    switch (m.encoding) {
    case seUtf8: ok = UnicodeGenau(rest, QStringConverter::Utf8, d.text); break;
    case seUtf16LE:
      // UTF-16 needs whole units: FF FE 41 00 is read as "A", while FF FE 41 has an odd rest and
      // goes to the code page.
      ok = rest.size() % 2 == 0 && UnicodeGenau(rest, QStringConverter::Utf16LE, d.text) && IstText(d.text);
      break;
    case seUtf16BE:
      ok = rest.size() % 2 == 0 && UnicodeGenau(rest, QStringConverter::Utf16BE, d.text) && IstText(d.text);
      break;
    // The UTF-7 case. The comparison accepts only the spelling that KodiereUtf7 itself produces,
    // so saving unchanged text gives back the same bytes.
    default: ok = DekodiereUtf7(rest, d.text) && KodiereUtf7(d.text) == rest; break;
    }
    if (ok) {
      d.encoding = m.encoding;
      d.bom = true;
      return d;
    }
    break;
  }
  // Overwrites whatever a failed attempt left in d.text, and decodes the mark's bytes along with
  // the rest.
  d.text = cp1252::decode(daten);
  d.encoding = seAnsi;
  d.bom = false;
  return d;
}
