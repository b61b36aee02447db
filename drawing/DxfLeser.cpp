// The DXF reader: one pass over the groups (a code line and a value line) with
// a small state machine over section, table and object. Each object is built
// while its groups arrive and finished when the next group 0 (or 9) comes.
#include "drawing/DxfCanvas.h"
#include "drawing/DxfGeometrie.h"
#include "platform/Cp1252.h"

#include <QBuffer>
#include <QFile>
#include <charconv>
#include <cmath>
#include <optional>

const QString DxfFehlerText = QStringLiteral("Fehlerhafte DXF Datei");

namespace {

// A code line may be preceded by at most this many lines that are not integers.
constexpr int MuellZeilenMax = 2;
// Primitives shorter or smaller than this are dropped (drawing units).
constexpr double MindestGroesse = 0.01;
// A closed POLYLINE gets a closing segment only when its ends are farther apart.
constexpr double PolylinieSchlussAbstand = 0.05;
// Applied to each axis by itself: corners 3 and 4 within this distance in x, y and z count as one
// point, and the solid is outlined as a triangle.
constexpr double SolidEckenTol = 0.001;
// Fewest bytes of a DXF file per primitive drawn, short polyline vertices
// counted (for reserving the list once: room never touched costs no memory,
// while a list that outgrows its room is copied whole).
constexpr qint64 BytesProPrimitiv = 48;

// Thrown by fehler() from any depth of the reading and caught in LoadFromStream, which adds the
// number of the line last read.
struct LeseFehler {
  QString meldung;
};

bool istBlank(char c) { return c == ' ' || c == '\t'; }

// Returns a narrower view of the same bytes without copying, so the result lives no longer than
// the line it was cut from.
QByteArrayView trimme(QByteArrayView v) {
  while (!v.isEmpty() && istBlank(v.front())) v = v.sliced(1);
  while (!v.isEmpty() && (istBlank(v.back()))) v.chop(1);
  return v;
}

// The whole field has to be a number: "12" passes, "12x" and "7.0" do not. from_chars takes no
// leading plus, hence the extra step. On false, wert may still have changed (12 for "12x"), so
// callers must not use it then.
bool leseGanzzahl(QByteArrayView v, int& wert) {
  v = trimme(v);
  if (!v.isEmpty() && v.front() == '+') v = v.sliced(1);
  if (v.isEmpty()) return false;
  const auto [ende, fehler] = std::from_chars(v.data(), v.data() + v.size(), wert);
  return fehler == std::errc() && ende == v.data() + v.size();
}

// Lines of the stream, read in blocks; a CR LF pair counts as one line end
// even when the block boundary falls between the two bytes.
class ZeilenLeser {
public:
  // The buffer starts uninitialized; m_pos and m_len both being 0 make the first zeile() call fill
  // it before a byte is looked at.
  explicit ZeilenLeser(QIODevice& d) : m_dev(d), m_puffer(DxfPufferGroesse, Qt::Uninitialized) {}

  // The next line without its end; false when the stream holds no more bytes.
  // The view stays valid until the next call.
  bool zeile(QByteArrayView& aus) {
    // The previous line ended with a CR in the last byte of the buffer. Its LF, if there is one,
    // shows only after a refill, and that had to wait until now because it would have overwritten
    // the view handed out with that line.
    if (m_crOffen) {
      m_crOffen = false;
      if (m_pos >= m_len) fuellen();
      if (m_pos < m_len && m_puffer[m_pos] == '\n') ++m_pos;
    }
    bool gesammelt = false;
    m_sammel.clear();
    for (;;) {
      // At the end of the stream a collected piece is the last line without a line end and is
      // still delivered; the next call then returns false. A stream that closes with a line end
      // yields no extra empty line.
      if (m_pos >= m_len && !fuellen()) {
        if (!gesammelt) return false;
        ++m_zeile;
        aus = m_sammel;
        return true;
      }
      const char* daten = m_puffer.constData();
      const char* anfang = daten + m_pos;
      const char* ende = daten + m_len;
      const char* p = anfang;
      while (p < ende && *p != '\n' && *p != '\r') ++p;
      // The line runs past the block. Its first part has to be copied before fuellen() overwrites
      // the buffer: "ENTI" at the end of one block and "TIES" at the start of the next are joined
      // in m_sammel.
      if (p == ende) {
        m_sammel.append(anfang, p - anfang);
        gesammelt = true;
        m_pos = m_len;
        continue;
      }
      m_pos = qsizetype(p - daten) + 1;
      if (*p == '\r') {
        if (m_pos < m_len) {
          if (daten[m_pos] == '\n') ++m_pos;
        } else {
          m_crOffen = true;
        }
      }
      ++m_zeile;
      if (gesammelt) {
        m_sammel.append(anfang, p - anfang);
        aus = m_sammel;
      } else {
        // The usual case: the line lies whole within the block and is returned as a view of it,
        // with no copy.
        aus = QByteArrayView(anfang, p - anfang);
      }
      return true;
    }
  }
  qint64 zeilenNummer() const { return m_zeile; }

private:
  // Overwrites the whole buffer from the start, so it may be called only when every byte up to
  // m_len is used or saved in m_sammel. A read error (a negative count) is treated like the end of
  // the stream.
  bool fuellen() {
    m_pos = 0;
    m_len = m_dev.read(m_puffer.data(), DxfPufferGroesse);
    if (m_len < 0) m_len = 0;
    return m_len > 0;
  }
  QIODevice& m_dev;
  QByteArray m_puffer;
  QByteArray m_sammel;
  qsizetype m_pos = 0, m_len = 0;
  bool m_crOffen = false;
  qint64 m_zeile = 0;
};

enum class Abschnitt { Keiner, Header, Tables, Blocks, Entities, Anderer };
enum class Tabelle { Keine, LType, Style, Layer, Andere };
// Kind of the record that the latest group 0 or 9 opened. Header variables share the enum with
// entities and table rows, so one field tells wertGruppe where a value belongs. An unknown name
// becomes Anderes, for which objektStart builds nothing.
enum class Obj {
  Keins, SECTION, TABLE, ENDTAB, ENDSEC, BLOCK, ENDBLK, EOF_, LINE, ARC, CIRCLE, POINT, VERTEX, POLYLINE,
  SEQEND, LWPOLYLINE, LEADER, ELLIPSE, SPLINE, SOLID, TRACE, TEXT, ATTRIB, MTEXT, INSERT, DIMENSION,
  LTYPE, STYLE, LAYER, ExtMax, ExtMin, UcsOrg, AngBase, Anderes
};
// How objektEnde turns the finished m_akt into primitives. With Keins the entity itself goes into
// the list; otherwise m_akt is only the template for layer, color and line style, and the geometry
// comes from the separately collected members.
enum class Sonder { Keins, Ellipse, LwPolyline, Leader, Spline, Solid };

// The table is built once, on the first call. The lookup key wraps the bytes of the line without
// copying them, which is fine because it is used only during the lookup. Names have to match
// exactly, including upper case.
Obj objektVon(QByteArrayView name) {
  static const QHash<QByteArray, Obj> tabelle = {
    {"SECTION", Obj::SECTION}, {"TABLE", Obj::TABLE}, {"ENDTAB", Obj::ENDTAB}, {"ENDSEC", Obj::ENDSEC},
    {"BLOCK", Obj::BLOCK}, {"ENDBLK", Obj::ENDBLK}, {"EOF", Obj::EOF_}, {"LINE", Obj::LINE},
    {"ARC", Obj::ARC}, {"CIRCLE", Obj::CIRCLE}, {"POINT", Obj::POINT}, {"VERTEX", Obj::VERTEX},
    {"POLYLINE", Obj::POLYLINE}, {"SEQEND", Obj::SEQEND}, {"LWPOLYLINE", Obj::LWPOLYLINE},
    {"LEADER", Obj::LEADER}, {"ELLIPSE", Obj::ELLIPSE}, {"SPLINE", Obj::SPLINE}, {"SOLID", Obj::SOLID},
    {"TRACE", Obj::TRACE}, {"TEXT", Obj::TEXT}, {"ATTRIB", Obj::ATTRIB}, {"MTEXT", Obj::MTEXT},
    {"INSERT", Obj::INSERT}, {"DIMENSION", Obj::DIMENSION}, {"LTYPE", Obj::LTYPE}, {"STYLE", Obj::STYLE},
    {"LAYER", Obj::LAYER}, {"$EXTMAX", Obj::ExtMax}, {"$EXTMIN", Obj::ExtMin}, {"$UCSORG", Obj::UcsOrg},
    {"$ANGBASE", Obj::AngBase},
  };
  return tabelle.value(QByteArray::fromRawData(name.data(), name.size()), Obj::Anderes);
}

enum class Typ { Text, Real, Ganz, Keiner };

// Decides which number leseGruppe parses from the value line: 5 is text, 40 fills m_fval, 62 fills
// m_ival. For text and for unlisted codes neither is touched, so both still hold values of earlier
// groups and must not be read there.
Typ typVon(int code) {
  if ((code >= 0 && code <= 9) || (code >= 999 && code <= 1009)) return Typ::Text;
  if ((code >= 10 && code <= 59) || (code >= 140 && code <= 147) || (code >= 210 && code <= 239) ||
      (code >= 1010 && code <= 1059))
    return Typ::Real;
  if ((code >= 60 && code <= 79) || (code >= 170 && code <= 175) || (code >= 1060 && code <= 1075)) return Typ::Ganz;
  return Typ::Keiner;
}

// True when o equals at least one of the listed kinds; the fold expression stops at the first
// match.
template <typename... T> bool einer(Obj o, T... liste) { return ((o == liste) || ...); }

} // namespace

