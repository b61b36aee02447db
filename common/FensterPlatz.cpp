#include "common/FensterPlatz.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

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
  if (Fenster.isVisible()) {
    const QMargins eigener = RahmenVon(Fenster);
    if (!eigener.isNull()) return eigener;
  }
  // A tool window's frame may be slimmer; the main windows' is the larger guess.
  QMargins r;
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    if (w == &Fenster || !w->isVisible() || !Gerahmt(*w)) continue;
    const QMargins m = RahmenVon(*w);
    r = QMargins(std::max(r.left(), m.left()), std::max(r.top(), m.top()), std::max(r.right(), m.right()),
                 std::max(r.bottom(), m.bottom()));
  }
  return r;
}

QRect FensterImBildschirm(QRect Platz, const QMargins& Rahmen, const QRect& Bildschirm) {
  const QRect frei = Bildschirm.marginsRemoved(Rahmen);
  Platz.setSize(Platz.size().boundedTo(frei.size()));
  Platz.moveLeft(std::max(frei.left(), std::min(Platz.left(), frei.left() + frei.width() - Platz.width())));
  Platz.moveTop(std::max(frei.top(), std::min(Platz.top(), frei.top() + frei.height() - Platz.height())));
  return Platz;
}
