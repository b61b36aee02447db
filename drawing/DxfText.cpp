// Texts of a DXF drawing: decoding of string values, measuring in the font of
// a text style, finishing of TEXT and ATTRIB, and the layout of MTEXT with its
// inline format codes into single-line parts.
#include "drawing/DxfCanvas.h"
#include "drawing/DxfGeometrie.h"
#include "platform/Cp1252.h"

#include <QStringDecoder>
#include <algorithm>
#include <cmath>

using namespace dxf;

namespace {

// With spacing factor 1 and height 2.5 the next line lies 2.5 x 1.66 = 4.15 lower.
constexpr double ZeilenAbstandFaktor = 1.66; // line advance = spacing factor x height x this
constexpr double TeilAbstand = 0.2;          // gap between parts of one line, drawing units
// Added to each reference width. A width of 0 becomes 0.4, which stays below the limit of 1 and so
// leaves wrapping off.
constexpr double RefBreiteZuschlag = 0.4;
constexpr double StapelFaktor = 1.5;
// At most this many line breaks per segment; what is left then stays in the last part, even if it
// is too wide.
constexpr int UmbruchZeilenMax = 100;
constexpr int UmbruchSchritteMax = 1000;
constexpr int StapelUntenMax = 100;
constexpr double MindestHoehenfaktor = 0.1;

// Thrown when a format code holds an unreadable number; it ends the whole layout, and
// FixAutoCADTextFormat falls back to the raw text.
struct MTextFehler {};

// Replacement of a "\U+" code; hex digits in either case.
QChar unicodeErsatz(QStringView hex) {
  const QString h = hex.toString().toUpper();
  if (h == u"00B0") return QChar(0x00B0);
  if (h == u"00B1") return QChar(0x00B1);
  if (h == u"2205") return QChar(0x00F8); // shown as the diameter sign of "%%c"
  if (h == u"00B2") return QChar(0x00B2);
  if (h == u"00B3") return QChar(0x00B3);
  if (h == u"2248") return QChar(u'~');
  bool ok = false;
  const uint code = h.toUInt(&ok, 16);
  // toUInt would also take a leading plus sign, as in "+1F2", so every character is checked as
  // well.
  const bool hexZiffern = std::all_of(h.begin(), h.end(), [](QChar c) { return c.isDigit() || (c >= u'A' && c <= u'F'); });
  if (!ok || !hexZiffern || code < 0x20 || QChar::isSurrogate(code)) return QChar(u' ');
  return QChar(char16_t(code));
}

double zahlOderFehler(const QString& text) {
  double w = 0;
  if (!StrToFloatLenient(text, w)) throw MTextFehler{};
  return w;
}

// Turns p counter-clockwise about um, with winkel in degrees: about the origin, 90 degrees take
// (1, 0) to (0, 1). z is left alone.
void drehePunkt(TXYZPoint& p, const TXYZPoint& um, double winkel) {
  const double c = std::cos(winkel * RadProGrad), s = std::sin(winkel * RadProGrad);
  const double dx = p.x - um.x, dy = p.y - um.y;
  p.x = um.x + dx * c - dy * s;
  p.y = um.y + dx * s + dy * c;
}

// Moves a part by the attachment point of its MTEXT and turns it about the insertion point.
void AlignMTextPart(TIntDxfEntity& p, int anhang, double zeilenBreite, double ersteHoehe, double blockHoehe,
                    int teile, const TXYZPoint& einfuegePunkt) {
  switch (anhang) {
  case 2: case 5: case 8: p.Point1.x -= zeilenBreite / 2; break;
  case 3: case 6: case 9: p.Point1.x -= zeilenBreite; break;
  default: break;
  }
  // Point1 lies on the baseline, so the top row goes down by the height of the first line. In the
  // middle row a block of 6.65 with a first height of 2.5 moves by 3.325 - 2.5 = 0.825 upwards.
  switch (anhang) {
  case 0: case 1: case 2: case 3: p.Point1.y -= ersteHoehe; break;
  case 4: case 5: case 6: p.Point1.y += blockHoehe / 2 - ersteHoehe; break;
  default: break;
  }
  // The shifts above run along the unturned axes, so the turn has to come after them.
  if (!(anhang == 7 && teile < 2) && std::abs(p.Zahl3) > 0.01) drehePunkt(p.Point1, einfuegePunkt, p.Zahl3);
}

// Splits one MTEXT into single-line parts. lauf() reads the string from left to right: text before
// a code closes the open part, the last in m_teile, and the code then acts on the part opened
// after it. richteAus() must follow lauf(), because alignment needs the finished lines and the
// height of the whole block.
class MTextLayout {
public:
  MTextLayout(TDxfCanvas& c, const TIntDxfEntity& m, double refBreite)
      : m_c(c), m_text(m.Text), m_anfang(m), m_hoehe(m.Zahl1), m_ref(refBreite), m_umbruch(refBreite > 1) {
    m_anfang.MyCount = 0;
    m_vorlage = m_anfang;
    TIntDxfEntity erster = m_anfang;
    erster.Text.clear();
    // From here on the list has at least one part, which the unchecked front() and back() calls
    // rely on.
    m_teile.push_back(std::move(erster));
  }