namespace dxf {

// Independent of the locale, with a point as decimal separator: " +2.50" gives 2.5, while "1,5"
// fails because the whole field must be used up. Infinity, NaN and values beyond the range of
// double fail too. On false, wert keeps its old value.
bool StrToFloatLenient(QByteArrayView text, double& wert) {
  QByteArrayView v = trimme(text);
  if (!v.isEmpty() && v.front() == '+') v = v.sliced(1);
  if (v.isEmpty()) return false;
  double w = 0;
  const auto [ende, fehler] = std::from_chars(v.data(), v.data() + v.size(), w);
  if (fehler != std::errc() || ende != v.data() + v.size() || !std::isfinite(w)) return false;
  wert = w;
  return true;
}

bool StrToFloatLenient(const QString& text, double& wert) {
  const QByteArray latin = text.toLatin1();
  return StrToFloatLenient(QByteArrayView(latin), wert);
}

// Removes spaces only; unlike QString::trimmed it leaves tabs and line ends in place.
QString TrimBlanks(const QString& text) {
  qsizetype a = 0, e = text.size();
  while (a < e && text[a] == u' ') ++a;
  while (e > a && text[e - 1] == u' ') --e;
  return text.mid(a, e - a);
}

} // namespace dxf

using namespace dxf;

// Reads one stream into the canvas; an instance serves a single load. leseGruppe puts a code and
// its value into m_code, m_wert, m_fval and m_ival, and gruppe passes them on. Group 0 or 9 goes
// to objektGruppe, which finishes the open record with objektEnde and begins the next with
// objektStart; every other code goes to wertGruppe, which fills the open record. Primitives land
// in the draw list or in the block being read, as zielListe decides.
class TDxfLeser {
public:
  // A sequential device has no known size; 0 makes lade() skip the reservation.
  TDxfLeser(TDxfCanvas& c, QIODevice& d) : m_c(c), m_zeilen(d), m_groesse(d.isSequential() ? 0 : d.size()) {}
  void lade();
  qint64 zeile() const { return m_zeilen.zeilenNummer(); }

private:
  // --- groups
  void leseGruppe();
  QString sval() const { return cp1252::decode(m_wert.data(), m_wert.size()); }
  QString dekodiert() { return m_c.FixUTF8TextFormat(sval()); }
  // Layer, line type and style names repeat from record to record: the index
  // found for the last name of each kind is kept with its bytes (and the size
  // of its table, which only grows), so a record costs no string.
  struct NamensIndex {
    // An own copy, because m_wert points into a line buffer that the next read overwrites.
    QByteArray bytes;
    // No table reaches this size, so the first name of each kind is looked up in any case.
    size_t tabelle = size_t(-1);
    int index = 0;
  };
  template <class Finde>
  int nachName(NamensIndex& n, size_t tabelle, Finde finde) {
    // Compares the raw bytes, so a repeated name is neither decoded nor searched. A changed table
    // size forces a new search, since a name not found before may exist by now.
    if (n.tabelle != tabelle || m_wert != QByteArrayView(n.bytes)) {
      n.bytes = m_wert.toByteArray();
      n.tabelle = tabelle;
      n.index = finde(dekodiert());
    }
    return n.index;
  }
  int layerIndex() {
    return nachName(m_layerName, m_c.Layers().size(), [this](const QString& s) { return m_c.FindLayer(s); });
  }
  int lineTypeIndex() {
    return nachName(m_lineTypeName, m_c.LineTypes().size(), [this](const QString& s) { return m_c.FindLineType(s); });
  }
  int styleIndex() {
    return nachName(m_styleName, m_c.Styles().size(), [this](const QString& s) { return m_c.FindStyle(s); });
  }
  double fval() const { return m_fval; }
  int ival() const { return m_ival; }
  [[noreturn]] void fehler() { throw LeseFehler{DxfFehlerText}; }

  // --- state machine
  void gruppe();
  void objektGruppe();
  void objektEnde(Obj neu);
  void objektStart();
  void wertGruppe();
  bool geometrie() const { return m_abschnitt == Abschnitt::Entities || m_abschnitt == Abschnitt::Blocks; }
  double koord(int achse) const;
  TDxfEntityList* zielListe();
  void fuegeHinzu(TDxfEntityList& ziel, TIntDxfEntity e);
  void schlussSegment(TDxfEntityList& ziel, const TIntDxfEntity& vorlage);
  void solidKanten(TDxfEntityList& ziel);
  void spiegeln();
  // Mirrors a coordinate that koord() has already shifted: the origin has to be added, the sign
  // changed and the origin subtracted again. With origin 10, a file value of 15 is held as 5 and
  // becomes -25, which is -15 less 10.
  void spiegelX(double& x) const { x = -x - 2 * m_ucs.x; }
  void ordneBlockFarbe(qint16& farbe, int wert) const;

  TDxfCanvas& m_c;
  ZeilenLeser m_zeilen;
  qint64 m_groesse;
  bool m_ersteZeile = true;
  int m_code = 0;
  // Valid only until the next leseGruppe; whatever outlives the group has to be copied.
  QByteArrayView m_wert;
  double m_fval = 0;
  int m_ival = 0;

  Abschnitt m_abschnitt = Abschnitt::Keiner;
  Tabelle m_tabelle = Tabelle::Keine;
  Obj m_obj = Obj::Keins;
  QString m_objName;
  NamensIndex m_layerName, m_lineTypeName, m_styleName;
  bool m_eofGelesen = false;
  bool m_platzhalterAufgeloest = false;

