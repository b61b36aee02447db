/*
 * Checks how functions from the table are offered and inserted: the preselection from the caret
 * line, the entries of the choice lists, the caret position afterwards, and the blocks built for
 * the tree. The helpers make table records with just the fields a test needs. Indexes returned by
 * VorauswahlInZeile and HurcoGeruestIndizes refer to the table, while the preselection in the tree
 * refers to the filtered list.
 */
#include "editor/FunktionsAuswahl.h"
#include "support/TestHelpers.h"

namespace {

ASatz Funktion(const QString& name, const QString& beschreibung = {}) {
  ASatz s = NeuerSatz();
  s[kFeldName] = name;
  s[kFeldBeschreibung] = beschreibung;
  return s;
}

// Fills description, input and info of the first rows. A row becomes a line of the block through
// its description.
ASatz MitZeilen(const QString& name, int zeilen) {
  ASatz s = Funktion(name);
  for (int r = 0; r < zeilen; ++r) {
    s[ArgFeld(r, afBeschreibung)] = "Zeile " + QString::number(r);
    s[ArgFeld(r, afEingabe)] = QString::number(r);
    s[ArgFeld(r, afInfo)] = "Info";
  }
  return s;
}

}  // namespace

TEST(FunktionsAuswahl, PreselectsTheFunctionOccurringFirstInTheCaretLine) {
  const TSatzListe t = {Funktion("G81"), Funktion("G0"), Funktion(""), Funktion("X")};
  // G0 stands first in the line and wins over G81, though G81 comes first in the table.
  EXPECT_EQ(VorauswahlInZeile(t, "G0 X10 G81 R2"), 1);
  EXPECT_EQ(VorauswahlInZeile(t, "g81 x1"), 0);
  EXPECT_EQ(VorauswahlInZeile(t, "M30"), -1);
  EXPECT_EQ(VorauswahlInZeile({Funktion("G0"), Funktion("G")}, "G0"), 0);  // same place: table order
}

// A line of megabytes is searched in one pass: the same choice as in a short line.
TEST(FunktionsAuswahl, PreselectsInALongLineAsInAShortOne) {
  const TSatzListe t = {Funktion("G81"), Funktion("G0"), Funktion(""), Funktion("X"), Funktion("G"), Funktion("Ä1")};
  QString fuellung;
  // The filler holds only y, z, digits, points and signs, so no name from the table occurs in it
  // and it can't shift the choice.
  for (int i = 0; fuellung.size() < 20000; ++i) fuellung += QStringLiteral("y%1.%2 z-%3 ").arg(i * 7 % 1000).arg(i % 10).arg(i);
  const struct {
    QString zeile;
    int erwartet;
  } faelle[] = {
      {"G0 X10 G81 R2", 1}, {"g81 x1", 0}, {"M30", -1}, {"x g0", 3}, {"g g81", 4}, {"ä1 G", 5}, {"G8", 4},
  };
  for (const auto& f : faelle) {
    EXPECT_EQ(VorauswahlInZeile(t, f.zeile), f.erwartet) << f.zeile.toStdString();
    EXPECT_EQ(VorauswahlInZeile(t, fuellung + f.zeile), f.erwartet) << f.zeile.toStdString();
    EXPECT_EQ(VorauswahlInZeile(t, f.zeile + fuellung), f.erwartet) << f.zeile.toStdString();
  }
  // A name of one letter as the very last character must still be seen.
  EXPECT_EQ(VorauswahlInZeile(t, fuellung + "G"), 4);
  EXPECT_EQ(VorauswahlInZeile(t, fuellung), -1);
}

TEST(FunktionsAuswahl, EntriesAlignNamesAndDescriptionsUnderSixtyCharacters) {
  ASatz g81 = Funktion("G81", "Bohren");
  // The start text of the first row is appended to the name in the quoted part, which gives G81X.
  g81[ArgFeld(0, afBeginn)] = "X";
  const TSatzListe t = {Funktion("G0", "Eilgang"), g81, Funktion("M30", QString(70, u'x'))};
  const TFunktionsAuswahl a = BaueEditorAuswahl(t);
  // Descriptions are padded to the longest one that counts: Bohren gets a blank to match Eilgang.
  // The 70 characters of M30 must not widen the others.
  EXPECT_EQ(a.ComboEintraege[0], "G0  Eilgang \"G0\"");
  EXPECT_EQ(a.ComboEintraege[1], "G81 Bohren  \"G81X\"");
  EXPECT_EQ(a.ListEintraege, QStringList({"G0", "G81", "M30"}));
}

