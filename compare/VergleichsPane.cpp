#include "compare/VergleichsPane.h"

#include "common/Platzhalter.h"
#include "compare/LineHash.h"
#include "editor/ScintillaText.h"
#include "editor/SynEdit.h"

#include <QStringDecoder>

#include <algorithm>
#include <future>
#include <cstring>

namespace {

using S = QsciScintillaBase;

struct Lauf {
  int zeile = 0;
  int anzahl = 0;
};

// The edits of a pass go in as one step the user cannot undo, as setting the
// whole text did. Each notice of an edit makes the control count the characters
// before it, so all but the last edit, the topmost, go untold; that one tells
// the control and the buffer that lines came or went.
class StillesBearbeiten {
public:
  explicit StillesBearbeiten(TSynEdit& p)
      : m_p(p), m_geaendert(p.Modified()), m_nurLesen(p.ReadOnly()),
        m_maske(static_cast<unsigned long>(p.SendScintilla(S::SCI_GETMODEVENTMASK))) {
    if (m_nurLesen) p.SetReadOnly(false);
    p.SendScintilla(S::SCI_SETUNDOCOLLECTION, 0UL);
    p.SendScintilla(S::SCI_SETMODEVENTMASK, 0UL);
  }
  void Melden() { m_p.SendScintilla(S::SCI_SETMODEVENTMASK, m_maske); }
  ~StillesBearbeiten() {
    Melden();
    m_p.SendScintilla(S::SCI_SETUNDOCOLLECTION, 1UL);
    m_p.SendScintilla(S::SCI_EMPTYUNDOBUFFER);
    if (m_nurLesen) m_p.SetReadOnly(true);
    m_p.SetModified(m_geaendert);
  }

private:
  TSynEdit& m_p;
  bool m_geaendert, m_nurLesen;
  unsigned long m_maske;
};

void Ersetze(TSynEdit& p, long von, long bis, const QByteArray& text) {
  p.SendScintilla(S::SCI_SETTARGETRANGE, von, bis);
  p.SendScintilla(S::SCI_REPLACETARGET, uintptr_t(text.size()), text.constData());
  p.AenderungenMelden();  // the told edit, at once as before
}

// Runs of at most this many rows: a piece goes into the pane in well under a second.
constexpr int kLaufZeilen = 1 << 16;

QVector<Lauf> Laeufe(const QVector<int>& zeilen) {
  QVector<Lauf> l;
  for (int z : zeilen) {
    if (!l.isEmpty() && l.last().zeile + l.last().anzahl == z && l.last().anzahl < kLaufZeilen) ++l.last().anzahl;
    else l.append({z, 1});
  }
  return l;
}

// The bytes of a row as the document holds them.
QByteArrayView ZeilenBytes(const TSynEdit& p, int zeile) {
  const long von = p.SendScintilla(S::SCI_POSITIONFROMLINE, zeile);
  const long bis = p.SendScintilla(S::SCI_GETLINEENDPOSITION, zeile);
  if (bis <= von) return {};
  return {reinterpret_cast<const char*>(p.SendScintilla(S::SCI_GETRANGEPOINTER, von, bis - von)), bis - von};
}

const QByteArray& PlatzhalterBytes() {
  static const QByteArray ph = ZuScintilla(kZeileNichtVorhanden);
  return ph;
}

// Calls gefunden(row) for every placeholder row, top down. The rows that read
// as a placeholder are found by a search of the bytes rather than a look at
// every line; their state tells which of them a compare put in.
template <class F> void PlatzhalterSuchen(const TSynEdit& pane, F&& gefunden) {
  const QByteArray& ph = PlatzhalterBytes();
  const long laenge = pane.SendScintilla(S::SCI_GETLENGTH);
  if (laenge <= 0) return;
  const char* const text = reinterpret_cast<const char*>(pane.SendScintilla(S::SCI_GETCHARACTERPOINTER));
  auto umbruch = [&](long p) { return p < 0 || p >= laenge || text[p] == '\n' || text[p] == '\r'; };
  for (const char* c = text;;) {
    const auto* t = static_cast<const char*>(memmem(c, size_t(text + laenge - c), ph.constData(), size_t(ph.size())));
    if (!t) break;
    const long p = long(t - text);
    if (umbruch(p - 1) && umbruch(p + ph.size())) {
      const int zeile = int(pane.SendScintilla(S::SCI_LINEFROMPOSITION, p));
      if (pane.SendScintilla(S::SCI_GETLINESTATE, zeile) & kPlatzhalterZustand) gefunden(zeile);
    }
    c = t + ph.size();
  }
}

} // namespace