  // Records under construction. objektEnde hands over the one that is set when the next record
  // begins. m_block is the exception: it stays open from BLOCK to ENDBLK while the entities in
  // between pass through m_akt.
  std::optional<TIntDxfEntity> m_akt;
  std::optional<TIntDxfLineType> m_lineType;
  std::optional<TIntDxfStyle> m_style;
  std::optional<TIntDxfLayer> m_layer;
  std::optional<TIntDxfBlocks> m_block;
  std::optional<TIntDxfBlocks> m_referenz;
  QString m_referenzObjekt;

  // m_ucs comes from the header and is subtracted from entity coordinates. m_letzterPunkt is the
  // start of the next polyline segment, m_ersterVertex the target of the closing one.
  TXYZPoint m_ucs, m_letzterPunkt, m_ersterVertex;
  // POLYLINE
  qint16 m_polyFarbe = -1;
  TPenStyle m_polyStil = psSolid;
  double m_polyBreite = 0;
  bool m_polyGeschlossen = false;
  bool m_ersterVertexOffen = false;
  // A bulge belongs to the segment that starts at its vertex, whose end is known only when the
  // next vertex arrives. m_vertexBulge takes the value of the current vertex; objektEnde moves it
  // here until that segment can be bent.
  double m_bulgeOffen = 0;
  double m_vertexBulge = 0;
  // Set when a VERTEX was dropped because of its flags. m_akt is then empty, and without this mark
  // objektEnde would miss that the polyline ends behind such a vertex.
  bool m_vertexUebersprungen = false;
  // Unlike m_spiegeln, which is reset for each record, this one holds for all vertices up to the
  // next POLYLINE.
  bool m_polySpiegeln = false;
  // LWPOLYLINE, LEADER, SPLINE, ELLIPSE, SOLID
  std::vector<TDxfDreifach> m_lwVertices, m_leaderVertices;
  bool m_lwGeschlossen = false;
  int m_pfeil = 1, m_haken = 0;
  double m_hakenLaenge = 0;
  TDxfSplineDaten m_spline;
  TXYZPoint m_hauptachse;
  double m_verhaeltnis = 0;
  TXYZPoint m_ecken[4];
  // Tells a corner that was read from one left at zero: without the fourth the solid is a
  // triangle, without the third a single edge.
  bool m_eckeDa[4] = {false, false, false, false};
  Sonder m_sonder = Sonder::Keins;
  bool m_spiegeln = false; // extrusion (0, 0, -1)
};

void TDxfLeser::leseGruppe() {
  QByteArrayView z;
  int muell = 0;
  for (;;) {
    if (!m_zeilen.zeile(z)) fehler(); // the stream ends before EOF
    // A byte order mark can only stand before the very first code. It has to be cut off before the
    // parse, or that line would count as one without an integer.
    if (m_ersteZeile) {
      m_ersteZeile = false;
      if (z.startsWith("\xEF\xBB\xBF")) {
        z = z.sliced(3);
        m_c.UTF8Geladen = true;
      }
    }
    if (leseGanzzahl(z, m_code)) break;
    // Counted anew for each group: two lines without an integer are skipped, the third ends the
    // load.
    if (++muell > MuellZeilenMax) fehler();
  }
  if (!m_zeilen.zeile(m_wert)) fehler();
  switch (typVon(m_code)) {
  case Typ::Real:
    // An unreadable number becomes 0 and the reading goes on; only a broken line structure raises
    // an error.
    if (!StrToFloatLenient(m_wert, m_fval)) m_fval = 0;
    break;
  case Typ::Ganz:
    if (!leseGanzzahl(m_wert, m_ival)) {
      double f = 0;
      // Some integer fields are written as reals: "7.0" fails above and becomes 7 here. The limit
      // keeps the rounded value within int.
      if (StrToFloatLenient(m_wert, f) && std::abs(f) < 2147483647.0) {
        m_fval = f;
        m_ival = int(std::lround(f));
      } else {
        m_ival = 0;
      }
    }
    break;
  default: break;
  }
}

void TDxfLeser::lade() {
  // A fresh load first puts a default entry into each table, before anything from the file can
  // refer to it, and gives the extents values that stand if the header brings none. An additional
  // load keeps the lists and appends to them.
  if (!m_c.FLoadFromStreamNachladen) {
    m_c.ClearLists();
    TIntDxfBlocks standard;
    standard.Name = QStringLiteral("Default");
    standard.BlockEntityList.emplace();
    m_c.AddBlock(std::move(standard));
    m_c.AddLineType({QStringLiteral("Default"), psSolid});
    TIntDxfStyle stil;
    stil.Name = QStringLiteral("Default");
    stil.Schriftname = m_c.DxfDefaultFontName().toUpper();
    m_c.AddStyle(stil);
    m_c.AddLayer(NewDxfLayer());
    m_c.FMaxMappingExtent = m_c.FMaxMappingExtentEntity = m_c.FMaxDrawingExtent = {1, 1, 1};
    m_c.FMinMappingExtent = m_c.FMinMappingExtentEntity = m_c.FMinDrawingExtent = {0, 0, 0};
    m_c.FZerroPointExtern = {0, 0, 0};
  }
  // Number of primitives present before this load; those read now start at this index.
  m_c.FDrawListStartCount = int(m_c.FDrawList.size());
  // Room for the primitives a file of this size typically holds, so the list
  // is not moved again and again while it grows; untouched room costs no memory.
  if (m_groesse > 0) m_c.FDrawList.reserve(m_c.FDrawList.size() + size_t(m_groesse / BytesProPrimitiv));
  // Reset for every load, as a header without $ANGBASE would otherwise leave the angle of the file
  // before.
  m_c.FAngleBase = 0;
  m_c.FAngleDirection = 0;

  // Skips whatever precedes the first SECTION. A stream that has none runs to its end here and
  // fails in leseGruppe.
  do {
    leseGruppe();
  } while (!(m_code == 0 && trimme(m_wert) == "SECTION"));
  // The group that ended the loop never went through gruppe(), so its record is opened by hand;
  // the section name that follows in group 2 is accepted only while m_obj is SECTION.
  m_obj = Obj::SECTION;
  m_objName = QStringLiteral("SECTION");
  // Only the EOF record ends the loop. Anything behind it stays unread, and a stream that stops
  // before it raises an error.
  while (!m_eofGelesen) {
    leseGruppe();
    gruppe();
  }
  m_c.ResolveBlockPlaceholders(); // blocks that came after the entities
  if (!m_c.FLoadFromStreamNachladen) {
    // Entities were shifted while being read, but the header extents can only be shifted
    // afterwards, since $UCSORG may follow $EXTMIN and $EXTMAX. With origin x 100, an extent of
    // 120 becomes 20.
    for (TXYZPoint* p : {&m_c.FMinDrawingExtent, &m_c.FMaxDrawingExtent}) {
      p->x -= m_ucs.x;
      p->y -= m_ucs.y;
      p->z -= m_ucs.z;
    }
    m_c.FMinMappingExtent = m_c.FMinMappingExtentEntity = m_c.FMinDrawingExtent;
    m_c.FMaxMappingExtent = m_c.FMaxMappingExtentEntity = m_c.FMaxDrawingExtent;
  }
}

// Entity coordinates are held relative to the header's UCS origin; header values pass unchanged.
// Directions and vectors such as the major axis of an ellipse must use m_fval instead, because an
// offset would turn them.
double TDxfLeser::koord(int achse) const {
  if (!geometrie()) return m_fval;
  return m_fval - (achse == 0 ? m_ucs.x : achse == 1 ? m_ucs.y : m_ucs.z);
}

