/*
 * Evaluates points on B-spline and NURBS curves: the axis finds the knot span holding u and the
 * basis values there, and gewichtetesMittel averages the control points with them. Degree and N
 * come first, since they size the knot vector; knots, points and weights are filled afterwards. A
 * new size or a knot set singly clears FIsValid, and the next evaluation checks the knots again.
 */
#include "drawing/Splines.h"

#include <algorithm>

namespace {
constexpr double KnotenNull = 1e-16; // knot spans shorter than this count as empty
const char* const FehlerGrad = "Invalid degree (must be D >= 1)";
const char* const FehlerGradGross = "Invalid degree (must be D <= 25)";
const char* const FehlerN = "Invalid N value (must be N >= 1)";
const char* const FehlerIndex = "Invalid knot index";
const char* const FehlerKnoten = "Invalid knot value";
} // namespace

void TsdBSplineAxis::groesseAnpassen() {
  // FN + 1 points of order FD need FN + FD + 1 knots: N = 3 and degree 3 (FD = 4) give 8. When the
  // vector grows, old knots stay and new ones are 0.
  FKnots.resize(size_t(FN) + size_t(FD) + 1, 0.0);
  FIsValid = false;
}

void TsdBSplineAxis::SetDegree(int value) {
  if (value == FD - 1) return;
  if (value <= 0) throw TsdSplineFehler(FehlerGrad);
  if (value > TsdBSplineAxis::MaxGrad) throw TsdSplineFehler(FehlerGradGross);
  FD = value + 1;
  groesseAnpassen();
}

void TsdBSplineAxis::SetN(int value) {
  if (value == FN) return;
  if (value <= 0) throw TsdSplineFehler(FehlerN);
  FN = value;
  groesseAnpassen();
}

double TsdBSplineAxis::GetKnotVector(int k) const {
  if (k < 0 || k >= int(FKnots.size())) throw TsdSplineFehler(FehlerIndex);
  return FKnots[size_t(k)];
}

void TsdBSplineAxis::SetKnotVector(int k, double value) {
  if (k < 0 || k >= int(FKnots.size())) throw TsdSplineFehler(FehlerIndex);
  FKnots[size_t(k)] = value;
  FIsValid = false;
}

// N = 4 and D = 3 give 0 0 0 1 2 3 3 3; the D-fold end knots make the curve start and end on its
// outer control points.
void TsdBSplineAxis::MakeOpenUniform() {
  for (int j = 0; j < int(FKnots.size()); ++j) {
    if (j < FD) FKnots[size_t(j)] = 0;
    else if (j <= FN) FKnots[size_t(j)] = j - FD + 1;
    else FKnots[size_t(j)] = FN - FD + 2;
  }
}

void TsdBSplineAxis::ValidateAxis() {
  if (FIsValid) return;
  if (FN <= 0) throw TsdSplineFehler(FehlerN);
  if (FD <= 1) throw TsdSplineFehler(FehlerGrad);
  // Repeated knots are allowed, a falling value is not; FindSpan's clamp and binary search depend
  // on this order.
  for (size_t i = 0; i + 1 < FKnots.size(); ++i)
    if (FKnots[i] > FKnots[i + 1]) throw TsdSplineFehler(FehlerKnoten);
  FIsValid = true;
}

int TsdBSplineAxis::FindSpan(double& u) const {
  const int m = int(FKnots.size()) - 1;
  if (m < 1) return -1;
  u = std::clamp(u, FKnots.front(), FKnots.back());
  // On knots 0 0 0 1 2 3 3 3, u = 1 gives span 3, and u = 3 is stepped back from 6 to 4, the span
  // 2..3. If all knots are equal, -1 comes out.
  int j = int(std::upper_bound(FKnots.begin(), FKnots.end(), u) - FKnots.begin()) - 1;
  if (j >= m) { // u is the last knot: the last span that is not empty
    j = m - 1;
    while (j >= 0 && FKnots[size_t(j + 1)] - FKnots[size_t(j)] <= KnotenNull) --j;
  }
  return j;
}

