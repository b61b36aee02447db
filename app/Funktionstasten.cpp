/*
 * Turns a key event into the name of a handler and the decision whether the key is consumed,
 * without running anything itself. Two tables, one for pressing and one for releasing, are
 * searched from the top by key, modifiers and place; the first row that fits settles the result,
 * even if its control is disabled and no handler is returned. The order of the rows is therefore
 * part of the behaviour, with narrower places ahead of wider ones for the same key.
 * WaehleFunktionInZeile stands apart from the tables and picks the function named first in a text
 * line.
 */
#include "app/Funktionstasten.h"

#include <qnamespace.h>

namespace {
using R = THauptRegister;

// Which modifiers a key-down row asks for.
enum class Mod { Egal, OhneStrg, Keine, NurStrg };

// One key-down binding. Key, modifiers and place select the row; the conditions only decide
// whether its handler is named, not whether the search goes on.
struct Zeile {
  int taste;
  Mod mod;
  bool (*wo)(const TTastenLage&);
  const char* handler;
  // Controls of which one must be enabled; none: always.
  const char* bedingung1;
  // An alternative to bedingung1, not an additional demand: one enabled control of the two is
  // enough. It is looked at only when bedingung1 is set.
  const char* bedingung2;
  // 0: not consumed, 1: consumed, 2: consumed only when the handler ran
  int verbraucht;
};

bool ueberall(const TTastenLage&) { return true; }
// Holds on whatever tab the editor has the focus, as the tab is not checked.
bool imEditor(const TTastenLage& l) { return l.FokusAufAktivemEditor; }
bool bearbeiten(const TTastenLage& l) { return l.Register == R::Bearbeiten; }
bool senden(const TTastenLage& l) { return l.Register == R::Senden; }
bool empfangen(const TTastenLage& l) { return l.Register == R::Empfangen; }
bool funktionen(const TTastenLage& l) { return l.Register == R::Funktionen; }
bool terminal(const TTastenLage& l) { return l.Register == R::Terminal; }

// In the order the rows are tested; the first row that matches decides.
const Zeile kGedrueckt[] = {
    {Qt::Key_F3, Mod::OhneStrg, imEditor, "ReplaceDialog1Find", nullptr, nullptr, 1},
    {Qt::Key_F8, Mod::Egal, ueberall, "BitBtn12Click", nullptr, nullptr, 1},
    {Qt::Key_F10, Mod::Egal, ueberall, "BitBtn3Click", nullptr, nullptr, 0},
    {Qt::Key_F3, Mod::Egal, bearbeiten, "BitBtn8Click", nullptr, nullptr, 1},
    {Qt::Key_F4, Mod::Egal, bearbeiten, "BitBtn10Click", nullptr, nullptr, 1},
    {Qt::Key_F5, Mod::Egal, bearbeiten, "BitBtn6Click", nullptr, nullptr, 1},
    {Qt::Key_F6, Mod::Egal, bearbeiten, "BitBtn66Click", "BitBtn66", "BitBtn67", 1},
    {Qt::Key_F7, Mod::Egal, bearbeiten, "BitBtn38Click", "BitBtn38", nullptr, 2},
    {Qt::Key_F9, Mod::Egal, bearbeiten, "BitBtn9Click", nullptr, nullptr, 1},
    {Qt::Key_F2, Mod::Egal, senden, "BitBtn34Click", "BitBtn34", nullptr, 0},
    {Qt::Key_F7, Mod::Egal, senden, "BitBtn31Click", "BitBtn31", nullptr, 0},
    {Qt::Key_F4, Mod::Egal, senden, "BitBtn33ExClick", "BitBtn33", nullptr, 0},
    {Qt::Key_F5, Mod::Egal, senden, "BitBtn35Click", "BitBtn35", nullptr, 0},
    {Qt::Key_F6, Mod::Egal, senden, "BitBtn62Click", "BitBtn62", "BitBtn63", 1},
    {Qt::Key_F5, Mod::Egal, empfangen, "BitBtn36Click", "BitBtn36", nullptr, 0},
    {Qt::Key_F6, Mod::Egal, empfangen, "BitBtn64Click", "BitBtn64", "BitBtn65", 1},
    {Qt::Key_F2, Mod::Egal, funktionen, "ASichernClick", "ASichern", nullptr, 0},
    {Qt::Key_F5, Mod::Keine, funktionen, "TabelleEZeileClick", "TabelleEZeile", nullptr, 0},
    {Qt::Key_F5, Mod::NurStrg, funktionen, "TabelleLZeileClick", "TabelleLZeile", nullptr, 0},
    {Qt::Key_F4, Mod::Egal, terminal, "SpeedButtonTSendenClick", nullptr, nullptr, 1},
};

// Ctrl+F3 in the editor fails OhneStrg and so moves on to the F3 row of the Bearbeiten tab.
// Shift+F5 on the Funktionen tab fits neither Keine nor NurStrg and yields an empty action.
bool passt(Mod mod, const TUmschalt& u) {
  switch (mod) {
  case Mod::Egal: return true;
  case Mod::OhneStrg: return !u.Strg;
  case Mod::Keine: return !u.Shift && !u.Strg && !u.Alt;
  case Mod::NurStrg: return u.Strg && !u.Shift && !u.Alt;
  }
  return false;
}

// A missing name or an unset callback counts as disabled; calling an empty std::function would
// throw.
bool aktiv(const TTastenLage& l, const char* name) {
  return name && l.Aktiv && l.Aktiv(QString::fromLatin1(name));
}

// Key-up rows: the exact modifiers and the place, then the control that must be enabled.
enum class Kombi { Strg, Alt, StrgAlt };

// One key-up binding. Here verbraucht does not depend on the condition: Ctrl+C on the Funktionen
// tab is consumed even while PosCopy is disabled and nothing runs.
struct ZeileOben {
  int taste;
  Kombi kombi;
  bool (*wo)(const TTastenLage&);
  const char* handler;
  const char* bedingung;
  bool verbraucht;
};

// Narrower than textSuche, which also covers the Bearbeiten tab, so the tree's Ctrl+F row must
// stay above the general one.
bool baumImEditor(const TTastenLage& l) { return l.Register == R::Bearbeiten && l.FokusAufTabelleH; }
bool argumenteImFunktionsRegister(const TTastenLage& l) { return l.Register == R::Funktionen && l.FokusAufTabelleB; }
bool textSuche(const TTastenLage& l) {
  return l.Register == R::Logfile || l.Register == R::Senden || l.Register == R::Empfangen ||
         l.Register == R::Bearbeiten;
}

// Every matching row ends the search: the Hurco tree's Ctrl+F is its own
// search and does not open the text search as well.
const ZeileOben kLosgelassen[] = {
    {Qt::Key_F, Kombi::Alt, bearbeiten, "ComboBoxFADropDown", nullptr, true},
    {Qt::Key_F, Kombi::Strg, baumImEditor, "BitBtn14Click", "BitBtn14", false},
    {Qt::Key_X, Kombi::Strg, baumImEditor, "Ausschneiden1Click", "BitBtn49", false},
    {Qt::Key_C, Kombi::Strg, baumImEditor, "Kopieren1Click", "BitBtn50", false},
    {Qt::Key_V, Kombi::Strg, baumImEditor, "Einfuegen1Click", "BitBtn51", false},
    {Qt::Key_C, Kombi::StrgAlt, argumenteImFunktionsRegister, "PosCopyBAlleClick", nullptr, true},
    {Qt::Key_V, Kombi::StrgAlt, argumenteImFunktionsRegister, "PosEinfBAlleClick", nullptr, true},
    {Qt::Key_C, Kombi::Strg, funktionen, "PosCopyClick", "PosCopy", true},
    {Qt::Key_V, Kombi::Strg, funktionen, "PosEinfClick", "PosEinf", true},
    {Qt::Key_X, Kombi::Strg, funktionen, "AusschneitenPosClick", "AusschneitenPos", true},
    {Qt::Key_E, Kombi::Strg, funktionen, "TabelleZEinfClick", "TabelleZEinf", true},
    {Qt::Key_L, Kombi::Strg, funktionen, "TabelleZLoechClick", "TabelleZLoech", true},
    {Qt::Key_F, Kombi::Strg, textSuche, "SuchenTextDialogClick", nullptr, true},
};

// The three combinations exclude one another, so Ctrl+Alt+C can never reach the Ctrl+C row. Order
// matters only among rows with the same key and combination.
bool passt(Kombi k, const TUmschalt& u) {
  if (u.Shift) return false;
  switch (k) {
  case Kombi::Strg: return u.Strg && !u.Alt;
  case Kombi::Alt: return u.Alt && !u.Strg;
  case Kombi::StrgAlt: return u.Strg && u.Alt;
  }
  return false;
}

// Positions as the line editor counts them, from 1; a name found at or after
// this position does not count.
constexpr qsizetype kFunktionSuchGrenze = 9999;
} // namespace

