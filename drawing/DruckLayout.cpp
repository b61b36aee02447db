/*
 * Converts between the document's size in millimetres and a zoom in percent of the band, the page
 * less its margins. ZoomBezogenAufHoehe decides which side of the band counts as 100;
 * BerechneZoomNachBild and SetzeZoom both ask it, so reading and setting a zoom use the same
 * measure. The remaining functions derive scroll positions, warnings, view zoom and turns from the
 * values passed in.
 */
#include "drawing/DruckLayout.h"

#include <algorithm>
#include <cmath>

bool ZoomBezogenAufHoehe(const TDruckLayout& l) {
  // The width the document would have at full band height. If it fits, height is the limiting
  // side: a 190x277 band with ratio 1 compares 190 with 277 and so relates to the width.
  const double bh = l.BandHoehe() * l.AspectRatio;
  if (!std::isfinite(bh) || l.BandBreite() <= 0 || l.BandHoehe() <= 0) return true;
  return l.BandBreite() >= bh;
}

QString ZoomText(double z) { return QString::asprintf("%4.2f", z); }

QString BerechneZoomNachBild(const TDruckLayout& l, bool breiteHoehe, QString* typ) {
  const bool hoehe = ZoomBezogenAufHoehe(l);
  if (typ) *typ = ZoomTyp(hoehe);
  const double w = l.Dokument.width(), h = l.Dokument.height();
  const double r = l.AspectRatio;
  double z;
  if (hoehe)
    z = (breiteHoehe ? w / r : h) / (l.BandHoehe() / 100);
  else
    z = (breiteHoehe ? w : h * r) / (l.BandBreite() / 100);
  return std::isfinite(z) ? ZoomText(z) : QStringLiteral("0");
}

void SetzeZoom(TDruckLayout& l, float z, QString* typ) {
  const bool hoehe = ZoomBezogenAufHoehe(l);
  if (typ) *typ = ZoomTyp(hoehe);
  if (l.TextModus && z == 100.0f) {
    // A text at 100 % fills the band whatever its ratio.
    l.Dokument.setSize({l.BandBreite(), l.BandHoehe()});
    return;
  }
  double w, h;
  if (hoehe) {
    h = l.BandHoehe() / 100 * z;
    w = l.BandHoehe() / 100 * z * l.AspectRatio;
  } else {
    w = l.BandBreite() / 100 * z;
    h = l.BandBreite() / 100 * z / l.AspectRatio;
  }
  // A size that cannot be computed leaves the document as it was; otherwise its top left corner
  // stays in place.
  if (std::isfinite(w) && std::isfinite(h)) l.Dokument.setSize({w, h});
}

// The step depends on the starting value, so up and down are not mirror images: 6 goes up to 11
// but down to 1. A positive zoom stays positive, since shrinking stops at 0.1.
double ZoomSchritt(double z, bool vergroessern) {
  if (vergroessern) {
    if (z >= 50) return z + 10;
    if (z >= 6) return z + 5;
    if (z >= 2) return z + 1;
    if (z >= 0) return z + 0.1;
    return z;
  }
  if (z > 0.1 && z < 2) return z - 0.1;
  if (z >= 2 && z < 6) return z - 1;
  if (z >= 6 && z < 50) return z - 5;
  if (z >= 50) return z - 10;
  return z;
}

void ScrollBarPos(const TDruckLayout& l, TScrollLeiste& horizontal, TScrollLeiste& vertikal) {
  const auto setze = [](TScrollLeiste& s, double seite, double groesse, double anfang) {
    // The range covers the document's whole way across the page. Page 210, width 190 and left 10
    // give Max 400, large change 20 and position 200, from which ScrollHorizontal gets back to 10.
    s.Max = static_cast<int>(std::lround(seite + groesse));
    const int gross = s.Max / 20;
    if (gross < 1 || gross > 32767) return;
    s.GrosseAenderung = gross;
    s.Position = std::clamp(static_cast<int>(std::lround(anfang + groesse)), 0, s.Max);
  };
  setze(horizontal, l.Breite, l.Dokument.width(), l.Dokument.left());
  setze(vertikal, l.Laenge, l.Dokument.height(), l.Dokument.top());
}

// The small tolerances keep values that merely equal the printer's limit from warning. The
// document flags are set in text mode only.
TFeldWarnungen FeldWarnungen(const TDruckLayout& l) {
  TFeldWarnungen w;
  const QRectF& d = l.Dokument;
  if (l.TextModus) {
    w.Links = d.left() + 0.1 <= l.PrinterLeftMM;
    w.Oben = d.top() + 0.1 <= l.PrinterTopMM;
    w.Breite = d.left() + d.width() >= l.Breite - l.PrinterLeftMM + 0.1;
    w.Hoehe = d.top() + d.height() >= l.Laenge - l.PrinterTopMM + 0.1;
  }
  w.SeiteBreite = l.PrinterPageWidthMM < l.Breite - 0.2;
  w.SeiteLaenge = l.PrinterPageLengthMM < l.Laenge - 0.2;
  w.RandLinks = l.RandLinks + 0.01 <= l.PrinterLeftMM;
  w.RandRechts = l.RandRechts + 0.01 <= l.PrinterLeftMM;
  w.RandOben = l.RandOben + 0.01 <= l.PrinterTopMM;
  w.RandUnten = l.RandUnten + 0.01 <= l.PrinterTopMM;
  return w;
}

int PassendeAnsichtZoom(int clientBreite, int clientHoehe, double seitenBreite, double seitenLaenge,
                        double ansichtBreite100, double ansichtHoehe100) {
  const double cw = clientBreite - 10, ch = clientHoehe - 25;
  double r = seitenBreite / seitenLaenge;
  if (!std::isfinite(r) || r <= 0) r = 1;
  // If the page at full client height would be too wide, the width decides, otherwise the height.
  // With ch = 600 and a view 1200 high at 100 %, the zoom is 50.
  double z = ch * r > cw ? cw / (ansichtBreite100 / 100) : ch / (ansichtHoehe100 / 100);
  if (!std::isfinite(z)) z = 100;
  return static_cast<int>(std::lround(std::clamp(z, 1.0, 300.0)));
}

void MinimaleRaender(TDruckLayout& l) {
  l.RandLinks = l.RandRechts = l.PrinterLeftMM;
  l.RandOben = l.RandUnten = l.PrinterTopMM;
  if (l.TextModus) l.Dokument.moveTopLeft({l.PrinterLeftMM, l.PrinterTopMM});
}

// Expects 0, 90, 180 or 270 and stays within these.
int NaechsterDrehwinkel(int winkel, bool zurueck) {
  if (zurueck) return winkel == 0 ? 270 : winkel - 90;
  return winkel == 270 ? 0 : winkel + 90;
}

void DreheDokument(TDruckLayout& l) {
  l.Dokument.setSize(l.Dokument.size().transposed());
  // The ratio has to follow the swap, because SetzeZoom sizes the document by it. A zero height
  // keeps the old ratio.
  if (l.Dokument.height() > 0) l.AspectRatio = static_cast<float>(l.Dokument.width() / l.Dokument.height());
}
