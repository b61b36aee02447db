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

QVector<Lauf> Laeufe(const QVector<int>& zeilen) {
  QVector<Lauf> l;
  for (int z : zeilen) {
    if (!l.isEmpty() && l.last().zeile + l.last().anzahl == z) ++l.last().anzahl;
    else l.append({z, 1});
  }
  return l;
}

} // namespace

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

void PlatzhalterZeilenEinfuegen(TSynEdit& pane, const QVector<int>& zeilen) {
  if (zeilen.isEmpty()) return;
  const QVector<Lauf> laeufe = Laeufe(zeilen);
  const QByteArray ph = ZuScintilla(kZeileNichtVorhanden);
  // Room for all of them at once: the document would otherwise be copied
  // whenever its gap is used up.
  const long laenge = pane.SendScintilla(S::SCI_GETLENGTH);
  pane.SendScintilla(S::SCI_ALLOCATE, static_cast<unsigned long>(laenge + zeilen.size() * (ph.size() + 1) + 4096));
  StillesBearbeiten b(pane);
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
    for (int z = erste; z < erste + l.anzahl; ++z) pane.SendScintilla(S::SCI_SETLINESTATE, z, 0L);
  }
}

bool PlatzhalterZeilenEntfernen(TSynEdit& pane) {
  const QByteArray ph = ZuScintilla(kZeileNichtVorhanden);
  const long laenge = pane.SendScintilla(S::SCI_GETLENGTH);
  const char* const text = reinterpret_cast<const char*>(pane.SendScintilla(S::SCI_GETCHARACTERPOINTER));
  auto umbruch = [&](long p) { return p < 0 || p >= laenge || text[p] == '\n' || text[p] == '\r'; };
  // The placeholder text standing alone on its line, found by a search of the
  // bytes rather than a look at every line.
  QVector<int> zeilen;
  for (const char* c = text; laenge > 0;) {
    const auto* t = static_cast<const char*>(memmem(c, size_t(text + laenge - c), ph.constData(), size_t(ph.size())));
    if (!t) break;
    const long p = long(t - text);
    if (umbruch(p - 1) && umbruch(p + ph.size())) zeilen.append(int(pane.SendScintilla(S::SCI_LINEFROMPOSITION, p)));
    c = t + ph.size();
  }
  if (zeilen.isEmpty()) return false;
  const int alle = pane.Lines().Count();
  if (zeilen.size() == alle) {
    // Nothing but placeholders: the pane holds no line, as after setting no text.
    PaneZeilenSetzen(pane, {});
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

namespace {

// The document of a pane as it stands, read on the GUI thread; the rows are
// then made from it without the control, on any thread.
struct PaneDokument {
  const unsigned char* p = nullptr;
  long laenge = 0;
  int zeilen = 0;
};

PaneDokument DokumentVon(const TSynEdit& pane) {
  PaneDokument d;
  d.zeilen = pane.Lines().Count();
  d.laenge = pane.SendScintilla(S::SCI_GETLENGTH);
  if (d.laenge > 0) d.p = reinterpret_cast<const unsigned char*>(pane.SendScintilla(S::SCI_GETCHARACTERPOINTER));
  return d;
}

PaneZeilen ZeilenAus(const PaneDokument& d, bool ohnePlatzhalter, bool mitHashes) {
  PaneZeilen z;
  z.zeilen.reserve(d.zeilen);
  if (mitHashes) z.hashes.reserve(d.zeilen);
  if (d.laenge == 0) {
    // No byte, but perhaps the one empty line.
    for (int i = 0; i < d.zeilen; ++i) {
      z.zeilen.append(QString());
      if (mitHashes) z.hashes.append(LineHash(QString()));
    }
    return z;
  }
  const unsigned char* const p = d.p;
  // A string per row costs an allocation each, more than the compare of a
  // large pane itself; one decoded text and rows as pieces of it cost one. A
  // UTF-8 byte gives at most one UTF-16 unit, so the text needs no count first.
  z.text.resize(std::size_t(d.laenge));
  char16_t* o = z.text.data();
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  auto zeile = [&](long von, long bis) {
    char16_t* const start = o;
    long k = von;
    while (k < bis && p[k] < 0x80) *o++ = p[k++];
    const bool ascii = k == bis;
    if (!ascii) {
      // Not ASCII: the line is decoded whole, its CR and LF stand-ins turned back.
      o = reinterpret_cast<char16_t*>(
          utf8.appendToBuffer(reinterpret_cast<QChar*>(start), QByteArrayView(p + von, bis - von)));
      InhaltZurueck(start, o);
    }
    const QStringView text(start, o - start);
    if (ohnePlatzhalter && text == kZeileNichtVorhanden) return;
    z.zeilen.append(text.isEmpty() ? QString() : QString::fromRawData(reinterpret_cast<const QChar*>(start), text.size()));
    // The hash of an ASCII row is the checksum of its bytes as they stand.
    if (mitHashes) z.hashes.append(ascii ? BufferCrc32(p + von, qint32(bis - von)) : LineHash(text));
  };
  // The rows break as the buffer's lines do: at LF, CR and CR LF.
  long start = 0;
  for (long i = 0; i < d.laenge; ++i) {
    if (p[i] != '\n' && p[i] != '\r') continue;
    zeile(start, i);
    if (p[i] == '\r' && i + 1 < d.laenge && p[i + 1] == '\n') ++i;
    start = i + 1;
  }
  zeile(start, d.laenge);
  return z;
}

} // namespace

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
  const QByteArray ph = ZuScintilla(kZeileNichtVorhanden);
  m_zeilen.reserve(size_t(n));
  auto zeile = [&](qsizetype von, qsizetype bis) {
    if (!(ohnePlatzhalter && QByteArrayView(m_daten + von, bis - von) == ph)) m_zeilen.push_back({von, bis - von});
  };
  if (std::memchr(m_daten, '\r', size_t(laenge))) {
    // The control breaks lines at CR as well.
    for (int i = 0; i < n; ++i)
      zeile(pane.SendScintilla(S::SCI_POSITIONFROMLINE, i), pane.SendScintilla(S::SCI_GETLINEENDPOSITION, i));
    return;
  }
  for (qsizetype von = 0;;) {
    const auto* nl = static_cast<const char*>(std::memchr(m_daten + von, '\n', size_t(laenge - von)));
    const qsizetype bis = nl ? nl - m_daten : laenge;
    zeile(von, bis);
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

PaneZeilen LiesPaneZeilen(const TSynEdit& pane, bool ohnePlatzhalter, bool mitHashes) {
  return ZeilenAus(DokumentVon(pane), ohnePlatzhalter, mitHashes);
}

std::pair<PaneZeilen, PaneZeilen> LiesPaneZeilen(const TSynEdit& pane1, const TSynEdit& pane2, bool ohnePlatzhalter,
                                                 bool mitHashes) {
  const PaneDokument d1 = DokumentVon(pane1), d2 = DokumentVon(pane2);
  // The second pane is read beside the first; nothing changes the documents
  // before both are done, since no event is processed in between.
  auto zweite = std::async(std::launch::async, [&] { return ZeilenAus(d2, ohnePlatzhalter, mitHashes); });
  PaneZeilen z1;
  try {
    z1 = ZeilenAus(d1, ohnePlatzhalter, mitHashes);
  } catch (...) {
    zweite.wait();
    throw;
  }
  return {std::move(z1), zweite.get()};
}