  void lauf() {
    QString& t = m_text;
    qsizetype pos = 0, segStart = 0, paramStart = 0;
    QChar code;
    auto segment = [&](qsizetype bis) { return segStart < bis ? t.mid(segStart, bis - segStart) : QString(); };
    while (pos < t.size()) {
      const QChar ch = t[pos];
      if (!code.isNull()) { // inside a parameter up to its ";"
        if (ch == u';') {
          wende(code, t.mid(paramStart, pos - paramStart));
          code = QChar();
          segStart = pos + 1;
        }
        ++pos;
        continue;
      }
      if (ch == u'\\' && pos + 1 < t.size()) {
        const QChar n = t[pos + 1];
        // False when the code ends the text; then no further part is opened behind it.
        const bool folgt = pos + 2 < t.size();
        if (QStringView(u"ACFHQSTWacfhqstw").contains(n)) {
          const QString s = segment(pos);
          if (!s.isEmpty()) EmitTextSegment(s, folgt, true, 0);
          code = n.toUpper();
          paramStart = pos + 2;
          pos += 2;
          // Lies past the end, so a parameter without its ";" leaves no text for the final
          // segment.
          segStart = t.size() + 1; // the next segment starts after the ";"
          continue;
        }
        if (n == u'K' || n == u'L' || n == u'O' || n == u'k' || n == u'l' || n == u'o') {
          const QString s = segment(pos);
          if (!s.isEmpty() || n.isLower()) EmitTextSegment(s, folgt, true, 0);
          pos += 2;
          segStart = pos;
          continue;
        }
        if (n == u'P' || n == u'p') {
          // Must be cleared before the emit, or the new paragraph would be indented by the parts
          // of the line before.
          m_xVorschub = 0;
          const TIntDxfEntity& a = m_teile.back();
          EmitTextSegment(segment(pos), true, false, a.aCenterZE * a.Zahl1 * ZeilenAbstandFaktor);
          ++m_absatz;
          pos += 2;
          segStart = pos;
          continue;
        }
        if (n == u'\\' || n == u'{' || n == u'}' || n == u'~') {
          // Only the backslash goes; the character moves to pos and is stepped over, so it is not
          // read as a code. "a\{b" becomes "a{b" and stays in one segment.
          t.remove(pos, 1);
          if (t[pos] == u'~') t[pos] = u' ';
          ++pos;
          continue;
        }
        ++pos; // a backslash before another letter stays in the text
        continue;
      }
      if (ch == u'{' || ch == u'}') {
        // Either brace returns colour and font to those of the whole MTEXT. This comes before the
        // emit, which builds the next part from m_vorlage.
        m_vorlage = m_anfang;
        const QString s = segment(pos);
        if (!s.isEmpty()) EmitTextSegment(s, pos + 1 < t.size(), true, 0);
        // The following character moves to pos, so pos must not advance.
        t.remove(pos, 1);
        segStart = pos;
        continue;
      }
      ++pos;
    }
    if (segStart < t.size()) EmitTextSegment(t.mid(segStart), false, true, 0);
  }

