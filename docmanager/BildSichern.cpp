/*
 * Encodes a picture in memory by the extension of its target name and then writes the finished
 * bytes to disk. BildKodieren chooses between Qt's JPEG writer, the 5-5-5 bitmap built here and
 * FreeImage, and reports an unsupported format through an empty array. BildDateiSchreiben refuses
 * such an array, so a failed encoding does not reach the target. The two share no state; the
 * caller passes the same file name to both.
 */
#include "docmanager/BildSichern.h"

#include "common/FreeWinBitmap.h"
#include "docmanager/BildZoom.h"
#include "platform/DateiSchreiber.h"
#include "platform/Dialoge.h"

#include <FreeImage.h>

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

namespace {

// Gives ".JPG;" for "a.b.jpg". The closing semicolon makes a search in an extension list match
// whole entries: ".JP;" is not found in ".JPG;". A name without suffix gives an empty string,
// which callers must test, since contains() finds it anywhere.
QString Endung(const QString& datei) {
  const QString s = QFileInfo(datei).suffix();
  return s.isEmpty() ? QString() : u'.' + s.toUpper() + u';';
}

QString NichtGesichert(const QString& datei) {
  return QStringLiteral("Die Datei \"") + QFileInfo(datei).fileName() + QStringLiteral("\" konnte nicht gesichert werden!");
}

// An image that cannot be converted and a save that fails both end as an empty array with the same
// message.
QByteArray UeberFreeImage(const QImage& bild, int format, int flags, QString* fehler, const QString& datei) {
  TFreeBitmap fi;
  QByteArray daten;
  if (fi.AusQImage(bild)) daten = fi.SaveToMemory(format, flags);
  if (daten.isEmpty() && fehler) *fehler = NichtGesichert(datei);
  return daten;
}

// A 16-bit bitmap without colour masks (BI_RGB), rows bottom-up.
QByteArray Bmp555(const QImage& bild) {
  // Bitmap rows are padded to a multiple of 4 bytes: 3 pixels take 6 bytes and fill a row of 8.
  const int zeile = (bild.width() * 2 + 3) / 4 * 4;
  const quint32 pixel = quint32(zeile) * quint32(bild.height());
  QByteArray d;
  QDataStream s(&d, QIODevice::WriteOnly);
  s.setByteOrder(QDataStream::LittleEndian);
  s.writeRawData("BM", 2);
  // The pixels start at 54: 14 bytes of file header and 40 of info header.
  s << quint32(54 + pixel) << quint32(0) << quint32(54);
  // The positive height declares the rows bottom-up, so it must agree with the descending loop
  // below.
  s << quint32(40) << qint32(bild.width()) << qint32(bild.height()) << quint16(1) << quint16(16) << quint32(0)
    << pixel << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
  const QByteArray fuell(zeile - bild.width() * 2, '\0');
  for (int y = bild.height() - 1; y >= 0; --y) {
    // Rows are copied raw, so the image must already be Format_RGB555. Qt's own row padding is
    // left out and the filler added instead.
    s.writeRawData(reinterpret_cast<const char*>(bild.constScanLine(y)), bild.width() * 2);
    s.writeRawData(fuell.constData(), int(fuell.size()));
  }
  return d;
}

}  // namespace

QString SichernAlsVorschlag(const QString& datei, const QString& filter) {
  const QFileInfo info(datei);
  const QString endung = Endung(datei);
  if (!endung.isEmpty() && filter.contains(endung, Qt::CaseInsensitive)) return info.fileName();
  return info.completeBaseName() + QStringLiteral(".JPG");
}

QString AutoKopieName(const QString& datei, const QDateTime& zeit) {
  const QFileInfo info(datei);
  // Unlike Endung this keeps the suffix as it is spelled.
  const QString endung = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
  return info.path() + u'/' + info.completeBaseName() + QStringLiteral("-bis") +
         zeit.toString(QStringLiteral("yyyyMMdd-hhmmss")) + endung;
}

