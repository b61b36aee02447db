#pragma once
// The zoom arithmetic of the picture pane, without widgets: steps, the zoom
// text, fitting, percentage and pixel zooms on the paint box inside the scroll
// box, the work size, the bit depths and the paint mapping of turned views.
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QTransform>

// Halves go to the even number, as the pane's rounding does.
int RundeGerade(double wert);

double ZoomSchrittRein(double v);
double ZoomSchrittRaus(double v);
// Zoom steps from z0: as many as wheelZoomCount holds in this direction (it
// ends at 0), or one. Pending steps of the other direction stay and give one
// step. Zooming out never goes below 2.
double ZoomSchritte(double z0, bool rein, int& wheelZoomCount);
// Whole wheel notches (120 a notch) in the wheel's angle (vertical, else the
// horizontal one a Shift or Alt wheel may give) plus what rest kept; rest keeps
// the part of a notch a touchpad sent. Positive: away from the user (up).
int RadRasten(int& rest, const QPoint& winkel);
// The key one notch stands for: with Alt (when mitAlt) End or Home, with Ctrl
// minus or plus, with Shift Right or Left, else Down or Up.
int RadTaste(bool runter, Qt::KeyboardModifiers m, bool mitAlt);
// "%4.2f" of a zoom, "0" when it cannot be computed.
QString ZoomFormatiert(double z);
// The shortest decimal form ("110", "50.23").
QString ZoomAlsText(double z);

constexpr int kMaxPaintBox = 100000;
constexpr int kArbeitsKante = 6000;

// The paint box and the scroll positions inside the scroll box.
struct TBildZoomLage {
  int BildBreite = 0, BildHoehe = 0;  // the picture as shown (exchanged while turned by 90 or 270)
  QRect PaintBox;                     // in the scroll box's client coordinates; left = -scroll position when scrolled
  int ScrollX = 0, ScrollY = 0;
  QSize Box;                          // outer size of the scroll box
  int Rand = 4;                       // border across both sides
  int Leiste = 16;                    // a scroll bar's width

  int ClientBreiteMax() const;
  int ClientHoeheMax() const;
  bool HorizontalLeiste() const { return PaintBox.width() > ClientBreiteMax(); }
  bool VertikalLeiste() const { return PaintBox.height() > ClientHoeheMax(); }
  int ScrollXMax() const { return qMax(0, PaintBox.width() - ClientBreiteMax()); }
  int ScrollYMax() const { return qMax(0, PaintBox.height() - ClientHoeheMax()); }
  void SetzeScrollX(int x);
  void SetzeScrollY(int y);
  // After a size change: positions and placement follow as a scroll box does.
  void Einpassen();

  // Fit ("Optimal"): returns the zoom text for the box.
  QString Optimal();
  // The zoom the paint box shows, "%4.2f".
  QString BerechneZoomNachBild(bool breite) const;
  // Percentage zoom keeping the centre.
  void Prozent(double neu);
  // "px-b n" / "px-h n"; false (nothing changed) when n is below 1.
  bool Pixel(const QString& text);
  // Zoom to a rectangle dragged on the paint box; false when it has no width.
  bool ZoomAufRechteck(const QRect& rechteck, double& neu);
  // Centres as "Zentrieren" does.
  void Zentrieren();
  // Zoom of the paint box in percent of the picture's width.
  double AktZoom() const;

private:
  void Platziere(double cx, double cy);
};

// The work image's size for a paint box: the box itself, or 6000 pixels on the
// long side above 36 million pixels. korrektur gets the paint box limited to
// 100000 pixels on its long side (empty when no limit applies).
QSize ArbeitsGroesse(const QSize& paintBox, QSize* korrektur = nullptr);

// Bit depths of the box ("32" ... "1") as Qt formats; 15 bit renders as 16.
QImage::Format FormatFuerBittiefe(int bpp);
int BittiefeVonFormat(QImage::Format f);
// The depth shown for a source depth when smoothing is on or off.
int AktBittiefe(int orgBpp, bool geglaettet);
QList<QRgb> SchwarzWeissPalette();
QList<QRgb> Farbpalette256();
QList<QRgb> Farbpalette16();
// The image in the depth, with its palette.
QImage InBittiefe(const QImage& bild, int bpp);

// The transform of a turned view: maps the unturned paint box (0, 0 to the
// size turned back) onto the paint box at (0, 0).
QTransform DrehTransform(int winkel, const QSize& paintBox);
// The part of the work image that shows in the visible rectangle of a turned
// paint box: source rectangle in the work image and target in unturned paint
// box coordinates.
struct TSichtbarerTeil {
  QRectF quelle;
  QRectF ziel;
};
TSichtbarerTeil SichtbarerTeil(const QSize& paintBox, int winkel, const QSize& arbeit, const QRect& sichtbar);

// The read-out of a DXF drawing: millimetres per pixel and the drawing's left
// and top edge (y upwards).
struct TMmAbbildung {
  double k = 0;
  double minX = 0;
  double maxY = 0;
};
TMmAbbildung MmAbbildung(double zoomProz, double dpi, double minX, double maxY);
// "X= 10  Y= 20" in paint box pixels, or in millimetres with mm; the size of a
// dragged rectangle follows when one is given.
QString AblesungText(const QPoint& p, const TMmAbbildung* mm, const QRect* auswahl);
