/*
 * Checks the bitmap classes in conversion to and from QImage, drawing, loading and access to the
 * pages of a TIFF. Small pictures are built in code or written by ImageMagick into the test's
 * folder, then drawn on a canvas whose pixels are read back. Pages are locked from an open
 * multi-page object into a bitmap and go back when that bitmap dies or the object closes. The
 * later tests feed headers that announce huge pictures and expect a refusal, on the single-picture
 * path as on the multi-page one.
 */
#include "common/FreeWinBitmap.h"

#include "support/TestHelpers.h"

#include <QPainter>
#include <QtEndian>

#include <stdexcept>
#include <zlib.h>

namespace {

class FreeWinBitmapTest : public MilloraTest {};

// The default red differs from the white and blue expected of most drawings, so a pixel that was
// not painted shows up.
QImage Leinwand(int w, int h, QColor farbe = Qt::red) {
  QImage bild(w, h, QImage::Format_RGB32);
  bild.fill(farbe);
  return bild;
}

// 2 x 2: red, green on top; blue, yellow below.
QImage VierFarben() {
  QImage bild(2, 2, QImage::Format_RGB32);
  bild.setPixel(0, 0, qRgb(255, 0, 0));
  bild.setPixel(1, 0, qRgb(0, 255, 0));
  bild.setPixel(0, 1, qRgb(0, 0, 255));
  bild.setPixel(1, 1, qRgb(255, 255, 0));
  return bild;
}

// Builds one PNG chunk: big-endian length, type, data, CRC. The length counts the data alone while
// the CRC covers type and data, so a 13-byte IHDR states 13 and sums 17 bytes. The type must have
// four characters.
QByteArray PngChunk(const char* typ, const QByteArray& daten) {
  QByteArray teil = QByteArray(typ, 4) + daten;
  QByteArray chunk(4, '\0');
  qToBigEndian<quint32>(quint32(daten.size()), chunk.data());
  chunk += teil;
  QByteArray crc(4, '\0');
  qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(teil.constData()), uInt(teil.size()))),
                        crc.data());
  return chunk + crc;
}

}  // namespace

TEST_F(FreeWinBitmapTest, QImageRoundTripKeepsDepthColoursAndRowOrder) {
  struct Fall {
    QImage::Format format;
    int bpp;
  };
  // Two formats share 16 bits, so the depth alone would not tell 5-5-5 from 5-6-5; the format is
  // compared as well.
  const Fall faelle[] = {{QImage::Format_Mono, 1},   {QImage::Format_Indexed8, 8}, {QImage::Format_RGB555, 16},
                         {QImage::Format_RGB16, 16}, {QImage::Format_BGR888, 24},  {QImage::Format_RGB32, 32}};
  // Three rows so that a flipped copy cannot pass.
  QImage vorlage(5, 3, QImage::Format_RGB32);
  vorlage.fill(Qt::white);
  // Black goes into opposite corners: a copy flipped top to bottom would have it at (0, 2) and (4,
  // 0). The width of 5 also makes rows need padding, for example 15 bytes filled up to 16 at 24
  // bits.
  vorlage.setPixel(0, 0, qRgb(0, 0, 0));
  vorlage.setPixel(4, 2, qRgb(0, 0, 0));
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.bpp);
    const QImage quelle = vorlage.convertToFormat(f.format, Qt::ThresholdDither);
    TFreeBitmap bild;
    ASSERT_TRUE(bild.AusQImage(quelle));
    EXPECT_EQ(bild.GetBitsPerPixel(), f.bpp);
    const QImage zurueck = bild.ToQImage();
    EXPECT_EQ(zurueck.format(), f.format);
    // The comparison is with the converted source, not the template, so that a loss in the
    // conversion before it does not count against the round trip.
    EXPECT_EQ(zurueck.convertToFormat(QImage::Format_RGB32), quelle.convertToFormat(QImage::Format_RGB32));
  }
}