void TDxfLeser::gruppe() {
  if (m_code == 0 || m_code == 9) objektGruppe();
  else wertGruppe();
}

void TDxfLeser::objektGruppe() {
  const QByteArrayView name = trimme(m_wert);
  const Obj neu = objektVon(name);
  // Has to run before m_obj, the section and the block change: the finished record is judged by
  // its own kind, and the last entity of a block must be in the block's list before ENDBLK hands
  // that list over.
  objektEnde(neu);
  m_obj = neu;
  // Shared by the records of one kind rather than made anew for each.
  if (QLatin1StringView(name.data(), name.size()) != m_objName) m_objName = QString::fromLatin1(name.data(), name.size());
  if (m_code == 9) return;
  switch (m_obj) {
  case Obj::EOF_: m_eofGelesen = true; break;
  case Obj::ENDSEC: m_abschnitt = Abschnitt::Keiner; break;
  case Obj::ENDTAB: m_tabelle = Tabelle::Keine; break;
  case Obj::ENDBLK:
    // The entity list comes into being when zielListe() is first asked for it, so a block without
    // any entity is not registered.
    if (m_block && m_block->BlockEntityList) m_c.AddBlock(std::move(*m_block));
    m_block.reset();
    break;
  default: break;
  }
  // All blocks are known once the entities begin: expand the INSERTs of
  // blocks that were defined later than their use.
  if (m_abschnitt == Abschnitt::Entities && !m_platzhalterAufgeloest) {
    m_c.ResolveBlockPlaceholders();
    m_platzhalterAufgeloest = true;
  }
  objektStart();
}

// Opens the record with defaults for the groups a file may leave out. Only TABLES, BLOCKS and
// ENTITIES build anything; in other sections the records pass without effect.
void TDxfLeser::objektStart() {
  m_spiegeln = false;
  if (m_abschnitt == Abschnitt::Tables) {
    switch (m_obj) {
    case Obj::LTYPE: m_lineType = TIntDxfLineType{}; break;
    case Obj::STYLE: {
      TIntDxfStyle s;
      s.Schriftname = m_c.DxfDefaultFontName().toUpper();
      m_style = s;
      break;
    }
    case Obj::LAYER: {
      TIntDxfLayer l = NewDxfLayer();
      // The other defaults of a new layer remain, but its name must come from group 2 of the
      // record.
      l.Name.clear();
      m_layer = l;
      break;
    }
    default: break;
    }
    return;
  }
  if (!geometrie()) return;
  switch (m_obj) {
  case Obj::LINE: m_akt = NewDxfEntity(dxfLine); break;
  case Obj::CIRCLE: m_akt = NewDxfEntity(dxfCircle); break;
  case Obj::ARC: m_akt = NewDxfEntity(dxfArc); break;
  case Obj::POINT: m_akt = NewDxfEntity(dxfPoint); break;
  case Obj::VERTEX: {
    TIntDxfEntity e = NewDxfEntity(dxfLine);
    // A vertex is held as the line from the previous point to itself, with the attributes of its
    // POLYLINE, which its own groups may override. objektEnde drops the line of the first vertex
    // and keeps only the point.
    e.Point1 = m_letzterPunkt;
    e.Color = m_polyFarbe;
    e.LineStyle = m_polyStil;
    e.LWidth = m_polyBreite;
    m_akt = e;
    m_vertexBulge = 0;
    break;
  }
  // Builds no entity; it only clears the state that the following VERTEX records share, so nothing
  // of an earlier polyline carries over.
  case Obj::POLYLINE:
    ++m_c.F_POLYLINECount;
    m_ersterVertexOffen = true;
    m_polyGeschlossen = false;
    m_bulgeOffen = m_vertexBulge = 0;
    m_polyFarbe = -1;
    m_polyStil = psSolid;
    m_polyBreite = 0;
    m_polySpiegeln = false;
    break;
  case Obj::LWPOLYLINE: {
    m_lwVertices.clear();
    TIntDxfEntity e = NewDxfEntity(dxfLine);
    e.Point1 = m_letzterPunkt;
    m_akt = e;
    m_lwGeschlossen = false;
    m_sonder = Sonder::LwPolyline;
    break;
  }
  case Obj::LEADER: {
    m_leaderVertices.clear();
    TIntDxfEntity e = NewDxfEntity(dxfLine);
    e.EntityElementType = dxfBemasung;
    m_akt = e;
    m_pfeil = 1;
    m_haken = 0;
    m_hakenLaenge = 0;
    m_sonder = Sonder::Leader;
    break;
  }
  case Obj::ELLIPSE: {
    TIntDxfEntity e = NewDxfEntity(dxfArc);
    e.BegAngle() = 0;
    e.EndAngle() = 2 * M_PI; // parameters in radians; a full turn unless given
    m_akt = e;
    m_hauptachse = {};
    m_verhaeltnis = 0;
    m_sonder = Sonder::Ellipse;
    break;
  }
  case Obj::SPLINE:
    m_spline = TDxfSplineDaten{};
    m_akt = NewDxfEntity(dxfArc);
    m_sonder = Sonder::Spline;
    break;
  case Obj::SOLID:
  case Obj::TRACE:
    m_akt = NewDxfEntity(dxfLine);
    for (int i = 0; i < 4; ++i) {
      m_ecken[i] = {};
      m_eckeDa[i] = false;
    }
    m_sonder = Sonder::Solid;
    break;
  case Obj::TEXT:
  case Obj::ATTRIB:
  case Obj::MTEXT: {
    TIntDxfEntity e = NewDxfEntity(dxfText);
    e.Sonst2 = m_objName;
    // Values that stand when groups 71, 41 and 44 are missing, in this order.
    if (m_obj == Obj::MTEXT) {
      e.Integer2 = 7;
      e.Zahl2 = 0;
      e.aCenterZE = 1;
    }
    m_akt = e;
    break;
  }
  case Obj::BLOCK: m_block = TIntDxfBlocks{}; break;
  case Obj::INSERT:
  case Obj::DIMENSION:
    m_referenz = TIntDxfBlocks{};
    m_referenzObjekt = m_objName;
    break;
  default: break;
  }
}

// Null between the blocks of the BLOCKS section, where entities have no owner and are dropped. The
// pointer into m_block is good only until ENDBLK moves the block away.
TDxfEntityList* TDxfLeser::zielListe() {
  if (m_abschnitt == Abschnitt::Blocks) {
    if (!m_block) return nullptr;
    if (!m_block->BlockEntityList) m_block->BlockEntityList.emplace();
    return &*m_block->BlockEntityList;
  }
  return &m_c.FDrawList;
}

