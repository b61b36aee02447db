#pragma once
// Questions to the user that every window shares: the message dialog with free
// button captions and a "do not show again" check box, the placement rule for
// dialogs, and the Esc question that long loops ask.
#include "platform/Dialoge.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class TMemIniFile;
class QWindow;

// Switches for dialogs at the mouse position. Nothing sets a record by default,
// so mouse placement stays off until an owner points DialogOptionen at one.
struct TDialogOptionen {
  bool dialogeBeiMaus = false;
  bool dieserDialogBeiMaus = false;
};
extern TDialogOptionen* DialogOptionen;
// Clears the switch for the next dialog at the mouse position, when options exist.
void LoescheDialogBeiMaus();

// Everything the placement looks at, so the rule itself stays a pure function.
struct DialogUmgebung {
  bool hatHauptfenster = false;
  QRect referenz;          // the window the user works in (frame geometry)
  QRect referenzMonitor;   // the monitor that window is on
  QList<QRect> monitore;   // all monitors, the first one first
  QPoint maus;
};

// Top-left corner for a dialog of the given size: centred over the reference
// window (or on the mouse, when allowed and switched on), kept 50 pixels off the
// monitor's top and bottom and 20 off its sides.
QPoint PlatziereDialog(const QSize& dialog, const DialogUmgebung& umgebung, bool mausErlaubt);
// The current windows, monitors and mouse; ausser is the dialog itself, never its own reference.
DialogUmgebung AktuelleDialogUmgebung(const QWindow* ausser = nullptr);

// Section of a settings file in which the check-box states are kept.
extern const char* const kAbschnittDialogmeldungen;

// Message dialog with the standard buttons knoepfe (set of dlg::Knopf) whose first
// captions may be replaced by beschriftungen (an empty caption keeps the standard
// one). Returns the dlg::Knopf pressed, dlg::Kein when closed. With checkText a
// check box is shown whose state comes in and goes out through merken; with
// schluessel and ini as well, the state is kept in [Dialogmeldungen] and a stored
// state that differs from merken answers standardErgebnis without showing anything.
// behaltenKnopf: the answer that keeps unsaved work where another drops it; Esc
// and the close button give it (see Nachricht::behaltenKnopf).
int MeldungMitMerken(const QString& text, dlg::Typ typ, int knoepfe, int hilfeKontext, int standardErgebnis,
                     const QStringList& beschriftungen, bool& merken, const QString& checkText = QString(),
                     const QString& schluessel = QString(), TMemIniFile* ini = nullptr,
                     int behaltenKnopf = dlg::Kein);

// Called in each pass of a long loop: true when the user holds Esc, or tapped it
// since the last pass (getippt: the loop saw the key event), and confirms the
// abort of aktion (an empty aktion aborts without asking).
bool EscAbbruchFrage(const QString& aktion, bool getippt = false);
