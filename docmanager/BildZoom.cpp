/*
 * Computes where and how large a picture appears inside a scroll box, for fit, percentage, pixel
 * and rectangle zooms. TBildZoomLage holds this state: its owner fills in the picture size, Box,
 * Rand and Leiste, and the zoom methods then set the size of PaintBox before they place it. That
 * order matters, because the presence of scroll bars and the scroll limits follow from the size.
 * The free functions carry no state and serve the steps before and after: zoom steps and wheel
 * notches, the size and depth of the work image, the mapping of turned views and the read-out
 * text.
 */
#include "docmanager/BildZoom.h"

#include "common/Mil_VAR.h"

#include <cmath>

// NaN and infinity become 0 and large values are clamped, since converting them to int would be
// undefined. 2.5 gives 2 and 3.5 gives 4.
int RundeGerade(double wert) {
  const double r = std::nearbyint(wert);
  if (!std::isfinite(r)) return 0;
  return int(qBound(-2147483647.0, r, 2147483647.0));
}

// A bound belongs to the larger step: 140 goes to 150, but 150 to 175.
double ZoomSchrittRein(double v) {
  if (v >= 500) return v + 100;
  if (v >= 300) return v + 50;
  if (v >= 150) return v + 25;
  if (v >= 50) return v + 10;
  if (v >= 5) return v + 5;
  return v + 1;
}

// Not the exact reverse of the way in: 150 goes down to 125, not 140. 6 gives 1, which
// ZoomSchritte lifts to 2.
double ZoomSchrittRaus(double v) {
  if (v < 6) return v - 1;
  if (v < 50) return v - 5;
  if (v < 150) return v - 10;
  if (v < 300) return v - 25;
  if (v < 500) return v - 50;
  return v - 100;
}

double ZoomSchritte(double z0, bool rein, int& wheelZoomCount) {
  double z = z0;
  const bool andereRichtung = rein ? wheelZoomCount < 0 : wheelZoomCount > 0;
  if (andereRichtung) {
    z = rein ? ZoomSchrittRein(z) : ZoomSchrittRaus(z);
  } else {
    // Runs at least once, so a count of 0 gives one step. A count of 3 takes 100 over 110 and 120
    // to 130. The opposite sign was handled above, so the count moves towards 0 and the loop ends.
    do {
      z = rein ? ZoomSchrittRein(z) : ZoomSchrittRaus(z);
      if (rein && wheelZoomCount > 0) --wheelZoomCount;
      else if (!rein && wheelZoomCount < 0) ++wheelZoomCount;
    } while (wheelZoomCount != 0);
  }
  if (!rein && z < 2) z = 2;
  return z;
}

int RadRasten(int& rest, const QPoint& winkel) {
  rest += winkel.y() ? winkel.y() : winkel.x();
  // Integer division cuts towards zero, so rest keeps its sign: a rest of -50 and an angle of -100
  // make one notch of -1 and leave -30.
  const int rasten = rest / 120;
  rest -= rasten * 120;
  return rasten;
}

int RadTaste(bool runter, Qt::KeyboardModifiers m, bool mitAlt) {
  // The order of the tests decides when several modifiers are held: Alt before Ctrl before Shift.
  if (mitAlt && (m & Qt::AltModifier)) return runter ? Qt::Key_End : Qt::Key_Home;
  if (m & Qt::ControlModifier) return runter ? Qt::Key_Minus : Qt::Key_Plus;
  if (m & Qt::ShiftModifier) return runter ? Qt::Key_Right : Qt::Key_Left;
  return runter ? Qt::Key_Down : Qt::Key_Up;
}

QString ZoomFormatiert(double z) {
  if (!std::isfinite(z)) return QStringLiteral("0");
  return QString::asprintf("%4.2f", z);
}

// Twelve significant digits hide the binary rounding noise of repeated steps.
QString ZoomAlsText(double z) { return QString::number(z, 'g', 12); }

