/*
 * Holds a text as a list of lines, together with its line break, encoding and optional colouring
 * per line, and reads and writes it as a file. Loading decodes the bytes, lets TeileInZeilen find
 * the breaks and copies the lines out; saving walks the lines with FuerGespeicherteTeile, which
 * puts the breaks back. Edits change the lines first, then bring the colouring slots in step and
 * report through Geaendert. Reports made between BeginUpdate and the matching EndUpdate are merged
 * into one OnChange.
 */
#include "editor/SynEditTextBuffer.h"

#include "editor/ScintillaText.h"
#include "editor/SteuerZeichen.h"
#include "platform/Cp1252.h"
#include "platform/DateiSchreiber.h"

#include <QFile>

#include <algorithm>
#include <iterator>

namespace {

constexpr char16_t CR = 13;
constexpr char16_t LF = 10;
constexpr char16_t LS = 0x2028;

} // namespace

ESynEditStringList::ESynEditStringList(int i)
    : std::out_of_range("Invalid stringlist index " + std::to_string(i)), index(i) {}

QString ZeilenUmbruchVon(TSynEditFileFormat format) {
  switch (format) {
  case sffDos: return QStringLiteral("\r\n");
  case sffUnix: return QStringLiteral("\n");
  case sffMac: return QStringLiteral("\r");
  case sffUnicode: return QString(QChar(LS));
  case sffCNC: return QStringLiteral("\n\r\r");
  case sffNO: return QString();
  }
  return QString();
}

// The first break in the text decides the format for all of it. "a\r\nb\nc" starts with CR LF, so
// it gives "a" (0, 1) and "b\nc" (3, 3), the lone LF staying inside the second line. The result
// holds positions, not characters, so the text must live until the lines are copied. An empty text
// gives no lines at all.
TZeilenTeilung TeileInZeilen(QStringView text, bool appendNewLineAtEOF) {
  TZeilenTeilung t;
  const qsizetype n = text.size();
  if (n == 0) return t;
  const char16_t* s = reinterpret_cast<const char16_t*>(text.data());

  qsizetype i = 0;
  while (i < n && s[i] != CR && s[i] != LF && s[i] != LS) ++i;
  t.zeilen.push_back({0, i});
  if (i == n) return t;

  bool cr = false, lf = false, uni = false, cnc = false;
  const char16_t bruch = s[i];
  qsizetype p = i + 1;
  if (bruch == LS) {
    uni = true;
  } else if (bruch == CR) {
    cr = true;
    if (p < n && s[p] == LF) { ++p; lf = true; }
  } else {
    lf = true;
    // LF CR CR is one break only when both CRs follow; after LF with a single CR the format is
    // Unix and that CR opens the next line.
    if (n - p >= 2 && s[p] == CR && s[p + 1] == CR) { p += 2; cnc = true; }
  }

  // A break is one of the format; CR or LF that form none stay in the line.
  // (A lone CR or LF at the very end stays in the line as well: treating it as a
  // break would make the save write a full break there, changing the file.)
  bool endetMitUmbruch = (p == n);
  while (p < n) {
    const qsizetype start = p;
    qsizetype q = p;
    for (;;) {
      while (q < n && s[q] != bruch) ++q;
      if (q == n) {
        t.zeilen.push_back({start, n - start});
        p = n;
        endetMitUmbruch = false;
        break;
      }
      qsizetype weiter = -1;
      if (cr && lf) {
        if (q + 1 < n && s[q + 1] == LF) weiter = q + 2;
      } else if (cnc) {
        if (q + 2 < n && s[q + 1] == CR && s[q + 2] == CR) weiter = q + 3;
      } else {
        weiter = q + 1;
      }
      // The character found starts no full break of this format, so the search goes on behind it
      // within the same line; start stays where it was.
      if (weiter < 0) { ++q; continue; }
      t.zeilen.push_back({start, q - start});
      p = weiter;
      endetMitUmbruch = (p == n);
      break;
    }
  }
  // "a\n" gives "a" and an empty last line, or just "a" when the save appends the final break
  // itself. Either way saving writes "a\n" again; keeping the empty line in the second case would
  // add a break.
  if (endetMitUmbruch && !appendNewLineAtEOF) t.zeilen.push_back({n, 0});

  if (uni) t.format = sffUnicode;
  else if (cnc) t.format = sffCNC;
  else if (cr && !lf) t.format = sffMac;
  else if (lf && !cr) t.format = sffUnix;
  else t.format = sffDos;
  return t;
}

