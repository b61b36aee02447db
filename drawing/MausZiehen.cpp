/*
 * Works out what the mouse has hold of and what a drag does to it, as plain arithmetic on points,
 * rectangles and margins. Two functions turn a position into a mode number; two others take such a
 * number with the mouse's way and compute new margins or bounds. The zoom calculation stands apart
 * from the modes. Nothing is remembered between calls, so mode and bounds come from the caller at
 * each step.
 */
#include "drawing/MausZiehen.h"

#include <algorithm>
#include <cmath>

// The tests run from weak to strong and a later hit replaces an earlier one: area, edges, corners,
// then the header line, which wins even where it overlaps an edge zone.
int SeitenZiehModus(QPoint p, const QRect& v, const QRect& band, const QRect& kopf, bool kopfSichtbar) {
  const int X = p.x(), Y = p.y();
  // R and B are left + width and top + height, one pixel beyond what QRect::right() and bottom()
  // return.
  const int L = band.left(), T = band.top(), R = band.left() + band.width(), B = band.top() + band.height();
  int m = 0;
  if (X >= v.left() && X <= v.right() && Y >= v.top() && Y <= v.bottom()) m = 9;
  // The grab strips lie outside the band and are 10 pixels wide: for R = 200 the right one covers
  // 200 to 209.
  const bool rechts = R <= X && X < R + 10, links = L - 10 < X && X <= L;
  const bool unten = B <= Y && Y < B + 10, oben = T - 10 < Y && Y <= T;
  if (rechts && T + 2 < Y && Y < B - 2) m = 1;
  if (links && T + 2 < Y && Y < B - 2) m = 2;
  if (unten && L + 2 < X && X < R - 2) m = 3;
  if (oben && L + 2 < X && X < R - 2) m = 4;
  if (rechts && unten) m = 5;
  if (links && oben) m = 6;
  if (rechts && oben) m = 7;
  if (links && unten) m = 8;
  if (kopfSichtbar && X >= kopf.left() && X <= kopf.left() + kopf.width() && Y >= kopf.top() &&
      Y <= kopf.top() + kopf.height())
    m = 10;
  return m;
}

// Here the strips lie inside the document. When it is too small to keep them apart, the later test
// wins.
int DokumentZiehModus(QPoint p, QSize g) {
  const int X = p.x(), Y = p.y(), W = g.width(), H = g.height();
  int m = 0;
  if (X > W - 10) m = 1;
  if (X < 10) m = 2;
  if (Y > H - 10) m = 3;
  if (Y < 10) m = 4;
  if (X > W - 10 && Y > H - 10) m = 5;
  if (X < 10 && Y < 10) m = 6;
  if (X > W - 10 && Y < 10) m = 7;
  if (X < 10 && Y > H - 10) m = 8;
  return m;
}

namespace {
double Positiv(double v) { return v > 0 ? v : 0; }

// The band keeps its size and moves; at a page edge the margin there becomes 0.
void Verschiebe(double& a, double& b, double d) {
  // The sum a + b stays the same in each branch. With a = 20 and b = 10, d = 25 would push a to
  // -5, so a becomes 0 and b 30; d = -15 gives a = 30 and b = 0.
  if (a - d > 0 && b + d > 0) {
    a -= d;
    b += d;
  } else if (a - d > 0) {
    a += b;
    b = 0;
  } else {
    b += a;
    a = 0;
  }
}
} // namespace

void ZieheSeite(int modus, double dx, double dy, TDruckLayout& l, QRectF& kopf) {
  // A mouse moving left gives a positive dx, which widens the right margin and narrows the left
  // one.
  const auto rechts = [&] { l.RandRechts = Positiv(l.RandRechts + dx); };
  const auto links = [&] { l.RandLinks = Positiv(l.RandLinks - dx); };
  const auto unten = [&] { l.RandUnten = Positiv(l.RandUnten + dy); };
  const auto oben = [&] { l.RandOben = Positiv(l.RandOben - dy); };
  switch (modus) {
    case 1: rechts(); break;
    case 2: links(); break;
    case 3: unten(); break;
    case 4: oben(); break;
    case 5: rechts(), unten(); break;
    case 6: links(), oben(); break;
    case 7: rechts(), oben(); break;
    case 8: links(), unten(); break;
    case 9:
      Verschiebe(l.RandLinks, l.RandRechts, dx);
      Verschiebe(l.RandOben, l.RandUnten, dy);
      break;
    case 10: kopf.moveTo(Positiv(kopf.left() - dx), Positiv(kopf.top() - dy)); break;
    default: break;
  }
}

