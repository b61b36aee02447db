/*
 * Checks the printer service and the free functions built on it: paper lists, page metrics,
 * margins, orientation choice and number key filters. A fake service supplies fixed raw data,
 * which the functions turn into list entries and millimetres, so the expected values do not depend
 * on installed printers. The last test alone asks the real Qt service, and therefore checks just
 * what holds on any machine.
 */
#include "drawing/DruckerDienst.h"

#include <gtest/gtest.h>

namespace {

class FakeDrucker final : public TDruckerDienst {
public:
  QStringList Drucker() const override { return {"Laser", "Etiketten"}; }
  QString StandardDrucker() const override { return "Laser"; }
  QList<TPapier> Papiere(const QString& d) const override {
    // The trailing blank in "A4 " is deliberate input, since the list entry is expected without
    // it. The fractions of Letter test rounding: 215.9 x 279.4 must show as 216x279.
    if (d == "Laser") return {{"A4 ", 9, {210, 297}}, {"Letter", 1, {215.9, 279.4}}};
    return {{"Etikett", 300, {}}};
  }
  QList<TPapierquelle> Papierquellen(const QString& d) const override {
    return d == "Laser" ? QList<TPapierquelle>{{"Fach 1", 1}, {"Manuell", 4}} : QList<TPapierquelle>{};
  }
  TDruckerRohmetrik Metrik(const QString&, int) const override {
    // A4 at 600 dpi with 4 mm left/right and 5 mm top/bottom unprintable.
    return {600, 600, 4960, 7016, 4960 - 2 * 94, 7016 - 2 * 118};
  }
};

TEST(DruckerDienst, PaperListCarriesWindowsCodes) {
  FakeDrucker f;
  const QList<TPapierquelle> liste = LesePapierformate(f, "Laser");
  // Two papers plus the fixed first entry "Wie im Drucker" and the closing entry for a
  // user-defined size make four.
  ASSERT_EQ(liste.size(), 4);
  EXPECT_EQ(liste[0].Name, "Wie im Drucker");
  EXPECT_EQ(liste[1].Name, "A4\t 210x297mm\t    Nr.9");
  EXPECT_EQ(liste[2].Name, "Letter\t 216x279mm\t    Nr.1");
  EXPECT_EQ(liste[3].Nummer, BenutzerPapierCode);
  EXPECT_EQ(PapierEintragMitCode(liste, 1), 2);
  // A code the new printer lacks selects "Wie im Drucker".
  const QList<TPapierquelle> etiketten = LesePapierformate(f, "Etiketten");
  EXPECT_EQ(etiketten[1].Name, "Etikett");
  EXPECT_EQ(PapierEintragMitCode(etiketten, 9), 0);
}

TEST(DruckerDienst, MetricsFollowTheOrientation) {
  FakeDrucker f;
  // 4960 px at 600 dpi are 209.97 mm and must come out as 210. The left edge of 94 px gives 94 *
  // 25.4 / 600 = 3.98 mm.
  const TDruckerMetrik hoch = BerechneDruckerMetrik(f.Metrik("Laser", 9), false);
  EXPECT_EQ(hoch.PrinterPageWidthMM, 210);
  EXPECT_EQ(hoch.PrinterPageHeightMM, 297);
  EXPECT_NEAR(hoch.PrinterLeftMM, 3.98, 0.01);
  EXPECT_NEAR(hoch.PrinterTopMM, 5.0, 0.01);
  const TDruckerMetrik quer = BerechneDruckerMetrik(f.Metrik("Laser", 9), true);
  EXPECT_EQ(quer.PrinterPageWidthMM, 297);
  EXPECT_EQ(quer.PrinterLeftMM, hoch.PrinterTopMM);
  EXPECT_EQ(quer.PrinterPageWidth, 7016);
}

TEST(DruckerDienst, OrientationAndMargins) {
  const TRaender r{10, 15, 20, 25};
  EXPECT_EQ(TauscheRaender(TauscheRaender(r)), r); // Hoch -> Quer -> Hoch
  EXPECT_EQ(TauscheRaender(r), (TRaender{15, 10, 25, 20}));

  // Automatic choice overrides quer: a drawing is upright when it is higher than wide, so 700 x
  // 700 stays landscape, and text is upright. Without automatic the result is simply the opposite
  // of quer.
  const struct { bool text, automatisch, quer; int w, h; bool hoch; } faelle[] = {
    {false, true, false, 800, 600, false}, {false, true, false, 700, 700, false},
    {false, true, true, 600, 800, true},   {true, true, true, 0, 0, true},
    {true, false, true, 0, 0, false},      {false, false, false, 800, 600, true},
  };
  for (const auto& f : faelle)
    EXPECT_EQ(GetAutoPapierformat(f.text, f.automatisch, f.quer, f.w, f.h), f.hoch) << f.w << "x" << f.h;

  FakeDrucker f;
  const TDruckerMetrik m = BerechneDruckerMetrik(f.Metrik("Laser", 9), false);
  // Left 100 and right 110 use up the whole 210 mm width, so both fall back to the unprintable
  // edge, while top and bottom stay.
  EXPECT_EQ(PasseRaenderAn({100, 15, 110, 25}, m, 210, 297, false), (TRaender{m.PrinterLeftMM, 15, m.PrinterLeftMM, 25}));
  EXPECT_EQ(PasseRaenderAn({1, 2, 20, 25}, m, 210, 297, true), (TRaender{m.PrinterLeftMM, m.PrinterTopMM, 20, 25}));
}

TEST(DruckerDienst, NumberKeyFilters) {
  using F = TZahlFilter;
  EXPECT_EQ(FilterZahlTaste(u',', F::Positiv), QChar(u'.'));
  EXPECT_EQ(FilterZahlTaste(u',', F::MitVorzeichen), QChar(u'.'));
  EXPECT_FALSE(FilterZahlTaste(u'-', F::Positiv));    // Edit7
  EXPECT_EQ(FilterZahlTaste(u'-', F::MitVorzeichen), QChar(u'-')); // Edit1
  EXPECT_EQ(FilterZahlTaste(u'-', F::Ganzzahl), QChar(u'-'));
  EXPECT_FALSE(FilterZahlTaste(u'.', F::Ganzzahl));
  EXPECT_FALSE(FilterZahlTaste(u'a', F::MitVorzeichen));
  EXPECT_FALSE(FilterZahlTaste(u'\r', F::Positiv));
  // Control code 22 is what Ctrl+V delivers as a character, so pasting must pass the filter
  // although Return does not.
  EXPECT_EQ(FilterZahlTaste(QChar(22), F::Positiv), QChar(22));
}

TEST(DruckerDienst, QtServiceAlwaysOffersAPrinter) {
  const auto d = ErzeugeQtDruckerDienst();
  const QStringList namen = d->Drucker();
  ASSERT_FALSE(namen.isEmpty());
  EXPECT_TRUE(namen.contains(d->StandardDrucker()));
  const QList<TPapier> papiere = d->Papiere(namen.first());
  ASSERT_FALSE(papiere.isEmpty());
  const TDruckerRohmetrik m = d->Metrik(namen.first(), 9);
  EXPECT_GT(m.DpiX, 0);
  EXPECT_GE(m.BreitePx, m.DruckbarBreitePx);
}

} // namespace