TTastenAktion FunktionstasteGedrueckt(const TTastenLage& lage) {
  for (const Zeile& z : kGedrueckt) {
    if (z.taste != lage.Taste || !passt(z.mod, lage.Umschalt) || !z.wo(lage)) continue;
    // A row without a first condition is always free. A null second condition counts as disabled
    // and so cannot free a row whose first control is disabled.
    const bool frei = !z.bedingung1 || aktiv(lage, z.bedingung1) || aktiv(lage, z.bedingung2);
    TTastenAktion a;
    if (frei) a.Handler = QString::fromLatin1(z.handler);
    // With both F6 controls of the Bearbeiten tab disabled the key is still consumed (1); F7 there
    // passes on to the focused control when BitBtn38 is disabled (2).
    a.Verbraucht = z.verbraucht == 1 || (z.verbraucht == 2 && frei);
    return a;
  }
  return {};
}

// Key-down names come first, then key-up names, each kept at its first place. A handler added to
// either table appears here by itself.
QStringList TastenHandlerNamen() {
  QStringList namen;
  for (const Zeile& z : kGedrueckt) namen << QString::fromLatin1(z.handler);
  for (const ZeileOben& z : kLosgelassen) namen << QString::fromLatin1(z.handler);
  namen.removeDuplicates();
  return namen;
}