bool IstPlatzhalterZeile(const TSynEdit& pane, int zeile) {
  if (zeile < 0 || zeile >= pane.Lines().Count()) return false;
  return (pane.SendScintilla(S::SCI_GETLINESTATE, zeile) & kPlatzhalterZustand) &&
         ZeilenBytes(pane, zeile) == QByteArrayView(PlatzhalterBytes());
}

void SetzePlatzhalterZustand(TSynEdit& pane, int zeile, bool an) {
  const long zustand = pane.SendScintilla(S::SCI_GETLINESTATE, zeile);
  const long neu = an ? zustand | kPlatzhalterZustand : zustand & ~kPlatzhalterZustand;
  if (neu != zustand) pane.SendScintilla(S::SCI_SETLINESTATE, zeile, neu);
}

QVector<bool> PlatzhalterZeilen(const TSynEdit& pane) {
  QVector<bool> p(pane.Lines().Count(), false);
  PlatzhalterSuchen(pane, [&](int z) {
    if (z < p.size()) p[z] = true;
  });
  return p;
}

QString TextOhnePlatzhalter(const TSynEdit& pane) {
  const QVector<bool> platzhalter = PlatzhalterZeilen(pane);
  if (!platzhalter.contains(true)) return pane.Text();
  const QStringList zeilen = pane.Lines().Zeilen();
  QStringList ohne;
  ohne.reserve(zeilen.size());
  for (qsizetype i = 0; i < zeilen.size(); ++i)
    if (!platzhalter.value(i)) ohne.append(zeilen[i]);
  return ohne.join(QStringLiteral("\r\n"));
}

void PaneZeilenSetzen(TSynEdit& pane, const QStringList& zeilen) {
  TSynEditStringList& l = pane.Lines();
  const TSynEditFileFormat format = l.FileFormat();
  const TSynEncoding enc = l.Encoding();
  const bool bom = l.WriteBOM();
  const bool geaendert = pane.Modified();
  pane.SetText(zeilen.join(QStringLiteral("\r\n")));
  l.SetFileFormat(format);
  l.SetEncoding(enc);
  l.SetWriteBOM(bom);
  pane.SetModified(geaendert);
}

void PlatzhalterZeilenEinfuegen(TSynEdit& pane, const QVector<int>& zeilen, const EinfuegeSchritt& schritt) {
  if (zeilen.isEmpty()) return;
  const QVector<Lauf> laeufe = Laeufe(zeilen);
  const QByteArray& ph = PlatzhalterBytes();
  // Room for all of them at once: the document would otherwise be copied
  // whenever its gap is used up.
  const long laenge = pane.SendScintilla(S::SCI_GETLENGTH);
  pane.SendScintilla(S::SCI_ALLOCATE, static_cast<unsigned long>(laenge + zeilen.size() * (ph.size() + 1) + 4096));
  StillesBearbeiten b(pane);
  // The steps let events through while the pane's rows are still untold to
  // its line list: the pane paints (and colours rows) once they are in.
  QWidget* flaeche = pane.viewport();
  const bool zeichnet = flaeche->updatesEnabled();
  flaeche->setUpdatesEnabled(false);
  // From the bottom up: a run's row in the pane is its final row less the
  // placeholders of the runs above it, which are not in yet.
  qsizetype darueber = zeilen.size();
  QByteArray text;
  for (qsizetype k = laeufe.size() - 1; k >= 0; --k) {
    const Lauf& l = laeufe[k];
    darueber -= l.anzahl;
    const int zeile = int(l.zeile - darueber);
    const int vorhanden = pane.Lines().Count();
    text.resize(0);
    long pos;
    if (zeile < vorhanden) {
      for (int i = 0; i < l.anzahl; ++i) text.append(ph).append('\n');
      pos = pane.SendScintilla(S::SCI_POSITIONFROMLINE, zeile);
    } else {
      for (int i = 0; i < l.anzahl; ++i) {
        if (i > 0 || vorhanden > 0) text.append('\n');
        text.append(ph);
      }
      pos = pane.SendScintilla(S::SCI_GETLENGTH);
    }
    if (k == 0) b.Melden();
    Ersetze(pane, pos, pos, text);
    // A new row took the state of the row it pushed down.
    const int erste = std::min(zeile, vorhanden);
    for (int z = erste; z < erste + l.anzahl; ++z) pane.SendScintilla(S::SCI_SETLINESTATE, z, kPlatzhalterZustand);
    if (schritt) schritt(zeilen.size() - darueber, zeilen.size());
  }
  flaeche->setUpdatesEnabled(zeichnet);
}

