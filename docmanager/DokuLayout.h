#pragma once
// Layout rules of the document manager window as pure functions of the
// heights and widths, so the window only applies what they return.
#include <QString>

namespace doku {
constexpr int kMinBreiteVorschau = 290;   // SplitterR
constexpr int kMinHoeheBaum = 105;        // SplitterLO: room for the folder tree
constexpr int kMinHoeheOrdnerListe = 80;  // SplitterPVT1: room for the folder list
constexpr int kSplitterDicke = 5;
constexpr double kStandardProzentPVT1 = 60;
constexpr double kStandardProzentVorschau = 50;
} // namespace doku

// Width of the preview panel: the stored percentage of the client width, at
// least 290 and at least what its controls need (noetig).
int PanelErgVorBreite(int clientBreite, double prozent, int noetig = doku::kMinBreiteVorschau);

// Height of the upper left panel (assignment list and folder list) in a left
// pane of panelLOHoehe: the percentage of the room, keeping 105 for the tree
// below and giving the panel itself at least 105.
int PanelPVT1Hoehe(int panelLOHoehe, double prozent);

// New height of the assignment list, given the folder list height L, the list
// height B, the panel height P, the height the user chose S and the height of
// the folder list's header row; -1 leaves it. The folder list keeps at least
// 80; the list grows back to S once there is room.
int TabelleB1HoeheNachPruefung(int L, int B, int P, int S, int kopf = 0);

// The percentage a panel height stands for, as the splitter stores it.
double PanelPVT1Prozent(int panelPVT1Hoehe, int panelLOHoehe);
double PanelErgVorProzent(int panelBreite, int clientBreite);

// Status bar panel 0 after a resize.
QString FensterGroesseText(int breite, int hoehe);
