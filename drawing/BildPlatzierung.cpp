/*
 * Works out which part of a picture falls inside the page margins and renders that part as an
 * image. PlatziereDruckteil cuts the picture's rectangle in millimetres and notes what is left as
 * percentages, which fit the picture at whatever pixel size it is supplied. DruckQuelle turns the
 * percentages into source pixels, and DruckteilBild cuts, turns and scales them. The size it
 * scales to is an argument, which DruckGroesse can supply from the chosen resolution.
 */
#include "drawing/BildPlatzierung.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace {
int Rund(double v) { return int(std::lround(v)); }
// Sets the longer side to laengste and derives the other from the ratio, at least 1: 12000x4000
// limited to 6000 gives r = 3 and 6000x2000. A zero height or width counts as ratio 1, which
// avoids dividing by zero.
QSize Begrenze(QSize s, int laengste) {
  double r = s.height() ? std::abs(double(s.width()) / s.height()) : 1;
  if (r == 0) r = 1;
  return s.width() >= s.height() ? QSize(laengste, std::max(1, Rund(laengste / r)))
                                 : QSize(std::max(1, Rund(laengste * r)), laengste);
}
} // namespace

QSize ArbeitsbildGroesse(QSize s) {
  // Each side is divided first, so the product is formed in double and cannot overflow int.
  // Exactly 36, such as 9000x4000, stays unchanged.
  if (s.width() / 1000.0 * (s.height() / 1000.0) > 36) return Begrenze(s, 6000);
  return s;
}

QSize PaintBoxGroesse(QSize s) {
  if (std::max(s.width(), s.height()) > 100000) return Begrenze(s, 100000);
  return s;
}

TDruckTeil PlatziereDruckteil(const QRectF& I, double sb, double sl, double links, double oben, double rechts,
                              double unten, int winkel) {
  TDruckTeil t;
  QRectF& P = t.P;
  P = I;
  // Rows top first: which cut sets which percentage depends on the turn.
  const bool linksSchnitt = winkel == 0 || winkel == 270, obenSchnitt = winkel == 0 || winkel == 90;
  const bool fernV = winkel == 180 || winkel == 270, fernH = winkel == 90 || winkel == 180;
  t.ProzL = t.ProzO = 0;
  if (I.left() < links) {
    P.setLeft(links);
    if (linksSchnitt) t.ProzL = (P.left() - I.left()) / (I.width() / 100);
  }
  if (I.top() < oben) {
    P.setTop(oben);
    if (obenSchnitt) t.ProzO = (P.top() - I.top()) / (I.height() / 100);
  }
  if (sb - rechts < P.left() + P.width()) P.setWidth(sb - rechts - P.left());
  t.ProzB = P.width() != I.width() ? P.width() / (I.width() / 100) : 100;
  if (sl - unten < P.top() + P.height()) P.setHeight(sl - unten - P.top());
  t.ProzH = P.height() != I.height() ? P.height() / (I.height() / 100) : 100;
  // At these turns the picture's start lies at the far page edge, so the offset is what was cut
  // there. At 180, with 20 % cut at the top and 10 % at the bottom, ProzH is 70 and ProzO = 100 -
  // (70 + 20) = 10. A cut at the top alone leaves ProzO at 0.
  if (fernV) {
    if (I.top() >= oben)
      t.ProzO = 100 - t.ProzH;
    else if (I.top() + I.height() > sl - unten)
      t.ProzO = 100 - (t.ProzH + (P.top() - I.top()) / (I.height() / 100));
  }
  if (fernH) {
    if (I.left() >= links)
      t.ProzL = 100 - t.ProzB;
    else if (I.left() + I.width() > sb - rechts)
      t.ProzL = 100 - (t.ProzB + (P.left() - I.left()) / (I.width() / 100));
  }
  if (t.ProzL + t.ProzB > 100) t.ProzB = 100 - t.ProzL;
  if (t.ProzO + t.ProzH > 100) t.ProzH = 100 - t.ProzO;
  return t;
}

QRect DruckQuelle(QSize q, const TDruckTeil& t, int winkel) {
  const double sw = q.width() / 100.0, sh = q.height() / 100.0;
  // At a quarter turn the page's horizontal runs along the picture's height, so ProzL and ProzB
  // scale sh. For 1000x500, ProzL 10 and ProzB 80 give y = 50 and height 400.
  if (winkel == 90 || winkel == 270)
    return {Rund(sw * t.ProzO), Rund(sh * t.ProzL), Rund(sw * t.ProzH), Rund(sh * t.ProzB)};
  return {Rund(sw * t.ProzL), Rund(sh * t.ProzO), Rund(sw * t.ProzB), Rund(sh * t.ProzH)};
}

QSize DruckGroesse(int qualitaet, TAusgabeZiel ziel, QSize eigen, const QSizeF& teil, const QSizeF& ganz,
                   double druckerPxProMm) {
  // "Automatisch": the picture's own pixels on paper, the screen's in a file and in the preview.
  int art = qualitaet;
  if (ziel == TAusgabeZiel::Vorschau) art = 2;
  else if (art <= 0) art = ziel == TAusgabeZiel::Drucker ? 1 : 2;
  QSizeF px;
  switch (art) {
    case 1: px = QSizeF(eigen.width() * teil.width() / std::max(1e-9, ganz.width()),
                        eigen.height() * teil.height() / std::max(1e-9, ganz.height())); break;
    case 3: px = teil * druckerPxProMm; break;
    default: px = teil * (96 / 25.4); break;
  }
  return ArbeitsbildGroesse(QSize(std::max(1, Rund(px.width())), std::max(1, Rund(px.height()))));
}

void ZeichneHintergrundbild(QImage& ziel, const QImage& hg) {
  if (hg.isNull() || ziel.isNull()) return;
  const double a = hg.height() ? double(hg.width()) / hg.height() : 1;
  const double b = ziel.height() ? double(ziel.width()) / ziel.height() : 1;
  int w, h;
  if (a >= b) w = ziel.width(), h = Rund(w / a);
  else h = ziel.height(), w = Rund(h * a);
  // The AND works on colour bits, so the target needs a 32-bit format; the caller's image may
  // change format here.
  if (ziel.format() != QImage::Format_RGB32 && ziel.format() != QImage::Format_ARGB32)
    ziel = ziel.convertToFormat(QImage::Format_RGB32);
  QPainter p(&ziel);
  p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  p.drawImage(QRect((ziel.width() - w) / 2, (ziel.height() - h) / 2, w, h), hg.convertToFormat(QImage::Format_RGB32));
}

QImage DruckteilBild(const QImage& quelle, const TDruckTeil& t, int winkel, QSize groesse, bool glatt) {
  QImage teil = quelle.copy(DruckQuelle(quelle.size(), t, winkel));
  // The source rectangle is in unturned coordinates, so the turn has to follow the cut, and
  // groesse applies to the turned part.
  if (winkel) teil = teil.transformed(QTransform().rotate(winkel));
  teil = teil.scaled(groesse, Qt::IgnoreAspectRatio, glatt ? Qt::SmoothTransformation : Qt::FastTransformation);
  if (!teil.hasAlphaChannel()) return teil.convertToFormat(QImage::Format_RGB32);
  // What is transparent (a PDF page has no background of its own) is paper, white as on
  // screen; dropping the alpha would make it black.
  QImage weiss(teil.size(), QImage::Format_RGB32);
  weiss.fill(Qt::white);
  // The temporary painter ends with this statement, before the image it paints on is returned.
  QPainter(&weiss).drawImage(0, 0, teil);
  return weiss;
}
