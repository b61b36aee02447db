// Conversion of the richer DXF objects into lines, arcs and texts: polylines
// with bulges, leaders, ellipses, splines and block references.
#include "drawing/DxfCanvas.h"
#include "drawing/DxfGeometrie.h"
#include "drawing/Splines.h"
#include "platform/Dialoge.h"

#include <QLatin1String>
#include <algorithm>
#include <cmath>
#include <optional>

using namespace dxf;

namespace {

constexpr double LwSchlussAbstand = 0.1;     // closing segment of an LWPOLYLINE
constexpr double PfeilLaenge = 3.5;           // leader arrowhead, drawing units
constexpr double PfeilHalbeBreite = 0.5;
constexpr double EllipsenToleranz = 0.1;      // largest sagitta of an ellipse piece
// One step is 2 pi / 50, about 0.126 of the ellipse parameter. EllipseToArcs lengthens a piece by
// such steps until its sagitta reaches the tolerance.
constexpr int EllipsenSchritteProUmlauf = 50;
constexpr int EllipsenStueckeMax = 100000;    // bound of one quarter's loop
constexpr double SplineMindestSehne = 0.02;   // knot points closer than this are skipped
constexpr double SplineAbweichung = 0.2;      // sample distance from the chord that ends a piece
constexpr int SplineProben = 10;
constexpr double SplineSchlussAbstand = 0.05;
constexpr double GeradeAbweichung = 0.02;     // three points this close to a line make a line

// Takes over these four fields only. Line width and the other fields keep what NewDxfEntity set,
// so a caller that needs them has to copy them itself, as KreisAlsEllipse does.
void uebernimmAttribute(TIntDxfEntity& ziel, const TIntDxfEntity& vorlage) {
  ziel.Layer = vorlage.Layer;
  ziel.Color = vorlage.Color;
  ziel.LineStyle = vorlage.LineStyle;
  ziel.EntityElementType = vorlage.EntityElementType;
}

TXYZPoint punktMal(const TXYZPoint& p, const TXYZPoint& f) { return {p.x * f.x, p.y * f.y, p.z * f.z}; }

// Only for lines and texts is Point2 a second position that must move along. The other kinds keep
// Point2 and shift their separate height aCenterZE by dz instead.
void verschiebe(TIntDxfEntity& e, double dx, double dy, double dz) {
  e.Point1.x += dx;
  e.Point1.y += dy;
  e.Point1.z += dz;
  if (e.Kind == dxfLine || e.Kind == dxfText) {
    e.Point2.x += dx;
    e.Point2.y += dy;
    e.Point2.z += dz;
  } else {
    e.aCenterZE += dz;
  }
}

// The smaller angle between two directions in degrees, across the zero direction too: 359 and 1
// give d = 358 and therefore 2.
double winkelAbstand(double a, double b) {
  const double d = std::fmod(std::abs(a - b), 360.0);
  return std::min(d, 360 - d);
}

} // namespace