// Entities in the object coordinate system of the extrusion (0, 0, -1) are
// mirrored in x; lines, points, multi-line texts, ellipses, splines and
// leaders carry world coordinates and are not.
void TDxfLeser::spiegeln() {
  // Vertices carry no extrusion of their own and follow the POLYLINE. A mirror image turns
  // counter-clockwise into clockwise, so the bulge changes its sign along with x.
  if (m_obj == Obj::VERTEX && m_polySpiegeln && m_akt) {
    spiegelX(m_akt->Point2.x);
    m_vertexBulge = -m_vertexBulge;
    return;
  }
  if (!m_spiegeln) return;
  m_spiegeln = false;
  switch (m_obj) {
  case Obj::CIRCLE:
    if (m_akt) spiegelX(m_akt->Point1.x);
    break;
  case Obj::ARC:
    if (m_akt) {
      spiegelX(m_akt->Point1.x);
      const double beg = m_akt->BegAngle(), end = m_akt->EndAngle();
      // Mirroring maps an angle a to 180 - a and reverses the sense of rotation, so start and end
      // also swap: an arc from 30 to 80 becomes one from 100 to 150. Both old values are read
      // first because the start is overwritten before the end is computed.
      m_akt->BegAngle() = NormalizeAngle(180 - end);
      m_akt->EndAngle() = NormalizeAngle(180 - beg);
    }
    break;
  case Obj::TEXT:
  case Obj::ATTRIB:
    if (m_akt) {
      spiegelX(m_akt->Point1.x);
      spiegelX(m_akt->Point2.x);
    }
    break;
  case Obj::SOLID:
  case Obj::TRACE:
    for (auto& p : m_ecken) spiegelX(p.x);
    break;
  case Obj::ELLIPSE:
    if (m_akt) { // seen from +z the parameter runs clockwise
      const double t0 = m_akt->BegAngle(), t1 = m_akt->EndAngle();
      // Same swap as for arcs, but in radians and about 0, since the major axis itself is not
      // mirrored: 0 to π/2 becomes 3π/2 to 2π.
      m_akt->BegAngle() = 2 * M_PI - t1;
      m_akt->EndAngle() = 2 * M_PI - t0;
    }
    break;
  case Obj::LWPOLYLINE:
    for (auto& v : m_lwVertices) {
      spiegelX(v.x);
      v.z = -v.z;
    }
    break;
  case Obj::INSERT:
    if (m_referenz) {
      // A mirrored rotation equals the opposite rotation of the mirrored block, hence the negative
      // x scale together with the negative angle.
      spiegelX(m_referenz->BasePoint.x);
      m_referenz->Skalierfaktor.x = -m_referenz->Skalierfaktor.x;
      m_referenz->Drehwinkel = -m_referenz->Drehwinkel;
    }
    break;
  default: break;
  }
}

// Adds the segment from the last to the first vertex. The template lends its attributes only: it
// may have become an arc, so kind and end type are set back to a line before the bulge of the last
// vertex bends it. The polyline counts as closed off afterwards, even if the ends were too near
// for a segment.
void TDxfLeser::schlussSegment(TDxfEntityList& ziel, const TIntDxfEntity& vorlage) {
  if (Abstand(m_letzterPunkt, m_ersterVertex) > PolylinieSchlussAbstand) {
    TIntDxfEntity e = vorlage;
    e.Kind = dxfLine;
    e.EntityEndType = dxfPoint2;
    e.Point1 = m_letzterPunkt;
    e.Point2 = m_ersterVertex;
    if (m_bulgeOffen != 0) BulgeToArc(e, m_bulgeOffen);
    ziel.push_back(std::move(e));
  }
  m_polyGeschlossen = false;
  m_bulgeOffen = 0;
}

void TDxfLeser::solidKanten(TDxfEntityList& ziel) {
  // Corners 3 and 4 are stored swapped: the outline runs 1, 2, 4, 3.
  std::vector<TXYZPoint> umriss{m_ecken[0], m_ecken[1]};
  // A square stored as (0,0), (1,0), (0,1), (1,1) gives the edges 1-2, 2-4, 4-3 and 3-1. A
  // triangle leaves out corner 4 and has three edges. Without a third corner the outline keeps two
  // points and yields one edge.
  if (m_eckeDa[2]) {
    const bool dreieck = !m_eckeDa[3] || (IsNear(m_ecken[2].x, m_ecken[3].x, SolidEckenTol) &&
                                          IsNear(m_ecken[2].y, m_ecken[3].y, SolidEckenTol) &&
                                          IsNear(m_ecken[2].z, m_ecken[3].z, SolidEckenTol));
    if (!dreieck) umriss.push_back(m_ecken[3]);
    umriss.push_back(m_ecken[2]);
    umriss.push_back(m_ecken[0]);
  }
  for (size_t i = 0; i + 1 < umriss.size(); ++i) {
    TIntDxfEntity kante = *m_akt;
    kante.Point1 = umriss[i];
    kante.Point2 = umriss[i + 1];
    ziel.push_back(std::move(kante));
  }
}

// Drops empty texts and primitives that are too small. Length is measured in x-y, so a line that
// runs only in z, from (0,0,0) to (0,0,5), has length 0 and is dropped as well.
void TDxfLeser::fuegeHinzu(TDxfEntityList& ziel, TIntDxfEntity e) {
  switch (e.Kind) {
  case dxfText:
    if (e.Text.isEmpty()) return;
    break;
  case dxfLine:
    if (Abstand(e.Point1, e.Point2) < MindestGroesse) return;
    break;
  case dxfCircle:
  case dxfArc:
    if (e.aRadius() < MindestGroesse) return;
    break;
  default: break;
  }
  const bool text = e.Kind == dxfText;
  // Read before the entity is moved into the list. FinishTextEntity is called only for texts in
  // the draw list, not for those inside a block definition.
  const double refBreite = e.Zahl2;
  ziel.push_back(std::move(e));
  if (text && &ziel == &m_c.FDrawList) m_c.FinishTextEntity(ziel, ziel.size() - 1, refBreite);
}

