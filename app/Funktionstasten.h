#pragma once
// The main window's key bindings per tab: function keys act when pressed,
// Ctrl and Alt combinations when released. The tables name the handler and the
// control whose enabled state decides; the window runs the handler.
#include <QString>
#include <QStringList>
#include <functional>

// The tabs of the main window, in display order.
enum class THauptRegister { Senden, Empfangen, Bearbeiten, Farben, Funktionen, Terminal, Einstellungen, Logfile, Info };

// Modifier keys held, as the key event reports them.
struct TUmschalt {
  bool Shift = false, Strg = false, Alt = false;
};

// What the key handlers need to know of the window when a key arrives.
struct TTastenLage {
  THauptRegister Register = THauptRegister::Senden;
  int Taste = 0;            // Qt::Key
  TUmschalt Umschalt;
  bool FokusAufAktivemEditor = false;  // the focused control is ActiveSynMemo
  bool FokusAufTabelleB = false;       // the function table's argument list
  bool FokusAufTabelleH = false;       // the Hurco tree, not editing a cell
  // Enabled state of a control or menu item by name; unknown names are disabled.
  std::function<bool(const QString&)> Aktiv;
};

struct TTastenAktion {
  QString Handler;          // empty: nothing to run
  bool Verbraucht = false;  // the focused control does not see the key
};

// The key-down table.
TTastenAktion FunktionstasteGedrueckt(const TTastenLage& lage);
// The key-up table for Ctrl and Alt combinations (exactly those modifiers, no Shift).
TTastenAktion TasteLosgelassen(const TTastenLage& lage);
// Every handler name the two tables hold.
QStringList TastenHandlerNamen();

// The function whose name occurs earliest in the line (compared in capitals);
// of equal positions the first in the list wins. -1 when none occurs.
int WaehleFunktionInZeile(const QString& zeile, const QStringList& funktionsNamen);