bool PlatzhalterZeilenEntfernen(TSynEdit& pane) {
  QVector<int> zeilen;
  PlatzhalterSuchen(pane, [&](int z) { zeilen.append(z); });
  if (zeilen.isEmpty()) return false;
  const int alle = pane.Lines().Count();
  if (zeilen.size() == alle) {
    // Nothing but placeholders: the pane holds no line, as after setting no text.
    PaneZeilenSetzen(pane, {});
    pane.SendScintilla(S::SCI_SETLINESTATE, 0UL, 0L);
    return true;
  }
  const QVector<Lauf> laeufe = Laeufe(zeilen);
  StillesBearbeiten b(pane);
  for (qsizetype k = laeufe.size() - 1; k >= 0; --k) {
    const int von = laeufe[k].zeile, bis = von + laeufe[k].anzahl;
    if (k == 0) b.Melden();
    if (von > 0) {
      // The breaks before the rows go with them: a line whose start is taken
      // away loses its line state, so these are the placeholders' own.
      Ersetze(pane, pane.SendScintilla(S::SCI_GETLINEENDPOSITION, von - 1),
              pane.SendScintilla(S::SCI_GETLINEENDPOSITION, bis - 1), {});
    } else {
      // At the top the first row that stays loses its start; its state comes back.
      const long zustand = pane.SendScintilla(S::SCI_GETLINESTATE, bis);
      Ersetze(pane, 0, pane.SendScintilla(S::SCI_POSITIONFROMLINE, bis), {});
      pane.SendScintilla(S::SCI_SETLINESTATE, 0UL, zustand);
    }
  }
  return true;
}

void TextZeilenGleichSetzen(TSynEdit& p1, TSynEdit& p2) {
  TSynEdit& lang = p1.Lines().Count() > p2.Lines().Count() ? p1 : p2;
  TSynEdit& kurz = &lang == &p1 ? p2 : p1;
  TSynEditStringList& l = lang.Lines();
  TSynEditStringList& k = kurz.Lines();
  const int d = l.Count() - k.Count();
  // Placeholders at the end of the longer side go first, then the shorter side
  // gets the rest; each side changes in one step, however many rows it takes.
  int weg = 0;
  while (weg < d && IstPlatzhalterZeile(lang, l.Count() - 1 - weg)) ++weg;
  if (weg > 0) l.DeleteLines(l.Count() - weg, weg);
  if (d > weg) {
    const int vorher = k.Count();
    k.AddStrings(QStringList(d - weg, kZeileNichtVorhanden));
    for (int z = std::max(vorher, k.Count() - (d - weg)); z < k.Count(); ++z) SetzePlatzhalterZustand(kurz, z, true);
  }
}

// More flags than this go in with the rows written anew.
constexpr qsizetype kEinzelnFlaggen = 4096;