// --- the buffer ---------------------------------------------------------------------

TSynEditStringList::TSynEditStringList() = default;
TSynEditStringList::~TSynEditStringList() = default;

int TSynEditStringList::AnzahlZeilen() const { return int(m_zeilen.size()); }
// No range check of its own beyond QVector's: the methods calling this and SchreibeZeile test the
// index first.
QString TSynEditStringList::LeseZeile(int index) const { return m_zeilen.at(index); }
void TSynEditStringList::SchreibeZeile(int index, const QString& text) { m_zeilen[index] = text; }

void TSynEditStringList::FuegeZeilenEin(int index, const QStringList& zeilen) {
  // Makes room for all new lines at once, so the lines behind them move a single time however many
  // come in.
  m_zeilen.insert(index, zeilen.size(), QString());
  for (qsizetype k = 0; k < zeilen.size(); ++k) m_zeilen[index + k] = zeilen[k];
  ZeilenEingefuegt(index, int(zeilen.size()));
}

void TSynEditStringList::EntferneZeilen(int index, int anzahl) {
  m_zeilen.remove(index, anzahl);
  ZeilenEntfernt(index, anzahl);
}

void TSynEditStringList::SetzeAlleZeilen(QStringView text, const TZeilenTeilung& teilung) {
  m_zeilen.clear();
  m_zeilen.reserve(teilung.zeilen.size());
  for (const auto& z : teilung.zeilen) m_zeilen.push_back(text.mid(z.start, z.laenge).toString());
}

// Collects the pieces before decoding, so a character split between two of them stays whole. Only
// LF separates lines here, and no bytes give no lines. When the supplier reports failure, the
// lines of what did arrive are set all the same.
bool TSynEditStringList::SetzeAlleZeilenUtf8(qsizetype groesse, const TUtf8Lieferant& liefern) {
  QByteArray alles;
  alles.reserve(groesse);
  const bool ok = liefern([&](QByteArrayView stueck) { alles.append(stueck); });
  m_zeilen.clear();
  if (!alles.isEmpty()) m_zeilen = VonScintilla(alles).split(QChar(LF));
  return ok;
}

bool TSynEditStringList::FuerAlleZeilen(const std::function<bool(QStringView)>& f) const {
  for (const QString& z : m_zeilen)
    if (!f(z)) return false;
  return true;
}

// The callback answers false at the first line holding one of the characters, which ends the walk
// early; the result is therefore negated. An empty list of characters gives false.
bool TSynEditStringList::EnthaeltEines(const std::vector<char16_t>& zeichen) const {
  return !FuerAlleZeilen([&](QStringView z) {
    return std::none_of(zeichen.cbegin(), zeichen.cend(), [z](char16_t c) { return z.contains(QChar(c)); });
  });
}

qsizetype TSynEditStringList::GeschaetzteLaenge() const {
  qsizetype n = 0;
  for (const QString& z : m_zeilen) n += z.size();
  return n;
}

// An empty m_special means that no line has colouring, so there is nothing to shift. Two lines put
// in at 1 turn the slots A, B into A, null, null, B. The lines themselves must already be in: the
// comparison with Count() at the end would otherwise cut the last slots off again.
void TSynEditStringList::ZeilenEingefuegt(int index, int anzahl) {
  if (m_special.empty() || anzahl <= 0) return;
  index = qBound(0, index, int(m_special.size()));
  std::vector<std::unique_ptr<TSynEditSpecial>> leer(static_cast<size_t>(anzahl));
  m_special.insert(m_special.begin() + index, std::make_move_iterator(leer.begin()), std::make_move_iterator(leer.end()));
  AbgleichSpecials();
}

