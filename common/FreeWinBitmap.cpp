/*
 * Wraps FreeImage bitmaps: loads and saves them, converts them to and from QImage, draws them, and
 * hands out pages of multi-page files. Loading asks for the size in the header before the pixels
 * are decoded, so that a picture over the ceilings is refused before its memory is claimed. A
 * TFreeBitmap either owns its bitmap or borrows a page, in which case FLeihgeber names the lender
 * and Clear gives the page back instead of freeing it. Drawing goes through a converted or
 * composited copy where needed, then through QImage. TFreeMultiBitmap lists the borrowers in
 * FGesperrt and takes their pages back before it closes.
 */
#include "common/FreeWinBitmap.h"

#include <FreeImage.h>

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// Frees a converted copy however drawing ends.
struct DibWaechter {
  FIBITMAP* dib = nullptr;
  ~DibWaechter() {
    if (dib) FreeImage_Unload(dib);
  }
};

QList<QRgb> PaletteVon(FIBITMAP* dib, int anzahl) {
  QList<QRgb> farben;
  const RGBQUAD* pal = FreeImage_GetPalette(dib);
  if (!pal) {
    // Palette-less grey pictures: an even ramp.
    for (int i = 0; i < anzahl; ++i) {
      // Spreads the indices over 0 to 255: with 16 entries, index 5 gives 5 * 255 / 15 = 85. A
      // single entry would divide by zero and is black.
      const int g = anzahl > 1 ? i * 255 / (anzahl - 1) : 0;
      farben.append(qRgb(g, g, g));
    }
    return farben;
  }
  // The transparency table can be shorter than the palette; entries beyond it are opaque.
  const int trans = FreeImage_IsTransparent(dib) ? int(FreeImage_GetTransparencyCount(dib)) : 0;
  const BYTE* alpha = trans > 0 ? FreeImage_GetTransparencyTable(dib) : nullptr;
  for (int i = 0; i < anzahl; ++i) {
    const int a = (alpha && i < trans) ? alpha[i] : 255;
    farben.append(qRgba(pal[i].rgbRed, pal[i].rgbGreen, pal[i].rgbBlue, a));
  }
  return farben;
}

// A standard bitmap top-down in Qt's nearest format.
QImage QImageVon(FIBITMAP* dib) {
  // A bitmap loaded for its header alone has a size but no pixel rows to copy.
  if (!dib || !FreeImage_HasPixels(dib)) return {};
  const int w = int(FreeImage_GetWidth(dib));
  const int h = int(FreeImage_GetHeight(dib));
  const int bpp = int(FreeImage_GetBPP(dib));
  QImage bild;
  switch (bpp) {
    case 1: bild = QImage(w, h, QImage::Format_Mono); bild.setColorTable(PaletteVon(dib, 2)); break;
    case 4:
    case 8: bild = QImage(w, h, QImage::Format_Indexed8); bild.setColorTable(PaletteVon(dib, bpp == 4 ? 16 : 256)); break;
    case 16:
      // Both 16-bit layouts have the same depth, so the red mask decides between 5-5-5 and 5-6-5.
      bild = QImage(w, h, FreeImage_GetRedMask(dib) == FI16_555_RED_MASK ? QImage::Format_RGB555 : QImage::Format_RGB16);
      break;
    case 24: bild = QImage(w, h, QImage::Format_BGR888); break;
    case 32: bild = QImage(w, h, FreeImage_IsTransparent(dib) ? QImage::Format_ARGB32 : QImage::Format_RGB32); break;
    default: {
      // Any other depth takes a detour over a 32-bit copy. The recursion ends there, as 32 has its
      // own case, and the QImage owns its pixels, so the copy can be freed before returning.
      FIBITMAP* k = FreeImage_ConvertTo32Bits(dib);
      if (!k) return {};
      QImage b = QImageVon(k);
      FreeImage_Unload(k);
      return b;
    }
  }
  if (bild.isNull()) return {};
  // Rows are padded differently on the two sides: a 24-bit row of 3 pixels has 9 bytes in GetLine
  // but 12 in the QImage. Copying the smaller number stays within both buffers.
  const qsizetype zeilenBytes = qMin<qsizetype>(bild.bytesPerLine(), FreeImage_GetLine(dib));
  for (int y = 0; y < h; ++y) {
    // FreeImage stores the bottom row first, so target row 0 is read from source row h - 1.
    const BYTE* quelle = FreeImage_GetScanLine(dib, h - 1 - y);
    uchar* ziel = bild.scanLine(y);
    if (bpp == 4) {
      // Qt has no 4-bit format, so each half byte is widened to an index of its own, the high half
      // first: 0x3A gives 3 and 10.
      for (int x = 0; x < w; ++x) ziel[x] = (x & 1) ? (quelle[x / 2] & 0x0F) : (quelle[x / 2] >> 4);
    } else {
      std::memcpy(ziel, quelle, size_t(zeilenBytes));
    }
  }
  return bild;
}

