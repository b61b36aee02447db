#pragma once
// Records of a DXF drawing held in memory: every object the reader understands
// ends up as lines, circles, arcs, points and single-line texts. Units are
// millimetres, angles degrees counter-clockwise, y up.
#include "platform/GrossSpeicher.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>
#include <vector>

// Windows colour value, $00BBGGRR; -1 means "none".
using TColor = qint32;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clNone = -1;

constexpr TColor RGBFarbe(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }

// Pen styles of the line types; the renderer maps them to its own pens.
enum TPenStyle : quint8 { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };

enum TDxfEntityKind : quint8 { dxfLine, dxfCircle, dxfArc, dxfPoint, dxfText };
enum TDxfEntityElementType : quint8 { dxfZeichnung, dxfBemasung, dxfBeschriftung };
enum TDxfEntityEndType : quint8 { dxfNoneEnd, dxfPoint1, dxfBegAngle, dxfPoint2, dxfEndAngle };
enum TDxfEntityType : quint8 {
  dxfTypNone, dxfG1G40, dxfG1G41, dxfG1G42, dxfG2G40, dxfG2G41, dxfG2G42,
  dxfG3G40, dxfG3G41, dxfG3G42, dxfG1Bohren, dxfG0G40, dxfG0G41, dxfG0G42
};
enum TDxfEntityEntryPointType : quint8 { dxfAtNone, dxfAtBegin, dxfAtMiddle };
enum TcncDxfEntitySpecialKind { cncVerbindungsBogen = 1, cncWzCNCEinSchwenk = 2, cncWzCNCAusSchwenk = 4 };
using TcncDxfEntitySpecial = int; // set of TcncDxfEntitySpecialKind bits

struct TXYZPoint {
  double x = 0, y = 0, z = 0;
};
inline TXYZPoint MakeXYZ(double x, double y, double z) { return {x, y, z}; }

// Marks an INSERT whose block was not yet defined (in MyCount).
constexpr int DxfPlatzhalterMarke = -9987;
// Marks an MTEXT whose direction vector was read (in SelectNr), until it is finished.
constexpr int DxfRichtungGelesen = -99;

// A text field of a record: one pointer wide and without storage while
// empty (nearly every record of a drawing carries no text), read and written
// like a string; text() gives the string itself, which stays where it is.
class TDxfText {
public:
  TDxfText() = default;
  TDxfText(const QString& s) { *this = s; }
  TDxfText(const TDxfText& o) : m_s(o.m_s ? new QString(*o.m_s) : nullptr) {}
  TDxfText(TDxfText&& o) noexcept : m_s(o.m_s) { o.m_s = nullptr; }
  ~TDxfText() { delete m_s; }
  TDxfText& operator=(const TDxfText& o) { return *this = static_cast<const QString&>(o); }
  TDxfText& operator=(TDxfText&& o) noexcept {
    std::swap(m_s, o.m_s);
    return *this;
  }
  TDxfText& operator=(const QString& s) {
    if (m_s) *m_s = s;
    else if (!s.isEmpty()) m_s = new QString(s);
    return *this;
  }
  TDxfText& operator+=(const QString& s) {
    if (!s.isEmpty()) text() += s;
    return *this;
  }
  operator const QString&() const { return m_s ? *m_s : leer(); }
  // The string itself, to change it in place.
  QString& text() {
    if (!m_s) m_s = new QString;
    return *m_s;
  }
  bool isEmpty() const { return !m_s || m_s->isEmpty(); }
  qsizetype size() const { return m_s ? m_s->size() : 0; }
  bool contains(QChar c) const { return m_s && m_s->contains(c); }
  void clear() {
    if (m_s) m_s->clear();
  }
  friend bool operator==(const TDxfText& a, const QString& b) { return static_cast<const QString&>(a) == b; }
  friend bool operator==(const QString& a, const TDxfText& b) { return b == a; }
  friend bool operator==(const TDxfText& a, const char16_t* b) { return static_cast<const QString&>(a) == QStringView(b); }
  friend bool operator!=(const TDxfText& a, const QString& b) { return !(a == b); }
  friend bool operator!=(const QString& a, const TDxfText& b) { return !(b == a); }
  friend bool operator!=(const TDxfText& a, const char16_t* b) { return !(a == b); }

private:
  static const QString& leer() {
    static const QString s;
    return s;
  }
  QString* m_s = nullptr;
};

