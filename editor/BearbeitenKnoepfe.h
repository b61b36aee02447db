#pragma once
// Which of the edit tab's buttons can be used, worked out from the state they
// depend on; the window's idle update reads that state and sets the buttons.
#include "editor/FunktionsAuswahl.h"

#include <QString>

struct TBearbeitenKnoepfe {
  bool FunktionEinfuegen = false;  // BitBtn38
  bool Ausschneiden = false;       // BitBtn49
  bool Kopieren = false;           // BitBtn50
  bool Einfuegen = false;          // BitBtn51
  bool Loeschen = false;           // BitBtn52
  bool AllesMarkieren = false;     // BitBtn53
  bool Anfang = false;             // BitBtn54
  bool Ende = false;               // BitBtn55
  bool Steuerzeichen = false;      // BitBtn59

  bool operator==(const TBearbeitenKnoepfe&) const = default;
};

// The Hurco tree is shown.
struct TBaumLage {
  const THurcoKnotenWerte* Knoten = nullptr;  // the focused node; null when none or while it is edited
  bool FunktionGewaehlt = false;              // an entry of the function choice is selected
  QString FunktionText;                       // that entry's text: the name up to the first blank
  int AblageTyp = -2, AblageIstSatz = -2;     // the block in the node clipboard
};
TBearbeitenKnoepfe BaumKnoepfe(const TSatzListe& tabelle, const TBaumLage& lage);

// The text editor is shown.
struct TTextLage {
  bool FunktionGewaehlt = false;
  bool EditorFokus = false;     // the editor or a button has the focus
  bool Markiert = false;        // text is selected
  bool AblageHatText = false;   // the clipboard holds text
};
TBearbeitenKnoepfe TextKnoepfe(const TTextLage& lage);