// BLACKONWHITE shrinking of a 1-bit picture: a target pixel is dark when any
// source pixel of its block is, so thin lines of drawings do not vanish.
QImage SchwarzAufWeiss(const QImage& mono, const QRect& quelle, const QSize& ziel) {
  // The result is never larger than the source in either direction. An enlarged block would have
  // no source pixel of its own and stay light.
  const int zw = qMin(ziel.width(), quelle.width());
  const int zh = qMin(ziel.height(), quelle.height());
  if (zw <= 0 || zh <= 0) return {};
  const QList<QRgb> tabelle = mono.colorTable();
  // Finds which of the two indices is the darker colour, since a 1-bit palette may have it in
  // either place. Equal colours or a table of another size give index 0.
  const int dunkel = tabelle.size() == 2 && qGray(tabelle[1]) < qGray(tabelle[0]) ? 1 : 0;
  QImage klein(zw, zh, QImage::Format_Mono);
  klein.setColorTable(tabelle);
  klein.fill(1 - dunkel);
  for (int y = 0; y < quelle.height(); ++y) {
    const uchar* zeile = mono.constScanLine(quelle.top() + y);
    // Maps source rows to target rows in 64 bits, where the product cannot overflow: 10 rows onto
    // 3 send 0 to 3 to row 0, 4 to 6 to row 1 and 7 to 9 to row 2.
    const int ky = int(qint64(y) * zh / quelle.height());
    for (int x = 0; x < quelle.width(); ++x) {
      const int sx = quelle.left() + x;
      // The leftmost pixel is the highest bit: x = 10 is byte 1, shifted right by 5. The row is
      // read directly, so quelle must lie within the picture; Zeichne checks that before calling.
      const int wert = (zeile[sx >> 3] >> (7 - (sx & 7))) & 1;
      // Light pixels are skipped, so none can wipe out a dark one already set in the same block.
      if (wert == dunkel) klein.setPixel(int(qint64(x) * zw / quelle.width()), ky, uint(dunkel));
    }
  }
  return klein;
}

// A standard bitmap of any FreeImage type: complex pictures by their
// magnitude, 16-bit and float RGB(A) by FreeImage's 24/32-bit conversion,
// the rest scaled linearly. nullptr when FreeImage cannot convert it.
FIBITMAP* AlsStandardBitmap(FIBITMAP* dib) {
  switch (FreeImage_GetImageType(dib)) {
    case FIT_COMPLEX: {
      // The magnitude picture is an intermediate of its own; the guard frees it after the
      // conversion has read it.
      DibWaechter betrag{FreeImage_GetComplexChannel(dib, FICC_MAG)};
      return betrag.dib ? FreeImage_ConvertToStandardType(betrag.dib, TRUE) : nullptr;
    }
    case FIT_RGB16:
    case FIT_RGBF: return FreeImage_ConvertTo24Bits(dib);
    case FIT_RGBA16:
    case FIT_RGBAF: return FreeImage_ConvertTo32Bits(dib);
    default: return FreeImage_ConvertToStandardType(dib, TRUE);
  }
}

// Ties the program's own constant to FreeImage's at compile time, so the two cannot drift apart
// unnoticed.
static_assert(kTiffDeflate == TIFF_DEFLATE);

int RundeNachInt(double wert) {
  // In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
  // NaN, infinities and values past int throw, because casting them would be undefined.
  const double r = std::nearbyint(wert);
  if (!std::isfinite(r) || r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min())
    throw std::range_error("Bereichsüberschreitung");
  return int(r);
}

}  // namespace

// ---------------------------------------------------------------- TFreeBitmap

TFreeBitmap::~TFreeBitmap() { Clear(); }

