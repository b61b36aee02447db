// Drawing a DXF drawing: the picture operations of TDxfCanvas, one pass over
// the primitives onto a painter, and the drawing of one primitive.
#include "drawing/DxfCanvas.h"

#include "drawing/DxfFarben.h"
#include "drawing/DxfGeometrie.h"
#include "drawing/DxfSchriftMesser.h"
#include "platform/Uhr.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <cmath>
#include <stdexcept>

namespace {

// Pixels larger than this are not drawn into a work image of their own.
constexpr qint64 MaxArbeitsbildPixel = 36'000'000;
// Coordinates and font sizes are kept within what the painter handles.
constexpr double MaxKoordinate = 1e7;
// Also the ceiling for the corrected pixel size of a text font, so both roundings in
// CanvasDrawText stay within int and within what QFont gets.
constexpr int MaxSchriftPixel = 20000;

// Red sits in the low byte, green in the next, blue in the third; bits above these 24 are ignored.
// So 0x0000FF becomes pure red and 0xFF0000 pure blue.
QColor Farbe(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

Qt::PenStyle Stift(TPenStyle s) {
  switch (s) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}

// NaN and infinity become 0 before the clamp, because a NaN would pass through std::clamp
// unchanged and reach lround later.
double Begrenzt(double v) { return std::clamp(std::isfinite(v) ? v : 0.0, -MaxKoordinate, MaxKoordinate); }

} // namespace

// --- picture operations --------------------------------------------------------------------------

void TDxfCanvas::Assign(const TDxfCanvas& quelle) {
  // Without this test ClearLists would empty the source as well.
  if (&quelle == this) return;
  ClearLists();
  FEmpty = true;
  // An empty source leaves this canvas empty too, but its colours, extents and scale keep their
  // former values.
  if (quelle.FEmpty) return;
  FAngleBase = quelle.FAngleBase;
  FAngleDirection = quelle.FAngleDirection;
  FLayerList = quelle.FLayerList;
  FLineTypeList = quelle.FLineTypeList;
  FStyleList = quelle.FStyleList;
  FBlocksList = quelle.FBlocksList;
  FDrawList = quelle.FDrawList;
  FDOWELSYMBOLList = quelle.FDOWELSYMBOLList;
  // Has to follow the copy of FLayerList. The block, line type and style indexes are taken over
  // from the source instead of being rebuilt.
  LayerIndexNeu();
  m_blockIndex = quelle.m_blockIndex;
  m_lineTypeIndex = quelle.m_lineTypeIndex;
  m_styleIndex = quelle.m_styleIndex;
  FDrawZerroPoint = quelle.FDrawZerroPoint;
  FDrawZerroPointExtern = quelle.FDrawZerroPointExtern;
  FZerroPointExtern = quelle.FZerroPointExtern;
  FSelectedColor = quelle.FSelectedColor;
  FSelectedColorFirst = quelle.FSelectedColorFirst;
  // The Akt colours restart from the copied base colours; the source's own Akt values are not
  // taken over.
  FSelectedColorAkt = FSelectedColor;
  FSelectedColorFirstAkt = FSelectedColorFirst;
  FLinieColor = quelle.FLinieColor;
  FArcColor = quelle.FArcColor;
  FCircleColor = quelle.FCircleColor;
  FDrawLineArcColors = quelle.FDrawLineArcColors;
  FDrawDXFColors = quelle.FDrawDXFColors;
  FDrawSWColors = quelle.FDrawSWColors;
  SetBlackOnWhite(quelle.FBlackOnWhite);
  FMaxDrawingExtent = quelle.FMaxDrawingExtent;
  FMinDrawingExtent = quelle.FMinDrawingExtent;
  FMaxMappingExtent = quelle.FMaxMappingExtent;
  FMinMappingExtent = quelle.FMinMappingExtent;
  FMaxMappingExtentEntity = quelle.FMaxMappingExtentEntity;
  FMinMappingExtentEntity = quelle.FMinMappingExtentEntity;
  FScaleFactor = quelle.FScaleFactor;
  FEmpty = false;
  // Comes last, when the extents, the factor and FEmpty already have their new values.
  Scale();
}

void TDxfCanvas::AssignFremd() { throw std::runtime_error("TDxf.Assign geht nur mit einen anderen TDxf's"); }
void TDxfCanvas::SaveToStream(QIODevice&) const { throw std::runtime_error("TDxf unterstützt kein kopieren in einem stream"); }
void TDxfCanvas::LoadFromClipboardFormat() { throw std::runtime_error("TDxf unterstützt kein laden von der Zwischenablage"); }
void TDxfCanvas::SaveToClipboardFormat() const { throw std::runtime_error("TDxf unterstützt kein kopieren zur Zwischenablage"); }

// Width and height share the one FScaleFactor, so setting either changes both and the later call
// wins. A mapping extent 200 wide and a wert of 400 give the factor 2. A zero extent or a wert
// below 1 leaves the scale as it was.
void TDxfCanvas::SetWidth(int wert) {
  const double b = std::abs(FMaxMappingExtent.x - FMinMappingExtent.x);
  if (b > 0 && wert > 0) {
    FScaleFactor = wert / b;
    Scale();
  }
}

void TDxfCanvas::SetHeight(int wert) {
  const double h = std::abs(FMaxMappingExtent.y - FMinMappingExtent.y);
  if (h > 0 && wert > 0) {
    FScaleFactor = wert / h;
    Scale();
  }
}

// --- drawing -------------------------------------------------------------------------------------------

void TDxfCanvas::Draw(QPainter& ziel, const QRect& rechteck) {
  // DrawCanvas runs the event loop while it waits, so a repaint can arrive here in the middle of a
  // drawing; it is dropped, and OnAfterDraw is not called for it.
  if (DrawActive) return;
  FillRectActive = true;
  // With a delay the primitives go straight onto the target, since a work image would show nothing
  // before the end.
  if (FDrawDelay > 0) {
    QRect r = rechteck;
    DrawCanvas(ziel, r);
  } else {
    int w = rechteck.width(), h = rechteck.height();
    // Fits the drawing into the rectangle without distortion. For 400 x 200, q is 2: a target of
    // 300 x 300 (rq 1) keeps its width and gets height 150, a target of 300 x 100 (rq 3) keeps its
    // height and gets width 200. A zero height counts as ratio 1.
    const double q = FHeight ? std::abs(double(FWidth) / FHeight) : 1;
    const double rq = h ? std::abs(double(w) / h) : 1;
    if (q >= rq)
      h = int(std::lround(w / q));
    else
      w = int(std::lround(h * q));
    // Rounding may give 0, and an image without pixels cannot be painted on.
    w = std::max(1, w);
    h = std::max(1, h);
    // Widened before multiplying, because the product of two int sides can overflow.
    if (qint64(w) * h > MaxArbeitsbildPixel) {
      // Too large for a work image: straight onto the target, clipped to it.
      ziel.save();
      ziel.setClipRect(rechteck, Qt::IntersectClip);
      QRect r(rechteck.topLeft(), QSize(w, h));
      DrawCanvas(ziel, r);
      ziel.restore();
    } else {
      // The work image is filled explicitly: white for black on white, else black.
      FDXFBitmap = QImage(w, h, QImage::Format_RGB32);
      FDXFBitmap.fill(FBlackOnWhite ? Qt::white : Qt::black);
      // The image already has its background, so for a black one DrawCanvas skips its own fill.
      // The flag keeps this value after Draw returns.
      FillRectActive = FBlackOnWhite;
      {
        // The inner block ends the painter before the image is drawn onto the target.
        QPainter p(&FDXFBitmap);
        QRect r(0, 0, w, h);
        DrawCanvas(p, r);
      }
      ziel.drawImage(rechteck.topLeft(), FDXFBitmap);
    }
  }
  if (OnAfterDraw) OnAfterDraw(*this);
}

// The first rule that applies wins: FDrawSWColors, then the primitive's own MyColor, then its DXF
// colour, then the colours by kind, and last the standard colour that contrasts with the
// background.
TColor TDxfCanvas::StiftFarbe(const TIntDxfEntity& e) const {
  const TColor standard = FBlackOnWhite ? clBlack : clWhite;
  if (FDrawSWColors) return standard;
  if (e.MyColor != clNone) return e.MyColor;
  if (FDrawDXFColors) return GetDrawingColor(e.Color);
  const bool bemassung = e.EntityElementType == dxfBemasung;
  if (FDrawLineArcColors) {
    if (bemassung) return DimensionColor;
    // Lines, points and texts share FLinieColor here.
    return e.Kind == dxfCircle ? FCircleColor : e.Kind == dxfArc ? FArcColor : FLinieColor;
  }
  return bemassung ? DimensionColor : standard;
}

// Drawing coordinates to pixels. The result depends on mx, my, bx and by, which DrawCanvas and
// DrawEntity set anew before they draw.
QPointF TDxfCanvas::Abbilden(double x, double y) const { return {Begrenzt(x * mx + bx), Begrenzt(y * my + by)}; }

void TDxfCanvas::DrawCanvas(QPainter& p, QRect& r) {
  if (DrawActive) return;
  DrawActive = true;
  // Clears the flag on each way out, the early returns and exceptions included; a flag left set
  // would block further drawing.
  struct Ende {
    bool& flag;
    ~Ende() { flag = false; }
  } ende{DrawActive};
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  // Comes before the test for an empty drawing, so an empty one still gets its background.
  if (FillRectActive) p.fillRect(r, FBlackOnWhite ? Qt::white : Qt::black);
  if (FEmpty) return;
  const double breite = FMaxMappingExtent.x - FMinMappingExtent.x;
  // Written as a negation so that a NaN width is turned away as well as zero and negative ones.
  if (!(breite > 0)) return;
  mx = (r.right() - r.left()) / breite; // right - left + 1 - 1 pixels
  // One scale serves both axes, so circles stay round; the minus turns the upward y axis of the
  // drawing into the downward one of the screen.
  my = -mx;
  // The smallest x lands on r.left() and the smallest y on the bottom row. With top 0, height 101
  // and smallest y 0, by is 100, and y = 10 at mx = 2 lies on row 80.
  bx = r.left() - FMinMappingExtent.x * mx;
  by = r.top() + r.height() - FMinMappingExtent.y * my - 1;
  ZeichneAchsen(p, r);
  qint64 frist = uhr().tickMs() + FDrawDelay;
  for (const TIntDxfEntity& e : FDrawList) {
    QPen stift(Farbe(StiftFarbe(e)), 1, Stift(e.LineStyle));
    if (FDrawDelay > 0) {
      // Each primitive shows red first, then takes its colour.
      QCoreApplication::processEvents();
      QPen rot = stift;
      rot.setColor(Qt::red);
      p.setPen(rot);
      DrawEntityShape(p, e, true);
      // The wait keeps handling events so that the window stays alive; DrawActive turns away
      // nested drawing meanwhile.
      while (uhr().tickMs() < frist) {
        QCoreApplication::processEvents();
        uhr().schlafe(1);
      }
      // Counted from the last deadline, not from now, so slow drawing does not add up: a start at
      // 1000 with delay 50 gives 1050, 1100, 1150.
      frist += FDrawDelay;
    }
    p.setPen(stift);
    DrawEntityShape(p, e, true);
  }
}

// Needs the mapping of the current pass, so DrawCanvas calls it after setting mx to by and before
// the primitives, which then lie on top of the axes.
void TDxfCanvas::ZeichneAchsen(QPainter& p, const QRect& r) {
  const auto achsen = [&](double x0, double y0, const QColor& farbe) {
    p.save();
    p.setPen(QPen(farbe, 1, Qt::DashDotLine));
    const QPointF o = Abbilden(x0, y0);
    p.drawLine(QPointF(r.left(), o.y()), QPointF(r.right(), o.y()));
    p.drawLine(QPointF(o.x(), r.top()), QPointF(o.x(), r.bottom()));
    p.restore();
  };
  if (FDrawZerroPoint) achsen(0, 0, QColor(0, 0x80, 0));
  // An external zero point at exactly 0, 0 counts as not set.
  if (FDrawZerroPointExtern && (FZerroPointExtern.x != 0 || FZerroPointExtern.y != 0))
    achsen(FZerroPointExtern.x, FZerroPointExtern.y, Qt::red);
}

// Draws one primitive without filling the background. Unlike DrawCanvas it scales x and y
// separately, so the extent fills r in both directions, and an extent without width or height
// draws nothing. DrawActive keeps it from changing the mapping while a DrawCanvas pass is waiting.
void TDxfCanvas::DrawEntity(QPainter& p, QRect& r, const TIntDxfEntity& e) {
  if (DrawActive || FEmpty) return;
  DrawActive = true;
  struct Ende {
    bool& flag;
    ~Ende() { flag = false; }
  } ende{DrawActive};
  const double breite = FMaxMappingExtent.x - FMinMappingExtent.x;
  const double hoehe = FMaxMappingExtent.y - FMinMappingExtent.y;
  if (!(breite > 0) || !(hoehe > 0)) return;
  mx = (r.right() - r.left()) / breite;
  my = (r.top() - r.bottom()) / hoehe;
  bx = r.left() - FMinMappingExtent.x * mx;
  by = r.top() + r.height() - FMinMappingExtent.y * my - 1;
  TColor farbe = StiftFarbe(e);
  // A MyColor of its own outranks the selection. A negative SelectNr takes FSelectedColorFirst, a
  // positive one FSelectedColor, and 0 means not selected.
  if (e.MyColor == clNone && e.SelectNr != 0) farbe = e.SelectNr < 0 ? FSelectedColorFirst : FSelectedColor;
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Farbe(farbe), 1, Stift(e.LineStyle)));
  // Primitives for which IstBogen holds keep the one-pixel pen set above.
  DrawEntityShape(p, e, !e.IstBogen());
}

