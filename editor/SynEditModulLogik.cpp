/*
 * Holds the editor module's rules that need no window: matching files to highlighter filters,
 * status bar and menu texts, rows of the encoding list, text functions, font styles as text and
 * window placement. The functions work on their arguments alone and keep no state, apart from
 * constant lists built on first use. EncodingTexte, EncodingZeile and EncodingDerZeile belong
 * together through the order of the rows.
 */
#include "editor/SynEditModulLogik.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

// Returns the last dot and what follows, so "a.tar.gz" gives ".gz". A path separator ends the
// search, so a dot in a folder name does not count.
QString DateiExtension(const QString& dateiName) {
  for (qsizetype i = dateiName.size() - 1; i >= 0; --i) {
    const QChar c = dateiName[i];
    if (c == u'.') return dateiName.mid(i);
    if (c == u'/' || c == u'\\' || c == u':') break;
  }
  return QString();
}

bool FilterBeanspruchtExtension(const QString& filter, const QString& extension) {
  const QString f = filter.toLower();
  const qsizetype strich = f.indexOf(u'|');
  if (strich < 0 || extension.isEmpty()) return false;
  const QStringView muster = QStringView(f).mid(strich + 1);
  const QString ext = extension.toLower();
  const qsizetype pos = muster.indexOf(ext);
  if (pos < 0) return false;
  const qsizetype danach = pos + ext.size();
  // The hit must end at a semicolon or at the end of the patterns: ".h" fits "*.h;*.cpp", but ".c"
  // does not fit "*.cpp", where a "p" follows.
  return danach == muster.size() || muster[danach] == u';';
}

// The first filter that claims the extension wins, so the order of the list decides; -1 means
// none.
int HighlighterIndexFuerDatei(const QStringList& filter, const QString& dateiName) {
  if (dateiName.isEmpty()) return -1;
  const QString ext = DateiExtension(dateiName);
  if (ext.isEmpty()) return -1;
  for (int i = 0; i < filter.size(); ++i)
    if (FilterBeanspruchtExtension(filter[i], ext)) return i;
  return -1;
}

QString StatusPositionText(int zeile, int zeilen, int spalte) {
  if (zeile <= 0 || spalte <= 0) return QString();
  // The line is right-aligned to five places, the line count and the column are filled on the
  // right, so the text keeps its width while the numbers are small.
  return QStringLiteral(" %1:%2 %3")
      .arg(zeile, 5)
      .arg(QString::number(zeilen).leftJustified(5))
      .arg(QString::number(spalte).leftJustified(3));
}

QString StatusEncodingText(const QString& encodingName) {
  QString s = encodingName;
  const qsizetype auf = s.indexOf(u'(');
  if (auf >= 0) {
    // "Unicode (UTF-8)" becomes "UTF-8"; a name without a bracket, such as "US-ASCII", stays
    // whole.
    s = s.mid(auf + 1, 100);
    const qsizetype zu = s.indexOf(u')');
    if (zu >= 0) s = s.left(zu);
  }
  return s;
}

const QStringList& EncodingTexte() {
  static const QStringList t = {
      QStringLiteral("ANSI"),
      QStringLiteral("ASCII"),
      QStringLiteral("UTF-7"),
      QStringLiteral("UTF-8"),
      QStringLiteral("UTF-16 Unicode"),
      QStringLiteral("UTF-16 Big-endian Unicode"),
      QStringLiteral("UTF-7 ohne BOM"),
      QStringLiteral("UTF-8 ohne BOM"),
      QStringLiteral("UTF-16 Unicode ohne BOM"),
      QStringLiteral("UTF-16 Big-endian Unicode ohne BOM"),
  };
  return t;
}

const QStringList& FileFormatTexte() {
  static const QStringList t = {
      QStringLiteral("Win = CR+LF"),    QStringLiteral("Unix = LF"),      QStringLiteral("Mac = CR"),
      QStringLiteral("Unicode = LS"),   QStringLiteral("CNC = LF+CR+CR"), QStringLiteral("Kein Format"),
  };
  return t;
}