int TFreeBitmap::FormatVonName(const QString& dateiName) {
  return FreeImage_GetFIFFromFilename(QFile::encodeName(dateiName).constData());
}

int TFreeBitmap::FormatVonDatei(const QString& dateiName) {
  // The content decides first, so a picture with a wrong extension is still recognised; the name
  // helps when the content tells nothing.
  const QByteArray name = QFile::encodeName(dateiName);
  FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(name.constData(), 0);
  if (fif == FIF_UNKNOWN) fif = FreeImage_GetFIFFromFilename(name.constData());
  return fif;
}

bool TFreeBitmap::GroesseErlaubt(int breite, int hoehe, int bpp) {
  if (breite <= 0 || hoehe <= 0) return true;  // unknown until decoded
  // The product is formed in 64 bits, as two int sides can exceed 32 bits. The byte ceiling counts
  // packed pixels without row padding: 1000 by 1000 at 24 bits are 3,000,000 bytes.
  const qint64 pixel = qint64(breite) * hoehe;
  return pixel <= kMaxBildPixel && pixel * qMax(bpp, 1) / 8 <= kMaxBildBytes;
}

namespace {
// The ceilings on a decoded or header-only picture; sides past 32 bits are refused.
bool DibGroesseErlaubt(FIBITMAP* dib) {
  const qint64 breite = FreeImage_GetWidth(dib), hoehe = FreeImage_GetHeight(dib);
  // Must come before the casts: a side past int would turn negative, and GroesseErlaubt lets sizes
  // of zero or less pass as unknown.
  if (breite > std::numeric_limits<int>::max() || hoehe > std::numeric_limits<int>::max()) return false;
  return TFreeBitmap::GroesseErlaubt(int(breite), int(hoehe), int(FreeImage_GetBPP(dib)));
}

// The size of one picture of the bytes by Qt's reader, which reads headers
// only (GIF among them, whose pixels FreeImage cannot skip); an invalid size
// when it cannot tell.
QSize QtKopfGroesse(QIODevice& quelle, int seite = 0) {
  QImageReader leser(&quelle);
  // A buffer has no file name to go by, and a file's extension may be wrong, so the reader looks
  // at the bytes.
  leser.setDecideFormatFromContent(true);
  // A page that cannot be reached gives an invalid size, which the callers take as unknown, not as
  // too large.
  if (seite > 0 && !leser.jumpToImage(seite)) return {};
  return leser.size();
}

QSize QtKopfGroesse(const QByteArray& daten, int seite = 0) {
  // QBuffer wants a pointer to non-const data; the buffer is opened for reading, so daten is not
  // written to.
  QBuffer puffer(const_cast<QByteArray*>(&daten));
  puffer.open(QIODevice::ReadOnly);
  return QtKopfGroesse(puffer, seite);
}

// The size from the header alone: FreeImage where its reader can skip the
// pixels, else Qt's reader; an invalid size when neither can tell.
QSize KopfGroesse(FREE_IMAGE_FORMAT fif, const QString& dateiName, int flags, int& bpp) {
  // Stays at 1 when Qt's reader supplies the size, which tells no depth. Load then checks the true
  // depth after decoding.
  bpp = 1;
  if (FreeImage_FIFSupportsNoPixels(fif)) {
    if (FIBITMAP* kopf = FreeImage_Load(fif, QFile::encodeName(dateiName).constData(), flags | FIF_LOAD_NOPIXELS)) {
      // Sides past 32 bits stay at the largest int, which the ceilings refuse.
      constexpr qint64 groesste = std::numeric_limits<int>::max();
      const QSize g(int(qMin<qint64>(FreeImage_GetWidth(kopf), groesste)),
                    int(qMin<qint64>(FreeImage_GetHeight(kopf), groesste)));
      bpp = int(FreeImage_GetBPP(kopf));
      FreeImage_Unload(kopf);
      return g;
    }
  }
  QFile datei(dateiName);
  if (!datei.open(QIODevice::ReadOnly)) return {};
  return QtKopfGroesse(datei);
}
}  // namespace

