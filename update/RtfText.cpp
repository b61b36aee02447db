/*
 * Turns RTF bytes into plain text and, when an RtfAusgabe is given, hands the same text on in
 * formatted runs. Leser walks the bytes once with a stack of groups: "{" copies the current state,
 * "}" restores the outer one, and control words change the top entry. Where a character goes
 * depends on the group's destination: document text, font table, colour table or nowhere.
 * Characters gather in m_text until the format changes or a line ends; schliesseLauf then passes
 * the piece on, looking up font and colour numbers. Other data go out line by line.
 */
#include "update/RtfText.h"

#include "platform/Cp1252.h"
#include "platform/SystemFehler.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

namespace {

// Deeper groups than this end the reading; real documents nest a few dozen levels.
constexpr int kHoechsteTiefe = 256;

// Destinations whose content is no document text.
bool istVersteckt(const QByteArray& wort) {
  static const char* const kWoerter[] = {
      "stylesheet", "info", "pict", "fldinst", "object", "objdata",
      "listtable", "listoverridetable", "rsidtbl", "generator", "xmlnstbl", "themedata",
      "colorschememapping", "datastore", "latentstyles", "filetbl", "revtbl", "header",
      "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "footnote",
      "annotation", "atnid", "atnauthor", "bkmkstart", "bkmkend", "nonshppict", "shppict",
      "shpinst", "sp", "sn", "sv", "pgdsctbl", "xe", "tc", "template", "userprops",
      "mmathPr", "wgrffmtfilter", "pnseclvl", "protusertbl", "docvar", "fchars", "lchars"};
  // The comparison is exact and minds upper and lower case. "fldinst" is listed but "fldrslt" is
  // not, so a field shows its result and not its instruction.
  for (const char* w : kWoerter)
    if (wort == w) return true;
  return false;
}

// Tables hold at most this many fonts or colours; real documents have a few dozen.
constexpr int kHoechsteTabelle = 4096;
// Longer font names are cut; they only pick a font.
constexpr int kHoechsterSchriftname = 256;

// What the characters of a group are: document text, a table entry, or nothing.
enum class Ziel { Text, Versteckt, Schriften, Farben };

// Character state as the control words set it; fonts and colours by their table index.
struct Zeichen {
  bool fett = false;
  bool kursiv = false;
  bool unterstrichen = false;
  bool durchgestrichen = false;
  int halbePunkte = 24;
  int schrift = -1;  // -1: the default font (\deff)
  int farbe = 0;     // 0: automatic
  int hintergrund = 0;
  bool operator==(const Zeichen&) const = default;
};

// State that a "{" copies and the matching "}" throws away. The destination is part of it, so
// groups inside a hidden one stay hidden.
struct Gruppe {
  Ziel ziel = Ziel::Text;
  int uc = 1;  // characters that stand in for one \u
  Zeichen z;
  RtfAbsatzFormat a;
};

// Clamps while the value is still 64 bits wide, so the cast to int cannot overflow: "\fs99999"
// ends at 3276.
int begrenzt(qint64 wert, int von, int bis) { return int(std::clamp<qint64>(wert, von, bis)); }

// Twips: no paragraph length goes beyond 22 inches, the widest page RTF knows.
int laenge(bool mitZahl, qint64 zahl, bool darfNegativSein) {
  if (!mitZahl) return 0;
  return begrenzt(zahl, darfNegativSein ? -31680 : 0, 31680);
}

// Good for one call of lies(), since position, text and tables are not reset. It holds only a
// reference to the bytes, which must outlive it.
class Leser {
public:
  Leser(const QByteArray& d, RtfAusgabe* ausgabe) : m_d(d), m_ausgabe(ausgabe) {}