void TsdBSplineAxis::BasisFunktionen(int span, double u, std::vector<double>& werte, int& erster) const {
  const int p = FD - 1, m = int(FKnots.size()) - 1, j = span;
  // n[i - (j - p)] holds N(i, r) for i = j - p .. j while the order rises.
  werte.assign(size_t(p + 1), 0.0);
  erster = j - p;
  if (j < 0) return;
  werte[size_t(p)] = 1.0;
  const auto t = [&](int i) { return FKnots[size_t(i)]; };
  // Each round raises the order by one from neighbouring values. In a span 1..2 with p = 1, u =
  // 1.25 gives 0.75 and 0.25.
  for (int r = 1; r <= p; ++r) {
    for (int i = j - r; i <= j; ++i) {
      double wert = 0;
      if (i >= 0 && i + r + 1 <= m) {
        const double links = i >= j - r + 1 ? werte[size_t(i - erster)] : 0.0;
        const double rechts = i + 1 <= j ? werte[size_t(i + 1 - erster)] : 0.0;
        const double nl = t(i + r) - t(i), nr = t(i + r + 1) - t(i + 1);
        // Repeated knots make the divisor zero; the term then counts as 0.
        if (nl > KnotenNull && links > 0) wert += links * (u - t(i)) / nl;
        if (nr > KnotenNull && rechts > 0) wert += rechts * (t(i + r + 1) - u) / nr;
      }
      // ascending i reads only entries not yet overwritten in this round
      werte[size_t(i - erster)] = wert;
    }
  }
  for (int i = erster; i <= j; ++i)
    if (i < 0 || i > FN) werte[size_t(i - erster)] = 0;
}

double TsdBSplineAxis::BlendValue(int k, double u) {
  ValidateAxis();
  if (k < 0 || k > FN) throw TsdSplineFehler(FehlerIndex);
  const int span = FindSpan(u);
  std::vector<double> werte;
  int erster = 0;
  BasisFunktionen(span, u, werte, erster);
  if (k < erster || k >= erster + int(werte.size())) return 0;
  return std::min(1.0, werte[size_t(k - erster)]);
}

void TsdBSpline3D::SetN(int value) {
  if (value == FAxis.N()) return;
  FAxis.SetN(value);
  // The call is virtual, so a TsdNurbs3D resizes its weights along with its points.
  SetPointCount(FAxis.N());
}

void TsdBSpline3D::SetPointCount(int n) { FPoints.resize(size_t(n + 1)); }

TsdPoint3D TsdBSpline3D::gewichtetesMittel(double u, const std::vector<double>* gewichte) {
  FAxis.ValidateAxis();
  const double uAnfang = FAxis.GetKnotVector(0);
  const int span = FAxis.FindSpan(u);
  int erster = 0;
  FAxis.BasisFunktionen(span, u, m_basis, erster);
  TsdPoint3D p;
  double summe = 0;
  for (int k = 0; k < int(m_basis.size()); ++k) {
    const int i = erster + k;
    if (i < 0 || i > N()) continue;
    const double b = m_basis[size_t(k)] * (gewichte ? gewichte->at(size_t(i)) : 1.0);
    if (b <= 0) continue;
    const TsdPoint3D& q = FPoints.at(size_t(i));
    p.x += b * q.x;
    p.y += b * q.y;
    p.z += b * q.z;
    summe += b;
  }
  // Dividing by the sum makes the rational form: basis values of 0.5 each with weights 1 and 3
  // give shares of 0.25 and 0.75.
  if (summe > 0) {
    p.x /= summe;
    p.y /= summe;
    p.z /= summe;
    return p;
  }
  // Reached when no point contributed, as with weights still at 0: the start gives the first
  // control point, any other u the one with the span's index.
  if (u == uAnfang) return FPoints.at(0);
  return FPoints.at(size_t(std::clamp(span, 0, N())));
}

TsdPoint3D TsdBSpline3D::SplinePoint(double u) { return gewichtetesMittel(u, nullptr); }

void TsdNurbs3D::SetPointCount(int n) {
  TsdBSpline3D::SetPointCount(n);
  FWeights.resize(size_t(n + 1), 0.0);
}

TsdPoint3D TsdNurbs3D::SplinePoint(double u) {
  return FMode == nmPolynomial ? TsdBSpline3D::SplinePoint(u) : RationalSplinePoint(u);
}

TsdPoint3D TsdNurbs3D::RationalSplinePoint(double u) { return gewichtetesMittel(u, &FWeights); }
