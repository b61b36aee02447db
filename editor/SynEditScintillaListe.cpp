#include "editor/SynEditScintillaListe.h"

#include "editor/ScintillaText.h"

#include "editor/QsciEinbindung.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {

// Bytes handed to the document at a time while a whole text is loaded.
constexpr qsizetype kLadeBlockBytes = 4 << 20;
// A first line longer than this is styled before the caret is shown on it.
constexpr long kLangeErsteZeile = 8192;
// Room left in the document after loading, for the first edits.
constexpr qsizetype kLuecke = 64 << 10;

// Lifts the control's read-only state for an edit of the buffer itself.
class Schreibbar {
public:
  explicit Schreibbar(QsciScintillaBase& s) : m_s(s), m_alt(s.SendScintilla(QsciScintillaBase::SCI_GETREADONLY) != 0) {
    if (m_alt) m_s.SendScintilla(QsciScintillaBase::SCI_SETREADONLY, 0UL);
  }
  ~Schreibbar() {
    if (m_alt) m_s.SendScintilla(QsciScintillaBase::SCI_SETREADONLY, 1UL);
  }

private:
  QsciScintillaBase& m_s;
  bool m_alt;
};

bool IstUmbruch(long zeichen) { return zeichen == '\n' || zeichen == '\r'; }

QByteArray Verbinde(const QStringList& zeilen) {
  QByteArray b;
  for (qsizetype i = 0; i < zeilen.size(); ++i) {
    if (i) b += '\n';
    ZuScintillaAnhaengen(zeilen[i], b);
  }
  return b;
}

} // namespace

TSynEditScintillaListe::TSynEditScintillaListe(QsciScintillaBase& sci) : m_sci(sci) {}

long TSynEditScintillaListe::sci(unsigned int msg, unsigned long w, long l) const {
  return m_sci.SendScintilla(msg, w, l);
}

int TSynEditScintillaListe::DokumentZeilen() const { return int(sci(QsciScintillaBase::SCI_GETLINECOUNT)); }

long TSynEditScintillaListe::ZeilenAnfang(int index) const {
  return sci(QsciScintillaBase::SCI_POSITIONFROMLINE, index);
}

long TSynEditScintillaListe::ZeilenEnde(int index) const {
  return sci(QsciScintillaBase::SCI_GETLINEENDPOSITION, index);
}

int TSynEditScintillaListe::AnzahlZeilen() const {
  if (sci(QsciScintillaBase::SCI_GETLENGTH) == 0) return m_eineLeereZeile ? 1 : 0;
  return DokumentZeilen();
}

QString TSynEditScintillaListe::LeseZeile(int index) const {
  const long von = ZeilenAnfang(index);
  const long laenge = ZeilenEnde(index) - von;
  if (laenge <= 0) return QString();
  const char* p = reinterpret_cast<const char*>(sci(QsciScintillaBase::SCI_GETRANGEPOINTER, von, laenge));
  return VonScintilla(p, laenge);
}

void TSynEditScintillaListe::Ersetze(long von, long bis, const QByteArray& text) {
  Schreibbar s(m_sci);
  sci(QsciScintillaBase::SCI_SETTARGETRANGE, von, bis);
  m_sci.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(text.size()), text.constData());
  Nachziehen();
}

void TSynEditScintillaListe::SchreibeZeile(int index, const QString& text) {
  // Only the part of the line that differs: a line of megabytes renumbered
  // costs what a key at its start costs.
  const long von = ZeilenAnfang(index), bis = ZeilenEnde(index);
  const QByteArray neu = ZuScintilla(text);
  const char* alt = bis > von ? reinterpret_cast<const char*>(sci(QsciScintillaBase::SCI_GETRANGEPOINTER, von, bis - von)) : nullptr;
  const TGleicheRaender r = alt ? GleicheRaender(alt, bis - von, neu.constData(), neu.size()) : TGleicheRaender();
  if (r.vorn + r.hinten < qMax<qsizetype>(bis - von, neu.size()))
    Ersetze(von + long(r.vorn), bis - long(r.hinten), neu.mid(r.vorn, neu.size() - r.vorn - r.hinten));
  if (text.isEmpty() && AnzahlZeilen() == 0) m_eineLeereZeile = true;
}

void TSynEditScintillaListe::FuegeZeilenEin(int index, const QStringList& zeilen) {
  const int anzahl = AnzahlZeilen();
  QByteArray b = Verbinde(zeilen);
  if (index < anzahl) {
    b += '\n';
    Ersetze(ZeilenAnfang(index), ZeilenAnfang(index), b);
  } else if (anzahl == 0) {
    Ersetze(0, 0, b);
    if (b.isEmpty()) m_eineLeereZeile = true;
  } else {
    const long ende = sci(QsciScintillaBase::SCI_GETLENGTH);
    b.prepend('\n');
    Ersetze(ende, ende, b);
  }
}

