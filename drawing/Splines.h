#pragma once
// Points of B-spline and rational B-spline (NURBS) curves in three dimensions.
// Evaluation uses only the basis functions that are non-zero on the span of
// the parameter (Cox-de Boor on one span), normalised by their sum.
#include <stdexcept>
#include <vector>

struct TsdPoint3D {
  double x = 0, y = 0, z = 0;
};

enum TsdNurbsMode { nmRational, nmPolynomial };

class TsdSplineFehler : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TsdBSplineAxis {
public:
  // The highest degree CAD programs write (order 26); the knot vector and the
  // work per point grow with the degree, so a larger one is refused.
  static constexpr int MaxGrad = 25;

  virtual ~TsdBSplineAxis() = default;

  int Degree() const { return FD - 1; }
  void SetDegree(int value);
  int N() const { return FN; }
  void SetN(int value);
  int D() const { return FD; }

  double GetKnotVector(int k) const;
  void SetKnotVector(int k, double value);
  int KnotCount() const { return int(FKnots.size()); }
  // Clamped uniform knots: D zeros, 1..N-D+1, D times N-D+2.
  void MakeOpenUniform();

  virtual void ValidateAxis();
  // Value of basis function k at u (u is clamped into the knot range).
  virtual double BlendValue(int k, double u);

  // Index of the non-empty knot span holding u; clamps u into the knot range.
  int FindSpan(double& u) const;
  // Values of the basis functions that are non-zero on that span, for the
  // control points first..first+count-1 (indices below 0 or above N are left out).
  void BasisFunktionen(int span, double u, std::vector<double>& werte, int& erster) const;

private:
  void groesseAnpassen();
  int FD = 0;
  int FN = 0;
  bool FIsValid = false;
  std::vector<double> FKnots;
};

class TsdBSpline3D {
public:
  TsdBSpline3D() = default;
  virtual ~TsdBSpline3D() = default;

  TsdBSplineAxis& Axis() { return FAxis; }
  const TsdBSplineAxis& Axis() const { return FAxis; }
  int Degree() const { return FAxis.Degree(); }
  void SetDegree(int value) { FAxis.SetDegree(value); }
  int N() const { return FAxis.N(); }
  void SetN(int value);
  double UMin() const { return FAxis.GetKnotVector(0); }
  double UMax() const { return FAxis.GetKnotVector(FAxis.N() + FAxis.D()); }

  TsdPoint3D GetControlPoint(int k) const { return FPoints.at(k); }
  void SetControlPoint(int k, const TsdPoint3D& p) { FPoints.at(k) = p; }

  virtual void SetPointCount(int n);
  virtual TsdPoint3D SplinePoint(double u);

protected:
  TsdPoint3D gewichtetesMittel(double u, const std::vector<double>* gewichte);
  TsdBSplineAxis FAxis;
  std::vector<TsdPoint3D> FPoints;
  std::vector<double> m_basis; // scratch, one allocation per curve
};

class TsdNurbs3D : public TsdBSpline3D {
public:
  TsdNurbsMode Mode() const { return FMode; }
  void SetMode(TsdNurbsMode m) { FMode = m; }
  double GetWeight(int k) const { return FWeights.at(k); }
  void SetWeight(int k, double w) { FWeights.at(k) = w; }

  void SetPointCount(int n) override;
  TsdPoint3D SplinePoint(double u) override;
  virtual TsdPoint3D RationalSplinePoint(double u);

private:
  TsdNurbsMode FMode = nmRational;
  std::vector<double> FWeights;
};
