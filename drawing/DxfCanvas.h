#pragma once
// A DXF drawing in memory: flat lists of lines, circles, arcs, points and
// single-line texts, with the layers, line types, text styles and blocks of
// the file, read from ASCII DXF. Drawing on screen lives on top of this model.
#include "drawing/DxfFarben.h"
#include "drawing/DxfSchriftMesser.h"
#include "drawing/DxfTypen.h"

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QPainter;

// Message of a load that fails on the file's content.
extern const QString DxfFehlerText; // "Fehlerhafte DXF Datei"

// Millimetres per screen pixel; the window layer sets the screen's resolution.
extern double MmPerPixel;
double DxfBildschirmDpi();
void SetzeDxfBildschirmDpi(double dpi);

// Largest picture side in pixels.
constexpr int DxfMaxPixel = 30000;
// Extents are clamped to this, so their width stays finite.
constexpr double DxfMaxKoordinate = 1e300;
// The reader takes the stream in blocks of this many bytes.
constexpr int DxfPufferGroesse = 16384;

struct TDxfLadeErgebnis {
  bool Ok = true;
  QString Meldung;
  QString Grund;    // what the file claims beyond any real drawing, when that stopped it
  qint64 Zeile = 0; // line of the file where reading stopped
  explicit operator bool() const { return Ok; }
};

// The failure of a load as the user reads it: the message, the line and
// what the file claimed, where known.
QString DxfLadeFehlerText(const TDxfLadeErgebnis& ergebnis);

// One record of the reader's temporary lists (vertex x, y and bulge or z).
struct TDxfDreifach {
  double x = 0, y = 0, z = 0;
};

// What the reader collects for a SPLINE.
struct TDxfSplineDaten {
  int Grad = 1;
  int Flags = 0;
  std::vector<double> Knoten;
  std::vector<TDxfDreifach> Kontrollpunkte;
  std::vector<double> Gewichte;
  std::vector<TDxfDreifach> Stuetzpunkte;  // fit points, drawn when no control points are given
  // Start and end tangent of the fit points, when the file gives them.
  TDxfDreifach Tangente[2];
  bool TangenteDa[2] = {false, false};
};

// Thrown when block references would make more primitives than one load may.
struct TDxfBudgetUeberschritten {};

class TDxfCanvas {
public:
  TDxfCanvas();
  ~TDxfCanvas();
  TDxfCanvas(const TDxfCanvas&) = delete;
  TDxfCanvas& operator=(const TDxfCanvas&) = delete;

  // --- reading -------------------------------------------------------------------
  // Reads an ASCII DXF drawing. On success the drawing is complete, not empty,
  // and its extents and pixel size are computed. On failure the lists keep
  // what was read but the drawing stays empty.
  TDxfLadeErgebnis LoadFromStream(QIODevice& stream);
  TDxfLadeErgebnis LoadFromBytes(const QByteArray& daten);
  TDxfLadeErgebnis LoadFromFile(const QString& datei);

  // --- model ---------------------------------------------------------------------
  void ClearLists();
  // Name lookups; the last record of a name wins.
  int FindLayer(const QString& name) const;    // 0 when not found
  int FindLineType(const QString& name) const; // 0 when not found
  int FindBlock(const QString& name) const;    // -1 when not found
  int FindStyle(const QString& name) const;    // 0 when not found
  int FindOrAddFontStyle(const QString& fontName);
  double StyleWidthFactor(int index) const;

  void AddLayer(const TIntDxfLayer& layer);
  void AddLineType(const TIntDxfLineType& lineType);
  void AddStyle(const TIntDxfStyle& style);
  void AddBlock(TIntDxfBlocks block);
  const std::vector<TIntDxfLayer>& Layers() const { return FLayerList; }
  const std::vector<TIntDxfLineType>& LineTypes() const { return FLineTypeList; }
  const std::vector<TIntDxfStyle>& Styles() const { return FStyleList; }
  const std::vector<TIntDxfBlocks>& Blocks() const { return FBlocksList; }

