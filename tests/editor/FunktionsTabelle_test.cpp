/*
 * Checks the table of functions from its file format up to its editing commands. A record is a
 * flat list of fields: name, description and sixty argument rows, addressed through ArgFeld. The
 * file tests write records, compare bytes and read them back, including older, damaged and
 * unwritable files. The text and search tests work on records alone. The editing tests drive one
 * TFunktionsTabelle, whose record list, current positions and separate view of the argument rows
 * have to stay in step after each command.
 */
#include "editor/FunktionsTabelle.h"
#include "platform/Cp1252.h"
#include "support/TestHelpers.h"
#include "support/VollesDateisystem.h"

#include <QFile>

namespace {

// Starts from NeuerSatz, so the other fields hold their defaults and a record read back can be
// compared as a whole.
ASatz Funktion(const QString& name) {
  ASatz s = NeuerSatz();
  s[kFeldName] = name;
  return s;
}

}  // namespace

class FunktionenDatei : public MilloraTest {};

TEST_F(FunktionenDatei, OneFunctionG81GivesTheGoldenFileByteForByte) {
  const QByteArray golden = LeseDatei(TestDaten("funktionen/G81.FUN"));
  // One header line plus 483 lines for the record: its marker, the name (-1), the description (0)
  // and the indexes 1 to 480 for sixty rows of eight fields.
  ASSERT_EQ(golden.count('\n'), 484);
  EXPECT_EQ(FunktionenDateiInhalt({Funktion("G81")}), golden);

  const QString datei = pfad("M1.FUN");
  ASSERT_TRUE(SchreibeFunktionenDatei(datei, {Funktion("G81")}));
  EXPECT_EQ(LeseDatei(datei), golden);

  const TFunktionenLesen gelesen = LeseFunktionen(golden);
  ASSERT_TRUE(gelesen.ok);
  ASSERT_EQ(gelesen.saetze.size(), 1);
  EXPECT_EQ(gelesen.saetze[0], Funktion("G81"));
}

TEST_F(FunktionenDatei, FieldsKeepLeadingBlanksDigitsAndTextBlocksThroughAWriteAndARead) {
  // The index takes exactly three characters and the rest of the line is the value. "  012 Eilgang
  // " therefore reads as index 0 with the text "12 Eilgang ", and blanks at either end survive.
  ASatz a = Funktion("  G0");
  a[kFeldBeschreibung] = "12 Eilgang ";
  a[ArgFeld(0, afBeginn)] = " X";
  a[ArgFeld(0, afEingabe)] = QString("Zeile1") + QChar(209) + QChar(208) + "Zeile2";
  a[ArgFeld(59, afFormat)] = "3:2";
  a[ArgFeld(7, afInfo)] = QString("\u20ac \u00e4\u00df");
  // A record with an empty name is written and read like the others; it does not end the list.
  const TSatzListe liste = {a, Funktion("G1"), Funktion("")};

  const QByteArray bytes = FunktionenDateiInhalt(liste);
  // The text block stays on its line, its break as the two bytes D1 D0.
  EXPECT_TRUE(bytes.contains(QByteArray("  3Zeile1\xD1\xD0Zeile2\r\n")));
  EXPECT_EQ(bytes.count('\n'), 1 + 3 * 483);

  const TFunktionenLesen gelesen = LeseFunktionen(bytes);
  ASSERT_TRUE(gelesen.ok);
  EXPECT_EQ(gelesen.saetze, liste);
}

TEST_F(FunktionenDatei, MissingEmptyAndHeaderOnlyFilesGiveOneEmptyFunction) {
  // The header counts even without a line end. The result is still a success with one default
  // record, so a caller has something to show.
  for (const QByteArray& daten : {QByteArray(), QByteArray("-48\r\n"), QByteArray("-48")}) {
    const TFunktionenLesen e = LeseFunktionen(daten);
    EXPECT_TRUE(e.ok);
    ASSERT_EQ(e.saetze.size(), 1);
    EXPECT_EQ(e.saetze[0], NeuerSatz());
  }
}

TEST_F(FunktionenDatei, AFileWithoutHeaderIsReadWithTwoCharacterIndexes) {
  // Older layout: "-2" marks a record, "-1" the name, " 0" the description.
  const QByteArray alt = "-2\r\n-1G0\r\n 0Eilgang\r\n 1X-Achse\n 2X\r99 ignoriert\r\n";
  const TFunktionenLesen e = LeseFunktionen(alt);
  ASSERT_TRUE(e.ok);
  ASSERT_EQ(e.saetze.size(), 1);
  EXPECT_EQ(e.saetze[0][kFeldName], "G0");
  EXPECT_EQ(e.saetze[0][kFeldBeschreibung], "Eilgang");
  EXPECT_EQ(e.saetze[0][ArgFeld(0, afBeschreibung)], "X-Achse");
  EXPECT_EQ(e.saetze[0][ArgFeld(0, afBeginn)], "X");
  // Fields the older file does not mention keep the defaults of a new record.
  EXPECT_EQ(e.saetze[0][ArgFeld(0, afTyp)], "Beliebige Zahl");
}

