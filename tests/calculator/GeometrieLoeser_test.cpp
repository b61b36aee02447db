#include "calculator/GeometrieLoeser.h"

#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

namespace {

// Evaluates expressions with bc -l in one run; degrees helpers included.
QList<double> Bc(const QStringList& ausdruecke) {
  QByteArray programm =
      "scale=30\np=4*a(1)\n"
      "define asin(x) { if (x==1) return p/2; if (x==-1) return -p/2; return a(x/sqrt(1-x^2)); }\n"
      "define acos(x) { return p/2 - asin(x); }\n"
      "define sind(g) { return s(g*p/180); }\ndefine cosd(g) { return c(g*p/180); }\n";
  for (const QString& a : ausdruecke) programm += a.toLatin1() + '\n';
  QList<double> werte;
  for (const QByteArray& zeile : FuehreAus("bc", {"-l"}, programm).split('\n'))
    if (!zeile.isEmpty()) werte.append(zeile.toDouble());
  EXPECT_EQ(werte.size(), ausdruecke.size());
  return werte;
}

QString Zahl(double x) { return QString::number(x, 'g', 17); }

// The fields of one page between typings, as the window keeps them.
template <typename Lauf>
struct Seite {
  Lauf stand;
  GeometrieMeldung letzteMeldung = GeometrieMeldung::Keine;

  Lauf& tippe(int feld, double wert) {
    static Lauf lauf;
    lauf = Lauf();
    lauf.werte = stand.werte;
    lauf.gegeben = stand.gegeben;
    lauf.werte[feld] = wert;
    lauf.sender = feld;
    if constexpr (std::is_same_v<Lauf, DreieckLauf>) BerechneDreieck(lauf);
    else BerechneKreis(lauf);
    letzteMeldung = lauf.meldung;
    stand.gegeben = lauf.gegeben;
    stand.berechnet = lauf.berechnet;
    // The window writes every field without a marker, and the Sender's field when it was reset.
    for (size_t i = 0; i < lauf.werte.size(); ++i)
      if (!lauf.gegeben[i] || (lauf.senderSchreiben && int(i) == lauf.sender)) stand.werte[i] = lauf.werte[i];
    if (!lauf.abgebrochen) stand.werte = lauf.werte;
    return lauf;
  }
  double operator[](int i) const { return stand.werte[i]; }
};

}  // namespace

TEST(GeometrieLoeser, DreieckAusDreiSeiten) {
  Seite<DreieckLauf> d;
  d.tippe(Da, 3);
  d.tippe(Db, 4);
  d.tippe(Dc, 5);
  const QList<double> soll = Bc({"acos(0.8)*180/p", "acos(0.6)*180/p", "sqrt(73)/2", "2*4*5*cosd(acos(0.8)*90/p)/9"});
  EXPECT_NEAR(d[DAlpha], soll[0], 1e-9);
  EXPECT_NEAR(d[DBeta], soll[1], 1e-9);
  EXPECT_NEAR(d[DSa], soll[2], 1e-9);
  EXPECT_NEAR(d[DWa], soll[3], 1e-9);
  EXPECT_NEAR(d[DAlpha], 36.8698976458, 1e-9);
  EXPECT_NEAR(d[DWa], 4.2163702136, 1e-9);
  const std::pair<int, double> genau[] = {{DGamma, 90}, {DHa, 4},     {DHb, 3},      {DHc, 2.4},
                                          {DFlaeche, 6}, {DUmfang, 12}, {DRi, 1}, {DRu, 2.5}};
  for (const auto& [groesse, wert] : genau) EXPECT_NEAR(d[groesse], wert, 1e-9) << groesse;
  for (int i = DAlpha; i < kDreieckGroessen; ++i) EXPECT_TRUE(d.stand.berechnet[i]) << i;
}

TEST(GeometrieLoeser, SinussatzUndZweiDreiecke) {
  Seite<DreieckLauf> d;
  d.tippe(Da, 5);
  d.tippe(Db, 7);
  d.tippe(DBeta, 60);
  const QList<double> soll = Bc({"asin(5*sind(60)/7)*180/p", "180-60-asin(5*sind(60)/7)*180/p"});
  EXPECT_NEAR(d[DAlpha], soll[0], 1e-9);
  EXPECT_NEAR(d[DGamma], soll[1], 1e-9);
  EXPECT_NEAR(d[Dc], 8, 1e-9);

  // b < c: the sine rule would fit two triangles, so only what is certain is computed.
  Seite<DreieckLauf> z;
  z.tippe(Db, 5);
  z.tippe(Dc, 7);
  z.tippe(DBeta, 30);
  for (int i = 0; i < kDreieckGroessen; ++i) {
    if (i == DHa || i == DRu || z.stand.gegeben[i]) continue;
    EXPECT_EQ(z[i], 0) << i;
    EXPECT_FALSE(z.stand.berechnet[i]) << i;
  }
  EXPECT_NEAR(z[DHa], 3.5, 1e-12);
  EXPECT_NEAR(z[DRu], 5, 1e-12);
}