  TColor GetDrawingColor(qint16 value) const;
  bool BlackOnWhite() const { return FBlackOnWhite; }
  void SetBlackOnWhite(bool wert);
  QString DxfDefaultFontName();

  // --- conversion of richer objects into primitives ------------------------------
  void LwPolylineToEntities(TDxfEntityList& target, const TIntDxfEntity& vorlage,
                            const std::vector<TDxfDreifach>& vertices, bool geschlossen);
  void LeaderToEntities(TDxfEntityList& target, const TIntDxfEntity& vorlage, const std::vector<TDxfDreifach>& vertices,
                        int pfeilFlag, int hakenFlag, double hakenLaenge);
  // Centre in Point1, start and end parameter (radians) in the angle slots.
  void EllipseEntityToArcs(TDxfEntityList& target, const TIntDxfEntity& vorlage, const TXYZPoint& hauptachse,
                           double verhaeltnis);
  void SplineToArcs(TDxfEntityList& target, const TIntDxfEntity& vorlage, const TDxfSplineDaten& spline);
  void InsertBlock(TDxfEntityList& target, size_t index, const TXYZPoint& v, const TXYZPoint& s, double rho,
                   qint16 farbe, const QString& blockName, const QString& objektName, const QString& abschnitt);
  void ResolveBlockPlaceholders();
  void DehneFDrawList(TDxfEntityList& liste, const TXYZPoint& faktor, bool ohneText) const;
  void DreheFDrawList(TDxfEntityList& liste, double x0, double y0, double winkelDreh) const;

  // --- texts ---------------------------------------------------------------------
  QString FixUTF8TextFormat(const QString& text);
  double GetDxfEntityTextBreite(const TIntDxfEntity& t);
  void SelectStyleFont(int styleIndex);
  void MeasureTextHeightFactor();
  void FinishTextEntity(TDxfEntityList& liste, size_t index, double refBreite);
  bool FixAutoCADTextFormat(TDxfEntityList& liste, size_t index, double refBreite);
  void SetzeSchriftMesser(std::unique_ptr<TDxfSchriftMesser> messer);
  TDxfSchriftMesser& SchriftMesser();

