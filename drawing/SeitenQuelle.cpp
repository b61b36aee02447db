#include "drawing/SeitenQuelle.h"

#include "common/PdfSeitenbaum.h"

#include "common/FreeWinBitmap.h"

#include <QPainter>
#include <QPdfDocument>
#include <QTransform>

namespace {

class TFreeImageSeiten final : public TSeitenQuelle {
public:
  explicit TFreeImageSeiten(std::unique_ptr<TFreeMultiBitmap> m) : m_multi(std::move(m)) {}
  int Seitenzahl() const override { return m_multi->GetPageCount(); }
  QSize SeitenGroesse(int index) const override {
    TFreeWinBitmap seite;
    if (!m_multi->LockPage(index, seite)) return {};
    return {seite.GetWidth(), seite.GetHeight()};
  }
  QImage Seite(int index, QSize groesse) override {
    TFreeWinBitmap seite;
    if (!m_multi->LockPage(index, seite)) return {};
    // Drawn onto white as on screen: transparent pages and other pixel types included.
    QImage bild(groesse.isEmpty() ? QSize(seite.GetWidth(), seite.GetHeight()) : groesse, QImage::Format_RGB32);
    if (bild.isNull()) return {};
    bild.fill(Qt::white);
    QPainter p(&bild);
    seite.DrawEx(p, bild.rect(), false, nullptr, nullptr, !groesse.isEmpty());
    return bild;
  }

private:
  std::unique_ptr<TFreeMultiBitmap> m_multi;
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
  void SetzeDrehung(int winkel) override { m_drehung = winkel; }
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
  if (!TFreeMultiBitmap::MehrseitenFormat(TFreeBitmap::FormatVonDatei(datei))) return nullptr;
  auto multi = std::make_unique<TFreeMultiBitmap>(true);
  if (!multi->Open(datei, false, true) || multi->GetPageCount() < 1) return nullptr;
  return std::make_unique<TFreeImageSeiten>(std::move(multi));
}

std::unique_ptr<TSeitenQuelle> OeffnePdf(const QString& datei, int drehung) {
  if (!PruefePdfDatei(datei).isEmpty()) return nullptr;
  auto doc = std::make_unique<QPdfDocument>();
  if (doc->load(datei) != QPdfDocument::Error::None || doc->pageCount() < 1) return nullptr;
  return std::make_unique<TPdfSeiten>(std::move(doc), drehung);
}
