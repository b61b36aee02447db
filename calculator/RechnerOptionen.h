#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class TMemIniFile;

// The calculator's own settings file "TaschenRechner.INI" in the program folder.
struct RechnerOptionen {
  bool PosMerken = true;
  bool AutoGroesse = true;
  bool Vordergrund = true;
  bool KurzHinweis = true;
  int PosX = 200;
  int PosY = 150;
  int Stellen = 0;         // index of the decimals box: 0 "Auto", n gives n - 1 decimals
  int StellenDreieck = 2;  // decimals of the geometry fields
  int BerechnungTyp = 1;   // 1 triangle, 2 rectangle, 3 circle, 4 barcode, 5 date, 6 number systems
  double WEFaktor = 1.95583;
  QString WEEinheit1 = QStringLiteral("DM");
  QString WEEinheit2 = QStringLiteral("€");
  bool Geometrie = true;
  bool Spezial = false;
};

QString RechnerIniPfad();
inline const QString kRechnerAbschnitt = QStringLiteral("T-Rechner Optionen");

// Reads every key; a missing or unreadable value, decimals outside their box and
// a currency factor of 0 give the default. The currency defaults are those in vorgabe.
RechnerOptionen LeseRechnerOptionen(const TMemIniFile& ini, const RechnerOptionen& vorgabe = {});
// Writes the fourteen keys in their fixed order; "Berechnung Typ" only when a page
// is visible (BerechnungTyp > 0), otherwise the stored value stays.
void SchreibeRechnerOptionen(TMemIniFile& ini, const RechnerOptionen& o);

// The currency factor as a number the calculator accepts: finite and not 0.
bool IstWaehrungsFaktor(double faktor);

// The window's top-left corner after the 50-pixel rule: a window that would keep
// less than 50 pixels on the desktop (desktop: the union of all monitors, right and
// bottom exclusive) moves to the left or top edge of the monitor that holds it.
QPoint SichtbarePosition(const QRect& fenster, int desktopLinks, int desktopOben, int desktopRechts,
                         int desktopUnten, const QRect& monitor);