void TSynEditStringList::ZeilenEntfernt(int index, int anzahl) {
  if (m_special.empty() || anzahl <= 0) return;
  const int von = qBound(0, index, int(m_special.size()));
  const int bis = qBound(von, index + anzahl, int(m_special.size()));
  m_special.erase(m_special.begin() + von, m_special.begin() + bis);
  AbgleichSpecials();
}

// The colouring has one slot per line; a storage that reported its lines
// inexactly (the last line of a document going away) is brought back in step.
void TSynEditStringList::AbgleichSpecials() {
  if (m_special.empty()) return;
  const size_t n = size_t(Count());
  // Corrects at the end of the list: surplus slots are dropped with their colouring, missing ones
  // are added empty.
  if (m_special.size() != n) m_special.resize(n);
}

void TSynEditStringList::Geaendert() {
  if (m_updateCount > 0) { m_aenderungOffen = true; return; }
  Gemeldet();
  if (OnChange) OnChange();
}

void TSynEditStringList::BeginUpdate() { ++m_updateCount; }

void TSynEditStringList::EndUpdate() {
  if (m_updateCount > 0 && --m_updateCount == 0 && m_aenderungOffen) {
    // Cleared before the handler runs; a handler with its own BeginUpdate and EndUpdate would
    // otherwise trigger itself again without a new change.
    m_aenderungOffen = false;
    Gemeldet();
    if (OnChange) OnChange();
  }
}

void TSynEditStringList::PruefeIndex(int index) const {
  if (index < 0 || index >= Count()) throw ESynEditStringList(index);
}

QString TSynEditStringList::Strings(int index) const {
  return (index >= 0 && index < Count()) ? LeseZeile(index) : QString();
}

void TSynEditStringList::Put(int index, const QString& text) {
  PruefeIndex(index);
  SchreibeZeile(index, text);
  Geaendert();
}

int TSynEditStringList::Add(const QString& text) {
  const int index = Count();
  InsertStrings(index, {text});
  return index;
}

void TSynEditStringList::AddStrings(const QStringList& zeilen) { InsertStrings(Count(), zeilen); }

void TSynEditStringList::Insert(int index, const QString& text) { InsertStrings(index, {text}); }

void TSynEditStringList::InsertStrings(int index, const QStringList& zeilen) {
  // An index equal to Count() is valid and appends, which Add and AddStrings rely on.
  if (index < 0 || index > Count()) throw ESynEditStringList(index);
  if (zeilen.isEmpty()) return;
  FuegeZeilenEin(index, zeilen);
  AbgleichSpecials();
  Geaendert();
}

void TSynEditStringList::InsertLines(int index, int anzahl) {
  if (anzahl > 0) InsertStrings(index, QStringList(anzahl, QString()));
}

void TSynEditStringList::Delete(int index) { DeleteLines(index, 1); }

void TSynEditStringList::DeleteLines(int index, int anzahl) {
  if (anzahl <= 0) return;
  PruefeIndex(index);
  // A count reaching past the end is cut: with 5 lines, deleting 10 from index 3 removes 2.
  anzahl = qMin(anzahl, Count() - index);
  EntferneZeilen(index, anzahl);
  AbgleichSpecials();
  Geaendert();
}

void TSynEditStringList::Clear() {
  m_special.clear();
  SetzeAlleZeilen(QStringView(), TZeilenTeilung());
  Geaendert();
}

