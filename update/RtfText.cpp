#include "update/RtfText.h"

#include "platform/Cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <vector>

namespace {

// Deeper groups than this end the reading; real documents nest a few dozen levels.
constexpr int kHoechsteTiefe = 256;

// Destinations whose content is no document text.
bool istVersteckt(const QByteArray& wort) {
  static const char* const kWoerter[] = {
      "fonttbl", "colortbl", "stylesheet", "info", "pict", "fldinst", "object", "objdata",
      "listtable", "listoverridetable", "rsidtbl", "generator", "xmlnstbl", "themedata",
      "colorschememapping", "datastore", "latentstyles", "filetbl", "revtbl", "header",
      "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "footnote",
      "annotation", "atnid", "atnauthor", "bkmkstart", "bkmkend", "nonshppict", "shppict",
      "shpinst", "sp", "sn", "sv", "pgdsctbl", "xe", "tc", "template", "userprops",
      "mmathPr", "wgrffmtfilter", "pnseclvl", "protusertbl", "docvar", "fchars", "lchars"};
  for (const char* w : kWoerter)
    if (wort == w) return true;
  return false;
}

struct Gruppe {
  bool versteckt = false;
  int uc = 1;  // characters that stand in for one \u
};

class Leser {
public:
  explicit Leser(const QByteArray& d) : m_d(d) {}

  QString lies() {
    std::vector<Gruppe> stapel;
    stapel.push_back(Gruppe{});
    // "{\*" makes the next control word's group hidden when it names a destination.
    bool sternOffen = false;
    while (m_pos < m_d.size()) {
      const char c = m_d[m_pos];
      if (c == '{') {
        ++m_pos;
        if (int(stapel.size()) >= kHoechsteTiefe) break;
        stapel.push_back(stapel.back());
        m_ersteInGruppe = true;
        continue;
      }
      if (c == '}') {
        ++m_pos;
        if (stapel.size() > 1) stapel.pop_back();
        m_ersteInGruppe = false;
        continue;
      }
      Gruppe& g = stapel.back();
      const bool erstes = m_ersteInGruppe;
      m_ersteInGruppe = false;
      if (c == '\\') {
        ++m_pos;
        steuerung(g, erstes, sternOffen);
        continue;
      }
      ++m_pos;
      if (c == '\r' || c == '\n') continue;
      if (!g.versteckt) zeichen(cp1252::zeichen(static_cast<unsigned char>(c)));
    }
    return m_text;
  }

private:
  void zeichen(QChar z) { m_text.append(z); }

  void steuerung(Gruppe& g, bool erstesInGruppe, bool& sternOffen) {
    if (m_pos >= m_d.size()) return;
    const char c = m_d[m_pos];
    if (!isalpha(static_cast<unsigned char>(c))) {
      ++m_pos;
      symbol(g, c, erstesInGruppe, sternOffen);
      return;
    }
    const qsizetype anfang = m_pos;
    while (m_pos < m_d.size() && isalpha(static_cast<unsigned char>(m_d[m_pos])) && m_pos - anfang < 32) ++m_pos;
    const QByteArray wort = m_d.mid(anfang, m_pos - anfang);
    bool mitZahl = false;
    qint64 zahl = 0;
    bool negativ = false;
    if (m_pos < m_d.size() && m_d[m_pos] == '-') {
      negativ = true;
      ++m_pos;
    }
    int ziffern = 0;
    while (m_pos < m_d.size() && isdigit(static_cast<unsigned char>(m_d[m_pos]))) {
      if (ziffern < 10) zahl = zahl * 10 + (m_d[m_pos] - '0');
      ++ziffern;
      ++m_pos;
      mitZahl = true;
    }
    if (negativ) zahl = -zahl;
    if (m_pos < m_d.size() && m_d[m_pos] == ' ') ++m_pos;

    const bool warStern = sternOffen;
    sternOffen = false;
    if (erstesInGruppe || warStern) {
      if (warStern || istVersteckt(wort)) {
        g.versteckt = true;
        return;
      }
    }
    if (wort == "bin") {
      // Binary data of the given length, never text; bounded by the input.
      const qint64 n = mitZahl && zahl > 0 ? zahl : 0;
      m_pos += qMin<qint64>(n, m_d.size() - m_pos);
      return;
    }
    if (wort == "uc") {
      g.uc = mitZahl && zahl >= 0 ? int(qMin<qint64>(zahl, 1000)) : 1;
      return;
    }
    if (wort == "u" && mitZahl) {
      qint64 n = zahl;
      if (n < 0) n += 65536;
      if (!g.versteckt && n >= 0 && n <= 0xFFFF) zeichen(QChar(char16_t(n)));
      ueberspringeErsatz(g.uc);
      return;
    }
    if (g.versteckt) return;
    if (wort == "par" || wort == "line" || wort == "sect" || wort == "page" || wort == "row")
      zeichen(u'\n');
    else if (wort == "tab" || wort == "cell")
      zeichen(u'\t');
    else if (wort == "emdash")
      zeichen(QChar(0x2014));
    else if (wort == "endash")
      zeichen(QChar(0x2013));
    else if (wort == "bullet")
      zeichen(QChar(0x2022));
    else if (wort == "lquote")
      zeichen(QChar(0x2018));
    else if (wort == "rquote")
      zeichen(QChar(0x2019));
    else if (wort == "ldblquote")
      zeichen(QChar(0x201C));
    else if (wort == "rdblquote")
      zeichen(QChar(0x201D));
  }

