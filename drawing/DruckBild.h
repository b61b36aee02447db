#pragma once
// The picture a print set-up lays out: a raster picture or a DXF drawing,
// behind one small interface so the window and the coming picture views need
// not know which. Sizes are the picture's own pixels.
#include <QImage>
#include <QRectF>
#include <QString>
#include <memory>

class QPainter;
class TDxfCanvas;

class TDruckBild {
public:
  virtual ~TDruckBild() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Scales the picture to this width, keeping its ratio (a raster picture keeps its pixels).
  virtual void SetWidth(int breite) = 0;
  virtual bool Empty() const = 0;
  // Draws the whole picture into the target rectangle.
  virtual void Draw(QPainter& painter, const QRectF& ziel) const = 0;
  // The picture as pixels of the given size (the work images of the set-up).
  virtual QImage AlsBild(int breite, int hoehe) const;
  virtual TDxfCanvas* Dxf() { return nullptr; }
};

class TRasterBild final : public TDruckBild {
public:
  explicit TRasterBild(QImage bild = {}) : m_bild(std::move(bild)) {}
  int Width() const override { return m_bild.width(); }
  int Height() const override { return m_bild.height(); }
  void SetWidth(int) override {}
  bool Empty() const override { return m_bild.isNull(); }
  void Draw(QPainter& painter, const QRectF& ziel) const override;
  const QImage& Bild() const { return m_bild; }

private:
  QImage m_bild;
};

// A DXF drawing as a picture; its pixel size follows its zoom (SetWidth, SetZoomProz).
class TDxfDruckBild final : public TDruckBild {
public:
  explicit TDxfDruckBild(std::unique_ptr<TDxfCanvas> dxf);
  ~TDxfDruckBild() override;
  int Width() const override;
  int Height() const override;
  void SetWidth(int breite) override;
  bool Empty() const override;
  void Draw(QPainter& painter, const QRectF& ziel) const override;
  TDxfCanvas* Dxf() override { return m_dxf.get(); }

private:
  std::unique_ptr<TDxfCanvas> m_dxf;
};

// The filter entry under which DXF drawings are offered in open dialogs.
inline QString DxfDateienFilter() { return QStringLiteral("DXF Dateien (*.dxf)"); }
// Loads a picture by its extension: "dxf" as a drawing, anything else as a raster
// picture. Null when the file cannot be read.
std::unique_ptr<TDruckBild> LadeDruckBild(const QString& datei, QString* fehler = nullptr);
