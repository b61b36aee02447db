#include "drawing/SeitenQuelle.h"

#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QTransform>
#include <FreeImage.h>

namespace {

class TFreeImageSeiten final : public TSeitenQuelle {
public:
  explicit TFreeImageSeiten(FIMULTIBITMAP* m) : m_multi(m) {}
  ~TFreeImageSeiten() override { FreeImage_CloseMultiBitmap(m_multi, 0); }
  int Seitenzahl() const override { return FreeImage_GetPageCount(m_multi); }
  QSize SeitenGroesse(int index) const override {
    FIBITMAP* s = FreeImage_LockPage(m_multi, index);
    if (!s) return {};
    const QSize g(int(FreeImage_GetWidth(s)), int(FreeImage_GetHeight(s)));
    FreeImage_UnlockPage(m_multi, s, FALSE);
    return g;
  }
  QImage Seite(int index, QSize groesse) override {
    if (index < 0 || index >= Seitenzahl()) return {};
    FIBITMAP* s = FreeImage_LockPage(m_multi, index);
    if (!s) return {};
    QImage bild;
    if (FIBITMAP* b = FreeImage_ConvertTo32Bits(s)) {
      const int w = int(FreeImage_GetWidth(b)), h = int(FreeImage_GetHeight(b));
      // FreeImage keeps the bottom row first; the page is handed out top row first.
      bild = QImage(FreeImage_GetBits(b), w, h, int(FreeImage_GetPitch(b)), QImage::Format_ARGB32).mirrored(false, true);
      bild = bild.convertToFormat(QImage::Format_RGB32);
      FreeImage_Unload(b);
    }
    FreeImage_UnlockPage(m_multi, s, FALSE);
    if (!groesse.isEmpty() && !bild.isNull()) bild = bild.scaled(groesse, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return bild;
  }

private:
  FIMULTIBITMAP* m_multi;
};

class TPdfSeiten final : public TSeitenQuelle {
public:
  TPdfSeiten(std::unique_ptr<QPdfDocument> d, int drehung) : m_doc(std::move(d)), m_drehung(drehung) {}
  int Seitenzahl() const override { return m_doc->pageCount(); }
  QSize SeitenGroesse(int index) const override {
    const QSizeF pt = m_doc->pagePointSize(index);
    const QSize s(qRound(pt.width()), qRound(pt.height()));
    return m_drehung == 90 || m_drehung == 270 ? s.transposed() : s;
  }
  QImage Seite(int index, QSize groesse) override {
    if (groesse.isEmpty()) groesse = SeitenGroesse(index);
    const bool quer = m_drehung == 90 || m_drehung == 270;
    QPdfDocumentRenderOptions o;
    o.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
    // Rendered upright into a white page (PDF pages have no background of
    // their own), then turned.
    const QImage bild = m_doc->render(index, quer ? groesse.transposed() : groesse, o);
    QImage weiss(bild.size(), QImage::Format_RGB32);
    weiss.fill(Qt::white);
    QPainter(&weiss).drawImage(0, 0, bild);
    return m_drehung ? weiss.transformed(QTransform().rotate(m_drehung)) : weiss;
  }

private:
  std::unique_ptr<QPdfDocument> m_doc;
  int m_drehung;
};

} // namespace

std::unique_ptr<TSeitenQuelle> OeffneMehrseitenBild(const QString& datei) {
  const QByteArray name = QFile::encodeName(datei);
  FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(name.constData(), 0);
  if (fif != FIF_TIFF && fif != FIF_GIF && fif != FIF_ICO) return nullptr;
  FIMULTIBITMAP* m = FreeImage_OpenMultiBitmap(fif, name.constData(), FALSE, TRUE, TRUE, 0);
  if (!m) return nullptr;
  return std::make_unique<TFreeImageSeiten>(m);
}

std::unique_ptr<TSeitenQuelle> OeffnePdf(const QString& datei, int drehung) {
  auto doc = std::make_unique<QPdfDocument>();
  if (doc->load(datei) != QPdfDocument::Error::None || doc->pageCount() < 1) return nullptr;
  return std::make_unique<TPdfSeiten>(std::move(doc), drehung);
}
