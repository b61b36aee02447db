/*
 * Parses INI text into a vector of sections, each with a vector of lines, and answers reads and
 * writes from that memory alone. Reload decodes the bytes, splits them into lines and passes them
 * to SetStrings; UpdateFile takes the lines back from GetStrings, encodes them and writes the
 * file. Typed reads and writes go through ReadString and WriteString plus the number conversions.
 * Edits reach the disk only through UpdateFile, and m_geaendert records that something changed
 * since loading or saving.
 */
#include "platform/MemIniFile.h"

#include "platform/Cp1252.h"
#include "platform/DateiSchreiber.h"

#include <QFile>
#include <cmath>

namespace {
bool gleich(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
}

// On false, wert keeps its old value. Blanks are skipped only in front, so "12 " fails while " 12"
// gives 12.
bool DelphiTextZuInt(const QString& text, int& wert) {
  QString t = text;
  int i = 0;
  while (i < t.size() && t[i] == u' ') ++i;
  bool negativ = false;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negativ = t[i++] == u'-';
  int basis = 10;
  if (i < t.size() && t[i] == u'$') { basis = 16; ++i; }
  else if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) { basis = 16; i += 2; }
  // A sign or a hex prefix with no digit after it, such as "-" or "$", is no number.
  if (i >= t.size()) return false;
  qint64 v = 0;
  for (; i < t.size(); ++i) {
    const int d = QChar(t[i]).isDigit() && t[i].unicode() < 128 ? t[i].unicode() - '0'
                : (basis == 16 && t[i].toLower() >= u'a' && t[i].toLower() <= u'f') ? t[i].toLower().unicode() - 'a' + 10
                : -1;
    if (d < 0) return false;
    v = v * basis + d;
    // Stops long input early, so that v cannot overflow its 64 bits however many digits follow.
    if (v > 0x1FFFFFFFFLL) return false;
  }
  if (basis == 16) {
    if (v > 0xFFFFFFFFLL) return false;
    // "$FFFFFFFF" passes through quint32 and gives -1.
    wert = static_cast<int>(static_cast<quint32>(v));  // hex may set the sign bit
    if (negativ) wert = -wert;
    return true;
  }
  // The sign is applied in 64 bits before the range check, so "-2147483648" is accepted and
  // "2147483648" is not.
  if (negativ) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  wert = static_cast<int>(v);
  return true;
}

bool DelphiTextZuFloat(const QString& text, double& wert) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  for (QChar c : t)
    if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E')) return false;
  bool ok = false;
  const double v = t.toDouble(&ok);  // QString::toDouble is locale-independent ('.')
  if (!ok || !std::isfinite(v)) return false;
  wert = v;
  return true;
}

// Rewrites Qt's exponent: "1e+20" becomes "1E20" and "1e-05" becomes "1E-5", the plus and the
// leading zeros dropped. Text without an exponent is returned as Qt made it.
QString DelphiFloatZuText(double wert) {
  QString s = QString::number(wert, 'g', 15);
  const qsizetype e = s.indexOf(u'e');
  if (e < 0) return s;
  QString mantisse = s.left(e);
  QString exponent = s.mid(e + 1);
  const bool negativ = exponent.startsWith(u'-');
  if (exponent.startsWith(u'+') || negativ) exponent.remove(0, 1);
  while (exponent.size() > 1 && exponent.startsWith(u'0')) exponent.remove(0, 1);
  return mantisse + u'E' + (negativ ? QStringLiteral("-") : QString()) + exponent;
}

TMemIniFile::TMemIniFile(const QString& dateiName) : m_dateiName(dateiName) {
  if (!dateiName.isEmpty()) Reload();
}

void TMemIniFile::Rename(const QString& dateiName, bool neuLaden) {
  m_dateiName = dateiName;
  if (neuLaden) Reload();
}