void TDxfCanvas::DrawEntityShape(QPainter& p, const TIntDxfEntity& e, bool stiftBreite) {
  if (stiftBreite && e.Kind != dxfPoint) {
    QPen stift = p.pen();
    // LWidth is scaled like a length and rounded to whole pixels: 0.25 at mx = 10 gives 2.5 and so
    // 3, while 0.02 gives 0 and is raised to 1 on the next line.
    stift.setWidthF(std::clamp(double(std::lround(e.LWidth * mx)), 0.0, 1000.0));
    if (stift.widthF() < 1) stift.setWidth(1);
    p.setPen(stift);
  }
  switch (e.Kind) {
    case dxfCircle:
    // A circle takes the same path as an arc, with its own start and end angle.
    case dxfArc: CanvasMoveToAngleArc(p, e.aCenter().x, e.aCenter().y, e.aRadius(), e.BegAngle(), e.EndAngle()); break;
    case dxfLine: CanvasMoveToLineTo(p, e.Point1.x, e.Point1.y, e.Point2.x, e.Point2.y); break;
    // Both ends are equal, so this comes down to the single drawPoint in CanvasMoveToLineTo.
    case dxfPoint: CanvasMoveToLineTo(p, e.Point1.x, e.Point1.y, e.Point1.x, e.Point1.y); break;
    case dxfText: CanvasDrawText(p, e); break;
  }
}

