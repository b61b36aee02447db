#pragma once
#include "editor/EditLaden.h"  // kZeileNichtVorhanden
// Node data and nodes of the Hurco program tree. A program is a sequence of
// free lines and counted blocks; in the tree every block is a root node with
// its data lines as children, and the blocks of a family hang under the
// type-49 or type-69 block that closes them (sub-blocks).
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// Stands in a compare tree opposite a node that only the other side has.
inline const QString kHurcoKopfzeile = QStringLiteral("_ULTIMAX3_");

// Node kinds (IstSatz).
enum : std::uint8_t { HurcoZeile = 0, HurcoBlock = 1, HurcoUnterBlock = 2 };

// A node's program line. A program has a node for nearly every line, and
// nearly every line is a few characters that all have a byte in the code
// page: such a text is kept in the node itself, one byte a character; a
// longer one of such characters in one block of its bytes; any other text in
// a string of its own.
class THurcoText {
public:
  THurcoText() = default;
  THurcoText(QStringView s) : THurcoText() { setze(s); }
  THurcoText(const QString& s) : THurcoText() { setze(s); }
  THurcoText(const THurcoText& o) : THurcoText() { *this = o; }
  THurcoText(THurcoText&& o) noexcept : THurcoText() { tausche(o); }
  ~THurcoText() { freigeben(); }
  THurcoText& operator=(const THurcoText& o);
  THurcoText& operator=(THurcoText&& o) noexcept {
    tausche(o);
    return *this;
  }
  THurcoText& operator=(QStringView s) {
    setze(s);
    return *this;
  }
  THurcoText& operator=(const QString& s) { return *this = QStringView(s); }

  QString text() const;
  operator QString() const { return text(); }
  bool isEmpty() const { return size() == 0; }
  qsizetype size() const { return lang() ? eigen()->size() : block() ? qsizetype(blockLaenge()) : laenge(); }
  void clear() { setze(QStringView()); }
  bool gleich(QStringView s) const;
  // Compares the stored forms without decoding: a text's form follows from its characters.
  bool gleichWie(const THurcoText& o) const;
  // The code-page bytes of a text whose every character has one (size() of
  // them), else nullptr: sums over a whole program need no decoded copies.
  const char* codeBytes() const { return lang() ? nullptr : block() ? bytes() : m_daten; }

  friend bool operator==(const THurcoText& a, QStringView b) { return a.gleich(b); }
  friend bool operator==(const THurcoText& a, const QString& b) { return a.gleich(b); }
  friend bool operator==(const THurcoText& a, QLatin1StringView b) { return a.gleich(QString(b)); }
  friend bool operator==(const THurcoText& a, const THurcoText& b) { return a.gleichWie(b); }
  friend bool operator==(const QString& a, const THurcoText& b) { return b.gleich(a); }
  friend bool operator!=(const THurcoText& a, const QString& b) { return !a.gleich(b); }
  friend bool operator!=(const THurcoText& a, const THurcoText& b) { return !(a == b); }
  friend bool operator!=(const QString& a, const THurcoText& b) { return !b.gleich(a); }

private:
  // A block's line records keep the text and mark their node entries in its form byte.
  friend struct THurcoEintrag;
  static constexpr unsigned char kLang = 0xFF;
  static constexpr unsigned char kBlock = 0xFE;
  static constexpr int kKurzMax = 11;
  // Up to 11 bytes in place and their count in the last byte; or the address
  // of a block of bytes in front, their count (three bytes) behind it and
  // kBlock in the last byte; or the string's address in front and kLang in
  // the last byte.
  unsigned char laenge() const { return static_cast<unsigned char>(m_daten[kKurzMax]); }
  bool lang() const { return laenge() == kLang; }
  bool block() const { return laenge() == kBlock; }
  template <typename T>
  T* zeiger() const {
    T* p;
    std::memcpy(&p, m_daten, sizeof p);
    return p;
  }
  QString* eigen() const { return zeiger<QString>(); }
  char* bytes() const { return zeiger<char>(); }
  static constexpr std::uint32_t kBlockMax = (1u << 24) - 1;
  std::uint32_t blockLaenge() const {
    const auto* n = reinterpret_cast<const unsigned char*>(m_daten + sizeof(void*));
    return std::uint32_t(n[0]) | std::uint32_t(n[1]) << 8 | std::uint32_t(n[2]) << 16;
  }
  void setzeBlockLaenge(std::uint32_t n) {
    for (int i = 0; i < 3; ++i) m_daten[sizeof(void*) + size_t(i)] = char(n >> (8 * i));
  }
  void setzeZeiger(void* p, unsigned char art) {
    std::memcpy(m_daten, &p, sizeof p);
    m_daten[kKurzMax] = char(art);
  }
  void setze(QStringView s);
  // A block's bytes: short ones from a store of their own, not one heap block each.
  static char* blockNimm(std::uint32_t n);
  static void blockGib(char* p, std::uint32_t n) noexcept;
  void freigeben() {
    if (lang()) delete eigen();
    else if (block()) blockGib(bytes(), blockLaenge());
    m_daten[kKurzMax] = 0;
  }
  void tausche(THurcoText& o) noexcept {
    char t[sizeof m_daten];
    std::memcpy(t, m_daten, sizeof t);
    std::memcpy(m_daten, o.m_daten, sizeof t);
    std::memcpy(o.m_daten, t, sizeof t);
  }
  // Pointers are read and written with memcpy: the text needs no more than
  // four-byte alignment, so it packs with the node's four-byte fields.
  alignas(4) char m_daten[12] = {};
};
static_assert(sizeof(THurcoText) == 12 && alignof(THurcoText) == 4);