TEST(FunktionsAuswahl, CaretStandsBehindTheFirstAddressLetter) {
  // Offset 4 is just behind the X. A blank before it moves the caret to 5, no letter leaves it at
  // the end of the name, and a text without the function gives -1.
  EXPECT_EQ(CaretNachFunktion("G81", "G81X"), 4);
  EXPECT_EQ(CaretNachFunktion("G81", "G81 X"), 5);
  EXPECT_EQ(CaretNachFunktion("G81", "G81"), 3);
  EXPECT_EQ(CaretNachFunktion("G81", "X1"), -1);
}

TEST(FunktionsAuswahl, ABlockGetsOneLinePerDescribedRowAndAFunctionWithoutRowsIsAFreeLine) {
  const THurcoFunktionsBlock b = BaueHurcoFunktionsBlock(MitZeilen("49", 3), true);
  EXPECT_EQ(b.Block.Typ, 49);
  EXPECT_EQ(b.Block.IstSatz, 1);
  // The block counts itself: three rows make 4. Each row carries the same number.
  EXPECT_EQ(b.Block.SatzME, 4);
  ASSERT_EQ(b.Zeilen.size(), 3);
  EXPECT_EQ(b.Zeilen[2].Daten, "2");
  EXPECT_EQ(b.Zeilen[2].Info, "Zeile 2");
  EXPECT_EQ(b.Zeilen[2].Bem, "Info");
  EXPECT_EQ(b.Zeilen[2].SatzME, 4);
  bool alsKind = false;
  // The block brings a second function with it, and alsKind tells whether that one goes below the
  // block or, as for 43 further down, not.
  EXPECT_EQ(HurcoBegleitFunktion(b.Block, alsKind), "31");
  EXPECT_TRUE(alsKind);

  const THurcoFunktionsBlock kopf = BaueHurcoFunktionsBlock(Funktion("_ULTIMAX3_"), true);
  EXPECT_EQ(kopf.Block.IstSatz, 0);
  // A name that is no number can't serve as a block type, so Typ is -1 and the name moves into
  // Daten.
  EXPECT_EQ(kopf.Block.Typ, -1);
  EXPECT_EQ(kopf.Block.Daten, "_ULTIMAX3_");
  EXPECT_TRUE(kopf.Zeilen.isEmpty());

  const THurcoFunktionsBlock alle = BaueHurcoFunktionsBlock(MitZeilen("1", 60), true);
  EXPECT_EQ(alle.Block.SatzME, 61);
  EXPECT_EQ(alle.Zeilen.size(), 60);

  const THurcoFunktionsBlock unter = BaueHurcoFunktionsBlock(MitZeilen("43", 1), false);
  EXPECT_EQ(HurcoBegleitFunktion(unter.Block, alsKind), "44");
  EXPECT_FALSE(alsKind);
}

TEST(FunktionsAuswahl, TreeOffersTheFamilyOfASubBlockAndNoFamilyElsewhere) {
  const TSatzListe t = {Funktion("1"), Funktion("31"), Funktion("32"), Funktion("50"), Funktion("_ULTIMAX3_")};
  THurcoKnotenWerte unter;
  unter.IstSatz = 2;
  unter.Typ = 32;
  const TFunktionsAuswahl a = BaueBaumAuswahl(t, unter);
  EXPECT_EQ(a.ListEintraege, QStringList({"31", "32"}));
  // The position in the filtered list; in the table function 32 has index 2.
  EXPECT_EQ(a.Vorauswahl, 1);
  THurcoKnotenWerte wurzel;
  wurzel.IstSatz = 1;
  wurzel.Typ = 1;
  wurzel.Daten = "1";
  const TFunktionsAuswahl b = BaueBaumAuswahl(t, wurzel);
  EXPECT_EQ(b.ListEintraege, QStringList({"1", "_ULTIMAX3_"}));
  EXPECT_EQ(b.Vorauswahl, 0);
  THurcoKnotenWerte zeile;
  zeile.IstSatz = 0;
  zeile.Typ = 1;
  EXPECT_TRUE(BaueBaumAuswahl(t, zeile).ComboEintraege.isEmpty());
}

TEST(FunktionsAuswahl, TheHurcoSkeletonSkipsNamesMissingFromTheTable) {
  const TSatzListe t = {Funktion("0"), Funktion("_ULTIMAX3_"), Funktion("1"), Funktion(""), Funktion("255")};
  // Positions in the table, in the order of the skeleton. An entry may repeat: function 0 at index
  // 0 is used four times in a row.
  EXPECT_EQ(HurcoGeruestIndizes(t), QList<int>({1, 2, 0, 0, 0, 0, 4, 3}));
}