void TMemIniFile::Reload() {
  Clear();
  // Reset here so that the mark of a file read earlier does not decide how this one is written.
  m_utf8 = false;
  QFile f(m_dateiName);
  if (m_dateiName.isEmpty() || !f.open(QIODevice::ReadOnly)) return;
  const QByteArray daten = f.readAll();
  QString text;
  if (daten.startsWith("\xEF\xBB\xBF")) {
    m_utf8 = true;
    text = QString::fromUtf8(daten.mid(3));
  } else {
    text = cp1252::decode(daten);
  }
  QStringList zeilen;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      zeilen.append(text.mid(start, i - start));
      // CR LF counts as one break, a lone CR or LF as one too; without the skip each CR LF would
      // yield an extra empty line.
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  // Keeps a last line that has no line break after it.
  if (start < text.size()) zeilen.append(text.mid(start));
  SetStrings(zeilen);
  // SetStrings has just marked the content as changed, but it now equals the file.
  m_geaendert = false;
}

// Blank lines and ';' comments are dropped here, so a later UpdateFile does not write them back. A
// section name that occurs twice makes two entries.
void TMemIniFile::SetStrings(const QStringList& zeilen) {
  Clear();
  Abschnitt* aktuell = nullptr;
  for (const QString& roh : zeilen) {
    const QString s = roh.trimmed();
    if (s.isEmpty() || s.startsWith(u';')) continue;
    if (s.startsWith(u'[') && s.endsWith(u']')) {
      m_abschnitte.push_back({s.mid(1, s.size() - 2).trimmed(), {}});
      // Points into the vector, which may move its elements on push_back, so it is taken anew
      // after every insertion.
      aktuell = &m_abschnitte.back();
      continue;
    }
    if (!aktuell) continue;  // lines before the first section are not part of any
    // Splits at the first '=', so "a=b=c" is key "a" with value "b=c". A line starting with '='
    // has no key and is kept whole, out of reach of key lookups.
    const qsizetype gl = s.indexOf(u'=');
    if (gl > 0)
      aktuell->zeilen.push_back({s.left(gl).trimmed(), s.mid(gl + 1).trimmed(), true});
    else
      aktuell->zeilen.push_back({s, QString(), false});
  }
  m_geaendert = true;
}

QStringList TMemIniFile::GetStrings() const {
  QStringList out;
  for (const Abschnitt& a : m_abschnitte) {
    out.append(u'[' + a.name + u']');
    for (const Zeile& z : a.zeilen) out.append(z.mitGleich ? z.name + u'=' + z.wert : z.name);
    out.append(QString());
  }
  return out;
}

bool TMemIniFile::UpdateFile(QString* fehler) {
  QString text;
  for (const QString& z : GetStrings()) {
    text += z;
    text += QLatin1String("\r\n");
  }
  TDateiSchreiber f(m_dateiName);
  if (!f.open(QIODevice::WriteOnly)) {
    if (fehler) *fehler = f.errorString();
    return false;
  }
  f.write(m_utf8 ? QByteArray("\xEF\xBB\xBF") + text.toUtf8() : cp1252::encode(text));
  if (!f.commit()) {
    if (fehler) *fehler = f.errorString();
    return false;
  }
  // Reached only after a successful commit; a failed save leaves the changed mark as it was.
  m_geaendert = false;
  return true;
}

void TMemIniFile::Clear() {
  m_abschnitte.clear();
  m_geaendert = true;
}

// Returns the first section of that name; later duplicates are not seen by reads or writes but
// stay in the output.
const TMemIniFile::Abschnitt* TMemIniFile::finde(const QString& section) const {
  for (const Abschnitt& a : m_abschnitte)
    if (gleich(a.name, section)) return &a;
  return nullptr;
}

TMemIniFile::Abschnitt* TMemIniFile::finde(const QString& section) {
  return const_cast<Abschnitt*>(std::as_const(*this).finde(section));
}