namespace dxf {

void BulgeToArc(TIntDxfEntity& p, double bulge) {
  if (p.Kind != dxfLine) return;
  // Both ends are copied while the entity is still a line, because Point1 becomes the centre
  // further down.
  const TXYZPoint s = EntityStartPoint(p), e = EntityEndPoint(p);
  const TXYZPoint mitte = EntityMidPoint(p);
  double radius = Abstand(s, e), cx = mitte.x, cy = mitte.y;
  const double theta = 4 * std::atan(std::abs(bulge)) * GradProRad;
  p.Kind = dxfArc;
  // Angles run counter-clockwise, so the sign of the bulge, which is the direction of travel, is
  // kept in EntityEndType: dxfBegAngle means the travel ends at the start angle (clockwise),
  // dxfEndAngle that it ends at the end angle. The chord is passed in opposite order for the two
  // signs.
  if (bulge < 0) {
    p.EntityEndType = dxfBegAngle;
    ArcFromChord(s.x, s.y, e.x, e.y, theta, radius, cx, cy);
  } else {
    p.EntityEndType = dxfEndAngle;
    ArcFromChord(e.x, e.y, s.x, s.y, theta, radius, cx, cy);
  }
  p.Point1.x = cx;
  p.Point1.y = cy;
  p.aRadius() = radius;
  SetEntityStartPoint(p, s.x, s.y);
  SetEntityEndPoint(p, e.x, e.y);
}

// Appends arcs that follow the ellipse from parameter t0 to t1, both in radians. (ax, ay) points
// from the centre to the end of the main axis and ratio gives the other half axis. All points are
// computed with the main axis along x, and each finished arc is then turned by rho about the
// centre. The template supplies attributes only. An axis without length, parameters that are not
// finite or an empty range add nothing.
void EllipseToArcs(TDxfEntityList& target, const TIntDxfEntity& vorlage, double cx, double cy, double t0, double t1,
                   double ax, double ay, double ratio, double tolerance, int stepsPerTurn) {
  const double a = std::hypot(ax, ay);
  if (!(a > 0) || stepsPerTurn <= 0 || !std::isfinite(t0) || !std::isfinite(t1)) return;
  const double b = a * ratio;
  const double rho = PointAngle(ax, ay, 0, 0);
  const double turn = 2 * M_PI, eps = 1e-6;
  // Counter-clockwise parameter range; an arc over parameter 0 runs on past 2 pi.
  if (std::abs(t1 - t0) < 1e-9) return;
  // Both parameters are brought into 0 to 2 pi first. For a full ellipse, 0 to 2 pi, both become
  // 0, and the equality test below makes that a whole turn again.
  double anfang = std::fmod(t0, turn);
  if (anfang < 0) anfang += turn;
  double ende = std::fmod(t1, turn);
  if (ende < 0) ende += turn;
  if (std::abs(anfang - ende) < 1e-9) ende = anfang + turn;
  else {
    // An end of exactly 2 pi was folded to 0 above and is put back. Any other end below the start
    // is one turn further on: from 3 pi / 2 to pi / 2 gives an end of 5 pi / 2.
    if (std::abs(t1 - turn) < 1e-9) ende = turn;
    if (ende < anfang) ende += turn;
  }
  const double schritt = turn / stepsPerTurn;
  // With 50 steps per turn this is 0.01. A remainder shorter than that is added to the last step
  // instead of becoming a tiny arc of its own.
  const double kleinsterSchritt = std::min(schritt / 2, 0.01);
  auto punkt = [&](double t) { return TXYZPoint{cx + a * std::cos(t), cy + b * std::sin(t), 0}; };
  // The start point of the next arc. It is shared by all calls of stueck, so the arcs join end to
  // end across the quarters.
  TXYZPoint p = punkt(anfang);

  // Lengthens a piece from start step by step and closes it at the first step where the sagitta
  // reaches the tolerance, or at tb. The curve point at the middle parameter is compared with the
  // middle of the chord.
  auto stueck = [&](double ta, double tb) { // EllipseSpanToArcs
    double start = ta, c = ta;
    for (int schutz = 0; schutz < EllipsenStueckeMax && c < tb; ++schutz) {
      c = std::min(c + schritt, tb);
      if (tb - c < kleinsterSchritt) c = tb;
      const double tm = (start + c) / 2;
      const TXYZPoint m = punkt(tm), e = punkt(c);
      const TXYZPoint sehnenMitte{(p.x + e.x) / 2, (p.y + e.y) / 2, 0};
      const double s = Abstand(sehnenMitte, m);
      if (s < tolerance && c < tb) continue;
      // Radius of curvature at the middle parameter. With a = 2 and b = 1 it is 0.5 at parameter 0
      // and 4 at pi / 2. A flat ellipse divides by zero here, and the next line then sets 1.
      double r = std::pow(a * a * std::sin(tm) * std::sin(tm) + b * b * std::cos(tm) * std::cos(tm), 1.5) / (a * b);
      if (!std::isfinite(r)) r = 1;
      TXYZPoint mitte;
      // Travel is counter-clockwise, so the centre lies to the left of the chord, at radius minus
      // sagitta from its middle. The final radius is measured from that centre to p, so that the
      // arc passes through both ends of the chord.
      PolarPoint(Richtung(p, e) + 90, r - s, sehnenMitte.x, sehnenMitte.y, mitte.x, mitte.y);
      TIntDxfEntity bogen = NewDxfEntity(dxfArc);
      uebernimmAttribute(bogen, vorlage);
      bogen.aRadius() = Abstand(mitte, p);
      bogen.BegAngle() = AngleAdd(Richtung(mitte, p), rho);
      bogen.EndAngle() = AngleAdd(Richtung(mitte, e), rho);
      // The angles already contain rho; the centre has to be turned by the same amount about the
      // centre of the ellipse.
      if (rho != 0) {
        const double w = Richtung({cx, cy, 0}, mitte), d = Abstand({cx, cy, 0}, mitte);
        PolarPoint(AngleAdd(w, rho), d, cx, cy, mitte.x, mitte.y);
      }
      bogen.Point1 = {mitte.x, mitte.y, 0};
      target.push_back(std::move(bogen));
      p = e;
      start = c;
    }
  };
  // Quarter by quarter, so no piece spans a vertex of the ellipse.
  const double viertel = M_PI / 2;
  double t = anfang;
  while (ende - t > eps) {
    // The eps counts a t that rounding left just below a multiple of pi / 2 as lying on it. From
    // pi / 4 to pi the loop makes the spans pi / 4 to pi / 2 and pi / 2 to pi.
    const double grenze = (std::floor(t / viertel + eps) + 1) * viertel;
    const double tb = std::min(grenze, ende);
    if (tb - t > eps) stueck(t, tb);
    t = tb;
  }
}

} // namespace dxf

// Makes one line or arc for each pair of neighbouring vertices. The z of a vertex is no height
// here but the bulge of the segment that leaves it, so the entities lie at height 0. Fewer than
// two vertices draw nothing and are not counted.
void TDxfCanvas::LwPolylineToEntities(TDxfEntityList& target, const TIntDxfEntity& vorlage,
                                      const std::vector<TDxfDreifach>& vertices, bool geschlossen) {
  if (vertices.size() <= 1) return;
  ++F_LWPOLYLINECount;
  TIntDxfEntity t = vorlage;
  t.Kind = dxfLine;
  t.EntityEndType = dxfPoint2;
  t.Point1 = {vertices[0].x, vertices[0].y, 0};
  double b = vertices[0].z;
  for (size_t i = 1; i < vertices.size(); ++i) {
    TIntDxfEntity kopie = t;
    kopie.Point2 = {vertices[i].x, vertices[i].y, 0};
    // The next start is saved before BulgeToArc, which overwrites Point1 of the copy with the
    // arc's centre.
    t.Point1 = kopie.Point2;
    if (b != 0) BulgeToArc(kopie, b);
    target.push_back(std::move(kopie));
    // After the loop b holds the bulge of the last vertex, which belongs to the closing segment.
    b = vertices[i].z;
  }
  if (geschlossen) {
    TIntDxfEntity kopie = t;
    kopie.Point2 = {vertices[0].x, vertices[0].y, 0};
    // A polyline that repeats its first vertex at the end is already closed; the distance is then
    // 0 and no further segment is added.
    if (Abstand(kopie.Point1, kopie.Point2) > LwSchlussAbstand) {
      if (b != 0) BulgeToArc(kopie, b);
      target.push_back(std::move(kopie));
    }
  }
}

