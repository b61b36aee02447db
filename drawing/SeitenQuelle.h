#pragma once
// Pages of a multi-page picture (through the FreeImage layer of common/) or of
// a PDF document, each as a top-down image, for the print set-up and the
// picture views.
#include "drawing/PdfProzess.h"

#include <QImage>
#include <QString>
#include <memory>

class TSeitenQuelle {
public:
  virtual ~TSeitenQuelle() = default;
  virtual int Seitenzahl() const = 0;
  // Page index from 0; groesse: the pixels wanted (empty: the page's own).
  virtual QImage Seite(int index, QSize groesse = {}) = 0;
  // The page's own size in pixels (PDF: points, as turned).
  virtual QSize SeitenGroesse(int index) const = 0;
  // PDF pages are turned by their renderer (degrees clockwise); pictures ignore it.
  virtual void SetzeDrehung(int) {}
};

// A multi-page picture (TIFF, GIF, ICO) through FreeImage; null when unreadable.
std::unique_ptr<TSeitenQuelle> OeffneMehrseitenBild(const QString& datei);
// A PDF document, its pages rendered turned by the angle, with annotations, at
// most kPdfSeitePixelMax pixels large, in the document's helper; a page the
// helper gives up on comes null.
std::unique_ptr<TSeitenQuelle> PdfSeiten(std::shared_ptr<TPdfDokument> dok, int drehung = 0,
                                         TPdfWarten warten = {});
// The same for a file opened in a helper of its own; null when it cannot be opened.
std::unique_ptr<TSeitenQuelle> OeffnePdf(const QString& datei, int drehung = 0, TPdfWarten warten = {});
