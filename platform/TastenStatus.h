#pragma once
// Asks whether a key is held down right now, as long loops do to offer an abort
// on Esc. The window layer installs a tracker fed by the application's key
// events; without one nothing counts as pressed.
#include <QtGlobal>

enum class Taste { Esc, Strg, Umschalt, Alt };

class TastenStatus {
public:
  virtual ~TastenStatus() = default;
  virtual bool gedrueckt(Taste t) = 0;
  // True when the key went down since the last call for it (then forgets it).
  virtual bool gedruecktSeitLetzterAbfrage(Taste t) = 0;
  // A count that grows at each press of the key (Esc only; a press that
  // passes up the widgets may add more than one). A loop keeps the count at
  // its start: a tap between two of its looks changes it, one from before does not.
  virtual quint64 druecke(Taste) { return 0; }
};

TastenStatus& tastenStatus();
// Esc tapped since its count stood at marke (druecke), or held now: what a
// long loop that keeps the count at its start asks at each look.
bool EscSeit(quint64 marke);
void setzeTastenStatus(TastenStatus* t);