bool TFreeBitmap::Load(const QString& dateiName, int flags) {
  const FREE_IMAGE_FORMAT fif = FREE_IMAGE_FORMAT(FormatVonDatei(dateiName));
  if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif)) return false;
  const QByteArray name = QFile::encodeName(dateiName);
  int bpp = 1;
  const QSize kopf = KopfGroesse(fif, dateiName, flags, bpp);
  // An unknown size does not stop the load; the check on the decoded picture below catches it.
  if (kopf.isValid() && !GroesseErlaubt(kopf.width(), kopf.height(), bpp)) return false;
  FIBITMAP* dib = FreeImage_Load(fif, name.constData(), flags);
  if (!dib) return false;
  if (!DibGroesseErlaubt(dib)) {
    FreeImage_Unload(dib);
    return false;
  }
  // Reached after every check has passed, so a failed load leaves the previous picture in place.
  SetDib(dib);
  return true;
}

bool TFreeBitmap::LoadFromMemory(const QByteArray& daten, int flags) {
  // FreeImage takes the length as a DWORD; a longer array would be cut to a wrong length by the
  // cast.
  if (daten.isEmpty() || daten.size() > std::numeric_limits<DWORD>::max()) return false;
  // FreeImage reads from the caller's bytes without copying them, so daten must stay alive until
  // CloseMemory.
  FIMEMORY* mem = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(daten.constData())), DWORD(daten.size()));
  if (!mem) return false;
  FIBITMAP* dib = nullptr;
  const FREE_IMAGE_FORMAT fif = FreeImage_GetFileTypeFromMemory(mem, 0);
  if (fif != FIF_UNKNOWN && FreeImage_FIFSupportsReading(fif)) {
    bool ok = true;
    if (FreeImage_FIFSupportsNoPixels(fif)) {
      FreeImage_SeekMemory(mem, 0, SEEK_SET);
      if (FIBITMAP* kopf = FreeImage_LoadFromMemory(fif, mem, flags | FIF_LOAD_NOPIXELS)) {
        // If the header cannot be loaded, ok stays true and the full load decides by itself.
        ok = DibGroesseErlaubt(kopf);
        FreeImage_Unload(kopf);
      }
    } else {
      const QSize kopf = QtKopfGroesse(daten);
      // The depth is not known from Qt's reader, so the highest usual one, 32 bits, is assumed.
      ok = !kopf.isValid() || GroesseErlaubt(kopf.width(), kopf.height(), 32);
    }
    // The header pass has moved the read position; the full load must begin at the first byte
    // again.
    FreeImage_SeekMemory(mem, 0, SEEK_SET);
    if (ok) dib = FreeImage_LoadFromMemory(fif, mem, flags);
  }
  FreeImage_CloseMemory(mem);
  if (!dib) return false;
  SetDib(dib);
  return true;
}

void TFreeBitmap::SetDib(FIBITMAP* dib) {
  // Frees or returns the former bitmap first. Ownership of dib passes to this object, and it must
  // not be the bitmap already held, which Clear would have released.
  Clear();
  FDib = dib;
}

