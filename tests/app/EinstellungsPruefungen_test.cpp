/*
 * Pins down the rules of the settings fields as tables of accepted and refused values: what a
 * field may hold as a whole, which single keys it takes, and how extension lists become dialog
 * filters. The checks are plain functions called with literal texts, so these cases need no
 * window. The cases on settings files cover name rules as well, and the listing case creates real
 * files in a temporary folder. Expected messages and filter strings are compared literally, so a
 * changed wording or order fails here.
 */
#include "app/EinstellungsDateien.h"
#include "app/EinstellungsPruefungen.h"
#include "common/SteuerzeichenText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(EinstellungsPruefungen, HexFieldsTakeWholeGroupsOfDollarOrMarkerAndTwoDigits) {
  const QString marker0D = QString(SZZeichen) + QStringLiteral("0D");
  for (const QString& gut : {QString(), QStringLiteral("$0D$0A"), QStringLiteral("$03"), marker0D})
    EXPECT_TRUE(HexFeldGueltig(gut)) << gut.toStdString();
  // The refused texts break the grouping in different ways: "$0D$0" ends in a group with one
  // digit, "0D" lacks the lead character, and "00D" has the length of a group but starts with a
  // digit.
  for (const char* schlecht : {"$0D$0", "0D", "$0G", "$0D0A$", "00D"})
    EXPECT_FALSE(HexFeldGueltig(QLatin1String(schlecht))) << schlecht;
}

TEST(EinstellungsPruefungen, KeyFiltersDropWhatTheFieldCannotHold) {
  EXPECT_TRUE(HexTasteErlaubt(u'A'));
  EXPECT_FALSE(HexTasteErlaubt(u'a'));
  EXPECT_TRUE(HexTasteErlaubt(u'$'));
  EXPECT_TRUE(HexTasteErlaubt(SZZeichen));
  // Control characters reach the filter as keys too: 8 is Backspace, and 22 below is Ctrl+V, so
  // editing and pasting keep working.
  EXPECT_TRUE(HexTasteErlaubt(QChar(8)));
  EXPECT_FALSE(HexTasteErlaubt(u'G'));
  EXPECT_TRUE(ZahlTasteErlaubt(u'7'));
  EXPECT_TRUE(ZahlTasteErlaubt(QChar(22)));
  for (char16_t c : {u'-', u'.', u'A', u' '}) EXPECT_FALSE(ZahlTasteErlaubt(QChar(c)));
}

TEST(EinstellungsPruefungen, NumberFieldsReadDecimalNumbersOnly) {
  for (const char* gut : {"0", " 12", "-3", "+1.5"}) EXPECT_TRUE(ZahlFeldGueltig(QLatin1String(gut))) << gut;
  // Unlike a hex field, a number field may not be empty, and the decimal comma is refused although
  // the point is accepted.
  for (const char* schlecht : {"", "  ", "1,5", "abc", "$10"})
    EXPECT_FALSE(ZahlFeldGueltig(QLatin1String(schlecht))) << schlecht;
}

TEST(EinstellungsPruefungen, ExtensionFieldsRefuseInTheDocumentedOrder) {
  using F = TErweiterungsFeld;
  const QString stern = QStringLiteral("* ist hier nicht erlaubt!");
  const QString punkt = QStringLiteral("die Dateinamenserweiterung muss mit einen Punkt beginnen!");
  struct Fall {
    const char* text;
    F feld;
    QString fehler;
  } faelle[] = {
      {".*", F::Laden, {}},
      {".MPF;.CNC", F::Laden, {}},
      {".*", F::Kopie, stern},
      {"*", F::Bemerkung, stern},  // the star is named before the missing dot
      {"", F::Sichern, {}},
      {".", F::Sichern, {}},
      {"MPF", F::Laden, punkt},
  };
  for (const Fall& f : faelle) EXPECT_EQ(PruefeErweiterung(QLatin1String(f.text), f.feld), f.fehler) << f.text;
  // An empty extension passes for Sichern above but is refused for Bemerkung.
  EXPECT_TRUE(PruefeErweiterung(QString(), F::Bemerkung).startsWith("es muss eine Dateinamenserweiterung"));
}

