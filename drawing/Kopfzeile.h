#pragma once
// The header or footer line of the print set-up: template expansion and the
// placement of the line on the page, in millimetres from the page's corner.
#include <QRectF>
#include <QString>

struct TKopfzeileWerte {
  QString Datum, Zeit; // already formatted
  int Seite = 1;       // below 1 counts as 1
  QString DateiPfad;   // document name with folder
  QString FirmenName, Benutzer, Rechner;
};

// Replaces &d &t &s &n &p &f &u &r in one left-to-right scan; inserted values
// are never scanned again, "&&d" gives "&" and the date.
QString ExpandiereKopfzeile(const QString& vorlage, const TKopfzeileWerte& werte);
// Login and host name of this session.
QString AngemeldeterBenutzer();
QString RechnerName();

// Rotation list index ("0", "90", "180", "270") to the label's Degree.
int KopfzeileDegree(int index);
inline bool KopfzeileSenkrecht(int degree) { return degree != 0 && degree != 1800 && degree != 3600; }

struct TKopfzeileSeite {
  double Breite, Laenge, RandLinks, RandRechts, RandOben, RandUnten;
};
// Thickness to the font's line, length from its position to the right (bottom)
// margin; back to the left (top) margin when less than 10 mm would remain.
void PasseKopfzeileAn(QRectF& label, bool senkrecht, double dicke, const TKopfzeileSeite& s);
// Moves the line with the margin of the nearer page side.
void FolgeRaendern(QRectF& label, bool senkrecht, double links, double rechts, double oben, double unten,
                   const TKopfzeileSeite& s);
