/*
 * Loads picture files through FreeImage or Qt's readers and reports failure by return value; the
 * extension test tells a caller which files to open as multi-page.
 */
#include "docmanager/BildLaden.h"

#include "common/FreeWinBitmap.h"

#include <QFileInfo>
#include <QImageReader>

#include <stdexcept>

bool IstMehrseitigesBildFormat(const QString& datei) {
  const QString endung = QFileInfo(datei).suffix().toUpper();
  return endung == QStringLiteral("TIF") || endung == QStringLiteral("TIFF") || endung == QStringLiteral("ICO") ||
         endung == QStringLiteral("GIF");
}

bool LadeFreeImageBild(const QString& datei, TFreeWinBitmap& bild) { return bild.Load(datei); }

bool LadeMultiFreeImageBild(const QString& datei, TFreeMultiBitmap& multi) {
  try {
    // A file that opens but has no pages counts as a failure as well.
    return multi.OpenFromMemory(datei) && multi.GetPageCount() > 0;
  } catch (const std::exception&) {
    return false;
  }
}

QImage LadeQtBild(const QString& datei, QString* fehler) {
  // The same ceiling as the FreeImage layer.
  QImageReader::setAllocationLimit(int(kMaxBildBytes / (1024 * 1024)));
  QImageReader leser(datei);
  leser.setDecideFormatFromContent(true);
  leser.setAutoTransform(true);
  const QSize groesse = leser.size();
  // The size is asked for before decoding, so an oversized picture is refused early, counted at 32
  // bits a pixel. When the format gives no size, the allocation limit still applies to read().
  if (groesse.isValid() && !TFreeBitmap::GroesseErlaubt(groesse.width(), groesse.height(), 32)) {
    if (fehler)
      *fehler = QStringLiteral("Das Bild ist zu groß (%1 x %2 Pixel).").arg(groesse.width()).arg(groesse.height());
    return {};
  }
  QImage bild = leser.read();
  if (bild.isNull() && fehler) *fehler = leser.errorString();
  return bild;
}
