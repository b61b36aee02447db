/*
 * Supplies PDF pages and DXF drawings to the pane as drawable pages and fills the print window
 * from what the pane shows. The print fill runs in two steps: PdfDruckFuellen or BildDruckFuellen
 * sets the single picture and its size, then DruckSeitenFuellen may add a source for all pages.
 * The angle is handed on as a number beside the picture.
 */
#include "docmanager/BildQuellen.h"

#include "drawing/BildEinrichten.h"
#include "drawing/DruckBild.h"
#include "drawing/SeitenQuelle.h"
#include "drawing/DxfCanvas.h"

#include <stdexcept>

#include <QGroupBox>
#include <QPainter>

TPdfWarten TPdfSeitenZeichnung::Warten;

QSize TPdfSeitenZeichnung::Groesse() const {
  if (!m_dok) return {};
  const QSizeF s = m_dok->SeitenGroesse(m_seite);
  return {qRound(s.width()), qRound(s.height())};
}

// Waits for the document's answer to the render request and returns its image. The local pointer
// keeps the document alive during the wait. The error is cleared first, so it describes only the
// latest call; without a document or size the image is null and the error empty.
QImage TPdfSeitenZeichnung::Bild(const QSize& groesse, int grad) {
  m_fehler.clear();
  if (!m_dok || groesse.isEmpty()) return {};
  const std::shared_ptr<TPdfDokument> dok = m_dok;
  const TPdfAntwort a =
      dok->Warte([&](TPdfDokument::TFertig f) { dok->Rendere(m_seite, groesse, grad, true, true, std::move(f)); }, Warten);
  m_fehler = a.Fehler;
  return a.Bild;
}

void TPdfSeitenZeichnung::Zeichne(QPainter& p, const QRect& ziel) {
  const QImage bild = Bild(ziel.size());
  // White comes first, so a page that could not be rendered leaves blank paper.
  p.fillRect(ziel, Qt::white);
  // Within the render ceiling the page may come smaller than asked.
  if (!bild.isNull()) p.drawImage(ziel, bild);
}

QSize TDxfZeichnung::Groesse() const { return {m_dxf->Width(), m_dxf->Height()}; }

void TDxfZeichnung::Zeichne(QPainter& p, const QRect& ziel) { m_dxf->Draw(p, ziel); }

bool TDxfZeichnung::Millimeter(double zoomProz, double dpi, TMmAbbildung& mm) const {
  mm = MmAbbildung(zoomProz, dpi, m_dxf->FMinMappingExtent.x, m_dxf->FMaxMappingExtent.y);
  return true;
}

std::shared_ptr<TDxfCanvas> LadeDxfZeichnung(const QString& datei, QString* fehler) {
  auto dxf = std::make_shared<TDxfCanvas>();
  const TDxfLadeErgebnis e = dxf->LoadFromFile(datei);
  if (!e) {
    if (fehler) *fehler = DxfLadeFehlerText(e);
    return nullptr;
  }
  dxf->SetZoomProz(100);
  return dxf;
}

std::unique_ptr<TDruckBild> DxfDruckKopie(const QString& datei) {
  auto kopie = std::make_unique<TDxfCanvas>();
  // Printing gets its own canvas loaded from the file, so its zoom is independent of the window's.
  // A failure throws instead of returning null, since BildDruckFuellen dereferences the result at
  // once.
  if (!kopie->LoadFromFile(datei)) throw std::runtime_error("DXF-Datei nicht lesbar");
  kopie->SetZoomProz(100);
  return std::make_unique<TDxfDruckBild>(std::move(kopie));
}

void BildDruckFuellen(TBildEinrichten& f, TBildZoomPanel& pane, const QString& datei, bool dxf) {
  f.VorschauDrehenWinkel = pane.VorschauDrehenWinkel;
  if (dxf) {
    f.PaintBox1Picture = DxfDruckKopie(datei);
  } else {
    QImage bild = pane.OriginalBild();
    // Undoes the pane's turn, because f gets the angle separately: at 90 the picture is turned by
    // -90 here and f is told 90.
    if (pane.VorschauDrehenWinkel) bild = bild.transformed(QTransform().rotate(-pane.VorschauDrehenWinkel));
    f.PaintBox1Picture = std::make_unique<TRasterBild>(bild);
  }
  f.PaintBox1PictureWidth = f.PaintBox1Picture->Width();
  f.PaintBox1PictureHeight = f.PaintBox1Picture->Height();
}

void PdfDruckFuellen(TBildEinrichten& f, TPdfSeitenZeichnung& seite, int drehung) {
  const QImage bild = seite.Bild(seite.Groesse());
  if (bild.isNull()) throw std::runtime_error(seite.Fehler().toStdString());
  f.PDFViewer1 = true;
  f.PDFRotationAngle = drehung;
  f.PaintBox1Picture = std::make_unique<TRasterBild>(bild);
  f.PaintBox1PictureWidth = f.PaintBox1Picture->Width();
  f.PaintBox1PictureHeight = f.PaintBox1Picture->Height();
  f.FPageStartSeite = seite.Seite();
}

void DruckSeitenFuellen(TBildEinrichten& f, std::unique_ptr<TSeitenQuelle>& seiten, const QString& datei, int anzahl,
                        int aktuell, std::shared_ptr<TPdfDokument> pdf) {
  // A PDF's only page comes from its document too: rendered for paper at the size the print
  // needs, not scaled from the picture the window shows.
  if (anzahl < 2 && !pdf) return;
  // The caller's seiten owns the source and f only points at it. If none can be opened, f keeps
  // the single picture already filled in.
  seiten = pdf ? PdfSeiten(pdf, 0, TPdfSeitenZeichnung::Warten) : OeffneMehrseitenBild(datei);
  if (!seiten) return;
  f.FMultiBitmap = seiten.get();
  f.PDFViewer1 = bool(pdf);
  f.FPageStartSeite = aktuell;
  if (anzahl < 2) return;
  // One item a page, in place of the report's single default item.
  QStringList& items = f.QRStringsBand1Items();
  items.clear();
  for (int i = 1; i <= anzahl; ++i) items << QString::number(i);
  f.GroupBox2->setTitle(f.GroupBox2->title() + QStringLiteral(" (Besteht aus ") + QString::number(anzahl) +
                        (pdf ? QStringLiteral(" Seiten)") : QStringLiteral(" Bildern)")));
}
