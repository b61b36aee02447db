#pragma once
// Layout of the print set-up page as plain values: page, margins, band,
// document rectangle, zoom and scroll positions, all in millimetres. The window
// keeps its controls in step with these functions.
#include <QRectF>
#include <QString>

struct TDruckLayout {
  double Breite = 210, Laenge = 297; // page as oriented
  double RandLinks = 10, RandRechts = 10, RandOben = 10, RandUnten = 10;
  QRectF Dokument{10, 10, 190, 277};
  float AspectRatio = 1; // document width : height, never 0
  bool TextModus = true;
  // The printer's unprintable border and paper size.
  double PrinterLeftMM = 0, PrinterTopMM = 0;
  double PrinterPageWidthMM = 210, PrinterPageLengthMM = 297;

  double BandBreite() const { return Breite - RandLinks - RandRechts; }
  double BandHoehe() const { return Laenge - RandOben - RandUnten; }
};

// True when the zoom relates to the band's height (also when it cannot be computed).
bool ZoomBezogenAufHoehe(const TDruckLayout& l);
inline QString ZoomTyp(bool aufHoehe) { return aufHoehe ? QStringLiteral("höhe") : QStringLiteral("breite"); }

// The zoom the document's present size means; breiteHoehe takes its width as the
// measure. Returns the text for the zoom box ("%4.2f", "0" when not computable).
QString BerechneZoomNachBild(const TDruckLayout& l, bool breiteHoehe, QString* typ = nullptr);
// Sizes the document to z percent of the band (text mode at 100: exactly the band).
void SetzeZoom(TDruckLayout& l, float z, QString* typ = nullptr);
// One click of the zoom buttons.
double ZoomSchritt(double z, bool vergroessern);
QString ZoomText(double z);

struct TScrollLeiste {
  int Max = 0, Position = 0, GrosseAenderung = 1;
};
// Range, large change and position of the horizontal and vertical scroll bar; a
// large change outside 1..32767 keeps the old large change and position.
void ScrollBarPos(const TDruckLayout& l, TScrollLeiste& horizontal, TScrollLeiste& vertikal);
// Position 0 puts the document just outside the page's left (top) edge.
inline void ScrollHorizontal(TDruckLayout& l, int position) { l.Dokument.moveLeft(position - l.Dokument.width()); }
inline void ScrollVertikal(TDruckLayout& l, int position) { l.Dokument.moveTop(position - l.Dokument.height()); }

// Which fields show a warning (red).
struct TFeldWarnungen {
  bool Links = false, Oben = false, Breite = false, Hoehe = false;             // document
  bool SeiteBreite = false, SeiteLaenge = false;                              // page
  bool RandLinks = false, RandRechts = false, RandOben = false, RandUnten = false;
};
TFeldWarnungen FeldWarnungen(const TDruckLayout& l);

// Zoom of the page view that fits a page into a client area (capped at 300).
int PassendeAnsichtZoom(int clientBreite, int clientHoehe, double seitenBreite, double seitenLaenge,
                        double ansichtBreite100, double ansichtHoehe100);

// Margins to the printer's unprintable border; a text moves to that corner.
void MinimaleRaender(TDruckLayout& l);
// The view turn: 90 steps clockwise, or back with Shift. Width and height of
// the document swap.
int NaechsterDrehwinkel(int winkel, bool zurueck);
void DreheDokument(TDruckLayout& l);
