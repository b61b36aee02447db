/*
 * Computes angles, distances and arcs in the plane and treats each primitive as a directed path
 * with a start and an end. Angles are in degrees, counted counterclockwise from the x axis.
 * EntityEndType decides which stored point or angle is the start, and getters and setters make
 * that choice through the same helper, so they agree on a reversed line or arc. The corner
 * functions at the end give the bounds from which a drawing's extents are built.
 */
#include "drawing/DxfGeometrie.h"

#include <algorithm>
#include <cmath>

namespace dxf {

namespace {
// Bound of the angle normalising loops: an absurd value ends at a full turn
// instead of spinning.
constexpr int WinkelSchritteMax = 100;
// Serves both as a length in drawing units and as an angle in degrees.
constexpr double WinkelNullTol = 1e-4;
constexpr double SweepNull = 1e-11;
} // namespace

bool IsNear(double a, double b, double tol) { return b - tol <= a && a <= b + tol; }
bool IsNearXY(double x1, double y1, double x2, double y2, double tol) {
  return IsNear(x1, x2, tol) && IsNear(y1, y2, tol);
}
// Unlike IsNear, the limits themselves do not count, so with a tolerance of 0 even equal values
// fail.
bool IsWithin(double a, double b, double tol) { return b - tol < a && a < b + tol; }
// Reverses p = m * x + b; a slope of 0 has no inverse and gives 0.
double UnmapCoordinate(double m, double b, double p) { return m == 0 ? 0 : (p - b) / m; }

// The result lies from 0 to 360 with both ends possible: -90 becomes 270, while 360 stays 360.
// Compare results with that in mind.
double NormalizeAngle(double a) {
  if (!std::isfinite(a)) return 0;
  for (int n = 0; a > 360;) {
    a -= 360;
    if (++n >= WinkelSchritteMax) { a = 360; break; }
  }
  for (int n = 0; a < 0;) {
    a += 360;
    if (++n >= WinkelSchritteMax) { a = 0; break; }
  }
  return a;
}
double AngleAdd(double a, double b) { return NormalizeAngle(a + b); }
double AngleSub(double a, double b) { return NormalizeAngle(a - b); }

// The centre is passed by value, so x and y may be the same variables as cx and cy; several
// callers move a point in place this way.
void PolarPoint(double angle, double distance, double cx, double cy, double& x, double& y) {
  const double w = angle * RadProGrad;
  x = cx + distance * std::cos(w);
  y = cy + distance * std::sin(w);
}

double PointDistance(double x1, double y1, double x2, double y2) { return std::hypot(x1 - x2, y1 - y2); }

// The direction runs from the second point to the first. Points closer than WinkelNullTol have no
// usable direction and give 0.
double PointAngle(double x1, double y1, double x2, double y2) {
  const double dx = x1 - x2, dy = y1 - y2;
  const double d = std::hypot(dx, dy);
  if (IsNear(d, 0, WinkelNullTol)) return 0;
  // Computes the angle within the first quadrant. Using the smaller of the two sides keeps the
  // argument well below 1, where acos and asin lose precision.
  double w = std::abs(dx) < std::abs(dy) ? std::acos(std::clamp(std::abs(dx) / d, -1.0, 1.0))
                                         : std::asin(std::clamp(std::abs(dy) / d, -1.0, 1.0));
  w *= GradProRad;
  // Mirrors the angle into its real quadrant: from (0, 0) to (-1, -1) the 45 degrees become 135
  // and then 225.
  if (x1 < x2) w = 180 - w;
  if (y1 < y2) w = 360 - w;
  // A tiny negative height can round to exactly 360.
  return w >= 360 ? w - 360 : w;
}

// The cross product divided by the line's length: positive when the point lies left of the way
// from P1 to P2. For a line without length it is the plain distance to P1, without a sign.
double SignedLineDistance(double x1, double y1, double x2, double y2, double px, double py) {
  const double d = PointDistance(x1, y1, x2, y2);
  if (d == 0) return PointDistance(x1, y1, px, py);
  return ((x1 - x2) * (y1 - py) - (x1 - px) * (y1 - y2)) / d;
}

// Negative extensions shorten the line.
void ExtendLineEnds(double startExt, double endExt, double& x1, double& y1, double& x2, double& y2) {
  if (!IsNear(std::abs(startExt), 0, WinkelNullTol)) {
    const double w = PointAngle(x1, y1, x2, y2); // P2 -> P1
    PolarPoint(w, startExt, x1, y1, x1, y1);
  }
  if (!IsNear(std::abs(endExt), 0, WinkelNullTol)) {
    // Measured after the start has moved, so the new length already contains startExt. Extending
    // (0, 0)-(10, 0) by 2 and 3 first gives a start of -2 and a length of 12, then an end of -2 +
    // 15 = 13.
    const double laenge = PointDistance(x1, y1, x2, y2);
    const double w = PointAngle(x2, y2, x1, y1); // P1 -> P2
    PolarPoint(w, laenge + endExt, x1, y1, x2, y2);
  }
}

// Counterclockwise sweep, above 0 and at most 360: from 350 to 10 the end becomes 370 and the
// sweep 20. Equal angles mean a full turn, not an empty arc.
double ArcSweep(double beg, double end) {
  for (int n = 0; end <= beg;) {
    end += 360;
    if (++n >= WinkelSchritteMax) { end = beg + 360; break; }
  }
  double sweep = std::abs(end - beg);
  // An end that lies above the start by rounding only also counts as a full turn.
  if (sweep < SweepNull) sweep = 360;
  for (int n = 0; sweep > 360;) {
    sweep -= 360;
    if (++n >= WinkelSchritteMax) { sweep = 360; break; }
  }
  for (int n = 0; sweep <= 0;) {
    sweep += 360;
    if (++n >= WinkelSchritteMax) { sweep = 360; break; }
  }
  return sweep;
}

// Finds the circle through both points from the angle its arc spans. On failure the outputs are
// left untouched. For (0, 0), (10, 0) and 90 degrees the radius is 7.07 and the centre (5, -5), so
// the arc from the first point to the second runs clockwise.
bool ArcFromChord(double x1, double y1, double x2, double y2, double included,
                  double& radius, double& cx, double& cy) {
  const double sehne = PointDistance(x1, y1, x2, y2);
  if (sehne < 0.01 || included > 359.9 || included == 0) return false;
  const double halbSin = std::sin(included / 2 * RadProGrad);
  if (halbSin == 0) return false;
  radius = sehne / halbSin / 2;
  const double versatz = std::acos(std::clamp(sehne / (2 * radius), -1.0, 1.0)) * GradProRad;
  const double richtung = PointAngle(x2, y2, x1, y1);
  // Beyond 180 degrees the centre changes to the other side of the chord: with 270 in the example
  // it is (5, 5).
  const double w = (included >= 0 && included <= 180) ? richtung - versatz : richtung + versatz;
  PolarPoint(w, radius, x1, y1, cx, cy);
  return true;
}

// Starts as a copy of the centre so that z is kept.
TXYZPoint PunktAufKreis(const TXYZPoint& mitte, double radius, double winkel) {
  TXYZPoint p = mitte;
  PolarPoint(winkel, radius, mitte.x, mitte.y, p.x, p.y);
  return p;
}

// --- path view -------------------------------------------------------------------

namespace {
// Any other end type counts as reversed. Changing EntityEndType therefore turns the path round
// without moving the geometry.
bool vorwaerts(const TIntDxfEntity& e) {
  return e.IstBogen() ? e.EntityEndType == dxfEndAngle : e.EntityEndType == dxfPoint2;
}
// Returns a reference into the primitive, so a setter writes the very angle that the matching
// getter reads.
double& startWinkelSlot(TIntDxfEntity& e) { return vorwaerts(e) ? e.BegAngle() : e.EndAngle(); }
double& endWinkelSlot(TIntDxfEntity& e) { return vorwaerts(e) ? e.EndAngle() : e.BegAngle(); }
} // namespace

TXYZPoint EntityStartPoint(const TIntDxfEntity& e) {
  switch (e.Kind) {
  case dxfLine: return vorwaerts(e) ? e.Point1 : e.Point2;
  case dxfCircle:
  case dxfArc: return PunktAufKreis(e.aCenter(), e.aRadius(), vorwaerts(e) ? e.BegAngle() : e.EndAngle());
  default: return e.Point1;
  }
}

TXYZPoint EntityEndPoint(const TIntDxfEntity& e) {
  switch (e.Kind) {
  case dxfLine: return vorwaerts(e) ? e.Point2 : e.Point1;
  case dxfCircle:
  case dxfArc: return PunktAufKreis(e.aCenter(), e.aRadius(), vorwaerts(e) ? e.EndAngle() : e.BegAngle());
  case dxfText: return e.Point2;
  default: return e.Point1;
  }
}

// For a line this is the direction from start to end; for a circle or arc it is the position on
// the circle, not the tangent.
double EntityStartAngle(const TIntDxfEntity& e) {
  switch (e.Kind) {
  case dxfLine: return Richtung(EntityStartPoint(e), EntityEndPoint(e));
  case dxfCircle:
  case dxfArc: return vorwaerts(e) ? e.BegAngle() : e.EndAngle();
  case dxfText: return Richtung(e.Point1, e.Point2);
  default: return 0;
  }
}

double EntityEndAngle(const TIntDxfEntity& e) {
  switch (e.Kind) {
  case dxfLine: return Richtung(EntityEndPoint(e), EntityStartPoint(e));
  case dxfCircle:
  case dxfArc: return vorwaerts(e) ? e.EndAngle() : e.BegAngle();
  case dxfText: return Richtung(e.Point2, e.Point1);
  default: return 0;
  }
}

namespace {
// Turns the text about Point1 and keeps its length. Zahl3 holds the text's angle a second time and
// must follow the points.
void setzeTextRichtung(TIntDxfEntity& e, double a) {
  const double laenge = Abstand(e.Point1, e.Point2);
  PolarPoint(a, laenge, e.Point1.x, e.Point1.y, e.Point2.x, e.Point2.y);
  e.Zahl3 = EntityStartAngle(e);
}
TXYZPoint& startPunktSlot(TIntDxfEntity& e) { return vorwaerts(e) ? e.Point1 : e.Point2; }
TXYZPoint& endPunktSlot(TIntDxfEntity& e) { return vorwaerts(e) ? e.Point2 : e.Point1; }
} // namespace

// A line keeps its start and its length while the end swings round.
void SetEntityStartAngle(TIntDxfEntity& e, double a) {
  switch (e.Kind) {
  case dxfLine: {
    const TXYZPoint s = EntityStartPoint(e);
    TXYZPoint& ende = endPunktSlot(e);
    PolarPoint(a, Abstand(s, ende), s.x, s.y, ende.x, ende.y);
    break;
  }
  case dxfCircle:
  case dxfArc: startWinkelSlot(e) = a; break;
  case dxfText: setzeTextRichtung(e, a); break;
  default: break;
  }
}

// For a line the angle points from the end back to the start, so here the end stays and the start
// swings.
void SetEntityEndAngle(TIntDxfEntity& e, double a) {
  switch (e.Kind) {
  case dxfLine: {
    const TXYZPoint ende = EntityEndPoint(e);
    TXYZPoint& s = startPunktSlot(e);
    PolarPoint(a, Abstand(s, ende), ende.x, ende.y, s.x, s.y);
    break;
  }
  case dxfCircle:
  case dxfArc: endWinkelSlot(e) = a; break;
  case dxfText: setzeTextRichtung(e, a); break;
  default: break;
  }
}

void SetEntityStartPoint(TIntDxfEntity& e, double x, double y) {
  switch (e.Kind) {
  case dxfLine: {
    TXYZPoint& s = startPunktSlot(e);
    s.x = x;
    s.y = y;
    break;
  }
  case dxfCircle:
  // Centre and radius stay as they are: the arc starts where the ray from the centre through (x,
  // y) meets the circle, which need not be at (x, y) itself.
  case dxfArc: startWinkelSlot(e) = PointAngle(x, y, e.Point1.x, e.Point1.y); break;
  case dxfPoint: e.Point1.x = x; e.Point1.y = y; break;
  case dxfText: {
    // Direction and length must be taken before Point1 is overwritten; the text then moves as a
    // whole.
    const double w = EntityStartAngle(e), laenge = Abstand(e.Point1, e.Point2);
    e.Point1.x = x;
    e.Point1.y = y;
    PolarPoint(w, laenge, x, y, e.Point2.x, e.Point2.y);
    e.Zahl3 = EntityStartAngle(e);
    break;
  }
  }
}

void SetEntityEndPoint(TIntDxfEntity& e, double x, double y) {
  switch (e.Kind) {
  case dxfLine: {
    TXYZPoint& ende = endPunktSlot(e);
    ende.x = x;
    ende.y = y;
    break;
  }
  case dxfCircle:
  case dxfArc: endWinkelSlot(e) = PointAngle(x, y, e.Point1.x, e.Point1.y); break;
  case dxfPoint: e.Point1.x = x; e.Point1.y = y; break;
  case dxfText: {
    // Here the direction runs from Point2 back to Point1, because Point1 is rebuilt from the new
    // end.
    const double w = EntityEndAngle(e), laenge = Abstand(e.Point1, e.Point2);
    e.Point2.x = x;
    e.Point2.y = y;
    PolarPoint(w, laenge, x, y, e.Point1.x, e.Point1.y);
    e.Zahl3 = EntityStartAngle(e);
    break;
  }
  }
}

TXYZPoint EntityMidPoint(const TIntDxfEntity& e) {
  switch (e.Kind) {
  case dxfLine:
  case dxfText:
    return {(e.Point1.x + e.Point2.x) / 2, (e.Point1.y + e.Point2.y) / 2, (e.Point1.z + e.Point2.z) / 2};
  // Half the sweep is added to the start angle, since a plain mean fails across 0: from 350 to 10
  // the middle is at 360, not 180.
  case dxfArc: return PunktAufKreis(e.aCenter(), e.aRadius(), e.BegAngle() + ArcSweep(e.BegAngle(), e.EndAngle()) / 2);
  default: return PunktAufKreis(e.aCenter(), e.aRadius(), 180);
  }
}

std::pair<TXYZPoint, TXYZPoint> EntityOffsetEnds(const TIntDxfEntity& e, int side, double d) {
  TXYZPoint s = EntityStartPoint(e), ende = EntityEndPoint(e);
  if (e.Kind == dxfPoint) return {s, ende};
  // The end angle of a line or text points backwards, so adding 90 leads to the right of the path
  // and subtracting 90 to its left. Heading along x the end angle is 180, and side 2 is at 270,
  // below.
  const double w = side == 2 ? EntityEndAngle(e) + 90 : EntityEndAngle(e) - 90;
  PolarPoint(w, d, s.x, s.y, s.x, s.y);
  PolarPoint(w, d, ende.x, ende.y, ende.x, ende.y);
  return {s, ende};
}

namespace {
// Extremes in x and y that a primitive reaches; arcs exactly.
void Grenzen(const TIntDxfEntity& e, TXYZPoint& mini, TXYZPoint& maxi) {
  auto nimm = [&](const TXYZPoint& p) {
    mini.x = std::min(mini.x, p.x);
    mini.y = std::min(mini.y, p.y);
    maxi.x = std::max(maxi.x, p.x);
    maxi.y = std::max(maxi.y, p.y);
  };
  // Starts with the bounds reversed, so the first point taken sets all four.
  mini = {1e300, 1e300, 0};
  maxi = {-1e300, -1e300, 0};
  switch (e.Kind) {
  case dxfLine: nimm(e.Point1); nimm(e.Point2); break;
  case dxfPoint: nimm(e.Point1); break;
  case dxfCircle: {
    const double r = std::abs(e.aRadius());
    nimm({e.Point1.x - r, e.Point1.y - r, 0});
    nimm({e.Point1.x + r, e.Point1.y + r, 0});
    break;
  }
  case dxfArc: {
    const double r = std::abs(e.aRadius());
    const double sweep = ArcSweep(e.BegAngle(), e.EndAngle());
    // Start and end coincide or the turn is complete, so the whole circle counts.
    if (IsNear(e.BegAngle(), e.EndAngle(), WinkelNullTol) || IsNear(sweep, 360, WinkelNullTol)) {
      nimm({e.Point1.x - r, e.Point1.y - r, 0});
      nimm({e.Point1.x + r, e.Point1.y + r, 0});
      break;
    }
    nimm(PunktAufKreis(e.Point1, r, e.BegAngle()));
    nimm(PunktAufKreis(e.Point1, r, e.EndAngle()));
    // Between its ends an arc can reach an extreme only at 0, 90, 180 or 270 degrees. For an arc
    // from 45 to 135 the axis at 90 lies 45 into a sweep of 90 and counts; the axis at 0 lies 315
    // in and does not.
    for (int achse = 0; achse < 360; achse += 90) {
      double ab = std::fmod(achse - e.BegAngle(), 360.0);
      if (ab < 0) ab += 360;
      if (ab <= sweep) nimm(PunktAufKreis(e.Point1, r, achse));
    }
    break;
  }
  case dxfText: {
    nimm(e.Point1);
    nimm(e.Point2);
    // Both ends of the baseline shifted to its left by Zahl1 give the other two corners of the
    // text's box, so turned text is covered too.
    const auto [a, b] = EntityOffsetEnds(e, 0, e.Zahl1);
    nimm(a);
    nimm(b);
    break;
  }
  }
}
} // namespace

TXYZPoint EntityMaxCorner(const TIntDxfEntity& e) {
  TXYZPoint mini, maxi;
  Grenzen(e, mini, maxi);
  return maxi;
}

TXYZPoint EntityMinCorner(const TIntDxfEntity& e) {
  TXYZPoint mini, maxi;
  Grenzen(e, mini, maxi);
  return mini;
}

} // namespace dxf