// A remark or info text of a node. Nearly every node has one, but they come
// from the function table and repeat from block to block: each distinct text
// is kept once, in a table shared by all trees, with a count of the nodes that
// use it, and the node holds only its number there (0: empty).
class THurcoBemerkung {
public:
  THurcoBemerkung() = default;
  THurcoBemerkung(const QString& s) { setze(s); }
  THurcoBemerkung(const THurcoBemerkung& o) : m_nr(o.m_nr) { halte(m_nr); }
  THurcoBemerkung(THurcoBemerkung&& o) noexcept : m_nr(o.m_nr) { o.m_nr = 0; }
  ~THurcoBemerkung() { lasse(m_nr); }
  THurcoBemerkung& operator=(const THurcoBemerkung& o) {
    halte(o.m_nr);
    lasse(m_nr);
    m_nr = o.m_nr;
    return *this;
  }
  THurcoBemerkung& operator=(THurcoBemerkung&& o) noexcept {
    std::swap(m_nr, o.m_nr);
    return *this;
  }
  THurcoBemerkung& operator=(const QString& s) {
    setze(s);
    return *this;
  }

  QString text() const;
  operator QString() const { return text(); }
  bool isEmpty() const { return m_nr == 0; }
  qsizetype size() const { return text().size(); }
  void clear() {
    lasse(m_nr);
    m_nr = 0;
  }

  friend bool operator==(const THurcoBemerkung& a, const THurcoBemerkung& b) { return a.m_nr == b.m_nr; }
  friend bool operator==(const THurcoBemerkung& a, const QString& b) { return a.text() == b; }
  friend bool operator==(const QString& a, const THurcoBemerkung& b) { return b.text() == a; }
  friend bool operator!=(const THurcoBemerkung& a, const THurcoBemerkung& b) { return !(a == b); }
  friend bool operator!=(const THurcoBemerkung& a, const QString& b) { return !(a == b); }
  friend bool operator!=(const QString& a, const THurcoBemerkung& b) { return !(b == a); }

  // Distinct texts held (tests and benchmarks).
  static int Anzahl();

private:
  // A tree's line records keep bare numbers, each holding its count.
  friend class THurcoGriff;
  friend struct THurcoEintrag;
  static THurcoBemerkung ausNummer(std::uint32_t nr) {
    THurcoBemerkung b;
    b.m_nr = nr;
    halte(nr);
    return b;
  }
  void setze(const QString& s);
  // Whether entry nr holds this very string (the refresh hands over the same ones).
  static bool haeltDenselben(std::uint32_t nr, const QString& s);
  static void halte(std::uint32_t nr);
  static void lasse(std::uint32_t nr);
  // The text of entry nr, read without holding it.
  static QString textVon(std::uint32_t nr);
  std::uint32_t m_nr = 0;
};