// Finishes the record named by m_obj; neu is the kind that follows and shows whether a polyline
// goes on. The order matters: mirroring comes first because it flips bulges and angles, then the
// layer color, then the polyline bookkeeping, and last the hand-over to the list or table.
void TDxfLeser::objektEnde(Obj neu) {
  spiegeln();
  const bool vertex = m_obj == Obj::VERTEX;
  // A color still negative means the record named none, so the layer supplies it. This happens
  // once, here, with the layers known at this moment.
  if (m_akt && m_akt->Color < 0 && m_akt->Layer >= 0 && m_akt->Layer < int(m_c.Layers().size()))
    m_akt->Color = m_c.Layers()[size_t(m_akt->Layer)].Color;
  if (vertex && m_akt && m_akt->Kind == dxfLine) {
    if (m_bulgeOffen != 0) {
      // Saved before the bend, because m_letzterPunkt is updated further down only from an entity
      // that is still a line.
      m_letzterPunkt = m_akt->Point2;
      BulgeToArc(*m_akt, m_bulgeOffen);
      m_bulgeOffen = 0;
    }
    // Only after the older bulge has been used: with a bulge on the first of three vertices,
    // segment 1-2 becomes an arc and 2-3 stays straight.
    if (m_vertexBulge != 0) {
      m_bulgeOffen = m_vertexBulge;
      m_vertexBulge = 0;
    }
    if (m_ersterVertexOffen) {
      m_ersterVertex = m_letzterPunkt = m_akt->Point2;
      m_akt.reset();
      m_ersterVertexOffen = false;
    }
  }
  // Worked out here because the next lines clear m_vertexUebersprungen and may drop m_akt.
  const bool polylinieEndet = neu != Obj::VERTEX && (vertex || m_vertexUebersprungen);
  if (m_vertexUebersprungen && !m_akt) {
    m_vertexUebersprungen = false;
    // The polyline ended on a dropped vertex, so no entity is left as a template; the last
    // primitive of the list lends its attributes.
    if (m_polyGeschlossen && neu != Obj::VERTEX) {
      TDxfEntityList* ziel = zielListe();
      if (ziel && !ziel->empty()) schlussSegment(*ziel, ziel->back());
    }
  }
  if (m_akt) {
    if (m_akt->Kind == dxfLine) m_letzterPunkt = m_akt->Point2;
    if (TDxfEntityList* ziel = zielListe()) {
      switch (m_sonder) {
      case Sonder::Ellipse: m_c.EllipseEntityToArcs(*ziel, *m_akt, m_hauptachse, m_verhaeltnis); break;
      case Sonder::LwPolyline: m_c.LwPolylineToEntities(*ziel, *m_akt, m_lwVertices, m_lwGeschlossen); break;
      case Sonder::Leader:
        m_c.LeaderToEntities(*ziel, *m_akt, m_leaderVertices, m_pfeil, m_haken, m_hakenLaenge);
        break;
      case Sonder::Spline: m_c.SplineToArcs(*ziel, *m_akt, m_spline); break;
      case Sonder::Solid: solidKanten(*ziel); break;
      case Sonder::Keins: {
        // Copied before the move, as the closing segment needs the attributes even when fuegeHinzu
        // drops this segment for being too short.
        const TIntDxfEntity vorlage = *m_akt;
        fuegeHinzu(*ziel, std::move(*m_akt));
        if (vertex && m_polyGeschlossen && neu != Obj::VERTEX) schlussSegment(*ziel, vorlage);
        break;
      }
      }
    }
    m_akt.reset();
    m_sonder = Sonder::Keins;
  } else if (m_lineType) {
    m_c.AddLineType(*m_lineType);
    m_lineType.reset();
  } else if (m_style) {
    m_c.AddStyle(*m_style);
    m_style.reset();
  } else if (m_layer) {
    // the first layer of the table replaces the stand-in layer
    if (m_c.FLayerList.size() == 1 && m_c.FLayerList[0].Name == QLatin1String("DefaultLayer")) {
      m_c.FLayerList.clear();
      m_c.LayerIndexNeu();
    }
    m_c.AddLayer(*m_layer);
    m_layer.reset();
  } else if (m_referenz) {
    TIntDxfBlocks r = std::move(*m_referenz);
    m_referenz.reset();
    const bool inBlock = m_abschnitt == Abschnitt::Blocks;
    if (TDxfEntityList* ziel = zielListe()) {
      m_c.InsertBlock(*ziel, ziel->size(), r.BasePoint, r.Skalierfaktor, r.Drehwinkel, r.Color, r.Name,
                      m_referenzObjekt, inBlock ? QStringLiteral("BLOCKS") : QStringLiteral("ENTITIES"));
      // The list now ends in a placeholder for an insert that is not expanded yet, so the block
      // that contains it is flagged. m_block is set here, because zielListe() would have returned
      // null otherwise.
      if (inBlock && !ziel->empty() && ziel->back().MyCount == DxfPlatzhalterMarke) m_block->HatPlatzhalter = true;
    }
  }
  // A bulge left over from an open polyline must not bend the next line.
  if (polylinieEndet) {
    m_bulgeOffen = m_vertexBulge = 0;
    m_polyGeschlossen = false;
  }
}

// 1 to 255 is taken as it is and 0 takes the color of the enclosing block if that is positive.
// Anything else, such as 256, leaves farbe unchanged.
void TDxfLeser::ordneBlockFarbe(qint16& farbe, int wert) const {
  if (wert >= 1 && wert <= 255) farbe = qint16(wert);
  else if (wert == 0 && m_block && m_block->Color > 0) farbe = m_block->Color;
}

