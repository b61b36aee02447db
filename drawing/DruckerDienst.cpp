/*
 * Turns what Qt and CUPS report about printers into selection lists and page metrics in
 * millimetres. TQtDruckerDienst gathers the raw data behind the TDruckerDienst interface, and
 * LesePapierformate builds its list through that interface alone. The upright raw metrics go
 * through BerechneDruckerMetrik, which converts and orients them, and PasseRaenderAn then holds
 * the margins against the result. Paper choices are identified by their code, not by their place
 * in the list.
 */
#include "drawing/DruckerDienst.h"

#include <QHash>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>
#include <utility>

#include <cups/cups.h>

QList<TPapierquelle> LesePapierformate(const TDruckerDienst& dienst, const QString& drucker) {
  QList<TPapierquelle> liste{{QStringLiteral("Wie im Drucker"), 0}};
  const QList<TPapier> papiere = dienst.Papiere(drucker);
  // At most 511 papers are taken, so with the two fixed entries the list has no more than 513.
  for (qsizetype i = 0; i < papiere.size() && i < 511; ++i) {
    const TPapier& p = papiere[i];
    QString eintrag = p.Name.trimmed();
    // A paper without a valid size is listed by name alone, but keeps its code.
    if (p.GroesseMM.isValid())
      eintrag += QStringLiteral("\t %1x%2mm\t    Nr.%3")
                     .arg(std::lround(p.GroesseMM.width()))
                     .arg(std::lround(p.GroesseMM.height()))
                     .arg(p.Code);
    liste.append({eintrag, p.Code});
  }
  liste.append({QStringLiteral("Benutzerdefiniertes Format"), BenutzerPapierCode});
  return liste;
}

int PapierEintragMitCode(const QList<TPapierquelle>& eintraege, int code) {
  for (qsizetype i = 0; i < eintraege.size(); ++i)
    if (eintraege[i].Nummer == code) return static_cast<int>(i);
  return 0;
}

// The pairs must change together, since the millimetre values were computed from the pixels and
// resolution of the same axis. A second call restores the first state.
void TDruckerMetrik::Tausche() {
  std::swap(PrinterPageWidth, PrinterPageHeight);
  std::swap(PixelWidthMM, PixelHeightMM);
  std::swap(PrinterPageWidthMM, PrinterPageHeightMM);
  std::swap(PrinterLeftMM, PrinterTopMM);
}

TDruckerMetrik BerechneDruckerMetrik(const TDruckerRohmetrik& r, bool quer) {
  TDruckerMetrik m;
  m.PrinterPageWidth = r.BreitePx;
  m.PrinterPageHeight = r.HoehePx;
  // Holds pixels per millimetre: 600 dpi gives about 23.62, so 4960 pixels become 210 mm. A
  // resolution of 0 is replaced by 1 below, because these values are divisors.
  m.PixelWidthMM = r.DpiX / 25.4;
  m.PixelHeightMM = r.DpiY / 25.4;
  if (m.PixelWidthMM == 0) m.PixelWidthMM = 1;
  if (m.PixelHeightMM == 0) m.PixelHeightMM = 1;
  m.PrinterPageWidthMM = std::round(r.BreitePx / m.PixelWidthMM);
  m.PrinterPageHeightMM = std::round(r.HoehePx / m.PixelHeightMM);
  // The unprintable rest is split evenly between both sides: 200 pixels at 600 dpi give about 4.23
  // mm each.
  m.PrinterLeftMM = (r.BreitePx - r.DruckbarBreitePx) / m.PixelWidthMM / 2;
  m.PrinterTopMM = (r.HoehePx - r.DruckbarHoehePx) / m.PixelHeightMM / 2;
  // Swapped last, because the raw values are upright and the steps above pair them by axis.
  if (quer) m.Tausche();
  return m;
}

// The metrics must already have the orientation of breite and laenge. Raising comes first, so the
// room check sees the raised margins: 200 and 100 on a length of 297 leave nothing, and both fall
// back to the border.
TRaender PasseRaenderAn(TRaender r, const TDruckerMetrik& m, double breite, double laenge, bool anheben) {
  if (anheben) {
    r.Oben = std::max(r.Oben, m.PrinterTopMM);
    r.Unten = std::max(r.Unten, m.PrinterTopMM);
    r.Links = std::max(r.Links, m.PrinterLeftMM);
    r.Rechts = std::max(r.Rechts, m.PrinterLeftMM);
  }
  if (r.Oben + r.Unten >= laenge) r.Oben = r.Unten = m.PrinterTopMM;
  if (r.Links + r.Rechts >= breite) r.Links = r.Rechts = m.PrinterLeftMM;
  return r;
}

// The present orientation quer counts only when automatisch is off; automatic text is portrait
// regardless.
bool GetAutoPapierformat(bool textModus, bool automatisch, bool quer, int bildBreite, int bildHoehe) {
  if (textModus) return automatisch || !quer;
  if (automatisch) return bildBreite < bildHoehe; // a square picture prints landscape
  return !quer;
}