void TDxfCanvas::CanvasMoveToLineTo(QPainter& p, double x1, double y1, double x2, double y2) {
  const QPointF a = Abbilden(x1, y1), b = Abbilden(x2, y2);
  // Rounded before the ends are compared, so a line shorter than a pixel can shrink to one point.
  const QPoint ai(int(std::lround(a.x())), int(std::lround(a.y()))), bi(int(std::lround(b.x())), int(std::lround(b.y())));
  p.save();
  // Lines are drawn without smoothing; save and restore keep this hint from reaching later
  // primitives.
  p.setRenderHint(QPainter::Antialiasing, false);
  if (ai != bi) p.drawLine(ai, bi);
  // The line keeps its last pixel.
  p.drawPoint(bi);
  p.restore();
}

void TDxfCanvas::CanvasMoveToAngleArc(QPainter& p, double xm, double ym, double r, double anfang, double ende) {
  const QPointF m = Abbilden(xm, ym);
  const double rp = r * mx;
  // The radius is scaled with mx alone. Zero, negative and non-finite radii end here, before they
  // can form an outline rectangle.
  if (!std::isfinite(rp) || rp <= 0) return;
  // Far outside the target an arc has nothing to draw.
  const QRectF umriss(m.x() - rp, m.y() - rp, 2 * rp, 2 * rp);
  if (!umriss.intersects(QRectF(p.window()).adjusted(-2, -2, 2, 2)) && p.window().isValid()) return;
  if (rp > MaxKoordinate) return;
  const double schwung = dxf::ArcSweep(anfang, ende);
  QPainterPath pfad;
  double sx, sy;
  // arcTo joins the current position to the start of the arc with a straight line, so the path has
  // to begin at that start and not at the origin.
  dxf::PolarPoint(anfang, r, xm, ym, sx, sy);
  pfad.moveTo(Abbilden(sx, sy));
  // The y axis is flipped on screen; Qt counts angles counter-clockwise on screen as well.
  pfad.arcTo(umriss, anfang, schwung);
  p.drawPath(pfad);
}