// ------------------------------------------------------------------ TBildZoomLage

int TBildZoomLage::ClientBreiteMax() const {
  // A vertical bar takes its width off as soon as the paint box is higher than the box without any
  // bar. With a Box of 400 x 300, Rand 4 and Leiste 16, a height of 297 leaves 380. Testing the
  // raw box size keeps this from depending on ClientHoeheMax, which in turn looks at the width.
  return Box.width() - Rand - (PaintBox.height() > Box.height() - Rand ? Leiste : 0);
}

int TBildZoomLage::ClientHoeheMax() const {
  return Box.height() - Rand - (PaintBox.width() > Box.width() - Rand ? Leiste : 0);
}

void TBildZoomLage::SetzeScrollX(int x) {
  ScrollX = qBound(0, x, ScrollXMax());
  // Without a bar the paint box keeps its place, which may be centred, instead of jumping to the
  // edge.
  if (HorizontalLeiste()) PaintBox.moveLeft(-ScrollX);
}

void TBildZoomLage::SetzeScrollY(int y) {
  ScrollY = qBound(0, y, ScrollYMax());
  if (VertikalLeiste()) PaintBox.moveTop(-ScrollY);
}

// The new size may have shortened the range, so the old position is clamped again; where no bar is
// left, it becomes 0 and the box stays put.
void TBildZoomLage::Einpassen() {
  if (HorizontalLeiste()) SetzeScrollX(ScrollX);
  else ScrollX = 0;
  if (VertikalLeiste()) SetzeScrollY(ScrollY);
  else ScrollY = 0;
}

double TBildZoomLage::AktZoom() const {
  return BildBreite > 0 ? PaintBox.width() / (BildBreite / 100.0) : 0.0;
}

QString TBildZoomLage::BerechneZoomNachBild(bool breite) const {
  const int bild = breite ? BildBreite : BildHoehe;
  if (bild <= 0) return QStringLiteral("0");
  return ZoomFormatiert((breite ? PaintBox.width() : PaintBox.height()) / (bild / 100.0));
}

QString TBildZoomLage::Optimal() {
  // Emptied first, so that the client sizes below are measured without scroll bars.
  PaintBox = QRect(0, 0, 0, 0);
  ScrollX = ScrollY = 0;
  // A source without width or height leaves the paint box empty.
  if (BildBreite <= 0 || BildHoehe <= 0) return BerechneZoomNachBild(true);
  const float r = float(BildBreite) / float(BildHoehe);
  const int cw = ClientBreiteMax(), ch = ClientHoeheMax();
  float w = 0, h = 0;
  if (BildBreite < BildHoehe) {
    // One above the limit, because the loop subtracts before it tests. A picture of 300 x 400 in a
    // client area of 200 x 400 shrinks from height 400 to 266, where the width of 199.5 fits, and
    // becomes 200 x 266.
    h = float(ch) + 1;
    do {
      h -= 1;
      w = h * r;
    } while (float(cw) < w && h > 0);
  } else {
    w = float(cw) + 1;
    do {
      w -= 1;
      h = w / r;
    } while (float(ch) < h && w > 0);
  }
  const int breite = qMax(0, RundeGerade(w)), hoehe = qMax(0, RundeGerade(h));
  PaintBox = QRect((cw - breite) / 2, (ch - hoehe) / 2, breite, hoehe);
  return BerechneZoomNachBild(true);
}

// Expects the new size in PaintBox and the wanted centre in its coordinates. A direction that
// scrolls puts this centre in the middle of the view, as far as the range allows; one that does
// not scroll centres the whole box.
void TBildZoomLage::Platziere(double cx, double cy) {
  if (PaintBox.width() > ClientBreiteMax()) {
    SetzeScrollX(RundeGerade(cx - ClientBreiteMax() / 2.0));
    PaintBox.moveLeft(-ScrollX);
  } else {
    ScrollX = 0;
    PaintBox.moveLeft((ClientBreiteMax() - PaintBox.width()) / 2);
  }
  if (PaintBox.height() > ClientHoeheMax()) {
    SetzeScrollY(RundeGerade(cy - ClientHoeheMax() / 2.0));
    PaintBox.moveTop(-ScrollY);
  } else {
    ScrollY = 0;
    PaintBox.moveTop((ClientHoeheMax() - PaintBox.height()) / 2);
  }
}