// Stores one value in the open record. The same code means different things in different records,
// so each case asks for the record kind. akt is null when the record builds no entity or its
// vertex was dropped, and has to be tested before use.
void TDxfLeser::wertGruppe() {
  const Obj e = m_obj;
  const bool geo = geometrie();
  const bool tabellen = !geo; // the TABLES rows and the header rows
  const bool text = einer(e, Obj::TEXT, Obj::ATTRIB, Obj::MTEXT);
  TIntDxfEntity* akt = m_akt ? &*m_akt : nullptr;

  switch (m_code) {
  case 1:
    if (geo && text && akt) {
      // Long texts arrive in pieces, group 3 for MTEXT and group 1, and are joined in file order;
      // Text is brought up to date after each piece.
      akt->Sonst1 += dekodiert();
      akt->Text = akt->Sonst1;
    }
    break;
  case 2:
    if (e == Obj::SECTION) {
      const QByteArrayView n = trimme(m_wert);
      m_abschnitt = n == "HEADER" ? Abschnitt::Header : n == "TABLES" ? Abschnitt::Tables
                  : n == "BLOCKS" ? Abschnitt::Blocks : n == "ENTITIES" ? Abschnitt::Entities : Abschnitt::Anderer;
    } else if (e == Obj::TABLE) {
      const QByteArrayView n = trimme(m_wert);
      m_tabelle = n == "LTYPE" ? Tabelle::LType : n == "STYLE" ? Tabelle::Style : n == "LAYER" ? Tabelle::Layer
                                                                                          : Tabelle::Andere;
    } else if (m_tabelle == Tabelle::LType && e == Obj::LTYPE && m_lineType) {
      m_lineType->Name = dekodiert();
    } else if (m_tabelle == Tabelle::Style && e == Obj::STYLE && m_style) {
      m_style->Name = dekodiert();
    } else if (m_tabelle == Tabelle::Layer && e == Obj::LAYER && m_layer) {
      m_layer->Name = dekodiert();
    } else if (m_abschnitt == Abschnitt::Blocks && m_block && e == Obj::BLOCK) {
      m_block->Name = dekodiert();
    } else if (geo && m_referenz && einer(e, Obj::INSERT, Obj::DIMENSION)) {
      m_referenz->Name = dekodiert();
    }
    break;
  case 3:
    if (tabellen && m_tabelle == Tabelle::Style && e == Obj::STYLE && m_style) {
      QString f = dekodiert();
      // Cuts the font file name at the first point, then at the first underscore: "arial_bold.ttf"
      // becomes "ARIAL".
      f = f.left(f.indexOf(u'.') < 0 ? f.size() : f.indexOf(u'.'));
      f = f.left(f.indexOf(u'_') < 0 ? f.size() : f.indexOf(u'_'));
      m_style->Schriftname = TrimBlanks(f).toUpper();
    } else if (geo && e == Obj::MTEXT && akt) {
      akt->Sonst1 += dekodiert();
      akt->Text = akt->Sonst1;
    }
    break;
  case 6:
    if (tabellen && m_tabelle == Tabelle::Layer && e == Obj::LAYER && m_layer) {
      m_layer->LineType = qint16(m_c.FindLineType(dekodiert()));
    } else if (geo && akt &&
               einer(e, Obj::LINE, Obj::ARC, Obj::CIRCLE, Obj::POINT, Obj::VERTEX, Obj::ELLIPSE, Obj::SOLID,
                     Obj::TRACE, Obj::TEXT, Obj::ATTRIB, Obj::MTEXT, Obj::LWPOLYLINE, Obj::LEADER, Obj::SPLINE)) {
      akt->LineStyle = m_c.LineTypes()[size_t(lineTypeIndex())].Style;
    } else if (geo && e == Obj::POLYLINE) {
      m_polyStil = m_c.LineTypes()[size_t(lineTypeIndex())].Style;
    }
    break;
  case 7:
    if (geo && text && akt) akt->Integer1 = styleIndex();
    break;
  case 8:
    if (geo && akt &&
        einer(e, Obj::LINE, Obj::ARC, Obj::CIRCLE, Obj::POINT, Obj::VERTEX, Obj::ELLIPSE, Obj::SOLID, Obj::TRACE,
              Obj::TEXT, Obj::ATTRIB, Obj::MTEXT, Obj::LWPOLYLINE, Obj::LEADER, Obj::SPLINE))
      akt->Layer = qint16(layerIndex());
    break;
  case 10: case 20: case 30: {
    // The tens digit gives the axis: 10 is x, 20 is y, 30 is z.
    const int achse = m_code / 10 - 1;
    auto setze = [&](TXYZPoint& p, double w) { (achse == 0 ? p.x : achse == 1 ? p.y : p.z) = w; };
    if (m_abschnitt == Abschnitt::Header) {
      if (e == Obj::ExtMax) setze(m_c.FMaxDrawingExtent, m_fval);
      else if (e == Obj::ExtMin) setze(m_c.FMinDrawingExtent, m_fval);
      else if (e == Obj::UcsOrg) setze(m_ucs, m_fval);
      break;
    }
    if (!geo) break;
    const double w = koord(achse);
    if (einer(e, Obj::LINE, Obj::ARC, Obj::CIRCLE, Obj::POINT, Obj::ELLIPSE) && akt) {
      setze(akt->Point1, w);
      if (achse == 2) akt->aCenterZE = w;
    } else if (einer(e, Obj::INSERT, Obj::DIMENSION) && m_referenz) {
      setze(m_referenz->BasePoint, w);
    } else if (e == Obj::VERTEX && akt) {
      setze(akt->Point2, w);
    } else if (e == Obj::LWPOLYLINE) {
      // Group 10 opens a new vertex, and 20 completes the last one. The z slot is not a height
      // here: group 42 stores the bulge of the vertex in it. Values that come before the first 10
      // are ignored.
      if (achse == 0) m_lwVertices.push_back({w, 0, 0});
      else if (achse == 1 && !m_lwVertices.empty()) m_lwVertices.back().y = w;
    } else if (e == Obj::LEADER || e == Obj::SPLINE) {
      auto& liste = e == Obj::LEADER ? m_leaderVertices : m_spline.Kontrollpunkte;
      if (achse == 0) liste.push_back({w, 0, 0});
      else if (!liste.empty()) (achse == 1 ? liste.back().y : liste.back().z) = w;
    } else if (einer(e, Obj::SOLID, Obj::TRACE)) {
      setze(m_ecken[0], w);
      m_eckeDa[0] = true;
    } else if (text && akt) {
      setze(akt->Point1, w);
      // Default direction, one unit to the right of the insertion point. Groups 11 to 31 replace
      // it, provided they come after the insertion point, as each of 10, 20 and 30 sets it again.
      akt->Point2 = {akt->Point1.x + 1, akt->Point1.y, akt->Point1.z};
    } else if (m_block && e == Obj::BLOCK) {
      setze(m_block->BasePoint, w);
    }
    break;
  }
  case 11: case 21: case 31: {
    if (!geo || !akt) break;
    const int achse = m_code / 10 - 1;
    auto setze = [&](TXYZPoint& p, double w) { (achse == 0 ? p.x : achse == 1 ? p.y : p.z) = w; };
    if (e == Obj::LINE) setze(akt->Point2, koord(achse));
    else if (e == Obj::SPLINE) {
      auto& fit = m_spline.Stuetzpunkte;
      if (achse == 0) fit.push_back({koord(0), 0, 0});
      else if (!fit.empty()) (achse == 1 ? fit.back().y : fit.back().z) = koord(achse);
    } else if (e == Obj::ELLIPSE) setze(m_hauptachse, m_fval); // relative to the centre
    else if (einer(e, Obj::SOLID, Obj::TRACE)) {
      setze(m_ecken[1], koord(achse));
      m_eckeDa[1] = true;
    } else if (einer(e, Obj::TEXT, Obj::ATTRIB)) setze(akt->Point2, m_fval);
    else if (e == Obj::MTEXT) {
      setze(akt->Point2, m_fval);
      // Distinguishes a direction given in the file from the default set with the insertion point.
      akt->SelectNr = DxfRichtungGelesen;
    }
    break;
  }
  // The last digit chooses the target and the tens digit the axis: 23 is y of the fourth corner of
  // a solid, or y of the second tangent of a spline.
  case 12: case 22: case 32: case 13: case 23: case 33:
    if (e == Obj::SPLINE) {
      // Directions: no coordinate offset applies.
      const int ende = m_code % 10 == 3 ? 1 : 0, achse = m_code / 10 - 1;
      TDxfDreifach& t = m_spline.Tangente[ende];
      (achse == 0 ? t.x : achse == 1 ? t.y : t.z) = m_fval;
      m_spline.TangenteDa[ende] = true;
    } else if (geo && einer(e, Obj::SOLID, Obj::TRACE)) {
      const int ecke = m_code % 10 == 2 ? 2 : 3;
      const int achse = m_code / 10 - 1;
      TXYZPoint& p = m_ecken[ecke];
      (achse == 0 ? p.x : achse == 1 ? p.y : p.z) = koord(achse);
      m_eckeDa[ecke] = true;
    }
    break;
  case 40:
    if (tabellen) {
      if (m_tabelle == Tabelle::Style && e == Obj::STYLE && m_style) m_style->FesteTexthoehe = m_fval;
    } else if (einer(e, Obj::ARC, Obj::CIRCLE, Obj::POINT) && akt) akt->aRadius() = m_fval;
    else if (e == Obj::ELLIPSE) m_verhaeltnis = m_fval;
    else if (e == Obj::SPLINE) m_spline.Knoten.push_back(m_fval);
    else if (einer(e, Obj::VERTEX, Obj::LWPOLYLINE) && akt) akt->LWidth = m_fval;
    else if (e == Obj::POLYLINE) m_polyBreite = m_fval;
    else if (text && akt) akt->Zahl1 = m_fval;
    break;
  // For polylines and their vertices 40 and 41 write the same width, so the later group wins.
  // Spline weights are collected in file order, as the knots are in group 40.
  case 41:
    if (tabellen) {
      if (m_tabelle == Tabelle::Style && e == Obj::STYLE && m_style) m_style->Breitenfaktor = m_fval;
    } else if (e == Obj::INSERT && m_referenz) m_referenz->Skalierfaktor.x = m_fval;
    else if (e == Obj::ELLIPSE && akt) akt->BegAngle() = m_fval;
    else if (einer(e, Obj::VERTEX, Obj::LWPOLYLINE) && akt) akt->LWidth = m_fval;
    else if (e == Obj::POLYLINE) m_polyBreite = m_fval;
    else if (text && akt) akt->Zahl2 = m_fval;
    else if (e == Obj::SPLINE) m_spline.Gewichte.push_back(m_fval);
    else if (e == Obj::LEADER) m_hakenLaenge = m_fval;
    break;
  case 42:
    if (!geo) break;
    if (e == Obj::INSERT && m_referenz) m_referenz->Skalierfaktor.y = m_fval;
    else if (e == Obj::ELLIPSE && akt) akt->EndAngle() = m_fval;
    else if (e == Obj::VERTEX) m_vertexBulge = m_fval;
    else if (e == Obj::LWPOLYLINE && !m_lwVertices.empty()) m_lwVertices.back().z = m_fval;
    break;
  case 43:
    if (!geo) break;
    if (e == Obj::INSERT && m_referenz) m_referenz->Skalierfaktor.z = m_fval;
    else if (e == Obj::LWPOLYLINE && akt) akt->LWidth = m_fval;
    break;
  case 44:
    if (geo && e == Obj::MTEXT && akt) akt->aCenterZE = m_fval;
    break;
  // Arc angles come in degrees and are normalized. The MTEXT angle comes in radians and is
  // converted, so that Zahl3 holds degrees for every kind of text: 1.5708 becomes about 90.
  case 50:
    if (m_abschnitt == Abschnitt::Header) {
      if (e == Obj::AngBase) m_c.FAngleBase = m_fval;
      break;
    }
    if (!geo) break;
    if (e == Obj::INSERT && m_referenz) m_referenz->Drehwinkel = m_fval;
    else if (e == Obj::ARC && akt) akt->BegAngle() = NormalizeAngle(m_fval);
    else if (einer(e, Obj::TEXT, Obj::ATTRIB) && akt) akt->Zahl3 = m_fval;
    else if (e == Obj::MTEXT && akt) akt->Zahl3 = m_fval * GradProRad;
    break;
  case 51:
    if (geo && e == Obj::ARC && akt) akt->EndAngle() = NormalizeAngle(m_fval);
    break;
  case 62: {
    const int w = m_ival;
    if (tabellen) {
      if (m_tabelle == Tabelle::Layer && e == Obj::LAYER && m_layer) m_layer->Color = qint16(w);
    } else if (w >= 1 && w <= 255 && akt &&
               einer(e, Obj::LINE, Obj::ARC, Obj::CIRCLE, Obj::POINT, Obj::VERTEX, Obj::ELLIPSE, Obj::SOLID,
                     Obj::TRACE, Obj::TEXT, Obj::ATTRIB, Obj::MTEXT, Obj::LWPOLYLINE, Obj::LEADER, Obj::SPLINE)) {
      akt->Color = qint16(w);
    } else if (m_referenz && einer(e, Obj::INSERT, Obj::DIMENSION)) {
      ordneBlockFarbe(m_referenz->Color, w);
    } else if (w == 0 && m_block && akt && m_abschnitt == Abschnitt::Blocks && e != Obj::BLOCK) {
      // 0 inside a block takes the block's color. If the block has none, the 0 stays, and as it is
      // not negative, objektEnde does not replace it with the layer color.
      akt->Color = m_block->Color >= 1 ? m_block->Color : 0;
    } else if (m_block && m_abschnitt == Abschnitt::Blocks && e == Obj::BLOCK) {
      m_block->Color = qint16(w);
    } else if (e == Obj::POLYLINE) {
      ordneBlockFarbe(m_polyFarbe, w);
    }
    break;
  }
  case 70: {
    const int w = m_ival;
    if (tabellen) {
      if (m_tabelle == Tabelle::Style && e == Obj::STYLE && m_style) m_style->Spiegelung = w;
    } else if (e == Obj::SPLINE) m_spline.Flags = w;
    else if (e == Obj::POLYLINE) m_polyGeschlossen = (w & (1 | 32 | 64)) != 0;
    else if (e == Obj::LWPOLYLINE) m_lwGeschlossen = (w & (1 | 32 | 64)) != 0;
    else if (e == Obj::VERTEX && akt && (w & (16 | 128))) {
      // From here on the remaining groups of this vertex find no entity and are ignored. akt still
      // points at the destroyed entity, so nothing in this case may use it after the reset.
      m_akt.reset();
      m_vertexUebersprungen = true;
    }
    break;
  }
  case 71:
    if (tabellen) {
      if (m_tabelle == Tabelle::Style && e == Obj::STYLE && m_style) m_style->StandardFlag = m_ival;
    } else if (e == Obj::SPLINE) m_spline.Grad = m_ival;
    else if (e == Obj::LEADER) m_pfeil = m_ival;
    else if (e == Obj::MTEXT && akt) akt->Integer2 = m_ival;
    break;
  case 73:
    if (tabellen && m_tabelle == Tabelle::LType && e == Obj::LTYPE && m_lineType) {
      // The pen style is chosen from the number in group 73 alone; every count not listed, such as
      // 1, 3 or 8, is drawn dotted.
      switch (m_ival) {
      case 0: m_lineType->Style = psSolid; break;
      case 2: m_lineType->Style = psDash; break;
      case 4: m_lineType->Style = psDashDot; break;
      case 6: m_lineType->Style = psDashDotDot; break;
      default: m_lineType->Style = psDot; break;
      }
    }
    break;
  case 75:
    if (geo && e == Obj::LEADER) m_haken = m_ival;
    break;
  case 230:
    // Compared with a small tolerance because the value is parsed from text. For a POLYLINE the
    // mirroring must last through its vertices, hence the separate flag.
    if (geo && std::abs(m_fval + 1) < 1e-9) {
      if (e == Obj::POLYLINE) m_polySpiegeln = true;
      else m_spiegeln = true;
    }
    break;
  default: break;
  }
}

