/*
 * Paints a lettered sketch, either a triangle with its auxiliary lines and circles or a ring with
 * a sector below it, as the figure given to the constructor decides. Positions are worked out from
 * the widget's current size at every paint, so nothing has to be updated on a resize. Pen and
 * brush stay set in the painter from one step to the next, so the order of the setPen and draw
 * calls matters. Angles are in degrees, counterclockwise from the right, and the helpers turn y
 * round because it grows downwards on the screen.
 */
#include "calculator/GeometrieBild.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

const QColor kLinie(0, 0, 0);
const QColor kHilfslinie(0, 0, 160);
const QColor kFlaeche(0, 128, 128, 40);

// Centres the text on mitte in a box of 24 by 14 pixels. It takes the colour of the current pen,
// which the caller sets first.
void Beschrifte(QPainter& maler, QPointF mitte, const QString& text) {
  const QRectF r(mitte.x() - 12, mitte.y() - 7, 24, 14);
  maler.drawText(r, Qt::AlignCenter, text);
}

// Replaces the whole pen, so later lines stay dashed until the next setPen; setting a plain colour
// brings back a solid line.
void Gestrichelt(QPainter& maler, QColor farbe) {
  QPen p(farbe);
  p.setStyle(Qt::DashLine);
  maler.setPen(p);
}

// The arc of the angle at p between the directions to q and r.
void Winkelbogen(QPainter& maler, QPointF p, QPointF q, QPointF r, double radius) {
  // The y difference is taken the other way round than x, so that a point above p gets a positive
  // angle.
  auto richtung = [p](QPointF z) { return qRadiansToDegrees(std::atan2(p.y() - z.y(), z.x() - p.x())); };
  const double von = richtung(q);
  double spanne = richtung(r) - von;
  // atan2 gives -180 to 180, so the difference can run the long way round. From 170 to -170 it is
  // -340, which becomes 20: the arc stays inside the corner.
  if (spanne > 180) spanne -= 360;
  if (spanne < -180) spanne += 360;
  // drawArc counts in sixteenths of a degree; a negative span runs clockwise.
  maler.drawArc(QRectF(p.x() - radius, p.y() - radius, 2 * radius, 2 * radius), int(von * 16), int(spanne * 16));
}

// 0 lies to the right of m, 90 above it, 270 below it.
QPointF AufKreis(QPointF m, double r, double gradMathematisch) {
  const double w = qDegreesToRadians(gradMathematisch);
  return {m.x() + r * std::cos(w), m.y() - r * std::sin(w)};
}

} // namespace

TGeometrieBild::TGeometrieBild(Figur figur, QWidget* parent) : QWidget(parent), m_figur(figur) {
  QFont f = font();
  // In pixels, not points, because the label boxes and their offsets are fixed in pixels as well.
  f.setPixelSize(10);
  setFont(f);
}

void TGeometrieBild::paintEvent(QPaintEvent*) {
  QPainter maler(this);
  maler.setRenderHint(QPainter::Antialiasing);
  maler.fillRect(rect(), palette().color(QPalette::Base));
  maler.setPen(palette().color(QPalette::Mid));
  // An outline covers one pixel more than its width and height; without the -1 the right and
  // bottom edges would fall outside the widget.
  maler.drawRect(rect().adjusted(0, 0, -1, -1));
  if (m_figur == Figur::Dreieck) ZeichneDreieck(maler);
  else ZeichneKreis(maler);
}

