#include "drawing/DruckBild.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

QImage TDruckBild::AlsBild(int breite, int hoehe) const {
  QImage bild(std::max(1, breite), std::max(1, hoehe), QImage::Format_RGB32);
  bild.fill(Qt::white);
  QPainter p(&bild);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  Draw(p, QRectF(0, 0, bild.width(), bild.height()));
  return bild;
}

void TRasterBild::Draw(QPainter& painter, const QRectF& ziel) const {
  if (!m_bild.isNull()) painter.drawImage(ziel, m_bild);
}

std::unique_ptr<TDruckBild> LadeDruckBild(const QString& datei, QString* fehler) {
  QImageReader leser(datei);
  leser.setAutoTransform(true);
  QImage bild = leser.read();
  if (bild.isNull()) {
    if (fehler) *fehler = leser.errorString();
    return nullptr;
  }
  return std::make_unique<TRasterBild>(std::move(bild));
}
