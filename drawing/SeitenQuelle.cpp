/*
 * Offers multi-page pictures and PDF documents through one interface of page count, page size and
 * page image. The opening functions check the source first and return null when it cannot be used,
 * so callers test the pointer before asking for pages. Picture pages are locked and drawn onto
 * white here, while PDF pages are requested from the document and waited for.
 */
#include "drawing/SeitenQuelle.h"

#include "common/FreeWinBitmap.h"

#include <QPainter>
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
    // QImage comes out null when its pixels cannot be allocated, and a painter cannot begin on it.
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
  TPdfSeiten(std::shared_ptr<TPdfDokument> d, int drehung, TPdfWarten warten)
      : m_doc(std::move(d)), m_drehung(drehung), m_warten(std::move(warten)) {}
  int Seitenzahl() const override { return m_doc->SeitenAnzahl(); }
  QSize SeitenGroesse(int index) const override {
    const QSizeF pt = m_doc->SeitenGroesse(index);
    const QSize s(qRound(pt.width()), qRound(pt.height()));
    // Points are rounded to whole numbers first: a page of 595 by 842 turned by 90 or 270 reports
    // 842 by 595.
    return m_drehung == 90 || m_drehung == 270 ? s.transposed() : s;
  }
  void SetzeDrehung(int winkel) override { m_drehung = winkel; }
  QImage Seite(int index, QSize groesse) override {
    // Without a wanted size the page is asked for at one pixel per point, with the sides already
    // swapped for the turn.
    if (groesse.isEmpty()) groesse = SeitenGroesse(index);
    // Turned by the helper, within the render ceiling whatever size is asked.
    const std::shared_ptr<TPdfDokument> dok = m_doc;
    // Onto a white page: PDF pages have no background of their own.
    const TPdfAntwort a = dok->Warte(
        [&](TPdfDokument::TFertig f) { dok->Rendere(index, groesse, m_drehung, true, true, std::move(f)); }, m_warten);
    return a.Bild;
  }

private:
  std::shared_ptr<TPdfDokument> m_doc;
  int m_drehung;
  TPdfWarten m_warten;
};

} // namespace

std::unique_ptr<TSeitenQuelle> OeffneMehrseitenBild(const QString& datei) {
  if (!TFreeMultiBitmap::MehrseitenFormat(TFreeBitmap::FormatVonDatei(datei))) return nullptr;
  auto multi = std::make_unique<TFreeMultiBitmap>(true);
  // The page count is asked only once Open has succeeded; a file without pages counts as
  // unreadable.
  if (!multi->Open(datei, false, true) || multi->GetPageCount() < 1) return nullptr;
  return std::make_unique<TFreeImageSeiten>(std::move(multi));
}

std::unique_ptr<TSeitenQuelle> PdfSeiten(std::shared_ptr<TPdfDokument> dok, int drehung, TPdfWarten warten) {
  if (!dok || !dok->Offen()) return nullptr;
  return std::make_unique<TPdfSeiten>(std::move(dok), drehung, std::move(warten));
}

std::unique_ptr<TSeitenQuelle> OeffnePdf(const QString& datei, int drehung, TPdfWarten warten) {
  std::shared_ptr<TPdfDokument> dok = NeuesPdfDokument();
  const TPdfAntwort a =
      dok->Warte([&](TPdfDokument::TFertig f) { dok->Oeffne(datei, QString(), std::move(f)); }, warten);
  // An empty Fehler means opened. warten has served the opening wait and is moved on only after
  // this check, for the waits on pages.
  if (!a.Fehler.isEmpty()) return nullptr;
  return PdfSeiten(std::move(dok), drehung, std::move(warten));
}
