// The drawings that ezdxf wrote, read by us and compared with what ezdxf
// itself makes of them: virtual entities of block references and polylines,
// points of ellipses and splines, bounding boxes and texts.
#include "DxfTestHilfen.h"
#include "drawing/DxfGeometrie.h"
#include "drawing/Splines.h"
#include "support/TestHelpers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <gtest/gtest.h>

using namespace dxf;

namespace {

// Tolerance in drawing units for values that must agree with ezdxf apart from rounding. Curves
// approximated by arcs get a wider one.
constexpr double Genau = 1e-6;

// Picks the fixture cases of one kind. An empty selection counts as a failure, because the loops
// over the cases would otherwise run zero times and the test would pass without checking anything.
// EXPECT is used since ASSERT cannot leave a function that returns a value.
QJsonArray Faelle(const QString& art) {
  QFile f(QStringLiteral(DXF_FIXTURES "/faelle.json"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "Fixtures fehlen: " DXF_FIXTURES;
  QJsonArray auswahl;
  for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array())
    if (v[u"art"].toString() == art) auswahl.append(v);
  EXPECT_FALSE(auswahl.isEmpty()) << art.toStdString();
  return auswahl;
}

TXYZPoint Punkt(const QJsonValue& v) { return {v[0].toDouble(), v[1].toDouble(), 0}; }

void Lade(TestCanvas& c, const QJsonValue& fall) {
  LadeOk(c, LeseDatei(QStringLiteral(DXF_FIXTURES "/") + fall[u"datei"].toString()));
}

// Direction of travel does not matter for a comparison of shapes.
bool GleicheEnden(const TXYZPoint& a, const TXYZPoint& b, const TXYZPoint& c, const TXYZPoint& d, double tol) {
  return (Abstand(a, c) < tol && Abstand(b, d) < tol) || (Abstand(a, d) < tol && Abstand(b, c) < tol);
}

// Tests the distance from the centre first, then whether the direction of p lies within the sweep.
// With BegAngle 350 and EndAngle 10 the sweep is 20; a point at 5 degrees is 15 degrees past the
// start and so lies on the arc.
bool LiegtAufBogen(const TIntDxfEntity& a, const TXYZPoint& p, double tol) {
  if (std::abs(Abstand(a.aCenter(), p) - a.aRadius()) > tol) return false;
  if (a.Kind == dxfCircle) return true;
  const double w = Richtung(a.aCenter(), p);
  const double bis = ArcSweep(a.BegAngle(), a.EndAngle());
  // Adding 720 keeps the operand of fmod positive, as fmod would otherwise return a negative
  // remainder.
  double ab = std::fmod(w - a.BegAngle() + 720, 360.0);
  // A point a hair before the start gives almost 360 instead of 0, hence the second condition. The
  // end distances help small radii, where the length tolerance spans a wider angle than 1e-6
  // degrees: at radius 1 about 6e-5 degrees.
  return ab <= bis + 1e-6 || 360 - ab < 1e-6 || Abstand(p, EntityStartPoint(a)) < tol || Abstand(p, EntityEndPoint(a)) < tol;
}

// Returns an empty string for a match and otherwise the reason. This lets a test print the
// difference through EXPECT_EQ or use the function as a plain yes or no when searching.
std::string Passt(const TIntDxfEntity& e, const QJsonValue& soll) {
  const QString typ = soll[u"typ"].toString();
  if (typ == u"POINT") {
    if (e.Kind != dxfPoint) return "kein Punkt";
    return Abstand(e.Point1, Punkt(soll[u"punkte"][0])) < Genau ? "" : "anderer Punkt";
  }
  if (typ == u"LINE") {
    if (e.Kind != dxfLine) return "keine Linie";
    const QJsonArray p = soll[u"punkte"].toArray();
    return GleicheEnden(e.Point1, e.Point2, Punkt(p[0]), Punkt(p[1]), Genau) ? "" : "andere Linienenden";
  }
  // Types other than POINT, LINE and CIRCLE are compared as arcs from here on.
  const bool kreis = typ == u"CIRCLE";
  if (e.Kind != (kreis ? dxfCircle : dxfArc)) return "falsche Art";
  if (Abstand(e.aCenter(), Punkt(soll[u"mitte"])) > Genau) return "anderer Mittelpunkt";
  if (std::abs(e.aRadius() - soll[u"r"].toDouble()) > Genau) return "anderer Radius";
  if (kreis) return "";
  const QJsonArray p = soll[u"punkte"].toArray();
  if (!GleicheEnden(EntityStartPoint(e), EntityEndPoint(e), Punkt(p.first()), Punkt(p.last()), Genau))
    return "andere Bogenenden";
  // Ends, centre and radius do not settle which way the arc runs: a quarter and the remaining
  // three quarters share all of them. The points between the ends tell the two apart.
  for (const QJsonValue& q : p)
    if (!LiegtAufBogen(e, Punkt(q), Genau)) return "Bogen läuft anders herum";
  return "";
}

// Smallest distance from p to any link of the chain. An empty chain leaves 1e300, which exceeds
// every tolerance used here. Entities that are not lines are treated as arcs.
double AbstandZurKette(const TDxfEntityList& kette, const TXYZPoint& p) {
  double best = 1e300;
  for (const TIntDxfEntity& e : kette) {
    if (e.Kind == dxfLine) {
      const double l = Abstand(e.Point1, e.Point2);
      // t is the foot of the perpendicular as a fraction of the line. For (0,0) to (10,0) and p =
      // (3,4) it is 30 / 100 = 0.3, giving distance 4. A line without length uses t = 0 to avoid
      // dividing by zero.
      double t = l > 0 ? ((p.x - e.Point1.x) * (e.Point2.x - e.Point1.x) + (p.y - e.Point1.y) * (e.Point2.y - e.Point1.y)) / (l * l) : 0;
      // Beyond an end the nearest point is the end itself: p = (13,4) gives t = 1.3, cut to 1, and
      // distance 5.
      t = std::clamp(t, 0.0, 1.0);
      best = std::min(best, Abstand(p, {e.Point1.x + t * (e.Point2.x - e.Point1.x), e.Point1.y + t * (e.Point2.y - e.Point1.y), 0}));
    } else {
      const double w = Richtung(e.aCenter(), p);
      const double ab = std::fmod(w - e.BegAngle() + 720, 360.0);
      // The radial distance counts only inside the sweep; elsewhere the circle is not drawn and
      // the nearer end decides.
      if (ab <= ArcSweep(e.BegAngle(), e.EndAngle())) best = std::min(best, std::abs(Abstand(e.aCenter(), p) - e.aRadius()));
      best = std::min({best, Abstand(p, EntityStartPoint(e)), Abstand(p, EntityEndPoint(e))});
    }
  }
  return best;
}

// Treats the points as an open polyline and reuses the line case of AbstandZurKette for each side.
// The last point is not joined to the first, and fewer than two points give 1e300.
double AbstandZumPolygon(const std::vector<TXYZPoint>& poly, const TXYZPoint& p) {
  double best = 1e300;
  for (size_t i = 0; i + 1 < poly.size(); ++i) {
    TIntDxfEntity l = NewDxfEntity(dxfLine);
    l.Point1 = poly[i];
    l.Point2 = poly[i + 1];
    best = std::min(best, AbstandZurKette({l}, p));
  }
  return best;
}

// Both ways: every curve point of ezdxf near our chain, every point of our chain near the curve.
void VergleicheKette(const TDxfEntityList& kette, const QJsonValue& fall) {
  const double tol = fall[u"toleranz"].toDouble();
  std::vector<TXYZPoint> kurve;
  for (const QJsonValue& p : fall[u"punkte"].toArray()) kurve.push_back(Punkt(p));
  // Largest deviations in the two directions. A gap or an early end of the chain shows up in hin,
  // a stray link away from the curve in zurueck; neither measure alone would notice both.
  double hin = 0, zurueck = 0;
  for (const TXYZPoint& p : kurve) hin = std::max(hin, AbstandZurKette(kette, p));
  for (const TIntDxfEntity& e : kette) {
    // Nine samples per link, from i = 0 at its start to i = 8 at its end, so the joints are
    // included.
    for (int i = 0; i <= 8; ++i) {
      TXYZPoint q;
      if (e.Kind == dxfLine) q = {e.Point1.x + (e.Point2.x - e.Point1.x) * i / 8, e.Point1.y + (e.Point2.y - e.Point1.y) * i / 8, 0};
      else q = PunktAufKreis(e.aCenter(), e.aRadius(), e.BegAngle() + ArcSweep(e.BegAngle(), e.EndAngle()) * i / 8);
      zurueck = std::max(zurueck, AbstandZumPolygon(kurve, q));
    }
  }
  EXPECT_LT(hin, tol) << fall[u"datei"].toString().toStdString();
  EXPECT_LT(zurueck, tol) << fall[u"datei"].toString().toStdString();
}

} // namespace

TEST(DxfEzdxf, BlockReferencesAndPolylinesGiveEzdxfsVirtualEntities) {
  for (const QJsonValue& fall : Faelle(u"primitive"_qs)) {
    SCOPED_TRACE(fall[u"datei"].toString().toStdString());
    TestCanvas c;
    Lade(c, fall);
    const QJsonArray soll = fall[u"primitive"].toArray();
    // Must stop the test on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(c.FDrawList.size(), size_t(soll.size()));
    // Marks drawn entities already matched, so that two equal expected primitives need two drawn
    // ones.
    std::vector<bool> benutzt(c.FDrawList.size());
    for (int i = 0; i < soll.size(); ++i) {
      if (!fall[u"beliebigeReihenfolge"].toBool()) {
        EXPECT_EQ(Passt(c.FDrawList[size_t(i)], soll[i]), "") << "Primitiv " << i;
        continue;
      }
      bool gefunden = false;
      for (size_t j = 0; j < c.FDrawList.size() && !gefunden; ++j)
        if (!benutzt[j] && Passt(c.FDrawList[j], soll[i]).empty()) benutzt[j] = gefunden = true;
      EXPECT_TRUE(gefunden) << "Primitiv " << i;
    }
  }
}

TEST(DxfEzdxf, EllipseArcsStartAndEndOnTheCurveAndFollowIt) {
  for (const QJsonValue& fall : Faelle(u"kurve"_qs)) {
    SCOPED_TRACE(fall[u"datei"].toString().toStdString());
    TestCanvas c;
    Lade(c, fall);
    ASSERT_FALSE(c.FDrawList.empty());
    // The ellipse is drawn as several entities but counted once as read.
    EXPECT_EQ(c.F_ELLIPSECount, 1);
    EXPECT_TRUE(GleicheEnden(EntityStartPoint(c.FDrawList.front()), EntityEndPoint(c.FDrawList.back()),
                             Punkt(fall[u"start"]), Punkt(fall[u"ende"]), Genau));
    // The chain as a whole may run either way, but its links must be stored in order, each
    // beginning where the one before ended.
    for (size_t i = 1; i < c.FDrawList.size(); ++i)
      EXPECT_LT(Abstand(EntityEndPoint(c.FDrawList[i - 1]), EntityStartPoint(c.FDrawList[i])), Genau) << i;
    VergleicheKette(c.FDrawList, fall);
  }
}

TEST(DxfEzdxf, SplinePointsEqualEzdxfsAndTheDrawnChainFollowsTheCurve) {
  for (const QJsonValue& fall : Faelle(u"spline"_qs)) {
    SCOPED_TRACE(fall[u"datei"].toString().toStdString());
    const QJsonArray cp = fall[u"kontrollpunkte"].toArray(), knoten = fall[u"knoten"].toArray(),
                     gewichte = fall[u"gewichte"].toArray();
    TsdNurbs3D k;
    // SetN takes the highest index, not the count: four control points give 3.
    k.SetN(int(cp.size()) - 1);
    k.SetDegree(fall[u"grad"].toInt());
    for (int i = 0; i < knoten.size(); ++i) k.Axis().SetKnotVector(i, knoten[i].toDouble());
    for (int i = 0; i < cp.size(); ++i) {
      k.SetControlPoint(i, {cp[i][0].toDouble(), cp[i][1].toDouble(), 0});
      // Without weights in the fixture, weight 1 throughout makes it an ordinary, non-rational
      // spline.
      k.SetWeight(i, gewichte.isEmpty() ? 1.0 : gewichte[i].toDouble());
    }
    // Each row holds the parameter u followed by the x and y that ezdxf computed for it.
    for (const QJsonValue& a : fall[u"auswertung"].toArray()) {
      const TsdPoint3D p = k.SplinePoint(a[0].toDouble());
      EXPECT_NEAR(p.x, a[1].toDouble(), Genau) << "u = " << a[0].toDouble();
      EXPECT_NEAR(p.y, a[2].toDouble(), Genau) << "u = " << a[0].toDouble();
    }

    TestCanvas c;
    Lade(c, fall);
    ASSERT_FALSE(c.FDrawList.empty());
    EXPECT_LT(Abstand(EntityStartPoint(c.FDrawList.front()), Punkt(fall[u"start"])), Genau);
    // The end is held to 0.02 only, whereas the start must agree within Genau.
    EXPECT_LT(Abstand(EntityEndPoint(c.FDrawList.back()), Punkt(fall[u"ende"])), 0.02);
    VergleicheKette(c.FDrawList, fall);
  }
}

TEST(DxfEzdxf, ExtentsEqualEzdxfsBoundingBox) {
  for (const QJsonValue& fall : Faelle(u"extents"_qs)) {
    TestCanvas c;
    Lade(c, fall);
    EXPECT_NEAR(c.FMinMappingExtentEntity.x, fall[u"min"][0].toDouble(), Genau);
    EXPECT_NEAR(c.FMinMappingExtentEntity.y, fall[u"min"][1].toDouble(), Genau);
    EXPECT_NEAR(c.FMaxMappingExtentEntity.x, fall[u"max"][0].toDouble(), Genau);
    EXPECT_NEAR(c.FMaxMappingExtentEntity.y, fall[u"max"][1].toDouble(), Genau);
    // FMinMappingExtent adds a border of 2 units around the bare box of the entities checked
    // above.
    EXPECT_NEAR(c.FMinMappingExtent.x, fall[u"min"][0].toDouble() - 2, Genau);
  }
}

TEST(DxfEzdxf, TextsInWindows1252AndInUtf8ReadTheSame) {
  for (const QJsonValue& fall : Faelle(u"texte"_qs)) {
    SCOPED_TRACE(fall[u"datei"].toString().toStdString());
    TestCanvas c;
    Lade(c, fall);
    const QJsonArray soll = fall[u"texte"].toArray();
    ASSERT_EQ(c.FDrawList.size(), size_t(soll.size()));
    // Compared as decoded strings, so bytes read with the wrong encoding show up as different
    // characters.
    for (int i = 0; i < soll.size(); ++i) EXPECT_EQ(c.FDrawList[size_t(i)].Text, soll[i].toString());
  }
}

namespace {
// Where p lies against the ellipse: 0 on it (the implicit equation, in units of the minor axis).
double EllipsenAbweichung(const QJsonValue& el, const TXYZPoint& p) {
  const TXYZPoint m = Punkt(el[u"mitte"]), a = Punkt(el[u"achse"]);
  const double haupt = std::hypot(a.x, a.y), neben = haupt * el[u"verhaeltnis"].toDouble();
  const double ux = a.x / haupt, uy = a.y / haupt;
  const double dx = p.x - m.x, dy = p.y - m.y;
  // Turns p into the axes of the ellipse and divides by the half axes, so that u² + v² = 1 on the
  // curve. With half axes 10 and 5, the point (0,6) gives v = 1.2 and a result of 0.2 * 5 = 1. Off
  // the minor axis this is a measure of deviation, not the true distance: (11,0) gives 0.5.
  const double u = (dx * ux + dy * uy) / haupt, v = (-dx * uy + dy * ux) / neben;
  return std::abs(std::sqrt(u * u + v * v) - 1) * neben;
}
} // namespace

TEST(DxfEzdxf, UnequalBlockScaleTurnsCirclesAndArcsIntoEzdxfsEllipses) {
  for (const QJsonValue& fall : Faelle(u"ellipsen"_qs)) {
    SCOPED_TRACE(fall[u"datei"].toString().toStdString());
    TestCanvas c;
    Lade(c, fall);
    const QJsonArray ellipsen = fall[u"ellipsen"].toArray();
    // More entities than ellipses means that at least one ellipse was split into several arcs.
    ASSERT_GT(c.FDrawList.size(), size_t(ellipsen.size()));
    // Every end of every arc drawn lies on one of ezdxf's ellipses.
    for (const TIntDxfEntity& e : c.FDrawList) {
      ASSERT_EQ(e.Kind, dxfArc);
      for (const TXYZPoint& p : {EntityStartPoint(e), EntityEndPoint(e)}) {
        double best = 1e300;
        for (const QJsonValue& el : ellipsen) best = std::min(best, EllipsenAbweichung(el, p));
        EXPECT_LT(best, Genau) << p.x << ", " << p.y;
      }
    }
    // The partial ellipse starts and ends where ezdxf's does, and the arcs follow each curve.
    for (const QJsonValue& el : ellipsen) {
      // The drawn list does not tell which arc came from which ellipse, so arcs are assigned by
      // both their ends lying on the curve.
      TDxfEntityList kette;
      for (const TIntDxfEntity& e : c.FDrawList)
        if (EllipsenAbweichung(el, EntityStartPoint(e)) < Genau && EllipsenAbweichung(el, EntityEndPoint(e)) < Genau)
          kette.push_back(e);
      ASSERT_FALSE(kette.empty());
      if (!el[u"voll"].toBool()) {
        // Either end of any arc in the chain may hit the start or the end point, so the direction
        // of travel is left open.
        bool start = false, ende = false;
        for (const TIntDxfEntity& e : kette)
          for (const TXYZPoint& p : {EntityStartPoint(e), EntityEndPoint(e)}) {
            start = start || Abstand(p, Punkt(el[u"start"])) < Genau;
            ende = ende || Abstand(p, Punkt(el[u"ende"])) < Genau;
          }
        EXPECT_TRUE(start && ende);
      }
      // Arc ends lie on the ellipse, but between them an arc only approximates it, hence the wide
      // tolerance of 0.1.
      for (const QJsonValue& q : el[u"punkte"].toArray()) EXPECT_LT(AbstandZurKette(kette, Punkt(q)), 0.1);
    }
  }
}

TEST(DxfEzdxf, SplineOfFitPointsOnlyRunsThroughEveryFitPointOnEzdxfsCurve) {
  for (const QJsonValue& fall : Faelle(u"stuetzpunkte"_qs)) {
    SCOPED_TRACE(fall[u"datei"].toString().toStdString());
    TestCanvas c;
    Lade(c, fall);
    ASSERT_FALSE(c.FDrawList.empty());
    EXPECT_EQ(c.F_SPLINECount, 1);
    const QJsonArray stuetz = fall[u"stuetz"].toArray();
    // Fit points must be met within Genau, much closer than an approximation between them would
    // need to be.
    for (const QJsonValue& p : stuetz) EXPECT_LT(AbstandZurKette(c.FDrawList, Punkt(p)), Genau);
    EXPECT_LT(Abstand(EntityStartPoint(c.FDrawList.front()), Punkt(stuetz.first())), Genau);
    // The curve CAD programs and ezdxf interpolate, not just any smooth one.
    VergleicheKette(c.FDrawList, fall);
    // A chain of short lines could also meet the tolerance; at least one real arc is required.
    EXPECT_TRUE(std::any_of(c.FDrawList.begin(), c.FDrawList.end(), [](const TIntDxfEntity& e) { return e.Kind == dxfArc; }));
  }
}