  void richteAus() {
    const double ersteHoehe = m_teile.front().Zahl1;
    double oben = -1e300, unten = 1e300;
    for (const TIntDxfEntity& p : m_teile) {
      oben = std::max(oben, p.Point1.y + p.Zahl1);
      unten = std::min(unten, p.Point1.y);
    }
    // From the lowest baseline to the highest top: two lines of height 2.5 with baselines at 0 and
    // -4.15 give 2.5 + 4.15 = 6.65.
    const double block = std::abs(oben - unten);
    const int anhang = m_anfang.Integer2;
    for (TIntDxfEntity& p : m_teile)
      AlignMTextPart(p, anhang, MeasureLineWidth(p, true), ersteHoehe, block, int(m_teile.size()), m_anfang.Point1);
  }

  TDxfEntityList& teile() { return m_teile; }

private:
  // Applies a finished parameter to the open part. Colour and font also go into m_vorlage and the
  // height into m_hoehe, so that later parts inherit them.
  void wende(QChar code, const QString& p) {
    TIntDxfEntity& a = m_teile.back();
    switch (code.unicode()) {
    case u'A':
      // A new part starts without the shift gathered in m_vVersatz, so it is added again here.
      // With height 2, "\A0" lowers its part by 3; a "\A2" after some text then subtracts 3 - 3 =
      // 0 and is back on the baseline.
      if (p == u"0") {
        a.Point1.y -= m_vVersatz + StapelFaktor * a.Zahl1;
        m_vVersatz += StapelFaktor * a.Zahl1;
      } else if (p == u"2") {
        a.Point1.y -= m_vVersatz - StapelFaktor * a.Zahl1;
        m_vVersatz -= StapelFaktor * a.Zahl1;
      }
      break;
    case u'C': {
      bool ok = false;
      const int farbe = p.trimmed().toInt(&ok);
      // Text that is no integer ends the layout, while an integer outside 0 to 256 is just
      // ignored.
      if (!ok) throw MTextFehler{};
      if (farbe >= 0 && farbe <= 256) a.Color = m_vorlage.Color = qint16(farbe);
      break;
    }
    case u'F': {
      QString name = p;
      // Cutting at each separator in turn leaves the text before the earliest one: "Arial|b0|i0"
      // gives "Arial".
      for (QChar trenner : {u'|', u'.', u'_'}) {
        const qsizetype i = name.indexOf(trenner);
        if (i >= 0) name.truncate(i);
      }
      a.Integer1 = m_vorlage.Integer1 = m_c.FindOrAddFontStyle(TrimBlanks(name));
      break;
    }
    case u'H': {
      const qsizetype x = p.indexOf(u'x');
      // A value with "x" is a factor on the height of the whole MTEXT: "0.5x" at height 5 gives
      // 2.5.
      a.Zahl1 = x < 0 ? zahlOderFehler(p) : m_anfang.Zahl1 * zahlOderFehler(p.left(x));
      m_hoehe = a.Zahl1;
      break;
    }
    case u'S': {
      // The first kind of separator found, in this order, splits the stack: "1/2" puts "1" above
      // and "2" below. Without one, all of it is the upper text.
      qsizetype i = p.indexOf(u'^');
      if (i < 0) i = p.indexOf(u'/');
      if (i < 0) i = p.indexOf(u'#');
      const QString oben = i < 0 ? p : p.left(i);
      const QString unten = i < 0 ? QString() : p.mid(i + 1).left(StapelUntenMax);
      if (!oben.isEmpty()) {
        const double h = a.Zahl1;
        a.Point1.y -= m_vVersatz - h;
        m_vVersatz -= h;
        if (i >= 0) {
          a.MyCount = m_absatz;
          // Advancing as a new line leaves m_xVorschub alone, so the lower text starts at the same
          // x as the upper one.
          EmitTextSegment(oben, true, false, StapelFaktor * h);
          m_teile.back().MyCount = m_absatz;
        } else {
          EmitTextSegment(oben, true, true, 0);
        }
      }
      if (!unten.isEmpty()) EmitTextSegment(unten, true, true, 0);
      break;
    }
    case u'W': a.Zahl2 = zahlOderFehler(p); break;
    default: break; // Q and T are read and have no effect
    }
  }

  double breite(const TIntDxfEntity& p) { return m_c.GetDxfEntityTextBreite(p); }