  QString lies() {
    std::vector<Gruppe> stapel;
    // The base entry stands for what lies outside all braces. It is never popped, so back() stays
    // valid even with surplus "}".
    stapel.push_back(Gruppe{});
    // The state of the outermost group as it closes: the last paragraph's format.
    Gruppe ende;
    // "{\*" makes the next control word's group hidden when it names a destination.
    bool sternOffen = false;
    while (m_pos < m_d.size()) {
      const char c = m_d[m_pos];
      if (c == '{') {
        ++m_pos;
        // The base entry counts too. At the limit the reading stops, and the text gathered so far
        // is still handed out and returned.
        if (int(stapel.size()) >= kHoechsteTiefe) break;
        stapel.push_back(stapel.back());
        m_ersteInGruppe = true;
        continue;
      }
      if (c == '}') {
        ++m_pos;
        // Size 2 means the outermost group is closing. Its state is saved before the pop, because
        // the base entry below does not have its formats.
        if (stapel.size() == 2) ende = stapel.back();
        if (stapel.size() > 1) stapel.pop_back();
        m_ersteInGruppe = false;
        continue;
      }
      Gruppe& g = stapel.back();
      const bool erstes = m_ersteInGruppe;
      // Cleared before the token is handled, so the flag holds only for what directly follows a
      // "{".
      m_ersteInGruppe = false;
      if (c == '\\') {
        ++m_pos;
        steuerung(g, erstes, sternOffen);
        continue;
      }
      ++m_pos;
      // Bare line ends only lay out the RTF source; paragraphs come from control words.
      if (c == '\r' || c == '\n') continue;
      zeichen(g, cp1252::zeichen(static_cast<unsigned char>(c)));
    }
    // Data that stop with groups still open take the innermost open state; otherwise the state
    // saved at the outermost "}" counts.
    const Gruppe& letzte = stapel.size() > 1 ? stapel.back() : ende;
    schliesseLauf();
    if (m_ausgabe) m_ausgabe->dokumentEnde(letzte.a, format(letzte.z));
    return m_text;
  }

private:
  void zeichen(const Gruppe& g, QChar z) {
    switch (g.ziel) {
      case Ziel::Text:
        // The old run is closed before the character is appended, since everything from
        // m_laufAnfang on goes out in one format. Without an ausgabe no runs are tracked.
        if (m_ausgabe && !(g.z == m_laufFormat)) {
          schliesseLauf();
          m_laufFormat = g.z;
        }
        m_text.append(z);
        return;
      case Ziel::Schriften:
        // Characters before the first "\fN" or behind the ";" belong to no font entry.
        if (!m_schriftOffen) return;
        if (z == u';') m_schriftOffen = false;
        else if (m_schriftName->size() < kHoechsterSchriftname) m_schriftName->append(z);
        return;
      case Ziel::Farben:
        // Each ";" ends one entry. In "{\colortbl;\red255\green0\blue0;}" the first ";" follows no
        // component and stores nullopt as entry 0, the second stores 0xFF0000 as entry 1.
        if (z != u';') return;
        if (m_farben.size() < kHoechsteTabelle)
          m_farben.push_back(m_farbeGesetzt ? std::optional<quint32>(m_farbe) : std::nullopt);
        m_farbe = 0;
        m_farbeGesetzt = false;
        return;
      case Ziel::Versteckt:
        return;
    }
  }

  // Hands the text written since the last piece to the ausgabe.
  void schliesseLauf() {
    if (m_ausgabe && m_text.size() > m_laufAnfang)
      m_ausgabe->text(QStringView(m_text).sliced(m_laufAnfang), format(m_laufFormat));
    m_laufAnfang = m_text.size();
  }

  // Paragraph and line ends are "\n" in the text and calls of their own for the ausgabe.
  void umbruch() {
    // The run goes out before the "\n" is added, and m_laufAnfang is then moved behind it, so the
    // line end stays in m_text but never reaches text().
    schliesseLauf();
    m_text.append(u'\n');
    m_laufAnfang = m_text.size();
  }

  void absatz(const Gruppe& g) {
    umbruch();
    // The paragraph takes the format in force at its end, so a "\qc" in the middle of it still
    // centres the whole paragraph.
    if (m_ausgabe) m_ausgabe->absatzEnde(g.a, format(g.z));
  }

  void zeile(const Gruppe& g) {
    umbruch();
    if (m_ausgabe) m_ausgabe->zeilenumbruch(format(g.z));
  }

