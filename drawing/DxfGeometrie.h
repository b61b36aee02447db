#pragma once
// Small plane geometry shared by the reader, the converters and the renderer.
// Angles are degrees, counter-clockwise; every routine works in x-y.
#include "drawing/DxfTypen.h"

#include <utility>

namespace dxf {

constexpr double GradProRad = 57.29577951308232;
constexpr double RadProGrad = 3.141592653589793 / 180.0;

bool IsNear(double a, double b, double tol);
bool IsNearXY(double x1, double y1, double x2, double y2, double tol);
bool IsWithin(double a, double b, double tol);
double UnmapCoordinate(double m, double b, double p);

// Into (0, 360]; 0 and 360 are kept, the loop is bounded for absurd values.
double NormalizeAngle(double a);
double AngleAdd(double a, double b);
double AngleSub(double a, double b);

void PolarPoint(double angle, double distance, double cx, double cy, double& x, double& y);
double PointDistance(double x1, double y1, double x2, double y2);
// Direction from (x2, y2) to (x1, y1), 0 <= result < 360.
double PointAngle(double x1, double y1, double x2, double y2);
double SignedLineDistance(double x1, double y1, double x2, double y2, double px, double py);
void ExtendLineEnds(double startExt, double endExt, double& x1, double& y1, double& x2, double& y2);
// Counter-clockwise sweep from beg to end in (0, 360]; equal angles give a full turn.
double ArcSweep(double beg, double end);
// Circle of the arc with the included angle that runs counter-clockwise from P2 to P1.
bool ArcFromChord(double x1, double y1, double x2, double y2, double included,
                  double& radius, double& cx, double& cy);

inline double Abstand(const TXYZPoint& a, const TXYZPoint& b) { return PointDistance(a.x, a.y, b.x, b.y); }
// Direction from a to b.
inline double Richtung(const TXYZPoint& a, const TXYZPoint& b) { return PointAngle(b.x, b.y, a.x, a.y); }
TXYZPoint PunktAufKreis(const TXYZPoint& mitte, double radius, double winkel);

// Path view of a primitive: start and end follow EntityEndType.
TXYZPoint EntityStartPoint(const TIntDxfEntity& e);
TXYZPoint EntityEndPoint(const TIntDxfEntity& e);
double EntityStartAngle(const TIntDxfEntity& e);
double EntityEndAngle(const TIntDxfEntity& e);
void SetEntityStartAngle(TIntDxfEntity& e, double a);
void SetEntityEndAngle(TIntDxfEntity& e, double a);
void SetEntityStartPoint(TIntDxfEntity& e, double x, double y);
void SetEntityEndPoint(TIntDxfEntity& e, double x, double y);
TXYZPoint EntityMidPoint(const TIntDxfEntity& e);
// Start and end moved sideways by d: to the left of the reversed path for side 2, else to its right.
std::pair<TXYZPoint, TXYZPoint> EntityOffsetEnds(const TIntDxfEntity& e, int side, double d);
TXYZPoint EntityMaxCorner(const TIntDxfEntity& e);
TXYZPoint EntityMinCorner(const TIntDxfEntity& e);

} // namespace dxf
