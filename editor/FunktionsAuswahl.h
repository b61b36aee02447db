#pragma once
// Offering and inserting NC functions without widgets: the entries of the
// edit tab's function lists, the preselection from the caret line, the caret
// after an inserted function, and the blocks a function gives in the Hurco tree.
#include "editor/FunktionsTabelle.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TFunktionsAuswahl {
  QStringList ComboEintraege;  // one line per function
  QStringList ListEintraege;   // the names
  QList<int> Indizes;          // table index of each entry
  int Vorauswahl = -1;         // entry to select, -1 for none
};

// Text editor: every function, "name  description  \"text\"" with the columns
// as wide as the longest name and the longest description under 60 characters.
TFunktionsAuswahl BaueEditorAuswahl(const TSatzListe& tabelle);

// Index of the function whose name occurs earliest in the upper-cased line
// (first in table order on a tie; an empty name never matches); -1 when none.
int VorauswahlInZeile(const TSatzListe& tabelle, const QString& zeile);

// Where the caret goes after text was inserted for a function with this name:
// the offset from the start of the inserted text, right behind the first
// non-blank character after the name; -1 when the text does not begin with the name.
int CaretNachFunktion(const QString& name, const QString& text);

// --- Hurco tree -------------------------------------------------------------------------

// The node data a function gives; the tree's own node record takes these values.
struct THurcoKnotenWerte {
  int Typ = -1;
  int SatzME = 0;
  int IstSatz = 0;  // 0 line or free line, 1 root-level block, 2 sub-block
  int Vergleich = 0;
  QString Daten, Bem, Info;
};

struct THurcoFunktionsBlock {
  THurcoKnotenWerte Block;
  QList<THurcoKnotenWerte> Zeilen;  // the block's line children in row order
};

// Block families of the tree: 31..48 and 50..68; 0 for none.
int HurcoTypFamilie(int typ);
// A name made of digits alone as its number, else -1.
int HurcoNameAlsTyp(const QString& name);

// The block that function satz gives on the root level (wurzelEbene) or below
// it. Without argument rows it is a free line holding the name.
THurcoFunktionsBlock BaueHurcoFunktionsBlock(const ASatz& satz, bool wurzelEbene);

// The function that accompanies an inserted block: "31" as last child of a
// root-level 49, "50" of a root-level 69 (alsKind true), "44" as sibling after
// a sub-block 43 (alsKind false); empty when none.
QString HurcoBegleitFunktion(const THurcoKnotenWerte& block, bool& alsKind);

// The function names of an empty Hurco program, in order.
const QStringList& HurcoGeruestNamen();
// Their indexes in the table, in order; names missing from the table are left out.
QList<int> HurcoGeruestIndizes(const TSatzListe& tabelle);

// Tree: the functions offered for the focused node (see the tree's rules) and
// the one to preselect.
TFunktionsAuswahl BaueBaumAuswahl(const TSatzListe& tabelle, const THurcoKnotenWerte& knoten);