TEST(GeometrieLoeser, DreieckEingabeRegeln) {
  Seite<DreieckLauf> d;
  d.tippe(Da, 3);
  d.tippe(Db, 4);
  d.tippe(Dc, 5);
  // A fourth input is refused; the first given field counts as Sender.
  DreieckLauf& vierte = d.tippe(DAlpha, 30);
  EXPECT_EQ(d.letzteMeldung, GeometrieMeldung::Dreieck);
  EXPECT_FALSE(d.stand.gegeben[DAlpha]);
  EXPECT_EQ(vierte.sender, Da);
  EXPECT_NEAR(d[DAlpha], 36.8698976458, 1e-9);

  // Two angles and a side; the third angle is refused as a third angle.
  Seite<DreieckLauf> w;
  w.tippe(DAlpha, 50);
  w.tippe(DBeta, 60);
  EXPECT_NEAR(w[DGamma], 70, 1e-12);  // two angles alone give the third
  w.tippe(DGamma, 70);
  EXPECT_EQ(w.letzteMeldung, GeometrieMeldung::Dreieck);
  EXPECT_FALSE(w.stand.gegeben[DGamma]);
  EXPECT_TRUE(w.stand.berechnet[DGamma]);

  // Out of range: the angle becomes 0 and stays given.
  Seite<DreieckLauf> g;
  DreieckLauf& gross = g.tippe(DAlpha, 200);
  EXPECT_EQ(g[DAlpha], 0);
  EXPECT_TRUE(g.stand.gegeben[DAlpha]);
  EXPECT_TRUE(gross.senderSchreiben);
  g.tippe(DBeta, 100);
  g.tippe(DAlpha, 90);  // 90 + 100 > 180
  EXPECT_EQ(g[DAlpha], 0);

  // 0 typed into a given field clears its marker and leaves the rest as it is.
  const auto vorher = d.stand.werte;
  DreieckLauf& null = d.tippe(Db, 0);
  EXPECT_TRUE(null.abgebrochen);
  EXPECT_FALSE(d.stand.gegeben[Db]);
  EXPECT_TRUE(d.stand.gegeben[Da] && d.stand.gegeben[Dc]);
  for (int i = 0; i < kDreieckGroessen; ++i)
    if (i != Db) {
      EXPECT_EQ(d[i], vorher[i]) << i;
    }
}

// Three sides that form no triangle compute nothing and say which case it is;
// the longest side given first or last makes no difference.
TEST(GeometrieLoeser, SeitenOhneDreieck) {
  struct Fall {
    double a, b, c;
    GeometrieMeldung meldung;
  };
  for (const Fall& f : {Fall{1, 2, 3, GeometrieMeldung::FlachesDreieck}, Fall{3, 1, 2, GeometrieMeldung::FlachesDreieck},
                        Fall{0.1, 0.2, 0.3, GeometrieMeldung::FlachesDreieck}, Fall{1, 2, 5, GeometrieMeldung::KeinDreieck},
                        Fall{5, 2, 1, GeometrieMeldung::KeinDreieck}, Fall{2, 2, 3.999, GeometrieMeldung::Keine}}) {
    Seite<DreieckLauf> d;
    d.tippe(Da, f.a);
    d.tippe(Db, f.b);
    d.tippe(Dc, f.c);
    EXPECT_EQ(d.letzteMeldung, f.meldung) << f.a << " " << f.b << " " << f.c;
    EXPECT_TRUE(d.stand.gegeben[Dc]);
    if (f.meldung == GeometrieMeldung::Keine) continue;
    for (int i = DAlpha; i < kDreieckGroessen; ++i) {
      EXPECT_EQ(d[i], 0) << i;
      EXPECT_FALSE(d.stand.berechnet[i]) << i;
    }
  }
}

TEST(GeometrieLoeser, ZufaelligeDreieckeKommenZurueck) {
  QRandomGenerator zufall(4711);
  QStringList heron;
  QList<std::array<double, 6>> dreiecke;
  for (int n = 0; n < 40; ++n) {
    const double alpha = 10 + zufall.generateDouble() * 100;
    const double beta = 10 + zufall.generateDouble() * (160 - alpha);
    const double gamma = 180 - alpha - beta;
    const double r = 1 + zufall.generateDouble() * 50;
    const auto seite = [&](double w) { return 2 * r * std::sin(w * M_PI / 180); };
    dreiecke.append({seite(alpha), seite(beta), seite(gamma), alpha, beta, gamma});
    const QString a = Zahl(seite(alpha)), b = Zahl(seite(beta)), c = Zahl(seite(gamma));
    heron.append(QStringLiteral("u=(%1+%2+%3)/2; sqrt(u*(u-%1)*(u-%2)*(u-%3))").arg(a, b, c));
  }
  const QList<double> flaechen = Bc(heron);
  for (qsizetype n = 0; n < dreiecke.size(); ++n) {
    const auto& t = dreiecke[n];
    // SSS, SAS (b, c, alpha), ASA (alpha, beta, c), SSA (a, b, beta with a <= b).
    std::vector<std::vector<int>> eingaben = {{Da, Db, Dc}, {Db, Dc, DAlpha}, {DAlpha, DBeta, Dc}};
    if (t[Da] <= t[Db]) eingaben.push_back({Da, Db, DBeta});
    for (const auto& eingabe : eingaben) {
      Seite<DreieckLauf> d;
      for (int f : eingabe) d.tippe(f, t[f]);
      for (int i = Da; i <= DGamma; ++i) EXPECT_NEAR(d[i], t[i], 1e-9) << "Dreieck " << n << " Groesse " << i;
      if (eingabe[0] == Da && eingabe.size() == 3 && eingabe[2] == Dc) {
        EXPECT_NEAR(d[DFlaeche], flaechen[n], 1e-9 * std::max(1.0, flaechen[n])) << n;
      }
    }
  }
}

