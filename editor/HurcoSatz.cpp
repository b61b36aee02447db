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
  std::unique_ptr<char[]> b(o.block() ? new char[o.blockLaenge()] : nullptr);
  freigeben();
  std::memcpy(m_daten, o.m_daten, sizeof m_daten);
  if (b) {
    std::memcpy(b.get(), o.bytes(), o.blockLaenge());
    setzeZeiger(b.release(), kBlock);
  }
  return *this;
}

void THurcoText::setze(QStringView s) {
  // Encoded straight into place when short; a longer text goes to a block
  // only when every character has its byte (and its count fits).
  char kurzBytes[kKurzMax];
  const bool passtKurz = s.size() <= kKurzMax;
  bool einByte = s.size() <= qsizetype(kBlockMax);
  std::unique_ptr<char[]> blockBytes(passtKurz || !einByte ? nullptr : new char[size_t(s.size())]);
  char* ziel = passtKurz ? kurzBytes : blockBytes.get();
  for (qsizetype i = 0; einByte && i < s.size(); ++i) {
    const int b = cp1252::byteVon(s[i].unicode());
    einByte = b >= 0;
    ziel[i] = char(b);
  }
  if (!einByte) {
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
  setzeZeiger(blockBytes.release(), kBlock);
  setzeBlockLaenge(std::uint32_t(s.size()));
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

void THurcoBemerkung::setze(const QString& s) {
  BemerkungsTabelle& t = bemerkungen();
  // The remarks are refreshed whenever a cell is drawn, mostly with the text they hold.
  if (m_nr && t.eintraege[m_nr].text.constData() == s.constData() && t.eintraege[m_nr].text.size() == s.size()) return;
  const std::uint32_t nr = t.nummer(s);
  halte(nr);
  lasse(m_nr);
  m_nr = nr;
}

QString THurcoBemerkung::text() const { return m_nr ? bemerkungen().eintraege[m_nr].text : QString(); }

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

// A node's children: a run of consecutive node numbers (the nodes of a block
// read from a file lie one after the other), or a list of their numbers.
struct Kinderliste {
  std::uint32_t anzahl;
  std::uint32_t kap;  // 0: the run from erstes on
  union {
    std::uint32_t erstes;
    std::uint32_t* liste;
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

THurcoKnoten::~THurcoKnoten() {
  leeren();
  if (imFremdenTeil(this)) fremde().vergiss(this);
}

THurcoKnoten* THurcoKnoten::eltern() const { return m_eltern ? knotenVon(m_eltern) : nullptr; }

int THurcoKnoten::anzahl() const { return m_kinder ? int(listen()[m_kinder].anzahl) : 0; }

THurcoKnoten* THurcoKnoten::kind(int i) const {
  if (!m_kinder || i < 0) return nullptr;
  const Kinderliste& l = listen()[m_kinder];
  return std::uint32_t(i) < l.anzahl ? knotenVon(kindNummer(l, std::uint32_t(i))) : nullptr;
}

THurcoKnoten* THurcoKnoten::naechsterGeschwister() const {
  const THurcoKnoten* e = eltern();
  return e ? e->kind(m_zeile + 1) : nullptr;
}

THurcoKnoten* THurcoKnoten::vorherigerGeschwister() const {
  const THurcoKnoten* e = eltern();
  return e ? e->kind(m_zeile - 1) : nullptr;
}

int THurcoKnoten::ebene() const {
  int e = -1;
  for (const THurcoKnoten* k = this; k->m_eltern; k = k->eltern()) ++e;
  return e;
}

THurcoKnoten* THurcoKnoten::naechsterNachTeilbaum() const {
  for (const THurcoKnoten* k = this; k->m_eltern; k = k->eltern())
    if (THurcoKnoten* n = k->naechsterGeschwister()) return n;
  return nullptr;
}

THurcoKnoten* THurcoKnoten::naechster() const {
  if (anzahl() > 0) return kind(0);
  return naechsterNachTeilbaum();
}

THurcoKnoten* THurcoKnoten::vorheriger() const {
  THurcoKnoten* e = eltern();
  if (!e) return nullptr;
  THurcoKnoten* v = vorherigerGeschwister();
  if (!v) return e->m_eltern ? e : nullptr;
  while (v->anzahl() > 0) v = v->letztesKind();
  return v;
}

THurcoKnoten* THurcoKnoten::einfuegen(int pos, std::unique_ptr<THurcoKnoten> k) {
  pos = std::clamp(pos, 0, anzahl());
  const std::uint32_t selbst = nummerVon(this);
  const std::uint32_t nr = nummerVon(k.get());
  if (!m_kinder) m_kinder = listen().nimm();
  Kinderliste& l = listen()[m_kinder];
  const auto p = std::uint32_t(pos);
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
  for (std::uint32_t i = p; i < l.anzahl; ++i) knotenVon(kindNummer(l, i))->m_zeile = int(i);
  return roh;
}

void THurcoKnoten::listeFreigeben() noexcept {
  Kinderliste& l = listen()[m_kinder];
  if (l.kap) std::free(l.liste);
  listen().gib(m_kinder);
  m_kinder = 0;
}

std::unique_ptr<THurcoKnoten> THurcoKnoten::entnehmen(int pos) {
  if (pos < 0 || pos >= anzahl()) return nullptr;
  Kinderliste& l = listen()[m_kinder];
  const auto p = std::uint32_t(pos);
  THurcoKnoten* k = knotenVon(kindNummer(l, p));
  if (!l.kap && p == 0) {
    ++l.erstes;
  } else if (l.kap || p + 1 < l.anzahl) {
    if (!l.kap) alsListe(l, l.anzahl);
    std::memmove(l.liste + p, l.liste + p + 1, size_t(l.anzahl - p - 1) * sizeof(std::uint32_t));
  }
  --l.anzahl;
  for (std::uint32_t i = p; i < l.anzahl; ++i) knotenVon(kindNummer(l, i))->m_zeile = int(i);
  if (l.anzahl == 0) listeFreigeben();
  k->m_eltern = 0;
  k->m_zeile = 0;
  return std::unique_ptr<THurcoKnoten>(k);
}

std::vector<std::unique_ptr<THurcoKnoten>> THurcoKnoten::entnehmenAb(int pos) {
  pos = std::clamp(pos, 0, anzahl());
  std::vector<std::unique_ptr<THurcoKnoten>> r;
  if (pos >= anzahl()) return r;
  Kinderliste& l = listen()[m_kinder];
  r.reserve(l.anzahl - std::uint32_t(pos));
  for (std::uint32_t i = std::uint32_t(pos); i < l.anzahl; ++i) {
    THurcoKnoten* k = knotenVon(kindNummer(l, i));
    k->m_eltern = 0;
    k->m_zeile = 0;
    r.emplace_back(k);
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
  for (std::uint32_t i = l.anzahl; i-- > 0;) delete knotenVon(kindNummer(l, i));
  listeFreigeben();
}

qint64 THurcoKnoten::knotenAnzahl() const {
  qint64 n = 1;
  for (int i = 0; i < anzahl(); ++i) n += kind(i)->knotenAnzahl();
  return n;
}

std::unique_ptr<THurcoKnoten> THurcoKnoten::kopie() const {
  auto k = std::make_unique<THurcoKnoten>();
  k->m_satz = m_satz;
  for (int i = 0; i < anzahl(); ++i) k->anhaengen(kind(i)->kopie());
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
