/*
 * Draws a lamp as a filled ellipse over its own background. The setters store a value and request
 * a repaint only when it changed, so repeated status calls cost nothing; paintEvent reads these
 * fields, and a left click reaches the owner through OnClick.
 */
#include "common/MilLed.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kSeite = 17;  // pixels
constexpr int kStartLinks = 10;
constexpr int kStartOben = 80;
} // namespace

TMilLed::TMilLed(QWidget* parent)
    : QWidget(parent), m_ledColor(Qt::red), m_ledBack(QColor(0x80, 0, 0)), m_backColor(palette().color(QPalette::Button)) {
  setGeometry(kStartLinks, kStartOben, kSeite, kSeite);
  // Qt no longer clears the area before painting, so paintEvent must cover the whole rectangle
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TMilLed::SetLedOn(bool an) {
  if (an == m_ledOn) return;
  m_ledOn = an;
  update();
}

void TMilLed::SetLedColor(const QColor& farbe) {
  if (farbe == m_ledColor) return;
  m_ledColor = farbe;
  update();
}

void TMilLed::SetLedBack(const QColor& farbe) {
  if (farbe == m_ledBack) return;
  m_ledBack = farbe;
  update();
}

void TMilLed::SetBackColor(const QColor& farbe) {
  if (farbe == m_backColor) return;
  m_backColor = farbe;
  update();
}

void TMilLed::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  p.fillRect(r, m_backColor);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor lampe = m_ledOn ? m_ledColor : m_ledBack;
  p.setPen(lampe);
  p.setBrush(lampe);
  // The lamp fills the control, an ellipse when it is not square; a black outline around it.
  p.drawEllipse(r.adjusted(0, 0, -1, -1));
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  // Angles count in sixteenths of a degree: 360 * 16 is a full turn.
  p.drawArc(r.adjusted(0, 0, -1, -1), 0, 360 * 16);
}

void TMilLed::mouseReleaseEvent(QMouseEvent* ev) {
  // A button released outside the lamp, after being dragged off it, is no click.
  if (ev->button() == Qt::LeftButton && rect().contains(ev->position().toPoint()) && OnClick) OnClick();
  QWidget::mouseReleaseEvent(ev);
}
