#include "port/Terminal.h"

#include <Qt>

namespace {
constexpr char16_t kCR = 13, kLF = 10, kTab = 9, kBackspace = 8, kEsc = 27;
constexpr char16_t kHex[] = u"0123456789ABCDEF";

void gruppe(QString& out, QChar marker, char16_t c) {
  out += marker;
  out += QChar(kHex[c >> 4]);
  out += QChar(kHex[c & 15]);
}

// The line end a plain view breaks at: the machine's, or the kind the text holds.
QString gefundenesZeilenende(const QString& text, const QString& zeilenEnde) {
  if (!zeilenEnde.isEmpty() && text.contains(zeilenEnde)) return zeilenEnde;
  QString ende = QStringLiteral("\r\n");
  for (const QString& art : {QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\n\r\r")})
    if (text.contains(art)) ende = art;
  return ende;
}
} // namespace

QString TerminalSichtbar(const QString& text, QChar marker, const QString& zeilenEnde) {
  const bool mitCRLF = text.contains(QStringLiteral("\r\n"));
  const QString umbruch = QStringLiteral("\r\n");
  QString out;
  out.reserve(text.size() + text.size() / 4 + 4);
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = text[i].unicode();
    if (c >= 32) {
      out += QChar(c);
    } else if (c == kCR && i + 1 < n && text[i + 1] == QChar(kLF)) {
      gruppe(out, marker, kCR);
      gruppe(out, marker, kLF);
      out += umbruch;
      ++i;  // the LF is shown with its CR
    } else if (c == kCR || c == kLF) {
      gruppe(out, marker, c);
      if (!mitCRLF) out += umbruch;
    } else {
      gruppe(out, marker, c);
      if (zeilenEnde.size() == 1 && zeilenEnde[0] == QChar(c)) out += umbruch;
    }
  }
  return out;
}

QString ZeilenendenAlsCRLF(const QString& text, const QString& zeilenEnde, QChar marker) {
  const QString ende = gefundenesZeilenende(text, zeilenEnde);
  QString out;
  out.reserve(text.size() + 2);
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n;) {
    if (QStringView(text).mid(i).startsWith(ende)) {
      out += QStringLiteral("\r\n");
      i += ende.size();
      continue;
    }
    const QChar c = text[i++];
    if ((c.unicode() < 32 && c.unicode() != kTab) || c == marker) continue;
    out += c;
  }
  out += QStringLiteral("\r\n");
  return out;
}

QStringList TerminalZeilen(const QString& text) {
  QStringList zeilen;
  qsizetype anfang = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c != QChar(kCR) && c != QChar(kLF)) continue;
    zeilen.append(text.mid(anfang, i - anfang));
    if (c == QChar(kCR) && i + 1 < n && text[i + 1] == QChar(kLF)) ++i;
    anfang = i + 1;
  }
  if (anfang < n || zeilen.isEmpty()) zeilen.append(text.mid(anfang));
  return zeilen;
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
