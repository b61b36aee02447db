/*
 * Checks how the calculator's options travel through an INI file and where a stored window
 * position may end up. One RechnerOptionen goes through SchreibeRechnerOptionen and UpdateFile,
 * and the bytes on disk are then read by Python before LeseRechnerOptionen reads them back.
 * Unreadable values have to fall back to defaults one by one. The position cases need no file.
 */
#include "calculator/RechnerOptionen.h"

#include "platform/MemIniFile.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

using RechnerOptionenTest = MilloraTest;

// Python's configparser reads the file as the Windows program's users expect it.
TEST_F(RechnerOptionenTest, DateiInFesterReihenfolgeUndCp1252) {
  TMemIniFile ini(pfad("TaschenRechner.INI"));
  RechnerOptionen o;
  o.PosX = -20;
  o.Stellen = 11;
  o.WEFaktor = 0.5;
  o.BerechnungTyp = 5;
  SchreibeRechnerOptionen(ini, o);
  ASSERT_TRUE(ini.UpdateFile());
  const QByteArray roh = LeseDatei(pfad("TaschenRechner.INI"));
  // The literal is split after \xdf because a hex escape takes in every hex digit that follows, so
  // the e would otherwise become part of it.
  EXPECT_TRUE(roh.contains("Auto-Gr\xf6\xdf" "e=1\r\n"));
  EXPECT_TRUE(roh.contains("WEEinheit2=\x80\r\n"));
  const QByteArray skript =
      "import configparser,sys\n"
      "c=configparser.ConfigParser(); c.optionxform=str\n"
      "c.read(sys.argv[1], encoding='cp1252')\n"
      "for k,v in c['T-Rechner Optionen'].items(): print(k+'='+v)\n";
  const QString gelesen =
      QString::fromUtf8(FuehreAus("/usr/bin/python3", {"-c", QString::fromUtf8(skript), pfad("TaschenRechner.INI")}));
  EXPECT_EQ(gelesen,
            "Pos-Merken=1\nAuto-Größe=1\nVordergrund=1\nKurz-Hinweis=1\nPos-X=-20\nPos-Y=150\nStellen=11\n"
            "Stellen Dreieck=2\nBerechnung Typ=5\nWEFaktor=0.5\nWEEinheit1=DM\nWEEinheit2=€\n"
            "Geometrieberechnungen=1\nSpezialberechnungen=0\n");

  // No visible page keeps the stored one.
  o.BerechnungTyp = 0;
  // ini still holds the 5 from the first write, so a 0 here must leave that entry alone.
  SchreibeRechnerOptionen(ini, o);
  EXPECT_EQ(LeseRechnerOptionen(ini).BerechnungTyp, 5);
  const RechnerOptionen zurueck = LeseRechnerOptionen(ini);
  EXPECT_EQ(zurueck.PosX, -20);
  EXPECT_EQ(zurueck.Stellen, 11);
  EXPECT_EQ(zurueck.WEFaktor, 0.5);
  EXPECT_EQ(zurueck.WEEinheit2, "€");
}

TEST_F(RechnerOptionenTest, UnlesbareWerteGebenDieVorgabe) {
  TMemIniFile ini(pfad("x.INI"));
  ini.SetStrings({"[T-Rechner Optionen]", "Pos-X=abc", "Pos-Y=7", "Stellen=12", "Stellen Dreieck=-1",
                  "WEFaktor=0", "Vordergrund=0", "Kurz-Hinweis=ja"});
  RechnerOptionen vorgabe;
  vorgabe.WEEinheit1 = "EUR";
  const RechnerOptionen o = LeseRechnerOptionen(ini, vorgabe);
  // Each bad value falls back by itself: Pos-X=abc gives 200 while Pos-Y=7 is kept. Stellen=12
  // gives 0, although 11 is accepted above.
  EXPECT_EQ(o.PosX, 200);
  EXPECT_EQ(o.PosY, 7);
  EXPECT_EQ(o.Stellen, 0);
  EXPECT_EQ(o.StellenDreieck, 2);
  EXPECT_EQ(o.WEFaktor, 1.95583);
  // The key is missing from the file, so the text comes from the defaults passed in.
  EXPECT_EQ(o.WEEinheit1, "EUR");
  EXPECT_FALSE(o.Vordergrund);
  EXPECT_TRUE(o.KurzHinweis);
  ini.SetStrings({"[T-Rechner Optionen]", "Stellen Dreieck=16", "WEFaktor=2.5"});
  EXPECT_EQ(LeseRechnerOptionen(ini).StellenDreieck, 16);
  EXPECT_EQ(LeseRechnerOptionen(ini).WEFaktor, 2.5);
}

TEST(RechnerPosition, FuenfzigPixelBleibenAufDemDesktop) {
  // Two monitors side by side: 0..1919 and 1920..3199, both 0..1079 high.
  const QRect links(0, 0, 1920, 1080), rechts(1920, 0, 1280, 1080);
  struct Fall {
    QPoint pos;
    QRect monitor;
    QPoint soll;
  };
  const Fall faelle[] = {
      {{200, 150}, links, {200, 150}},
      {{3150, 150}, rechts, {3150, 150}},    // 50 pixels still on the desktop
      {{3151, 150}, rechts, {1920, 150}},
      {{-209, 150}, links, {-209, 150}},     // -209 + 260 - 50 = 1
      {{-211, 150}, links, {0, 150}},
      {{400, 1031}, links, {400, 0}},
      {{400, -400}, links, {400, 0}},
      {{99999, 99999}, rechts, {1920, 0}},
  };
  // The desktop spans 0 to 3200 and 0 to 1080. 3151 + 50 = 3201 is too far right, so x goes to the
  // monitor's left edge, 1920; y is judged separately.
  for (const Fall& f : faelle)
    EXPECT_EQ(SichtbarePosition(QRect(f.pos, QSize(260, 400)), 0, 0, 3200, 1080, f.monitor), f.soll) << f.pos.x();
}
