#pragma once
// Rendering a picture for the page: the size limits of work images, which part
// of a picture lies inside the margins (in percent of the picture, as the turn
// of the view maps it), the print resolution and the background picture.
#include <QImage>
#include <QRectF>
#include <QSize>

// A work image above 36 megapixels is made 6000 pixels on its longer side.
QSize ArbeitsbildGroesse(QSize s);
// The paint box is never longer than 100000 pixels on a side.
QSize PaintBoxGroesse(QSize s);

struct TDruckTeil {
  QRectF P;                       // the printed part on the page, mm
  double ProzL = 0, ProzO = 0, ProzB = 100, ProzH = 100; // of the picture
};
// The part of the document I inside the margins; pages as oriented, angle of the view.
TDruckTeil PlatziereDruckteil(const QRectF& I, double seitenBreite, double seitenLaenge, double links, double oben,
                              double rechts, double unten, int winkel);
// The source rectangle of the printed part in a picture of the given size.
QRect DruckQuelle(QSize quelle, const TDruckTeil& t, int winkel);

// Print resolution: "Automatisch" 0, own 1, screen 2, printer 3.
enum class TAusgabeZiel { Drucker, Datei, Vorschau };
QSize DruckGroesse(int qualitaet, TAusgabeZiel ziel, QSize eigen, const QSizeF& teilMM, const QSizeF& ganzMM,
                   double druckerPxProMm);

// The background drawn with AND over the image, kept in its ratio and centred:
// white leaves the document unchanged, dark parts darken it.
void ZeichneHintergrundbild(QImage& ziel, const QImage& hintergrund);

// The printed part of a picture: its source rectangle turned by the view's angle, transparent parts white.
QImage DruckteilBild(const QImage& quelle, const TDruckTeil& t, int winkel, QSize groesse, bool glatt);
