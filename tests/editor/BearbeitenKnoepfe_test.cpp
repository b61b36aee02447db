/*
 * Checks which edit buttons come out enabled, for the node tree through BaumKnoepfe and for the
 * text editor through TextKnoepfe. The tree cases are table rows; the test turns each into a node
 * and a TBaumLage and compares the returned flags with the row. Both tree tests look function
 * names up in the one table from Tabelle. Where a whole button set is compared, a button switched
 * on by mistake fails the test too.
 */
#include "editor/BearbeitenKnoepfe.h"
#include "support/TestHelpers.h"

namespace {

ASatz Funktion(const QString& name) {
  ASatz s = NeuerSatz();
  s[kFeldName] = name;
  return s;
}

// Built on the first call and shared afterwards. G02 has to stay out of it, because one row checks
// a name that the table lacks.
const TSatzListe& Tabelle() {
  static const TSatzListe t = {Funktion("G01"), Funktion("1"), Funktion("35"), Funktion("55")};
  return t;
}

// Stands for an empty node clipboard. It must differ from 0, 1 and 2, used as IstSatz, and from
// -1, the Typ of a free line.
constexpr int kKeine = -2;

struct BaumFall {
  const char* name;
  // 0 with typ -1 is a free line, 1 a root block, 2 a sub-block. For blocks typ is the block
  // number: 33 accepts function 35 and a copied block 40, but not 55.
  int istSatz, typ;           // the focused node
  const char* gewaehlt;       // entry of the function choice; nullptr for none
  int ablageIstSatz, ablageTyp;
  bool einfuegen, ausschneiden, ablageEinfuegen;
};

// Insert (BitBtn38), cut and copy (BitBtn49/50) and paste (BitBtn51) in the tree.
const BaumFall kBaumFaelle[] = {
    {"free line takes a plain function", 0, -1, "G01  Eilgang", kKeine, kKeine, true, false, false},
    {"free line refuses a block-family function", 0, -1, "35", kKeine, kKeine, false, false, false},
    {"root block takes a plain or numbered function", 1, 49, "1", kKeine, kKeine, true, true, false},
    {"root block refuses a family function", 1, 49, "35", kKeine, kKeine, false, true, false},
    {"root block pastes any root block", 1, 10, "1", 1, 3, true, true, true},
    {"sub-block takes a function of its family", 2, 33, "35  Bohren", kKeine, kKeine, true, true, false},
    {"sub-block refuses the other family", 2, 33, "55", kKeine, kKeine, false, true, false},
    {"sub-block refuses a plain function", 2, 33, "1", kKeine, kKeine, false, true, false},
    {"sub-block pastes a sub-block of its family", 2, 33, nullptr, 2, 40, false, true, true},
    {"sub-block refuses a sub-block of the other family", 2, 33, nullptr, 2, 55, false, true, false},
    {"sub-block refuses a root block", 2, 33, nullptr, 1, 33, false, true, false},
    {"a name missing from the table inserts nothing", 0, -1, "G02", kKeine, kKeine, false, false, false},
};

TEST(BearbeitenKnoepfe, TheTreeButtonsFollowTheFocusedNodeTheChosenFunctionAndTheNodeClipboard) {
  for (const BaumFall& f : kBaumFaelle) {
    THurcoKnotenWerte knoten;
    knoten.IstSatz = f.istSatz;
    knoten.Typ = f.typ;
    TBaumLage lage;
    lage.Knoten = &knoten;
    lage.FunktionGewaehlt = f.gewaehlt != nullptr;
    // fromLatin1 turns a null pointer into a null string, so rows without a choice need no branch
    // here.
    lage.FunktionText = QString::fromLatin1(f.gewaehlt);
    lage.AblageIstSatz = f.ablageIstSatz;
    lage.AblageTyp = f.ablageTyp;
    const TBearbeitenKnoepfe k = BaumKnoepfe(Tabelle(), lage);
    EXPECT_EQ(k.FunktionEinfuegen, f.einfuegen) << f.name;
    EXPECT_EQ(k.Ausschneiden, f.ausschneiden) << f.name;
    // Copy has no column of its own: it must follow cut in every row.
    EXPECT_EQ(k.Kopieren, f.ausschneiden) << f.name;
    EXPECT_EQ(k.Einfuegen, f.ablageEinfuegen) << f.name;
    EXPECT_TRUE(k.Loeschen && k.Anfang && k.Ende) << f.name;
    EXPECT_FALSE(k.AllesMarkieren || k.Steuerzeichen) << f.name;
  }
}

TEST(BearbeitenKnoepfe, ADataLineOrNoFocusedNodeLeavesOnlyFirstAndLast) {
  TBearbeitenKnoepfe nurBlaettern;
  nurBlaettern.Anfang = nurBlaettern.Ende = true;
  THurcoKnotenWerte zeile;
  zeile.IstSatz = 0;
  // IstSatz 0 with a block number as Typ makes this a data line; a free line would have -1.
  zeile.Typ = 35;
  TBaumLage lage;
  lage.FunktionGewaehlt = true;
  lage.FunktionText = "G01";
  lage.AblageIstSatz = 0;
  lage.AblageTyp = 35;
  // Knoten has not been set yet, so this call is the case without a focused node.
  EXPECT_EQ(BaumKnoepfe(Tabelle(), lage), nurBlaettern);
  lage.Knoten = &zeile;
  EXPECT_EQ(BaumKnoepfe(Tabelle(), lage), nurBlaettern);
}

TEST(BearbeitenKnoepfe, TheTextButtonsNeedTheFocusInTheEditor) {
  TTextLage lage{true, false, true, true};
  TBearbeitenKnoepfe nurFunktion;
  nurFunktion.FunktionEinfuegen = true;
  EXPECT_EQ(TextKnoepfe(lage), nurFunktion);

  lage.EditorFokus = true;
  // With the focus but no selection, only the three buttons that work on marked text drop out.
  lage.Markiert = false;
  const TBearbeitenKnoepfe k = TextKnoepfe(lage);
  EXPECT_FALSE(k.Ausschneiden || k.Kopieren || k.Loeschen);
  EXPECT_TRUE(k.Einfuegen && k.AllesMarkieren && k.Anfang && k.Ende && k.Steuerzeichen && k.FunktionEinfuegen);
}

} // namespace
