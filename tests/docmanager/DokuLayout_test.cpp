#include "docmanager/DokuLayout.h"

#include <gtest/gtest.h>

TEST(DokuLayout, VorschauBreiteNieUnter290NochUnterDemNoetigen) {
  EXPECT_EQ(PanelErgVorBreite(865, 50), 433);
  EXPECT_EQ(PanelErgVorBreite(600, 10), 290);
  EXPECT_EQ(PanelErgVorBreite(1000, 0), 290);
  EXPECT_EQ(PanelErgVorBreite(865, 50, 536), 536);  // a text preview's controls
  EXPECT_EQ(PanelErgVorBreite(1600, 50, 536), 800);
  EXPECT_EQ(PanelErgVorBreite(600, 10, 100), 290);
}

TEST(DokuLayout, ObererBereichLaesstDemBaum105) {
  struct {
    int lo;
    double prozent;
    int h;
  } faelle[] = {
      {605, 60, 360},  // the plain percentage
      {605, 5, 105},   // at least 105 itself
      {605, 99, 495},  // 105 and the splitter stay below
      {300, 60, 177},  // small pane
  };
  for (const auto& f : faelle) EXPECT_EQ(PanelPVT1Hoehe(f.lo, f.prozent), f.h) << f.lo << " " << f.prozent;
}

TEST(DokuLayout, ZuordnungslisteGibtDerOrdnerliste80UndWaechstZurueck) {
  // L folder list, B assignment list, P panel, S the height the user chose.
  EXPECT_EQ(TabelleB1HoeheNachPruefung(40, 150, 195, 150), 110);   // folder list too small
  EXPECT_EQ(TabelleB1HoeheNachPruefung(80, 110, 195, 150), -1);    // exactly the minimum: leave
  EXPECT_EQ(TabelleB1HoeheNachPruefung(300, 110, 415, 150), 150);  // room again: back to S
  EXPECT_EQ(TabelleB1HoeheNachPruefung(100, 110, 215, 150), 130);  // some room: grows by it
  EXPECT_EQ(TabelleB1HoeheNachPruefung(200, 150, 355, 150), -1);   // already at S
  // With a header row above the folder list, the list itself keeps its 80.
  EXPECT_EQ(TabelleB1HoeheNachPruefung(40, 150, 219, 150, 24), 110);
}

TEST(DokuLayout, FensterGroesseText) {
  EXPECT_EQ(FensterGroesseText(600, 400), QStringLiteral("Fenster Breite: 600 px  H\u00f6he: 400 px"));
}