// A program has a node for nearly every line: the fields are packed so that
// a node with its links takes 44 bytes (see THurcoKnoten).
struct TMySatzH {
  std::int32_t Typ = -1;       // block type; -1 for a free line
  std::int32_t SatzME = 0;     // line count of the block including its type line
  THurcoText Daten;  // the program line (control characters as marker groups); a block's type line
  THurcoBemerkung Bem;   // remark column
  THurcoBemerkung Info;  // static info text after a line's data
  std::int16_t Vergleich = 0;  // compare flags; 0 in the edit tab
  std::uint8_t IstSatz = HurcoZeile;
  // Stands for a node of the other side in a compare tree: skipped when the
  // tree is written, recounted or summed, whatever its text reads.
  bool Platzhalter = false;
};
static_assert(sizeof(TMySatzH) == 32);

// Both types lie in 31..48 or both in 50..68.
bool PruefeTypFamilie(int Typ1, int Typ2);
// Types whose blocks own the family run in front of them.
inline bool IstBesitzerTyp(int Typ) { return Typ == 49 || Typ == 69; }

class THurcoGriff;
struct THurcoEintrag;
struct THurcoMarke;

// A node of the tree. A block or sub-block keeps its lines not as nodes but
// as records of 16 bytes in one array (its type and count stand for theirs);
// callers reach such a line through a THurcoGriff naming the block and the
// row. A line that needs more than a record holds (children, a type or count
// of its own, a remark number above 65535) stays a node in the array.
class THurcoKnoten final {
public:
  // The record's fields are read and written only through these: how a node
  // keeps them is its own affair.
  int typ() const { return m_satz.Typ; }
  // A block's lines kept as records read its type: a new one makes them
  // nodes first, with the type they had.
  void setzeTyp(int t);
  int satzME() const { return m_satz.SatzME; }
  void setzeSatzME(int n) { m_satz.SatzME = n; }
  const THurcoText& daten() const { return m_satz.Daten; }
  template <typename T>
  void setzeDaten(T&& t) { m_satz.Daten = std::forward<T>(t); }
  const THurcoBemerkung& bem() const { return m_satz.Bem; }
  template <typename T>
  void setzeBem(T&& t) { m_satz.Bem = std::forward<T>(t); }
  const THurcoBemerkung& info() const { return m_satz.Info; }
  template <typename T>
  void setzeInfo(T&& t) { m_satz.Info = std::forward<T>(t); }
  int vergleich() const { return m_satz.Vergleich; }
  void setzeVergleich(int v) { m_satz.Vergleich = std::int16_t(v); }
  void vergleichMarkieren(int bits) { m_satz.Vergleich = std::int16_t(m_satz.Vergleich | bits); }
  int istSatz() const { return m_satz.IstSatz; }
  // A change between line and block keeps the children in the other form.
  void setzeIstSatz(int art);
  bool platzhalter() const { return m_satz.Platzhalter; }
  void setzePlatzhalter(bool p) { m_satz.Platzhalter = p; }

  THurcoKnoten() = default;
  THurcoKnoten(const THurcoKnoten&) = delete;
  THurcoKnoten& operator=(const THurcoKnoten&) = delete;
  // Deletes the subtree.
  ~THurcoKnoten();

  // Nodes lie side by side in blocks of one huge page each, without the
  // heap's word in front of each and without a page fault for every 93 of them.
  static void* operator new(std::size_t n);
  static void operator delete(void* p) noexcept;

  THurcoKnoten* eltern() const;
  int zeile() const { return m_zeile; }  // position among the siblings
  int anzahl() const;
  THurcoGriff kind(int i) const;
  THurcoGriff erstesKind() const;
  THurcoGriff letztesKind() const;
  THurcoGriff naechsterGeschwister() const;
  THurcoGriff vorherigerGeschwister() const;
  // Level below the invisible root: 0 for root nodes.
  int ebene() const;

  // Tree order: children before the next sibling. The invisible root is never returned.
  THurcoGriff naechster() const;
  THurcoGriff naechsterNachTeilbaum() const;
  THurcoGriff vorheriger() const;