void TSynEditScintillaListe::EntferneZeilen(int index, int anzahl) {
  const int alle = AnzahlZeilen();
  if (index + anzahl < alle) {
    Ersetze(ZeilenAnfang(index), ZeilenAnfang(index + anzahl), QByteArray());
  } else if (index > 0) {
    Ersetze(ZeilenEnde(index - 1), sci(QsciScintillaBase::SCI_GETLENGTH), QByteArray());
  } else {
    Ersetze(0, sci(QsciScintillaBase::SCI_GETLENGTH), QByteArray());
    m_eineLeereZeile = false;
  }
}

void TSynEditScintillaListe::SetzeAlleZeilen(QStringView text, const TZeilenTeilung& teilung) {
  SetzeAlleZeilenUtf8(text.size() + teilung.zeilen.size(), [&](const TUtf8Abgabe& abgeben) {
    QByteArray block;
    block.reserve(kLadeBlockBytes + 1024);
    for (qsizetype i = 0; i < teilung.zeilen.size(); ++i) {
      if (i) block += '\n';
      ZuScintillaAnhaengen(text.mid(teilung.zeilen[i].start, teilung.zeilen[i].laenge), block);
      if (block.size() >= kLadeBlockBytes) {
        abgeben(block);
        block.resize(0);
      }
    }
    if (!block.isEmpty()) abgeben(block);
    return true;
  });
  // A text of one empty line has no byte the document could hold.
  m_eineLeereZeile = teilung.zeilen.size() == 1 && teilung.zeilen[0].laenge == 0;
}

bool TSynEditScintillaListe::SetzeAlleZeilenUtf8(qsizetype groesse, const TUtf8Lieferant& liefern) {
  Schreibbar s(m_sci);
  // Loading is no edit the user could undo; the undo history starts afresh.
  sci(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0);
  sci(QsciScintillaBase::SCI_CLEARALL);
  // The first line outlives the clearing with its state, and every new line
  // would take it over: a new text starts without the old one's line states.
  sci(QsciScintillaBase::SCI_SETLINESTATE, 0, 0);
  Nachziehen();
  // The buffer keeps its own state in step here; Scintilla's notifications of the
  // appended blocks would only cost time (their cost grows with the document).
  const long ereignisse = sci(QsciScintillaBase::SCI_GETMODEVENTMASK);
  sci(QsciScintillaBase::SCI_SETMODEVENTMASK, 0);
  m_eineLeereZeile = false;
  // The storage is moved (the whole document copied) whenever its gap is not
  // larger than what comes, also for the end mark a reader of the whole text
  // needs; so it is sized once, a little above the text.
  // The room left serves the first edits, the rows a compare puts in among them.
  sci(QsciScintillaBase::SCI_ALLOCATE, groesse + std::max(kLuecke, groesse / 64));
  auto anhaengen = [this](QByteArrayView b) {
    if (!b.isEmpty()) m_sci.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, uintptr_t(b.size()), b.data());
  };
  const int zeilenVorher = DokumentZeilen();
  const bool ok = liefern(anhaengen);
  sci(QsciScintillaBase::SCI_SETMODEVENTMASK, ereignisse);
  // The control learns of the new lines at once (its number margin, textChanged).
  if (Nachgezogen) Nachgezogen(DokumentZeilen() - zeilenVorher);
  sci(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1);
  sci(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  if (NeuerText) NeuerText();
  sci(QsciScintillaBase::SCI_SETSAVEPOINT);
  // Showing the caret lays its line out; a long first line is styled before,
  // or it would be laid out twice, the second time when it is painted.
  const long ersteZeile = ZeilenEnde(0);
  if (ersteZeile > kLangeErsteZeile && sci(QsciScintillaBase::SCI_GETLEXER) == QsciScintillaBase::SCLEX_CONTAINER)
    sci(QsciScintillaBase::SCI_COLOURISE, 0, ersteZeile);
  sci(QsciScintillaBase::SCI_GOTOPOS, 0);
  return ok;
}