bool NummernInPaneSetzen(TSynEdit& pane, int anzahl, const QVector<ZeilenFlagge>& flaggen, bool rechts) {
  const int n = pane.Lines().Count();
  if (n > anzahl) return false;
  const long laenge = pane.SendScintilla(S::SCI_GETLENGTH);
  const char* const text = reinterpret_cast<const char*>(pane.SendScintilla(S::SCI_GETCHARACTERPOINTER));
  // Number rows hold blanks and digits; anything else is a flag or no number.
  for (long i = 0; i < laenge; ++i)
    if (text[i] != ' ' && text[i] != '\n' && (text[i] < '0' || text[i] > '9')) return false;
  QByteArray neu;
  if (anzahl > n) {
    if (n > 0) neu.append('\n');
    neu.append(ZeilenNummernDokument(anzahl, n + 1));
  }
  if (neu.isEmpty() && flaggen.isEmpty()) return true;
  StillesBearbeiten b(pane);
  if (flaggen.size() > kEinzelnFlaggen) {
    // Many flags: the rows are written anew in one edit instead of one edit a flag.
    const QByteArray quelle = QByteArray(text, laenge) + neu;
    QByteArray alle;
    alle.reserve(quelle.size() + flaggen.size() * 2);
    qsizetype kopiert = 0, pos = 0;
    int zeile = 0;
    for (const ZeilenFlagge& f : flaggen) {
      if (f.zeile >= anzahl) break;
      for (; zeile < f.zeile && pos >= 0; ++zeile) pos = quelle.indexOf('\n', pos) + 1;
      if (pos <= 0 && f.zeile > 0) break;
      alle.append(QByteArrayView(quelle).sliced(kopiert, pos - kopiert));
      const QChar flagge = rechts ? f.rechts : f.links;
      if (flagge.unicode() < 0x80) alle.append(char(flagge.unicode()));
      else alle.append(ZuScintilla(QStringView(&flagge, 1)));
      kopiert = pos + 1;
    }
    alle.append(QByteArrayView(quelle).sliced(kopiert));
    b.Melden();
    Ersetze(pane, 0, laenge, alle);
    return true;
  }
  if (flaggen.isEmpty()) b.Melden();
  Ersetze(pane, laenge, laenge, neu);
  // From the bottom up, the topmost told.
  for (qsizetype k = flaggen.size() - 1; k >= 0; --k) {
    const ZeilenFlagge& f = flaggen[k];
    if (f.zeile >= anzahl) continue;
    const long pos = pane.SendScintilla(S::SCI_POSITIONFROMLINE, f.zeile);
    if (k == 0) b.Melden();
    const QChar flagge = rechts ? f.rechts : f.links;
    Ersetze(pane, pos, pos + 1, ZuScintilla(QStringView(&flagge, 1)));
  }
  return true;
}

PaneZeilenQuelle::PaneZeilenQuelle(TSynEdit& pane, bool ohnePlatzhalter) {
  m_beobachter = QObject::connect(&pane, &QsciScintillaBase::SCN_MODIFIED, &pane, [this](int, int art) {
    if (art & (S::SC_MOD_INSERTTEXT | S::SC_MOD_DELETETEXT | S::SC_MOD_BEFOREINSERT | S::SC_MOD_BEFOREDELETE))
      m_veraltet = true;
  });
  const long laenge = pane.SendScintilla(S::SCI_GETLENGTH);
  const int n = pane.Lines().Count();
  if (laenge == 0) {
    // A pane of one empty line.
    if (n > 0) m_zeilen.push_back({0, 0});
    return;
  }
  m_daten = reinterpret_cast<const char*>(pane.SendScintilla(S::SCI_GETCHARACTERPOINTER));
  const QByteArrayView ph(PlatzhalterBytes());
  m_zeilen.reserve(size_t(n));
  // A row that reads as a placeholder is asked for its state; no other is.
  auto zeile = [&](int i, qsizetype von, qsizetype bis) {
    if (ohnePlatzhalter && QByteArrayView(m_daten + von, bis - von) == ph &&
        (pane.SendScintilla(S::SCI_GETLINESTATE, i) & kPlatzhalterZustand))
      return;
    m_zeilen.push_back({von, bis - von});
  };
  if (std::memchr(m_daten, '\r', size_t(laenge))) {
    // The control breaks lines at CR as well.
    for (int i = 0; i < n; ++i)
      zeile(i, pane.SendScintilla(S::SCI_POSITIONFROMLINE, i), pane.SendScintilla(S::SCI_GETLINEENDPOSITION, i));
    return;
  }
  for (qsizetype von = 0, i = 0;; ++i) {
    const auto* nl = static_cast<const char*>(std::memchr(m_daten + von, '\n', size_t(laenge - von)));
    const qsizetype bis = nl ? nl - m_daten : laenge;
    zeile(int(i), von, bis);
    if (!nl) break;
    von = bis + 1;
  }
}