bool TFreeBitmap::AusQImage(const QImage& bild) {
  if (bild.isNull()) return false;
  // Shares the pixels with bild; formats FreeImage can take as they are go on without a
  // conversion, the others replace quelle with a converted copy.
  QImage quelle = bild;
  int bpp = 32;
  unsigned r = FI_RGBA_RED_MASK, g = FI_RGBA_GREEN_MASK, b = FI_RGBA_BLUE_MASK;
  switch (bild.format()) {
    case QImage::Format_Mono: bpp = 1; break;
    case QImage::Format_Indexed8: bpp = 8; break;
    case QImage::Format_RGB555: bpp = 16; r = FI16_555_RED_MASK; g = FI16_555_GREEN_MASK; b = FI16_555_BLUE_MASK; break;
    case QImage::Format_RGB16: bpp = 16; r = FI16_565_RED_MASK; g = FI16_565_GREEN_MASK; b = FI16_565_BLUE_MASK; break;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
      quelle = bild.convertToFormat(QImage::Format_BGR888);
      bpp = 24;
      break;
    default:
      // All formats not listed above end up with 32 bits, with alpha if the source has it.
      quelle = bild.convertToFormat(bild.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
      break;
  }
  // The last argument says that the rows run top-down, so FreeImage turns them into its own order.
  // The bits are copied into a new bitmap, which does not depend on quelle afterwards.
  FIBITMAP* dib = FreeImage_ConvertFromRawBits(const_cast<BYTE*>(quelle.constBits()), quelle.width(), quelle.height(),
                                               int(quelle.bytesPerLine()), unsigned(bpp), r, g, b, TRUE);
  if (!dib) return false;
  if (bpp == 32 && quelle.hasAlphaChannel()) FreeImage_SetTransparent(dib, TRUE);
  // Raw bits carry indices but no colours, so the palette is filled in separately, with no more
  // entries than the depth can address: 2 for 1 bit, 256 for 8 bits.
  if (bpp <= 8) {
    RGBQUAD* pal = FreeImage_GetPalette(dib);
    const QList<QRgb> tabelle = quelle.colorTable();
    const int n = qMin(int(tabelle.size()), 1 << bpp);
    for (int i = 0; pal && i < n; ++i) {
      pal[i].rgbRed = BYTE(qRed(tabelle[i]));
      pal[i].rgbGreen = BYTE(qGreen(tabelle[i]));
      pal[i].rgbBlue = BYTE(qBlue(tabelle[i]));
      pal[i].rgbReserved = 0;
    }
  }
  SetDib(dib);
  return true;
}

void TFreeBitmap::Clear() {
  if (!FDib) return;
  // A borrowed page belongs to the open multi-page bitmap and must not be unloaded here.
  // UnlockPage also clears FLeihgeber and takes this object off the lender's list.
  if (FLeihgeber) {
    FLeihgeber->UnlockPage(*this, false);
  } else {
    FreeImage_Unload(FDib);
  }
  FDib = nullptr;
}

int TFreeBitmap::GetWidth() const { return FDib ? int(FreeImage_GetWidth(FDib)) : 0; }
int TFreeBitmap::GetHeight() const { return FDib ? int(FreeImage_GetHeight(FDib)) : 0; }
int TFreeBitmap::GetBitsPerPixel() const { return FDib ? int(FreeImage_GetBPP(FDib)) : 0; }
int TFreeBitmap::GetImageType() const { return FDib ? int(FreeImage_GetImageType(FDib)) : int(FIT_UNKNOWN); }
bool TFreeBitmap::IsTransparent() const { return FDib && FreeImage_IsTransparent(FDib); }

bool TFreeBitmap::IsGrayScale() const {
  if (!FDib) return false;
  const FREE_IMAGE_COLOR_TYPE t = FreeImage_GetColorType(FDib);
  return t == FIC_MINISBLACK || t == FIC_MINISWHITE;
}

QImage TFreeBitmap::ToQImage() const {
  if (!FDib) return {};
  const FREE_IMAGE_TYPE typ = FreeImage_GetImageType(FDib);
  if (typ == FIT_BITMAP) return QImageVon(FDib);
  // Types other than the standard bitmap are converted first. If that fails the guard holds null,
  // and QImageVon turns it into a null image.
  DibWaechter standard{AlsStandardBitmap(FDib)};
  return QImageVon(standard.dib);
}

QByteArray TFreeBitmap::SaveToMemory(int format, int flags) const {
  if (!FDib) return {};
  FIMEMORY* mem = FreeImage_OpenMemory(nullptr, 0);
  if (!mem) return {};
  QByteArray daten;
  if (FreeImage_SaveToMemory(FREE_IMAGE_FORMAT(format), FDib, mem, flags)) {
    BYTE* bytes = nullptr;
    DWORD groesse = 0;
    // The pointer leads into mem's own buffer, so the bytes are copied into daten before
    // CloseMemory frees them. A failed save leaves daten empty.
    if (FreeImage_AcquireMemory(mem, &bytes, &groesse) && bytes)
      daten = QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(groesse));
  }
  FreeImage_CloseMemory(mem);
  return daten;
}

// ------------------------------------------------------------- TFreeWinBitmap

QRect TFreeWinBitmap::ProzentAusschnitt(int breite, int hoehe, double prozL, double prozO, double prozB,
                                        double prozH) {
  // For a picture of 200 by 100 and the percentages 10, 20, 50 and 30 this gives x 20, y 20, w 100
  // and h 30. Counted from the top, the rectangle then starts at 100 - 20 - 30 = 50.
  const int x = RundeNachInt(breite / 100.0 * prozL);
  const int y = RundeNachInt(hoehe / 100.0 * prozO);
  const int w = RundeNachInt(breite / 100.0 * prozB);
  const int h = RundeNachInt(hoehe / 100.0 * prozH);
  // y counts from the bottom row; Qt's rows run top-down.
  return QRect(x, hoehe - y - h, w, h);
}