QRect ZieheDokumentGroesse(int modus, bool verhaeltnis, double r, const QRect& s, const QRect& j, int dx, int dy) {
  int L = j.left(), T = j.top(), W = j.width(), H = j.height();
  const int SL = s.left(), ST = s.top(), SW = s.width(), SH = s.height();
  // An unusable ratio counts as 1, since it is divided by below.
  if (!(r > 0) || !std::isfinite(r)) r = 1;
  const auto rund = [](double v) { return int(std::lround(v)); };
  if (!verhaeltnis) {
    // Right and bottom are computed from the start size, left and top from the present bounds.
    // Feeding the result back with the same dx therefore leaves mode 1 unchanged but moves the
    // left edge again in mode 2.
    if (modus == 1 || modus == 5 || modus == 7) W = SW + dx;
    if (modus == 2 || modus == 6 || modus == 8) W = W - dx, L = L + dx;
    if (modus == 3 || modus == 5 || modus == 8) H = SH + dy;
    if (modus == 4 || modus == 6 || modus == 7) H = H - dy, T = T + dy;
    return {L, T, W, H};
  }
  switch (modus) {
    // The other side follows the ratio and is centred on the start bounds: a height growing from
    // 100 to 140 moves the top up by 20.
    case 1: W = SW + dx, H = rund(W / r), T = ST + (SH - H) / 2; break;
    case 2: W = W - dx, L = L + dx, H = rund(W / r), T = ST + (SH - H) / 2; break;
    case 3: H = SH + dy, W = rund(H * r), L = SL + (SW - W) / 2; break;
    case 4: H = H - dy, T = T + dy, W = rund(H * r), L = SL + (SW - W) / 2; break;
    case 5: // bottom-right: the top-left corner stays
      // The direction with the larger growth leads and the other side is derived from it.
      if (SH + dy - H < SW + dx - W) W = SW + dx, H = rund(W / r);
      else H = SH + dy, W = rund(H * r);
      break;
    case 6: // top-left: the bottom-right corner stays
      // T is worked out from the new height, so the start's bottom edge, ST + SH, stays put.
      if (-dy < -dx) L = L + dx, W = W - dx, H = rund(W / r), T = ST + SH - H;
      else T = T + dy, H = H - dy, W = rund(H * r), L = SL + SW - W;
      break;
    case 7: // top-right: the bottom-left corner stays
      if (-dy < SW + dx - W) W = SW + dx, H = rund(W / r), T = ST + SH - H;
      else T = T + dy, H = H - dy, W = rund(H * r);
      break;
    case 8: // bottom-left: the top-right corner stays
      if (SH + dy - H < -dx) L = L + dx, W = W - dx, H = rund(W / r);
      else H = SH + dy, W = rund(H * r), L = SL + SW - W;
      break;
    default: break;
  }
  return {L, T, W, H};
}

// Example: a picture 1000 wide shown at 500 has s = 50. A selection 100 wide at left 200 covers
// 200 picture pixels; a view of 800 then needs n = 400 percent, so w is 4000, and its centre at
// 2000 puts the left at 400 - 2000 = -1600.
QRect ZoomAuswahl(const QRect& a, QSize paintBox, QSize bild, QSize ansicht) {
  const double s = paintBox.width() / (bild.width() / 100.0); // present scale in percent
  // An empty selection counts as one pixel wide, which keeps the division for n away from zero.
  const double breite = std::max(1, a.width()) / s * 100;     // selection in picture pixels
  const double n = ansicht.width() / (breite / 100);
  const int w = int(std::lround(bild.width() / 100.0 * n)), h = int(std::lround(bild.height() / 100.0 * n));
  const double cx = (a.left() + a.width() / 2.0) / s * 100 / 100 * n;
  const double cy = (a.top() + a.height() / 2.0) / s * 100 / 100 * n;
  return {int(std::lround(ansicht.width() / 2.0 - cx)), int(std::lround(ansicht.height() / 2.0 - cy)), w, h};
}
