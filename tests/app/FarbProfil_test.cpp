#include "app/FarbProfil.h"
#include "editor/SynEditTypen.h"
#include "platform/MemIniFile.h"

#include <gtest/gtest.h>

namespace {

TMemIniFile ini(const QStringList& zeilen) {
  TMemIniFile i;
  i.SetStrings(zeilen);
  return i;
}

TEST(FarbProfil, ColourTextsRoundTripInTheStoredForms) {
  struct Fall {
    TColor farbe;
    const char* text;
  } faelle[] = {
      {clBlack, "clBlack"}, {clRed, "clRed"}, {0x00C0C0C0, "clSilver"},
      {0x00FFFF93, "$00FFFF93"}, {0x0000FF80, "$0000FF80"}, {0xFF00000F, "clBtnFace"},
  };
  for (const Fall& f : faelle) {
    EXPECT_EQ(FarbeZuText(f.farbe), QLatin1String(f.text));
    EXPECT_EQ(TextZuFarbe(QLatin1String(f.text)), f.farbe) << f.text;
  }
  EXPECT_EQ(TextZuFarbe("CLRED"), clRed);
  EXPECT_EQ(TextZuFarbe("255"), clRed);
  EXPECT_EQ(TextZuFarbe("$00ff0000"), clBlue);
  EXPECT_EQ(TextZuFarbe("-16777201"), 0xFF00000Fu);
  for (const char* schlecht : {"", "Rot", "$", "$00GG0000", "99999999999"})
    EXPECT_FALSE(TextZuFarbe(QLatin1String(schlecht)).has_value()) << schlecht;
}

TEST(FarbProfil, MissingColourKeysTakeTheStandardColoursSoTheEditorStaysReadable) {
  const TFarbProfil standard = StandardFarbProfil();
  // No colour section at all, as in a hand-made or trimmed settings file.
  TFarbProfil p;
  p.ZFarben.fill(clBlack);
  p.ZFarbenZeichenfolge.fill(clWhite);
  p.ZFarbenHV = 0x00123456;
  EXPECT_FALSE(LeseFarbProfil(ini({}), p).has_value());
  for (int c = 0; c < 256; ++c)
    if (c != ' ') EXPECT_EQ(p.ZFarben[c], standard.ZFarben[c]) << c;
  EXPECT_EQ(p.ZFarben[fkHintergrund], clWhite);
  EXPECT_NE(p.ZFarben['N'], p.ZFarben[fkHintergrund]);
  EXPECT_EQ(p.ZFarben[138], clRed);
  for (int i = 1; i <= kAnzahlZeichenfolgen; ++i) EXPECT_EQ(p.ZFarbenZeichenfolge[i], standard.ZFarbenZeichenfolge[i]);
  EXPECT_EQ(p.ZFarbenHV, 0x00123456u);
  EXPECT_EQ(p.Groese, "9");
  EXPECT_TRUE(p.Fett);

  // Keys that are there keep their colour; only the missing ones are filled in.
  TFarbProfil teil;
  EXPECT_FALSE(LeseFarbProfil(ini({"[Farben-Bearbeiten]", "Farbe-22=clYellow", "Farbe-78=clMaroon"}), teil).has_value());
  EXPECT_EQ(teil.ZFarben[fkHintergrund], clYellow);
  EXPECT_EQ(teil.ZFarben['N'], clMaroon);
  EXPECT_EQ(teil.ZFarben['0'], standard.ZFarben['0']);
  EXPECT_EQ(teil.ZFarben[fkKommentar], standard.ZFarben[fkKommentar]);
}

TEST(FarbProfil, BlankTakesTheColourOfAAndDollarSharesTheMarkerColour) {
  TFarbProfil p = StandardFarbProfil();
  p.ZFarben['A'] = clGreen;
  p.ZFarben[' '] = clBlue;  // ignored: the blank follows "A"
  p.ZFarben['$'] = clBlue;
  p.ZFarben[138] = 0x00FF00FF;
  p.Zeichenfolge[1] = QStringLiteral(" G0 ");
  p.Zeichenfolge[20] = QStringLiteral("M30");
  p.ZFarbenZeichenfolge[20] = 0x00ABCDEF;
  p.Groese = QStringLiteral("12");
  p.Fett = false;
  TMemIniFile datei;
  SchreibeFarbProfil(datei, p);
  EXPECT_EQ(datei.ReadString("Farben-Bearbeiten", "Farbe-36", ""), "clFuchsia");
  EXPECT_EQ(datei.ReadString("Farben-Zeichenfolge", "Text-1", ""), "LEHR G0 LEHR");
  // One key per code, then the background: the second "$" write reuses its key.
  const QStringList keys = datei.ReadSection("Farben-Bearbeiten");
  ASSERT_EQ(keys.size(), 257);
  EXPECT_EQ(keys.last(), "Farbe-HV");

  TFarbProfil gelesen = StandardFarbProfil();
  ASSERT_FALSE(LeseFarbProfil(datei, gelesen).has_value());
  EXPECT_EQ(gelesen.ZFarben[' '], clGreen);
  EXPECT_EQ(gelesen.ZFarben['$'], 0x00FF00FFu);
  EXPECT_EQ(gelesen.ZFarben[138], 0x00FF00FFu);
  EXPECT_EQ(gelesen.Zeichenfolge[1], " G0 ");
  EXPECT_EQ(gelesen.Zeichenfolge[20], "M30");
  EXPECT_EQ(gelesen.ZFarbenZeichenfolge[20], 0x00ABCDEFu);
  EXPECT_EQ(gelesen.Groese, "12");
  EXPECT_FALSE(gelesen.Fett);
}

TEST(FarbProfil, ABadColourTextStopsReadingAtItsKey) {
  TFarbProfil p = StandardFarbProfil();
  const auto fehler = LeseFarbProfil(
      ini({"[Farben-Bearbeiten]", "Farbe-0=clRed", "Farbe-1=Blau", "Farbe-2=clRed"}), p);
  ASSERT_TRUE(fehler.has_value());
  EXPECT_EQ(*fehler, "Farbe-1");
  EXPECT_EQ(p.ZFarben[0], clRed);                       // moved before the fault
  EXPECT_EQ(p.ZFarben[2], StandardFarbProfil().ZFarben[2]);  // never reached
}

TEST(FarbProfil, FarbenZuweisenSpreadsTheClassColours) {
  std::array<TProfilFarbe, 256> z = StandardFarbProfil().ZFarben;
  z[fkSteuerzeichen] = 0x00000001;
  z[fkSonstige] = 0x00000002;
  z[fkZahlen] = 0x00000003;
  z[fkKomma] = 0x00000004;
  z['B'] = 0x00000005;
  z[fkHintergrund] = 0x00000006;
  FarbenZuweisen(z);
  EXPECT_EQ(z['$'], 1u);
  EXPECT_EQ(z[138], 1u);
  EXPECT_EQ(z[';'], 2u);
  EXPECT_EQ(z['~'], 2u);
  EXPECT_EQ(z[200], 2u);
  EXPECT_EQ(z['7'], 3u);
  EXPECT_EQ(z[','], 4u);
  EXPECT_EQ(z['b'], 5u);
  EXPECT_EQ(z[' '], z['A']);
  EXPECT_EQ(z[fkHintergrund], 6u);  // codes below 32 stay the class colours
}

TEST(FarbProfil, ListsAlternateValueAndRemarkAndLeaveRowsBeyondTwentyAlone) {
  TAuswahlListen l;
  l.Liste[0][1] = {QStringLiteral("G01"), QStringLiteral("Gerade")};
  l.Liste[2][20] = {QStringLiteral("M30"), QString()};
  TMemIniFile datei;
  SchreibeAuswahlListen(datei, l);
  const QStringList keys = datei.ReadSection("Listen-Funktionen");
  ASSERT_EQ(keys.size(), 120);
  EXPECT_EQ(keys.mid(0, 3), QStringList({"Liste1-Wert-1", "Liste1-Bem-1", "Liste1-Wert-2"}));
  EXPECT_EQ(keys.last(), "Liste3-Bem-20");

  datei.WriteString("Listen-Funktionen", "Liste1-Wert-21", "X");
  TAuswahlListen gelesen;
  gelesen.Liste[1][5].Wert = QStringLiteral("alt");
  LeseAuswahlListen(datei, gelesen);
  EXPECT_EQ(gelesen, l);
}

}  // namespace
