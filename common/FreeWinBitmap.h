#pragma once
// Thin object layer over FreeImage: one picture (TFreeBitmap, drawable into a
// QPainter as TFreeWinBitmap) and multi-page pictures (TFreeMultiBitmap) whose
// pages are locked into a TFreeWinBitmap one at a time.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

struct FIBITMAP;
struct FIMULTIBITMAP;
struct FIMEMORY;
class QColor;
class QPainter;

// Decoded pictures above this many bytes are refused: the size is read from the
// header first, so a forged header cannot make us allocate it. A photo of 100
// megapixels with alpha still fits.
constexpr qint64 kMaxBildBytes = qint64(512) * 1024 * 1024;
// And above this many pixels, whatever the bit depth: a 1-bit header within
// kMaxBildBytes could still claim 4 gigapixels, and the views draw through
// 32-bit work images. An A0 sheet scanned at 400 dpi still fits.
constexpr qint64 kMaxBildPixel = qint64(256) * 1024 * 1024;
// FreeImage's TIFF_DEFLATE save flag, for callers that do not include FreeImage.
constexpr int kTiffDeflate = 0x0200;

class TFreeMultiBitmap;

class TFreeBitmap {
public:
  TFreeBitmap() = default;
  virtual ~TFreeBitmap();
  TFreeBitmap(const TFreeBitmap&) = delete;
  TFreeBitmap& operator=(const TFreeBitmap&) = delete;

  // FreeImage format by content, else by extension; -1 when unknown.
  static int FormatVonDatei(const QString& dateiName);
  static int FormatVonName(const QString& dateiName);
  // True when the header announces a picture that fits kMaxBildBytes and
  // kMaxBildPixel (or the format cannot tell without decoding).
  static bool GroesseErlaubt(int breite, int hoehe, int bpp);

  bool Load(const QString& dateiName, int flags = 0);
  bool LoadFromMemory(const QByteArray& daten, int flags = 0);
  // Takes ownership of a FreeImage bitmap (nullptr empties the object).
  void SetDib(FIBITMAP* dib);
  // A copy of a picture made in Qt (for writers that only FreeImage has).
  bool AusQImage(const QImage& bild);
  void Clear();

  bool IsValid() const { return FDib != nullptr; }
  int GetWidth() const;
  int GetHeight() const;
  int GetBitsPerPixel() const;
  int GetImageType() const;       // FREE_IMAGE_TYPE
  bool IsTransparent() const;
  bool IsGrayScale() const;
  FIBITMAP* Dib() const { return FDib; }

  // The picture top-down in the nearest Qt format: 1 bit Mono, 4 and 8 bit
  // Indexed8 with the picture's palette, 16 bit RGB16/RGB555, 24 bit BGR888,
  // 32 bit (A)RGB32; other pixel types scaled linearly to 8 bit per channel.
  QImage ToQImage() const;

  // Writes the picture in the given FreeImage format; empty on failure.
  QByteArray SaveToMemory(int format, int flags = 0) const;

protected:
  FIBITMAP* FDib = nullptr;

private:
  friend class TFreeMultiBitmap;
  TFreeMultiBitmap* FLeihgeber = nullptr;  // set while FDib is a locked page
};

class TFreeWinBitmap : public TFreeBitmap {
public:
  // Draws the whole picture into rect. Transparent pictures (and those with a
  // background colour) are put onto white unless a colour or background picture
  // is given; halftone smooths the stretch.
  void DrawEx(QPainter& p, const QRect& rect, bool useFileBkg = false, const QColor* appBkColor = nullptr,
              FIBITMAP* bg = nullptr, bool halftone = false);
  // Draws a section given in percent of the picture; the top offset counts from
  // the bottom row, as FreeImage stores its rows.
  void DrawExProz(double prozL, double prozO, double prozB, double prozH, QPainter& p, const QRect& rect,
                  bool useFileBkg = false, const QColor* appBkColor = nullptr, FIBITMAP* bg = nullptr,
                  bool halftone = false);

  // The section of DrawExProz in top-down picture coordinates; throws std::range_error
  // when a value does not fit 32 bits.
  static QRect ProzentAusschnitt(int breite, int hoehe, double prozL, double prozO, double prozB, double prozH);

private:
  // proz: left, top, width, height in percent, or nullptr for the whole picture.
  void Zeichne(QPainter& p, const QRect& rect, const double* proz, bool useFileBkg, const QColor* appBkColor,
               FIBITMAP* bg, bool halftone);
};

class TFreeMultiBitmap {
public:
  explicit TFreeMultiBitmap(bool keepCacheInMemory = false);
  ~TFreeMultiBitmap();
  TFreeMultiBitmap(const TFreeMultiBitmap&) = delete;
  TFreeMultiBitmap& operator=(const TFreeMultiBitmap&) = delete;

  // TIFF, ICO and GIF hold pages; other formats are single pictures.
  static bool MehrseitenFormat(int format);
  bool Open(const QString& dateiName, bool createNew, bool readOnly, int flags = 0);
  // Reads the whole file and opens it from memory. Only TIFF, ICO and GIF (or an
  // unknown extension) are read; others give false at once. Throws
  // std::runtime_error when the file cannot be read, std::range_error above 4 GiB.
  bool OpenFromMemory(const QString& dateiName, int flags = 0);
  // Closes the picture; false when nothing was open or FreeImage reported an error.
  bool Close(int flags = 0);

  bool IsValid() const { return FMPage != nullptr; }
  int GetPageCount() const;
  // Locks a page into bild (which must not hold a picture of its own afterwards);
  // false when the page does not exist.
  bool LockPage(int page, TFreeBitmap& bild);
  void UnlockPage(TFreeBitmap& bild, bool changed = false);
  // Appends a copy of the picture as the last page (the multi-page picture must be writable).
  bool AppendPage(const TFreeBitmap& bild);
  // Drops a page of a writable multi-page picture (FreeImage keeps the last one).
  void DeletePage(int page);
  qint64 SpeicherGroesse() const { return FMStream.size(); }

  // True when the page's header announces a picture within the ceilings (or
  // the format cannot tell without decoding); LockPage refuses the others.
  bool SeiteErlaubt(int page) const;

private:
  void GibSpeicherFrei();

  FIMULTIBITMAP* FMPage = nullptr;
  QByteArray FDateiName;  // the file opened for reading, when not from memory
  int FFormat = -1;       // FREE_IMAGE_FORMAT of what is open
  bool FMemoryCache = false;
  QByteArray FMStream;
  FIMEMORY* FMHMem = nullptr;
  QList<TFreeBitmap*> FGesperrt;
};
