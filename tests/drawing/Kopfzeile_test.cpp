/*
 * Checks the header line of a printout: how placeholders in its template are filled in, how far
 * the line stretches between the margins, and how it moves when a margin is dragged. Lengths are
 * in millimetres.
 */
#include "drawing/Kopfzeile.h"

#include <gtest/gtest.h>

namespace {

// Some values contain placeholder text themselves, so a second pass over inserted text would
// change the result.
TKopfzeileWerte Werte() {
  TKopfzeileWerte w;
  w.Datum = "14.12.2026";
  w.Zeit = "09:41:05";
  w.Seite = 3;
  w.DateiPfad = "/home/nc/Plan&n&t.nc";
  w.FirmenName = "Dreherei &u";
  w.Benutzer = "meier";
  w.Rechner = "werkstatt";
  return w;
}

TEST(Kopfzeile, ExpandsEachPlaceholderOnceFromLeftToRight) {
  const struct { const char16_t *vorlage, *ergebnis; } faelle[] = {
    {u"&f     Gedruckt: &d &t   Seite &s   Datei: &n",
     u"Dreherei &u     Gedruckt: 14.12.2026 09:41:05   Seite 3   Datei: Plan&n&t.nc"},
    {u"&&d", u"&14.12.2026"},
    {u"&D &x &", u"&D &x &"},
    {u"&p|&u@&r", u"/home/nc/Plan&n&t.nc|meier@werkstatt"},
    {u"ohne Platzhalter", u"ohne Platzhalter"},
  };
  for (const auto& f : faelle)
    EXPECT_EQ(ExpandiereKopfzeile(QString::fromUtf16(f.vorlage), Werte()), QString::fromUtf16(f.ergebnis));
  TKopfzeileWerte w = Werte();
  w.Seite = 0;
  EXPECT_EQ(ExpandiereKopfzeile("Seite &s", w), "Seite 1");
}

TEST(Kopfzeile, LineRunsToTheMarginOrBackToTheOtherOne) {
  // Page width and height, then the left, right, top and bottom margins; the right margin
  // therefore lies at 210 - 20 = 190.
  const TKopfzeileSeite s{210, 297, 10, 20, 15, 25};
  QRectF l(185, 5, 1, 1); // 5 mm left of the right margin
  PasseKopfzeileAn(l, false, 4.5, s);
  EXPECT_EQ(l, QRectF(10, 5, 180, 4.5));
  l = QRectF(100, 5, 1, 1);
  PasseKopfzeileAn(l, false, 4.5, s);
  EXPECT_EQ(l, QRectF(100, 5, 90, 4.5));
  l = QRectF(3, 265, 1, 1);
  PasseKopfzeileAn(l, true, 4.5, s);
  // The lower margin lies at 297 - 25 = 272. Starting just above it, the line runs back to 15, so
  // its length is 257.
  EXPECT_EQ(l, QRectF(3, 15, 4.5, 257));
  EXPECT_EQ(KopfzeileDegree(1), 2700);
  EXPECT_TRUE(KopfzeileSenkrecht(900));
  EXPECT_FALSE(KopfzeileSenkrecht(1800));
}

TEST(Kopfzeile, LineKeepsItsDistanceToTheNearerMargin) {
  const TKopfzeileSeite s{210, 297, 10, 20, 15, 25};
  QRectF unten(10, 280, 180, 5);
  FolgeRaendern(unten, false, 0, 0, 0, -7, s); // bottom margin grows by 7
  EXPECT_EQ(unten.top(), 273);
  QRectF oben(10, 5, 180, 5);
  FolgeRaendern(oben, false, 0, 0, 7, 0, s);
  EXPECT_EQ(oben.top(), 12);
  FolgeRaendern(oben, false, 0, 0, -20, 0, s);
  // 12 - 20 would be negative, so the line stops at the page edge.
  EXPECT_EQ(oben.top(), 0);
  QRectF rand(10, 290, 180, 5);
  FolgeRaendern(rand, false, 0, 0, 0, 10, s); // would leave the page
  // The lowest possible top is 297 - 5 = 292.
  EXPECT_EQ(rand.top(), 292);
}

} // namespace