TEST(EinstellungsPruefungen, ANumberComboWithoutMatchingItemKeepsItsValue) {
  EXPECT_EQ(AuswahlZahl(QStringLiteral("1000"), 9600), 1000);
  EXPECT_EQ(AuswahlZahl(QString(), 95), 95);
  EXPECT_EQ(AuswahlZahl(QStringLiteral("abc"), 95), 95);
  // Whole seconds are shown, the rest is cut off: 7500 ms becomes 7, which gives 7000 ms when
  // converted back.
  EXPECT_EQ(MsZuAnzeigeSekunden(7500) * 1000, 7000);
}

TEST(EinstellungsPruefungen, FiltersAreBuiltFromTheExtensions) {
  const TDateiFilter f = BerechneDateiFilter(".MPF;.CNC", ".MPF", ".BAK", ".BEM", ".DZO", false);
  EXPECT_EQ(f.Stern, "*.MPF;*.CNC");
  EXPECT_EQ(f.OeffnenFilter,
            "CNC-Dateien (*.MPF;*.CNC)|*.MPF;*.CNC|Sicherungen (*.BAK)|*.BAK|Alle-Dateien (*.*)|*.*");
  EXPECT_EQ(f.SichernFilter, f.OeffnenFilter);
  EXPECT_EQ(f.FilterCombo, "*.MPF;*.CNC|*.MPF;*.CNC|*.BAK|*.BAK|*.MPF;*.CNC;*.BAK|*.MPF;*.CNC;*.BAK|*.*|*.*");
  EXPECT_EQ(f.SichernStandardExt, "MPF");
  // The extensions are joined in argument order and duplicates stay, hence .MPF twice.
  EXPECT_EQ(f.EXTFuerDoku, ".MPF;.CNC;.MPF;.BAK;.BEM;.DZO;");

  // A lone dot stands for files without extension: the mask stays "*.", while the pattern widens
  // to "*.*" and no default extension is left.
  const TDateiFilter ohne = BerechneDateiFilter(".", ".", ".BAK", ".BEM", ".DZO", true);
  EXPECT_EQ(ohne.DateiMaske, "*.");
  EXPECT_EQ(ohne.Stern, "*.*");
  EXPECT_EQ(ohne.SichernStandardExt, "");
  EXPECT_TRUE(ohne.SichernFilter.startsWith(QString::fromUtf8("CNC-HURCO Übertragungs-Typ (*.*)|*.*|")));
}

TEST(EinstellungsDateien, ListsOnlyVisibleSettingsFilesSortedAndCaseBlind) {
  QTemporaryDir dir;
  for (const char* name : {"b.CNC", "A.cnc", ".versteckt.CNC", "c.FUN"}) {
    QFile d(dir.filePath(QLatin1String(name)));
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
  }
  // A folder whose name matches the mask must not turn up in the list.
  QDir(dir.path()).mkdir(QStringLiteral("Ordner.CNC"));
  EXPECT_EQ(SucheDateien(dir.path(), QStringLiteral("*.CNC")), QStringList({"A.cnc", "b.CNC"}));
  EXPECT_TRUE(SucheDateien(dir.filePath("fehlt"), QStringLiteral("*.CNC")).isEmpty());
}

TEST(EinstellungsDateien, TheFunctionTableLiesBesideTheChosenFile) {
  EXPECT_EQ(FunktionenDateiZu("/k/Konfig/Fraese1.CNC"), "/k/Konfig/Fraese1.FUN");
  // Just the last suffix is exchanged, so ".v2" stays part of the name.
  EXPECT_EQ(FunktionenDateiZu("/anderswo/Drehen.v2.CNC"), "/anderswo/Drehen.v2.FUN");
  // The match ignores case and returns the spelling of the list, "Neu.CNC" for "neu.cnc"; a name
  // the list lacks gives an empty text.
  EXPECT_EQ(AuswahlNachSichern({"A.CNC", "Neu.CNC"}, "/k/Konfig/neu.cnc"), "Neu.CNC");
  EXPECT_EQ(AuswahlNachSichern({"A.CNC"}, "/anderswo/Neu.CNC"), "");
}

}  // namespace
