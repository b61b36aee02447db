#include "editor/BearbeitenKnoepfe.h"

namespace {
// Both types lie in the same block family.
bool gleicheFamilie(int a, int b) { return HurcoTypFamilie(a) != 0 && HurcoTypFamilie(a) == HurcoTypFamilie(b); }
} // namespace

TBearbeitenKnoepfe BaumKnoepfe(const TSatzListe& tabelle, const TBaumLage& lage) {
  TBearbeitenKnoepfe k;
  k.Anfang = k.Ende = true;
  const THurcoKnotenWerte* n = lage.Knoten;
  // A data line of a block takes no commands; blocks, sub-blocks and free lines do.
  if (!n || (n->IstSatz == 0 && n->Typ != -1)) return k;

  if (lage.FunktionGewaehlt) {
    const QString name = lage.FunktionText.section(u' ', 0, 0);
    const int i = SucheFunktion(tabelle, name);
    if (i >= 0) {
      bool zahl = false;
      int t = tabelle[i][kFeldName].trimmed().toInt(&zahl);
      if (!zahl) t = 0;
      // A block type of a family goes only below a block of that family; anything
      // else only on the root level or after a free line.
      k.FunktionEinfuegen = HurcoTypFamilie(t) != 0 ? n->IstSatz == 2 && gleicheFamilie(t, n->Typ)
                                                    : n->IstSatz == 1 || n->Typ == -1;
    }
  }
  k.Ausschneiden = k.Kopieren = n->IstSatz != 0;
  k.Einfuegen = n->IstSatz == lage.AblageIstSatz && (n->IstSatz == 1 || gleicheFamilie(n->Typ, lage.AblageTyp));
  k.Loeschen = true;
  return k;
}

TBearbeitenKnoepfe TextKnoepfe(const TTextLage& lage) {
  TBearbeitenKnoepfe k;
  k.FunktionEinfuegen = lage.FunktionGewaehlt;
  if (!lage.EditorFokus) return k;
  k.Ausschneiden = k.Kopieren = k.Loeschen = lage.Markiert;
  k.Einfuegen = lage.AblageHatText;
  k.AllesMarkieren = k.Anfang = k.Ende = k.Steuerzeichen = true;
  return k;
}