// Creates a missing section at the end. The reference holds only until sections are next added or
// removed.
TMemIniFile::Abschnitt& TMemIniFile::hole(const QString& section) {
  if (Abschnitt* a = finde(section)) return *a;
  m_abschnitte.push_back({section, {}});
  return m_abschnitte.back();
}

const TMemIniFile::Zeile* TMemIniFile::findeZeile(const Abschnitt& a, const QString& ident) {
  for (const Zeile& z : a.zeilen)
    if (z.mitGleich && gleich(z.name, ident)) return &z;
  return nullptr;
}

QString TMemIniFile::ReadString(const QString& section, const QString& ident, const QString& def) const {
  const Abschnitt* a = finde(section);
  if (!a) return def;
  const Zeile* z = findeZeile(*a, ident);
  return z ? z->wert : def;
}

void TMemIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
  Abschnitt& a = hole(section);
  m_geaendert = true;
  // Changes the first match in place, so its position stays; the key takes on the caller's
  // spelling, and later duplicates are untouched.
  if (auto* z = const_cast<Zeile*>(findeZeile(a, ident))) {
    z->name = ident;
    z->wert = value;
    return;
  }
  a.zeilen.push_back({ident, value, true});
}

// A missing key reads as empty text, which the conversion refuses, so missing and malformed values
// both give def.
int TMemIniFile::ReadInteger(const QString& section, const QString& ident, int def) const {
  int v = def;
  return DelphiTextZuInt(ReadString(section, ident, QString()), v) ? v : def;
}

void TMemIniFile::WriteInteger(const QString& section, const QString& ident, int value) {
  WriteString(section, ident, QString::number(value));
}

// Any integer other than 0 is true; text such as "yes" is no integer and gives def.
bool TMemIniFile::ReadBool(const QString& section, const QString& ident, bool def) const {
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
  WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TMemIniFile::ReadFloat(const QString& section, const QString& ident, double def) const {
  double v = def;
  return DelphiTextZuFloat(ReadString(section, ident, QString()), v) ? v : def;
}

void TMemIniFile::WriteFloat(const QString& section, const QString& ident, double value) {
  WriteString(section, ident, DelphiFloatZuText(value));
}

bool TMemIniFile::SectionExists(const QString& section) const { return finde(section) != nullptr; }

bool TMemIniFile::ValueExists(const QString& section, const QString& ident) const {
  const Abschnitt* a = finde(section);
  return a && findeZeile(*a, ident);
}

QStringList TMemIniFile::ReadSections() const {
  QStringList out;
  for (const Abschnitt& a : m_abschnitte) out.append(a.name);
  return out;
}

QStringList TMemIniFile::ReadSection(const QString& section) const {
  QStringList out;
  if (const Abschnitt* a = finde(section))
    for (const Zeile& z : a->zeilen)
      if (z.mitGleich) out.append(z.name);
  return out;
}

QStringList TMemIniFile::ReadSectionValues(const QString& section) const {
  QStringList out;
  if (const Abschnitt* a = finde(section))
    for (const Zeile& z : a->zeilen) out.append(z.mitGleich ? z.name + u'=' + z.wert : z.name);
  return out;
}

// Removes all sections of that name, not just the first; erase returns the next position, so the
// loop steps on only when nothing was removed.
void TMemIniFile::EraseSection(const QString& section) {
  for (auto it = m_abschnitte.begin(); it != m_abschnitte.end();) {
    if (gleich(it->name, section)) { it = m_abschnitte.erase(it); m_geaendert = true; }
    else ++it;
  }
}

// Removes only the first match: with x=1 and x=2 in the section, x reads as 2 afterwards.
void TMemIniFile::DeleteKey(const QString& section, const QString& ident) {
  Abschnitt* a = finde(section);
  if (!a) return;
  for (auto it = a->zeilen.begin(); it != a->zeilen.end(); ++it)
    if (it->mitGleich && gleich(it->name, ident)) { a->zeilen.erase(it); m_geaendert = true; return; }
}