QByteArray BildKodieren(const QImage& bild, const QString& datei, int jpegQualitaet, bool icoOhneMaske, QString* fehler) {
  if (bild.isNull()) {
    if (fehler) *fehler = QStringLiteral("Kein Bild");
    return {};
  }
  const QString endung = Endung(datei);
  // Without the test for empty, a name without extension would count as JPEG.
  if (QStringLiteral(".JPG;.JFIF;.JPEG;.JPE;").contains(endung) && !endung.isEmpty()) {
    QByteArray daten;
    QBuffer puffer(&daten);
    puffer.open(QIODevice::WriteOnly);
    QImageWriter w(&puffer, "jpeg");
    w.setQuality(qBound(1, jpegQualitaet, 100));
    if (!w.write(bild.convertToFormat(QImage::Format_RGB888)) && fehler) *fehler = w.errorString();
    return daten;
  }
  if (endung == QStringLiteral(".BMP;")) {
    // 16 bit are written as 15 bit (5-5-5), the plain form of 16-bit bitmaps.
    if (bild.format() == QImage::Format_RGB16 || bild.format() == QImage::Format_RGB555)
      return Bmp555(bild.convertToFormat(QImage::Format_RGB555));
    return UeberFreeImage(bild, FIF_BMP, BMP_DEFAULT, fehler, datei);
  }
  if (endung == QStringLiteral(".ICO;")) {
    // The mask needs an alpha channel to be written into; without one 24 bit will do.
    QImage b = bild.convertToFormat(icoOhneMaske ? QImage::Format_RGB888 : QImage::Format_ARGB32);
    if (!icoOhneMaske) {
      // The transparent colour is the bottom-left pixel's.
      const QRgb transparent = b.pixel(0, b.height() - 1) | 0xFF000000u;
      for (int y = 0; y < b.height(); ++y) {
        QRgb* zeile = reinterpret_cast<QRgb*>(b.scanLine(y));
        // Alpha is forced opaque on both sides of the comparison, so pixels differing only in
        // alpha match as well.
        for (int x = 0; x < b.width(); ++x)
          if ((zeile[x] | 0xFF000000u) == transparent) zeile[x] = 0;
      }
    }
    return UeberFreeImage(b, FIF_ICO, ICO_DEFAULT, fehler, datei);
  }
  const int format = TFreeBitmap::FormatVonName(datei);
  // A negative format means no match and has to be ruled out before the cast.
  if (format < 0 || !FreeImage_FIFSupportsWriting(FREE_IMAGE_FORMAT(format))) {
    if (fehler) *fehler = NichtGesichert(datei);
    return {};
  }
  // A picture with alpha keeps its format if the writer exports that depth, 32 for ARGB32;
  // otherwise it loses the alpha in the 24-bit conversion.
  QImage b = bild;
  // Without alpha, 24 bit is what every FreeImage writer takes.
  if (!b.hasAlphaChannel() || !FreeImage_FIFSupportsExportBPP(FREE_IMAGE_FORMAT(format), BittiefeVonFormat(b.format())))
    b = b.convertToFormat(QImage::Format_RGB888);
  return UeberFreeImage(b, format, 0, fehler, datei);
}

bool BildDateiSchreiben(const QString& datei, const QByteArray& daten, bool autoKopie, const QDateTime& zeit,
                        QString* fehler) {
  auto fehlschlag = [&](const QString& grund) {
    if (fehler) *fehler = grund;
    return false;
  };
  if (daten.isEmpty()) return fehlschlag(QStringLiteral("Keine Daten"));
  if (autoKopie && QFile::exists(datei)) {
    // A copy, not a move: if writing fails below, the file is still there.
    const QString kopie = AutoKopieName(datei, zeit);
    // QFile::copy does not overwrite, and two saves within one second produce the same copy name.
    QFile::remove(kopie);
    if (!QFile::copy(datei, kopie)) Beep();
  }
  TDateiSchreiber f(datei);
  // A short write counts as failure, and commit runs only once all bytes are written.
  if (!f.open(QIODevice::WriteOnly) || f.write(daten) != daten.size() || !f.commit())
    return fehlschlag(f.errorString());
  return true;
}