TEST_F(FreeWinBitmapTest, TransparentPictureIsDrawnOnWhite) {
  const QString png = pfad("t.png");
  // The colour is blue with zero alpha. Ignoring the alpha would draw blue, and blending with the
  // canvas would leave red, so white proves the white background.
  FuehreAus("convert", {"-size", "4x4", "xc:rgba(0,0,255,0)", png});
  TFreeWinBitmap bild;
  ASSERT_TRUE(bild.Load(png));
  ASSERT_TRUE(bild.IsTransparent());
  EXPECT_TRUE(bild.ToQImage().hasAlphaChannel());
  QImage ziel = Leinwand(8, 8);
  QPainter p(&ziel);
  bild.DrawEx(p, QRect(0, 0, 8, 8));
  p.end();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(ziel.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
}

TEST_F(FreeWinBitmapTest, SectionInPercentCountsRowsFromTheBottom) {
  TFreeWinBitmap bild;
  ASSERT_TRUE(bild.AusQImage(VierFarben()));
  QImage ganz = Leinwand(4, 4), prozent = Leinwand(4, 4), viertel = Leinwand(4, 4);
  {
    // The painters live in this block so that they have finished before the canvases are compared.
    QPainter p1(&ganz), p2(&prozent), p3(&viertel);
    bild.DrawEx(p1, QRect(0, 0, 4, 4));
    bild.DrawExProz(0, 0, 100, 100, p2, QRect(0, 0, 4, 4));
    bild.DrawExProz(0, 0, 50, 50, p3, QRect(0, 0, 4, 4));
  }
  EXPECT_EQ(ganz, prozent);
  EXPECT_EQ(ganz.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(ganz.pixel(3, 3), qRgb(255, 255, 0));
  // The lower-left quarter (blue) fills the whole rectangle.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) ASSERT_EQ(viertel.pixel(x, y), qRgb(0, 0, 255));
  // Left is 10 % of 100 and width 50 % of 100. The height is 25 % of 200 = 50, and the lower edge
  // lies 20 % = 40 above the bottom, so the top is 200 - 40 - 50 = 110.
  EXPECT_EQ(TFreeWinBitmap::ProzentAusschnitt(100, 200, 10, 20, 50, 25), QRect(10, 110, 50, 50));
  // 1e9 percent of 100000 is 1e12, which does not fit an int and must throw instead of being cut
  // off.
  EXPECT_THROW(TFreeWinBitmap::ProzentAusschnitt(100000, 10, 1e9, 0, 1, 1), std::range_error);
}

TEST_F(FreeWinBitmapTest, HalftoneSmoothsAndOneBitShrinksBlackOnWhite) {
  QImage sw(2, 1, QImage::Format_Mono);
  sw.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  sw.setPixel(0, 0, 0);
  sw.setPixel(1, 0, 1);
  TFreeWinBitmap bild;
  ASSERT_TRUE(bild.AusQImage(sw));
  // Stretches one black and one white pixel to 20 columns and counts the greys in a row. Smoothing
  // produces a transition between the two, plain enlargement leaves pure black and white.
  auto grauePixel = [&](bool halftone) {
    QImage ziel = Leinwand(20, 4);
    QPainter p(&ziel);
    bild.DrawEx(p, ziel.rect(), false, nullptr, nullptr, halftone);
    p.end();
    int grau = 0;
    for (int x = 0; x < 20; ++x) {
      const int g = qGray(ziel.pixel(x, 1));
      // The comparison is evaluated first and adds 0 or 1.
      grau += g > 10 && g < 245;
    }
    return grau;
  };
  EXPECT_GT(grauePixel(true), 0);
  EXPECT_EQ(grauePixel(false), 0);

  // A one-pixel line in a 64 x 64 drawing survives shrinking to 8 x 8.
  QImage zeichnung(64, 64, QImage::Format_Mono);
  zeichnung.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  zeichnung.fill(1);
  // Shrinking by 8 leaves one row for eight, so picking single rows could miss row 37. Exactly 8
  // black pixels afterwards mean that the line fills one row and has not spread.
  for (int x = 0; x < 64; ++x) zeichnung.setPixel(x, 37, 0);
  ASSERT_TRUE(bild.AusQImage(zeichnung));
  QImage klein = Leinwand(8, 8, Qt::white);
  QPainter p(&klein);
  bild.DrawEx(p, klein.rect());
  p.end();
  int schwarz = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) schwarz += klein.pixel(x, y) == qRgb(0, 0, 0);
  EXPECT_EQ(schwarz, 8);
}

TEST_F(FreeWinBitmapTest, MultiPageFromMemoryAndClose) {
  QStringList seiten;
  for (const char* farbe : {"red", "green", "blue"}) {
    seiten << pfad(QString("%1.png").arg(farbe));
    FuehreAus("convert", {"-size", "3x2", QString("xc:%1").arg(farbe), seiten.last()});
  }
  const QString tif = pfad("drei.TIF");
  FuehreAus("convert", seiten + QStringList{tif});
  // identify prints one line a page, which confirms the file before it is used.
  ASSERT_EQ(FuehreAus("identify", {tif}).count('\n'), 3);

  TFreeMultiBitmap multi;
  ASSERT_TRUE(multi.OpenFromMemory(tif));
  EXPECT_EQ(multi.GetPageCount(), 3);
  EXPECT_GT(multi.SpeicherGroesse(), 0);
  {
    TFreeWinBitmap seite;
    // Pages count from 0, so 2 is the last, blue one and 3 is refused.
    ASSERT_TRUE(multi.LockPage(2, seite));
    EXPECT_EQ(seite.ToQImage().pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_FALSE(multi.LockPage(3, seite));
    // Going out of scope unlocks the page.
  }
  // This bitmap is declared outside the block above so that it still holds its page when Close
  // runs.
  TFreeWinBitmap offen;
  ASSERT_TRUE(multi.LockPage(0, offen));
  EXPECT_TRUE(multi.Close());
  EXPECT_FALSE(offen.IsValid());  // closing took the locked page back
  EXPECT_EQ(multi.SpeicherGroesse(), 0);
  EXPECT_FALSE(multi.Close());

  // Formats that are not multi-page are refused before reading; unreadable files throw.
  EXPECT_FALSE(multi.OpenFromMemory(pfad("fehlt.PNG")));
  EXPECT_THROW(multi.OpenFromMemory(pfad("fehlt.TIF")), std::runtime_error);
  const QString ohneEndung = pfad("drei");
  ASSERT_TRUE(QFile::copy(tif, ohneEndung));
  // The contents are the same valid TIFF, so the missing extension alone causes the refusal.
  EXPECT_FALSE(multi.OpenFromMemory(ohneEndung));
  EXPECT_EQ(multi.SpeicherGroesse(), 0);
}

TEST_F(FreeWinBitmapTest, HeaderAnnouncingMoreThanTwoGibIsNotLoaded) {
  // Builds a PNG whose header states any size but whose data holds a single zeroed row: one filter
  // byte and four bytes a pixel.
  auto png = [](quint32 breite, quint32 hoehe) -> QByteArray {
    QByteArray ihdr(13, '\0');
    qToBigEndian(breite, ihdr.data());
    qToBigEndian(hoehe, ihdr.data() + 4);
    ihdr[8] = 8;  // 8 bit
    ihdr[9] = 6;  // RGBA
    QByteArray zeile(1 + 4 * int(breite), '\0');
    QByteArray gepackt(int(compressBound(uLong(zeile.size()))), '\0');
    uLongf laenge = uLongf(gepackt.size());
    compress(reinterpret_cast<Bytef*>(gepackt.data()), &laenge, reinterpret_cast<const Bytef*>(zeile.constData()),
             uLong(zeile.size()));
    // compress has set laenge to the real size; the rest of the worst-case buffer must go or it
    // would land in the chunk.
    gepackt.truncate(int(laenge));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IDAT", gepackt) +
           PngChunk("IEND", {});
  };
  TFreeWinBitmap bild;
  // The 1 x 1 picture shows that the built PNG is readable, so the next refusal is due to the
  // size: 30000 x 30000 x 4 = 3.6e9 bytes, above 2^31.
  EXPECT_TRUE(bild.LoadFromMemory(png(1, 1)));
  EXPECT_FALSE(bild.LoadFromMemory(png(30000, 30000)));
  SchreibeDatei(pfad("gross.png"), png(30000, 30000));
  EXPECT_FALSE(bild.Load(pfad("gross.png")));
}

TEST_F(FreeWinBitmapTest, SixteenBitsPerChannelAreDrawn) {
  const QString png = pfad("tief.png");
  // The PNG48 prefix makes convert write three channels of 16 bits, although plain red would fit
  // into fewer.
  FuehreAus("convert", {"-size", "4x4", "xc:red", "-depth", "16", "PNG48:" + png});
  TFreeWinBitmap bild;
  ASSERT_TRUE(bild.Load(png));
  ASSERT_EQ(bild.GetBitsPerPixel(), 48);
  EXPECT_EQ(bild.ToQImage().pixel(1, 1), qRgb(255, 0, 0));
  QImage ziel = Leinwand(8, 8, Qt::white);
  QPainter p(&ziel);
  bild.DrawEx(p, ziel.rect());
  p.end();
  EXPECT_EQ(ziel.pixel(3, 3), qRgb(255, 0, 0));
}

// 130-byte TIFF headers that claim 2^31 - 1 pixels a row, 10^10 pixels or a 1-bit
// 60000 x 60000 page: the multi-page path reads the page's header before its pixels.
TEST_F(FreeWinBitmapTest, ForgedTiffPagesAreRefusedBeforeTheirPixels) {
  for (const char* name : {"TiffBreit.tif", "TiffRiesig.tif", "TiffEinBit.tif"}) {
    SCOPED_TRACE(name);
    const QString datei = TestDaten(QStringLiteral("kaputt/") + name);
    TFreeWinBitmap einzeln;
    EXPECT_FALSE(einzeln.Load(datei));
    for (const bool ausSpeicher : {true, false}) {
      TFreeMultiBitmap multi;
      // Opening succeeds and reports the page; the refusal comes when the page is asked for,
      // whether the file is read from memory or from disk.
      ASSERT_TRUE(ausSpeicher ? multi.OpenFromMemory(datei) : multi.Open(datei, false, true));
      ASSERT_EQ(multi.GetPageCount(), 1);
      EXPECT_FALSE(multi.SeiteErlaubt(0));
      TFreeWinBitmap seite;
      EXPECT_FALSE(multi.LockPage(0, seite));
      EXPECT_FALSE(seite.IsValid());
    }
  }
  // A decompression bomb: 16000 x 16000 RGBA is a gigabyte, from 328 bytes.
  TFreeWinBitmap bombe;
  // 16000 x 16000 x 4 = 1.024e9 bytes is below 2 GiB, so a bound at 2 GiB alone would let it
  // through.
  EXPECT_FALSE(bombe.Load(TestDaten("kaputt/PngBombe.png")));
}
