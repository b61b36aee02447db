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
#include <memory>
#include <vector>

// Stands in a compare tree opposite a node that only the other side has.
inline const QString kHurcoKopfzeile = QStringLiteral("_ULTIMAX3_");

// Node kinds (IstSatz).
enum : std::uint8_t { HurcoZeile = 0, HurcoBlock = 1, HurcoUnterBlock = 2 };

struct TMySatzH {
  std::int32_t Typ = -1;       // block type; -1 for a free line
  std::int32_t SatzME = 0;     // line count of the block including its type line
  std::int32_t Vergleich = 0;  // compare flags; 0 in the edit tab
  std::uint8_t IstSatz = HurcoZeile;
  QString Daten;  // the program line (control characters as marker groups); a block's type line
  QString Bem;    // remark column
  QString Info;   // static info text after a line's data
};

// Both types lie in 31..48 or both in 50..68.
bool PruefeTypFamilie(int Typ1, int Typ2);
// Types whose blocks own the family run in front of them.
inline bool IstBesitzerTyp(int Typ) { return Typ == 49 || Typ == 69; }

class THurcoKnoten {
public:
  TMySatzH Satz;

  THurcoKnoten* eltern() const { return m_eltern; }
  int zeile() const { return m_zeile; }  // position among the siblings
  int anzahl() const { return int(m_kinder.size()); }
  THurcoKnoten* kind(int i) const { return i >= 0 && i < anzahl() ? m_kinder[size_t(i)].get() : nullptr; }
  THurcoKnoten* erstesKind() const { return kind(0); }
  THurcoKnoten* letztesKind() const { return kind(anzahl() - 1); }
  THurcoKnoten* naechsterGeschwister() const { return m_eltern ? m_eltern->kind(m_zeile + 1) : nullptr; }
  THurcoKnoten* vorherigerGeschwister() const { return m_eltern ? m_eltern->kind(m_zeile - 1) : nullptr; }
  // Level below the invisible root: 0 for root nodes.
  int ebene() const;

  // Tree order: children before the next sibling. The invisible root is never returned.
  THurcoKnoten* naechster() const;
  THurcoKnoten* naechsterNachTeilbaum() const;
  THurcoKnoten* vorheriger() const;

  THurcoKnoten* einfuegen(int pos, std::unique_ptr<THurcoKnoten> k);
  THurcoKnoten* anhaengen(std::unique_ptr<THurcoKnoten> k) { return einfuegen(anzahl(), std::move(k)); }
  std::unique_ptr<THurcoKnoten> entnehmen(int pos);
  // The children from pos on, taken out in their order: a run of siblings is
  // rebuilt with anhaengen in one pass instead of inserting one by one.
  std::vector<std::unique_ptr<THurcoKnoten>> entnehmenAb(int pos);
  void leeren() { m_kinder.clear(); }
  void reserviere(int n) { m_kinder.reserve(size_t(std::max(0, n))); }
  // Node and all its descendants.
  qint64 knotenAnzahl() const;
  std::unique_ptr<THurcoKnoten> kopie() const;

private:
  THurcoKnoten* m_eltern = nullptr;
  int m_zeile = 0;
  std::vector<std::unique_ptr<THurcoKnoten>> m_kinder;
};

// First node in tree order (the first root node), last visible-order node.
THurcoKnoten* ersterKnoten(const THurcoKnoten& wurzel);
THurcoKnoten* letzterKnoten(const THurcoKnoten& wurzel);

// Node stream of the node clipboard and of drags between trees: per node Typ,
// SatzME, Vergleich (4 bytes each, little-endian, signed), IstSatz (1 byte),
// Daten, Bem, Info (4-byte byte count, then UTF-16LE), then the child count
// (4 bytes) and the children.
void SchreibeKnoten(const THurcoKnoten& k, QByteArray& ziel);
// Reads one node with its subtree from pos on and advances pos; nullptr for
// truncated or damaged data (nothing is read beyond the end).
std::unique_ptr<THurcoKnoten> LeseKnoten(const QByteArray& daten, qsizetype& pos);