void TBildZoomLage::Prozent(double neu) {
  if (!std::isfinite(neu) || neu <= 0) return;
  float alt = float(AktZoom());
  // An empty paint box has no zoom yet; the factor then becomes 1.
  if (alt == 0) alt = float(neu);
  const int w = RundeGerade(BildBreite / 100.0 * neu), h = RundeGerade(BildHoehe / 100.0 * neu);
  // The centre is taken before the size changes. With ScrollX 100 and a client width of 400 it
  // lies at 300; going from 100 to 200 % moves it to 600, and Platziere scrolls to 400.
  float cx = HorizontalLeiste() ? ScrollX + ClientBreiteMax() / 2.0f : PaintBox.width() / 2.0f;
  float cy = VertikalLeiste() ? ScrollY + ClientHoeheMax() / 2.0f : PaintBox.height() / 2.0f;
  cx = cx / alt * 100 / 100 * float(neu);
  cy = cy / alt * 100 / 100 * float(neu);
  PaintBox.setSize(QSize(w, h));
  Platziere(cx, cy);
}

bool TBildZoomLage::Pixel(const QString& text) {
  // Skips "px-b" or "px-h"; the rest is the number. For a picture of 400 x 200, "px-b 800" gives a
  // box of 800 x 400.
  const int n = TextZuGanzzahl(text.mid(4, 20).trimmed());
  if (n < 1 || BildBreite <= 0 || BildHoehe <= 0) return false;
  const bool breite = text.startsWith(QStringLiteral("px-b"));
  const double w = breite ? n : n * (double(BildBreite) / BildHoehe);
  const double h = breite ? n * (double(BildHoehe) / BildBreite) : n;
  ScrollX = ScrollY = 0;
  PaintBox = QRect(0, 0, RundeGerade(w), RundeGerade(h));
  if (PaintBox.width() < ClientBreiteMax()) PaintBox.moveLeft((ClientBreiteMax() - PaintBox.width()) / 2);
  if (PaintBox.height() < ClientHoeheMax()) PaintBox.moveTop((ClientHoeheMax() - PaintBox.height()) / 2);
  return true;
}

bool TBildZoomLage::ZoomAufRechteck(const QRect& rechteck, double& neu) {
  const float alt = float(AktZoom());
  // A rectangle without width gives no zoom: keep the one shown.
  if (rechteck.width() <= 0 || alt <= 0 || BildBreite <= 0) return false;
  // The rectangle's width in picture pixels: 100 pixels dragged at 50 % cover 200. In a client
  // width of 400 that makes a zoom of 200 %. The height has no say in the zoom.
  const float s = float(rechteck.width()) / alt * 100;
  neu = ClientBreiteMax() / (s / 100.0);
  if (!std::isfinite(neu) || neu <= 0) return false;
  const float cx = float((rechteck.left() + rechteck.width() / 2.0) / alt * 100 / 100 * neu);
  const float cy = float((rechteck.top() + rechteck.height() / 2.0) / alt * 100 / 100 * neu);
  PaintBox.setSize(QSize(RundeGerade(BildBreite / 100.0 * neu), RundeGerade(BildHoehe / 100.0 * neu)));
  Platziere(cx, cy);
  return true;
}

void TBildZoomLage::Zentrieren() {
  if (HorizontalLeiste()) SetzeScrollX((PaintBox.width() - ClientBreiteMax()) / 2);
  else PaintBox.moveLeft((ClientBreiteMax() - PaintBox.width()) / 2);
  if (VertikalLeiste()) SetzeScrollY((PaintBox.height() - ClientHoeheMax()) / 2);
  else PaintBox.moveTop((ClientHoeheMax() - PaintBox.height()) / 2);
}

