/*
 * Escapes text character by character and appends it to what the caller's buffer already holds, as
 * bytes for RTF and as a QString for XML.
 */
#include "common/RtfText.h"

#include "platform/Cp1252.h"

void RtfTextAnhaengen(const QString& text, QByteArray& aus) {
  for (QChar q : text) {
    const char16_t c = q.unicode();
    switch (c) {
    case u'\\': aus += "\\\\"; continue;
    case u'{': aus += "\\{"; continue;
    case u'}': aus += "\\}"; continue;
    case u'\t': aus += "\\tab "; continue;
    default: break;
    }
    if (c >= 0x20 && c < 0x80) {
      aus += char(c);
      continue;
    }
    const int b = cp1252::byteVon(c);
    if (b >= 0) {
      aus += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
    } else {
      // Signed 16-bit value, '?' for readers without Unicode.
      aus += "\\u" + QByteArray::number(qint16(c)) + '?';
    }
  }
}

void XmlTextAnhaengen(const QString& text, QString& aus) {
  for (QChar q : text) {
    const char16_t c = q.unicode();
    switch (c) {
    case u'&': aus += u"&amp;"; break;
    case u'<': aus += u"&lt;"; break;
    case u'>': aus += u"&gt;"; break;
    case u'"': aus += u"&quot;"; break;
    default:
      // Surrogates pass unchanged, so characters above U+FFFF stay whole.
      if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF)
        aus += QChar(0xFFFD);
      else
        aus += q;
    }
  }
}