TEST(GeometrieLoeser, KreisRingUndAbschnitt) {
  Seite<KreisLauf> k;
  k.tippe(Kr, 10);
  EXPECT_NEAR(k[Kd], 20, 1e-12);
  EXPECT_NEAR(k[KA], 314.159265359, 1e-9);
  EXPECT_NEAR(k[KU], 62.8318530718, 1e-9);
  k.tippe(KAlpha, 90);
  const QList<double> soll = Bc({"10*cosd(45)", "10-10*cosd(45)", "10*p*90/180", "20*sind(45)", "90/360*p*100",
                                 "100*(90*p/360-sind(45)*cosd(45))"});
  const int felder[] = {KHi, KHa, KBogen, KSehne, KAs, KAg};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(k[felder[i]], soll[i], 1e-9) << felder[i];
  EXPECT_NEAR(k[KAg], 28.5398163397, 1e-9);

  // d after r replaces r.
  k.tippe(Kd, 30);
  EXPECT_FALSE(k.stand.gegeben[Kr]);
  EXPECT_NEAR(k[Kr], 15, 1e-12);

  // With ri and t given, r can only be ri + t.
  Seite<KreisLauf> ring;
  ring.tippe(KRi, 4);
  ring.tippe(KT, 2);
  EXPECT_NEAR(ring[Kr], 6, 1e-12);
  for (double typed : {9.0, 0.0}) {
    KreisLauf& lauf = ring.tippe(Kr, typed);
    EXPECT_EQ(ring.letzteMeldung, GeometrieMeldung::Kreis) << typed;
    EXPECT_EQ(lauf.sender, KRi);
    EXPECT_FALSE(ring.stand.gegeben[Kr]);
    EXPECT_NEAR(ring[Kr], 6, 1e-12);
  }
  // A chord longer than the diameter gives no angle, and no "nan".
  Seite<KreisLauf> sehne;
  sehne.tippe(Kr, 1);
  sehne.tippe(KSehne, 5);
  EXPECT_EQ(sehne[KAlpha], 0);
  EXPECT_FALSE(sehne.stand.berechnet[KAlpha]);
  for (double w : sehne.stand.werte) EXPECT_TRUE(std::isfinite(w));
  // 360 degrees and more are no centre angle.
  sehne.tippe(KAlpha, 360);
  EXPECT_EQ(sehne[KAlpha], 0);
}

TEST(GeometrieLoeser, Vorschauen) {
  const auto dreieck = BerechneDreieckVorschau(4, 5, 2.4, 36.87);
  ASSERT_TRUE(dreieck);
  EXPECT_EQ(dreieck->ecken[0], QPoint(1, 75));
  EXPECT_EQ(dreieck->ecken[1], QPoint(101, 75));
  EXPECT_EQ(dreieck->ecken[2], QPoint(65, 27));
  const auto stumpf = BerechneDreieckVorschau(3, 5, 2.6, 120);
  ASSERT_TRUE(stumpf);
  EXPECT_EQ(stumpf->ecken[0], QPoint(24, 71));
  EXPECT_EQ(stumpf->ecken[1], QPoint(101, 71));
  EXPECT_EQ(stumpf->ecken[2], QPoint(1, 31));
  EXPECT_FALSE(BerechneDreieckVorschau(4, 5, 0, 36.87));
  EXPECT_FALSE(BerechneDreieckVorschau(2, 5, 2.4, 36.87));  // height beyond the side: no root

  const KreisVorschau ring = BerechneKreisVorschau(10, 5, 0, 0);
  EXPECT_TRUE(ring.kreis);
  ASSERT_TRUE(ring.innen);
  EXPECT_EQ(ring.innen->topLeft(), QPoint(27, 27));
  EXPECT_EQ(ring.innen->bottomRight(), QPoint(77, 77));
  EXPECT_FALSE(ring.sehne1);
  const KreisVorschau abschnitt = BerechneKreisVorschau(10, 0, 2.93, 14.14);
  ASSERT_TRUE(abschnitt.sehne1);
  EXPECT_EQ(*abschnitt.sehne1, QPoint(16, 87));
  EXPECT_EQ(abschnitt.sehne2, QPoint(88, 87));
  EXPECT_FALSE(BerechneKreisVorschau(0, 5, 1, 1).kreis);
}