int EncodingZeile(TSynEncoding encoding, bool bom) {
  int zeile = 0;
  switch (encoding) {
  case seAscii: zeile = 1; break;
  case seUtf7: zeile = 2; break;
  case seUtf8: zeile = 3; break;
  case seUtf16LE: zeile = 4; break;
  case seUtf16BE: zeile = 5; break;
  default: zeile = 0; break;
  }
  // The rows without a mark repeat rows 2 to 5 four places further down: UTF-8 moves from 3 to 7.
  // ANSI and ASCII have one row each.
  if (!bom && zeile >= 2) zeile += 4;
  return zeile;
}

TSynEncoding EncodingDerZeile(int zeile, bool& bom) {
  // Rows 0 and 1 report a mark as well, which KodiereText ignores for ANSI and ASCII.
  bom = !(zeile >= 6 && zeile <= 9);
  switch (zeile) {
  case 1: return seAscii;
  case 2: case 6: return seUtf7;
  case 3: case 7: return seUtf8;
  case 4: case 8: return seUtf16LE;
  case 5: case 9: return seUtf16BE;
  default: return seAnsi;
  }
}

QString TextFunktion(int tag, const QString& s, const QString& t) {
  QString r = s;
  switch (tag) {
  case tfUmbruchInZeichen: return r.replace(kCrLf, t);
  // An empty search text would match at every position, so the text is returned unchanged.
  case tfZeichenInUmbruch: return t.isEmpty() ? r : r.replace(t, kCrLf);
  case tfUmbruchVorZeichen: return t.isEmpty() ? r : r.replace(t, kCrLf + t);
  case tfUmbruchNachZeichen: return t.isEmpty() ? r : r.replace(t, t + kCrLf);
  case tfZeichenAmZeilenende: return r.replace(kCrLf, t + kCrLf);
  // The first line has no break before it and gets its prefix separately: "a", CR+LF, "b" with "-"
  // becomes "-a", CR+LF, "-b".
  case tfZeichenAmZeilenanfang: return t + r.replace(kCrLf, kCrLf + t);
  default: return r;
  }
}

QString SteuerzeichenEintrag(int code) {
  static const char* const kNamen[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
                                         "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                         "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  if (code < 0 || code > 31) return QString();
  // Code 31 gives "US", "31" and "1F" separated by tabs. The character itself is added last, after
  // the conversion to capitals.
  return QStringLiteral("%1\t%2\t%3\t")
             .arg(QLatin1String(kNamen[code]))
             .arg(code)
             .arg(code, 2, 16, QLatin1Char('0'))
             .toUpper() +
         QChar(char16_t(code));
}

QString FontStyleText(TFontStyles stil) {
  QString s = QStringLiteral("[");
  if (stil & fsBold) s += QStringLiteral("fsBold,");
  if (stil & fsItalic) s += QStringLiteral("fsItalic,");
  if (stil & fsUnderline) s += QStringLiteral("fsUnderline,");
  if (stil & fsStrikeOut) s += QStringLiteral("fsStrikeOut,");
  // The comma after the last style stays, as in "[fsBold,]"; FontStyleAusText only looks for the
  // names and is not disturbed by it.
  return s + u']';
}

TFontStyles FontStyleAusText(const QString& text) {
  TFontStyles stil = 0;
  if (text.contains(QStringLiteral("fsBold"))) stil |= fsBold;
  if (text.contains(QStringLiteral("fsItalic"))) stil |= fsItalic;
  if (text.contains(QStringLiteral("fsUnderline"))) stil |= fsUnderline;
  if (text.contains(QStringLiteral("fsStrikeOut"))) stil |= fsStrikeOut;
  return stil;
}

QPoint PlatziereImMonitor(QPoint pos, QSize groesse, const QRect& monitor) {
  int x = pos.x(), y = pos.y();
  if (y < monitor.top()) y = monitor.top();
  // QRect::right() would be one less than this edge. At a width of 1920, a window 300 wide at x
  // 1800 moves to 1620.
  const int rechts = monitor.left() + monitor.width();
  if (x + groesse.width() > rechts) x = rechts - groesse.width();
  // Checked last, so a window wider than the monitor keeps its left edge visible.
  if (x < monitor.left()) x = monitor.left();
  return {x, y};
}