  // --- size and zoom -------------------------------------------------------------
  void BerechneOptimaleGroeseDXF(double rand);
  double ScaleFactor() const { return FScaleFactor; }
  void SetScaleFactor(double wert);
  void Scale();
  void SetZoomProz(double proz);
  double GetZoomProz() const;
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return FEmpty; }
  void SetWidth(int wert);
  void SetHeight(int wert);

  // --- picture operations and drawing ------------------------------------------------
  // Copies another drawing (not its delay, circle-polyline settings or events).
  void Assign(const TDxfCanvas& quelle);
  // Assign from any other kind of picture: refused.
  [[noreturn]] static void AssignFremd();
  [[noreturn]] void SaveToStream(QIODevice& ziel) const;
  [[noreturn]] static void LoadFromClipboardFormat();
  [[noreturn]] void SaveToClipboardFormat() const;
  // Draws the whole drawing into the rectangle, keeping its proportions.
  void Draw(QPainter& ziel, const QRect& rechteck);
  // One pass onto a painter; the rectangle must have the drawing's proportions.
  void DrawCanvas(QPainter& p, QRect& rechteck);
  // One primitive, the vertical scale from the rectangle's height, in its selection colour.
  void DrawEntity(QPainter& p, QRect& rechteck, const TIntDxfEntity& e);
  bool DrawActive = false;
  bool FillRectActive = true;
  QImage FDXFBitmap; // the last work image
  double mx = 1, my = -1, bx = 0, by = 0;

  // --- fields --------------------------------------------------------------------
  double TextFontHoehenfaktor = 0.6;
  bool UTF8Geladen = false;
  bool FDrawZerroPoint = false;
  bool FDrawZerroPointExtern = false;
  bool FDrawCirclePolyline = false;
  double FDrawCirclePolylineMaxRadius = 0;
  TColor FSelectedColor = 0xFFBB77;
  TColor FSelectedColorFirst = 0xFF9933;
  TColor FSelectedColorAkt = 0xFFFF00;
  TColor FSelectedColorFirstAkt = 0x0000FF;
  TColor FLinieColor = 0, FArcColor = 0, FCircleColor = 0;
  bool FDrawLineArcColors = true;
  bool FDrawDXFColors = true;
  bool FDrawSWColors = false;
  std::function<void(TDxfCanvas&)> OnAfterDraw;
  std::function<void(TDxfCanvas&)> OnAfterScale;
  QString AktFontCanvas;
  qint16 FAngleDirection = 0;
  TColorArray FDrawingColors{};
  int FDrawDelay = 0;
  double FAngleBase = 0;

  TDxfEntityList FDrawList;
  TDxfEntityList FDOWELSYMBOLList;
  TXYZPoint FMaxMappingExtent{1, 1, 1}, FMinMappingExtent;
  TXYZPoint FMaxMappingExtentEntity{1, 1, 1}, FMinMappingExtentEntity;
  TXYZPoint FMaxDrawingExtent{1, 1, 1}, FMinDrawingExtent;
  TXYZPoint FZerroPointExtern;
  int F_ELLIPSECount = 0, F_POLYLINECount = 0, F_LWPOLYLINECount = 0, F_SPLINECount = 0;
  // Primitives made by block references during one load; past the budget the
  // file counts as broken (nested blocks grow exponentially).
  size_t FBlockPrimitive = 0;
  static constexpr size_t DxfBlockPrimitivBudget = 1'000'000;
  bool FLoadFromStreamNachladen = false;
  int FDrawListStartCount = 0;

private:
  friend class TDxfLeser;
  void LayerIndexNeu();
  TColor StiftFarbe(const TIntDxfEntity& e) const;
  QPointF Abbilden(double x, double y) const;
  void ZeichneAchsen(QPainter& p, const QRect& r);
  void DrawEntityShape(QPainter& p, const TIntDxfEntity& e, bool stiftBreite);
  void CanvasMoveToLineTo(QPainter& p, double x1, double y1, double x2, double y2);
  void CanvasMoveToAngleArc(QPainter& p, double xm, double ym, double r, double anfang, double ende);
  void CanvasDrawText(QPainter& p, const TIntDxfEntity& t);
  QHash<QString, QFont> m_schriften; // fonts by name and pixel height

  bool FBlackOnWhite = false;
  bool FEmpty = true;
  double FScaleFactor = 96 / 25.4;
  int FWidth = 0, FHeight = 0;

  std::vector<TIntDxfLineType> FLineTypeList;
  std::vector<TIntDxfLayer> FLayerList;
  std::vector<TIntDxfBlocks> FBlocksList;
  std::vector<TIntDxfStyle> FStyleList;
  QHash<QString, int> m_layerIndex, m_lineTypeIndex, m_blockIndex, m_styleIndex;

  std::unique_ptr<TDxfSchriftMesser> m_messer;
};

namespace dxf {
// Turns a line into the arc with that bulge (tan of a quarter of the included
// angle; negative: clockwise).
void BulgeToArc(TIntDxfEntity& p, double bulge);
// Approximates the elliptical arc from parameter t0 to t1 (radians) by circular arcs.
void EllipseToArcs(TDxfEntityList& target, const TIntDxfEntity& vorlage, double cx, double cy, double t0, double t1,
                   double ax, double ay, double ratio, double tolerance, int stepsPerTurn);
// Number text with "." as decimal separator; false when it is none.
bool StrToFloatLenient(QByteArrayView text, double& wert);
bool StrToFloatLenient(const QString& text, double& wert);
// The text without leading and trailing blanks (character 32 only).
QString TrimBlanks(const QString& text);
} // namespace dxf