QSize ArbeitsGroesse(const QSize& paintBox, QSize* korrektur) {
  if (korrektur) *korrektur = QSize();
  const int w = paintBox.width(), h = paintBox.height();
  // Dividing before multiplying keeps the product out of int, which 100000 x 100000 would
  // overflow. 6000 x 6000 is still taken as it is; 8000 x 6000 becomes 6000 x 4500.
  if (!(w / 1000.0 * (h / 1000.0) > 36)) return paintBox;
  float r = std::fabs(float(w) / float(h));
  if (!std::isfinite(r) || r == 0) r = 1;
  if (h < w) {
    // A box of 120000 x 60000 is corrected to 100000 x 50000, while the work image gets 6000 x
    // 3000.
    if (korrektur && w > kMaxPaintBox) *korrektur = QSize(kMaxPaintBox, RundeGerade(kMaxPaintBox / r));
    return QSize(kArbeitsKante, RundeGerade(kArbeitsKante / r));
  }
  if (korrektur && h > kMaxPaintBox) *korrektur = QSize(RundeGerade(r * kMaxPaintBox), kMaxPaintBox);
  return QSize(RundeGerade(r * kArbeitsKante), kArbeitsKante);
}

// -------------------------------------------------------------------- bit depths

QImage::Format FormatFuerBittiefe(int bpp) {
  // Qt has no 4-bit format, so 4 shares the 8-bit indexed one; InBittiefe tells them apart by the
  // palette. Unlisted depths become 24 bit.
  switch (bpp) {
    case 32: return QImage::Format_RGB32;
    case 16:
    case 15: return QImage::Format_RGB16;
    case 8:
    case 4: return QImage::Format_Indexed8;
    case 1: return QImage::Format_Mono;
    default: return QImage::Format_RGB888;
  }
}

int BittiefeVonFormat(QImage::Format f) {
  switch (f) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return 1;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8: return 8;
    case QImage::Format_RGB555: return 15;
    case QImage::Format_RGB16: return 16;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888: return 24;
    default: return 32;
  }
}

// Smoothing mixes colours the source does not have, so low depths are raised: 1 and 4 to 16, 8 to
// 16 to 24.
int AktBittiefe(int orgBpp, bool geglaettet) {
  if (!geglaettet) return orgBpp;
  if (orgBpp == 1 || orgBpp == 4) return 16;
  if (orgBpp == 8 || orgBpp == 15 || orgBpp == 16) return 24;
  return orgBpp;
}

QList<QRgb> SchwarzWeissPalette() { return {qRgb(0, 0, 0), qRgb(255, 255, 255)}; }

