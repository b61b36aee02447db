/*
 * Turns received text into what the terminal displays and typed keys into the characters to send,
 * keeping no state between calls. The three text converters write through a raw pointer into a
 * string allocated uninitialised at its worst-case length, then cut it to what was written, so any
 * added output must fit that bound. Key handling tells from the text left of the caret whether a
 * typed character completes a hex code.
 */
#include "port/Terminal.h"

#include <Qt>

namespace {
constexpr char16_t kCR = 13, kLF = 10, kTab = 9, kBackspace = 8, kEsc = 27;
// Indexed with c >> 4 in gruppe, so c must stay below 256; the callers pass control characters
// below 32.
constexpr char16_t kHex[] = u"0123456789ABCDEF";

// Writes marker + two hex digits at z and returns the position behind them.
char16_t* gruppe(char16_t* z, QChar marker, char16_t c) {
  *z++ = marker.unicode();
  *z++ = kHex[c >> 4];
  *z++ = kHex[c & 15];
  return z;
}

char16_t* umbruch(char16_t* z) {
  *z++ = kCR;
  *z++ = kLF;
  return z;
}

// The line end a plain view breaks at: the machine's, or the kind the text holds.
QString gefundenesZeilenende(const QString& text, const QString& zeilenEnde) {
  if (!zeilenEnde.isEmpty() && text.contains(zeilenEnde)) return zeilenEnde;
  QString ende = QStringLiteral("\r\n");
  // The last match wins, so CR LF comes after the single characters it contains: "A\r\nB" matches
  // CR, then LF, and ends as CR LF.
  for (const QString& art : {QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\n\r\r")})
    if (text.contains(art)) ende = art;
  return ende;
}
} // namespace

QString TerminalSichtbar(const QString& text, QChar marker, const QString& zeilenEnde) {
  const bool mitCRLF = text.contains(QStringLiteral("\r\n"));
  // 0xFFFF means no single-character line end; it cannot match, as only codes below 32 are
  // compared with it.
  const char16_t einzeln = zeilenEnde.size() == 1 ? zeilenEnde[0].unicode() : 0xFFFF;
  // A character becomes at most five: a group and a line break.
  QString out(text.size() * 5 + 1, Qt::Uninitialized);
  char16_t* z = reinterpret_cast<char16_t*>(out.data());
  const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
  const char16_t* const ende = p + text.size();
  while (p < ende) {
    const char16_t c = *p++;
    if (c >= 32) {
      *z++ = c;
    } else if (c == kCR && p < ende && *p == kLF) {
      z = umbruch(gruppe(gruppe(z, marker, kCR), marker, kLF));
      ++p;  // the LF is shown with its CR
    } else if (c == kCR || c == kLF) {
      z = gruppe(z, marker, c);
      // In a chunk that has a CR LF, a lone CR or LF is shown but breaks nothing: "\r\r\n" gives
      // one break, not two.
      if (!mitCRLF) z = umbruch(z);
    } else {
      z = gruppe(z, marker, c);
      if (c == einzeln) z = umbruch(z);
    }
  }
  out.truncate(z - reinterpret_cast<char16_t*>(out.data()));
  return out;
}

QString ZeilenendenAlsCRLF(const QString& text, const QString& zeilenEnde, QChar marker) {
  const QString ende = gefundenesZeilenende(text, zeilenEnde);
  const char16_t erstes = ende[0].unicode();
  // One character gives at most two, when a one-character line end becomes CR LF; the extra two
  // are for the closing break.
  QString out(text.size() * 2 + 2, Qt::Uninitialized);
  char16_t* z = reinterpret_cast<char16_t*>(out.data());
  const QStringView rest(text);
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n;) {
    const char16_t c = rest[i].unicode();
    // Tested before the control-character filter below, which would drop the line end. With CR as
    // the line end, a stray LF is dropped there.
    if (c == erstes && rest.mid(i, ende.size()) == ende) {
      z = umbruch(z);
      i += ende.size();
      continue;
    }
    ++i;
    if ((c < 32 && c != kTab) || c == marker.unicode()) continue;
    *z++ = c;
  }
  z = umbruch(z);
  out.truncate(z - reinterpret_cast<char16_t*>(out.data()));
  return out;
}

QString TerminalZeilenText(const QString& text) {
  QString out(text.size(), Qt::Uninitialized);
  char16_t* z = reinterpret_cast<char16_t*>(out.data());
  const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
  const char16_t* const ende = p + text.size();
  while (p < ende) {
    const char16_t c = *p++;
    if (c != kCR && c != kLF) {
      *z++ = c;
      continue;
    }
    if (c == kCR && p < ende && *p == kLF) ++p;
    if (p < ende) *z++ = u'\n';  // a break at the very end adds no line
  }
  out.truncate(z - reinterpret_cast<char16_t*>(out.data()));
  return out;
}

QString TerminalPositionText(int spalte, int zeile, int zeilen) {
  return QStringLiteral("Sp: %1  Ze: %2/%3").arg(spalte + 1, 3).arg(zeile + 1, 4).arg(zeilen);
}

TerminalTaste TerminalTastendruck(QChar zeichen, bool strg, bool sonderTastenSenden, QChar marker,
                                  const QString& links, const QString& zeilenEnde,
                                  const std::function<QString(const QString&)>& hexZuText) {
  TerminalTaste t;
  if (zeichen == marker) return t;
  if (strg && !sonderTastenSenden) return t;
  if (zeichen == QChar(kBackspace) && !sonderTastenSenden) return t;
  // Enter comes before the hex check, so it sends the line end even behind an unfinished code.
  if (zeichen == QChar(kCR)) {
    t.senden = zeilenEnde;
    t.zeileMerken = true;
    return t;
  }
  const qsizetype n = links.size();
  if (n >= 1 && links[n - 1] == marker) return t;  // the first hex digit of a code
  if (n >= 2 && links[n - 2] == marker) {
    // The second digit completes the code; a code that is no hex number sends nothing.
    const QString ziffern = QString(links[n - 1]) + zeichen;
    const QString text = hexZuText(marker + ziffern);
    // A blank also means failure, so it counts only for the digits 20. With links ending in the
    // marker and 4, typing 1 asks for code 41.
    if (text == QStringLiteral(" ") && ziffern != QStringLiteral("20")) return t;
    t.senden = text;
    return t;
  }
  t.senden = zeichen;
  return t;
}

QString TerminalCursorTaste(int qtTaste) {
  const QString esc = QString(QChar(kEsc));
  switch (qtTaste) {
  case Qt::Key_End: return esc + QStringLiteral("[K");
  case Qt::Key_Home: return esc + QStringLiteral("[H");
  case Qt::Key_Left: return esc + QStringLiteral("[D");
  case Qt::Key_Up: return esc + QStringLiteral("[A");
  case Qt::Key_Right: return esc + QStringLiteral("[C");
  case Qt::Key_Down: return esc + QStringLiteral("[B");
  default: return QString();
  }
}