// Draws the leader's segments, then lengthens the last one by the hook, then adds the arrowhead at
// the first vertex. Unlike in LwPolylineToEntities, z is a real coordinate here.
void TDxfCanvas::LeaderToEntities(TDxfEntityList& target, const TIntDxfEntity& vorlage,
                                  const std::vector<TDxfDreifach>& vertices, int pfeilFlag, int hakenFlag,
                                  double hakenLaenge) {
  if (vertices.size() <= 1) return;
  TIntDxfEntity t = vorlage;
  t.Kind = dxfLine;
  t.EntityEndType = dxfPoint2;
  auto linie = [&](const TXYZPoint& a, const TXYZPoint& b) {
    TIntDxfEntity l = t;
    l.Point1 = a;
    l.Point2 = b;
    target.push_back(std::move(l));
  };
  for (size_t i = 1; i < vertices.size(); ++i)
    linie({vertices[i - 1].x, vertices[i - 1].y, vertices[i - 1].z}, {vertices[i].x, vertices[i].y, vertices[i].z});
  // This has to come before the arrowhead, since back() is the last leader segment only until
  // further lines are appended. Only the end of that segment moves, by the hook length along its
  // own direction.
  if (hakenFlag == 1 && hakenLaenge > 0) {
    TIntDxfEntity& letzte = target.back();
    double x1 = letzte.Point1.x, y1 = letzte.Point1.y, x2 = letzte.Point2.x, y2 = letzte.Point2.y;
    ExtendLineEnds(0, hakenLaenge, x1, y1, x2, y2);
    SetEntityEndPoint(letzte, x2, y2);
  }
  if (pfeilFlag == 1) {
    const TXYZPoint spitze{vertices[0].x, vertices[0].y, vertices[0].z};
    // The arrow points away from the second vertex. With the tip at (0, 0) and the next vertex at
    // (10, 0) the base is at (3.5, 0) and the corners are at (3.5, 0.5) and (3.5, -0.5).
    const double a = Richtung(spitze, {vertices[1].x, vertices[1].y, 0});
    TXYZPoint basis = spitze, w1 = spitze, w2 = spitze;
    PolarPoint(a, PfeilLaenge, spitze.x, spitze.y, basis.x, basis.y);
    PolarPoint(a + 90, PfeilHalbeBreite, basis.x, basis.y, w1.x, w1.y);
    PolarPoint(a - 90, PfeilHalbeBreite, basis.x, basis.y, w2.x, w2.y);
    linie(spitze, w1);
    linie(w1, w2);
    linie(w2, spitze);
  }
}

// The angle fields of the template hold the ellipse parameters in radians at this point, not
// degrees, and Point1 is the centre. The entity is counted even if it yields no arc.
void TDxfCanvas::EllipseEntityToArcs(TDxfEntityList& target, const TIntDxfEntity& vorlage,
                                     const TXYZPoint& hauptachse, double verhaeltnis) {
  EllipseToArcs(target, vorlage, vorlage.Point1.x, vorlage.Point1.y, vorlage.BegAngle(), vorlage.EndAngle(),
                hauptachse.x, hauptachse.y, verhaeltnis, EllipsenToleranz, EllipsenSchritteProUmlauf);
  ++F_ELLIPSECount;
}

namespace {

// Builds lines and arcs through sampled spline points and merges each piece
// into the one before when it continues it.
class SplineKette {
public:
  // Keeps references to the list and the template, so both must outlive the chain. The height z is
  // used for arcs only; lines take the z of their points.
  SplineKette(TDxfEntityList& ziel, const TIntDxfEntity& vorlage, double z) : m_ziel(ziel), m_vorlage(vorlage), m_z(z) {}

  // Adds the piece from a through m to b, as two arcs on one circle or as a straight line when the
  // points are nearly in line.
  void ArcThroughThreePoints(const TXYZPoint& a, const TXYZPoint& m, const TXYZPoint& b) {
    const double dev = std::abs(SignedLineDistance(a.x, a.y, b.x, b.y, m.x, m.y));
    const double alpha = AngleSub(Richtung(a, b), Richtung(a, m));
    const double beta = AngleSub(Richtung(b, m), Richtung(b, a));
    const double delta = alpha != beta ? (3 * alpha - beta) / 2 : alpha;
    // Circle through the three points, relative to a for precision with large coordinates.
    const double mx = m.x - a.x, my = m.y - a.y, bx = b.x - a.x, by = b.y - a.y;
    // Twice the cross product of a-m and a-b: 0 for points in line, positive when the path turns
    // left. For (0, 0), (1, 1), (2, 0) it is -4, which gives the centre (1, 0) and a clockwise arc
    // of radius 1.
    const double d = 2 * (mx * by - my * bx);
    if (dev < GeradeAbweichung || delta == 0 || std::abs(d) < 1e-12) {
      // When a and b coincide, d is 0 and a single line would have no length. Going out to m and
      // back keeps the extent of the loop.
      if (Abstand(a, b) < 1e-9 && Abstand(a, m) >= GeradeAbweichung) { // a loop back to its start
        gerade(a, m);
        gerade(m, b);
      } else {
        gerade(a, b);
      }
      return;
    }
    const double m2 = mx * mx + my * my, b2 = bx * bx + by * by;
    const TXYZPoint mitte{a.x + (by * m2 - my * b2) / d, a.y + (mx * b2 - bx * m2) / d, m_z};
    const bool ccw = d > 0;
    // The first half may continue the arc before it. If it starts a new arc, the second half has
    // the same centre and normally just extends that one.
    bogen(mitte, a, m, ccw, 0.02);
    bogen(mitte, m, b, ccw, 0.01);
  }

private:
  // Lengthens the previous line when the direction differs by at most 0.02 degrees, otherwise
  // starts a new one. Moving only Point2 is enough because each piece begins where the one before
  // ended.
  void gerade(const TXYZPoint& a, const TXYZPoint& b) {
    if (m_vorher && m_ziel[*m_vorher].Kind == dxfLine &&
        winkelAbstand(EntityStartAngle(m_ziel[*m_vorher]), Richtung(a, b)) <= 0.02) {
      m_ziel[*m_vorher].Point2 = b;
      return;
    }
    TIntDxfEntity l = NewDxfEntity(dxfLine);
    uebernimmAttribute(l, m_vorlage);
    l.Point1 = a;
    l.Point2 = b;
    neu(std::move(l));
  }
  // Lengthens the previous arc if centre and radius agree within tol, the direction of travel is
  // the same and the result stays below 181 degrees. The earlier centre and radius are then kept.
  void bogen(const TXYZPoint& mitte, const TXYZPoint& von, const TXYZPoint& bis, bool ccw, double tol) {
    const double r = Abstand(mitte, von);
    const double wVon = Richtung(mitte, von), wBis = Richtung(mitte, bis);
    if (m_vorher) {
      TIntDxfEntity& v = m_ziel[*m_vorher];
      if (v.Kind == dxfArc && IsNear(v.aRadius(), r, tol) && IsNearXY(v.Point1.x, v.Point1.y, mitte.x, mitte.y, tol)) {
        // The sweep the previous arc would have after merging. A clockwise one grows at its start
        // angle, so it is measured from wBis; a counter-clockwise one from 0 to 90 taken on to 120
        // gives 120.
        const double sweep = v.EntityEndType == dxfBegAngle ? ArcSweep(wBis, v.EndAngle()) : ArcSweep(v.BegAngle(), wBis);
        if ((v.EntityEndType == dxfBegAngle) == !ccw && sweep < 181) {
          SetEntityEndAngle(v, wBis);
          return;
        }
      }
    }
    TIntDxfEntity e = NewDxfEntity(dxfArc);
    uebernimmAttribute(e, m_vorlage);
    e.Point1 = mitte;
    e.aCenterZE = m_z;
    e.aRadius() = r;
    // The stored angles run counter-clockwise whatever the travel, so a clockwise piece exchanges
    // them and marks the start angle as its end.
    if (ccw) {
      e.BegAngle() = wVon;
      e.EndAngle() = wBis;
      e.EntityEndType = dxfEndAngle;
    } else {
      e.BegAngle() = wBis;
      e.EndAngle() = wVon;
      e.EntityEndType = dxfBegAngle;
    }
    neu(std::move(e));
  }
  void neu(TIntDxfEntity e) {
    m_ziel.push_back(std::move(e));
    m_vorher = m_ziel.size() - 1;
  }