void TDxfCanvas::CanvasDrawText(QPainter& p, const TIntDxfEntity& t) {
  if (t.Text.isEmpty()) return;
  // Goes first, because the height factor and the font name are read after it.
  SelectStyleFont(t.Integer1);
  const double faktor = TextFontHoehenfaktor > 0 ? TextFontHoehenfaktor : 0.6;
  // The text height is divided by the factor to get the font's cell height: Zahl1 = 3 at mx = 10
  // with factor 0.6 gives 50 pixels.
  const int hoehe = int(std::clamp(std::round(t.Zahl1 * mx / faktor), 1.0, double(MaxSchriftPixel)));
  const QColor farbe = p.pen().color();
  QPointF pkt = Abbilden(t.Point1.x, t.Point1.y);
  const QString name = AktFontCanvas.isEmpty() ? DxfDefaultFontName() : AktFontCanvas;
  // Name and cell height make up the whole key. Smoothing and stretch are set further down on a
  // copy, so one cached font serves texts that differ in them.
  const QString schluessel = name + u'|' + QString::number(hoehe);
  auto it = m_schriften.constFind(schluessel);
  if (it == m_schriften.constEnd()) {
    // The height is the font's cell (ascent and descent), as the height factor measured it.
    QFont f(name);
    f.setPixelSize(hoehe);
    const double zelle = QFontMetricsF(f).height();
    // Corrects the size by proportion: if a pixel size of 50 measures a cell of 58, then 50 * 50 /
    // 58 gives 43, whose cell is about 50.
    if (zelle > 0) f.setPixelSize(int(std::clamp(std::round(hoehe * double(hoehe) / zelle), 1.0, double(MaxSchriftPixel))));
    it = m_schriften.insert(schluessel, f);
  }
  QFont schrift = *it;
  // Only black, pure blue, pure red and green are smoothed.
  const QRgb rgb = farbe.rgb() & 0xFFFFFF;
  const bool glatt = rgb == 0x000000 || rgb == 0x0000FF || rgb == 0xFF0000 || rgb == 0x008000;
  schrift.setStyleStrategy(glatt ? QFont::PreferAntialias : QFont::NoAntialias);
  double winkel = 0;
  if (t.Zahl3 != 0) {
    // The painter needs the top of the text, so the point moves at right angles to the writing
    // direction. As my is negative, a positive sine moves it up the screen.
    const double w = dxf::AngleAdd(t.Zahl3, 90) * M_PI / 180;
    pkt.rx() += std::cos(w) * t.Zahl1 * mx / (faktor + 0.2);
    pkt.ry() += std::sin(w) * t.Zahl1 * my / faktor;
    winkel = t.Zahl3;
  } else {
    // Unrotated text moves straight up: Zahl1 = 3, my = -10 and factor 0.6 give -30 / 0.8, that is
    // 37.5 pixels.
    pkt.ry() += t.Zahl1 * my / (faktor + 0.2);
  }
  // A width factor of 0.8 becomes a stretch of 80 percent. Values up to 0.01 count as not given,
  // and 1 needs no change.
  if (t.Zahl2 > 0.01 && t.Zahl2 != 1) schrift.setStretch(std::clamp(int(std::lround(t.Zahl2 * 100)), 1, 4000));
  p.save();
  p.setFont(schrift);
  p.setPen(farbe);
  p.setRenderHint(QPainter::TextAntialiasing, glatt);
  // Moving before turning makes the text rotate about its own top-left corner.
  p.translate(Begrenzt(pkt.x()), Begrenzt(pkt.y()));
  // Qt turns clockwise for positive angles on screen, the drawing counter-clockwise, hence the
  // minus.
  if (winkel != 0) p.rotate(-winkel);
  // Top-left alignment as the drawing expects.
  p.drawText(QPointF(0, QFontMetricsF(schrift).ascent()), t.Text);
  p.restore();
}