QList<QRgb> Farbpalette16() {
  return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
          qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
          qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
          qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

QList<QRgb> Farbpalette256() {
  // A 6 x 6 x 6 colour cube and a grey ramp.
  QList<QRgb> p;
  // Steps of 51 reach from 0 to 255 and give 216 colours.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) p.append(qRgb(r * 51, g * 51, b * 51));
  // The 40 entries left are greys from 8 to 242.
  for (int i = 0; p.size() < 256; ++i) {
    const int v = 8 + i * 6;
    p.append(qRgb(v, v, v));
  }
  return p;
}

QImage InBittiefe(const QImage& bild, int bpp) {
  switch (bpp) {
    // ThresholdDither takes the nearest palette colour without scattering pixels.
    case 1: return bild.convertToFormat(QImage::Format_Mono, SchwarzWeissPalette(), Qt::ThresholdDither);
    case 4: return bild.convertToFormat(QImage::Format_Indexed8, Farbpalette16(), Qt::ThresholdDither);
    case 8: return bild.convertToFormat(QImage::Format_Indexed8, Farbpalette256(), Qt::ThresholdDither);
    default: return bild.convertToFormat(FormatFuerBittiefe(bpp));
  }
}

// ------------------------------------------------------------------ turned views

QTransform DrehTransform(int winkel, const QSize& pb) {
  // The size is that of the turned box. With 200 x 100 at 90 degrees the unturned origin lands at
  // (200, 0), the top right corner. Other angles leave the view unturned.
  switch (winkel) {
    case 90: return QTransform(0, 1, -1, 0, pb.width(), 0);
    case 180: return QTransform(-1, 0, 0, -1, pb.width(), pb.height());
    case 270: return QTransform(0, -1, 1, 0, 0, pb.height());
    default: return QTransform();
  }
}

TSichtbarerTeil SichtbarerTeil(const QSize& paintBox, int winkel, const QSize& arbeit, const QRect& sichtbar) {
  TSichtbarerTeil t;
  const bool quer = winkel == 90 || winkel == 270;
  const QSizeF u = quer ? QSizeF(paintBox.height(), paintBox.width()) : QSizeF(paintBox);
  if (u.isEmpty() || arbeit.isEmpty()) return t;
  // The visible rectangle is turned back and cut to the unturned box, as the work image is stored
  // unturned.
  const QRectF imUngedreht =
      DrehTransform(winkel, paintBox).inverted().mapRect(QRectF(sichtbar)).intersected(QRectF(QPointF(0, 0), u));
  if (imUngedreht.isEmpty()) return t;
  const double sx = arbeit.width() / u.width(), sy = arbeit.height() / u.height();
  // Whole work pixels, so that nearest-pixel scaling stays on the pixel grid.
  const double l = std::floor(imUngedreht.left() * sx), o = std::floor(imUngedreht.top() * sy);
  const double r = std::min<double>(arbeit.width(), std::ceil(imUngedreht.right() * sx));
  const double b = std::min<double>(arbeit.height(), std::ceil(imUngedreht.bottom() * sy));
  t.quelle = QRectF(l, o, r - l, b - o);
  // The target is computed back from the rounded source, so both keep the same scale. At half
  // scale, 101 to 301 becomes source 50 to 151 and target 100 to 302.
  t.ziel = QRectF(l / sx, o / sy, (r - l) / sx, (b - o) / sy);
  return t;
}

// ---------------------------------------------------------------------- read-out

TMmAbbildung MmAbbildung(double zoomProz, double dpi, double minX, double maxY) {
  TMmAbbildung m;
  // Millimetres per screen pixel: about 0.265 at 96 dpi and 100 %, half of that at 200 %. A zoom
  // of 0 makes it infinite, which AblesungText answers with an empty text.
  m.k = float(25.4 / dpi / (zoomProz / 100.0));
  m.minX = minX;
  m.maxY = maxY;
  return m;
}

QString AblesungText(const QPoint& p, const TMmAbbildung* mm, const QRect* auswahl) {
  if (mm) {
    if (!std::isfinite(mm->k)) return {};
    // Pixel rows count downwards and the drawing upwards, hence the subtraction from the top edge.
    QString s = QStringLiteral("X= ") + QString::asprintf("%4.2f", p.x() * mm->k + mm->minX) +
                QStringLiteral(" mm  Y= ") + QString::asprintf("%4.2f", mm->maxY - p.y() * mm->k) + QStringLiteral(" mm");
    if (auswahl)
      s += QStringLiteral("  Auswahl Breite= ") + QString::asprintf("%4.2f", auswahl->width() * mm->k) +
           QStringLiteral(" mm  Höhe= ") + QString::asprintf("%4.2f", auswahl->height() * mm->k) + QStringLiteral(" mm");
    return s;
  }
  QString s = QStringLiteral("X= ") + QString::number(p.x()) + QStringLiteral("  Y= ") + QString::number(p.y());
  if (auswahl)
    s += QStringLiteral("  Auswahl Breite= ") + QString::number(auswahl->width()) + QStringLiteral("  Höhe= ") +
         QString::number(auswahl->height());
  return s;
}
