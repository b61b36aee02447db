#include "editor/HurcoSatz.h"

#include "platform/Cp1252.h"
#include "platform/GrossSpeicher.h"

#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <limits>
#include <mutex>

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
  freigeben();
  std::memcpy(m_daten, o.m_daten, sizeof m_daten);
  if (o.block()) {
    char* b = new char[o.blockLaenge()];
    std::memcpy(b, o.bytes(), o.blockLaenge());
    setzeZeiger(b, kBlock);
  }
  return *this;
}

void THurcoText::setze(QStringView s) {
  // Encoded straight into place when short; a longer text goes to a block
  // only when every character has its byte.
  char kurzBytes[kKurzMax];
  const bool passtKurz = s.size() <= kKurzMax;
  bool einByte = s.size() <= std::numeric_limits<std::int32_t>::max();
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
  const auto n = std::uint32_t(s.size());
  setzeZeiger(blockBytes.release(), kBlock);
  std::memcpy(m_daten + sizeof(void*), &n, sizeof n);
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

#if !defined(__SANITIZE_ADDRESS__)
namespace {

// The node blocks. A block starts with its head and is aligned to its size,
// so a freed node finds its block from its address. Blocks with a free slot
// are kept in a list; an emptied block goes back to the system unless it is
// the only empty one (a tree that gains and loses one node at a time would
// otherwise map and unmap a block each time).
constexpr std::size_t kBlockBytes = std::size_t(2) << 20;

struct Knotenblock {
  Knotenblock* vor = nullptr;  // in the list of blocks with a free slot
  Knotenblock* nach = nullptr;
  void* frei = nullptr;         // freed slots, each holding the next one's address
  char* unberuehrt = nullptr;   // first slot never handed out
  std::uint32_t belegt = 0;
  bool inListe = false;
};

constexpr std::size_t kSlot = (sizeof(THurcoKnoten) + alignof(THurcoKnoten) - 1) & ~(alignof(THurcoKnoten) - 1);
constexpr std::size_t kKopf = (sizeof(Knotenblock) + 63) & ~std::size_t(63);
static_assert(kSlot >= sizeof(void*) && alignof(THurcoKnoten) <= 64);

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
    auto* b = reinterpret_cast<Knotenblock*>(reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(kBlockBytes - 1));
    std::memcpy(p, &b->frei, sizeof(void*));
    b->frei = p;
    if (--b->belegt == 0) {
      if (m_leer && m_leer != b) {
        if (b->inListe) aushaengen(b);
        b->~Knotenblock();
        grossspeicher::GrossFreigeben(b, kBlockBytes);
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
  static Knotenblock* neuerBlock() {
    auto* b = new (grossspeicher::GrossAnfordern(kBlockBytes)) Knotenblock;
    b->unberuehrt = reinterpret_cast<char*>(b) + kKopf;
    return b;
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
#else
// The address sanitizer sees a node used after its release only in the heap's own blocks.
void* THurcoKnoten::operator new(std::size_t n) { return ::operator new(n); }
void THurcoKnoten::operator delete(void* p) noexcept { ::operator delete(p); }
#endif

int THurcoKnoten::ebene() const {
  int e = -1;
  for (const THurcoKnoten* k = this; k->m_eltern; k = k->m_eltern) ++e;
  return e;
}

THurcoKnoten* THurcoKnoten::naechsterNachTeilbaum() const {
  for (const THurcoKnoten* k = this; k->m_eltern; k = k->m_eltern)
    if (THurcoKnoten* n = k->naechsterGeschwister()) return n;
  return nullptr;
}

THurcoKnoten* THurcoKnoten::naechster() const {
  if (anzahl() > 0) return kind(0);
  return naechsterNachTeilbaum();
}

THurcoKnoten* THurcoKnoten::vorheriger() const {
  if (!m_eltern) return nullptr;
  THurcoKnoten* v = vorherigerGeschwister();
  if (!v) return m_eltern->m_eltern ? m_eltern : nullptr;
  while (v->anzahl() > 0) v = v->letztesKind();
  return v;
}

THurcoKnoten* THurcoKnoten::einfuegen(int pos, std::unique_ptr<THurcoKnoten> k) {
  pos = std::clamp(pos, 0, anzahl());
  k->m_eltern = this;
  THurcoKnoten* roh = k.get();
  Kinder& l = kinder();
  l.insert(l.begin() + pos, std::move(k));
  for (int i = pos; i < anzahl(); ++i) l[size_t(i)]->m_zeile = i;
  return roh;
}

std::unique_ptr<THurcoKnoten> THurcoKnoten::entnehmen(int pos) {
  if (pos < 0 || pos >= anzahl()) return nullptr;
  Kinder& l = *m_kinder;
  std::unique_ptr<THurcoKnoten> k = std::move(l[size_t(pos)]);
  l.erase(l.begin() + pos);
  for (int i = pos; i < anzahl(); ++i) l[size_t(i)]->m_zeile = i;
  k->m_eltern = nullptr;
  k->m_zeile = 0;
  return k;
}

std::vector<std::unique_ptr<THurcoKnoten>> THurcoKnoten::entnehmenAb(int pos) {
  pos = std::clamp(pos, 0, anzahl());
  std::vector<std::unique_ptr<THurcoKnoten>> r;
  if (pos >= anzahl()) return r;
  Kinder& l = *m_kinder;
  r.reserve(l.size() - size_t(pos));
  for (size_t i = size_t(pos); i < l.size(); ++i) {
    l[i]->m_eltern = nullptr;
    l[i]->m_zeile = 0;
    r.push_back(std::move(l[i]));
  }
  l.resize(size_t(pos));
  return r;
}

qint64 THurcoKnoten::knotenAnzahl() const {
  qint64 n = 1;
  for (int i = 0; i < anzahl(); ++i) n += kind(i)->knotenAnzahl();
  return n;
}

std::unique_ptr<THurcoKnoten> THurcoKnoten::kopie() const {
  auto k = std::make_unique<THurcoKnoten>();
  k->m_satz = m_satz;
  k->reserviere(anzahl());
  for (int i = 0; i < anzahl(); ++i) k->anhaengen(kind(i)->kopie());
  return k;
}

THurcoKnoten* ersterKnoten(const THurcoKnoten& wurzel) { return wurzel.erstesKind(); }

THurcoKnoten* letzterKnoten(const THurcoKnoten& wurzel) {
  THurcoKnoten* k = wurzel.letztesKind();
  while (k && k->anzahl() > 0) k = k->letztesKind();
  return k;
}

void SchreibeKnoten(const THurcoKnoten& k, QByteArray& ziel) {
  schreibe32(ziel, k.typ());
  schreibe32(ziel, k.satzME());
  schreibe32(ziel, 0);  // copied nodes carry no compare flags
  ziel.append(char(k.istSatz() | (k.platzhalter() ? kPlatzhalterBit : 0)));
  schreibeText(ziel, k.daten());
  schreibeText(ziel, k.bem());
  schreibeText(ziel, k.info());
  schreibe32(ziel, k.anzahl());
  for (int i = 0; i < k.anzahl(); ++i) SchreibeKnoten(*k.kind(i), ziel);
}

std::unique_ptr<THurcoKnoten> LeseKnoten(const QByteArray& daten, qsizetype& pos) {
  qsizetype p = pos;
  auto k = leseKnoten(daten, p, 0);
  if (k) pos = p;
  return k;
}
