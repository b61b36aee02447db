/*
 * Computes the picture window's opening rectangle and pulls a stored one back into view.
 */
#include "docmanager/BildAnsichtPlatz.h"

QRect BildAnsichtStandardPlatz(const QRect& monitor) {
  const int w = monitor.width() / 4 * 3, h = monitor.height() / 4 * 3;
  return QRect(monitor.left() + (monitor.width() - w) / 2, monitor.top() + (monitor.height() - h - 30) / 2, w, h);
}

QRect BildAnsichtAufDesktop(QRect platz, const QRect& desktop, const QRect& monitor) {
  const int rechts = desktop.left() + desktop.width(), unten = desktop.top() + desktop.height();
  // For a desktop from 0 to 1920, left 1870 stays and 1871 moves to the monitor's left edge; each
  // axis is checked alone.
  if (platz.top() + platz.height() - 50 < desktop.top() || platz.top() > unten - 50) platz.moveTop(monitor.top());
  if (platz.left() + platz.width() - 50 < desktop.left() || platz.left() > rechts - 50) platz.moveLeft(monitor.left());
  return platz;
}
