/*
 * Computes window places without moving any window: the thickness of a window's frame, a rectangle
 * pushed inside a screen, and a free spot beside rectangles that must stay uncovered. The margins
 * from FensterRahmen are of the kind FensterImBildschirm takes to keep the frame on the screen as
 * well. FreierPlatz goes through sizes from large to small and asks NaechsterFreierPlatz for the
 * nearest position of each.
 */
#include "common/FensterPlatz.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace {
QMargins RahmenVon(const QWidget& w) {
  const QRect innen = w.geometry(), aussen = w.frameGeometry();
  return {innen.left() - aussen.left(), innen.top() - aussen.top(), aussen.right() - innen.right(),
          aussen.bottom() - innen.bottom()};
}
bool Gerahmt(const QWidget& w) {
  return w.isWindow() && !w.windowFlags().testFlag(Qt::FramelessWindowHint) && w.windowType() != Qt::Popup &&
         w.windowType() != Qt::ToolTip && w.windowType() != Qt::SplashScreen;
}
} // namespace

QMargins FensterRahmen(const QWidget& Fenster) {
  if (!Gerahmt(Fenster)) return {};
  // A window not yet shown, or one whose frame is not yet reported, has zero margins, so other
  // visible windows are asked instead.
  if (Fenster.isVisible()) {
    const QMargins eigener = RahmenVon(Fenster);
    if (!eigener.isNull()) return eigener;
  }
  // A tool window's frame may be slimmer; the main windows' is the larger guess.
  QMargins r;
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    if (w == &Fenster || !w->isVisible() || !Gerahmt(*w)) continue;
    const QMargins m = RahmenVon(*w);
    // The maximum is taken per side: left 1, top 30 and left 8, top 25 give left 8, top 30.
    r = QMargins(std::max(r.left(), m.left()), std::max(r.top(), m.top()), std::max(r.right(), m.right()),
                 std::max(r.bottom(), m.bottom()));
  }
  return r;
}

QRect FensterImBildschirm(QRect Platz, const QMargins& Rahmen, const QRect& Bildschirm) {
  const QRect frei = Bildschirm.marginsRemoved(Rahmen);
  // Shrinking comes first, so that the clamping below has room for the rectangle.
  Platz.setSize(Platz.size().boundedTo(frei.size()));
  // With 1000 free pixels from 0 and a width of 300, a left edge of 900 moves to 700 and one of
  // -50 to 0.
  Platz.moveLeft(std::max(frei.left(), std::min(Platz.left(), frei.left() + frei.width() - Platz.width())));
  Platz.moveTop(std::max(frei.top(), std::min(Platz.top(), frei.top() + frei.height() - Platz.height())));
  return Platz;
}

namespace {
// The free place of size Groesse nearest Wunsch, or an empty rectangle. Only
// the edges of the screen and of the rectangles to keep free can bound a
// nearest free place, so those are the positions tried.
QRect NaechsterFreierPlatz(const QRect& Wunsch, const QSize& Groesse, const QList<QRect>& Freihalten,
                           const QRect& Bildschirm) {
  constexpr int kAbstand = 4;
  // QRect::right() is the last pixel inside, hence the + 1: on a screen from 0 to 1919 a width of
  // 300 starts at 1620 at the latest.
  QList<int> xs{Wunsch.left(), Bildschirm.left(), Bildschirm.right() + 1 - Groesse.width()};
  QList<int> ys{Wunsch.top(), Bildschirm.top(), Bildschirm.bottom() + 1 - Groesse.height()};
  for (const QRect& r : Freihalten) {
    xs << r.right() + 1 + kAbstand << r.left() - kAbstand - Groesse.width();
    ys << r.bottom() + 1 + kAbstand << r.top() - kAbstand - Groesse.height();
  }
  QRect bester;
  qint64 besterAbstand = std::numeric_limits<qint64>::max();
  for (const int x : xs) {
    for (const int y : ys) {
      const QRect platz(QPoint(x, y), Groesse);
      if (!Bildschirm.contains(platz)) continue;
      // 64 bits keep the squares from overflowing.
      const qint64 dx = x - Wunsch.left(), dy = y - Wunsch.top();
      const qint64 abstand = dx * dx + dy * dy;
      // On equal distance the earlier candidate stays.
      if (abstand >= besterAbstand) continue;
      if (std::any_of(Freihalten.begin(), Freihalten.end(), [&](const QRect& r) { return r.intersects(platz); }))
        continue;
      bester = platz;
      besterAbstand = abstand;
    }
  }
  return bester;
}
} // namespace

QRect FreierPlatz(const QRect& Wunsch, const QSize& Mindest, const QList<QRect>& Freihalten, const QRect& Bildschirm) {
  constexpr int kSchritt = 16;
  const QSize klein = Mindest.boundedTo(Wunsch.size());
  // Steps down by 16 and always ends exactly on bis: 100 to 60 gives 100, 84, 68, 60.
  const auto stufen = [](int von, int bis) {
    QList<int> l;
    for (int n = von; n > bis; n -= kSchritt) l << n;
    return l << bis;
  };
  // The largest size that finds a free place; of equal ones, the wider.
  QList<QSize> groessen;
  for (const int b : stufen(Wunsch.width(), klein.width()))
    for (const int h : stufen(Wunsch.height(), klein.height())) groessen << QSize(b, h);
  // The sort must be stable: sizes of equal area keep the order they were added in, wider first.
  std::stable_sort(groessen.begin(), groessen.end(), [](const QSize& a, const QSize& b) {
    return qint64(a.width()) * a.height() > qint64(b.width()) * b.height();
  });
  for (const QSize& g : groessen) {
    const QRect platz = NaechsterFreierPlatz(Wunsch, g, Freihalten, Bildschirm);
    if (!platz.isEmpty()) return platz;
  }
  // With no free place at any size the wish comes back unchanged, even if it overlaps something.
  return Wunsch;
}
