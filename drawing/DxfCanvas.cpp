/*
 * Keeps a drawing's lists together with hash tables from name to list position, picks colours and
 * fonts, and turns the drawing's extents into a size in pixels. The size comes about in three
 * steps: BerechneOptimaleGroeseDXF joins the corners of the primitives into extents,
 * SetScaleFactor limits the factor to what DxfMaxPixel allows, and Scale multiplies the two and
 * fires OnAfterScale. A zoom in percent enters at SetScaleFactor, so the extents must be set
 * before it. The screen resolution is one value shared by all canvases.
 */
#include "drawing/DxfCanvas.h"

#include "drawing/DxfGeometrie.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
double g_dpi = 96;
// Margin around a drawing without extent in x or y, drawing units.
constexpr double LeereAusdehnung = 20;
} // namespace

double MmPerPixel = 0.26458;

double DxfBildschirmDpi() { return g_dpi; }

// An existing canvas keeps its scale factor, so GetZoomProz reports another percentage after a
// change: 3.78 pixels per unit is 100 at 96 dpi but 50 at 192.
void SetzeDxfBildschirmDpi(double dpi) {
  if (dpi <= 0) return;
  g_dpi = dpi;
  MmPerPixel = 25.4 / dpi;
}

// EntityEndType names the end where the path stops, so new lines, circles and arcs run forwards:
// to Point2 or to the end angle.
TIntDxfEntity NewDxfEntity(TDxfEntityKind kind) {
  TIntDxfEntity e;
  e.Kind = kind;
  switch (kind) {
  case dxfLine: e.EntityEndType = dxfPoint2; break;
  case dxfCircle:
  case dxfArc:
    e.EndAngle() = 360;
    e.EntityEndType = dxfEndAngle;
    break;
  case dxfPoint:
    e.EndAngle() = 360;
    e.EntityEndType = dxfNoneEnd;
    break;
  case dxfText:
    e.EntityElementType = dxfBeschriftung;
    e.EntityEndType = dxfPoint2;
    e.Sonst2 = QStringLiteral("TEXT");
    e.Zahl1 = 8;
    e.Zahl2 = 1;
    break;
  }
  return e;
}

TIntDxfLayer NewDxfLayer() {
  TIntDxfLayer l;
  l.Name = QStringLiteral("DefaultLayer");
  return l;
}

TDxfCanvas::TDxfCanvas() {
  FDrawingColors = DxfBlackOnWhiteColors();
  FScaleFactor = g_dpi / 25.4;
  SetBlackOnWhite(false);
}

TDxfCanvas::~TDxfCanvas() = default;

void TDxfCanvas::ClearLists() {
  FDrawList.clear();
  FLineTypeList.clear();
  FLayerList.clear();
  FBlocksList.clear();
  FStyleList.clear();
  FDOWELSYMBOLList.clear();
  // The name tables hold positions in the lists above, so they must be emptied with them.
  m_layerIndex.clear();
  m_lineTypeIndex.clear();
  m_blockIndex.clear();
  m_styleIndex.clear();
  FEmpty = true;
}

int TDxfCanvas::FindLayer(const QString& name) const { return m_layerIndex.value(name, 0); }
int TDxfCanvas::FindLineType(const QString& name) const { return m_lineTypeIndex.value(name, 0); }
int TDxfCanvas::FindBlock(const QString& name) const { return m_blockIndex.value(name, -1); }
int TDxfCanvas::FindStyle(const QString& name) const { return m_styleIndex.value(name, 0); }

int TDxfCanvas::FindOrAddFontStyle(const QString& fontName) {
  const QString gross = fontName.toUpper();
  // Searched from the back, so the latest style with this font wins. Stored names are compared as
  // they are and match only in upper case.
  for (int i = int(FStyleList.size()) - 1; i >= 0; --i)
    if (FStyleList[size_t(i)].Schriftname == gross) return i;
  TIntDxfStyle s;
  s.Name = QStringLiteral("ExStyle") + QString::number(FStyleList.size());
  s.Schriftname = gross;
  AddStyle(s);
  return int(FStyleList.size()) - 1;
}