// Any triangle: corners A, B, C; each side named after the corner it faces;
// the heights, a median and an angle bisector as they are measured.
void TGeometrieBild::ZeichneDreieck(QPainter& maler) const {
  const double w = width(), h = height();
  // A and B lie at the same height; the foot of the height on c and the touching point of the
  // small inscribed circle rely on it.
  const QPointF A(10, h * 0.5), B(w - 10, h * 0.5), C(w * 0.36, 14);
  maler.setPen(kLinie);
  maler.setBrush(kFlaeche);
  const QPointF ecken[] = {A, B, C};
  maler.drawPolygon(ecken, 3);
  maler.setBrush(Qt::NoBrush);

  // Height on c from C down to AB.
  const QPointF fussC(C.x(), A.y());
  Gestrichelt(maler, kHilfslinie);
  maler.drawLine(C, fussC);
  // Median on a: from A to the middle of BC.
  const QPointF mitteA = (B + C) / 2;
  maler.drawLine(A, mitteA);

  maler.setPen(kLinie);
  Winkelbogen(maler, A, B, C, 14);
  Winkelbogen(maler, B, C, A, 14);
  Winkelbogen(maler, C, A, B, 12);

  Beschrifte(maler, A + QPointF(-2, 10), QStringLiteral("A"));
  Beschrifte(maler, B + QPointF(2, 10), QStringLiteral("B"));
  Beschrifte(maler, C + QPointF(8, -6), QStringLiteral("C"));
  Beschrifte(maler, (A + B) / 2 + QPointF(16, 10), QStringLiteral("c"));
  Beschrifte(maler, mitteA + QPointF(10, -2), QStringLiteral("a"));
  Beschrifte(maler, (A + C) / 2 + QPointF(-9, -4), QStringLiteral("b"));
  Beschrifte(maler, A + QPointF(21, -4), QStringLiteral("α"));
  Beschrifte(maler, B + QPointF(-22, -6), QStringLiteral("β"));
  Beschrifte(maler, C + QPointF(6, 19), QStringLiteral("γ"));
  maler.setPen(kHilfslinie);
  Beschrifte(maler, C + (fussC - C) * 0.45 + QPointF(9, 0), QStringLiteral("hc"));
  Beschrifte(maler, (A + mitteA) / 2 + QPointF(15, 9), QStringLiteral("sa"));

  // Below: the inscribed and the circumscribed circle of the same triangle, smaller.
  const double oben = h * 0.5 + 18, unten = h - 4;
  const double hoehe = unten - oben;
  // hoehe is h / 2 - 22, so below a height of 104 only the large triangle is drawn. This also
  // keeps the scale s positive.
  if (hoehe < 30) return;
  // The large triangle is h / 2 - 14 high; 12 units of room above and below are added before
  // scaling. With h = 200, s = 78 / 110, about 0.71, and the small triangle runs from about 126.5
  // to 187.5 between oben = 118 and unten = 196. In x it shrinks towards the middle of the widget.
  const double s = hoehe / (h * 0.5 - 14 + 24);
  auto klein = [&](QPointF p) { return QPointF(w / 2 + (p.x() - w / 2) * s, oben + 12 * s + (p.y() - 14) * s); };
  const QPointF a = klein(A), b = klein(B), c = klein(C);
  const double la = QLineF(b, c).length(), lb = QLineF(a, c).length(), lc = QLineF(a, b).length();
  const double umfang = la + lb + lc;
  // The incentre is the mean of the corners, each weighted with the length of the side facing it.
  const QPointF innen = (a * la + b * lb + c * lc) / umfang;
  // Half the cross product of two sides; its sign depends on the corners' turning sense, hence the
  // abs.
  const double flaeche = std::abs((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y())) / 2;
  // Sides 3, 4 and 5 have perimeter 12 and area 6: ri = 12 / 12 = 1 and ru = 60 / 24 = 2.5.
  const double ri = 2 * flaeche / umfang;
  const double ru = la * lb * lc / (4 * flaeche);
  // Circumcentre from the perpendicular bisectors.
  const double d = 2 * (a.x() * (b.y() - c.y()) + b.x() * (c.y() - a.y()) + c.x() * (a.y() - b.y()));
  const auto q = [](QPointF p) { return p.x() * p.x() + p.y() * p.y(); };
  // d is four times the signed area and must keep its sign, since the numerators change sign with
  // the turning sense too. For (0,0), (4,0), (0,3): d = 24, x = 16 * 3 / 24 = 2, y = 9 * 4 / 24 =
  // 1.5.
  const QPointF um((q(a) * (b.y() - c.y()) + q(b) * (c.y() - a.y()) + q(c) * (a.y() - b.y())) / d,
                   (q(a) * (c.x() - b.x()) + q(b) * (a.x() - c.x()) + q(c) * (b.x() - a.x())) / d);
  maler.setPen(kLinie);
  const QPointF klEcken[] = {a, b, c};
  maler.drawPolygon(klEcken, 3);
  Gestrichelt(maler, kHilfslinie);
  maler.drawEllipse(innen, ri, ri);
  maler.drawEllipse(um, ru, ru);
  maler.setPen(kHilfslinie);
  // Straight down from the centre is the touching point on c, because that side is level.
  maler.drawLine(innen, innen + QPointF(0, ri));
  maler.drawLine(um, c);
  Beschrifte(maler, innen + QPointF(-8, ri / 2), QStringLiteral("ri"));
  Beschrifte(maler, (um + c) / 2 + QPointF(12, 2), QStringLiteral("ru"));
}