  RtfZeichenFormat format(const Zeichen& z) const {
    RtfZeichenFormat f;
    f.fett = z.fett;
    f.kursiv = z.kursiv;
    f.unterstrichen = z.unterstrichen;
    f.durchgestrichen = z.durchgestrichen;
    f.halbePunkte = z.halbePunkte;
    // Looked up at output and not when "\f" or "\deff" is read, so "\deff" may stand before the
    // font table. A number missing from the table leaves schrift empty.
    const auto s = m_schriften.constFind(z.schrift >= 0 ? z.schrift : m_standardSchrift);
    if (s != m_schriften.cend()) f.schrift = s->trimmed();
    if (const auto farbe = tabellenFarbe(z.farbe)) {
      f.hatFarbe = true;
      f.farbe = *farbe;
    }
    if (const auto farbe = tabellenFarbe(z.hintergrund)) {
      f.hatHintergrund = true;
      f.hintergrund = *farbe;
    }
    return f;
  }

  std::optional<quint32> tabellenFarbe(int index) const {
    // A document without a colour table, or a number beyond its end, falls back to the automatic
    // colour.
    if (index < 0 || index >= int(m_farben.size())) return std::nullopt;
    return m_farben[size_t(index)];
  }

  // Entered with m_pos just behind the backslash. A letter starts a control word with an optional
  // number; any other character is a symbol of its own.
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
      // Ten digits fit a qint64 with room to spare. Further digits are consumed but not counted,
      // so they do not turn up as text.
      if (ziffern < 10) zahl = zahl * 10 + (m_d[m_pos] - '0');
      ++ziffern;
      ++m_pos;
      mitZahl = true;
    }
    if (negativ) zahl = -zahl;
    // One space ends the control word and belongs to it; a second one is text, so "\b  x" gives "
    // x".
    if (m_pos < m_d.size() && m_d[m_pos] == ' ') ++m_pos;