double TDxfCanvas::StyleWidthFactor(int index) const {
  // A factor of 1 leaves the width alone; this also covers the 0 that FindStyle returns while the
  // list is empty.
  if (index < 0 || index >= int(FStyleList.size())) return 1;
  return FStyleList[size_t(index)].Breitenfaktor;
}

void TDxfCanvas::AddLayer(const TIntDxfLayer& layer) {
  FLayerList.push_back(layer);
  // Inserting a known name overwrites its position: the older layer stays in the list but is no
  // longer found by name.
  m_layerIndex.insert(layer.Name, int(FLayerList.size()) - 1);
}

// Needed once FLayerList has been changed other than through AddLayer. Going upwards lets the last
// layer of a name win, as there.
void TDxfCanvas::LayerIndexNeu() {
  m_layerIndex.clear();
  for (int i = 0; i < int(FLayerList.size()); ++i) m_layerIndex.insert(FLayerList[size_t(i)].Name, i);
}

void TDxfCanvas::AddLineType(const TIntDxfLineType& lineType) {
  FLineTypeList.push_back(lineType);
  m_lineTypeIndex.insert(lineType.Name, int(FLineTypeList.size()) - 1);
}

void TDxfCanvas::AddStyle(const TIntDxfStyle& style) {
  FStyleList.push_back(style);
  m_styleIndex.insert(style.Name, int(FStyleList.size()) - 1);
}

void TDxfCanvas::AddBlock(TIntDxfBlocks block) {
  // Copied first, because the move below may leave block.Name empty.
  const QString name = block.Name;
  FBlocksList.push_back(std::move(block));
  m_blockIndex.insert(name, int(FBlocksList.size()) - 1);
}

TColor TDxfCanvas::GetDrawingColor(qint16 value) const {
  // A negative value would give a negative remainder and so an index outside the table.
  if (value < 0) return FDrawingColors[7];
  const TColor c = FDrawingColors[size_t(value % 255)];
  return c == 0 ? FDrawingColors[7] : c;
}

void TDxfCanvas::SetBlackOnWhite(bool wert) {
  FBlackOnWhite = wert;
  if (wert) {
    FDrawingColors = DxfBlackOnWhiteColors();
    FLinieColor = clBlue;
    FArcColor = 0xB300B3;
    FCircleColor = clGreen;
  } else {
    FDrawingColors = DxfWhiteOnBlackColors();
    FLinieColor = 0xFB895E;
    FArcColor = 0xF284D7;
    FCircleColor = 0x00B000;
  }
}

QString TDxfCanvas::DxfDefaultFontName() {
  for (const char* name : {"Arial", "Txt", "Monotxt", "Courier New"}) {
    const QString gefunden = SchriftMesser().SchriftImSystem(QLatin1String(name));
    if (!gefunden.isEmpty()) return gefunden;
  }
  return QStringLiteral("Arial");
}

void TDxfCanvas::SetzeSchriftMesser(std::unique_ptr<TDxfSchriftMesser> messer) {
  m_messer = std::move(messer);
  // The remembered font name was chosen with the previous measurer and must not outlive it.
  AktFontCanvas.clear();
}

TDxfSchriftMesser& TDxfCanvas::SchriftMesser() {
  // Created on first use, and again after a null measurer has been set.
  if (!m_messer) m_messer = NeuerSystemSchriftMesser();
  return *m_messer;
}

// --- size and zoom ---------------------------------------------------------------

void TDxfCanvas::Scale() {
  const double h = std::abs(FScaleFactor * (FMaxMappingExtent.y - FMinMappingExtent.y));
  const double w = std::abs(FScaleFactor * (FMaxMappingExtent.x - FMinMappingExtent.x));
  // The old size stays and OnAfterScale is not fired; a NaN would pass through the clamp into the
  // conversion to int.
  if (!std::isfinite(h) || !std::isfinite(w)) return;
  // A side never shrinks to nothing: later code divides by it.
  FHeight = int(std::clamp<double>(std::round(h), 1, DxfMaxPixel));
  FWidth = int(std::clamp<double>(std::round(w), 1, DxfMaxPixel));
  if (OnAfterScale) OnAfterScale(*this);
}

