#pragma once
// Sources the picture pane draws rather than holds as pixels: a page of a PDF
// document (rendered at the size asked, one pixel per PDF unit at 100 %) and a
// DXF drawing.
#include "docmanager/BildZoomPanel.h"
#include "drawing/PdfProzess.h"

#include <memory>

class TDxfCanvas;
class TPdfDokument;
class TDruckBild;
class TBildEinrichten;
class TSeitenQuelle;

class TPdfSeitenZeichnung : public IBildZeichnung {
public:
  // The document is shared: the view keeps working after its lender moved on.
  TPdfSeitenZeichnung(std::shared_ptr<TPdfDokument> dok, int seite) : m_dok(std::move(dok)), m_seite(seite) {}
  QSize Groesse() const override;
  void Zeichne(QPainter& p, const QRect& ziel) override;
  bool Millimeter(double, double, TMmAbbildung&) const override { return false; }
  int Seite() const { return m_seite; }
  void SetzeSeite(int seite) { m_seite = seite; }
  const std::shared_ptr<TPdfDokument>& Dokument() const { return m_dok; }
  // The page as a picture of that size (at most the render ceiling), unturned
  // unless grad says; null when the helper gave up, and why in Fehler().
  QImage Bild(const QSize& groesse, int grad = 0);
  QString Fehler() const { return m_fehler; }
  // How the waits for the helper go (Esc, progress).
  static TPdfWarten Warten;

private:
  std::shared_ptr<TPdfDokument> m_dok;
  QString m_fehler;
  int m_seite = 0;
};

class TDxfZeichnung : public IBildZeichnung {
public:
  explicit TDxfZeichnung(std::shared_ptr<TDxfCanvas> dxf) : m_dxf(std::move(dxf)) {}
  QSize Groesse() const override;
  void Zeichne(QPainter& p, const QRect& ziel) override;
  bool Millimeter(double zoomProz, double dpi, TMmAbbildung& mm) const override;
  const std::shared_ptr<TDxfCanvas>& Canvas() const { return m_dxf; }

private:
  std::shared_ptr<TDxfCanvas> m_dxf;
};

// A DXF file read into a drawing; null when it cannot be read.
std::shared_ptr<TDxfCanvas> LadeDxfZeichnung(const QString& datei, QString* fehler = nullptr);
// A print set-up's own copy of a DXF drawing at 100 %; throws when it cannot be read.
std::unique_ptr<TDruckBild> DxfDruckKopie(const QString& datei);

// Hands a picture to the print set-up: the drawing's own copy when there is one,
// else the pane's picture at its own size, unturned (the turn goes separately).
void BildDruckFuellen(TBildEinrichten& f, TBildZoomPanel& pane, const QString& datei, bool dxf);
// Hands a PDF page to the print set-up: rendered at its size in points within
// the render ceiling, the turn going separately. Throws with the reason when
// the helper gives up.
void PdfDruckFuellen(TBildEinrichten& f, TPdfSeitenZeichnung& seite, int drehung);
// Several pages as the print set-up's band items, from the page shown on; its
// caption names their count. The pages of a PDF come from its document, also
// a single one (as the source of its print); those of a picture from the file,
// nothing for a single picture.
void DruckSeitenFuellen(TBildEinrichten& f, std::unique_ptr<TSeitenQuelle>& seiten, const QString& datei, int anzahl,
                        int aktuell, std::shared_ptr<TPdfDokument> pdf = {});