  // Stores s in the open part, wraps it to the reference width and, with naechster set, opens the
  // next part. An empty segment is kept as a single blank, which counts in the layout and is
  // dropped by FixAutoCADTextFormat.
  void EmitTextSegment(const QString& s, bool naechster, bool gleicheZeile, double zeilenVorschub) {
    m_teile.back().Text = s.isEmpty() ? QStringLiteral(" ") : s;
    if (m_umbruch && m_teile.back().Text.size() > 1) {
      for (int zeilen = 0; zeilen < UmbruchZeilenMax && breite(m_teile.back()) > m_ref; ++zeilen) {
        QString rest;
        // Refers to the string inside the last part, so it may only be used until
        // StartNextTextPart extends the list.
        QString& txt = m_teile.back().Text.text();
        for (int n = 0; n < UmbruchSchritteMax && txt.size() > 1 && breite(m_teile.back()) > m_ref; ++n) {
          // Starts before the last character, as a blank kept there by the previous cut would
          // otherwise be found again. "Hallo Welt da" is cut to "Hallo Welt " and then to "Hallo
          // ", while rest grows from "da" to "Welt da".
          qsizetype i = txt.size() - 2;
          while (i >= 0 && txt[i] != u' ' && txt[i] != u'\t') --i;
          if (i >= 0) {
            rest.prepend(txt.mid(i + 1));
            txt.truncate(i + 1); // the blank stays at the end of the line
          } else {
            // Without a blank to cut at, the word gives up one character at a time until it fits
            // or one is left.
            rest.prepend(txt.back());
            txt.chop(1);
          }
        }
        if (rest.isEmpty()) break;
        const TIntDxfEntity& a = m_teile.back();
        m_xVorschub = 0; // a wrapped line starts at the left edge
        StartNextTextPart(false, a.aCenterZE * a.Zahl1 * ZeilenAbstandFaktor);
        ++m_zeile;
        m_teile.back().Text = rest;
        if (rest.size() < 2) break;
      }
    }
    if (naechster) StartNextTextPart(gleicheZeile, zeilenVorschub);
  }

  // Appends a part made from m_vorlage, whose Point1 is still the insertion point; the offsets are
  // therefore totals from there, not steps from the part before. After parts 10 and 5 wide on one
  // line, the next starts at 10.2 + 5.2 = 15.4.
  void StartNextTextPart(bool gleicheZeile, double zeilenVorschub) {
    double w = 0;
    if (gleicheZeile) {
      w = MeasureLineWidth(m_teile.back(), false);
      m_teile.back().MyCount = m_zeile;
    }
    TIntDxfEntity neu = m_vorlage;
    neu.Text.clear();
    neu.Zahl1 = m_hoehe;
    if (gleicheZeile) {
      m_xVorschub += w + TeilAbstand;
      neu.Point1.x += m_xVorschub;
      neu.MyCount = m_zeile;
    } else if (m_xVorschub != 0) {
      neu.Point1.x += m_xVorschub;
      neu.MyCount = m_zeile;
    }
    if (zeilenVorschub != 0) {
      neu.Point1.y -= m_zeilenVersatz + zeilenVorschub;
      m_zeilenVersatz += zeilenVorschub;
    } else if (m_zeilenVersatz != 0) {
      neu.Point1.y -= m_zeilenVersatz;
    }
    m_teile.push_back(std::move(neu));
  }

  // With ganzeZeile, parts sharing a positive MyCount are measured together, from the leftmost
  // start to the rightmost end. A part with MyCount 0 counts alone.
  double MeasureLineWidth(const TIntDxfEntity& p, bool ganzeZeile) {
    if (!ganzeZeile || p.MyCount <= 0) return breite(p);
    // More than a shortcut: richteAus() moves the parts one by one, and measuring again after the
    // first of a line has moved would give a wrong width for the rest.
    if (m_gemesseneZeile == p.MyCount) return m_gemesseneBreite;
    double links = 1e300, rechts = -1e300;
    for (const TIntDxfEntity& q : m_teile)
      if (q.MyCount == p.MyCount) {
        links = std::min(links, q.Point1.x);
        rechts = std::max(rechts, q.Point1.x + breite(q));
      }
    m_gemesseneZeile = p.MyCount;
    m_gemesseneBreite = rechts - links;
    return m_gemesseneBreite;
  }

  TDxfCanvas& m_c;
  QString m_text;
  // m_anfang keeps the MTEXT as it was before any code; m_vorlage is the copy that codes change
  // and new parts start from.
  TIntDxfEntity m_anfang, m_vorlage;
  TDxfEntityList m_teile; // the current part is always the last
  double m_hoehe;
  double m_ref;
  bool m_umbruch;
  // Running totals: along the line, vertical shift by "\A" and "\S", and downwards by line
  // advances.
  double m_xVorschub = 0, m_vVersatz = 0, m_zeilenVersatz = 0;
  int m_zeile = 0, m_absatz = 1;
  int m_gemesseneZeile = -1;
  double m_gemesseneBreite = 0;
};

} // namespace

