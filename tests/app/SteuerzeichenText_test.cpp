#include "common/SteuerzeichenText.h"
#include "platform/MemIniFile.h"
#include "support/TestHelpers.h"

namespace {

const QString CR = QStringLiteral("\r");
const QString LF = QStringLiteral("\n");
const QString S = QString(SZZeichen);

// Collects the reports a converter makes.
struct Berichte {
  QStringList texte;
  TFehlerProdoEvent ereignis() {
    return [this](const QString& wo, const QString& was) { texte.append(wo + u'|' + was); };
  }
};

TEST(HEXStriToStri, ReadsGroupsWithDollarOrMarkerInEitherCase) {
  struct Fall { QString ein, aus; };
  const Fall faelle[] = {
      {"$0D$0A", CR + LF}, {S + "0D", CR}, {"$0d", CR}, {"$8A", S}, {"$41", "A"}, {"$00$FF", QString(QChar(0)) + QChar(0xFF)},
  };
  for (const Fall& f : faelle) {
    Berichte b;
    EXPECT_EQ(HEXStriToStri(f.ein, b.ereignis()), f.aus) << f.ein.toStdString();
    EXPECT_TRUE(b.texte.isEmpty()) << f.ein.toStdString();
  }
}

TEST(HEXStriToStri, ABadGroupIsReportedAndDropsWhatWasBuiltBeforeIt) {
  struct Fall { QString ein, aus; int berichte; };
  const Fall faelle[] = {
      {"", " ", 0},             // nothing built: one blank, nothing reported
      {"$0D$", " ", 1},         // a short last group
      {"$0D$0", " ", 1},        // "$0" is a group, then one beyond the end
      {"$0DXYZ$0A", LF, 1},     // the CR before the bad group is gone
      {"$0D$G1$0A", LF, 1},
      {"$0DXYZ", " ", 1},
  };
  for (const Fall& f : faelle) {
    Berichte b;
    EXPECT_EQ(HEXStriToStri(f.ein, b.ereignis()), f.aus) << f.ein.toStdString();
    ASSERT_EQ(b.texte.size(), f.berichte) << f.ein.toStdString();
    if (f.berichte) {
      EXPECT_EQ(b.texte[0], "Umwandlung|Fehler (101) beim Umwandeln des Hex-Code \"" + f.ein + "\" in Steuerzeichen!");
    }
  }
}

TEST(MixedText, ConvertsOnlyCompleteUpperCaseGroups) {
  struct Fall { QString ein, hex, sz; };
  const Fall faelle[] = {
      {"G1$0DX", "G1" + CR + "X", "G1$0DX"},
      {"$0d", "$0d", "$0d"},
      {"N10$4", "N10$4", "N10$4"},
      {"N10$", "N10$", "N10$"},
      {"$0D" + S + "0A", CR + LF, "$0D" + LF},
      {S + "8A" + S, S + S, S + S},
      {"", "", ""},
  };
  for (const Fall& f : faelle) {
    Berichte b;
    EXPECT_EQ(WandleHEXimStriNachStrimitSteuerzeichen(f.ein, b.ereignis()), f.hex) << f.ein.toStdString();
    EXPECT_EQ(WandleSZimStriNachStrimitSteuerzeichen(f.ein, b.ereignis()), f.sz) << f.ein.toStdString();
    EXPECT_TRUE(b.texte.isEmpty());
  }
}

TEST(MixedText, ControlCharactersBecomeGroupsAndComeBack) {
  Berichte b;
  const QString text = "N10" + CR + LF;
  EXPECT_EQ(WandleStriMitSteuerzeichenNachHEXimStri(u'$', text, b.ereignis()), "N10$0D$0A");
  EXPECT_EQ(WandleStriMitSteuerzeichenNachHEXimStri(SZZeichen, text, b.ereignis()), "N10" + S + "0D" + S + "0A");
  EXPECT_EQ(WandleStriMitSteuerzeichenNachHEXimStri(u'$', "\t" + QString(QChar(127)) + "\u00c4", b.ereignis()),
            "$09" + QString(QChar(127)) + "\u00c4");
  EXPECT_EQ(WandleStriMitSteuerzeichenNachHEXimStri(u'$', "", b.ereignis()), "");
  QString alle;
  for (int c = 0; c < 32; ++c) alle += QChar(c);
  alle += "N10 X1.5";
  EXPECT_EQ(WandleSZimStriNachStrimitSteuerzeichen(WandleStriMitSteuerzeichenNachHEXimStri(SZZeichen, alle, b.ereignis()),
                                                   b.ereignis()),
            alle);
  EXPECT_EQ(DollarStriToSZStri("$0D$0A"), S + "0D" + S + "0A");
  EXPECT_TRUE(b.texte.isEmpty());
}

TEST(LehrText, KeepsOuterBlanksAndRemovesEveryMarker) {
  struct Fall { QString wert, gespeichert; };
  const Fall schreiben[] = {{" G1", "LEHR G1LEHR"}, {"G1 ", "LEHRG1 LEHR"}, {"G 1", "G 1"}, {"", ""}, {" ", "LEHR LEHR"}};
  for (const Fall& f : schreiben) EXPECT_EQ(ErstelleIniTextmitLehrzeichen(f.wert), f.gespeichert) << f.wert.toStdString();
  const Fall lesen[] = {{" G1", "LEHR G1LEHR"}, {" ", "Lehrstring"}, {"GANG", "LEHRGANG"},
                        {"", "LELEHRHR"}, {"lehr", "lehr"}, {"lehrstring", "lehrstring"}};
  for (const Fall& f : lesen) EXPECT_EQ(GebeIniTextmitLehrzeichen(f.gespeichert), f.wert) << f.gespeichert.toStdString();
}

class LehrIni : public MilloraTest {};

TEST_F(LehrIni, BlanksSurviveTheIniFileThatTrimsValues) {
  const QString datei = pfad("Test.CNC");
  {
    TMemIniFile ini(datei);
    for (const QString& wert : {QString(" "), QString(" %"), QString("M30 ")})
      ini.WriteString("Schnittstelle", "Wert" + QString::number(wert.size()) + wert.trimmed(), ErstelleIniTextmitLehrzeichen(wert));
    ASSERT_TRUE(ini.UpdateFile());
  }
  const TMemIniFile ini(datei);
  EXPECT_EQ(GebeIniTextmitLehrzeichen(ini.ReadString("Schnittstelle", "Wert1", "")), " ");
  EXPECT_EQ(GebeIniTextmitLehrzeichen(ini.ReadString("Schnittstelle", "Wert2%", "")), " %");
  EXPECT_EQ(GebeIniTextmitLehrzeichen(ini.ReadString("Schnittstelle", "Wert4M30", "")), "M30 ");
}

} // namespace
