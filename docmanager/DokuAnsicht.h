#pragma once
// Stored view settings of the document manager in Ardovin.INI: the section
// "Einstellungen-DokuManager" by groups (window, layout, path, preview), the
// program-wide autosave switches and the column sections of the two tables.
#include <QList>
#include <QRect>
#include <QString>
#include <optional>

class TMemIniFile;

namespace doku {
inline const QString kAbschnitt = QStringLiteral("Einstellungen-DokuManager");
inline const QString kAbschnittDB1 = QStringLiteral("DB1-Spalten");
inline const QString kAbschnittDZ = QStringLiteral("DZ-Spalten");
constexpr int kSortBildBreite = 28;  // a sort image widens its column by this much
} // namespace doku

struct DokuLayoutWerte {
  int TabelleB1HorHeightSave = 150;
  double PanelPVT1HorHeightSave = 60;
  double PanelErgVorWidthSave = 50;
  bool OrdnerAnsicht = true;
};

// The preview's stored choices; their meaning belongs to the preview.
struct DokuVorschauWerte {
  bool AutoKeineDateien1 = false, AutoAlleDateien1 = false, AutoAlleBekanntenDateien1 = true,
       AutoMarkiertenTypen1 = false;
  bool AutoAlleTextDateien1 = true, AutoAlleBildDateien1 = true, AutoAllePDFDateien1 = false,
       AutoAlleOLEDateien1 = false, AutoAlleMediaDateien1 = false, AutoAlleZIPDateien1 = true;
  bool AutoAlleOrdner1 = true;
  bool CheckBoxAutovorschau = true, CheckBoxO = true, CheckBoxZU = false, CheckBoxFarbigS = true;
  QString ZoomBox = QStringLiteral("Optimal");
  bool ZoomDauerhaft = false;
  bool TabelleZBaumAnsicht = true;
  int ZeitVorschauZeit = 1;
  int VorschauDrehenWinkel = 0;
  bool RotationDauerhaft = false;
};

enum class DokuFensterZustand { Normal, Minimiert, Maximiert };
QString FensterZustandText(DokuFensterZustand z);

// --- saving by group ------------------------------------------------------------
void SchreibeFensterGruppe(TMemIniFile& ini, const QRect& normal, DokuFensterZustand zustand);
void SchreibeLayoutGruppe(TMemIniFile& ini, const DokuLayoutWerte& w);
void SchreibePfadGruppe(TMemIniFile& ini, const QString& ordner);
void SchreibeVorschauGruppe(TMemIniFile& ini, const DokuVorschauWerte& w);
// The five program-wide autosave switches (globals of Doku_VAR), written when a window closes.
void SchreibeAutosaveSchalter(TMemIniFile& ini);
// The reset menu entry: the next window shown takes the defaults.
void FordereZuruecksetzenAn(TMemIniFile& ini);

// --- reading --------------------------------------------------------------------
// True also when the key is missing (a fresh settings file).
bool ZuruecksetzenAngefordert(const TMemIniFile& ini);

struct DokuFensterGelesen {
  QRect rechteck;                               // normal rectangle, already placed on the desktop
  std::optional<DokuFensterZustand> zustand;    // only normal and maximized are applied
};
// aktuell: the window's rectangle now (the defaults); desktop: the union of all monitors.
DokuFensterGelesen LeseFensterGruppe(const TMemIniFile& ini, const QRect& aktuell, const QRect& desktop);
// Puts a stored position back on the desktop: negative becomes 0, and a left
// or top at or beyond the right or bottom edge of the desktop becomes 0.
QRect KlemmeAufDesktop(QRect r, const QRect& desktop);

// Percentages are clamped to 0..100, the list height to the splitter's minimum.
DokuLayoutWerte LeseLayoutGruppe(const TMemIniFile& ini, const DokuLayoutWerte& standard);
QString LesePfadGruppe(const TMemIniFile& ini, const QString& standard);
DokuVorschauWerte LeseVorschauGruppe(const TMemIniFile& ini, const DokuVorschauWerte& standard);

// --- column sections ------------------------------------------------------------
struct SpaltenZustand {
  int tag = 0;        // the column's index when the window was made
  int position = 0;   // where it is shown now
  int breite = 0;
  bool sichtbar = true;
  bool sortBild = false;  // shows a sort image, which widens it
};

// Writes "Nr <position>" = tag and "Breite <tag>" = width (less the sort image)
// for every column in index order; "Sichtbar" only when mitSichtbar.
void SchreibeSpaltenAbschnitt(TMemIniFile& ini, const QString& abschnitt, const QList<SpaltenZustand>& spalten,
                              bool autoBreite, bool mitSichtbar);

struct SpaltenGelesen {
  QList<int> tagAnPosition;       // tag to move to position p, for p = 0, 1, ... as far as stored
  QList<std::optional<int>> breiteVonIndex;  // width for the column with index p, where read
  std::optional<bool> autoBreite;
  QList<std::optional<bool>> sichtbarVonIndex;  // index 1.. as stored; column 0 always stays visible
};
// Reads a column section for a table of anzahl columns with the current widths
// (the defaults). A tag out of range ends the reading; what was read stays.
SpaltenGelesen LeseSpaltenAbschnitt(const TMemIniFile& ini, const QString& abschnitt, const QList<int>& breiten,
                                    bool mitSichtbar);