void TFreeWinBitmap::DrawEx(QPainter& p, const QRect& rect, bool useFileBkg, const QColor* appBkColor,
                            FIBITMAP* bg, bool halftone) {
  Zeichne(p, rect, nullptr, useFileBkg, appBkColor, bg, halftone);
}

void TFreeWinBitmap::DrawExProz(double prozL, double prozO, double prozB, double prozH, QPainter& p,
                                const QRect& rect, bool useFileBkg, const QColor* appBkColor, FIBITMAP* bg,
                                bool halftone) {
  const double proz[4] = {prozL, prozO, prozB, prozH};
  Zeichne(p, rect, proz, useFileBkg, appBkColor, bg, halftone);
}

void TFreeWinBitmap::Zeichne(QPainter& p, const QRect& rect, const double* proz, bool useFileBkg,
                             const QColor* appBkColor, FIBITMAP* bg, bool halftone) {
  // With no bitmap nothing is painted, and the percentages are not looked at, so they cannot
  // throw.
  if (!FDib) return;
  DibWaechter kopie;
  FIBITMAP* anzeige = FDib;
  const FREE_IMAGE_TYPE typ = FreeImage_GetImageType(FDib);
  if (typ == FIT_BITMAP) {
    if (FreeImage_IsTransparent(FDib) || FreeImage_HasBackgroundColor(FDib)) {
      RGBQUAD farbe{255, 255, 255, 0};  // white unless the caller gives a background
      RGBQUAD* app = nullptr;
      if (appBkColor) {
        // RGBQUAD is filled in the order blue, green, red.
        farbe = RGBQUAD{BYTE(appBkColor->blue()), BYTE(appBkColor->green()), BYTE(appBkColor->red()), 0};
        app = &farbe;
      } else if (!useFileBkg && !bg) {
        // White is passed when neither a colour, the file's background nor a background picture is
        // asked for. Otherwise app stays null and FreeImage uses the file's background or bg.
        app = &farbe;
      }
      kopie.dib = FreeImage_Composite(FDib, useFileBkg, app, bg);
      // If compositing fails, the bitmap itself is drawn.
      if (kopie.dib) anzeige = kopie.dib;
    }
  } else {
    kopie.dib = AlsStandardBitmap(FDib);
    // Null when the conversion fails; the test below then ends the drawing.
    anzeige = kopie.dib;
  }
  if (!anzeige) return;
  const QImage bild = QImageVon(anzeige);
  if (bild.isNull()) return;
  QRect quelle = proz ? ProzentAusschnitt(bild.width(), bild.height(), proz[0], proz[1], proz[2], proz[3])
                      : bild.rect();
  // Range check of the destination as the stretch would make it.
  if (qint64(rect.right()) - rect.left() > std::numeric_limits<int>::max() ||
      qint64(rect.bottom()) - rect.top() > std::numeric_limits<int>::max())
    throw std::range_error("Bereichsüberschreitung");
  // Comes after the range check, so a destination too wide for int throws instead of being passed
  // over as empty. Mirrored rectangles with negative sides count as empty and draw nothing.
  if (quelle.isEmpty() || rect.isEmpty()) return;

  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, halftone);
  const bool verkleinert = rect.width() < quelle.width() || rect.height() < quelle.height();
  // Thin dark lines are kept only for a 1-bit picture that shrinks in at least one direction. A
  // part reaching beyond the picture goes to drawImage, since SchwarzAufWeiss reads the rows
  // without a bounds check.
  if (!halftone && bild.format() == QImage::Format_Mono && verkleinert && bild.rect().contains(quelle)) {
    const QImage klein = SchwarzAufWeiss(bild, quelle, rect.size());
    // klein shrinks just the sides that need it; drawImage stretches the rest. A source of 1000 by
    // 10 on a target of 100 by 50 gives klein 100 by 10, which is then enlarged in height.
    p.drawImage(rect, klein, klein.rect());
  } else {
    p.drawImage(rect, bild, quelle);
  }
  p.restore();
}

// ----------------------------------------------------------- TFreeMultiBitmap

TFreeMultiBitmap::TFreeMultiBitmap(bool keepCacheInMemory) : FMemoryCache(keepCacheInMemory) {}

