/*
 * Carries the calculator's settings between RechnerOptionen and one section of an INI file, and
 * moves a window back when too little of it would be on the desktop. Reading replaces unusable
 * numbers by defaults, so callers need not repeat those checks. Reader and writer spell out the
 * same keys separately; a key renamed in one must be renamed in the other, or the setting is lost.
 */
#include "calculator/RechnerOptionen.h"

#include "platform/MemIniFile.h"
#include "platform/ProgPfad.h"

#include <cmath>

QString RechnerIniPfad() { return ProgPfad() + QStringLiteral("TaschenRechner.INI"); }

bool IstWaehrungsFaktor(double faktor) { return std::isfinite(faktor) && faktor != 0; }

RechnerOptionen LeseRechnerOptionen(const TMemIniFile& ini, const RechnerOptionen& vorgabe) {
  const QString& s = kRechnerAbschnitt;
  // The built-in defaults. Most keys fall back to these and not to vorgabe, which supplies the
  // fallback only for the three currency keys.
  const RechnerOptionen d;
  RechnerOptionen o = vorgabe;
  o.PosMerken = ini.ReadBool(s, QStringLiteral("Pos-Merken"), d.PosMerken);
  o.AutoGroesse = ini.ReadBool(s, QStringLiteral("Auto-Größe"), d.AutoGroesse);
  o.Vordergrund = ini.ReadBool(s, QStringLiteral("Vordergrund"), d.Vordergrund);
  o.KurzHinweis = ini.ReadBool(s, QStringLiteral("Kurz-Hinweis"), d.KurzHinweis);
  o.PosX = ini.ReadInteger(s, QStringLiteral("Pos-X"), d.PosX);
  o.PosY = ini.ReadInteger(s, QStringLiteral("Pos-Y"), d.PosY);
  // A value the boxes do not hold would leave them without a selection.
  o.Stellen = ini.ReadInteger(s, QStringLiteral("Stellen"), d.Stellen);
  if (o.Stellen < 0 || o.Stellen > 11) o.Stellen = d.Stellen;
  o.StellenDreieck = ini.ReadInteger(s, QStringLiteral("Stellen Dreieck"), d.StellenDreieck);
  if (o.StellenDreieck < 0 || o.StellenDreieck > 16) o.StellenDreieck = d.StellenDreieck;
  o.BerechnungTyp = ini.ReadInteger(s, QStringLiteral("Berechnung Typ"), d.BerechnungTyp);
  // Text that reads as infinity or as no number is caught as well as 0; such a factor is replaced
  // by the built-in one.
  const double faktor = ini.ReadFloat(s, QStringLiteral("WEFaktor"), vorgabe.WEFaktor);
  // A factor of 0 would divide by zero in the currency key.
  o.WEFaktor = IstWaehrungsFaktor(faktor) ? faktor : d.WEFaktor;
  o.WEEinheit1 = ini.ReadString(s, QStringLiteral("WEEinheit1"), vorgabe.WEEinheit1);
  o.WEEinheit2 = ini.ReadString(s, QStringLiteral("WEEinheit2"), vorgabe.WEEinheit2);
  o.Geometrie = ini.ReadBool(s, QStringLiteral("Geometrieberechnungen"), d.Geometrie);
  o.Spezial = ini.ReadBool(s, QStringLiteral("Spezialberechnungen"), d.Spezial);
  return o;
}

void SchreibeRechnerOptionen(TMemIniFile& ini, const RechnerOptionen& o) {
  const QString& s = kRechnerAbschnitt;
  ini.WriteBool(s, QStringLiteral("Pos-Merken"), o.PosMerken);
  ini.WriteBool(s, QStringLiteral("Auto-Größe"), o.AutoGroesse);
  ini.WriteBool(s, QStringLiteral("Vordergrund"), o.Vordergrund);
  ini.WriteBool(s, QStringLiteral("Kurz-Hinweis"), o.KurzHinweis);
  ini.WriteInteger(s, QStringLiteral("Pos-X"), o.PosX);
  ini.WriteInteger(s, QStringLiteral("Pos-Y"), o.PosY);
  ini.WriteInteger(s, QStringLiteral("Stellen"), o.Stellen);
  ini.WriteInteger(s, QStringLiteral("Stellen Dreieck"), o.StellenDreieck);
  if (o.BerechnungTyp > 0) ini.WriteInteger(s, QStringLiteral("Berechnung Typ"), o.BerechnungTyp);
  ini.WriteFloat(s, QStringLiteral("WEFaktor"), o.WEFaktor);
  ini.WriteString(s, QStringLiteral("WEEinheit1"), o.WEEinheit1);
  ini.WriteString(s, QStringLiteral("WEEinheit2"), o.WEEinheit2);
  ini.WriteBool(s, QStringLiteral("Geometrieberechnungen"), o.Geometrie);
  ini.WriteBool(s, QStringLiteral("Spezialberechnungen"), o.Spezial);
}

// The two axes are tested independently, so a window lost only sideways keeps its height on the
// screen.
QPoint SichtbarePosition(const QRect& fenster, int desktopLinks, int desktopOben, int desktopRechts,
                         int desktopUnten, const QRect& monitor) {
  QPoint p = fenster.topLeft();
  // With the desktop starting at 0, a window of height 400 at y = -380 shows 20 pixels; -380 + 400
  // - 50 is below 0, so it moves to the top of the monitor.
  if (p.y() + fenster.height() - 50 < desktopOben || p.y() > desktopUnten - 50) p.setY(monitor.top());
  // On a desktop ending at 1920, x = 1890 exceeds 1870 and the window moves to the monitor's left
  // edge.
  if (p.x() + fenster.width() - 50 < desktopLinks || p.x() > desktopRechts - 50) p.setX(monitor.left());
  return p;
}
