#pragma once
// The compare of two Hurco program trees without their views: the top-level
// nodes are aligned with the difference engine, then block by block the line
// nodes and the sub-blocks under them. Placeholder nodes are inserted so that
// both trees end up with the same shape, and every node that differs gets its
// compare flags (TMySatzH::Vergleich).
#include "compare/Diff.h"
#include "compare/ZeilenVergleich.h"
#include "editor/HurcoSatz.h"

#include <QString>

// Compare flags.
enum HurcoVergleichFlag : std::int32_t {
  HurcoPlatzhalter = 1,   // stands for a node of the other side
  HurcoNurHier = 2,       // present only on its side
  HurcoGeaendert = 4,     // its counterpart differs
  HurcoKleiner = 8,
  HurcoGroesser = 16,
  HurcoBlockUngleich = 32,  // a block or sub-block whose compare found a difference
};

// The sign of the flag column: the highest set flag decides, "?" for other
// values, nothing for 0.
QString HurcoVergleichZeichen(std::int32_t Vergleich);

// The text whose hash stands for a node: remark, blank, data; blocks that own
// sub-blocks (49, 69) and sub-blocks (31..48, 50..68) add their children's data.
QString HurcoKnotenSchluessel(THurcoGriff k);
// The type number of a node's data: rounded, 0 for text that is no number.
int HurcoKnotenTyp(THurcoGriff k);

// Clears every flag and takes the placeholder nodes out.
void LoescheZeilenNichtVorhandenTabelle(THurcoGriff wurzel);

struct HurcoVergleichZaehler {
  int Ungleich = 0;
  int matches = 0;
  int modifies = 0;
  int adds = 0;
  int deletes = 0;
};

struct HurcoVergleichErgebnis {
  HurcoVergleichZaehler z;
  bool identisch = false;
  QString LabelVergl = QStringLiteral("Noch kein Vergleich");
  QString LabelVergl1, LabelVergl3;
  // The trees ended with different node counts.
  bool ungleicheGroesse = false;
};

class HurcoBaumVergleich {
public:
  TDiff Diff;
  AbbruchPruefung Abbruch = EscGedrueckt;
  HurcoVergleichZaehler z;

  // The run over two whole trees. Placeholders and flags of an earlier run go
  // first when verglichen is set. Throws what the engine throws.
  HurcoVergleichErgebnis Vergleichen(THurcoGriff wurzel1, THurcoGriff wurzel3, bool verglichen);

  // Aligns the children of eltern1 from ab1 on with those of eltern3 from ab3
  // on: each compare record gives one row on both sides, a placeholder copy
  // opposite an add or delete, and opposite a changed top-level node whose data
  // differ. The runs are rebuilt in one pass, so it costs the nodes it passes.
  void CompareHurco(THurcoGriff eltern1, int ab1, THurcoGriff eltern3, int ab3, int Ebene);

private:
  bool Abbrechen() const { return Abbruch && Abbruch(); }
  bool ErstePaare(THurcoGriff P, THurcoGriff Q);
  bool ZweitePaare(THurcoGriff P, THurcoGriff Q);
  void ZeilenPaare(THurcoGriff P, THurcoGriff Q, int anzahl, bool platzhalterGebunden);
};