TTastenAktion TasteLosgelassen(const TTastenLage& lage) {
  for (const ZeileOben& z : kLosgelassen) {
    // A key that fits no row falls out of the loop and gives the default action: no handler, not
    // consumed.
    if (z.taste != lage.Taste || !passt(z.kombi, lage.Umschalt) || !z.wo(lage)) continue;
    TTastenAktion a;
    if (!z.bedingung || aktiv(lage, z.bedingung)) a.Handler = QString::fromLatin1(z.handler);
    a.Verbraucht = z.verbraucht;
    return a;
  }
  return {};
}

// Keeps the smallest position found so far in grenze and accepts only a smaller one, which is why
// the earlier list entry wins a tie. For "G1 sin(cos(x))" and the names COS, SIN: COS is found at
// 8 and taken, then SIN at 4 replaces it, so the result is 1. Names match inside longer words too.
int WaehleFunktionInZeile(const QString& zeile, const QStringList& funktionsNamen) {
  const QString gross = zeile.toUpper();
  qsizetype grenze = kFunktionSuchGrenze;
  int gewaehlt = -1;
  for (int i = 0; i < funktionsNamen.size(); ++i) {
    // An empty name would be found at the start of every line and win over real ones.
    if (funktionsNamen[i].isEmpty()) continue;
    const qsizetype p = gross.indexOf(funktionsNamen[i].toUpper());
    // indexOf counts from 0, the limit from 1, hence p + 1.
    if (p >= 0 && p + 1 < grenze) {
      grenze = p + 1;
      gewaehlt = i;
    }
  }
  return gewaehlt;
}
