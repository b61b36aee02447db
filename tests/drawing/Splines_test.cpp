/*
 * Tests the NURBS curve against known end points, an independent basis formula and its error
 * messages. Kurve builds a curve with open uniform knots and equal weights, which the tests then
 * change knot by knot or weight by weight. Basis computes the expected points without the class
 * under test, and Meldung turns an exception into its text for comparison.
 */
#include "drawing/Splines.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

TsdNurbs3D Kurve(const std::vector<TsdPoint3D>& punkte, int grad) {
  TsdNurbs3D k;
  // SetN takes the highest point index, not the count. It and the degree come before
  // MakeOpenUniform because both fix the number of knots: points + degree + 1, so 4 points of
  // degree 2 have 7.
  k.SetN(int(punkte.size()) - 1);
  k.SetDegree(grad);
  k.Axis().MakeOpenUniform();
  for (int i = 0; i < int(punkte.size()); ++i) {
    k.SetControlPoint(i, punkte[size_t(i)]);
    k.SetWeight(i, 1);
  }
  return k;
}

// Textbook Cox-de Boor over the whole knot vector, half-open spans; the
// reference for points away from the knots.
double Basis(const std::vector<double>& t, int i, int p, double u) {
  if (p == 0) return t[size_t(i)] <= u && u < t[size_t(i + 1)] ? 1 : 0;
  double w = 0;
  // Repeated knots make these widths 0. Such a term counts as 0 and is skipped, which avoids
  // dividing by zero.
  const double n1 = t[size_t(i + p)] - t[size_t(i)], n2 = t[size_t(i + p + 1)] - t[size_t(i + 1)];
  if (n1 > 0) w += (u - t[size_t(i)]) / n1 * Basis(t, i, p - 1, u);
  if (n2 > 0) w += (t[size_t(i + p + 1)] - u) / n2 * Basis(t, i + 1, p - 1, u);
  return w;
}

std::string Meldung(const std::function<void()>& f) {
  try {
    f();
  } catch (const TsdSplineFehler& e) {
    return e.what();
  }
  // An empty result means nothing was thrown. Exceptions of other types pass through and fail the
  // test.
  return {};
}

} // namespace

TEST(Splines, OpenUniformKnotsClampTheCurveToItsEndPoints) {
  TsdNurbs3D k = Kurve({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}}, 2);
  std::vector<double> knoten;
  for (int i = 0; i < k.Axis().KnotCount(); ++i) knoten.push_back(k.Axis().GetKnotVector(i));
  EXPECT_EQ(knoten, (std::vector<double>{0, 0, 0, 1, 2, 2, 2}));
  // The curve runs from 0 to 2, the first and last knot, each repeated degree + 1 = 3 times.
  const TsdPoint3D a = k.SplinePoint(0), e = k.SplinePoint(2), vor = k.SplinePoint(-5), nach = k.SplinePoint(9);
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(e.x, 4);
  EXPECT_EQ(e.y, 0);
  EXPECT_EQ(vor.x, 0); // clamped into the first span
  EXPECT_EQ(nach.x, 4);
}

TEST(Splines, PointsEqualTheBasisFormulaAndTheWeightedMeanAtInnerKnots) {
  const std::vector<TsdPoint3D> p = {{0, 0, 0}, {10, 20, 1}, {25, -5, 2}, {40, 15, 0}, {55, 0, 3}, {60, 30, 1}};
  TsdNurbs3D k = Kurve(p, 3);
  const std::vector<double> t = {0, 0, 0, 0, 0.2, 1.1, 3, 3, 3, 3}; // uneven inner knots
  for (int i = 0; i < int(t.size()); ++i) k.Axis().SetKnotVector(i, t[size_t(i)]);
  // Stops short of 3: with half-open spans every basis value is 0 at the last knot, so the
  // reference would give the origin there.
  for (double u : {0.05, 0.2, 0.7, 1.1, 1.9, 2.99}) {
    TsdPoint3D soll;
    for (int i = 0; i < int(p.size()); ++i) {
      const double b = Basis(t, i, 3, u);
      soll.x += b * p[size_t(i)].x;
      soll.y += b * p[size_t(i)].y;
      soll.z += b * p[size_t(i)].z;
    }
    const TsdPoint3D ist = k.SplinePoint(u);
    EXPECT_NEAR(ist.x, soll.x, 1e-12) << u;
    EXPECT_NEAR(ist.y, soll.y, 1e-12) << u;
    EXPECT_NEAR(ist.z, soll.z, 1e-12) << u;
  }
}

TEST(Splines, EqualWeightsGiveThePolynomialCurveAndPolynomialModeIgnoresWeights) {
  TsdNurbs3D k = Kurve({{0, 0, 0}, {5, 8, 0}, {9, -3, 0}, {14, 4, 0}, {20, 0, 0}}, 3);
  // A weight shared by all points cancels out between the weighted sum and its divisor, so 2.5
  // must give the same curve as polynomial mode.
  for (int i = 0; i <= k.N(); ++i) k.SetWeight(i, 2.5);
  const TsdPoint3D rational = k.SplinePoint(0.8);
  k.SetMode(nmPolynomial);
  const TsdPoint3D polynom = k.SplinePoint(0.8);
  EXPECT_NEAR(rational.x, polynom.x, 1e-12);
  EXPECT_NEAR(rational.y, polynom.y, 1e-12);
  k.SetWeight(2, 40);
  EXPECT_NEAR(k.SplinePoint(0.8).y, polynom.y, 1e-12);
  k.SetMode(nmRational);
  // Point 2 lies at y = -3 and now weighs 16 times as much as the others, so the curve drops
  // towards it.
  EXPECT_LT(k.SplinePoint(0.8).y, polynom.y - 1); // the heavy point pulls the curve
}

TEST(Splines, InvalidSettingsRaiseTheirMessages) {
  TsdNurbs3D k;
  EXPECT_EQ(Meldung([&] { k.SetDegree(0); }), "Invalid degree (must be D >= 1)");
  EXPECT_EQ(Meldung([&] { k.SetDegree(-2); }), "Invalid degree (must be D >= 1)");
  // Above order 26 the knots and the work per point only cost; 2^31 - 1 would overflow the order.
  for (const int grad : {26, 1000000000, 2147483647})
    EXPECT_EQ(Meldung([&] { k.SetDegree(grad); }), "Invalid degree (must be D <= 25)") << grad;
  EXPECT_NO_THROW(k.SetDegree(25));
  k.SetN(3);
  EXPECT_EQ(Meldung([&] { k.SetN(0); }), "Invalid N value (must be N >= 1)");
  TsdNurbs3D g = Kurve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}, 2);
  // Four points of degree 2 have knots 0 to 6, so 7 is the first index outside.
  EXPECT_EQ(Meldung([&] { g.Axis().SetKnotVector(7, 1); }), "Invalid knot index");
  g.Axis().SetKnotVector(3, 0.5);
  g.Axis().SetKnotVector(2, 1); // 0, 0, 1, 0.5, ...
  // Setting a knot doesn't check the order, which lets a vector be rewritten one value at a time.
  // The falling step from 1 to 0.5 is reported only when a point is computed.
  EXPECT_EQ(Meldung([&] { g.SplinePoint(0.3); }), "Invalid knot value");
  EXPECT_THROW(g.SetControlPoint(4, {}), std::out_of_range);
}