    // The "*" has already used up the group's first place, so this flag carries the right to name
    // a destination over to the next control word, and to that word only.
    const bool warStern = sternOffen;
    sternOffen = false;
    if (erstesInGruppe || warStern) {
      // After "{\*" the word is not even looked at: the group is dropped whatever it names.
      if (warStern || istVersteckt(wort)) {
        g.ziel = Ziel::Versteckt;
        return;
      }
      // Only a text group can become a table, so a font table inside a hidden group stays hidden.
      // The closing "}" brings the outer destination back.
      if (g.ziel == Ziel::Text && wort == "fonttbl") {
        g.ziel = Ziel::Schriften;
        m_schriftOffen = false;
        return;
      }
      if (g.ziel == Ziel::Text && wort == "colortbl") {
        g.ziel = Ziel::Farben;
        m_farbe = 0;
        m_farbeGesetzt = false;
        return;
      }
    }
    // Handled before the destination is asked, because raw bytes in a hidden picture may contain
    // braces that would upset the group stack.
    if (wort == "bin") {
      // Binary data of the given length, never text; bounded by the input.
      const qint64 n = mitZahl && zahl > 0 ? zahl : 0;
      m_pos += qMin<qint64>(n, m_d.size() - m_pos);
      return;
    }
    // Kept per group, so the closing "}" restores the outer count.
    if (wort == "uc") {
      g.uc = mitZahl && zahl >= 0 ? int(qMin<qint64>(zahl, 1000)) : 1;
      return;
    }
    if (wort == "u" && mitZahl) {
      qint64 n = zahl;
      if (n < 0) n += 65536;
      if (n >= 0 && n <= 0xFFFF) zeichen(g, QChar(char16_t(n)));
      ueberspringeErsatz(g.uc);
      return;
    }
    // From here on the words mean something different in each destination; paragraph and format
    // words act only on document text.
    switch (g.ziel) {
      case Ziel::Versteckt: return;
      case Ziel::Schriften: schriftEintrag(wort, mitZahl, zahl); return;
      case Ziel::Farben: farbEintrag(wort, mitZahl, zahl); return;
      case Ziel::Text: break;
    }
    if (wort == "par" || wort == "sect" || wort == "page" || wort == "row")
      absatz(g);
    else if (wort == "line")
      zeile(g);
    else if (wort == "tab" || wort == "cell")
      zeichen(g, u'\t');
    else if (wort == "emdash")
      zeichen(g, QChar(0x2014));
    else if (wort == "endash")
      zeichen(g, QChar(0x2013));
    else if (wort == "bullet")
      zeichen(g, QChar(0x2022));
    else if (wort == "lquote")
      zeichen(g, QChar(0x2018));
    else if (wort == "rquote")
      zeichen(g, QChar(0x2019));
    else if (wort == "ldblquote")
      zeichen(g, QChar(0x201C));
    else if (wort == "rdblquote")
      zeichen(g, QChar(0x201D));
    else
      formatWort(g, wort, mitZahl, zahl);
  }

  void formatWort(Gruppe& g, const QByteArray& wort, bool mitZahl, qint64 zahl) {
    // Toggles: the bare word or any number but 0 switches on.
    const bool an = !mitZahl || zahl != 0;
    // Both refer into the current group, so a change ends with its "}". Only "\deff" sets
    // something for the whole document. Unknown words fall through without effect.
    Zeichen& z = g.z;
    RtfAbsatzFormat& a = g.a;
    if (wort == "plain") z = Zeichen{};
    else if (wort == "b") z.fett = an;
    else if (wort == "i") z.kursiv = an;
    else if (wort == "ul") z.unterstrichen = an;
    else if (wort == "ulnone") z.unterstrichen = false;
    else if (wort == "strike") z.durchgestrichen = an;
    // Up to 1638 pt, the largest size word processors offer.
    else if (wort == "fs") z.halbePunkte = mitZahl && zahl > 0 ? begrenzt(zahl, 2, 3276) : 24;
    else if (wort == "f") z.schrift = mitZahl ? begrenzt(zahl, 0, INT_MAX) : -1;
    else if (wort == "cf") z.farbe = mitZahl ? begrenzt(zahl, 0, INT_MAX) : 0;
    else if (wort == "highlight") z.hintergrund = mitZahl ? begrenzt(zahl, 0, INT_MAX) : 0;
    else if (wort == "deff") m_standardSchrift = mitZahl ? begrenzt(zahl, 0, INT_MAX) : -1;
    else if (wort == "pard") a = RtfAbsatzFormat{};
    else if (wort == "ql") a.ausrichtung = RtfAbsatzFormat::Ausrichtung::Links;
    else if (wort == "qc") a.ausrichtung = RtfAbsatzFormat::Ausrichtung::Mitte;
    else if (wort == "qr") a.ausrichtung = RtfAbsatzFormat::Ausrichtung::Rechts;
    else if (wort == "qj") a.ausrichtung = RtfAbsatzFormat::Ausrichtung::Block;
    else if (wort == "li") a.links = laenge(mitZahl, zahl, false);
    else if (wort == "ri") a.rechts = laenge(mitZahl, zahl, false);
    else if (wort == "fi") a.ersteZeile = laenge(mitZahl, zahl, true);
    else if (wort == "sb") a.davor = laenge(mitZahl, zahl, false);
    else if (wort == "sa") a.danach = laenge(mitZahl, zahl, false);
  }

  // "\fN" opens an entry whose name runs up to the ";".
  void schriftEintrag(const QByteArray& wort, bool mitZahl, qint64 zahl) {
    // Other words in the font table, such as the family or the character set, are passed over.
    if (wort != "f" || !mitZahl) return;
    const int nr = begrenzt(zahl, 0, INT_MAX);
    // The limit stops only new numbers; one already listed may still be given again.
    if (!m_schriften.contains(nr) && m_schriften.size() >= kHoechsteTabelle) {
      m_schriftOffen = false;
      return;
    }
    // The pointer leads into the hash, where an insertion may move entries. Entries are inserted
    // only here, and the pointer is taken anew each time.
    m_schriftName = &m_schriften[nr];
    // A number listed twice keeps the later name.
    m_schriftName->clear();
    m_schriftOffen = true;
  }

  void farbEintrag(const QByteArray& wort, bool mitZahl, qint64 zahl) {
    int schiebe;
    if (wort == "red") schiebe = 16;
    else if (wort == "green") schiebe = 8;
    else if (wort == "blue") schiebe = 0;
    else return;
    const quint32 wert = quint32(mitZahl ? begrenzt(zahl, 0, 255) : 0);
    // Clears the component's byte and then sets it: after red 255 the value is 0xFF0000, and green
    // 128 makes it 0xFF8000.
    m_farbe = (m_farbe & ~(0xFFu << schiebe)) | (wert << schiebe);
    m_farbeGesetzt = true;
  }

  void symbol(Gruppe& g, char c, bool erstesInGruppe, bool& sternOffen) {
    switch (c) {
      case '*':
        if (erstesInGruppe) sternOffen = true;
        return;
      case '\'': {
        const int b = hexByte();
        if (b >= 0) zeichen(g, cp1252::zeichen(static_cast<unsigned char>(b)));
        return;
      }
      case '\r':
      case '\n':
        // A backslash before a line end acts like "\par". With "\r\n" the "\r" ends the paragraph
        // and lies() skips the "\n".
        if (g.ziel == Ziel::Text) absatz(g);
        return;
      case '~':
        zeichen(g, QChar(0x00A0));
        return;
      case '_':
        // The non-breaking hyphen becomes a plain one, while the optional hyphen below is dropped.
        zeichen(g, u'-');
        return;
      case '-':
        return;
      case '\\':
      case '{':
      case '}':
        zeichen(g, QLatin1Char(c));
        return;
      default:
        return;
    }
  }

  // Reads two hex digits: "e4" gives 14 * 16 + 4 = 228. At a wrong character it returns -1 and
  // leaves that character to be read normally.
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
      // The brace is not consumed, so lies() still sees it and the group stack stays balanced.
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
  RtfAusgabe* m_ausgabe;
  qsizetype m_pos = 0;
  bool m_ersteInGruppe = false;
  QString m_text;
  // The piece of text not yet handed to the ausgabe and its format.
  qsizetype m_laufAnfang = 0;
  Zeichen m_laufFormat;

  QHash<int, QString> m_schriften;
  int m_standardSchrift = -1;
  QString* m_schriftName = nullptr;  // entry being read; valid while m_schriftOffen
  bool m_schriftOffen = false;
  std::vector<std::optional<quint32>> m_farben;  // nullopt: automatic
  quint32 m_farbe = 0;
  bool m_farbeGesetzt = false;
};