void TSynEditStringList::Exchange(int index1, int index2) {
  // Both indexes are checked before the first write, so an exception leaves the lines as they
  // were.
  PruefeIndex(index1);
  PruefeIndex(index2);
  if (index1 == index2) return;
  const QString a = LeseZeile(index1);
  SchreibeZeile(index1, LeseZeile(index2));
  SchreibeZeile(index2, a);
  if (!m_special.empty()) std::swap(m_special[size_t(index1)], m_special[size_t(index2)]);
  Geaendert();
}

QStringList TSynEditStringList::Zeilen() const {
  QStringList l;
  l.reserve(Count());
  FuerAlleZeilen([&](QStringView z) {
    l.push_back(z.toString());
    return true;
  });
  return l;
}

QString TSynEditStringList::TextMitTrenner(QStringView trenner) const {
  QString s;
  s.reserve(GeschaetzteLaenge() + trenner.size() * qsizetype(Count()));
  bool erste = true;
  FuerAlleZeilen([&](QStringView z) {
    // A flag rather than a test for an empty s: the lines "" and "b" must give the separator and
    // then "b". Unlike GetTextStr this also includes the no-save lines.
    if (!erste) s.append(trenner);
    s.append(z);
    erste = false;
    return true;
  });
  return s;
}

void TSynEditStringList::SetTextStr(const QString& text) {
  // The new format and the new lines would each be reported; the bracket makes one notice of them,
  // sent when both are in place.
  BeginUpdate();
  m_special.clear();
  const TZeilenTeilung teilung = TeileInZeilen(text, m_appendNewLineAtEOF);
  SetzeAlleZeilen(text, teilung);
  SetFileFormat(teilung.format);
  Geaendert();
  EndUpdate();
}

bool TSynEditStringList::SetTextUtf8(qsizetype groesse, const TUtf8Lieferant& liefern) {
  BeginUpdate();
  m_special.clear();
  const bool ok = SetzeAlleZeilenUtf8(groesse, liefern);
  // The format is set to DOS whatever breaks the bytes held, since the split at LF does not
  // determine one.
  SetFileFormat(sffDos);
  Geaendert();
  EndUpdate();
  return ok;
}

void TSynEditStringList::SetFileFormat(int format) {
  if (format < sffDos || format > sffNO || format == m_format) return;
  m_format = TSynEditFileFormat(format);
  m_lineBreak = ZeilenUmbruchVon(m_format);
  Geaendert();  // the shown line ends follow the format
}

// Walks the saved form piece by piece: no-save lines are left out together
// with the break before them; an empty first line counts as written.
template <class Anhaengen>
void TSynEditStringList::FuerGespeicherteTeile(Anhaengen&& anhaengen) const {
  const QString& trenner = m_lineBreak;
  bool geschrieben = false;
  int index = 0;
  FuerAlleZeilen([&](QStringView z) {
    // index counts the lines of the buffer, including those left out, because m_noSaveLine is
    // asked by buffer position.
    if (m_noSaveLine && m_noSaveLine(index++)) return true;
    if (geschrieben) anhaengen(QStringView(trenner));
    anhaengen(z);
    geschrieben = true;
    return true;
  });
  // Needs at least one written line, so a buffer without any is saved as nothing rather than as a
  // lone break.
  if (geschrieben && m_appendNewLineAtEOF) anhaengen(QStringView(trenner));
}

QString TSynEditStringList::GetTextStr() const {
  QString s;
  s.reserve(GeschaetzteLaenge() + qsizetype(Count()) * m_lineBreak.size());
  FuerGespeicherteTeile([&](QStringView teil) { s.append(teil); });
  // The reserve counted the no-save lines and a break for each line, so it can be too large; the
  // excess is given back.
  s.squeeze();
  return s;
}