// Judges a single key without knowing the field's text. A comma is returned as a point, so the
// caller must insert the returned character, not the typed one.
std::optional<QChar> FilterZahlTaste(QChar c, TZahlFilter filter) {
  if (c.isDigit() || c == u'\b') return c;
  // Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z arrive as control characters.
  if (c == QChar(3) || c == QChar(22) || c == QChar(24) || c == QChar(26)) return c;
  if (c == u'-') return filter == TZahlFilter::Positiv ? std::nullopt : std::optional<QChar>(c);
  if (c == u'.' || c == u',')
    return filter == TZahlFilter::Ganzzahl ? std::nullopt : std::optional<QChar>(u'.');
  return std::nullopt;
}

// Windows bin numbers of the CUPS input slots that have one; others count from 257.
int BinNummer(const QByteArray& kennung, int index) {
  static const QHash<QByteArray, int> nummern{{"top", 1},     {"upper", 1},         {"bottom", 2},   {"lower", 2},
                                              {"middle", 3},  {"manual", 4},        {"envelope", 5}, {"auto", 7},
                                              {"tractor", 8}, {"large-capacity", 11}, {"main", 15}};
  // The fallback depends on the slot's place in the list: an unknown name at index 2 gets 259.
  // Names such as "top" and "upper" share a number, so only Kennung tells them apart.
  return nummern.value(kennung, 257 + index);
}

QList<TPapierquelle> CupsPapierquellen(const QString& drucker) {
  QList<TPapierquelle> liste;
  cups_dest_t* ziele = nullptr;
  const int anzahl = cupsGetDests2(CUPS_HTTP_DEFAULT, &ziele);
  const QByteArray name = drucker.toUtf8();
  // The result points into ziele, so the list may be freed only after the last use of ziel. The
  // nested conditions let every path reach cupsFreeDests.
  if (cups_dest_t* ziel = cupsGetDest(name.constData(), nullptr, anzahl, ziele)) {
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, ziel)) {
      if (ipp_attribute_t* a = cupsFindDestSupported(CUPS_HTTP_DEFAULT, ziel, info, CUPS_MEDIA_SOURCE)) {
        for (int i = 0; i < ippGetCount(a); ++i) {
          const QByteArray kennung = ippGetString(a, i, nullptr);
          // Skipped entries still count in i, so the numbers of later slots do not shift.
          if (kennung.isEmpty()) continue;
          liste.append({QString::fromUtf8(kennung).trimmed(), BinNummer(kennung, i), QString::fromUtf8(kennung)});
        }
      }
      // The attribute a belongs to info and must have been read completely by now.
      cupsFreeDestInfo(info);
    }
  }
  cupsFreeDests(anzahl, ziele);
  return liste;
}

namespace {

class TQtDruckerDienst final : public TDruckerDienst {
public:
  QStringList Drucker() const override {
    QStringList namen = QPrinterInfo::availablePrinterNames();
    if (namen.isEmpty()) namen << PdfDruckerName();
    return namen;
  }
  QString StandardDrucker() const override {
    const QString name = QPrinterInfo::defaultPrinterName();
    return name.isEmpty() ? Drucker().value(0) : name;
  }
  QList<TPapier> Papiere(const QString& drucker) const override {
    QList<QPageSize> groessen;
    if (drucker == PdfDruckerName() && QPrinterInfo::printerInfo(drucker).isNull()) {
      for (const auto id : {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::Letter, QPageSize::Legal})
        groessen << QPageSize(id);
    } else {
      groessen = QPrinterInfo::printerInfo(drucker).supportedPageSizes();
    }
    // Papers without a Windows code are left out, since their 0 would collide with "Wie im
    // Drucker".
    QList<TPapier> liste;
    for (const QPageSize& g : groessen)
      if (g.windowsId() > 0) liste.append({g.name(), g.windowsId(), g.size(QPageSize::Millimeter)});
    return liste;
  }
  QList<TPapierquelle> Papierquellen(const QString& drucker) const override { return CupsPapierquellen(drucker); }
  TDruckerRohmetrik Metrik(const QString& drucker, int papierCode) const override {
    QPrinter p(QPrinter::HighResolution);
    const QPrinterInfo info = QPrinterInfo::printerInfo(drucker);
    // A name the system does not know is measured as PDF output, so metrics exist without a
    // printer.
    if (info.isNull())
      p.setOutputFormat(QPrinter::PdfFormat);
    else
      p.setPrinterName(drucker);
    // Code 0 and the custom format name no paper to set, so the printer object keeps the page size
    // it has.
    if (papierCode > 0 && papierCode != BenutzerPapierCode)
      p.setPageSize(QPageSize(QPageSize::id(papierCode)));
    // The raw metrics are defined as upright; landscape is applied later by BerechneDruckerMetrik.
    p.setPageOrientation(QPageLayout::Portrait);
    const QRect voll = p.paperRect(QPrinter::DevicePixel).toRect();
    const QRect druckbar = p.pageLayout().paintRectPixels(p.resolution());
    return {p.logicalDpiX(), p.logicalDpiY(), voll.width(), voll.height(), druckbar.width(), druckbar.height()};
  }
};

} // namespace

std::unique_ptr<TDruckerDienst> ErzeugeQtDruckerDienst() { return std::make_unique<TQtDruckerDienst>(); }