// Above the ring (hole ri, width t); below the sector and segment of angle
// alpha with chord s, arc b, hi from the centre to the chord, ha beyond it.
void TGeometrieBild::ZeichneKreis(QPainter& maler) const {
  const double w = width(), h = height();
  const double haelfte = h * 0.45;

  // Circle and ring.
  const QPointF m1(w * 0.42, haelfte / 2 + 2);
  // Leaves 8 pixels above the circle and 4 below it within the upper part: with h = 200, haelfte
  // is 90, the centre lies at 47 and r is 39, so the circle runs from 8 to 86.
  const double r = haelfte / 2 - 6, ri = r * 0.55;
  maler.setPen(kLinie);
  maler.setBrush(kFlaeche);
  QPainterPath ring;
  ring.addEllipse(m1, r, r);
  // The path's default odd-even fill leaves the inner circle empty, so only the ring is coloured.
  ring.addEllipse(m1, ri, ri);
  maler.drawPath(ring);
  maler.setBrush(Qt::NoBrush);
  maler.setPen(kHilfslinie);
  // Both points lie on the same ray at 30 degrees, so the line for t carries on the one for ri.
  const QPointF aussen = AufKreis(m1, r, 30), loch = AufKreis(m1, ri, 30);
  maler.drawLine(m1, loch);
  maler.setPen(kLinie);
  maler.drawLine(loch, aussen);
  Gestrichelt(maler, kHilfslinie);
  maler.drawLine(AufKreis(m1, r, 180), AufKreis(m1, r, 0));
  maler.setPen(kHilfslinie);
  Beschrifte(maler, (m1 + loch) / 2 + QPointF(-2, -7), QStringLiteral("ri"));
  maler.setPen(kLinie);
  Beschrifte(maler, (loch + aussen) / 2 + QPointF(2, -8), QStringLiteral("t"));
  Beschrifte(maler, AufKreis(m1, r, 0) + QPointF(10, 0), QStringLiteral("d"));
  Beschrifte(maler, AufKreis(m1, r, -60) + QPointF(8, 4), QStringLiteral("r"));

  // Sector and segment.
  const double oben = haelfte + 4;
  // Bounded by the width and by the height left, with 8 pixels free under the arc.
  const double rs = qMin(w * 0.45, h - oben - 8);
  const QPointF m2(w / 2, oben);
  const double alpha = 90; // opening downwards
  // Centres the opening on 270, straight down: 90 degrees run from 225 to 315.
  const double von = 270 - alpha / 2;
  const QPointF p1 = AufKreis(m2, rs, von), p2 = AufKreis(m2, rs, von + alpha);
  QPainterPath sektor;
  sektor.moveTo(m2);
  // arcTo takes whole degrees, unlike drawArc below, and first draws the radius from m2 to the
  // start of the arc; closing the path adds the second radius.
  sektor.arcTo(QRectF(m2.x() - rs, m2.y() - rs, 2 * rs, 2 * rs), von, alpha);
  sektor.closeSubpath();
  maler.setPen(kLinie);
  maler.setBrush(kFlaeche);
  maler.drawPath(sektor);
  maler.setBrush(Qt::NoBrush);
  maler.drawLine(p1, p2); // chord s
  maler.drawArc(QRectF(m2.x() - 10, m2.y() - 10, 20, 20), int(von * 16), int(alpha * 16));
  const QPointF sehnenMitte = (p1 + p2) / 2;
  const QPointF bogenMitte = AufKreis(m2, rs, 270);
  maler.setPen(kHilfslinie);
  // hi and ha share one vertical line and together make up rs. At 90 degrees the chord lies at
  // about 0.71 rs, leaving 0.29 rs for ha, which is set apart by colour and dashes.
  maler.drawLine(m2, sehnenMitte);
  Gestrichelt(maler, QColor(160, 0, 0));
  maler.drawLine(sehnenMitte, bogenMitte);
  maler.setPen(kLinie);
  Beschrifte(maler, m2 + QPointF(-7, 16), QStringLiteral("α"));
  Beschrifte(maler, sehnenMitte + QPointF(rs * 0.45, -7), QStringLiteral("s"));
  Beschrifte(maler, AufKreis(m2, rs + 8, von + alpha * 0.2), QStringLiteral("b"));
  maler.setPen(kHilfslinie);
  Beschrifte(maler, (m2 + sehnenMitte) / 2 + QPointF(9, 5), QStringLiteral("hi"));
  maler.setPen(QColor(160, 0, 0));
  Beschrifte(maler, (sehnenMitte + bogenMitte) / 2 + QPointF(-10, 0), QStringLiteral("ha"));
}