// --- entry points -------------------------------------------------------------------

TDxfLadeErgebnis TDxfCanvas::LoadFromStream(QIODevice& stream) {
  TDxfLadeErgebnis ergebnis;
  if (!stream.isOpen() && !stream.open(QIODevice::ReadOnly)) {
    ergebnis.Ok = false;
    ergebnis.Meldung = stream.errorString();
    return ergebnis;
  }
  // A random-access stream is read from its beginning wherever it stood; a sequential one is read
  // from its current position.
  if (!stream.isSequential()) stream.seek(0);
  UTF8Geladen = false;
  AktFontCanvas.clear();
  // Declared outside the try block so that the handlers can still ask it for the line reached.
  TDxfLeser leser(*this, stream);
  FBlockPrimitive = 0;
  try {
    leser.lade();
    // Reached only after a complete read. After an error the primitives read so far stay in the
    // canvas, and the caller has to go by Ok.
    FEmpty = false;
    BerechneOptimaleGroeseDXF(2);
  } catch (const LeseFehler& f) {
    ergebnis.Ok = false;
    ergebnis.Meldung = f.meldung;
    ergebnis.Zeile = leser.zeile();
  } catch (const TDxfBudgetUeberschritten&) {
    ergebnis.Ok = false;
    ergebnis.Meldung = DxfFehlerText;
    ergebnis.Grund = QStringLiteral("zu viele Blockeinfügungen");
    ergebnis.Zeile = leser.zeile();
  }
  // Cleared after success and after a reported read error alike, so a request for an additional
  // load counts for one load only.
  FLoadFromStreamNachladen = false;
  AktFontCanvas.clear();
  return ergebnis;
}

// Joins the parts that are present, for instance "Fehlerhafte DXF Datei (Zeile 120): zu viele
// Blockeinfügungen". Line number and reason are left out when not set.
QString DxfLadeFehlerText(const TDxfLadeErgebnis& ergebnis) {
  QString text = ergebnis.Meldung;
  if (ergebnis.Zeile > 0) text += QStringLiteral(" (Zeile %1)").arg(ergebnis.Zeile);
  if (!ergebnis.Grund.isEmpty()) text += QStringLiteral(": ") + ergebnis.Grund;
  return text;
}

TDxfLadeErgebnis TDxfCanvas::LoadFromBytes(const QByteArray& daten) {
  QBuffer puffer;
  puffer.setData(daten);
  puffer.open(QIODevice::ReadOnly);
  return LoadFromStream(puffer);
}

// If the file cannot be opened, the result carries the system's message and the canvas keeps its
// present drawing.
TDxfLadeErgebnis TDxfCanvas::LoadFromFile(const QString& datei) {
  QFile f(datei);
  if (!f.open(QIODevice::ReadOnly)) {
    TDxfLadeErgebnis ergebnis;
    ergebnis.Ok = false;
    ergebnis.Meldung = f.errorString();
    return ergebnis;
  }
  return LoadFromStream(f);
}