  THurcoGriff einfuegen(int pos, std::unique_ptr<THurcoKnoten> k);
  THurcoGriff anhaengen(std::unique_ptr<THurcoKnoten> k);
  // A line of this node's type and count with the given text, the way the
  // reader makes them; reserviere makes room for n children when their
  // count is known ahead.
  THurcoGriff einfuegenZeile(int pos, QStringView daten);
  void reserviere(int n);
  // A line kept as a record comes out as a node of its own.
  std::unique_ptr<THurcoKnoten> entnehmen(int pos);
  // The children from pos on, taken out in their order: a run of siblings is
  // rebuilt with anhaengen in one pass instead of inserting one by one.
  std::vector<std::unique_ptr<THurcoKnoten>> entnehmenAb(int pos);
  // Deletes the children with their subtrees.
  void leeren();
  // Node and all its descendants.
  qint64 knotenAnzahl() const;
  std::unique_ptr<THurcoKnoten> kopie() const;

private:
  friend class THurcoGriff;
  friend struct THurcoEintrag;
  bool mitFeld() const { return m_satz.IstSatz != HurcoZeile; }
  void listeFreigeben() noexcept;
  void eintragAnhaengen(const THurcoEintrag& e, const THurcoMarke& m);
  THurcoKnoten* zuKnoten(int i);
  void zeilenNeu(int ab);
  TMySatzH m_satz;
  // Links are four-byte node numbers, not pointers: a node in a node block is
  // numbered by its block and slot, any other node (a model's root, a node on
  // the stack) by an entry in a table it takes when it first needs one.
  std::uint32_t m_eltern = 0;  // 0: none
  std::int32_t m_zeile = 0;
  // The children's list in the list store, 0 for none. A block's is its array
  // of line records and node entries; any other node's lists node numbers,
  // and children made one after the other lie in consecutive slots: such a
  // list is only the first number and the count.
  std::uint32_t m_kinder = 0;
};
static_assert(sizeof(THurcoKnoten) == 44, "a node is its record and three four-byte links");

// How callers name a node of a tree: by value, tested and compared like a
// pointer, with the node's accessors reached through `->` (or `.`). A line a
// block keeps as a record is named by the block and its row: such a name
// follows the row, not the line, when rows in front of it come or go.
// Copying it copies the name, never the node; `*g` is the name itself.
class THurcoGriff {
public:
  THurcoGriff() = default;
  THurcoGriff(std::nullptr_t) {}
  THurcoGriff(const THurcoKnoten* k) : m_k(const_cast<THurcoKnoten*>(k)) {}
  THurcoGriff(const THurcoKnoten& k) : m_k(const_cast<THurcoKnoten*>(&k)) {}
  THurcoGriff(const std::unique_ptr<THurcoKnoten>& k) : m_k(k.get()) {}

  const THurcoGriff* operator->() const { return this; }
  const THurcoGriff& operator*() const { return *this; }
  explicit operator bool() const { return m_k != nullptr; }
  friend bool operator==(THurcoGriff a, THurcoGriff b);
  // The node that keeps the fields; nullptr for a line kept as a record (the tree and its model only).
  THurcoKnoten* knoten() const;

  int typ() const;
  void setzeTyp(int t) const;
  int satzME() const;
  void setzeSatzME(int n) const;
  // Valid until the block's lines change.
  const THurcoText& daten() const { return *datenZiel(); }
  template <typename T>
  void setzeDaten(T&& t) const { *datenZiel() = std::forward<T>(t); }
  THurcoBemerkung bem() const;
  // The remark's text without taking a hold on it (bem() counts one): readers
  // on other threads leave the shared table as it is.
  QString bemText() const;
  void setzeBem(const THurcoBemerkung& b) const;
  void setzeBem(const QString& s) const;
  THurcoBemerkung info() const;
  void setzeInfo(const THurcoBemerkung& b) const;
  void setzeInfo(const QString& s) const;
  int vergleich() const;
  void setzeVergleich(int v) const;
  void vergleichMarkieren(int bits) const { setzeVergleich(vergleich() | bits); }
  int istSatz() const;
  void setzeIstSatz(int art) const;
  bool platzhalter() const;
  void setzePlatzhalter(bool p) const;

