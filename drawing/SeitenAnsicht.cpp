#include "drawing/SeitenAnsicht.h"

#include "drawing/BildEinrichten.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

TSeitenAnsicht::TSeitenAnsicht(TBildEinrichten& fenster, QWidget* parent) : QWidget(parent), m_f(fenster) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

double TSeitenAnsicht::PxProMm() const {
  return m_f.Layout.Breite > 0 ? width() / m_f.Layout.Breite : 1;
}

QRect TSeitenAnsicht::PixelRechteck(const QRectF& mm) const {
  const double f = PxProMm();
  return QRectF(mm.left() * f, mm.top() * f, mm.width() * f, mm.height() * f).toRect();
}

QPointF TSeitenAnsicht::InMM(const QPointF& px) const { return px / PxProMm(); }

void TSeitenAnsicht::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.setPen(Qt::darkGray);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const TDruckLayout& l = m_f.Layout;
  const double f = PxProMm();
  // The band between the margins.
  p.setPen(QPen(Qt::lightGray, 1, Qt::DashLine));
  p.drawRect(PixelRechteck(QRectF(l.RandLinks, l.RandOben, l.BandBreite(), l.BandHoehe())));
  if (m_f.TextModusAktiv) {
    TSeitenBericht vorschau;
    vorschau.Seite.BreiteMM = l.Breite;
    vorschau.Seite.LaengeMM = l.Laenge;
    vorschau.Memo = m_f.QRMemo1;
    vorschau.Memo.Sichtbar = true;
    vorschau.Memo.RechteckMM = l.Dokument;
    vorschau.Memo.Rahmen = m_f.QRMemo1.Rahmen;
    vorschau.Vorbereiten();
    p.save();
    p.setClipRect(PixelRechteck(l.Dokument).adjusted(0, 0, 1, 1));
    vorschau.Zeichne(p, 1, f);
    p.restore();
    p.setPen(QPen(Qt::blue, 1, Qt::DotLine));
    p.drawRect(PixelRechteck(l.Dokument));
  } else if (m_f.PaintBox1Picture && m_f.PaintBox1PaintErlaubt) {
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(f, f);
    m_f.ZeichneGedreht(p, l.Dokument);
    p.restore();
  }
  if (m_f.QRLabel1.Visible && !m_f.QRLabel1.Caption.isEmpty()) {
    TSeitenBericht kopf;
    kopf.Seite.BreiteMM = l.Breite;
    kopf.Seite.LaengeMM = l.Laenge;
    kopf.Memo.Sichtbar = false;
    TBerichtLabel lab;
    lab.RechteckMM = m_f.QRLabel1.Size;
    lab.Schrift = m_f.QRLabel1.Font;
    lab.Degree = m_f.QRLabel1.Degree;
    lab.Ausrichtung = m_f.QRLabel1.Alignment;
    const QString text = m_f.QRLabel1.Caption;
    lab.Text = [text](int) { return text; };
    kopf.Labels.push_back(lab);
    kopf.Vorbereiten();
    kopf.Zeichne(p, 1, f);
  }
}

void TSeitenAnsicht::mousePressEvent(QMouseEvent* e) { QWidget::mousePressEvent(e); }
void TSeitenAnsicht::mouseMoveEvent(QMouseEvent* e) { QWidget::mouseMoveEvent(e); }
void TSeitenAnsicht::mouseReleaseEvent(QMouseEvent* e) { QWidget::mouseReleaseEvent(e); }
void TSeitenAnsicht::contextMenuEvent(QContextMenuEvent* e) { QWidget::contextMenuEvent(e); }
