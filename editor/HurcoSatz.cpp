#include "editor/HurcoSatz.h"

#include "platform/Cp1252.h"
#include "platform/GrossSpeicher.h"

#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace {

// The tree has root nodes, blocks' children and sub-blocks' children; a
// stream that nests deeper is damaged, and the limit keeps recursion bounded.
constexpr int kMaxStromTiefe = 8;
// A placeholder carried to the other side stays one.
constexpr std::uint8_t kPlatzhalterBit = 0x80;

void schreibe32(QByteArray& z, std::int32_t v) {
  char b[4];
  qToLittleEndian<qint32>(v, b);
  z.append(b, 4);
}

void schreibeText(QByteArray& z, const QString& s) {
  schreibe32(z, std::int32_t(s.size() * 2));
  for (QChar c : s) {
    char b[2];
    qToLittleEndian<quint16>(c.unicode(), b);
    z.append(b, 2);
  }
}

bool lese32(const QByteArray& d, qsizetype& pos, std::int32_t& v) {
  if (pos < 0 || d.size() - pos < 4) return false;
  v = qFromLittleEndian<qint32>(d.constData() + pos);
  pos += 4;
  return true;
}

bool leseText(const QByteArray& d, qsizetype& pos, QString& s) {
  std::int32_t n = 0;
  if (!lese32(d, pos, n) || n < 0 || (n & 1) || d.size() - pos < n) return false;
  s.resize(n / 2);
  for (int i = 0; i < n / 2; ++i) s[i] = QChar(qFromLittleEndian<quint16>(d.constData() + pos + 2 * i));
  pos += n;
  return true;
}

std::unique_ptr<THurcoKnoten> leseKnoten(const QByteArray& d, qsizetype& pos, int tiefe) {
  if (tiefe > kMaxStromTiefe) return nullptr;
  auto k = std::make_unique<THurcoKnoten>();
  std::int32_t kinder = 0, typ = 0, satzME = 0, vergleich = 0;
  if (!lese32(d, pos, typ) || !lese32(d, pos, satzME) || !lese32(d, pos, vergleich)) return nullptr;
  k->setzeTyp(typ);
  k->setzeSatzME(satzME);
  k->setzeVergleich(vergleich);
  if (pos >= d.size()) return nullptr;
  const auto art = std::uint8_t(d[pos++]);
  k->setzeIstSatz(art & ~kPlatzhalterBit);
  k->setzePlatzhalter(art & kPlatzhalterBit);
  QString daten, bem, info;
  if (!leseText(d, pos, daten) || !leseText(d, pos, bem) || !leseText(d, pos, info)) return nullptr;
  k->setzeDaten(daten);
  k->setzeBem(bem);
  k->setzeInfo(info);
  if (!lese32(d, pos, kinder) || kinder < 0) return nullptr;
  // Each child needs at least its fixed part; a larger count is damage.
  constexpr qsizetype kMinKnoten = 4 * 3 + 1 + 4 * 3 + 4;
  if (qsizetype(kinder) > (d.size() - pos) / kMinKnoten) return nullptr;
  for (std::int32_t i = 0; i < kinder; ++i) {
    auto kind = leseKnoten(d, pos, tiefe + 1);
    if (!kind) return nullptr;
    k->anhaengen(std::move(kind));
  }
  return k;
}

} // namespace

THurcoText& THurcoText::operator=(const THurcoText& o) {
  if (this == &o) return *this;
  if (o.lang()) return *this = *o.eigen();
  // The copy's block first: a failed allocation leaves this text as it was.
  char* b = o.block() ? blockNimm(o.blockLaenge()) : nullptr;
  freigeben();
  std::memcpy(m_daten, o.m_daten, sizeof m_daten);
  if (b) {
    std::memcpy(b, o.bytes(), o.blockLaenge());
    setzeZeiger(b, kBlock);
  }
  return *this;
}

void THurcoText::setze(QStringView s) {
  // Encoded straight into place when short; a longer text goes to a block
  // only when every character has its byte (and its count fits).
  char kurzBytes[kKurzMax];
  const bool passtKurz = s.size() <= kKurzMax;
  bool einByte = s.size() <= qsizetype(kBlockMax);
  const auto n = std::uint32_t(s.size());
  char* blockBytes = passtKurz || !einByte ? nullptr : blockNimm(n);
  char* ziel = passtKurz ? kurzBytes : blockBytes;
  for (qsizetype i = 0; einByte && i < s.size(); ++i) {
    // Below 0x80 and from 0xA0 on the code page is Latin-1: the table only for the rest.
    const char16_t z = s[i].unicode();
    const int b = z < 0x80 || (z >= 0xA0 && z <= 0xFF) ? int(z) : cp1252::byteVon(z);
    einByte = b >= 0;
    ziel[i] = char(b);
  }
  if (!einByte) {
    if (blockBytes) blockGib(blockBytes, n);
    if (lang()) *eigen() = s.toString();
    else {
      freigeben();
      setzeZeiger(new QString(s.toString()), kLang);
    }
    return;
  }
  freigeben();
  if (passtKurz) {
    std::memcpy(m_daten, kurzBytes, size_t(s.size()));
    m_daten[kKurzMax] = char(s.size());
    return;
  }
  setzeZeiger(blockBytes, kBlock);
  setzeBlockLaenge(n);
}

QString THurcoText::text() const {
  if (lang()) return *eigen();
  if (block()) return cp1252::decode(bytes(), blockLaenge());
  return cp1252::decode(m_daten, laenge());
}