  THurcoGriff eltern() const;
  int zeile() const;
  int anzahl() const;
  THurcoGriff kind(int i) const;
  THurcoGriff erstesKind() const { return kind(0); }
  THurcoGriff letztesKind() const { return kind(anzahl() - 1); }
  THurcoGriff naechsterGeschwister() const;
  THurcoGriff vorherigerGeschwister() const;
  int ebene() const;
  THurcoGriff naechster() const;
  THurcoGriff naechsterNachTeilbaum() const;
  THurcoGriff vorheriger() const;

  THurcoGriff einfuegen(int pos, std::unique_ptr<THurcoKnoten> k) const;
  THurcoGriff anhaengen(std::unique_ptr<THurcoKnoten> k) const { return einfuegen(anzahl(), std::move(k)); }
  THurcoGriff einfuegenZeile(int pos, QStringView daten) const;
  void reserviere(int n) const;
  std::unique_ptr<THurcoKnoten> entnehmen(int pos) const;
  std::vector<std::unique_ptr<THurcoKnoten>> entnehmenAb(int pos) const;
  void leeren() const;
  qint64 knotenAnzahl() const;
  std::unique_ptr<THurcoKnoten> kopie() const;

private:
  friend class THurcoKnoten;
  THurcoGriff(THurcoKnoten* eltern, int zeile) : m_k(eltern), m_zeile(zeile) {}
  // The node named, or nullptr with e set to the line's record.
  THurcoKnoten* ziel(THurcoEintrag*& e) const;
  // A line's record made a node in its place (to take what a record cannot hold).
  THurcoKnoten* alsKnoten() const;
  THurcoText* datenZiel() const;
  // A record line's marks, made room for when the value to set is not the
  // unmarked one; nullptr when there is nothing to store.
  THurcoMarke* markeZumSetzen(bool nichtLeer) const;
  // Remark and info alike: a record keeps the number in feld, a node in knotenFeld.
  THurcoBemerkung bemerkung(std::uint16_t THurcoEintrag::*feld, THurcoBemerkung TMySatzH::*knotenFeld) const;
  void setzeBemerkung(std::uint16_t THurcoEintrag::*feld, THurcoBemerkung TMySatzH::*knotenFeld,
                      const THurcoBemerkung& b) const;
  void setzeBemerkung(std::uint16_t THurcoEintrag::*feld, THurcoBemerkung TMySatzH::*knotenFeld,
                      const QString& s) const;
  THurcoKnoten* m_k = nullptr;  // the node; for a line record its block
  std::int32_t m_zeile = -1;    // the line record's row, -1 for a node
};

inline THurcoGriff THurcoKnoten::erstesKind() const { return kind(0); }
inline THurcoGriff THurcoKnoten::letztesKind() const { return kind(anzahl() - 1); }
inline THurcoGriff THurcoKnoten::anhaengen(std::unique_ptr<THurcoKnoten> k) { return einfuegen(anzahl(), std::move(k)); }

// A placeholder of the compare that still reads as one: a placeholder line the
// user typed over is data again.
inline bool HurcoIstPlatzhalter(THurcoGriff k) { return k->platzhalter() && k->daten() == kZeileNichtVorhanden; }

// First node in tree order (the first root node), last visible-order node.
THurcoGriff ersterKnoten(THurcoGriff wurzel);
THurcoGriff letzterKnoten(THurcoGriff wurzel);

// Node stream of the node clipboard and of drags between trees: per node Typ,
// SatzME, Vergleich (4 bytes each, little-endian, signed), IstSatz (1 byte,
// the high bit set for a placeholder), Daten, Bem, Info (4-byte byte count, then UTF-16LE), then the child count
// (4 bytes) and the children.
void SchreibeKnoten(THurcoGriff k, QByteArray& ziel);
// Reads one node with its subtree from pos on and advances pos; nullptr for
// truncated or damaged data (nothing is read beyond the end).
std::unique_ptr<THurcoKnoten> LeseKnoten(const QByteArray& daten, qsizetype& pos);