  TDxfEntityList& m_ziel;
  const TIntDxfEntity& m_vorlage;
  double m_z;
  // Index of the last piece made by this chain. An index stays valid when the list grows and moves
  // its elements. It is empty at first, so that a spline never merges into an entity that was in
  // the list before.
  std::optional<size_t> m_vorher;
};

TXYZPoint alsXYZ(const TsdPoint3D& p) { return {p.x, p.y, p.z}; }

} // namespace

namespace {

// The cubic basis functions of all control points at u (clamped knots).
std::vector<double> BasisVektor(const std::vector<double>& U, int anzahl, double u) {
  constexpr int p = 3;
  // Looks for the knot span with U[k] <= u < U[k + 1]. At the last knot no such span exists, so
  // the last one before it is taken and the end of the curve belongs to the curve.
  int k = p;
  if (u >= U[size_t(anzahl)]) k = anzahl - 1;
  else
    while (k < anzahl - 1 && u >= U[size_t(k + 1)]) ++k;
  double links[p + 1] = {}, rechts[p + 1] = {}, b[p + 1] = {1, 0, 0, 0};
  // Cox-de Boor recurrence: after round j, b[0] to b[j] hold the functions of degree j that are
  // not zero in this span. A quotient over a knot difference of 0 counts as 0.
  for (int j = 1; j <= p; ++j) {
    links[j] = u - U[size_t(k + 1 - j)];
    rechts[j] = U[size_t(k + j)] - u;
    double vorher = 0;
    for (int r = 0; r < j; ++r) {
      const double n = rechts[r + 1] + links[j - r];
      const double t = n != 0 ? b[r] / n : 0;
      b[r] = vorher + rechts[r + 1] * t;
      vorher = links[j - r] * t;
    }
    b[j] = vorher;
  }
  std::vector<double> N(size_t(anzahl), 0.0);
  // Only the functions k - 3 to k can differ from zero. At u = 0 the row is 1, 0, 0, ..., so the
  // curve starts exactly at its first control point, and likewise ends at its last.
  for (int j = 0; j <= p; ++j) N[size_t(k - p + j)] = b[j];
  return N;
}

// Solves A x = b for the three coordinates (Gauss with row pivoting); false when singular.
bool Loese(std::vector<std::vector<double>> a, std::vector<TXYZPoint>& b) {
  // The matrix is a copy that gets used up, while b is overwritten with the solution. After a
  // false return b may already be partly changed.
  const size_t n = a.size();
  for (size_t s = 0; s < n; ++s) {
    // The largest remaining value of the column becomes the divisor, which avoids dividing by zero
    // and limits rounding errors. The right-hand side has to change rows together with the matrix.
    size_t best = s;
    for (size_t r = s + 1; r < n; ++r)
      if (std::abs(a[r][s]) > std::abs(a[best][s])) best = r;
    if (std::abs(a[best][s]) < 1e-14) return false;
    std::swap(a[s], a[best]);
    std::swap(b[s], b[best]);
    for (size_t r = s + 1; r < n; ++r) {
      const double f = a[r][s] / a[s][s];
      if (f == 0) continue;
      for (size_t c = s; c < n; ++c) a[r][c] -= f * a[s][c];
      b[r] = {b[r].x - f * b[s].x, b[r].y - f * b[s].y, b[r].z - f * b[s].z};
    }
  }
  // Back substitution from the last row upwards; every b[c] with c > s is already a solved value.
  for (size_t s = n; s-- > 0;) {
    TXYZPoint v = b[s];
    for (size_t c = s + 1; c < n; ++c) v = {v.x - a[s][c] * b[c].x, v.y - a[s][c] * b[c].y, v.z - a[s][c] * b[c].z};
    b[s] = {v.x / a[s][s], v.y / a[s][s], v.z / a[s][s]};
  }
  return true;
}

TXYZPoint Minus(const TXYZPoint& a, const TXYZPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Laenge(const TXYZPoint& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
// Only the length of the cross product is returned; it is 0 when the two vectors are parallel.
double Kreuz(const TXYZPoint& a, const TXYZPoint& b) {
  return Laenge({a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x});
}

// A spline given only by fit points becomes the cubic B-spline through them
// that CAD programs make: parameters by chord length, natural knots, and end
// tangents from the file or estimated from five points, each as long as the
// fit polygon (global interpolation with end derivatives).
bool StuetzpunkteZuKurve(const TDxfSplineDaten& s, TDxfSplineDaten& kurve) {
  // Neighbouring points that coincide are dropped. They would get the same parameter, hence two
  // equal rows, and the system would have no unique solution.
  std::vector<TXYZPoint> q;
  for (const TDxfDreifach& f : s.Stuetzpunkte)
    if (q.empty() || Abstand(q.back(), {f.x, f.y, f.z}) >= 1e-12) q.push_back({f.x, f.y, f.z});
  // A closed spline gets its first point once more at the end, which closes the curve in position.
  if ((s.Flags & 1) && q.size() > 2 && Abstand(q.front(), q.back()) >= 1e-12) q.push_back(q.front());
  const int m = int(q.size());
  if (m < 2) return false;
  // Each parameter is the share of the polygon's length covered so far: (0, 0), (3, 0), (3, 1)
  // give 0, 0.75 and 1. The last is then set to exactly 1 so that rounding cannot move it off the
  // end knot.
  std::vector<double> t{0};
  for (int k = 1; k < m; ++k) t.push_back(t.back() + Abstand(q[size_t(k - 1)], q[size_t(k)]));
  const double gesamt = t.back();
  for (double& w : t) w /= gesamt;
  t.back() = 1;
  TXYZPoint tangente[2];
  for (int ende = 0; ende < 2; ++ende) {
    if (s.TangenteDa[ende]) {
      tangente[ende] = {s.Tangente[ende].x, s.Tangente[ende].y, s.Tangente[ende].z};
    } else if (m < 3) {
      tangente[ende] = Minus(q[1], q[0]);
    } else {
      // Differences q[k] = Q[k] - Q[k-1], extended by two on each side.
      std::vector<TXYZPoint> d(size_t(m + 3));
      for (int k = 1; k < m; ++k) d[size_t(k)] = Minus(q[size_t(k)], q[size_t(k - 1)]);
      const auto weiter = [](const TXYZPoint& a, const TXYZPoint& b) { return TXYZPoint{2 * a.x - b.x, 2 * a.y - b.y, 2 * a.z - b.z}; };
      // The outer differences are extrapolated linearly, and the order matters: d[m + 1] needs
      // d[m], and the slot for d[-1] needs d[0]. At least two real differences are required, which
      // is why two points are handled separately above.
      d[0] = weiter(d[1], d[2]);
      d[size_t(m)] = weiter(d[size_t(m - 1)], d[size_t(m - 2)]);
      d[size_t(m + 1)] = weiter(d[size_t(m)], d[size_t(m - 1)]);
      d[size_t(m + 2)] = weiter(d[0], d[1]); // stands for d[-1]
      const auto dk = [&](int k) -> const TXYZPoint& { return d[size_t(k < 0 ? m + 2 : k)]; };
      const int k = ende == 0 ? 0 : m - 1;
      const double v1 = Kreuz(dk(k - 1), dk(k)), v2 = Kreuz(dk(k + 1), dk(k + 2));
      // Weights the two differences next to the end point by how strongly the polygon bends on
      // either side. With no bend before it, alpha is 0 and the tangent follows d[k]; with no bend
      // at all both count half.
      const double alpha = v1 + v2 > 0 ? v1 / (v1 + v2) : 0.5;
      const TXYZPoint &a = dk(k), &b = dk(k + 1);
      tangente[ende] = {(1 - alpha) * a.x + alpha * b.x, (1 - alpha) * a.y + alpha * b.y, (1 - alpha) * a.z + alpha * b.z};
    }
    const double l = Laenge(tangente[ende]);
    // A tangent without length gives no direction, so no curve is made.
    if (!(l > 0)) return false;
    tangente[ende] = {tangente[ende].x / l * gesamt, tangente[ende].y / l * gesamt, tangente[ende].z / l * gesamt};
  }
  // m + 2 control points: the fit points and one more at each end for the tangent.
  const int anzahl = m + 2;
  // Four knots 0, the inner parameters and four knots 1 make m + 6, four more than there are
  // control points. The three points of 0, 0.75, 1 give 0, 0, 0, 0, 0.75, 1, 1, 1, 1 for five
  // control points.
  std::vector<double> U(4, 0.0);
  for (int k = 1; k <= m - 2; ++k) U.push_back(t[size_t(k)]);
  U.insert(U.end(), 4, 1.0);
  std::vector<std::vector<double>> a;
  std::vector<TXYZPoint> b;
  for (int k = 0; k < m; ++k) {
    a.push_back(BasisVektor(U, anzahl, t[size_t(k)]));
    b.push_back(q[size_t(k)]);
  }
  std::vector<double> anfang(size_t(anzahl), 0.0), schluss(size_t(anzahl), 0.0);
  anfang[0] = -1;
  anfang[1] = 1;
  schluss[size_t(anzahl - 2)] = -1;
  schluss[size_t(anzahl - 1)] = 1;
  // A clamped cubic starts with the derivative 3 / U[4] times the difference of its first two
  // control points. Solved for that difference, the tangent is multiplied by U[4] / 3, and
  // correspondingly at the end; an inner knot of 0.75 gives 0.25 and about 0.083.
  const double fa = U[4] / 3, fe = (1 - U[size_t(anzahl - 1)]) / 3;
  // The tangent rows go in second and second-last place, so the non-zero values stay close to the
  // diagonal.
  a.insert(a.begin() + 1, anfang);
  b.insert(b.begin() + 1, {tangente[0].x * fa, tangente[0].y * fa, tangente[0].z * fa});
  a.insert(a.end() - 1, schluss);
  b.insert(b.end() - 1, {tangente[1].x * fe, tangente[1].y * fe, tangente[1].z * fe});
  if (!Loese(std::move(a), b)) return false;
  kurve = TDxfSplineDaten{};
  kurve.Grad = 3;
  kurve.Knoten = std::move(U);
  for (const TXYZPoint& p : b) kurve.Kontrollpunkte.push_back({p.x, p.y, p.z});
  return true;
}

} // namespace

void TDxfCanvas::SplineToArcs(TDxfEntityList& target, const TIntDxfEntity& vorlage, const TDxfSplineDaten& spline) {
  const auto& cp = spline.Kontrollpunkte;
  // Fit points are used only when there are no usable control points. The converted curve has at
  // least four, so the nested call goes no deeper, and it is the one that counts the spline.
  if (cp.size() <= 1 && spline.Stuetzpunkte.size() >= 2) {
    TDxfSplineDaten kurve;
    if (StuetzpunkteZuKurve(spline, kurve)) SplineToArcs(target, vorlage, kurve);
    return;
  }
  if (cp.size() <= 1) return;
  ++F_SPLINECount;
  SplineKette kette(target, vorlage, cp.back().z);
  try {
    TsdNurbs3D kurve;
    const int n = int(cp.size()) - 1;
    kurve.SetN(n);
    kurve.SetDegree(std::max(1, spline.Grad));
    // Rational evaluation with weight 1 where none is given equals the polynomial one.
    kurve.SetMode(nmRational);
    // Uniform knots are set first and then overwritten by those of the entity. If it brings too
    // few, the uniform ones remain for the rest; surplus ones are ignored.
    kurve.Axis().MakeOpenUniform();
    const int knotenMax = n + kurve.Axis().D();
    for (int i = 0; i < int(spline.Knoten.size()) && i <= knotenMax; ++i) kurve.Axis().SetKnotVector(i, spline.Knoten[size_t(i)]);
    for (int i = 0; i <= n; ++i) {
      kurve.SetControlPoint(i, {cp[size_t(i)].x, cp[size_t(i)].y, cp[size_t(i)].z});
      const auto& g = spline.Gewichte;
      // A weight missing at the end of a partly filled list is replaced by the first one.
      kurve.SetWeight(i, size_t(i) < g.size() ? g[size_t(i)] : g.empty() ? 1.0 : g.front());
    }
    // The curve lives between knot p and knot n + 1 (p the degree). A clamped
    // curve's first and last p knots repeat those; an unclamped (periodic) one
    // has no curve outside them.
    const int von = kurve.Axis().D() - 1, bis = n + 1;
    double uA = kurve.Axis().GetKnotVector(von);
    TXYZPoint a = alsXYZ(kurve.SplinePoint(uA));
    const TXYZPoint f = a;
    TXYZPoint k = a;
    for (int j = von + 1; j <= bis; ++j) {
      const double u = kurve.Axis().GetKnotVector(j);
      // Repeated knots enclose no curve. After a span skipped for being too short, a and uA stay
      // where they are, so the next span is measured from the old point and no gap appears.
      if (u == uA) continue;
      const TXYZPoint pj = alsXYZ(kurve.SplinePoint(u));
      if (Abstand(a, pj) <= SplineMindestSehne) continue;
      // The start of the span is kept because uA moves on with every finished piece, while the
      // samples must stay evenly spread over the whole span.
      const double u0 = uA;
      for (int s = 1; s <= SplineProben; ++s) {
        const double t = u0 + (u - u0) * s / SplineProben;
        const TXYZPoint q = alsXYZ(kurve.SplinePoint(t));
        // A piece ends at the first sample too far from the chord, or at the end of the span. Its
        // middle point is taken at the middle parameter, and the next chord starts at the new a.
        if (std::abs(SignedLineDistance(a.x, a.y, pj.x, pj.y, q.x, q.y)) > SplineAbweichung || s == SplineProben) {
          const TXYZPoint m = alsXYZ(kurve.SplinePoint(uA + (t - uA) / 2));
          kette.ArcThroughThreePoints(a, m, q);
          a = q;
          uA = t;
        }
      }
      a = pj;
      uA = u;
      k = pj;
    }
    // Closes a flagged curve whose ends lie apart. Passing k as the middle point too leaves no
    // circle to fit, so the result is a straight line.
    if ((spline.Flags & 1) && Abstand(f, k) > SplineSchlussAbstand) kette.ArcThroughThreePoints(k, k, f);
  } catch (const std::exception&) {
    Beep(); // what was made so far stays
  }
}

// Inserts a transformed copy of a block's entities before position index, or at the end if index
// is too large. s holds the scale factors and rho the rotation in degrees. Within the BLOCKS
// section an unresolved reference is kept as a placeholder; elsewhere an unknown name draws
// nothing.
void TDxfCanvas::InsertBlock(TDxfEntityList& target, size_t index, const TXYZPoint& v, const TXYZPoint& s, double rho,
                             qint16 farbe, const QString& blockName, const QString& objektName,
                             const QString& abschnitt) {
  if (blockName.isEmpty()) return;
  const bool dowel = blockName.contains(QLatin1String("DOWELSYMBOL"));
  const bool mittelMarke = blockName.contains(QLatin1String("CENTERMARKSYMBOL"));
  const bool bemassung = objektName == QLatin1String("DIMENSION");
  const int bi = FindBlock(blockName);
  const bool inBloecken = abschnitt == QLatin1String("BLOCKS");
  // A block not yet defined, or one that still waits for such a block, is
  // expanded once all blocks are known.
  if (bi < 0 || (inBloecken && FBlocksList[size_t(bi)].HatPlatzhalter)) {
    if (!inBloecken) return;
    // The placeholder is a line in form only. Its fields carry the arguments of this call, marked
    // by MyCount, and ResolveBlockPlaceholders reads them back: Point1 the insertion point, Point2
    // the scale, Zahl3 the rotation.
    TIntDxfEntity p = NewDxfEntity(dxfLine);
    p.MyCount = DxfPlatzhalterMarke;
    p.Color = farbe;
    p.Text = blockName;
    p.Sonst1 = objektName;
    p.Sonst2 = abschnitt;
    p.Point1 = v;
    p.Point2 = s;
    p.Zahl3 = rho;
    target.insert(target.begin() + qsizetype(std::min(index, target.size())), std::move(p));
    return;
  }
  const TIntDxfBlocks& block = FBlocksList[size_t(bi)];
  if (!block.BlockEntityList) return;
  // Counted before copying: a hostile nesting must not get the memory first.
  FBlockPrimitive += block.BlockEntityList->size();
  if (FBlockPrimitive > DxfBlockPrimitivBudget) throw TDxfBudgetUeberschritten{};
  // A dimension's block is drawn where it stands; a reference places the
  // block's base point on the insertion point: p' = V + R(rho) S (p - B).
  const TXYZPoint basis = bemassung ? TXYZPoint{} : block.BasePoint;
  const TXYZPoint faktor = bemassung ? TXYZPoint{1, 1, 1} : s;
  // Example with B = (1, 0), S = 2, rho = 90 and V = (10, 0): the point (3, 0) becomes (2, 0),
  // then (4, 0), then (0, 4) and finally (10, 4). Scaling, turning and moving must keep this
  // order.
  const double drehung = bemassung ? 0 : rho;
  const bool basisVerschieben = basis.x != 0 || basis.y != 0 || basis.z != 0;
  TDxfEntityList kopien;
  kopien.reserve(block.BlockEntityList->size());
  for (const TIntDxfEntity& e : *block.BlockEntityList) {
    // A reference that is still open holds call arguments, not geometry, and must not be drawn as
    // a line.
    if (e.MyCount == DxfPlatzhalterMarke) continue;
    kopien.push_back(e);
    TIntDxfEntity& k = kopien.back();
    if (basisVerschieben) verschiebe(k, -basis.x, -basis.y, -basis.z);
    // Texts are scaled here, height by the y factor and width by the x factor. DehneFDrawList
    // below is therefore told to leave texts out, otherwise they would be scaled twice.
    if (k.Kind == dxfText) {
      k.Point1 = punktMal(k.Point1, faktor);
      k.Zahl1 *= std::abs(faktor.y);
      FinishTextEntity(kopien, kopien.size() - 1, k.Zahl2 * std::abs(faktor.x));
    }
  }
  if (kopien.empty()) return;
  if (faktor.x != 1 || faktor.y != 1 || faktor.z != 1) DehneFDrawList(kopien, faktor, true);
  if (drehung != 0) DreheFDrawList(kopien, 0, 0, drehung);
  const bool verschieben = !bemassung && (v.x != 0 || v.y != 0 || v.z != 0);
  bool ersterKreis = true;
  TIntDxfEntity dowelKreis;
  for (TIntDxfEntity& k : kopien) {
    // An entity without a positive colour of its own takes the colour of the reference, if that
    // has one.
    if (k.Color <= 0 && farbe > 0) k.Color = farbe;
    if (verschieben) verschiebe(k, v.x, v.y, v.z);
    if (bemassung) k.EntityElementType = dxfBemasung;
    if (dowel) {
      k.MyColor = DowelSymbolColor;
      // The first circle of a dowel symbol is remembered after the move, so the copy stored at the
      // end has its final position.
      if (ersterKreis && k.Kind == dxfCircle) {
        dowelKreis = k;
        ersterKreis = false;
      }
    }
    if (mittelMarke) k.MyColor = CenterMarkColor;
  }
  const size_t pos = std::min(index, target.size());
  target.insert(target.begin() + qsizetype(pos), std::make_move_iterator(kopien.begin()),
                std::make_move_iterator(kopien.end()));
  if (dowel && !ersterKreis) FDOWELSYMBOLList.push_back(dowelKreis);
}

void TDxfCanvas::ResolveBlockPlaceholders() {
  // Blocks are expanded after the blocks they use (depth first, without
  // recursion); a block that uses itself, directly or not, loses that reference.
  enum : char { Offen, InArbeit, Fertig };
  // Offen is not yet visited, InArbeit waits for the blocks it uses, Fertig is fully expanded. The
  // flag on the stack tells the first visit of an entry from the second.
  std::vector<char> zustand(FBlocksList.size(), Offen);
  std::vector<std::pair<int, bool>> stapel;
  for (int wurzel = int(FBlocksList.size()) - 1; wurzel >= 0; --wurzel) {
    stapel.push_back({wurzel, false});
    while (!stapel.empty()) {
      auto [b, betreten] = stapel.back();
      TIntDxfBlocks& block = FBlocksList[size_t(b)];
      if (!betreten) {
        // A block can be put on the stack more than once before its turn comes; the later entries
        // find it started and are dropped.
        if (zustand[size_t(b)] != Offen) {
          stapel.pop_back();
          continue;
        }
        // The entry stays on the stack while the blocks it needs are put on top of it. They are
        // finished before it is seen a second time, when its placeholders can be replaced.
        zustand[size_t(b)] = InArbeit;
        stapel.back().second = true;
        if (block.HatPlatzhalter && block.BlockEntityList)
          for (const TIntDxfEntity& e : *block.BlockEntityList)
            if (e.MyCount == DxfPlatzhalterMarke) {
              const int j = FindBlock(e.Text);
              if (j >= 0 && zustand[size_t(j)] == Offen) stapel.push_back({j, false});
            }
        continue;
      }
      stapel.pop_back();
      if (block.HatPlatzhalter && block.BlockEntityList) {
        TDxfEntityList neu;
        neu.reserve(block.BlockEntityList->size());
        TDxfEntityList alt = std::move(*block.BlockEntityList);
        for (TIntDxfEntity& e : alt) {
          if (e.MyCount != DxfPlatzhalterMarke) {
            neu.push_back(std::move(e));
            continue;
          }
          const int j = FindBlock(e.Text);
          // A block not finished by now is one that waits for the current block, so following it
          // would be a cycle. If A is started first and A and B use each other, B drops its
          // reference to A, and A then receives B. Unknown names are dropped too.
          if (j >= 0 && zustand[size_t(j)] == Fertig)
            InsertBlock(neu, neu.size(), e.Point1, e.Point2, e.Zahl3, e.Color, e.Text, e.Sonst1, QString());
        }
        FBlocksList[size_t(b)].BlockEntityList = std::move(neu);
      }
      FBlocksList[size_t(b)].HatPlatzhalter = false;
      zustand[size_t(b)] = Fertig;
    }
  }
}

namespace {

// A circle or arc under a scale that differs in x and y is an ellipse (or a
// part of one), drawn as arcs like an ELLIPSE entity.
void KreisAlsEllipse(TDxfEntityList& ziel, const TIntDxfEntity& e, const TXYZPoint& f) {
  const double r = e.aRadius();
  const TXYZPoint c{e.Point1.x * f.x, e.Point1.y * f.y, 0};
  const double A = r * std::abs(f.x), B = r * std::abs(f.y);
  // The longer half axis becomes the main one, so the ratio passed on never exceeds 1.
  const bool xHaupt = A >= B;
  const double haupt = xHaupt ? A : B, neben = xHaupt ? B : A;
  if (!(haupt > 0)) return;
  // Parameter of a point of the scaled curve on the ellipse.
  auto parameter = [&](double winkelGrad) {
    const double w = winkelGrad * RadProGrad;
    const double dx = r * std::cos(w) * f.x, dy = r * std::sin(w) * f.y;
    // If y is the main axis, the ellipse's own axes are turned by 90 degrees: its first is +y, its
    // second -x. For r = 1, f = (1, 2) and angle 0 this gives lx = 0 and ly = -1, so the parameter
    // is -pi / 2.
    const double lx = xHaupt ? dx : dy, ly = xHaupt ? dy : -dx;
    return std::atan2(ly / std::max(neben, 1e-300), lx / haupt);
  };
  double t0 = 0, t1 = 2 * M_PI;
  if (e.Kind == dxfArc) {
    t0 = parameter(e.BegAngle());
    t1 = parameter(e.EndAngle());
    if (f.x * f.y < 0) std::swap(t0, t1);  // a mirror turns the direction of travel
    // Equal ends mean a whole turn here, whereas EllipseToArcs would read them as an empty range.
    if (std::abs(t1 - t0) < 1e-12) t1 = t0 + 2 * M_PI;
  }
  const size_t erstes = ziel.size();
  EllipseToArcs(ziel, e, c.x, c.y, t0, t1, xHaupt ? haupt : 0, xHaupt ? 0 : haupt, neben / haupt, EllipsenToleranz,
                EllipsenSchritteProUmlauf);
  // Each new arc is rebuilt on a copy of the source entity, which keeps fields such as the line
  // width that uebernimmAttribute leaves out. The height is the scaled one of the source.
  for (size_t i = erstes; i < ziel.size(); ++i) {
    TIntDxfEntity bogen = e;
    bogen.Kind = dxfArc;
    bogen.EntityEndType = ziel[i].EntityEndType;
    bogen.Point1 = {ziel[i].Point1.x, ziel[i].Point1.y, e.Point1.z * f.z};
    bogen.Point2 = ziel[i].Point2;
    ziel[i] = std::move(bogen);
  }
}

} // namespace

// Scales the list about the origin. As long as x and y have the same magnitude, everything changes
// in place; otherwise circles and arcs are replaced by several arcs and the list is rebuilt in the
// same order.
void TDxfCanvas::DehneFDrawList(TDxfEntityList& liste, const TXYZPoint& f, bool ohneText) const {
  if (f.x == 1 && f.y == 1 && f.z == 1) return;
  const double m = std::max(std::abs(f.x), std::abs(f.y));
  const bool spiegelX = f.x < 0, spiegelY = f.y < 0;
  // Only magnitudes are compared, relative to the larger one, so 2 and -2 count as equal: a mirror
  // keeps a circle a circle.
  const bool ungleich = std::abs(std::abs(f.x) - std::abs(f.y)) > 1e-12 * m;
  auto dehne = [&](TIntDxfEntity& e) {
    e.ZStart *= f.z;
    e.aCenterZE *= f.z;
    if (e.Kind != dxfText && e.LWidth != 0) e.LWidth *= m;
    switch (e.Kind) {
    case dxfCircle:
    case dxfArc:
      e.Point1 = punktMal(e.Point1, f);
      // Circles and arcs get here only with equal magnitudes in x and y, so either factor fits the
      // radius.
      e.aRadius() *= std::abs(f.x);
      if (e.Kind == dxfArc && (spiegelX || spiegelY)) {
        const double beg = e.BegAngle(), end = e.EndAngle();
        // Mirroring in both axes is a half turn, which keeps the direction of travel.
        if (spiegelX && spiegelY) {
          e.BegAngle() = NormalizeAngle(beg + 180);
          e.EndAngle() = NormalizeAngle(end + 180);
        } else {
          const double achse = spiegelX ? 180 : 0; // a mirror turns the direction of travel
          // Start and end change places so that the angles still run counter-clockwise: 0 to 90
          // mirrored in x becomes 90 to 180. EntityEndType is switched with them, so the travel
          // still ends at the same end of the arc.
          e.BegAngle() = NormalizeAngle(achse - end);
          e.EndAngle() = NormalizeAngle(achse - beg);
          e.EntityEndType = e.EntityEndType == dxfBegAngle ? dxfEndAngle : dxfBegAngle;
        }
      }
      break;
    case dxfLine:
      e.Point1 = punktMal(e.Point1, f);
      e.Point2 = punktMal(e.Point2, f);
      break;
    case dxfPoint:
      e.Point1.x *= f.x;
      e.Point1.y *= f.y;
      break;
    case dxfText:
      e.Point1 = punktMal(e.Point1, f);
      e.Point2 = punktMal(e.Point2, f);
      e.Zahl1 *= std::abs(f.y);
      break;
    }
  };
  if (!ungleich) {
    for (TIntDxfEntity& e : liste)
      if (!(e.Kind == dxfText && ohneText)) dehne(e);
    return;
  }
  TDxfEntityList neu;
  neu.reserve(liste.size());
  for (TIntDxfEntity& e : liste) {
    if (e.Kind == dxfCircle || e.Kind == dxfArc) {
      // These entities bypass dehne, so heights and line width are scaled here, before
      // KreisAlsEllipse copies them into each arc.
      e.ZStart *= f.z;
      e.aCenterZE *= f.z;
      if (e.LWidth != 0) e.LWidth *= m;
      KreisAlsEllipse(neu, e, f);
      continue;
    }
    if (!(e.Kind == dxfText && ohneText)) dehne(e);
    neu.push_back(std::move(e));
  }
  liste = std::move(neu);
}

// Turns the list by winkelDreh degrees counter-clockwise about (x0, y0); z stays. About the
// origin, 90 degrees take (1, 0) to (0, 1).
void TDxfCanvas::DreheFDrawList(TDxfEntityList& liste, double x0, double y0, double winkelDreh) const {
  const double c = std::cos(winkelDreh * RadProGrad), s = std::sin(winkelDreh * RadProGrad);
  auto drehe = [&](TXYZPoint& p) {
    const double dx = p.x - x0, dy = p.y - y0;
    p.x = x0 + dx * c - dy * s;
    p.y = y0 + dx * s + dy * c;
  };
  for (TIntDxfEntity& e : liste) {
    switch (e.Kind) {
    case dxfCircle:
    case dxfArc:
      drehe(e.Point1);
      // Both angles move by the same amount, so the sweep and the direction of travel stay the
      // same.
      e.BegAngle() = AngleAdd(e.BegAngle(), winkelDreh);
      e.EndAngle() = AngleAdd(e.EndAngle(), winkelDreh);
      break;
    case dxfLine:
      drehe(e.Point1);
      drehe(e.Point2);
      break;
    case dxfPoint: drehe(e.Point1); break;
    case dxfText:
      drehe(e.Point1);
      drehe(e.Point2);
      // Read back from the text after both of its points have been turned, so the stored angle
      // agrees with them.
      e.Zahl3 = EntityStartAngle(e);
      break;
    }
  }
}
