/*
 * Fills in the missing quantities of a triangle or a circle from the few that are given, and
 * scales either figure to pixel points for a small preview. Both solvers work in place on the run
 * they are handed: they accept or refuse the typed value, set ungiven values to 0, then repeat
 * their formulas through Durchgang until a pass finds nothing new. A value of 0 stands for
 * unknown, so the clearing must come before the passes. A computed result never sets a given
 * marker. The preview functions take plain numbers and share nothing with the solvers.
 */
#include "calculator/GeometrieLoeser.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

const char* const kDreieckMeldung =
    "Zur Berechnung dürfen Sie maximal 3 Eingaben vorgeben!\r\r -  3 Seiten\r -  2 Seiten und 1 Winkel\r"
    " -  1 Seite und 2 Winkel\r\rDurch Eingabe von 0 können Sie eine Eingabe wieder zurücksetzen!";
const char* const kKreisMeldung =
    "Zur Berechnung dürfen Sie keine Werte,die sich in anderen Eingaben bereits befinden, vorgeben!\r\r"
    "Durch Eingabe von 0 können Sie eine Eingabe wieder zurücksetzen!";

// The rule about side lengths is appended only to the two messages about three impossible sides;
// the refusals carry their own advice.
QString GeometrieMeldungText(GeometrieMeldung m) {
  const QString regel = QStringLiteral("\r\rJede Seite muss kürzer sein als die beiden anderen zusammen.");
  switch (m) {
    case GeometrieMeldung::Keine: return {};
    case GeometrieMeldung::Dreieck: return QString::fromUtf8(kDreieckMeldung);
    case GeometrieMeldung::Kreis: return QString::fromUtf8(kKreisMeldung);
    case GeometrieMeldung::KeinDreieck: return QStringLiteral("Aus diesen drei Seiten lässt sich kein Dreieck bilden!") + regel;
    case GeometrieMeldung::FlachesDreieck:
      return QStringLiteral("Diese drei Seiten ergeben kein Dreieck, sondern eine Strecke: die längste Seite ist so "
                            "lang wie die beiden anderen zusammen (Winkel 0°, 0° und 180°, Fläche 0)!") +
             regel;
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return {};
}

namespace {

constexpr double kGradZuBogen = 0.017453292519943295;
constexpr double kBogenZuGrad = 57.29577951308232;
constexpr double kPi = 3.141592653589793;
constexpr double k2Pi = 6.283185307179586;
constexpr double kDoppelBogenZuGrad = 114.59155902616465;  // 2 arcsin or 2 arccos in degrees

using Wert = std::optional<double>;

double sinG(double grad) { return std::sin(grad * kGradZuBogen); }
double cosG(double grad) { return std::cos(grad * kGradZuBogen); }
// Every formula checks its domain, so no field ever shows "nan".
Wert wurzel(double x) { return x >= 0 ? Wert(std::sqrt(x)) : std::nullopt; }
// Outside -1 to 1 there is no angle: a chord of 12 in a circle of radius 5 gives 12 / 10 = 1.2 and
// so no value.
Wert asinB(double x) { return x >= -1 && x <= 1 ? Wert(std::asin(x)) : std::nullopt; }
Wert acosB(double x) { return x >= -1 && x <= 1 ? Wert(std::acos(x)) : std::nullopt; }
// A triangle's angle from the law of cosines: a cosine of 1 or -1, within rounding,
// is a flat triangle (sides 1, 2, 3), whose angles of 0 and 180 give no figure.
Wert acosWinkel(double x) { return std::abs(x) < 1 - 1e-14 ? Wert(std::acos(x)) : std::nullopt; }
// Hands a missing value on, so a failed root or arc function stays a failure after scaling.
Wert mal(Wert w, double f) { return w ? Wert(*w * f) : std::nullopt; }

// One way to get a quantity. gilt is worked out when the list is built, that is at the call of
// rechne, so it already sees what earlier calls in the same pass computed; formel runs only if
// this alternative is picked.
struct Alternative {
  bool gilt;
  std::function<Wert()> formel;
};

// One run's passes over the quantities: each at most once, only when it is not
// the Sender, not given and not computed yet.
class Durchgang {
 public:
  Durchgang(double* werte, const bool* gegeben, bool* berechnet, int sender)
      : v(werte), g(gegeben), b(berechnet), s(sender) {}

  // Only values above 0 count as known. A negative result may be stored but feeds no other
  // formula: radius 10 and angle 240 give KHi = -5, which later formulas treat as missing.
  bool bekannt(int i) const { return v[i] > 0; }
  bool bekannt(std::initializer_list<int> felder) const {
    for (int i : felder)
      if (!bekannt(i)) return false;
    return true;
  }

  // The first alternative that applies is used; a failing formula gives 0 and is
  // tried again in the next pass. Returns the alternative's index when it gave a value.
  int rechne(int i, std::initializer_list<Alternative> alternativen) {
    // -1 means nothing was computed, which keeps it apart from index 0, the first alternative.
    if (i == s || g[i] || b[i]) return -1;
    int index = 0;
    for (const Alternative& a : alternativen) {
      // The first alternative that applies decides alone; if its formula fails, the later ones are
      // not tried in this pass.
      if (a.gilt) {
        const Wert w = a.formel();
        if (w && std::isfinite(*w)) {
          v[i] = *w;
          b[i] = true;
          neu = true;
          return index;
        }
        // b stays false here, so the quantity remains open for the next pass.
        v[i] = 0;
        return -1;
      }
      ++index;
    }
    return -1;
  }

  // Borrowed from the caller's run, so results land directly in its arrays and the run must
  // outlive this object.
  double* v;
  const bool* g;
  bool* b;
  int s;
  // Set by rechne on success and reset by Durchlaeufe before each pass; it alone decides whether
  // another pass is worthwhile.
  bool neu = false;
};

// At most 11 passes, while the previous one computed something.
template <typename Pass>
void Durchlaeufe(Durchgang& d, Pass pass) {
  // Repeating matters because a formula can need a value that is computed further down. A circle
  // given KAi and KAr gets KA in the first pass, and Kr from KA only in the second.
  int zaehler = 0;
  do {
    d.neu = false;
    pass();
    ++zaehler;
  } while (d.neu && zaehler <= 10);
}

bool IstWinkel(int i) { return i == DAlpha || i == DBeta || i == DGamma; }

}  // namespace

// Without any given field the result is 0, a valid index but no proof that field 0 is given.
int ErsterGegebener(const bool* gegeben, int anzahl) {
  for (int i = 0; i < anzahl; ++i)
    if (gegeben[i]) return i;
  return 0;
}

// Accepts at most three of the six inputs, then solves by what is given: three sides by the law of
// cosines, two sides and an angle by the law of cosines or the sine rule, two angles by their sum
// of 180. The heights, radii and other lines follow from those in the same passes.
void BerechneDreieck(DreieckLauf& l) {
  auto& v = l.werte;
  auto& g = l.gegeben;
  l.berechnet.fill(false);
  const int gesendet = l.sender;
  // An emptied input ends the run before anything is cleared or computed, so werte keeps its old
  // contents; the caller recognises this by abgebrochen.
  if (l.senderLeer || v[gesendet] == 0) {
    g[gesendet] = false;
    l.senderZurueckgesetzt = true;
    l.abgebrochen = true;
    return;
  }
  // n counts the other given inputs, so up to 2 leaves room for the typed one as the third.
  int n = 0;
  for (int i = Da; i <= DGamma; ++i)
    if (i != gesendet && g[i]) ++n;
  if (IstWinkel(gesendet)) {
    int andereWinkel = 0;
    for (int i = DAlpha; i <= DGamma; ++i)
      if (i != gesendet && g[i]) ++andereWinkel;
    // Three angles fix the shape but no size. With alpha and beta given, a typed gamma raises n
    // from 2 to 3 and is refused.
    if (andereWinkel == 2) ++n;
  }
  if (n <= 2) {
    g[gesendet] = true;
  } else {
    // After a refusal the run goes on with the inputs given before, and the first of them takes
    // over the role of Sender.
    l.meldung = GeometrieMeldung::Dreieck;
    g[gesendet] = false;
    l.senderZurueckgesetzt = true;
    l.sender = ErsterGegebener(g.data(), DGamma + 1);
  }
  // Removes the results of the last run and a refused value; left in place, they would count as
  // known and block nothing but falsify the formulas.
  for (int i = 0; i < kDreieckGroessen; ++i)
    if (!g[i]) v[i] = 0;
  // Three sides that no triangle has give nothing, not a perimeter of a figure
  // that does not exist; rounding of decimal sides (0.1, 0.2, 0.3) counts as flat.
  if (l.meldung == GeometrieMeldung::Keine && g[Da] && g[Db] && g[Dc]) {
    // Subtracting the longest side once from the sum also works when two sides tie. Sides 3, 4, 8
    // give 8 against 7, no triangle; 1, 2, 3 give 3 against 3, a flat one. The check is skipped
    // after a refusal, so that message is kept.
    const double laengste = std::max({v[Da], v[Db], v[Dc]});
    const double andere = v[Da] + v[Db] + v[Dc] - laengste;
    if (laengste >= andere * (1 - 1e-12)) {
      l.meldung = laengste > andere * (1 + 1e-12) ? GeometrieMeldung::KeinDreieck : GeometrieMeldung::FlachesDreieck;
      return;
    }
  }
  const int s = l.sender;
  // Ungiven angles are 0 by now, so the sum covers just the given ones. Typing 100 beside a given
  // 90 makes 190, so the typed angle becomes 0 and senderSchreiben asks for its field to be
  // updated.
  if (IstWinkel(s) && (v[s] >= 180 || v[DAlpha] + v[DBeta] + v[DGamma] > 180)) {
    v[s] = 0;
    l.senderSchreiben = true;
  }

  Durchgang d(v.data(), g.data(), l.berechnet.data(), s);
  const auto k = [&](std::initializer_list<int> f) { return d.bekannt(f); };
  // Outlives the single pass: an angle found by the sine rule opens the block with the sum of
  // angles in the next one.
  bool sinusWinkel = false;
  Durchlaeufe(d, [&] {
    // Two angles given give the third, with or without a side.
    if (sinusWinkel || int(g[DAlpha]) + int(g[DBeta]) + int(g[DGamma]) >= 2) {
      d.rechne(DAlpha, {{k({DBeta, DGamma}), [&] { return Wert(180 - v[DBeta] - v[DGamma]); }}});
      d.rechne(DBeta, {{k({DAlpha, DGamma}), [&] { return Wert(180 - v[DAlpha] - v[DGamma]); }}});
      d.rechne(DGamma, {{k({DAlpha, DBeta}), [&] { return Wert(180 - v[DAlpha] - v[DBeta]); }}});
      // The three angles come first because the sides need them. With b = 10, alpha = 30 and beta
      // = 90, a is 10 * 0.5 / 1 = 5.
      d.rechne(Da, {{k({Db, DAlpha, DBeta}), [&] { return Wert(v[Db] * sinG(v[DAlpha]) / sinG(v[DBeta])); }},
                    {k({Dc, DAlpha, DGamma}), [&] { return Wert(v[Dc] * sinG(v[DAlpha]) / sinG(v[DGamma])); }}});
      d.rechne(Db, {{k({Da, DAlpha, DBeta}), [&] { return Wert(v[Da] * sinG(v[DBeta]) / sinG(v[DAlpha])); }},
                    {k({Dc, DBeta, DGamma}), [&] { return Wert(v[Dc] * sinG(v[DBeta]) / sinG(v[DGamma])); }}});
      d.rechne(Dc, {{k({Da, DAlpha, DGamma}), [&] { return Wert(v[Da] * sinG(v[DGamma]) / sinG(v[DAlpha])); }},
                    {k({Db, DBeta, DGamma}), [&] { return Wert(v[Db] * sinG(v[DGamma]) / sinG(v[DBeta])); }}});
    }
    // Third side from two sides and the angle between them: 3, 4 and 90 degrees give 5. The
    // indices are captured by value because the formula runs after this helper has returned.
    const auto kosinusSeite = [&](int x, int y, int winkel) {
      return Alternative{k({x, y, winkel}), [&, x, y, winkel] {
                           return wurzel(v[x] * v[x] + v[y] * v[y] - 2 * v[x] * v[y] * cosG(v[winkel]));
                         }};
    };
    // The angle at the side gegenueber from the three sides.
    const auto kosinusWinkel = [&](int gegenueber, int x, int y) {
      // Sides 3, 4, 5 with 5 as gegenueber give (9 + 16 - 25) / 24 = 0, hence 90 degrees.
      return Alternative{k({Da, Db, Dc}), [&, gegenueber, x, y] {
                           return mal(acosWinkel((v[x] * v[x] + v[y] * v[y] - v[gegenueber] * v[gegenueber]) /
                                            (2 * v[x] * v[y])),
                                      kBogenZuGrad);
                         }};
    };
    // Sine rule: angle := arcsin(seite * sin(bekannterWinkel) / andereSeite).
    const auto sinusWinkelAus = [&](bool gilt, int seite, int winkel, int andereSeite) {
      // arcsin yields no angle above 90, so the callers pass gilt only when seite is not longer
      // than andereSeite: the angle opposite the shorter side cannot be obtuse. If the given angle
      // lies opposite the shorter side, two triangles may fit, and the angle is left open.
      return Alternative{gilt, [&, seite, winkel, andereSeite] {
                           return mal(asinB(v[seite] * sinG(v[winkel]) / v[andereSeite]), kBogenZuGrad);
                         }};
    };
    // Two sides without an angle satisfy none of the alternatives below, so nothing is computed
    // until a third input arrives.
    const bool zweiSeiten = (g[Da] && g[Db]) || (g[Da] && g[Dc]) ||
                            (g[Db] && g[Dc] && (g[DAlpha] || g[DBeta] || g[DGamma]));
    if (zweiSeiten) {
      d.rechne(Da, {kosinusSeite(Db, Dc, DAlpha)});
      d.rechne(Db, {kosinusSeite(Da, Dc, DBeta)});
      d.rechne(Dc, {kosinusSeite(Da, Db, DGamma)});
      // An index above 0 means the sine rule was used while the third side is still missing. For a
      // = 5, b = 10, beta = 30 this pass finds alpha = 14.48; the next one gets gamma = 135.52
      // from the sum and then c = 14.01. Index 0 had three sides already and needs no such
      // follow-up.
      if (d.rechne(DAlpha, {kosinusWinkel(Da, Db, Dc),
                            sinusWinkelAus(k({Da, Db, DBeta}) && v[Da] <= v[Db], Da, DBeta, Db),
                            sinusWinkelAus(k({Da, Dc, DGamma}) && v[Da] <= v[Dc], Da, DGamma, Dc)}) > 0)
        sinusWinkel = true;
      if (d.rechne(DBeta, {kosinusWinkel(Db, Da, Dc),
                           sinusWinkelAus(k({Da, Db, DAlpha}) && v[Da] >= v[Db], Db, DAlpha, Da),
                           sinusWinkelAus(k({Db, Dc, DGamma}) && v[Db] <= v[Dc], Db, DGamma, Dc)}) > 0)
        sinusWinkel = true;
      if (d.rechne(DGamma, {kosinusWinkel(Dc, Da, Db),
                            sinusWinkelAus(k({Da, Dc, DAlpha}) && v[Da] >= v[Dc], Dc, DAlpha, Da),
                            sinusWinkelAus(k({Db, Dc, DBeta}) && v[Db] >= v[Dc], Dc, DBeta, Db)}) > 0)
        sinusWinkel = true;
    }
    if (g[Da] && g[Db] && g[Dc]) {
      d.rechne(DAlpha, {kosinusWinkel(Da, Db, Dc)});
      d.rechne(DBeta, {kosinusWinkel(Db, Da, Dc)});
      d.rechne(DGamma, {kosinusWinkel(Dc, Da, Db)});
    }
    // A height needs just one side and one angle, so it can appear before the triangle is
    // determined: c = 10 and beta = 30 give DHa = 5.
    const auto produkt = [&](int seite, int winkel) {
      return Alternative{k({seite, winkel}), [&, seite, winkel] { return Wert(v[seite] * sinG(v[winkel])); }};
    };
    d.rechne(DHa, {produkt(Dc, DBeta), produkt(Db, DGamma)});
    d.rechne(DHb, {produkt(Da, DGamma), produkt(Dc, DAlpha)});
    d.rechne(DHc, {produkt(Db, DAlpha), produkt(Da, DBeta)});
    // Side over twice the sine of its opposite angle: 5 and 30 degrees give 5. Any complete pair
    // will do, as the quotient is the same for each.
    const auto umkreis = [&](int seite, int winkel) {
      return Alternative{k({seite, winkel}), [&, seite, winkel] { return Wert(v[seite] / (2 * sinG(v[winkel]))); }};
    };
    d.rechne(DRu, {umkreis(Da, DAlpha), umkreis(Db, DBeta), umkreis(Dc, DGamma)});
    // Has to follow the heights to use them in the same pass. Sides 3, 4, 5 have DHa = 4, so the
    // area is 3 * 0.5 * 4 = 6.
    const auto flaeche = [&](int seite, int hoehe) {
      return Alternative{k({seite, hoehe}), [&, seite, hoehe] { return Wert(v[seite] * 0.5 * v[hoehe]); }};
    };
    d.rechne(DFlaeche, {flaeche(Da, DHa), flaeche(Db, DHb), flaeche(Dc, DHc)});
    d.rechne(DUmfang, {{k({Da, Db, Dc}), [&] { return Wert(v[Da] + v[Db] + v[Dc]); }},
                       {k({DRu, DAlpha, DBeta, DGamma}), [&] {
                          // Perimeter without the sides. With DRu = 1 and three angles of 60 it is
                          // 8 * cos(30)^3 = 5.196, three sides of 1.732.
                          return Wert(8 * v[DRu] * cosG(v[DAlpha] / 2) * cosG(v[DBeta] / 2) * cosG(v[DGamma] / 2));
                        }}});
    // Needs area and perimeter from the lines above: 2 * 6 / 12 = 1 for sides 3, 4, 5.
    d.rechne(DRi, {{k({DFlaeche, DUmfang}), [&] { return Wert(2 * v[DFlaeche] / v[DUmfang]); }}});
    // Half the diagonal of the parallelogram on both sides, hence the plus sign where kosinusSeite
    // has a minus. Sides 3 and 4 at 90 degrees give 2.5.
    const auto mittel = [&](int x, int y, int winkel) {
      return Alternative{k({x, y, winkel}), [&, x, y, winkel] {
                           return mal(wurzel(v[x] * v[x] + v[y] * v[y] + 2 * v[x] * v[y] * cosG(v[winkel])), 0.5);
                         }};
    };
    d.rechne(DSa, {mittel(Db, Dc, DAlpha)});
    d.rechne(DSb, {mittel(Dc, Da, DBeta)});
    d.rechne(DSc, {mittel(Da, Db, DGamma)});
    // Length of the angle's bisector up to the opposite side: 3 and 4 at 90 degrees give 24 *
    // 0.7071 / 7 = 2.42.
    const auto halbierende = [&](int x, int y, int winkel) {
      return Alternative{k({x, y, winkel}), [&, x, y, winkel] {
                           return Wert(2 * v[x] * v[y] * cosG(v[winkel] / 2) / (v[x] + v[y]));
                         }};
    };
    d.rechne(DWa, {halbierende(Db, Dc, DAlpha)});
    d.rechne(DWb, {halbierende(Dc, Da, DBeta)});
    d.rechne(DWc, {halbierende(Da, Db, DGamma)});
  });
}

// Unlike the triangle, an emptied input does not end the run: the rest is computed again from the
// markers that remain. A new value first drops the markers it makes redundant, and only a conflict
// left after that is refused.
void BerechneKreis(KreisLauf& l) {
  auto& v = l.werte;
  auto& g = l.gegeben;
  l.berechnet.fill(false);
  const int gesendet = l.sender;
  const bool leer = l.senderLeer || v[gesendet] == 0;
  if (leer) {
    g[gesendet] = false;
    l.senderZurueckgesetzt = true;
  } else {
    // A typed value replaces those it can be computed from.
    const auto ersetzt = [&](std::initializer_list<int> felder) {
      // The typed field itself is spared. markerGeloescht is set for the others whether or not
      // they were given.
      for (int f : felder)
        if (f != gesendet) {
          g[f] = false;
          l.markerGeloescht[f] = true;
        }
    };
    const auto in = [&](std::initializer_list<int> felder) {
      for (int f : felder)
        if (f == gesendet) return true;
      return false;
    };
    // Each of these four fixes the outer circle alone, so only the latest may stay given.
    if (in({Kr, Kd, KA, KU})) {
      ersetzt({Kr, Kd, KA, KU, KUa});
    } else if (in({KRi, KUi, KAi})) {
      ersetzt({KRi, KUi, KAi});
      // An inner quantity together with a ring quantity already fixes the outer circle: KRi = 3
      // and KT = 2 make Kr = 5. A separately given outer value would contradict that, so its
      // marker goes.
      if (g[KT] || g[KUa] || g[KAr]) ersetzt({Kr, Kd, KA, KU});
    } else if (in({KT, KUa, KAr})) {
      ersetzt({KT, KUa, KAr});
      if (g[KRi] || g[KUi] || g[KAi]) ersetzt({Kr, Kd, KA, KU});
    } else {
      // Beside the radius one of these seven is enough to determine the segment, so the last one
      // typed wins.
      ersetzt({KAlpha, KHi, KHa, KAs, KAg, KBogen, KSehne});
    }
  }
  // Tested after the replacements, so a KU whose marker was just dropped no longer conflicts with
  // a typed KUa. A typed Kr or Kd is refused while KRi and KT already fix the radius as their sum.
  const bool konflikt = ((gesendet == Kr || gesendet == Kd) && g[KRi] && g[KT]) || (gesendet == KUa && g[KU]);
  if (!konflikt) {
    if (!leer) g[gesendet] = true;
  } else {
    l.meldung = GeometrieMeldung::Kreis;
    g[gesendet] = false;
    l.senderZurueckgesetzt = true;
    l.sender = ErsterGegebener(g.data(), kKreisGroessen);
  }
  for (int i = 0; i < kKreisGroessen; ++i)
    if (!g[i]) v[i] = 0;
  // A full turn or more is no sector, so the angle becomes 0, counts as unknown, and is reported
  // for writing back.
  if (l.sender == KAlpha && v[KAlpha] >= 360) {
    v[KAlpha] = 0;
    l.senderSchreiben = true;
  }

  Durchgang d(v.data(), g.data(), l.berechnet.data(), l.sender);
  const auto k = [&](std::initializer_list<int> f) { return d.bekannt(f); };
  // The operands listed here are what makes the formula apply, so they must name each value the
  // formula reads; a forgotten one could be used while still 0.
  const auto formel = [&](std::initializer_list<int> operanden, std::function<Wert()> f) {
    return Alternative{k(operanden), std::move(f)};
  };
  Durchlaeufe(d, [&] {
    // The order is the priority when several alternatives apply. An area of 78.54 alone gives the
    // square root of 25, so Kr = 5.
    d.rechne(Kr, {formel({Kd}, [&] { return Wert(v[Kd] / 2); }),
                  formel({KHi, KHa}, [&] { return Wert(v[KHi] + v[KHa]); }),
                  formel({KRi, KT}, [&] { return Wert(v[KRi] + v[KT]); }),
                  formel({KA}, [&] { return wurzel(v[KA] / kPi); }),
                  formel({KU}, [&] { return Wert(v[KU] / k2Pi); }),
                  formel({KUa}, [&] { return Wert(v[KUa] / k2Pi); })});
    d.rechne(Kd, {formel({Kr}, [&] { return Wert(2 * v[Kr]); }),
                  formel({KHi, KHa}, [&] { return Wert(2 * (v[KHi] + v[KHa])); }),
                  formel({KRi, KT}, [&] { return Wert(2 * (v[KRi] + v[KT])); }),
                  formel({KA}, [&] { return mal(wurzel(v[KA] / kPi), 2); }),
                  formel({KU}, [&] { return Wert(v[KU] / kPi); }),
                  formel({KUa}, [&] { return Wert(v[KUa] / kPi); })});
    d.rechne(KA, {formel({Kr}, [&] { return Wert(v[Kr] * v[Kr] * kPi); }),
                  formel({KAi, KAr}, [&] { return Wert(v[KAi] + v[KAr]); })});
    // KU and KUa carry the same value, and whichever is known supplies the other.
    d.rechne(KU, {formel({Kr}, [&] { return Wert(k2Pi * v[Kr]); }), formel({KUa}, [&] { return Wert(v[KUa]); })});
    d.rechne(KRi, {formel({Kr, KT}, [&] { return Wert(v[Kr] - v[KT]); }),
                   formel({KAi}, [&] { return wurzel(v[KAi] / kPi); }),
                   formel({KUi}, [&] { return Wert(v[KUi] / k2Pi); })});
    d.rechne(KT, {formel({Kr, KRi}, [&] { return Wert(v[Kr] - v[KRi]); })});
    d.rechne(KUi, {formel({KRi}, [&] { return Wert(k2Pi * v[KRi]); })});
    d.rechne(KUa, {formel({KU}, [&] { return Wert(v[KU]); })});
    d.rechne(KAi, {formel({KRi}, [&] { return Wert(v[KRi] * v[KRi] * kPi); }),
                   formel({KA, KAr}, [&] { return Wert(v[KA] - v[KAr]); })});
    d.rechne(KAr, {formel({KA, KAi}, [&] { return Wert(v[KA] - v[KAi]); })});
    // The chord formula ends at 180 degrees because arcsin ends at 90, while the one with KHa
    // covers the full turn: KHa = 15 and radius 10 give 2 * arccos(-0.5) = 240.
    d.rechne(KAlpha, {formel({KBogen, Kr}, [&] { return Wert(v[KBogen] * 180 / (v[Kr] * kPi)); }),
                      formel({KSehne, Kr}, [&] { return mal(asinB(v[KSehne] / (2 * v[Kr])), kDoppelBogenZuGrad); }),
                      formel({KHa, Kr}, [&] { return mal(acosB((v[Kr] - v[KHa]) / v[Kr]), kDoppelBogenZuGrad); }),
                      formel({KAs, Kr}, [&] { return Wert(v[KAs] / (v[Kr] * v[Kr] * kPi) * 360); })});
    d.rechne(KHi, {formel({Kr, KAlpha}, [&] { return Wert(v[Kr] * cosG(v[KAlpha] / 2)); }),
                   formel({Kr, KHa}, [&] { return Wert(v[Kr] - v[KHa]); })});
    d.rechne(KHa, {formel({Kr, KAlpha}, [&] { return Wert(v[Kr] - v[Kr] * cosG(v[KAlpha] / 2)); }),
                   formel({Kr, KHi}, [&] { return Wert(v[Kr] - v[KHi]); })});
    d.rechne(KBogen, {formel({Kr, KAlpha}, [&] { return Wert(v[Kr] * kPi * v[KAlpha] / 180); })});
    d.rechne(KSehne, {formel({Kr, KAlpha}, [&] { return Wert(2 * v[Kr] * sinG(v[KAlpha] / 2)); })});
    d.rechne(KAs, {formel({KAlpha, Kr}, [&] { return Wert(v[KAlpha] / 360 * kPi * v[Kr] * v[Kr]); }),
                   formel({Kr, KBogen}, [&] { return Wert(v[Kr] * v[KBogen] / 2); })});
    // Sector minus the triangle between the radii and the chord: radius 10 and 90 degrees give 100
    // * (0.7854 - 0.5) = 28.54. Above 180 degrees the sine-cosine product turns negative and adds
    // the triangle instead.
    d.rechne(KAg, {formel({Kr, KAlpha}, [&] {
                     return Wert(v[Kr] * v[Kr] *
                                 (v[KAlpha] * kPi / 360 - sinG(v[KAlpha] / 2) * cosG(v[KAlpha] / 2)));
                   })});
  });
}

// Puts side c on a horizontal base line and the third corner hc above it, then scales and centres
// the figure. Missing values, and an hc greater than b, give no preview.
std::optional<DreieckVorschau> BerechneDreieckVorschau(double b, double c, double hc, double alpha) {
  if (!(b > 0 && c > 0 && hc > 0 && alpha > 0)) return std::nullopt;
  const Wert wurzelP = wurzel(b * b - hc * hc);
  if (!wurzelP) return std::nullopt;
  // p is the distance from the left corner to the foot of the height: b = 5 and hc = 4 give 3. An
  // obtuse alpha puts the foot left of the base, so p is negative.
  const double p = alpha > 90 ? -*wurzelP : *wurzelP;
  // e becomes the full width and k the units per pixel that bring it to 100 pixels. With c = 4 and
  // p = -2 the width is 6 and k is 0.06.
  double e = c, k = 1;
  if (c >= p) {
    e = c;
    k = c / 100;
  }
  if (p > c) {
    e = p;
    k = p / 100;
  }
  if (p < 0) {
    e = c - p;
    k = (c - p) / 100;
  }
  // A figure taller than wide is scaled by its height instead, or it would leave the box.
  if (hc > e) k = hc / 100;
  // Halves to even, as the drawing library rounds.
  const auto R = [](double x) { return int(std::nearbyint(x)); };
  const int C = R(c / k), P = R(p / k), H = R(hc / k);
  // For b = 5, c = 6, hc = 4 the pixel sizes are C = 100, P = 50, H = 67, which gives M = 1, T =
  // 17, Y = 85 and the corners (1, 85), (101, 85), (51, 18). With a negative p the base moves
  // right by that amount, so the overhanging corner starts at the margin.
  int M = (102 - R(e / k)) / 2;
  if (p < 0) M -= P;
  const int T = (102 - H) / 2;
  const int Y = 102 - T;
  return DreieckVorschau{{QPoint(M, Y), QPoint(M + C, Y), QPoint(M + P, Y - H)}};
}

// Without a positive radius there is no scale, so the empty preview is returned and the other
// arguments are ignored.
KreisVorschau BerechneKreisVorschau(double r, double ri, double ha, double s) {
  KreisVorschau k;
  if (!(r > 0)) return k;
  k.kreis = true;
  const double massstab = 2 * r / 100;
  const auto R = [](double x) { return int(std::nearbyint(x)); };
  if (ri > 0) {
    // Radius 10 gives 0.2 units per pixel, so ri = 5 becomes a diameter of 50 and the rectangle
    // runs from 27 to 77.
    const int D = R(2 * ri / massstab);
    const int m = (104 - D) / 2;
    k.innen = QRect(QPoint(m, m), QPoint(104 - m, 104 - m));
  }
  if (ha > 0 && s > 0) {
    // ha is measured upwards from the lowest point of the disc at 102. Radius 10, ha = 5 and s =
    // 17.32 give Y = 77 and a chord from 8 to 96.
    const int Y = 102 - R(ha / massstab);
    const int X1 = (104 - R(s / massstab)) / 2;
    k.sehne1 = QPoint(X1, Y);
    k.sehne2 = QPoint(104 - X1, Y);
  }
  return k;
}