void TDxfCanvas::SetScaleFactor(double wert) {
  if (!std::isfinite(wert)) return;
  const double seite = std::max(std::abs(FMaxMappingExtent.y - FMinMappingExtent.y),
                                std::abs(FMaxMappingExtent.x - FMinMappingExtent.x));
  const double grenze = DxfMaxPixel + 0.5; // what still rounds to the limit
  auto passt = [&](double f) { return std::abs(f * seite) <= grenze; };
  if (!passt(wert)) {
    // Lowered in steps of one pixel per unit, as far as needed; a drawing so
    // large that no such step fits gets the largest factor that does.
    const double hoechster = DxfMaxPixel / seite;
    // With a side of 8000 units and a wish of 5, the highest factor is 3.75, so 5 - ceil(1.25)
    // gives 3 and 24000 pixels. With 100000 units and 3.78 the result is negative, and the highest
    // factor, 0.3, is taken.
    double f = wert - std::ceil(wert - hoechster);
    if (!passt(f)) f -= 1;
    wert = f > 0 ? f : hoechster;
    // Reached when the side is infinite or NaN; the factor stays above 0 because GetZoomProz and
    // later mappings depend on it.
    if (!(wert > 0)) wert = std::numeric_limits<double>::min();
  }
  FScaleFactor = wert;
  Scale();
}

void TDxfCanvas::SetZoomProz(double proz) {
  if (proz <= 0) return;
  // 2540 is 25.4 times 100: at 100 percent one drawing unit is one millimetre on the screen.
  SetScaleFactor(g_dpi / 2540 * proz);
}

double TDxfCanvas::GetZoomProz() const { return FScaleFactor / (g_dpi / 2540); }

void TDxfCanvas::BerechneOptimaleGroeseDXF(double rand) {
  constexpr double unendlich = std::numeric_limits<double>::infinity();
  double maxX = -unendlich, maxY = -unendlich, minX = unendlich, minY = unendlich;
  for (const TIntDxfEntity& e : FDrawList) {
    const TXYZPoint hoch = dxf::EntityMaxCorner(e), tief = dxf::EntityMinCorner(e);
    maxX = std::max(maxX, hoch.x);
    maxY = std::max(maxY, hoch.y);
    minX = std::min(minX, tief.x);
    minY = std::min(minY, tief.y);
  }
  // With an empty list the bounds are still infinite; the drawing then gets a square from -20 to
  // 20.
  if (FDrawList.empty() || !std::isfinite(maxX) || !std::isfinite(minX) || !std::isfinite(maxY) ||
      !std::isfinite(minY)) {
    minX = minY = -LeereAusdehnung;
    maxX = maxY = LeereAusdehnung;
  }
  // Extents near the end of the double range would make the picture's size
  // infinite and its scale 0.
  for (double* k : {&maxX, &minX, &maxY, &minY}) *k = std::clamp(*k, -DxfMaxKoordinate, DxfMaxKoordinate);
  // A vertical line at x = 50 gets the range 30 to 70.
  if (maxX == minX) {
    maxX += LeereAusdehnung;
    minX -= LeereAusdehnung;
  }
  if (maxY == minY) {
    maxY += LeereAusdehnung;
    minY -= LeereAusdehnung;
  }
  FMaxMappingExtentEntity.x = maxX;
  FMaxMappingExtentEntity.y = maxY;
  FMinMappingExtentEntity.x = minX;
  FMinMappingExtentEntity.y = minY;
  FMinMappingExtent.x = minX - rand;
  FMinMappingExtent.y = minY - rand;
  FMaxMappingExtent.x = maxX + rand;
  FMaxMappingExtent.y = maxY + rand;
  // Brings an origin at 0 into view when the drawing lies right of or above it: a lower bound of
  // 40 with a margin of 10 becomes -10.
  if (FDrawZerroPointExtern) {
    if (FZerroPointExtern.x == 0 && FMinMappingExtent.x > -1) FMinMappingExtent.x = -rand;
    if (FZerroPointExtern.y == 0 && FMinMappingExtent.y > -1) FMinMappingExtent.y = -rand;
  }
  // The same factor is set again because it must be checked against the new extents; if it is
  // lowered here, it stays lowered.
  SetScaleFactor(FScaleFactor);
}