QString TDxfCanvas::FixUTF8TextFormat(const QString& stri) {
  QString s = stri;
  // Bytes that form valid UTF-8 are UTF-8; anything else stays Windows-1252.
  // Decided per text, so one odd text does not change the others.
  if (std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() >= 0x80; }) && cp1252::darstellbar(s)) {
    // Each character stands for one byte: "Ã¤" goes back to the bytes C3 A4, which decode to "ä".
    // Pure ASCII never gets here, as it reads the same either way.
    QStringDecoder dekoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString utf8 = dekoder(cp1252::encode(s));
    if (!dekoder.hasError()) {
      s = utf8;
      UTF8Geladen = true;
    }
  }
  if (s.contains(u"%%")) {
    struct Code {
      const char16_t* text;
      char16_t zeichen; // 0: removed
      Qt::CaseSensitivity gross;
    };
    static const Code codes[] = {
      {u"%%c", 0x00F8, Qt::CaseInsensitive}, {u"%%d", 0x00B0, Qt::CaseInsensitive},
      {u"%%p", 0x00B1, Qt::CaseInsensitive}, {u"%%132", 0x00E4, Qt::CaseSensitive},
      {u"%%148", 0x00F6, Qt::CaseSensitive}, {u"%%129", 0x00FC, Qt::CaseSensitive},
      {u"%%142", 0x00C4, Qt::CaseSensitive}, {u"%%153", 0x00D6, Qt::CaseSensitive},
      {u"%%154", 0x00DC, Qt::CaseSensitive}, {u"%%225", 0x00DF, Qt::CaseSensitive},
      {u"%%u", 0, Qt::CaseInsensitive},      {u"%%o", 0, Qt::CaseInsensitive},
    };
    // Replaces each code wherever it occurs, so "%%c20" becomes "ø20".
    for (const Code& c : codes) {
      const QString code = QString::fromUtf16(c.text);
      if (c.zeichen) s.replace(code, QString(QChar(c.zeichen)), c.gross);
      else s.remove(code, c.gross);
    }
  }
  for (qsizetype pos = s.indexOf(u"\\U+"); pos >= 0; pos = s.indexOf(u"\\U+", pos)) {
    // A code takes seven characters, "\U+" and four digits; a shorter rest at the end of the text
    // stays as it is.
    if (pos + 7 > s.size()) break;
    s.replace(pos, 7, unicodeErsatz(QStringView(s).mid(pos + 3, 4)));
  }
  return s;
}

void TDxfCanvas::MeasureTextHeightFactor() {
  TDxfSchriftMesser& m = SchriftMesser();
  const double h = m.TextHoehe();
  // Share of the cell height that the "A" fills; the fixed estimate gives 68.736 / 110.4, about
  // 0.62. Values below 0.1, also from a cell height of 0, are replaced by 0.6, since
  // GetDxfEntityTextBreite derives its divisor from this factor.
  const double faktor = h > 0 ? m.GlyphHoehe() / h : 0;
  TextFontHoehenfaktor = faktor < MindestHoehenfaktor ? 0.6 : faktor;
}

void TDxfCanvas::SelectStyleFont(int styleIndex) {
  if (FStyleList.empty()) return;
  if (styleIndex < 0 || styleIndex >= int(FStyleList.size())) styleIndex = 0;
  TIntDxfStyle& stil = FStyleList[size_t(styleIndex)];
  // Skips the font lookup while the style's font is already selected. This holds only as long as
  // the measurer's font and AktFontCanvas are changed together.
  if (stil.Schriftname == AktFontCanvas) return;
  // The substitute is written into the style itself, so the lookup for the absent font is not
  // repeated for each text.
  if (SchriftMesser().SchriftImSystem(stil.Schriftname).isEmpty()) stil.Schriftname = DxfDefaultFontName().toUpper();
  AktFontCanvas = stil.Schriftname;
  SchriftMesser().SetzeSchrift(stil.Schriftname);
  MeasureTextHeightFactor();
}

