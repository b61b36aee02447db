#include "docmanager/PdfSuche.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Five pages, the word on pages 2 and 5 (index 1 and 4), twice on page 2.
TPdfSuche Suche(int* gelesen = nullptr) {
  static const QStringList seiten = {"Deckblatt\nohne", "Welle und welle\nWellenlager", "nichts", "leer",
                                     "Ende: Welle"};
  TPdfSuche s;
  s.SeitenAnzahl = int(seiten.size());
  s.SeitenText = [gelesen](int i) {
    if (gelesen) ++*gelesen;
    return seiten[i];
  };
  return s;
}

}  // namespace

TEST(PdfSuche, DownContinuesAndWraps) {
  int gelesen = 0;
  TPdfSuche s = Suche(&gelesen);
  auto t = s.Suche("welle", 0, true, false, false);
  EXPECT_EQ(t.seite, 1);
  EXPECT_EQ(t.index, 0);
  EXPECT_EQ(gelesen, 2);  // each page read once in a run
  t = s.Suche("welle", 1, true, false, false);
  EXPECT_EQ(t.index, 10);
  t = s.Suche("welle", 1, true, false, false);
  EXPECT_EQ(t.index, 16);  // "Wellenlager"
  t = s.Suche("welle", 1, true, false, false);
  EXPECT_EQ(t.seite, 4);
  t = s.Suche("welle", 4, true, false, false);
  EXPECT_EQ(t.seite, -1);
  EXPECT_TRUE(s.FindDialog1FirstSearch);
  // "Yes": again from the first page.
  EXPECT_EQ(s.Suche("welle", 0, true, false, false).seite, 1);
}

TEST(PdfSuche, OptionsAndUpward) {
  TPdfSuche s = Suche();
  auto t = s.Suche("welle", 1, true, true, true);
  EXPECT_EQ(t.index, 10);  // match case and whole word skip "Welle" and "Wellenlager"
  EXPECT_EQ(s.Suche("Welle", 0, false, false, false).seite, -1);  // up from the first page: nothing
  t = s.Suche("Welle", 4, false, false, false);                  // "Yes": from the last page
  EXPECT_EQ(t.seite, 4);
  t = s.Suche("Welle", 4, false, false, false);
  EXPECT_EQ(t.seite, 1);
  EXPECT_EQ(t.index, 16);  // the last hit of page 2 first
  // Esc between pages ends the run without a hit.
  s.NeuAnfangen();
  s.Abbruch = [] { return true; };
  EXPECT_EQ(s.Suche("Ende", 0, true, false, false).seite, -1);
  EXPECT_TRUE(s.Abgebrochen());

  EXPECT_EQ(QString::number(PdfZoomFuerPixel(1000, 595, 96), 'f', 0), "126");
  EXPECT_EQ(PdfZoomFuerPixel(0, 595, 96), 0);
}
