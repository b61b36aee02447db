#pragma once
// The printer page on screen: page, band between the margins, the document
// and the header line, drawn at the view's zoom from the set-up's model.
#include <QWidget>

class TBildEinrichten;

class TSeitenAnsicht final : public QWidget {
  Q_OBJECT
public:
  explicit TSeitenAnsicht(TBildEinrichten& fenster, QWidget* parent);
  // Screen pixels per page millimetre at the view's zoom.
  double PxProMm() const;
  QRect PixelRechteck(const QRectF& mm) const;
  QPointF InMM(const QPointF& px) const;

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

private:
  QRect BandPixel() const;
  QRect KopfPixel() const;
  void ZiehenEnde();
  TBildEinrichten& m_f;
  bool m_ziehen = false, m_aufDokument = false, m_gummi = false;
  int m_modus = 0;
  QPoint m_ofs;
  QRect m_start, m_gummiRect;
};