// One primitive. Circles and arcs keep their centre in Point1 and radius and
// angles in the slots of Point2 (x = radius, y = begin angle, z = end angle):
// the reader stores a radius or angle before it knows the final kind.
struct TIntDxfEntity {
  qint16 Layer = 0;
  qint16 Color = -1;   // DXF colour index, -1 = take the layer's
  qint32 MyCount = 0;  // MTEXT line number, placeholder mark
  qint32 SelectNr = 0;
  TColor MyColor = clNone;
  TDxfEntityElementType EntityElementType = dxfZeichnung;
  TPenStyle LineStyle = psSolid;
  TDxfEntityEndType EntityEndType = dxfPoint2;
  TDxfEntityKind Kind = dxfLine;
  double LWidth = 0;
  double ZStart = 0;
  double aCenterZE = 0; // centre z; MTEXT: line spacing factor
  double Zahl1 = 0;     // text height
  double Zahl2 = 0;     // text width factor; MTEXT while reading: reference width
  double Zahl3 = 0;     // text rotation, degrees
  qint32 Integer1 = 0;  // text style index
  qint32 Integer2 = 0;  // MTEXT attachment point 1..9
  TDxfText Text;
  TDxfText Sonst1;      // raw text as read
  TDxfText Sonst2;      // object name of a text
  TXYZPoint Point1;
  TXYZPoint Point2;
  // Nothing in this program marks NC paths on primitives: these hold the
  // same value for every record and take no room in it.
  static constexpr TDxfEntityType EntityType = dxfTypNone;
  static constexpr TDxfEntityEntryPointType EntityEntryPointType = dxfAtNone;
  static constexpr void* EntityPointer = nullptr;
  static constexpr qint32 Integer3 = 0;
  static constexpr TcncDxfEntitySpecial EntitySpecial = 0;
  inline static const TDxfText Sonst3;

  TXYZPoint& aCenter() { return Point1; }
  const TXYZPoint& aCenter() const { return Point1; }
  double& aRadius() { return Point2.x; }
  double aRadius() const { return Point2.x; }
  double& BegAngle() { return Point2.y; }
  double BegAngle() const { return Point2.y; }
  double& EndAngle() { return Point2.z; }
  double EndAngle() const { return Point2.z; }
  bool IstBogen() const { return Kind == dxfCircle || Kind == dxfArc; }
};
using TDxfEntityList = std::vector<TIntDxfEntity, TGrossSpeicher<TIntDxfEntity>>;

struct TIntDxfLayer {
  QString Name;
  qint16 Color = 0; // negative: layer off
  qint16 LineType = 0;
  qint16 DrawSelectStatus = 0;
};

struct TIntDxfLineType {
  QString Name;
  TPenStyle Style = psSolid;
};

// A block definition, or while the reader is in an INSERT or DIMENSION the
// pending reference (then BasePoint is the insertion point).
struct TIntDxfBlocks {
  QString Name;
  qint16 Color = -1;
  TXYZPoint BasePoint;
  TXYZPoint Skalierfaktor{1, 1, 1};
  double Drehwinkel = 0;
  std::optional<TDxfEntityList> BlockEntityList;
  bool HatPlatzhalter = false; // holds INSERTs of blocks defined later
};

struct TIntDxfStyle {
  QString Name;
  QString Schriftname; // font face name, upper case
  qint32 Spiegelung = 0;
  qint32 StandardFlag = 0;
  double FesteTexthoehe = 0;
  double Breitenfaktor = 1.0;
};

TIntDxfEntity NewDxfEntity(TDxfEntityKind kind);
TIntDxfLayer NewDxfLayer();