bool TSynEditScintillaListe::FuerAlleZeilen(const std::function<bool(QStringView)>& f) const {
  const long n = sci(QsciScintillaBase::SCI_GETLENGTH);
  if (n == 0) return !m_eineLeereZeile || f(QStringView());
  const char* p = reinterpret_cast<const char*>(sci(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
  const char* const ende = p + n;
  // Line by line through one buffer: a decoded copy of the whole document
  // costs more than the lines it is walked for. Only a line with other than
  // ASCII (the content CR and LF stand-ins among it) is decoded on its own.
  QString puffer;
  auto abgeben = [&](const char* von, const char* bis) {
    const qsizetype laenge = bis - von;
    bool ascii = true;
    for (const char* c = von; c < bis && ascii; ++c) ascii = static_cast<unsigned char>(*c) < 0x80;
    if (!ascii) return f(VonScintilla(von, laenge));
    puffer.resize(laenge);
    char16_t* z = reinterpret_cast<char16_t*>(puffer.data());
    for (qsizetype i = 0; i < laenge; ++i) z[i] = char16_t(static_cast<unsigned char>(von[i]));
    return f(QStringView(puffer));
  };
  const char* start = p;
  for (const char* c = p; c < ende; ++c) {
    if (*c != '\n' && *c != '\r') continue;
    if (!abgeben(start, c)) return false;
    if (*c == '\r' && c + 1 < ende && c[1] == '\n') ++c;
    start = c + 1;
  }
  return abgeben(start, ende);
}

// Searched in the document's bytes, each character in the form the document
// holds it (a content CR or LF as its stand-in): no line is decoded.
bool TSynEditScintillaListe::EnthaeltEines(const std::vector<char16_t>& zeichen) const {
  const long n = sci(QsciScintillaBase::SCI_GETLENGTH);
  if (n == 0) return false;
  const char* p = reinterpret_cast<const char*>(sci(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
  return std::any_of(zeichen.cbegin(), zeichen.cend(), [&](char16_t c) {
    if (QChar::isSurrogate(c)) return true;  // half a character: not searched in the bytes
    const QByteArray b = ZuScintilla(QString(QChar(c)));
    return !b.isEmpty() && memmem(p, size_t(n), b.constData(), size_t(b.size())) != nullptr;
  });
}

QString TSynEditScintillaListe::TextMitTrenner(QStringView trenner) const {
  const long n = sci(QsciScintillaBase::SCI_GETLENGTH);
  if (n == 0) return QString();
  const auto* p = reinterpret_cast<const unsigned char*>(sci(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
  // Decoded straight into a string of the final length: a large document is
  // copied once, not decoded whole and then joined anew.
  qsizetype zeichen = 0, umbrueche = 0;
  for (long i = 0; i < n; ++i) {
    const unsigned char b = p[i];
    zeichen += (b & 0xC0) != 0x80;
    zeichen += b >= 0xF0;  // a character outside the BMP takes two
    umbrueche += b == '\n';
  }
  QString aus(zeichen - umbrueche + umbrueche * trenner.size(), Qt::Uninitialized);
  QChar* o = aus.data();
  QStringDecoder utf8(QStringDecoder::Utf8);
  for (long start = 0; start <= n;) {
    const auto* ende = static_cast<const unsigned char*>(std::memchr(p + start, '\n', size_t(n - start)));
    const long bis = ende ? long(ende - p) : n;
    QChar* zeile = o;
    o = utf8.appendToBuffer(o, QByteArrayView(p + start, bis - start));
    if (std::memchr(p + start, 0xEE, size_t(bis - start))) InhaltZurueck(zeile, o);
    if (!ende) break;
    std::memcpy(static_cast<void*>(o), trenner.data(), size_t(trenner.size()) * sizeof(QChar));
    o += trenner.size();
    start = bis + 1;
  }
  aus.resize(o - aus.constData());
  return aus;
}

qsizetype TSynEditScintillaListe::GeschaetzteLaenge() const { return sci(QsciScintillaBase::SCI_GETLENGTH); }

void TSynEditScintillaListe::VorAenderung(long position, long laenge, bool einfuegen) {
  Nachziehen();
  OffeneAenderung a;
  a.position = position;
  a.laenge = laenge;
  a.einfuegen = einfuegen;
  a.zeilenVorher = DokumentZeilen();
  a.laengeVorher = sci(QsciScintillaBase::SCI_GETLENGTH);
  if (!einfuegen && laenge > 0) a.umbruchAmEnde = IstUmbruch(sci(QsciScintillaBase::SCI_GETCHARAT, position + laenge - 1));
  m_offen = a;
}

void TSynEditScintillaListe::Nachziehen() {
  if (!m_offen) return;
  const OffeneAenderung a = *m_offen;
  m_offen.reset();
  const long laenge = sci(QsciScintillaBase::SCI_GETLENGTH);
  if (laenge > 0) m_eineLeereZeile = false;
  const int dazu = DokumentZeilen() - a.zeilenVorher;
  // Edits made since with the notices switched off leave no trace of where
  // their lines went; the colouring then only keeps one slot a line.
  const bool alleinGeaendert = laenge == a.laengeVorher + (a.einfuegen ? a.laenge : -a.laenge);
  if (dazu != 0 && alleinGeaendert && (a.einfuegen ? dazu > 0 : dazu < 0)) {
    // Text that ends in a break and stands at a line's start moves that line down
    // (or took whole lines away); otherwise the line keeps its place and its colouring.
    const bool umbruch =
        a.einfuegen ? a.laenge > 0 && IstUmbruch(sci(QsciScintillaBase::SCI_GETCHARAT, a.position + a.laenge - 1))
                    : a.umbruchAmEnde;
    const int zeile = int(sci(QsciScintillaBase::SCI_LINEFROMPOSITION, a.position));
    const int erste = (a.position == ZeilenAnfang(zeile) && umbruch) ? zeile : zeile + 1;
    if (a.einfuegen) ZeilenEingefuegt(erste, dazu);
    else ZeilenEntfernt(erste, -dazu);
  } else if (dazu != 0) {
    AbgleichSpecials();
  }
  if (Nachgezogen) Nachgezogen(dazu);
}
