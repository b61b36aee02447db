/*
 * Loads a picture file and paints it into a rectangle, either as stored pixels or as a drawing
 * rendered afresh. LadeDruckBild chooses the class from the file extension; AlsBild in the base
 * class then works for both, because it only calls the virtual Draw on a white image.
 */
#include "drawing/DruckBild.h"

#include "drawing/DxfCanvas.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <cmath>

QImage TDruckBild::AlsBild(int breite, int hoehe) const {
  // An image with a zero side would be null and could not be painted on.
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

TDxfDruckBild::TDxfDruckBild(std::unique_ptr<TDxfCanvas> dxf) : m_dxf(std::move(dxf)) {}
TDxfDruckBild::~TDxfDruckBild() = default;
int TDxfDruckBild::Width() const { return m_dxf->Width(); }
int TDxfDruckBild::Height() const { return m_dxf->Height(); }
void TDxfDruckBild::SetWidth(int breite) { m_dxf->SetWidth(breite); }
bool TDxfDruckBild::Empty() const { return m_dxf->Empty(); }

void TDxfDruckBild::Draw(QPainter& painter, const QRectF& ziel) const {
  // The drawing is drawn in the target's device pixels, so lines stay sharp:
  // the scale leaves the painter, a turn by quarters stays with it.
  const QTransform t = painter.transform();
  // x and y are the painter's images of the unit vectors, and their lengths are its scale. At
  // scale 4 a target 100 wide becomes 400 device pixels, while the new transform keeps only
  // direction and origin.
  const QPointF x(t.m11(), t.m12()), y(t.m21(), t.m22());
  const double lx = std::hypot(x.x(), x.y()), ly = std::hypot(y.x(), y.y());
  if (lx <= 0 || ly <= 0) return;
  // Mapped with the old transform, so this must come before setTransform.
  const QPoint ursprung = t.map(ziel.topLeft()).toPoint();
  painter.save();
  painter.setTransform(QTransform(x.x() / lx, x.y() / lx, y.x() / ly, y.y() / ly, ursprung.x(), ursprung.y()));
  m_dxf->Draw(painter, QRect(0, 0, qRound(ziel.width() * lx), qRound(ziel.height() * ly)));
  painter.restore();
}

std::unique_ptr<TDruckBild> LadeDruckBild(const QString& datei, QString* fehler) {
  if (QFileInfo(datei).suffix().compare(QStringLiteral("dxf"), Qt::CaseInsensitive) == 0) {
    auto dxf = std::make_unique<TDxfCanvas>();
    const TDxfLadeErgebnis e = dxf->LoadFromFile(datei);
    // Emptiness decides, not the load result: a drawing with content is returned whatever e says,
    // and fehler then stays untouched.
    if (dxf->Empty()) {
      if (fehler) *fehler = e ? DxfFehlerText : DxfLadeFehlerText(e);
      return nullptr;
    }
    return std::make_unique<TDxfDruckBild>(std::move(dxf));
  }
  QImageReader leser(datei);
  // Must be set before read, so that width and height are those of the picture turned upright by
  // its metadata.
  leser.setAutoTransform(true);
  QImage bild = leser.read();
  if (bild.isNull()) {
    if (fehler) *fehler = leser.errorString();
    return nullptr;
  }
  return std::make_unique<TRasterBild>(std::move(bild));
}