// Text that is no RTF: its lines become paragraphs in the default format.
void GibKlartextAus(const QString& text, RtfAusgabe& ausgabe) {
  const RtfZeichenFormat zeichen;
  const RtfAbsatzFormat absatz;
  qsizetype anfang = 0;
  // "a\r\nb" gives text "a", a paragraph end, text "b" and the document end. A final "\n" leaves
  // an empty last paragraph.
  for (;;) {
    const qsizetype ende = text.indexOf(u'\n', anfang);
    QStringView zeile = QStringView(text).sliced(anfang, (ende < 0 ? text.size() : ende) - anfang);
    if (zeile.endsWith(u'\r')) zeile.chop(1);
    if (!zeile.isEmpty()) ausgabe.text(zeile, zeichen);
    if (ende < 0) break;
    ausgabe.absatzEnde(absatz, zeichen);
    anfang = ende + 1;
  }
  ausgabe.dokumentEnde(absatz, zeichen);
}

} // namespace

QString RtfZuText(const QByteArray& daten, RtfAusgabe* ausgabe) {
  if (!daten.startsWith("{\\rtf")) {
    QString text = cp1252::decode(daten);
    if (ausgabe) GibKlartextAus(text, *ausgabe);
    // The returned text is the decoded string as it stands; a "\r" at a line's end is taken off
    // only in the pieces for the ausgabe.
    return text;
  }
  return Leser(daten, ausgabe).lies();
}

bool LeseRtfDaten(const QString& pfad, QByteArray& daten, QString& fehler) {
  daten.clear();
  QFile f(pfad);
  if (!f.open(QIODevice::ReadOnly)) {
    fehler = DateiFehlerGrund(f);
    return false;
  }
  // The size is checked before and after reading: the file may grow meanwhile.
  if (f.size() <= kRtfHoechstGroesse) daten = f.read(kRtfHoechstGroesse + 1);
  // One byte more than the limit was asked for, so a file that passes 16777216 bytes during the
  // reading shows in the length of daten.
  if (f.size() > kRtfHoechstGroesse || daten.size() > kRtfHoechstGroesse) {
    daten.clear();
    fehler = QStringLiteral("Die Datei ist zu gro\u00df");
    return false;
  }
  return true;
}

bool LadeRtfDatei(const QString& pfad, QString& text, QString& fehler) {
  text.clear();
  QByteArray daten;
  if (!LeseRtfDaten(pfad, daten, fehler)) return false;
  text = RtfZuText(daten);
  return true;
}