TFreeMultiBitmap::~TFreeMultiBitmap() {
  // Closing comes first: it takes back the lent pages and ends FreeImage's use of the memory that
  // is freed after it.
  if (FMPage) Close(0);
  GibSpeicherFrei();
}

bool TFreeMultiBitmap::MehrseitenFormat(int format) {
  return format == FIF_TIFF || format == FIF_ICO || format == FIF_GIF;
}

bool TFreeMultiBitmap::Open(const QString& dateiName, bool createNew, bool readOnly, int flags) {
  if (FMPage) Close(0);
  const QByteArray name = QFile::encodeName(dateiName);
  // For a new file the content on disk says nothing, so the format comes from the name.
  FREE_IMAGE_FORMAT fif = createNew ? FIF_UNKNOWN : FreeImage_GetFileType(name.constData(), 0);
  if (fif == FIF_UNKNOWN) fif = FreeImage_GetFIFFromFilename(name.constData());
  if (fif == FIF_UNKNOWN) return false;
  FMPage = FreeImage_OpenMultiBitmap(fif, name.constData(), createNew, readOnly, FMemoryCache, flags);
  if (FMPage && !createNew) {
    // SeiteErlaubt opens the file a second time by this name and format to look at page headers.
    FDateiName = name;
    FFormat = fif;
  }
  return FMPage != nullptr;
}

bool TFreeMultiBitmap::OpenFromMemory(const QString& dateiName, int flags) {
  // The name alone decides here. A known format without several pages is turned down before
  // anything is closed, so a picture already open stays open.
  const FREE_IMAGE_FORMAT fif = FreeImage_GetFIFFromFilename(QFile::encodeName(dateiName).constData());
  if (fif != FIF_UNKNOWN && !MehrseitenFormat(fif)) return false;
  // The caller unlocks and closes first; a picture still open would lose its bytes.
  if (FMPage) Close(0);
  GibSpeicherFrei();
  QFile datei(dateiName);
  if (!datei.open(QIODevice::ReadOnly)) throw std::runtime_error(datei.errorString().toStdString());
  if (datei.size() > qint64(std::numeric_limits<DWORD>::max())) throw std::range_error("Bereichsüberschreitung");
  // Held as a member because FreeImage reads the pages from these bytes as they are locked; they
  // must outlive FMPage and stay unchanged.
  FMStream = datei.readAll();
  if (datei.error() != QFileDevice::NoError) {
    FMStream.clear();
    throw std::runtime_error(datei.errorString().toStdString());
  }
  // Tested after reading, so a file that cannot be opened or read throws even when its ending is
  // unknown, and false is left for the format.
  if (fif == FIF_UNKNOWN) {
    GibSpeicherFrei();
    return false;
  }
  FMHMem = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(FMStream.data()), DWORD(FMStream.size()));
  if (FMHMem) FMPage = FreeImage_LoadMultiBitmapFromMemory(fif, FMHMem, flags);
  FFormat = fif;
  // A failed load keeps no handle over memory nothing refers to.
  if (!FMPage) GibSpeicherFrei();
  return FMPage != nullptr;
}

bool TFreeMultiBitmap::Close(int flags) {
  if (!FMPage) {
    // Also drops bytes and names left without an open picture; false then means that there was
    // nothing to close.
    GibSpeicherFrei();
    return false;
  }
  while (!FGesperrt.isEmpty()) UnlockPage(*FGesperrt.first(), false);
  // By now the loop has emptied FGesperrt, since each UnlockPage removes its picture from the
  // list; changes to those pages are dropped.
  const bool ok = FreeImage_CloseMultiBitmap(FMPage, flags);
  FMPage = nullptr;
  // Follows the close, because FreeImage may still read from the memory while closing.
  GibSpeicherFrei();
  return ok;
}

void TFreeMultiBitmap::GibSpeicherFrei() {
  // The handle goes before FMStream, whose bytes it refers to.
  if (FMHMem) FreeImage_CloseMemory(FMHMem);
  FMHMem = nullptr;
  FMStream = QByteArray();
  FDateiName.clear();
  FFormat = -1;
}

