#include "app/EinstellungsSeite.h"

#include "platform/ProgPfad.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

namespace {

class EinstellungsSeiteTest : public MilloraTest {
protected:
  // Settings whose folders are absolute already, as after reading a file.
  MachineSettings gelesen() {
    MachineSettings e;
    for (QString* p : {&e.F.DatenPfadO, &e.F.DatenPfadOSave, &e.F.DatenPfadS, &e.F.DatenPfadSSave, &e.F.DokuPfad,
                       &e.F.DokuPfadSave, &e.F.OrdnerUeberwUPfad, &e.F.OrdnerUeberwUPfadSave, &e.F.OrdnerUeberwVPfad,
                       &e.F.OrdnerUeberwVPfadSave})
      *p = pfad("Daten");
    return e;
  }
};

TEST_F(EinstellungsSeiteTest, ThePageGivesBackWhatItShowed) {
  MachineSettings e = gelesen();
  e.P.BaudRateValue = 19200;
  e.P.ProtokollMode = pkmLSV2_H;
  e.P.LSV2BlockEndeMitZeilenende = false;
  e.P.EnableDTROnOpen = true;
  e.P.KermitTimeoutSend = 9000;
  e.U.BeimEmpfVon = QStringLiteral(" G1 ");
  e.U.FilterEmpfangSuchen = QStringLiteral("A\u00a6B");
  e.U.FilterEmpfangAktiv = true;
  e.F.EmpfangKonvertierenTyp = -1;
  e.F.OrdnerUeberwDann = 2;
  e.C.DatenFarbigF = false;
  TSeitenWerte w = EinstellungenZuSeite(e);
  MachineSettings zurueck = e;
  ASSERT_FALSE(SeiteZuEinstellungen(w, zurueck));
  EXPECT_EQ(zurueck, e);
}

TEST_F(EinstellungsSeiteTest, KermitTimesShowInSecondsAndAreStoredInMilliseconds) {
  MachineSettings e = gelesen();
  e.P.KermitTimeoutSend = 7500;
  TSeitenWerte w = EinstellungenZuSeite(e);
  EXPECT_EQ(w.text("ComboBoxKST"), "7");
  ASSERT_FALSE(SeiteZuEinstellungen(w, e));
  EXPECT_EQ(e.P.KermitTimeoutSend, 7000);
}

TEST_F(EinstellungsSeiteTest, AComboWithoutMatchingItemKeepsTheValueItHeld) {
  MachineSettings e = gelesen();
  e.P.BaudRateValue = 1000;
  e.P.KermitPacketSizeSend = 95;
  TSeitenWerte w = EinstellungenZuSeite(e);
  // The page shows no item for these: its text is empty.
  w.Text[QStringLiteral("ComboBoxBR")] = QString();
  w.Text[QStringLiteral("ComboBoxKSB")] = QString();
  ASSERT_FALSE(SeiteZuEinstellungen(w, e));
  EXPECT_EQ(e.P.BaudRateValue, 1000u);
  EXPECT_EQ(e.P.KermitPacketSizeSend, 95);
}

TEST_F(EinstellungsSeiteTest, EmptyAndShortValuesAreCompletedAndShown) {
  MachineSettings e = gelesen();
  TSeitenWerte w = EinstellungenZuSeite(e);
  w.Text[QStringLiteral("EditUZE")] = QString();
  w.Text[QStringLiteral("EditZE")] = QString();
  w.Text[QStringLiteral("EditOrdnerUeberwAlleXSec")] = QStringLiteral("2");
  w.Text[QStringLiteral("EditDPO")] = QStringLiteral("CNC-Dateien\\");
  w.Text[QStringLiteral("EditSV1")] = QStringLiteral("TNC:\\NC\\");
  // A filter without search text cannot stay on.
  w.Text[QStringLiteral("EditFES")] = QString();
  w.Haken[QStringLiteral("CheckBoxFE")] = true;
  ASSERT_FALSE(SeiteZuEinstellungen(w, e));
  EXPECT_EQ(e.U.DateinameUZErsetzen, "_");
  EXPECT_EQ(w.text("EditUZE"), "_");
  EXPECT_EQ(e.U.ZeilenEnde, "$0D$0A");
  EXPECT_EQ(w.text("EditZE"), "$0D$0A");
  EXPECT_EQ(e.F.OrdnerUeberwAlleXSec, 5);
  EXPECT_EQ(w.text("EditOrdnerUeberwAlleXSec"), "5");
  EXPECT_EQ(w.text("EditDPO"), "CNC-Dateien");
  EXPECT_EQ(e.F.DatenPfadO, ProgPfad() + "CNC-Dateien");
  EXPECT_EQ(e.F.DatenPfadOSave, e.F.DatenPfadO);
  EXPECT_EQ(e.U.RemoteSendeVerzeichnis1, "TNC:\\NC");
  EXPECT_FALSE(w.haken("CheckBoxFE"));
  EXPECT_FALSE(e.U.FilterEmpfangAktiv);
}

TEST_F(EinstellungsSeiteTest, ARefusedValueNamesItsFieldAndChangesNothing) {
  const struct {
    const char* feld;
    const char* text;
    const char* bezeichnung;
  } faelle[] = {
      {"EditLB", "-1", "Lese-Buffer"},
      {"EditSZ", "70000", "Max. Schreib-Zeit"},
      {"EditLS", "65536", "Lese-Wiederholrate"},
      {"EditCTST", "3000000", "CTS/ XOFF Sende-Timeout"},
      {"EditSV", "99999999999", "Sende-Verz\u00f6gerung"},
      {"EditMfErkPBegin", "-5", "Prog. Beginn"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.feld);
    const MachineSettings vorher = gelesen();
    MachineSettings e = vorher;
    TSeitenWerte w = EinstellungenZuSeite(e);
    w.Text[QStringLiteral("ComboBoxBR")] = QStringLiteral("4800");  // taken before the bad field
    w.Text[QLatin1String(f.feld)] = QLatin1String(f.text);
    const auto fehler = SeiteZuEinstellungen(w, e);
    ASSERT_TRUE(fehler);
    EXPECT_EQ(fehler->Feld, f.feld);
    EXPECT_EQ(fehler->Bezeichnung, QString::fromUtf8(f.bezeichnung));
    EXPECT_EQ(fehler->Wert, f.text);
    EXPECT_EQ(e, vorher);
  }
}

TEST(EinstellungsSeite, WheelTurnsScrollByLinePageOrToTheEnd) {
  const struct {
    bool shift, strg, alt;
    bool waagerecht;
    TRadScroll::Art schritt;
    int anzahl;
  } faelle[] = {
      {false, false, false, false, TRadScroll::Zeile, 3},
      {true, false, false, true, TRadScroll::Seite, 1},
      {false, true, false, false, TRadScroll::Seite, 1},
      {false, false, true, false, TRadScroll::Ende, 1},
      {true, true, true, true, TRadScroll::Seite, 1},  // Shift wins
  };
  for (const auto& f : faelle) {
    const TRadScroll r = RadScroll(false, f.shift, f.strg, f.alt);
    EXPECT_EQ(r.Waagerecht, f.waagerecht);
    EXPECT_EQ(r.Schritt, f.schritt);
    EXPECT_EQ(r.Anzahl, f.anzahl);
    EXPECT_FALSE(r.Vorwaerts);
  }
  EXPECT_TRUE(RadScroll(true, false, false, false).Vorwaerts);
}

}  // namespace