  void symbol(Gruppe& g, char c, bool erstesInGruppe, bool& sternOffen) {
    switch (c) {
      case '*':
        if (erstesInGruppe) sternOffen = true;
        return;
      case '\'': {
        const int b = hexByte();
        if (b >= 0 && !g.versteckt) zeichen(cp1252::zeichen(static_cast<unsigned char>(b)));
        return;
      }
      case '\r':
      case '\n':
        if (!g.versteckt) zeichen(u'\n');
        return;
      case '~':
        if (!g.versteckt) zeichen(QChar(0x00A0));
        return;
      case '_':
        if (!g.versteckt) zeichen(u'-');
        return;
      case '-':
        return;
      case '\\':
      case '{':
      case '}':
        if (!g.versteckt) zeichen(QLatin1Char(c));
        return;
      default:
        return;
    }
  }

  int hexByte() {
    int wert = 0;
    for (int i = 0; i < 2; ++i) {
      if (m_pos >= m_d.size()) return -1;
      const char h = m_d[m_pos];
      int z;
      if (h >= '0' && h <= '9') z = h - '0';
      else if (h >= 'a' && h <= 'f') z = h - 'a' + 10;
      else if (h >= 'A' && h <= 'F') z = h - 'A' + 10;
      else return -1;
      wert = wert * 16 + z;
      ++m_pos;
    }
    return wert;
  }

  // The stand-in characters after \u: plain characters, \'xx or one control
  // word each; a group boundary ends them early.
  void ueberspringeErsatz(int anzahl) {
    for (int i = 0; i < anzahl && m_pos < m_d.size(); ++i) {
      const char c = m_d[m_pos];
      if (c == '{' || c == '}') return;
      if (c == '\r' || c == '\n') {
        ++m_pos;
        --i;
        continue;
      }
      if (c != '\\') {
        ++m_pos;
        continue;
      }
      ++m_pos;
      if (m_pos >= m_d.size()) return;
      const char n = m_d[m_pos];
      if (n == '\'') {
        ++m_pos;
        hexByte();
      } else if (isalpha(static_cast<unsigned char>(n))) {
        while (m_pos < m_d.size() && isalpha(static_cast<unsigned char>(m_d[m_pos]))) ++m_pos;
        if (m_pos < m_d.size() && m_d[m_pos] == '-') ++m_pos;
        while (m_pos < m_d.size() && isdigit(static_cast<unsigned char>(m_d[m_pos]))) ++m_pos;
        if (m_pos < m_d.size() && m_d[m_pos] == ' ') ++m_pos;
      } else {
        ++m_pos;
      }
    }
  }

  const QByteArray& m_d;
  qsizetype m_pos = 0;
  bool m_ersteInGruppe = false;
  QString m_text;
};

} // namespace

QString RtfZuText(const QByteArray& daten) {
  if (!daten.startsWith("{\\rtf")) return cp1252::decode(daten);
  return Leser(daten).lies();
}

bool LadeRtfDatei(const QString& pfad, QString& text, QString& fehler) {
  text.clear();
  QFile f(pfad);
  if (!f.open(QIODevice::ReadOnly)) {
    fehler = f.errorString();
    return false;
  }
  if (f.size() > kRtfHoechstGroesse) {
    fehler = QStringLiteral("Die Datei ist zu gro\u00df");
    return false;
  }
  const QByteArray daten = f.read(kRtfHoechstGroesse + 1);
  if (daten.size() > kRtfHoechstGroesse) {
    fehler = QStringLiteral("Die Datei ist zu gro\u00df");
    return false;
  }
  text = RtfZuText(daten);
  return true;
}