TEST_F(FunktionenDatei, AFieldBeforeTheFirstRecordMarkerIsAReadErrorKeepingWhatWasRead) {
  // The name has no record to go into yet. Reading stops there: the marker that follows no longer
  // adds one.
  const TFunktionenLesen e = LeseFunktionen("-48\r\n -1G0\r\n -2 \r\n");
  EXPECT_FALSE(e.ok);
  EXPECT_TRUE(e.saetze.isEmpty());
  // Lines that are no index line, and indexes out of range, are skipped.
  const TFunktionenLesen f = LeseFunktionen("-48\r\n -2 \r\nabcdef\r\n481zu weit\r\n -1G1\r\n");
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.saetze[0][kFeldName], "G1");
}

TEST_F(FunktionenDatei, AFailedWriteLeavesTheOldFileIntact) {
  const QString datei = pfad("sub/M1.FUN");
  QDir().mkpath(pfad("sub"));
  ASSERT_TRUE(SchreibeFunktionenDatei(datei, {Funktion("ALT")}));
  const QByteArray alt = LeseDatei(datei);
  // Without write permission on the folder no new file can be created in it. An account with full
  // rights can write all the same, so success is accepted too and the checks below apply to a
  // failure.
  QFile::setPermissions(pfad("sub"), QFile::ReadOwner | QFile::ExeOwner);
  QString fehler;
  const bool ok = SchreibeFunktionenDatei(datei, {Funktion("NEU")}, &fehler);
  // Restored before the checks, because the second half of the test writes into the same folder.
  QFile::setPermissions(pfad("sub"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (!ok) {
    EXPECT_FALSE(fehler.isEmpty());
    EXPECT_EQ(LeseDatei(datei), alt);
  }
  // A full disk, for a small table and one beyond the writer's buffer.
  const QByteArray vorher = LeseDatei(datei);
  for (int n : {1, 2000}) {
    TSatzListe neu;
    for (int i = 0; i < n; ++i) neu << Funktion("NEU" + QString::number(i));
    // One record fits into the buffer, so the error has to strike when it is flushed. 2000 records
    // overflow it, so there the error comes from a write in between. Both must be reported and
    // leave the file as it was.
    SchreibFehlerBeim voll(n == 1 ? SchreibSchritt::Leeren : SchreibSchritt::Schreiben);
    EXPECT_FALSE(SchreibeFunktionenDatei(datei, neu, &fehler)) << n;
    EXPECT_EQ(fehler, kKeinPlatz);
    EXPECT_EQ(LeseDatei(datei), vorher) << n;
  }
}

TEST(FunktionsText, JoinsBeginInputAndEndOfUsedRowsBehindTheName) {
  ASatz g81 = Funktion("G81");
  g81[ArgFeld(0, afBeginn)] = "X";
  g81[ArgFeld(1, afBeschreibung)] = "Tiefe";
  g81[ArgFeld(1, afBeginn)] = " Z";
  g81[ArgFeld(1, afEingabe)] = "-5";
  g81[ArgFeld(1, afEnde)] = ";";
  g81[ArgFeld(2, afFormat)] = "3:2";   // format alone does not use a row
  g81[ArgFeld(10, afBeginn)] = "R";    // row 11 is beyond what the editor uses
  EXPECT_EQ(GetFunktionanBearbeitenAuswahlText(g81, 0, 0, true), "G81X Z-5;");
  g81[kFeldBeschreibung] = "Bohren";
  // The numbers are minimum widths, each followed by one blank: "G81" filled to 5 and "Bohren"
  // filled to 8 both end up with three blanks behind them. Width 1 cuts nothing off.
  EXPECT_EQ(GetFunktionanBearbeitenAuswahlText(g81, 5, 8, false), "G81   Bohren   \"G81X Z-5;\"");
  EXPECT_EQ(GetFunktionanBearbeitenAuswahlText(g81, 1, 1, false), "G81 Bohren \"G81X Z-5;\"");

  g81[ArgFeld(3, afEingabe)] = "M3";
  // A single row of type text block removes the function name from the text, even when it is not
  // the first row.
  g81[ArgFeld(3, afTyp)] = "text block";
  EXPECT_EQ(GetFunktionanBearbeitenAuswahlText(g81, 0, 0, true), "X Z-5;M3");
}

TEST(FunktionsSuche, FindsTheFirstRecordWhoseTrimmedNameMatchesExactly) {
  // Stored names are trimmed before comparing, so " G81 " at 1 wins over the exact "G81" at 3, and
  // the blank name at 4 answers a search for the empty name. Case counts, and a mere prefix does
  // not match.
  const TSatzListe t = {Funktion("G0"), Funktion(" G81 "), Funktion("g81"), Funktion("G81"), Funktion("  ")};
  EXPECT_EQ(SucheFunktion(t, "G81"), 1);
  EXPECT_EQ(SucheFunktion(t, "g81"), 2);
  EXPECT_EQ(SucheFunktion(t, ""), 4);
  EXPECT_EQ(SucheFunktion(t, "G8"), -1);
}

class FunktionsTabelleBearbeiten : public ::testing::Test {
protected:
  void SetUp() override {
    ASatz g0 = Funktion("G0");
    ASatz g81 = Funktion("G81");
    g81[ArgFeld(0, afBeginn)] = "X";
    t.SetzeTabelle({g0, g81, Funktion("M30")});
  }
  TFunktionsTabelle t;
  QStringList namen() const {
    QStringList n;
    for (const ASatz& s : t.TabelleAS) n << s[kFeldName];
    return n;
  }
};

TEST_F(FunktionsTabelleBearbeiten, CopyThenPasteTwiceGivesQuestionMarkedNames) {
  t.KopiereFunktion(1);
  // Each paste goes in front of position 1 and adds one more question mark, so the newest copy
  // stands first.
  t.FuegeFunktionEin(1);
  t.FuegeFunktionEin(1);
  EXPECT_EQ(namen(), QStringList({"G0", "G81??", "G81?", "G81", "M30"}));
  EXPECT_EQ(t.Aktuell()[ArgFeld(0, afBeginn)], "X");
  // After a cut the first paste keeps the name.
  t.SchneideFunktionAus(0);
  // Position 3 is the last record here, and a paste on the last one goes behind it.
  t.FuegeFunktionEin(3);
  EXPECT_EQ(namen(), QStringList({"G81??", "G81?", "G81", "M30", "G0"}));
}

TEST_F(FunktionsTabelleBearbeiten, NewFunctionAppendsOnTheLastAndInsertsBeforeAnyOther) {
  t.NeueFunktion(2);
  EXPECT_EQ(namen(), QStringList({"G0", "G81", "M30", ""}));
  EXPECT_EQ(t.AktPosA, 3);
  t.NeueFunktion(1);
  EXPECT_EQ(namen(), QStringList({"G0", "", "G81", "M30", ""}));
  EXPECT_EQ(t.AktPosA, 1);
  // A fresh table already holds one record. It is first and last at once, so the new one is
  // appended.
  TFunktionsTabelle eine;
  eine.NeueFunktion(0);
  EXPECT_EQ(eine.TabelleAS.size(), 2);
  EXPECT_EQ(eine.AktPosA, 1);
}

TEST_F(FunktionsTabelleBearbeiten, DeletingTheLastFunctionFocusesTheNewLastAndTheOnlyOneIsReplaced) {
  t.LoescheFunktion(2);
  EXPECT_EQ(namen(), QStringList({"G0", "G81"}));
  EXPECT_EQ(t.AktPosA, 1);
  t.LoescheFunktion(0);
  t.LoescheFunktion(0);
  ASSERT_EQ(t.TabelleAS.size(), 1);
  EXPECT_EQ(t.TabelleAS[0], NeuerSatz());
}

TEST_F(FunktionsTabelleBearbeiten, ArgumentRowsStaySixtyWhenDeletedAndPasted) {
  t.ZeigeFunktion(1);
  // Labels the rows 1 to 60, so that every shift below shows in the numbers.
  for (int r = 0; r < kArgumentZeilen; ++r) {
    t.AktPosB = r;
    t.SetzeArgumentFeld(afBeschreibung, QString::number(r + 1));
  }
  t.KopiereArgument(5);
  t.FuegeArgumentEin(0);
  EXPECT_EQ(t.TabelleBS[0][afBeschreibung], "6");
  EXPECT_EQ(t.TabelleBS[1][afBeschreibung], "1");
  EXPECT_EQ(t.Aktuell()[ArgFeld(59, afBeschreibung)], "59");  // row 60's "60" fell off

  t.LoescheArgument(0);
  // The rows are checked both in TabelleBS and in the record, since a command that updated one
  // alone would leave them apart. Deleting moves the rows up and fills row 60 with defaults; the
  // lost "60" does not come back.
  EXPECT_EQ(t.TabelleBS[0][afBeschreibung], "1");
  EXPECT_EQ(t.TabelleBS[58][afBeschreibung], "59");
  EXPECT_EQ(t.TabelleBS[59], NeueArgumentZeile());
  EXPECT_EQ(ArgumentZeile(t.Aktuell(), 59), NeueArgumentZeile());
  EXPECT_EQ(t.Aktuell()[ArgFeld(0, afBeschreibung)], "1");
}

TEST_F(FunktionsTabelleBearbeiten, PastingAllRowsBeforeAnyCopyChangesNothing) {
  t.ZeigeFunktion(1);
  const ASatz vorher = t.Aktuell();
  const auto zeilenVorher = t.TabelleBS;
  EXPECT_FALSE(t.FuegeAlleArgumenteEin());
  EXPECT_EQ(t.Aktuell(), vorher);
  EXPECT_EQ(t.TabelleBS, zeilenVorher);
  t.ZeigeFunktion(0);
  t.KopiereAlleArgumente();
  t.ZeigeFunktion(1);
  t.FuegeAlleArgumenteEin();
  EXPECT_EQ(t.Aktuell()[ArgFeld(0, afTyp)], "Beliebige Zahl");
}