QByteArray TSynEditStringList::SaveToBytes() const {
  // Other encodings need the whole text first. The two handled below are one byte per UTF-16 unit
  // and are written straight from the lines, without a second copy of the text in between.
  if (m_encoding != seAnsi && m_encoding != seKeine) return KodiereText(GetTextStr(), m_encoding, m_writeBOM);
  QByteArray b;
  b.reserve(GeschaetzteLaenge() + qsizetype(Count()) * m_lineBreak.size());
  FuerGespeicherteTeile([&](QStringView teil) {
    const qsizetype alt = b.size();
    b.resize(alt + teil.size());
    // Taken after the resize, which may move the data.
    auto* out = reinterpret_cast<unsigned char*>(b.data()) + alt;
    const char16_t* in = reinterpret_cast<const char16_t*>(teil.data());
    for (qsizetype i = 0; i < teil.size(); ++i)
      out[i] = in[i] < 0x80 ? static_cast<unsigned char>(in[i]) : cp1252::byteOder(in[i]);
  });
  return b;
}

bool TSynEditStringList::SaveToStream(QIODevice& ziel) const {
  const QByteArray b = SaveToBytes();
  return ziel.write(b) == b.size();
}

bool TSynEditStringList::SaveToFile(const QString& name, QString* fehler) const {
  TDateiSchreiber datei(name);
  // The order matters: commit is reached only when opening succeeded and all bytes were accepted.
  if (!datei.open(QIODevice::WriteOnly) || !SaveToStream(datei) || !datei.commit()) {
    if (fehler) *fehler = datei.errorString();
    return false;
  }
  return true;
}

bool TSynEditStringList::LoadFromStream(QIODevice& quelle) {
  QString text;
  {
    // The bytes go before the lines are built: a large program is held twice at most.
    TDekodierterText d = DekodiereText(quelle.readAll());
    text = std::move(d.text);
    // Kept so that the next save uses the encoding and byte order mark the text came with.
    m_encoding = d.encoding;
    m_writeBOM = d.bom;
  }
  SetTextStr(text);
  return true;
}

bool TSynEditStringList::LoadFromFile(const QString& name, QString* fehler) {
  QFile datei(name);
  if (!datei.open(QIODevice::ReadOnly)) {
    if (fehler) *fehler = datei.errorString();
    return false;
  }
  return LoadFromStream(datei);
}

// Null stands for a line without colouring and for an index out of range. The buffer keeps
// ownership: the pointer ends when its line is deleted, its slot is replaced or the text is set
// anew.
PSynEditSpecial TSynEditStringList::GetSpecial(int index) const {
  ZeilenNachziehen();
  if (index < 0 || size_t(index) >= m_special.size() || index >= Count()) return nullptr;
  return m_special[size_t(index)].get();
}

void TSynEditStringList::PutSpecial(int index, std::unique_ptr<TSynEditSpecial> special) {
  ZeilenNachziehen();
  // Checked before BeginUpdate, so an exception cannot leave the update count raised and hold back
  // later notices.
  PruefeIndex(index);
  BeginUpdate();
  if (m_special.empty()) {
    // Removing colouring where there is none creates no slots; the list is built with the first
    // real entry.
    if (!special) { EndUpdate(); return; }
    m_special.resize(size_t(Count()));
  }
  // Lines that came in untold (a pane filled without notices) have no slot yet.
  AbgleichSpecials();
  m_special[size_t(index)] = std::move(special);
  Geaendert();
  EndUpdate();
}

void TSynEditStringList::AddSpecialDraw(int index, const TSynEditSpecialDraw& bereich) {
  PruefeIndex(index);
  if (PSynEditSpecial s = GetSpecial(index)) {
    s->SpecialDrawArray.push_back(bereich);
    Geaendert();
    return;
  }
  auto neu = std::make_unique<TSynEditSpecial>();
  neu->SpecialDrawArray.push_back(bereich);
  PutSpecial(index, std::move(neu));
}

QString TSynEditStringList::GetExpandedString(int index) {
  if (index < 0 || index >= Count()) return QString();
  bool gefunden = false;
  QString s = ExpandiereAnzeigeText(LeseZeile(index), m_tabWidth, &gefunden);
  // Describes the line expanded last; a call with an index out of range leaves the previous value
  // standing.
  FExpandControlCharacterFound = gefunden;
  return s;
}