double TDxfCanvas::GetDxfEntityTextBreite(const TIntDxfEntity& t) {
  if (t.Text.isEmpty()) return 0;
  // Has to come first: it sets both the measurer's font and the TextFontHoehenfaktor used below.
  SelectStyleFont(t.Integer1);
  TDxfSchriftMesser& m = SchriftMesser();
  const double kappe = m.TextHoehe() * MmPerPixel * TextFontHoehenfaktor;
  double w = m.TextBreite(t.Text) * MmPerPixel;
  // Scales from the cap height of the measuring font to the height of the text: a width of 100 at
  // cap height 20 becomes 100 x 2.5 / 20 = 12.5 for height 2.5. MmPerPixel cancels out here.
  if (t.Zahl1 > 0.01 && kappe > 0.01) w = w * t.Zahl1 / kappe;
  return w * t.Zahl2;
}

void TDxfCanvas::FinishTextEntity(TDxfEntityList& liste, size_t index, double refBreite) {
  if (index >= liste.size() || liste[index].Kind != dxfText) return;
  TIntDxfEntity& t = liste[index];
  if (t.Sonst2 == u"MTEXT") {
    // The direction vector, still in Point2, counts only if no rotation was given.
    if (t.Zahl3 == 0 && t.SelectNr == DxfRichtungGelesen) {
      const double f = std::hypot(t.Point2.x, t.Point2.y);
      double w = f == 0 ? 0 : std::acos(std::clamp(t.Point2.x / f, -1.0, 1.0)) * GradProRad;
      // acos yields 0 to 180 degrees only, so the lower half is mirrored: (0, -1) gives 90 and
      // then 360 - 90 = 270.
      if (t.Point2.y < 0) w = 360 - w;
      t.Zahl3 = w;
    }
    t.SelectNr = 0;
    t.Zahl2 = StyleWidthFactor(t.Integer1);
    if (t.Zahl2 < 0.01) t.Zahl2 = 1;
    FixAutoCADTextFormat(liste, index, refBreite);
  }
  // The layout may have replaced the entry by several parts or removed it, and may have moved the
  // list. So t is not used any more, and the loop runs from index to the end.
  for (size_t i = index; i < liste.size(); ++i) {
    TIntDxfEntity& e = liste[i];
    if (e.Kind != dxfText) continue;
    const double w = GetDxfEntityTextBreite(e);
    e.Point2 = {e.Point1.x + w, e.Point1.y, e.Point1.z};
    if (e.Zahl3 != 0 && w > 0) SetEntityStartAngle(e, e.Zahl3);
  }
}

bool TDxfCanvas::FixAutoCADTextFormat(TDxfEntityList& liste, size_t index, double refBreite) {
  if (index >= liste.size()) return false;
  TIntDxfEntity& m = liste[index];
  const double ref = refBreite + RefBreiteZuschlag;
  // Without codes and wrapping the text remains a single part, so removing the braces and aligning
  // it is enough.
  if (!m.Text.contains(u'\\') && ref < 1) {
    QString sauber = m.Text;
    sauber.remove(u'{');
    sauber.remove(u'}');
    const bool geaendert = sauber != m.Text;
    m.Text = sauber;
    AlignMTextPart(m, m.Integer2, GetDxfEntityTextBreite(m), m.Zahl1, 0, 1, m.Point1);
    return geaendert;
  }
  try {
    // The layout works on copies, so an MTextFehler leaves the list and its entry as they were.
    MTextLayout layout(*this, m, ref);
    layout.lauf();
    layout.richteAus();
    TDxfEntityList sichtbar;
    for (TIntDxfEntity& p : layout.teile())
      if (!p.Text.isEmpty() && p.Text != u" ") {
        p.MyCount = 0;
        sichtbar.push_back(std::move(p));
      }
    if (sichtbar.empty()) {
      liste.erase(liste.begin() + qsizetype(index));
      return true;
    }
    // The first part takes the place of the MTEXT and the others follow directly, which keeps the
    // order of the drawing.
    liste[index] = std::move(sichtbar.front());
    liste.insert(liste.begin() + qsizetype(index) + 1, std::make_move_iterator(sichtbar.begin() + 1),
                 std::make_move_iterator(sichtbar.end()));
  } catch (const MTextFehler&) {
    liste[index].Text = liste[index].Sonst1;
  }
  return true;
}