PaneZeilenQuelle::~PaneZeilenQuelle() { QObject::disconnect(m_beobachter); }

QByteArrayView PaneZeilenQuelle::Bytes(int i) const {
  if (m_veraltet) return {};
  return {m_daten + m_zeilen[size_t(i)].anfang, m_zeilen[size_t(i)].laenge};
}

QString PaneZeilenQuelle::Text(int i) const {
  const QByteArrayView b = Bytes(i);
  return VonScintilla(b.data(), b.size());
}

qsizetype PaneZeilenQuelle::Laenge(int i) const {
  // UTF-16 units: every byte that starts a character, and a second for those
  // outside the BMP.
  qsizetype n = 0;
  for (const char c : Bytes(i)) {
    const auto b = static_cast<unsigned char>(c);
    n += ((b & 0xC0) != 0x80) + (b >= 0xF0);
  }
  return n;
}

THashListe PaneZeilenQuelle::Hashes() const {
  if (m_dekodiert && !m_veraltet) return m_hashes;
  THashListe h;
  h.reserve(Anzahl());
  for (int i = 0; i < Anzahl(); ++i) {
    const QByteArrayView b = Bytes(i);
    h.append(BufferCrc32(b.data(), qint32(b.size())));
  }
  return h;
}

bool PaneZeilenQuelle::Gleich(int i, const ZeilenQuelle& b, int j) const {
  if (const auto* p = dynamic_cast<const PaneZeilenQuelle*>(&b)) return !m_veraltet && !p->m_veraltet && Bytes(i) == p->Bytes(j);
  return ZeilenQuelle::Gleich(i, b, j);
}

// One decoded text and rows as pieces of it: a string per row would cost an
// allocation each, more than the compare of a large pane itself. A UTF-8 byte
// gives at most one UTF-16 unit, so the text needs no count first.
void PaneZeilenQuelle::Vorbereiten() {
  if (m_dekodiert) return;
  qsizetype bytes = 0;
  for (const Zeile& z : m_zeilen) bytes += z.laenge;
  m_text.resize(std::size_t(bytes));
  m_texte.clear();
  m_texte.reserve(Anzahl());
  m_hashes = THashListe();
  m_hashes.reserve(Anzahl());
  char16_t* o = m_text.data();
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  for (int i = 0; i < Anzahl(); ++i) {
    const QByteArrayView b = Bytes(i);
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    char16_t* const start = o;
    qsizetype k = 0;
    while (k < b.size() && p[k] < 0x80) *o++ = p[k++];
    if (k < b.size()) {
      // Not ASCII: the row is decoded whole, its CR and LF stand-ins turned back.
      o = reinterpret_cast<char16_t*>(utf8.appendToBuffer(reinterpret_cast<QChar*>(start), b));
      InhaltZurueck(start, o);
    }
    m_texte.append(o == start ? QString() : QString::fromRawData(reinterpret_cast<const QChar*>(start), o - start));
    m_hashes.append(BufferCrc32(b.data(), qint32(b.size())));
  }
  m_dekodiert = true;
}

const QStringList& PaneZeilenQuelle::Texte() {
  Vorbereiten();
  return m_texte;
}

void PaneZeilenQuelle::TexteUndHashes(PaneZeilenQuelle& a, PaneZeilenQuelle& b) {
  auto zweite = std::async(std::launch::async, [&] { b.Vorbereiten(); });
  try {
    a.Vorbereiten();
  } catch (...) {
    zweite.wait();
    throw;
  }
  zweite.get();
}