bool TFreeMultiBitmap::SeiteErlaubt(int page) const {
  const auto fif = FREE_IMAGE_FORMAT(FFormat);
  // FFormat is -1, FreeImage's unknown format, after GibSpeicherFrei. Without a format no header
  // can be read ahead, and LockPage checks the locked page itself.
  if (fif == FIF_UNKNOWN) return true;
  if (!FreeImage_FIFSupportsNoPixels(fif)) {
    // FreeImage would decode the whole page to learn its size: ask Qt's header reader.
    QSize kopf;
    if (!FMStream.isEmpty()) {
      kopf = QtKopfGroesse(FMStream, page);
    } else if (!FDateiName.isEmpty()) {
      QFile datei(QFile::decodeName(FDateiName));
      if (datei.open(QIODevice::ReadOnly)) kopf = QtKopfGroesse(datei, page);
    }
    // An unknown size passes, and 32 bits stand in for the depth that the header reader does not
    // give.
    return !kopf.isValid() || TFreeBitmap::GroesseErlaubt(kopf.width(), kopf.height(), 32);
  }
  // A second view of the same bytes that reads headers only.
  FIMEMORY* mem = nullptr;
  FIMULTIBITMAP* kopf = nullptr;
  if (!FMStream.isEmpty()) {
    // A separate handle over the same bytes leaves the read position of FMHMem untouched.
    mem = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(FMStream.constData())), DWORD(FMStream.size()));
    if (mem) kopf = FreeImage_LoadMultiBitmapFromMemory(fif, mem, FIF_LOAD_NOPIXELS);
  } else if (!FDateiName.isEmpty()) {
    // Opened as an existing file, read-only and without a memory cache, so this look at the
    // headers changes nothing on disk.
    kopf = FreeImage_OpenMultiBitmap(fif, FDateiName.constData(), FALSE, TRUE, FALSE, FIF_LOAD_NOPIXELS);
  }
  bool ok = true;
  if (kopf) {
    // A header that cannot even be read has no pixels worth trying.
    FIBITMAP* seite = FreeImage_LockPage(kopf, page);
    ok = seite && DibGroesseErlaubt(seite);
    // The page goes back before its bitmap is closed. If the second view could not be opened at
    // all, ok stays true and LockPage's own check decides.
    if (seite) FreeImage_UnlockPage(kopf, seite, FALSE);
    FreeImage_CloseMultiBitmap(kopf, 0);
  }
  if (mem) FreeImage_CloseMemory(mem);
  return ok;
}

int TFreeMultiBitmap::GetPageCount() const { return FMPage ? FreeImage_GetPageCount(FMPage) : 0; }

bool TFreeMultiBitmap::LockPage(int page, TFreeBitmap& bild) {
  if (!FMPage || page < 0 || page >= GetPageCount()) return false;
  // Gives back whatever bild held, also a page of this same file. From here on a failure leaves
  // bild empty.
  bild.Clear();
  // The page's header first: a forged size must not get its pixels.
  if (!SeiteErlaubt(page)) return false;
  FIBITMAP* dib = FreeImage_LockPage(FMPage, page);
  if (!dib) return false;
  // Checked again on the real page, for cases in which the header gave no size.
  if (!DibGroesseErlaubt(dib)) {
    FreeImage_UnlockPage(FMPage, dib, FALSE);
    return false;
  }
  bild.FDib = dib;
  bild.FLeihgeber = this;
  // The list keeps the address of bild, so the object must stay where it is while the page is
  // locked. Its destructor calls Clear, which takes it off the list.
  FGesperrt.append(&bild);
  return true;
}

void TFreeMultiBitmap::UnlockPage(TFreeBitmap& bild, bool changed) {
  // A bitmap that owns its pixels or borrows from another file is left alone, which also makes a
  // second unlock harmless.
  if (bild.FLeihgeber != this) return;
  if (FMPage && bild.FDib) FreeImage_UnlockPage(FMPage, bild.FDib, changed);
  bild.FDib = nullptr;
  bild.FLeihgeber = nullptr;
  FGesperrt.removeAll(&bild);
}

bool TFreeMultiBitmap::AppendPage(const TFreeBitmap& bild) {
  if (!FMPage || !bild.IsValid()) return false;
  // FreeImage_AppendPage returns nothing, so success is read from the page count having grown by
  // one.
  const int vorher = GetPageCount();
  FreeImage_AppendPage(FMPage, bild.Dib());
  return GetPageCount() == vorher + 1;
}

void TFreeMultiBitmap::DeletePage(int page) {
  // Pages after the deleted one move down by one index, so several pages are best deleted from the
  // last to the first.
  if (FMPage) FreeImage_DeletePage(FMPage, page);
}