bool THurcoText::gleich(QStringView s) const {
  if (lang()) return *eigen() == s;
  const char* b = block() ? bytes() : m_daten;
  const qsizetype n = size();
  if (s.size() != n) return false;
  for (qsizetype i = 0; i < n; ++i)
    if (s[i].unicode() != cp1252::zeichen(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool THurcoText::gleichWie(const THurcoText& o) const {
  if (lang() || o.lang()) return lang() && o.lang() && *eigen() == *o.eigen();
  const qsizetype n = size();
  return n == o.size() && std::memcmp(block() ? bytes() : m_daten, o.block() ? o.bytes() : o.m_daten, size_t(n)) == 0;
}

namespace {

// The shared texts of THurcoBemerkung. Entry 0 stands for the empty text and
// is never counted; released entries are reused.
struct BemerkungsTabelle {
  struct Eintrag {
    QString text;
    std::uint32_t nutzer = 0;
  };
  std::vector<Eintrag> eintraege{1};
  std::vector<std::uint32_t> frei;
  QHash<QString, std::uint32_t> index;
  // Texts handed over again and again are the same shared strings of the
  // function table: their address finds the entry without hashing the text.
  std::array<std::uint32_t, 256> zuletzt{};

  static size_t platz(const QString& s) { return (reinterpret_cast<std::uintptr_t>(s.constData()) >> 4) % 256; }

  std::uint32_t nummer(const QString& s) {
    if (s.isEmpty()) return 0;
    std::uint32_t& z = zuletzt[platz(s)];
    if (z && z < eintraege.size() && eintraege[z].nutzer &&
        eintraege[z].text.constData() == s.constData() && eintraege[z].text.size() == s.size())
      return z;
    auto it = index.constFind(s);
    std::uint32_t nr;
    if (it != index.constEnd()) {
      nr = *it;
    } else {
      if (frei.empty()) {
        nr = std::uint32_t(eintraege.size());
        eintraege.emplace_back();
      } else {
        nr = frei.back();
        frei.pop_back();
      }
      eintraege[nr].text = s;
      index.insert(s, nr);
    }
    z = nr;
    return nr;
  }
};

BemerkungsTabelle& bemerkungen() {
  // Never destroyed: nodes of static objects may outlive any static table.
  static BemerkungsTabelle* t = new BemerkungsTabelle;
  return *t;
}

} // namespace

void THurcoBemerkung::halte(std::uint32_t nr) {
  if (nr) ++bemerkungen().eintraege[nr].nutzer;
}

void THurcoBemerkung::lasse(std::uint32_t nr) {
  if (!nr) return;
  BemerkungsTabelle& t = bemerkungen();
  auto& e = t.eintraege[nr];
  if (--e.nutzer) return;
  t.index.remove(e.text);
  e.text = QString();
  t.frei.push_back(nr);
}

bool THurcoBemerkung::haeltDenselben(std::uint32_t nr, const QString& s) {
  const QString& t = bemerkungen().eintraege[nr].text;
  return nr && t.constData() == s.constData() && t.size() == s.size();
}

void THurcoBemerkung::setze(const QString& s) {
  BemerkungsTabelle& t = bemerkungen();
  // The remarks are refreshed whenever a cell is drawn, mostly with the text they hold.
  if (haeltDenselben(m_nr, s)) return;
  const std::uint32_t nr = t.nummer(s);
  halte(nr);
  lasse(m_nr);
  m_nr = nr;
}

QString THurcoBemerkung::textVon(std::uint32_t nr) { return nr ? bemerkungen().eintraege[nr].text : QString(); }

QString THurcoBemerkung::text() const { return textVon(m_nr); }

int THurcoBemerkung::Anzahl() { return int(bemerkungen().index.size()); }

bool PruefeTypFamilie(int Typ1, int Typ2) {
  auto in = [](int t, int a, int b) { return t >= a && t <= b; };
  return (in(Typ1, 31, 48) && in(Typ2, 31, 48)) || (in(Typ1, 50, 68) && in(Typ2, 50, 68));
}

namespace {

// Stores of numbered entries for node links: entries are taken and given back
// under a lock but read without one, so they never move (parts of a fixed
// table, each allocated once and kept). Number 0 is never handed out.
template <typename T, int kTeilBits, std::uint32_t kTeileMax>
class Nummernspeicher {
  static_assert(std::is_trivially_copyable_v<T>);
  union Platz {
    T wert;
    std::uint32_t naechsterFreier;
  };
  static constexpr std::uint32_t kTeil = 1u << kTeilBits;

public:
  T& operator[](std::uint32_t nr) const { return m_teile[nr >> kTeilBits][nr & (kTeil - 1)].wert; }
  // A fresh entry, value-initialized.
  std::uint32_t nimm() {
    std::lock_guard<std::mutex> sperre(m_sperre);
    std::uint32_t nr = m_frei;
    if (nr) {
      m_frei = platz(nr).naechsterFreier;
    } else {
      if ((m_naechste >> kTeilBits) >= kTeileMax) throw std::bad_alloc();
      Platz*& teil = m_teile[m_naechste >> kTeilBits];
      if (!teil) teil = new Platz[kTeil];
      nr = m_naechste++;
    }
    platz(nr).wert = T{};
    return nr;
  }
  void gib(std::uint32_t nr) noexcept {
    std::lock_guard<std::mutex> sperre(m_sperre);
    platz(nr).naechsterFreier = m_frei;
    m_frei = nr;
  }

private:
  Platz& platz(std::uint32_t nr) const { return m_teile[nr >> kTeilBits][nr & (kTeil - 1)]; }
  std::mutex m_sperre;
  std::array<Platz*, kTeileMax> m_teile{};
  std::uint32_t m_naechste = 1;
  std::uint32_t m_frei = 0;  // the last entry given back, which names the one before it
};

} // namespace

// A line's compare flags. Only a compare marks lines: they are kept beside
// the records, and only in the arrays that need them.
struct THurcoMarke {
  std::int16_t vergleich = 0;
  bool platzhalter = false;
  std::uint8_t frei = 0;
};

// One child in a block's array: a line's record, or the number of a child
// kept as a node. Records are moved about with memmove.
struct THurcoEintrag {
  THurcoText daten;       // a node entry: empty, with kKnotenArt in the form byte
  std::uint16_t bem = 0;  // numbers in the remark table; a node entry's number in both
  std::uint16_t info = 0;

  static constexpr unsigned char kKnotenArt = 0xFD;
  static constexpr std::uint32_t kNummerMax = 0xFFFF;

  bool istKnoten() const { return static_cast<unsigned char>(daten.m_daten[THurcoText::kKurzMax]) == kKnotenArt; }
  std::uint32_t knotenNr() const { return bem | std::uint32_t(info) << 16; }
  // Makes a fresh entry a node entry.
  void setzeKnotenNr(std::uint32_t nr) {
    daten.m_daten[THurcoText::kKurzMax] = char(kKnotenArt);
    bem = std::uint16_t(nr);
    info = std::uint16_t(nr >> 16);
  }
  // Whether k can be kept as a record under block.
  static bool passt(const THurcoKnoten& k, const THurcoKnoten& block) {
    return k.m_satz.IstSatz == HurcoZeile && !k.m_kinder && k.m_satz.Typ == block.m_satz.Typ &&
           k.m_satz.SatzME == block.m_satz.SatzME && k.m_satz.Bem.m_nr <= kNummerMax &&
           k.m_satz.Info.m_nr <= kNummerMax;
  }
  // Takes k's fields (this record is fresh).
  void ausKnoten(THurcoKnoten& k) noexcept {
    daten = std::move(k.m_satz.Daten);
    bem = std::uint16_t(std::exchange(k.m_satz.Bem.m_nr, 0));
    info = std::uint16_t(std::exchange(k.m_satz.Info.m_nr, 0));
  }
  // Hands the fields to a fresh node; the record is left empty.
  void inKnoten(THurcoKnoten& k, const THurcoKnoten& block, const THurcoMarke& m) noexcept {
    k.m_satz.Typ = block.m_satz.Typ;
    k.m_satz.SatzME = block.m_satz.SatzME;
    k.m_satz.Daten = std::move(daten);
    k.m_satz.Bem.m_nr = std::exchange(bem, 0);
    k.m_satz.Info.m_nr = std::exchange(info, 0);
    k.m_satz.Vergleich = m.vergleich;
    k.m_satz.Platzhalter = m.platzhalter;
  }
  void kopiereVon(const THurcoEintrag& o) {
    daten = o.daten;
    THurcoBemerkung::halte(o.bem);
    THurcoBemerkung::halte(o.info);
    bem = o.bem;
    info = o.info;
  }
  // Ends a record (a node entry has nothing to end).
  void zerstoere() noexcept {
    if (istKnoten()) return;
    THurcoBemerkung::lasse(bem);
    THurcoBemerkung::lasse(info);
    daten.~THurcoText();
  }
};
static_assert(sizeof(THurcoEintrag) == 16 && alignof(THurcoEintrag) == 4);

namespace {

// A node's children: for a block its array of entries; for any other node a
// run of consecutive node numbers (the nodes read from a file lie one after
// the other), or a list of their numbers.
struct Kinderliste {
  std::uint32_t anzahl;
  std::uint32_t kap;  // 0: the run from erstes on; for an array with kMitMarken when it has marks
  union {
    std::uint32_t erstes;
    std::uint32_t* liste;
    THurcoEintrag* feld;
  };
};
static_assert(sizeof(Kinderliste) == 16);

using Listenspeicher = Nummernspeicher<Kinderliste, 12, 1u << 16>;
Listenspeicher& listen() {
  // Never destroyed: nodes of static objects may outlive it otherwise.
  static auto* s = new Listenspeicher;
  return *s;
}

std::uint32_t kindNummer(const Kinderliste& l, std::uint32_t i) { return l.kap ? l.liste[i] : l.erstes + i; }

// Makes the list one of numbers with room for at least kap of them.
void alsListe(Kinderliste& l, std::uint32_t kap) {
  kap = std::max({kap, l.anzahl, 4u});
  auto* neu = static_cast<std::uint32_t*>(std::malloc(size_t(kap) * sizeof(std::uint32_t)));
  if (!neu) throw std::bad_alloc();
  if (l.kap) {
    std::memcpy(neu, l.liste, size_t(l.anzahl) * sizeof(std::uint32_t));
    std::free(l.liste);
  } else {
    for (std::uint32_t i = 0; i < l.anzahl; ++i) neu[i] = l.erstes + i;
  }
  l.liste = neu;
  l.kap = kap;
}

// Numbers with the high bit name an entry in the table of nodes outside the
// node blocks; the others a node block (bits 17-30, from 1 on) and a slot in it.
constexpr std::uint32_t kFremd = 0x80000000u;
constexpr int kSlotBits = 17;

class FremdeKnoten {
public:
  std::uint32_t nummer(const THurcoKnoten* k) {
    std::lock_guard<std::mutex> sperre(m_sperre);
    if (auto it = m_nummern.find(k); it != m_nummern.end()) return it->second | kFremd;
    const std::uint32_t nr = m_tabelle.nimm();
    m_tabelle[nr] = const_cast<THurcoKnoten*>(k);
    try {
      m_nummern.emplace(k, nr);
    } catch (...) {
      m_tabelle.gib(nr);
      throw;
    }
    return nr | kFremd;
  }
  THurcoKnoten* knoten(std::uint32_t nr) const { return m_tabelle[nr & ~kFremd]; }
  void vergiss(const THurcoKnoten* k) noexcept {
    std::lock_guard<std::mutex> sperre(m_sperre);
    auto it = m_nummern.find(k);
    if (it == m_nummern.end()) return;
    m_tabelle.gib(it->second);
    m_nummern.erase(it);
  }

private:
  std::mutex m_sperre;
  Nummernspeicher<THurcoKnoten*, 12, 1u << 12> m_tabelle;
  std::unordered_map<const THurcoKnoten*, std::uint32_t> m_nummern;
};

FremdeKnoten& fremde() {
  static auto* f = new FremdeKnoten;
  return *f;
}

} // namespace

#if !defined(__SANITIZE_ADDRESS__)
namespace {

// The node blocks. A block starts with its head and is aligned to its size,
// so a freed node finds its block from its address. Blocks with a free slot
// are kept in a list; an emptied block goes back to the system unless it is
// the only empty one (a tree that gains and loses one node at a time would
// otherwise map and unmap a block each time).
constexpr std::size_t kBlockBytes = std::size_t(2) << 20;
constexpr int kBlockBits = 21;
constexpr std::uint32_t kBloeckeMax = 1u << (31 - kSlotBits);

struct Knotenblock {
  Knotenblock* vor = nullptr;  // in the list of blocks with a free slot
  Knotenblock* nach = nullptr;
  void* frei = nullptr;         // freed slots, each holding the next one's address
  char* unberuehrt = nullptr;   // first slot never handed out
  std::uint32_t belegt = 0;
  std::uint32_t nr = 0;         // in the node numbers
  bool inListe = false;
};

constexpr std::size_t kSlot = (sizeof(THurcoKnoten) + alignof(THurcoKnoten) - 1) & ~(alignof(THurcoKnoten) - 1);
constexpr std::size_t kKopf = (sizeof(Knotenblock) + 63) & ~std::size_t(63);
static_assert(kSlot >= sizeof(void*) && alignof(THurcoKnoten) <= 64);
static_assert((kBlockBytes - kKopf) / kSlot < (std::size_t(1) << kSlotBits));

// The blocks by number, and one bit for each 2 MB of addresses that holds a
// block: whether a node lies in a block is told without touching its address.
Knotenblock* g_bloecke[kBloeckeMax];
std::atomic<std::uint64_t> g_blockAdressen[std::size_t(1) << (47 - kBlockBits - 6)];

bool imBlock(const void* p) {
  const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p) >> kBlockBits;
  if (a >> (47 - kBlockBits)) return false;
  return (g_blockAdressen[a >> 6].load(std::memory_order_relaxed) >> (a & 63)) & 1;
}

void merkeBlockAdresse(const void* b, bool da) {
  const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(b) >> kBlockBits;
  const std::uint64_t bit = std::uint64_t(1) << (a & 63);
  if (da) g_blockAdressen[a >> 6].fetch_or(bit, std::memory_order_relaxed);
  else g_blockAdressen[a >> 6].fetch_and(~bit, std::memory_order_relaxed);
}

Knotenblock* blockVon(const void* p) {
  return reinterpret_cast<Knotenblock*>(reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(kBlockBytes - 1));
}

class Knotenspeicher {
public:
  void* nimm() {
    std::lock_guard<std::mutex> sperre(m_sperre);
    if (!m_mitPlatz) einhaengen(neuerBlock());
    Knotenblock* b = m_mitPlatz;
    void* p;
    if (b->frei) {
      p = b->frei;
      std::memcpy(&b->frei, p, sizeof(void*));
    } else {
      p = b->unberuehrt;
      b->unberuehrt += kSlot;
    }
    if (b == m_leer) m_leer = nullptr;
    ++b->belegt;
    if (!b->frei && !platzHinten(b)) aushaengen(b);
    return p;
  }

  void gib(void* p) noexcept {
    std::lock_guard<std::mutex> sperre(m_sperre);
    Knotenblock* b = blockVon(p);
    std::memcpy(p, &b->frei, sizeof(void*));
    b->frei = p;
    if (--b->belegt == 0) {
      if (m_leer && m_leer != b) {
        if (b->inListe) aushaengen(b);
        freigeben(b);
        return;
      }
      m_leer = b;
    }
    if (!b->inListe) einhaengen(b);
  }

private:
  static bool platzHinten(const Knotenblock* b) {
    return b->unberuehrt + kSlot <= reinterpret_cast<const char*>(b) + kBlockBytes;
  }
  Knotenblock* neuerBlock() {
    std::uint32_t nr = m_freieNummer;
    if (nr) m_freieNummer = m_naechsteFreie[nr];
    else if (m_naechsteNummer < kBloeckeMax) nr = m_naechsteNummer++;
    else throw std::bad_alloc();
    Knotenblock* b;
    try {
      b = new (grossspeicher::GrossAnfordern(kBlockBytes)) Knotenblock;
    } catch (...) {
      gibNummer(nr);
      throw;
    }
    b->unberuehrt = reinterpret_cast<char*>(b) + kKopf;
    b->nr = nr;
    g_bloecke[nr] = b;
    merkeBlockAdresse(b, true);
    return b;
  }
  void freigeben(Knotenblock* b) noexcept {
    merkeBlockAdresse(b, false);
    g_bloecke[b->nr] = nullptr;
    gibNummer(b->nr);
    b->~Knotenblock();
    grossspeicher::GrossFreigeben(b, kBlockBytes);
  }
  void gibNummer(std::uint32_t nr) noexcept {
    m_naechsteFreie[nr] = m_freieNummer;
    m_freieNummer = nr;
  }
  void einhaengen(Knotenblock* b) {
    b->vor = nullptr;
    b->nach = m_mitPlatz;
    if (m_mitPlatz) m_mitPlatz->vor = b;
    m_mitPlatz = b;
    b->inListe = true;
  }
  void aushaengen(Knotenblock* b) {
    if (b->vor) b->vor->nach = b->nach;
    else m_mitPlatz = b->nach;
    if (b->nach) b->nach->vor = b->vor;
    b->vor = b->nach = nullptr;
    b->inListe = false;
  }

  std::mutex m_sperre;
  Knotenblock* m_mitPlatz = nullptr;
  Knotenblock* m_leer = nullptr;  // the one empty block kept
  std::uint32_t m_naechsteNummer = 1;
  std::uint32_t m_freieNummer = 0;  // numbers of freed blocks, chained through m_naechsteFreie
  std::array<std::uint32_t, kBloeckeMax> m_naechsteFreie{};
};

Knotenspeicher& knotenspeicher() {
  // Never destroyed: nodes of static objects may outlive it otherwise.
  static Knotenspeicher* s = new Knotenspeicher;
  return *s;
}

} // namespace

void* THurcoKnoten::operator new(std::size_t) { return knotenspeicher().nimm(); }

void THurcoKnoten::operator delete(void* p) noexcept {
  if (p) knotenspeicher().gib(p);
}

namespace {

std::uint32_t nummerVon(const THurcoKnoten* k) {
  if (!imBlock(k)) return fremde().nummer(k);
  const Knotenblock* b = blockVon(k);
  const auto slot = std::uint32_t(std::size_t(reinterpret_cast<const char*>(k) - reinterpret_cast<const char*>(b) - kKopf) / kSlot);
  return (b->nr << kSlotBits) | slot;
}

THurcoKnoten* knotenVon(std::uint32_t nr) {
  if (nr & kFremd) return fremde().knoten(nr);
  char* b = reinterpret_cast<char*>(g_bloecke[nr >> kSlotBits]);
  return reinterpret_cast<THurcoKnoten*>(b + kKopf + (nr & ((1u << kSlotBits) - 1)) * kSlot);
}

bool imFremdenTeil(const THurcoKnoten* k) { return !imBlock(k); }

} // namespace
#else
// The address sanitizer sees a node used after its release only in the heap's
// own blocks: every node is numbered in the table.
void* THurcoKnoten::operator new(std::size_t n) { return ::operator new(n); }
void THurcoKnoten::operator delete(void* p) noexcept { ::operator delete(p); }

namespace {
std::uint32_t nummerVon(const THurcoKnoten* k) { return fremde().nummer(k); }
THurcoKnoten* knotenVon(std::uint32_t nr) { return fremde().knoten(nr); }
bool imFremdenTeil(const THurcoKnoten*) { return true; }
} // namespace
#endif

namespace {

// The arrays of the blocks' children. A program's blocks hold a few lines
// each, a hundred thousand of them: the arrays lie side by side in chunks of
// one huge page, in size classes with a free list each, instead of one heap
// block each with its word in front and its small pages faulted in one by
// one. A chunk that empties goes back to the system, but one is kept.
constexpr int kKlassen = 44;
constexpr std::uint32_t kKlasseMax = 4096;  // entries of the largest class; larger arrays come from the heap

constexpr std::uint32_t klassenGroesse(int c) {
  if (c < 8) return std::uint32_t(c + 1);
  const int e = (c - 8) / 4, m = (c - 8) % 4;
  return (8u << e) + std::uint32_t(m + 1) * (2u << e);
}
static_assert(klassenGroesse(kKlassen - 1) == kKlasseMax);

int klasseFuer(std::uint32_t n) {
  int c = 0;
  while (c < kKlassen && klassenGroesse(c) < n) ++c;
  return c < kKlassen ? c : -1;
}

// Room for at least n entries: a class's size (at least two: a free array
// holds 20 bytes), or above them a multiple of 1024.
std::uint32_t kapFuer(std::uint32_t n) {
  const int c = klasseFuer(std::max(n, 2u));
  return c >= 0 ? klassenGroesse(c) : (n + 1023) & ~1023u;
}

// Bytes of an array of kap entries, with or without their marks.
std::size_t feldBytes(std::uint32_t kap, bool mitMarken) {
  return std::size_t(kap) * (sizeof(THurcoEintrag) + (mitMarken ? sizeof(THurcoMarke) : 0));
}

// The free pieces of a store of one size class, listed through their own
// bytes from kVersatz on: the neighbours before and after (read with memcpy,
// a piece need only be 4-aligned).
template <std::size_t kVersatz>
struct Freiliste {
  static char* vor(const char* p) { return zeiger(p + kVersatz); }
  static char* nach(const char* p) { return zeiger(p + kVersatz + sizeof(char*)); }
  static void setzeVor(char* p, char* v) { std::memcpy(p + kVersatz, &v, sizeof v); }
  static void setzeNach(char* p, char* n) { std::memcpy(p + kVersatz + sizeof(char*), &n, sizeof n); }
  static void einhaengen(char*& kopf, char* p) noexcept {
    setzeVor(p, nullptr);
    setzeNach(p, kopf);
    if (kopf) setzeVor(kopf, p);
    kopf = p;
  }
  static void aushaengen(char*& kopf, char* p) noexcept {
    char* v = vor(p);
    char* n = nach(p);
    if (v) setzeNach(v, n);
    else kopf = n;
    if (n) setzeVor(n, v);
  }

private:
  static char* zeiger(const char* p) {
    char* z;
    std::memcpy(&z, p, sizeof z);
    return z;
  }
};

#if !defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kFeldblockBytes = std::size_t(2) << 20;
constexpr std::size_t kFeldblockKopf = 64;

struct Feldblock {
  std::uint32_t belegt = 0;
  char* ende = nullptr;  // first byte never handed out
  char* anfang() { return reinterpret_cast<char*>(this) + kFeldblockKopf; }
};
static_assert(sizeof(Feldblock) <= kFeldblockKopf);

Feldblock* feldblockVon(const void* p) {
  return reinterpret_cast<Feldblock*>(reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(kFeldblockBytes - 1));
}

// Where the stores' chunks come from and go back to: each is mapped apart (in
// huge pages), and one empty chunk is kept for the next need instead of going
// back at once.
class Blockquelle {
public:
  // bytes cut from the chunk aktuell, which is replaced when it has no room left.
  char* schneide(Feldblock*& aktuell, std::size_t bytes) {
    if (!aktuell || aktuell->ende + bytes > reinterpret_cast<char*>(aktuell) + kFeldblockBytes)
      aktuell = m_leer ? std::exchange(m_leer, nullptr) : neuerBlock();
    char* p = aktuell->ende;
    aktuell->ende += bytes;
    return p;
  }

  // Takes back b, whose pieces have all left their free lists.
  void zurueck(Feldblock* b, Feldblock*& aktuell) noexcept {
    b->ende = b->anfang();
    if (b == aktuell) aktuell = nullptr;
    if (!m_leer) m_leer = b;
    else grossspeicher::GrossFreigeben(b, kFeldblockBytes);
  }

private:
  static Feldblock* neuerBlock() {
    auto* b = new (grossspeicher::GrossAnfordern(kFeldblockBytes)) Feldblock;
    b->ende = b->anfang();
    return b;
  }

  Feldblock* m_leer = nullptr;
};

class Feldspeicher {
public:
  THurcoEintrag* nimm(std::uint32_t kap, bool mitMarken) {
    int c = klasseFuer(kap);
    if (c < 0) return reinterpret_cast<THurcoEintrag*>(TGrossSpeicher<char>().allocate(feldBytes(kap, mitMarken)));
    if (mitMarken) c += kKlassen;
    std::lock_guard<std::mutex> sperre(m_sperre);
    char* p = m_frei[c];
    if (p) {
      aushaengen(p, c);
    } else {
      p = m_bloecke.schneide(m_aktuell, groesse(c));
    }
    ++feldblockVon(p)->belegt;
    return reinterpret_cast<THurcoEintrag*>(p);
  }

  void gib(THurcoEintrag* feld, std::uint32_t kap, bool mitMarken) noexcept {
    int c = klasseFuer(kap);
    if (c < 0) return TGrossSpeicher<char>().deallocate(reinterpret_cast<char*>(feld), feldBytes(kap, mitMarken));
    if (mitMarken) c += kKlassen;
    std::lock_guard<std::mutex> sperre(m_sperre);
    char* p = reinterpret_cast<char*>(feld);
    einhaengen(p, c);
    Feldblock* b = feldblockVon(p);
    if (--b->belegt) return;
    // Every array in it is free and on its list: they leave the lists with it.
    for (char* q = b->anfang(); q < b->ende;) {
      const int k = klasse(q);
      aushaengen(q, k);
      q += groesse(k);
    }
    m_bloecke.zurueck(b, m_aktuell);
  }

private:
  // Lists 0 to kKlassen - 1 hold arrays without marks, the others with them.
  static std::size_t groesse(int c) { return feldBytes(klassenGroesse(c % kKlassen), c >= kKlassen); }
  // A free array holds its class and the neighbours on its list (20 bytes,
  // the smallest array's size; read with memcpy, an array is 4-aligned).
  static int klasse(const char* p) {
    std::int32_t c;
    std::memcpy(&c, p, sizeof c);
    return c;
  }
  using Liste = Freiliste<4>;
  void einhaengen(char* p, int c) noexcept {
    const std::int32_t k = c;
    std::memcpy(p, &k, sizeof k);
    Liste::einhaengen(m_frei[c], p);
  }
  void aushaengen(char* p, int c) noexcept { Liste::aushaengen(m_frei[c], p); }

  std::mutex m_sperre;
  std::array<char*, 2 * kKlassen> m_frei{};
  Feldblock* m_aktuell = nullptr;  // where new arrays are cut from
  Blockquelle m_bloecke;
};
#else
// The address sanitizer sees an array used after its release only in the
// heap's own blocks.
class Feldspeicher {
public:
  THurcoEintrag* nimm(std::uint32_t kap, bool mitMarken) {
    return reinterpret_cast<THurcoEintrag*>(std::allocator<char>().allocate(feldBytes(kap, mitMarken)));
  }
  void gib(THurcoEintrag* feld, std::uint32_t kap, bool mitMarken) noexcept {
    std::allocator<char>().deallocate(reinterpret_cast<char*>(feld), feldBytes(kap, mitMarken));
  }
};
#endif

// The bytes of texts too long to lie in place: a program's lines of 12 to 64
// characters, a million of them, are cut from chunks of 2 MB, one size class
// (of 8 bytes) per chunk, with a free list each, instead of one heap block
// each with its word in front; longer ones come from the heap. A chunk that
// empties goes back, but one is kept.
constexpr std::uint32_t kTextKlasseMax = 64;
constexpr int kTextKlassen = int(kTextKlasseMax / 8) - 1;  // 16, 24, .. 64 bytes

int textKlasse(std::uint32_t n) { return n <= kTextKlasseMax ? int(std::max(n, 16u) + 7) / 8 - 2 : -1; }
std::size_t textKlassenGroesse(int c) { return std::size_t(c + 2) * 8; }

#if !defined(__SANITIZE_ADDRESS__)
class Textspeicher {
public:
  char* nimm(int c) {
    std::lock_guard<std::mutex> sperre(m_sperre);
    char* p = m_frei[c];
    if (p) {
      aushaengen(p, c);
    } else {
      p = m_bloecke.schneide(m_aktuell[c], textKlassenGroesse(c));
    }
    ++feldblockVon(p)->belegt;
    return p;
  }

  void gib(char* p, int c) noexcept {
    std::lock_guard<std::mutex> sperre(m_sperre);
    einhaengen(p, c);
    Feldblock* b = feldblockVon(p);
    if (--b->belegt) return;
    // Every piece in it is free and on its class's list: they leave it with the chunk.
    const std::size_t bytes = textKlassenGroesse(c);
    for (char* q = b->anfang(); q < b->ende; q += bytes) aushaengen(q, c);
    m_bloecke.zurueck(b, m_aktuell[c]);
  }

private:
  // A free piece holds the neighbours on its list (16 bytes, the smallest piece's size).
  using Liste = Freiliste<0>;
  void einhaengen(char* p, int c) noexcept { Liste::einhaengen(m_frei[c], p); }
  void aushaengen(char* p, int c) noexcept { Liste::aushaengen(m_frei[c], p); }

  std::mutex m_sperre;
  std::array<char*, kTextKlassen> m_frei{};
  std::array<Feldblock*, kTextKlassen> m_aktuell{};
  Blockquelle m_bloecke;
};
#else
class Textspeicher {
public:
  char* nimm(int c) { return new char[textKlassenGroesse(c)]; }
  void gib(char* p, int) noexcept { delete[] p; }
};
#endif

Textspeicher& textspeicher() {
  // Never destroyed: texts of static objects may outlive it otherwise.
  static auto* s = new Textspeicher;
  return *s;
}

Feldspeicher& feldspeicher() {
  // Never destroyed: nodes of static objects may outlive it otherwise.
  static auto* s = new Feldspeicher;
  return *s;
}


constexpr std::uint32_t kMitMarken = 0x80000000u;
std::uint32_t kapVon(const Kinderliste& l) { return l.kap & ~kMitMarken; }
bool hatMarken(const Kinderliste& l) { return l.kap & kMitMarken; }
THurcoMarke* marken(const Kinderliste& l) { return reinterpret_cast<THurcoMarke*>(l.feld + kapVon(l)); }
THurcoMarke markeVon(const Kinderliste& l, std::uint32_t i) { return hatMarken(l) ? marken(l)[i] : THurcoMarke{}; }

// Room for n entries in the array (made when there is none), and marks
// beside them when asked for.
THurcoEintrag* feldPlatz(std::uint32_t& kinder, std::uint32_t n, bool mitMarken = false) {
  if (!kinder) {
    const std::uint32_t nr = listen().nimm();
    Kinderliste& l = listen()[nr];
    const std::uint32_t kap = kapFuer(n);
    try {
      l.feld = feldspeicher().nimm(kap, mitMarken);
    } catch (...) {
      listen().gib(nr);
      throw;
    }
    l.kap = kap | (mitMarken ? kMitMarken : 0);
    if (mitMarken) std::memset(static_cast<void*>(marken(l)), 0, kap * sizeof(THurcoMarke));
    kinder = nr;
    return l.feld;
  }
  Kinderliste& l = listen()[kinder];
  const bool alt = hatMarken(l), neu = alt || mitMarken;
  if (n <= kapVon(l) && neu == alt) return l.feld;
  const std::uint32_t kap = std::max(kapVon(l), kapFuer(n));
  THurcoEintrag* f = feldspeicher().nimm(kap, neu);
  std::memcpy(static_cast<void*>(f), l.feld, size_t(l.anzahl) * sizeof(THurcoEintrag));
  if (neu) {
    auto* m = reinterpret_cast<THurcoMarke*>(f + kap);
    std::memset(static_cast<void*>(m), 0, kap * sizeof(THurcoMarke));
    if (alt) std::memcpy(static_cast<void*>(m), marken(l), size_t(l.anzahl) * sizeof(THurcoMarke));
  }
  feldspeicher().gib(l.feld, kapVon(l), alt);
  l.feld = f;
  l.kap = kap | (neu ? kMitMarken : 0);
  return f;
}

// Opens row p (with room made before): the entries behind it and their marks move up.
THurcoEintrag* oeffne(Kinderliste& l, std::uint32_t p) {
  std::memmove(static_cast<void*>(l.feld + p + 1), l.feld + p, size_t(l.anzahl - p) * sizeof(THurcoEintrag));
  if (hatMarken(l)) {
    THurcoMarke* m = marken(l);
    std::memmove(static_cast<void*>(m + p + 1), m + p, size_t(l.anzahl - p) * sizeof(THurcoMarke));
    m[p] = {};
  }
  ++l.anzahl;
  return new (l.feld + p) THurcoEintrag;
}

// Closes row p, whose entry has ended.
void schliesse(Kinderliste& l, std::uint32_t p) {
  std::memmove(static_cast<void*>(l.feld + p), l.feld + p + 1, size_t(l.anzahl - p - 1) * sizeof(THurcoEintrag));
  if (hatMarken(l)) {
    THurcoMarke* m = marken(l);
    std::memmove(static_cast<void*>(m + p), m + p + 1, size_t(l.anzahl - p - 1) * sizeof(THurcoMarke));
  }
  --l.anzahl;
}

} // namespace

void THurcoKnoten::reserviere(int n) {
  if (mitFeld() && n > 0) feldPlatz(m_kinder, std::uint32_t(n));
}

THurcoGriff THurcoKnoten::einfuegenZeile(int pos, QStringView daten) {
  pos = std::clamp(pos, 0, anzahl());
  if (!mitFeld()) {
    auto k = std::make_unique<THurcoKnoten>();
    k->m_satz.Typ = m_satz.Typ;
    k->m_satz.SatzME = m_satz.SatzME;
    k->setzeDaten(daten);
    return einfuegen(pos, std::move(k));
  }
  THurcoText text(daten);
  feldPlatz(m_kinder, std::uint32_t(anzahl()) + 1);
  oeffne(listen()[m_kinder], std::uint32_t(pos))->daten = std::move(text);
  zeilenNeu(pos + 1);
  return THurcoGriff(this, pos);
}

THurcoKnoten::~THurcoKnoten() {
  leeren();
  if (imFremdenTeil(this)) fremde().vergiss(this);
}

void THurcoKnoten::setzeTyp(int t) {
  // The lines kept as records keep the type they had.
  if (t != m_satz.Typ && mitFeld())
    for (int i = 0; i < anzahl(); ++i) zuKnoten(i);
  m_satz.Typ = t;
}

void THurcoKnoten::setzeIstSatz(int art) {
  if (m_kinder && (art != HurcoZeile) != mitFeld()) {
    auto alle = entnehmenAb(0);
    m_satz.IstSatz = std::uint8_t(art);
    for (auto& k : alle) anhaengen(std::move(k));
    return;
  }
  m_satz.IstSatz = std::uint8_t(art);
}

THurcoKnoten* THurcoKnoten::eltern() const { return m_eltern ? knotenVon(m_eltern) : nullptr; }

int THurcoKnoten::anzahl() const { return m_kinder ? int(listen()[m_kinder].anzahl) : 0; }

THurcoGriff THurcoKnoten::kind(int i) const {
  if (!m_kinder || i < 0) return nullptr;
  const Kinderliste& l = listen()[m_kinder];
  if (std::uint32_t(i) >= l.anzahl) return nullptr;
  if (!mitFeld()) return knotenVon(kindNummer(l, std::uint32_t(i)));
  const THurcoEintrag& e = l.feld[i];
  if (e.istKnoten()) return knotenVon(e.knotenNr());
  return THurcoGriff(const_cast<THurcoKnoten*>(this), i);
}

THurcoGriff THurcoKnoten::naechsterGeschwister() const {
  const THurcoKnoten* e = eltern();
  return e ? e->kind(m_zeile + 1) : nullptr;
}

THurcoGriff THurcoKnoten::vorherigerGeschwister() const {
  const THurcoKnoten* e = eltern();
  return e ? e->kind(m_zeile - 1) : nullptr;
}

int THurcoKnoten::ebene() const {
  int e = -1;
  for (const THurcoKnoten* k = this; k->m_eltern; k = k->eltern()) ++e;
  return e;
}

THurcoGriff THurcoKnoten::naechsterNachTeilbaum() const {
  for (const THurcoKnoten* k = this; k->m_eltern; k = k->eltern())
    if (THurcoGriff n = k->naechsterGeschwister()) return n;
  return nullptr;
}

THurcoGriff THurcoKnoten::naechster() const {
  if (anzahl() > 0) return kind(0);
  return naechsterNachTeilbaum();
}

THurcoGriff THurcoKnoten::vorheriger() const {
  THurcoKnoten* e = eltern();
  if (!e) return nullptr;
  THurcoGriff v = vorherigerGeschwister();
  if (!v) return e->m_eltern ? THurcoGriff(e) : nullptr;
  while (v.anzahl() > 0) v = v.letztesKind();
  return v;
}

void THurcoKnoten::zeilenNeu(int ab) {
  const Kinderliste& l = listen()[m_kinder];
  if (mitFeld()) {
    for (std::uint32_t i = std::uint32_t(ab); i < l.anzahl; ++i)
      if (l.feld[i].istKnoten()) knotenVon(l.feld[i].knotenNr())->m_zeile = int(i);
    return;
  }
  for (std::uint32_t i = std::uint32_t(ab); i < l.anzahl; ++i) knotenVon(kindNummer(l, i))->m_zeile = int(i);
}

THurcoGriff THurcoKnoten::einfuegen(int pos, std::unique_ptr<THurcoKnoten> k) {
  pos = std::clamp(pos, 0, anzahl());
  const auto p = std::uint32_t(pos);
  const std::uint32_t selbst = nummerVon(this);
  if (mitFeld()) {
    const bool satz = THurcoEintrag::passt(*k, *this);
    const THurcoMarke marke{k->m_satz.Vergleich, k->m_satz.Platzhalter};
    const std::uint32_t nr = satz ? 0 : nummerVon(k.get());
    feldPlatz(m_kinder, std::uint32_t(anzahl()) + 1, satz && (marke.vergleich || marke.platzhalter));
    Kinderliste& l = listen()[m_kinder];
    THurcoEintrag* e = oeffne(l, p);
    if (satz) {
      if (hatMarken(l)) marken(l)[p] = marke;
      e->ausKnoten(*k);
      k.reset();
      zeilenNeu(pos + 1);
      return THurcoGriff(this, pos);
    }
    e->setzeKnotenNr(nr);
    THurcoKnoten* roh = k.release();
    roh->m_eltern = selbst;
    zeilenNeu(pos);
    return roh;
  }
  const std::uint32_t nr = nummerVon(k.get());
  if (!m_kinder) m_kinder = listen().nimm();
  Kinderliste& l = listen()[m_kinder];
  if (!l.kap && p == l.anzahl && (l.anzahl == 0 || nr == l.erstes + l.anzahl)) {
    if (l.anzahl == 0) l.erstes = nr;
  } else {
    if (!l.kap || l.anzahl == l.kap) alsListe(l, l.anzahl * 2);
    std::memmove(l.liste + p + 1, l.liste + p, size_t(l.anzahl - p) * sizeof(std::uint32_t));
    l.liste[p] = nr;
  }
  ++l.anzahl;
  THurcoKnoten* roh = k.release();
  roh->m_eltern = selbst;
  zeilenNeu(pos);
  return roh;
}

THurcoKnoten* THurcoKnoten::zuKnoten(int i) {
  Kinderliste& l = listen()[m_kinder];
  THurcoEintrag& e = l.feld[i];
  if (e.istKnoten()) return knotenVon(e.knotenNr());
  const std::uint32_t selbst = nummerVon(this);
  auto k = std::make_unique<THurcoKnoten>();
  const std::uint32_t nr = nummerVon(k.get());
  e.inKnoten(*k, *this, markeVon(l, std::uint32_t(i)));
  e.zerstoere();
  new (&e) THurcoEintrag;
  e.setzeKnotenNr(nr);
  if (hatMarken(l)) marken(l)[i] = {};
  k->m_eltern = selbst;
  k->m_zeile = i;
  return k.release();
}

void THurcoKnoten::listeFreigeben() noexcept {
  Kinderliste& l = listen()[m_kinder];
  if (mitFeld()) feldspeicher().gib(l.feld, kapVon(l), hatMarken(l));
  else if (l.kap) std::free(l.liste);
  listen().gib(m_kinder);
  m_kinder = 0;
}

std::unique_ptr<THurcoKnoten> THurcoKnoten::entnehmen(int pos) {
  if (pos < 0 || pos >= anzahl()) return nullptr;
  Kinderliste& l = listen()[m_kinder];
  const auto p = std::uint32_t(pos);
  std::unique_ptr<THurcoKnoten> k;
  if (mitFeld()) {
    THurcoEintrag& e = l.feld[p];
    if (e.istKnoten()) {
      k.reset(knotenVon(e.knotenNr()));
    } else {
      k = std::make_unique<THurcoKnoten>();
      e.inKnoten(*k, *this, markeVon(l, p));
    }
    e.zerstoere();
    schliesse(l, p);
  } else {
    k.reset(knotenVon(kindNummer(l, p)));
    if (!l.kap && p == 0) {
      ++l.erstes;
    } else if (l.kap || p + 1 < l.anzahl) {
      if (!l.kap) alsListe(l, l.anzahl);
      std::memmove(l.liste + p, l.liste + p + 1, size_t(l.anzahl - p - 1) * sizeof(std::uint32_t));
    }
    --l.anzahl;
  }
  zeilenNeu(pos);
  if (l.anzahl == 0) listeFreigeben();
  k->m_eltern = 0;
  k->m_zeile = 0;
  return k;
}

std::vector<std::unique_ptr<THurcoKnoten>> THurcoKnoten::entnehmenAb(int pos) {
  pos = std::clamp(pos, 0, anzahl());
  std::vector<std::unique_ptr<THurcoKnoten>> r;
  if (pos >= anzahl()) return r;
  Kinderliste& l = listen()[m_kinder];
  r.reserve(l.anzahl - std::uint32_t(pos));
  if (mitFeld()) {
    // The lines' nodes first: nothing is taken out when one cannot be made.
    for (std::uint32_t i = std::uint32_t(pos); i < l.anzahl; ++i)
      r.emplace_back(l.feld[i].istKnoten() ? knotenVon(l.feld[i].knotenNr()) : nullptr);
    try {
      for (std::uint32_t i = std::uint32_t(pos); i < l.anzahl; ++i)
        if (!r[i - std::uint32_t(pos)]) r[i - std::uint32_t(pos)] = std::make_unique<THurcoKnoten>();
    } catch (...) {
      for (std::uint32_t i = std::uint32_t(pos); i < l.anzahl; ++i)
        if (l.feld[i].istKnoten()) (void)r[i - std::uint32_t(pos)].release();
      throw;
    }
    for (std::uint32_t i = std::uint32_t(pos); i < l.anzahl; ++i) {
      THurcoEintrag& e = l.feld[i];
      if (!e.istKnoten()) e.inKnoten(*r[i - std::uint32_t(pos)], *this, markeVon(l, i));
      e.zerstoere();
    }
  } else {
    for (std::uint32_t i = std::uint32_t(pos); i < l.anzahl; ++i) r.emplace_back(knotenVon(kindNummer(l, i)));
  }
  for (auto& k : r) {
    k->m_eltern = 0;
    k->m_zeile = 0;
  }
  l.anzahl = std::uint32_t(pos);
  if (l.anzahl == 0) listeFreigeben();
  return r;
}

void THurcoKnoten::leeren() {
  if (!m_kinder) return;
  const Kinderliste& l = listen()[m_kinder];
  // Last to first: freed slots are handed out again last freed first, so the
  // nodes of a program read next come in program order and lie in runs again.
  if (mitFeld()) {
    for (std::uint32_t i = l.anzahl; i-- > 0;) {
      THurcoEintrag& e = l.feld[i];
      if (e.istKnoten()) delete knotenVon(e.knotenNr());
      else e.zerstoere();
    }
  } else {
    for (std::uint32_t i = l.anzahl; i-- > 0;) delete knotenVon(kindNummer(l, i));
  }
  listeFreigeben();
}

qint64 THurcoKnoten::knotenAnzahl() const {
  qint64 n = 1;
  if (mitFeld() && m_kinder) {
    const Kinderliste& l = listen()[m_kinder];
    for (std::uint32_t i = 0; i < l.anzahl; ++i)
      n += l.feld[i].istKnoten() ? knotenVon(l.feld[i].knotenNr())->knotenAnzahl() : 1;
    return n;
  }
  for (int i = 0; i < anzahl(); ++i) n += kind(i)->knotenAnzahl();
  return n;
}

void THurcoKnoten::eintragAnhaengen(const THurcoEintrag& e, const THurcoMarke& m) {
  feldPlatz(m_kinder, std::uint32_t(anzahl()) + 1, m.vergleich || m.platzhalter);
  Kinderliste& l = listen()[m_kinder];
  (new (l.feld + l.anzahl) THurcoEintrag)->kopiereVon(e);
  if (hatMarken(l)) marken(l)[l.anzahl] = m;
  ++l.anzahl;
}

std::unique_ptr<THurcoKnoten> THurcoKnoten::kopie() const {
  auto k = std::make_unique<THurcoKnoten>();
  k->m_satz = m_satz;
  for (int i = 0; i < anzahl(); ++i) {
    const Kinderliste* l = mitFeld() ? &listen()[m_kinder] : nullptr;
    if (l && !l->feld[i].istKnoten()) k->eintragAnhaengen(l->feld[i], markeVon(*l, std::uint32_t(i)));
    else k->anhaengen(kind(i)->kopie());
  }
  return k;
}

bool operator==(THurcoGriff a, THurcoGriff b) {
  // A line's record that has become a node is named either way.
  const auto kanonisch = [](THurcoGriff g) {
    THurcoEintrag* e;
    if (g.m_zeile >= 0)
      if (THurcoKnoten* k = g.ziel(e)) return THurcoGriff(k);
    return g;
  };
  if (a.m_zeile >= 0) a = kanonisch(a);
  if (b.m_zeile >= 0) b = kanonisch(b);
  return a.m_k == b.m_k && a.m_zeile == b.m_zeile;
}

THurcoKnoten* THurcoGriff::ziel(THurcoEintrag*& e) const {
  e = nullptr;
  if (m_zeile < 0) return m_k;
  THurcoEintrag& f = listen()[m_k->m_kinder].feld[m_zeile];
  if (f.istKnoten()) return knotenVon(f.knotenNr());
  e = &f;
  return nullptr;
}

THurcoKnoten* THurcoGriff::knoten() const {
  THurcoEintrag* e;
  return ziel(e);
}

THurcoKnoten* THurcoGriff::alsKnoten() const { return m_zeile < 0 ? m_k : m_k->zuKnoten(m_zeile); }

THurcoText* THurcoGriff::datenZiel() const {
  THurcoEintrag* e;
  THurcoKnoten* k = ziel(e);
  return k ? &k->m_satz.Daten : &e->daten;
}

int THurcoGriff::typ() const {
  THurcoEintrag* e;
  THurcoKnoten* k = ziel(e);
  return k ? k->typ() : m_k->typ();
}

void THurcoGriff::setzeTyp(int t) const {
  if (t != typ()) alsKnoten()->setzeTyp(t);
}

int THurcoGriff::satzME() const {
  THurcoEintrag* e;
  THurcoKnoten* k = ziel(e);
  return k ? k->satzME() : m_k->satzME();
}

void THurcoGriff::setzeSatzME(int n) const {
  if (n != satzME()) alsKnoten()->setzeSatzME(n);
}

THurcoBemerkung THurcoGriff::bemerkung(std::uint16_t THurcoEintrag::*feld, THurcoBemerkung TMySatzH::*knotenFeld) const {
  THurcoEintrag* e;
  THurcoKnoten* k = ziel(e);
  return k ? k->m_satz.*knotenFeld : THurcoBemerkung::ausNummer(e->*feld);
}

void THurcoGriff::setzeBemerkung(std::uint16_t THurcoEintrag::*feld, THurcoBemerkung TMySatzH::*knotenFeld,
                                 const THurcoBemerkung& b) const {
  THurcoEintrag* e;
  THurcoKnoten* k = ziel(e);
  if (!k && b.m_nr > THurcoEintrag::kNummerMax) k = alsKnoten();
  if (k) {
    k->m_satz.*knotenFeld = b;
    return;
  }
  THurcoBemerkung::halte(b.m_nr);
  THurcoBemerkung::lasse(e->*feld);
  e->*feld = std::uint16_t(b.m_nr);
}

void THurcoGriff::setzeBemerkung(std::uint16_t THurcoEintrag::*feld, THurcoBemerkung TMySatzH::*knotenFeld,
                                 const QString& s) const {
  THurcoEintrag* e;
  if (THurcoKnoten* k = ziel(e)) {
    k->m_satz.*knotenFeld = s;
    return;
  }
  if (THurcoBemerkung::haeltDenselben(e->*feld, s)) return;
  THurcoBemerkung b(s);
  if (b.m_nr > THurcoEintrag::kNummerMax) {
    alsKnoten()->m_satz.*knotenFeld = std::move(b);
    return;
  }
  // The new text's count goes over to the record.
  THurcoBemerkung::lasse(e->*feld);
  e->*feld = std::uint16_t(std::exchange(b.m_nr, 0));
}

THurcoBemerkung THurcoGriff::bem() const { return bemerkung(&THurcoEintrag::bem, &TMySatzH::Bem); }
QString THurcoGriff::bemText() const {
  THurcoEintrag* e;
  THurcoKnoten* k = ziel(e);
  return THurcoBemerkung::textVon(k ? k->m_satz.Bem.m_nr : e->bem);
}
void THurcoGriff::setzeBem(const THurcoBemerkung& b) const { setzeBemerkung(&THurcoEintrag::bem, &TMySatzH::Bem, b); }
void THurcoGriff::setzeBem(const QString& s) const { setzeBemerkung(&THurcoEintrag::bem, &TMySatzH::Bem, s); }
THurcoBemerkung THurcoGriff::info() const { return bemerkung(&THurcoEintrag::info, &TMySatzH::Info); }
void THurcoGriff::setzeInfo(const THurcoBemerkung& b) const { setzeBemerkung(&THurcoEintrag::info, &TMySatzH::Info, b); }
void THurcoGriff::setzeInfo(const QString& s) const { setzeBemerkung(&THurcoEintrag::info, &TMySatzH::Info, s); }

int THurcoGriff::vergleich() const {
  THurcoEintrag* e;
  THurcoKnoten* k = ziel(e);
  return k ? k->vergleich() : markeVon(listen()[m_k->m_kinder], std::uint32_t(m_zeile)).vergleich;
}

THurcoMarke* THurcoGriff::markeZumSetzen(bool nichtLeer) const {
  const Kinderliste& l = listen()[m_k->m_kinder];
  if (!hatMarken(l)) {
    // An array without marks reads as all unmarked: room only for a mark that is not.
    if (!nichtLeer) return nullptr;
    feldPlatz(m_k->m_kinder, l.anzahl, true);
  }
  return &marken(l)[m_zeile];
}

void THurcoGriff::setzeVergleich(int v) const {
  THurcoEintrag* e;
  if (THurcoKnoten* k = ziel(e)) return k->setzeVergleich(v);
  if (THurcoMarke* m = markeZumSetzen(v != 0)) m->vergleich = std::int16_t(v);
}

int THurcoGriff::istSatz() const {
  THurcoEintrag* e;
  THurcoKnoten* k = ziel(e);
  return k ? k->istSatz() : HurcoZeile;
}

void THurcoGriff::setzeIstSatz(int art) const {
  if (art != istSatz()) alsKnoten()->setzeIstSatz(art);
}

bool THurcoGriff::platzhalter() const {
  THurcoEintrag* e;
  THurcoKnoten* k = ziel(e);
  return k ? k->platzhalter() : markeVon(listen()[m_k->m_kinder], std::uint32_t(m_zeile)).platzhalter;
}

void THurcoGriff::setzePlatzhalter(bool p) const {
  THurcoEintrag* e;
  if (THurcoKnoten* k = ziel(e)) return k->setzePlatzhalter(p);
  if (THurcoMarke* m = markeZumSetzen(p)) m->platzhalter = p;
}

THurcoGriff THurcoGriff::eltern() const { return m_zeile >= 0 ? THurcoGriff(m_k) : THurcoGriff(m_k->eltern()); }

int THurcoGriff::zeile() const { return m_zeile >= 0 ? m_zeile : m_k->zeile(); }

int THurcoGriff::anzahl() const {
  THurcoEintrag* e;
  THurcoKnoten* k = ziel(e);
  return k ? k->anzahl() : 0;
}

THurcoGriff THurcoGriff::kind(int i) const {
  THurcoEintrag* e;
  THurcoKnoten* k = ziel(e);
  return k ? k->kind(i) : nullptr;
}

THurcoGriff THurcoGriff::naechsterGeschwister() const {
  return m_zeile >= 0 ? m_k->kind(m_zeile + 1) : m_k->naechsterGeschwister();
}

THurcoGriff THurcoGriff::vorherigerGeschwister() const {
  return m_zeile >= 0 ? m_k->kind(m_zeile - 1) : m_k->vorherigerGeschwister();
}

int THurcoGriff::ebene() const { return m_zeile >= 0 ? m_k->ebene() + 1 : m_k->ebene(); }

THurcoGriff THurcoGriff::naechster() const {
  THurcoEintrag* e;
  THurcoKnoten* k = ziel(e);
  return k ? k->naechster() : naechsterNachTeilbaum();
}

THurcoGriff THurcoGriff::naechsterNachTeilbaum() const {
  if (m_zeile < 0) return m_k->naechsterNachTeilbaum();
  if (THurcoGriff n = m_k->kind(m_zeile + 1)) return n;
  return m_k->naechsterNachTeilbaum();
}

THurcoGriff THurcoGriff::vorheriger() const {
  if (m_zeile < 0) return m_k->vorheriger();
  THurcoGriff v = m_k->kind(m_zeile - 1);
  if (!v) return m_k->eltern() ? THurcoGriff(m_k) : nullptr;
  while (v.anzahl() > 0) v = v.letztesKind();
  return v;
}

void THurcoGriff::reserviere(int n) const {
  if (m_zeile < 0) m_k->reserviere(n);
}

THurcoGriff THurcoGriff::einfuegenZeile(int pos, QStringView daten) const { return alsKnoten()->einfuegenZeile(pos, daten); }

THurcoGriff THurcoGriff::einfuegen(int pos, std::unique_ptr<THurcoKnoten> k) const {
  return alsKnoten()->einfuegen(pos, std::move(k));
}

std::unique_ptr<THurcoKnoten> THurcoGriff::entnehmen(int pos) const {
  THurcoEintrag* e;
  THurcoKnoten* k = ziel(e);
  return k ? k->entnehmen(pos) : nullptr;
}

std::vector<std::unique_ptr<THurcoKnoten>> THurcoGriff::entnehmenAb(int pos) const {
  THurcoEintrag* e;
  THurcoKnoten* k = ziel(e);
  return k ? k->entnehmenAb(pos) : std::vector<std::unique_ptr<THurcoKnoten>>();
}

void THurcoGriff::leeren() const {
  THurcoEintrag* e;
  if (THurcoKnoten* k = ziel(e)) k->leeren();
}

qint64 THurcoGriff::knotenAnzahl() const {
  THurcoEintrag* e;
  THurcoKnoten* k = ziel(e);
  return k ? k->knotenAnzahl() : 1;
}

std::unique_ptr<THurcoKnoten> THurcoGriff::kopie() const {
  THurcoEintrag* e;
  if (THurcoKnoten* k = ziel(e)) return k->kopie();
  THurcoEintrag z;
  z.kopiereVon(*e);
  auto k = std::make_unique<THurcoKnoten>();
  z.inKnoten(*k, *m_k, markeVon(listen()[m_k->m_kinder], std::uint32_t(m_zeile)));
  return k;
}

THurcoGriff ersterKnoten(THurcoGriff wurzel) { return wurzel->erstesKind(); }

THurcoGriff letzterKnoten(THurcoGriff wurzel) {
  THurcoGriff k = wurzel->letztesKind();
  while (k && k->anzahl() > 0) k = k->letztesKind();
  return k;
}

void SchreibeKnoten(THurcoGriff k, QByteArray& ziel) {
  schreibe32(ziel, k->typ());
  schreibe32(ziel, k->satzME());
  schreibe32(ziel, 0);  // copied nodes carry no compare flags
  ziel.append(char(k->istSatz() | (k->platzhalter() ? kPlatzhalterBit : 0)));
  schreibeText(ziel, k->daten());
  schreibeText(ziel, k->bem());
  schreibeText(ziel, k->info());
  schreibe32(ziel, k->anzahl());
  for (int i = 0; i < k->anzahl(); ++i) SchreibeKnoten(k->kind(i), ziel);
}

std::unique_ptr<THurcoKnoten> LeseKnoten(const QByteArray& daten, qsizetype& pos) {
  qsizetype p = pos;
  auto k = leseKnoten(daten, p, 0);
  if (k) pos = p;
  return k;
}

char* THurcoText::blockNimm(std::uint32_t n) {
  const int c = textKlasse(n);
  return c >= 0 ? textspeicher().nimm(c) : new char[n];
}

void THurcoText::blockGib(char* p, std::uint32_t n) noexcept {
  const int c = textKlasse(n);
  if (c >= 0) textspeicher().gib(p, c);
  else delete[] p;
}
