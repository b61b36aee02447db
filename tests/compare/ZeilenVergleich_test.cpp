/*
 * Checks how two lists of lines are hashed, aligned and reported as marks, colours, counts and
 * label texts, for a file compare and for a program compare. The lists become hash lists, a diff
 * engine pairs them, and placeholder rows are put in so that both sides share row numbers; marks
 * and colour ranges then refer to those aligned rows. Most tests feed small lists whose result can
 * be worked out by hand, one uses random lists, and one takes GNU diff as a second opinion.
 * Cancelling, nested starts and a held Esc key are covered too, since a run can process events
 * while it searches.
 */
#include "compare/ZeilenVergleich.h"
#include "platform/TastenStatus.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <random>

namespace {
// Stands for a row that one side lacks. Tests that strip it with removeAll rely on no input line
// having this text. Its 23 characters also go into the expected offsets: in the program compare it
// starts at 9 and the next row at 33, one break included.
const QString P = kZeileNichtVorhanden;

// Line i reads "N(10·i) G01 X(i) Y20", so no two lines of one list are equal and there is just one
// sensible alignment to expect.
QStringList Programm(int n) {
  QStringList l;
  for (int i = 1; i <= n; ++i) l << QStringLiteral("N%1 G01 X%2 Y20").arg(i * 10).arg(i);
  return l;
}

// A folder listing line as the compare windows list folders.
QString Listenzeile(const QString& name, const QString& datum, qint64 groesse) {
  // The name is padded to 50 characters and three blanks follow, which puts the date's parenthesis
  // at index 53. A longer name is not cut and pushes it further right.
  return name.leftJustified(50) + QStringLiteral("   (") + datum + u' ' + QString::number(groesse).rightJustified(9) +
         QStringLiteral(" Byte)");
}

// Registers itself as the key state for as long as it lives and reports Esc as held down, but no
// key as pressed since the last query. Declare it before the compare runs; the destructor takes it
// out again so that later tests do not reach a destroyed object.
class EscGehalten final : public TastenStatus {
public:
  EscGehalten() { setzeTastenStatus(this); }
  ~EscGehalten() override { setzeTastenStatus(nullptr); }
  bool gedrueckt(Taste t) override { return t == Taste::Esc; }
  bool gedruecktSeitLetzterAbfrage(Taste) override { return false; }
};
} // namespace

TEST(DateiVergleich, AnExtraLineGetsAPlaceholderOppositeIt) {
  const QStringList a = Programm(8);
  QStringList b = a;
  b.insert(4, QStringLiteral("M01"));
  DateiVergleich v;
  const DateiVergleichErgebnis e = v.Vergleichen(a, b, false);

  QStringList erwartet = a;
  erwartet.insert(4, P);
  EXPECT_EQ(e.zeilen1, erwartet);
  EXPECT_EQ(e.zeilen2, b);
  EXPECT_EQ(e.marken1, (QVector<ZeilenMarke>{{4, MarkePlatzhalter}}));
  EXPECT_EQ(e.marken2, (QVector<ZeilenMarke>{{4, MarkeNurHier}}));
  // Colour ranges count columns from 1 and include both ends, while rows count from 0. The
  // placeholder is therefore coloured from 1 to its full length, and M01 from 1 to 3.
  EXPECT_EQ(e.farben1, (QVector<FarbBereich>{{4, 1, int(P.size())}}));
  EXPECT_EQ(e.farben2, (QVector<FarbBereich>{{4, 1, 3}}));
  EXPECT_EQ(e.infoTyp, InfoUngleich);
  EXPECT_EQ(VergleichInfoText(e.infoTyp, e.infoAnzahl), QStringLiteral("Vergleich: nicht Identisch!, 1 Zeile/n ungleich"));
  // The panels count by the side that lacks the line. M01 exists only in the second list, so it
  // shows up as 1 in panel1, and panel2 stays at 0.
  EXPECT_EQ(e.panel1, QStringLiteral("1 gelöscht"));
  EXPECT_EQ(e.panel2, QStringLiteral("0 hinzugefügt"));
  EXPECT_FALSE(e.abgebrochen);
  EXPECT_EQ(v.Diff.Count(), 0) << "the engine is emptied after the run";
}

TEST(DateiVergleich, AChangedLineIsMarkedOnBothSidesAndWordCompared) {
  QStringList a = Programm(5), b = a;
  b[2] = QStringLiteral("N30 G01 X4 Y20");
  a.append(QStringLiteral("M30"));
  DateiVergleich v;
  // The word compare and the colours work on the rows as the editor shows them.
  v.Expandiere = [](const QString& z) {
    QString r(4, u' ');
    return r += z;
  };
  const DateiVergleichErgebnis e = v.Vergleichen(a, b, false);
  EXPECT_EQ(e.marken1, (QVector<ZeilenMarke>{{2, MarkeGeaendert}, {5, MarkeNurHier}}));
  EXPECT_EQ(e.marken2, (QVector<ZeilenMarke>{{2, MarkeGeaendert}, {5, MarkePlatzhalter}}));
  // In "N30 G01 X3 Y20" the differing digit is column 10; the four blanks from Expandiere move it
  // to 14. One-sided rows are widened as well: M30 ends at 7, and the placeholder opposite it is
  // four columns longer than its text.
  EXPECT_EQ(e.farben1, (QVector<FarbBereich>{{2, 14, 14}, {5, 1, 7}}));
  EXPECT_EQ(e.farben2, (QVector<FarbBereich>{{2, 14, 14}, {5, 1, 4 + int(P.size())}}));
  EXPECT_EQ(e.infoAnzahl, 2);
  EXPECT_EQ(e.panel1, QStringLiteral("0 gelöscht"));
  EXPECT_EQ(e.panel2, QStringLiteral("1 hinzugefügt"));
}

TEST(DateiVergleich, EqualOrEmptyPanesAreIdentical) {
  DateiVergleich v;
  DateiVergleichErgebnis e = v.Vergleichen(Programm(7), Programm(7), false);
  EXPECT_TRUE(e.identisch);
  EXPECT_EQ(e.infoTyp, InfoIdentisch);
  // The count changes its meaning with the type: for InfoIdentisch it is the number of rows, for
  // InfoUngleich the number of differing rows. Two empty lists are identical with 0 rows.
  EXPECT_EQ(VergleichInfoText(e.infoTyp, e.infoAnzahl), QStringLiteral("Vergleich: Identisch! Zeilen: 7"));
  EXPECT_EQ(VergleichInfoPanelText(e.infoTyp), QStringLiteral("Vergleich: Identisch!"));
  EXPECT_TRUE(e.marken1.isEmpty() && e.marken2.isEmpty() && e.farben1.isEmpty() && e.farben2.isEmpty());
  EXPECT_EQ(e.zeilen1, Programm(7));

  e = v.Vergleichen({}, {}, false);
  EXPECT_TRUE(e.identisch);
  EXPECT_EQ(e.infoAnzahl, 0);
  EXPECT_TRUE(e.zeilen1.isEmpty() && e.zeilen2.isEmpty());
}

TEST(DateiVergleich, RowByRowComparesWithoutPlaceholders) {
  const QStringList a = Programm(10);
  QStringList b = Programm(12);
  DateiVergleich v;
  DateiVergleichErgebnis e = v.Vergleichen(a, b, true);
  EXPECT_EQ(e.zeilen1, a);
  EXPECT_EQ(e.zeilen2, b);
  EXPECT_TRUE(e.marken1.isEmpty());
  // The surplus rows of the longer side are marked there alone. The shorter side gets neither a
  // placeholder nor a mark, so the two row counts stay 10 and 12.
  EXPECT_EQ(e.marken2, (QVector<ZeilenMarke>{{10, MarkeNurHier}, {11, MarkeNurHier}}));
  EXPECT_EQ(e.farben2, (QVector<FarbBereich>{{10, 1, int(b[10].size())}, {11, 1, int(b[11].size())}}));
  EXPECT_EQ(e.infoTyp, InfoUngleich);
  EXPECT_EQ(e.infoAnzahl, 2);
  EXPECT_TRUE(e.panel1.isEmpty() && e.panel2.isEmpty());

  // An inserted line shifts every row below it into a change.
  b = a;
  b.insert(8, QStringLiteral("M0"));
  e = v.Vergleichen(a, b, true);
  // Rows 0 to 7 are equal, rows 8 and 9 differ through the shift, and row 10 exists only in b.
  // That makes 3 differing rows, of which a can mark only two.
  EXPECT_EQ(e.infoAnzahl, 3);
  EXPECT_EQ(e.marken1.size(), 2);

  e = v.Vergleichen(a, a, true);
  EXPECT_EQ(e.infoTyp, InfoIdentisch);
  EXPECT_EQ(e.infoAnzahl, 10);
}

TEST(DateiVergleich, ACancelLeavesTheRunWithoutResult) {
  const QStringList a = Programm(20);
  QStringList b = a;
  b[3] = QStringLiteral("X");
  b.insert(10, QStringLiteral("Y"));
  // Each step asks once; a yes after the nth question stops there.
  for (int nachFragen : {0, 1, 5, 23}) {
    int fragen = 0;
    DateiVergleich v;
    // Says yes exactly once and no again on later questions, so the run has to remember the
    // cancel. The value 23 needs a run that asks at least 24 times; with fewer questions no cancel
    // would ever be given.
    v.Abbruch = [&] { return fragen++ == nachFragen; };
    const DateiVergleichErgebnis e = v.Vergleichen(a, b, false);
    EXPECT_TRUE(e.abgebrochen) << nachFragen;
    EXPECT_EQ(e.infoTyp, InfoAbgebrochen);
    EXPECT_TRUE(e.panel1.isEmpty() && e.panel2.isEmpty());
    EXPECT_FALSE(e.identisch);
    // Whatever was aligned, no line is lost or doubled.
    QStringList z1 = e.zeilen1, z2 = e.zeilen2;
    // The cancel may come before, during or after the alignment, so the number of placeholders is
    // left open. Only the lines that remain without them are compared.
    z1.removeAll(P);
    z2.removeAll(P);
    EXPECT_EQ(z1, a);
    EXPECT_EQ(z2, b);
  }
}

TEST(Vergleichslauf, ASecondStartDuringARunIsTurnedAway) {
  // Two lists without a common line keep the engine searching long enough to
  // process events.
  QStringList a, b;
  for (int i = 0; i < 1200; ++i) {
    a << QStringLiteral("A%1").arg(i);
    b << QStringLiteral("B%1").arg(i);
  }
  DateiVergleich dv;
  ProgrammVergleich pv;
  int zweite = 0;
  // The zero timer can only fire when the running compare processes events, so the lambda executes
  // inside the outer Vergleichen. The counter zweite proves at the end that both nested starts
  // really took place.
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(dv.Laeuft());
    EXPECT_TRUE(dv.Vergleichen({"x"}, {"y"}, false).abgewiesen);
    ++zweite;
  });
  const DateiVergleichErgebnis e = dv.Vergleichen(a, b, false);
  EXPECT_FALSE(e.abgewiesen || e.abgebrochen);
  // The 1200 lines of each side are paired into changed rows. Counted as separate deletions and
  // insertions they would give 2400.
  EXPECT_EQ(e.infoAnzahl, 1200);
  EXPECT_FALSE(dv.Laeuft());

  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(pv.Vergleichen({"x"}, {"y"}).abgewiesen);
    ++zweite;
  });
  // With an empty Abbruch the run must still reach its end, as there is then no question to ask.
  pv.Abbruch = nullptr;
  const ProgrammVergleichErgebnis pe = pv.Vergleichen(a, b);
  EXPECT_FALSE(pe.abgewiesen || pe.abgebrochen);
  EXPECT_EQ(pe.ungleich, 1200);
  EXPECT_EQ(zweite, 2);
}

TEST(DateiVergleich, EqualFilesWithDifferentEncodingsGetEachNoticeOnce) {
  // Carried from call to call and changed by the function. An empty second name or a true second
  // argument yields no notice and leaves it false; two names with differing last arguments yield
  // one notice and set it.
  bool gemeldet = false;
  EXPECT_TRUE(GleichheitsHinweise(gemeldet, false, "a.nc", "", true, true).isEmpty());
  EXPECT_TRUE(GleichheitsHinweise(gemeldet, true, "a.nc", "b.nc", true, true).isEmpty());
  EXPECT_FALSE(gemeldet);
  const QStringList h = GleichheitsHinweise(gemeldet, false, "a.nc", "b.nc", true, false);
  ASSERT_EQ(h.size(), 1);
  EXPECT_EQ(h[0], QStringLiteral("Vergleich: die Daten sind gleich, jedoch die Zeichenkodierung / Encoding sind verschieden!"));
  EXPECT_TRUE(gemeldet);
  EXPECT_TRUE(GleichheitsHinweise(gemeldet, false, "a.nc", "b.nc", true, true).isEmpty());
}

TEST(Ordnervergleich, ListingRowsAlignOnTheirNameWithoutCase) {
  struct Fall {
    QString zeile;
    QString schluessel;
  };
  // The expected key is the name column padded to 52 characters, one blank short of the date's
  // parenthesis. A parenthesis inside the name, as in "Teil (2).NC", must not end it early, and a
  // row without a date part gives an empty key.
  const Fall faelle[] = {
      {Listenzeile("SUB\\P1.NC", "01.02.2024 8:00:00", 12), QStringLiteral("SUB\\P1.NC").leftJustified(52)},
      {Listenzeile("Teil (2).NC", "01.02.2024 8:00:00", 12), QStringLiteral("Teil (2).NC").leftJustified(52)},
      {QStringLiteral("SUB\\").leftJustified(50) + QStringLiteral("   (Datum Unbekannt)"), QStringLiteral("SUB\\").leftJustified(52)},
      {QStringLiteral("ohne Datum"), QString()},
  };
  for (const Fall& f : faelle) EXPECT_EQ(VerzeichnisSchluessel(f.zeile), f.schluessel) << f.zeile.toStdString();

  const QStringList a = {Listenzeile("A.NC", "01.02.2024 8:00:00", 10), Listenzeile("Datei.NC", "01.02.2024 8:00:00", 99),
                         Listenzeile("Teil (2).NC", "01.02.2024 8:00:00", 5), Listenzeile("Z.NC", "01.02.2024 8:00:00", 1)};
  const QStringList b = {Listenzeile("A.NC", "01.02.2024 8:00:00", 10), Listenzeile("DATEI.NC", "03.02.2024 9:00:00", 99),
                         Listenzeile("Teil (2).NC", "05.02.2024 8:00:00", 5), Listenzeile("Teil (3).NC", "01.02.2024 8:00:00", 5),
                         Listenzeile("Z.NC", "01.02.2024 8:00:00", 1)};
  DateiVergleich v;
  v.VerzeichnisGeladen = true;
  const DateiVergleichErgebnis e = v.Vergleichen(a, b, false);
  // Same names align even where case, date or size differ; such rows count as changed.
  EXPECT_EQ(e.zeilen1, (QStringList{a[0], a[1], a[2], P, a[3]}));
  // Row 1 differs in case and date, row 2 in the date only, and row 3 faces "Teil (3).NC", which a
  // lacks. Together these are the 3 differing rows; the first and last rows are equal in full.
  EXPECT_EQ(e.marken1, (QVector<ZeilenMarke>{{1, MarkeGeaendert}, {2, MarkeGeaendert}, {3, MarkePlatzhalter}}));
  EXPECT_EQ(e.infoAnzahl, 3);

  ProgrammVergleich pv;
  pv.VerzeichnisGeladen = true;
  const ProgrammVergleichErgebnis pe = pv.Vergleichen(a, b);
  EXPECT_EQ(pe.zeilen1, e.zeilen1);
  EXPECT_EQ(pe.ungleich, 3);
}

TEST(ZeilenAusrichten, RebuildsBothSidesSoThatEveryRecordSharesARow) {
  // The fixed seed makes a failing run repeatable; the run number in the messages then leads to
  // the same pair of lists.
  std::mt19937 zufall(77);
  // Six texts for up to 30 lines force many repeats, where several alignments are possible. The
  // empty text is included because it is a real line and must not be taken for a missing one;
  // lists without lines occur too.
  const QStringList vorrat = {"G0 X0", "G1 X5", "M3", "", "T2", "G1 X5 Y5"};
  TDiff diff;
  for (int lauf = 0; lauf < 200; ++lauf) {
    auto liste = [&] {
      QStringList l;
      for (int i = std::uniform_int_distribution<int>(0, 30)(zufall); i > 0; --i)
        l << vorrat[std::uniform_int_distribution<int>(0, int(vorrat.size()) - 1)(zufall)];
      return l;
    };
    const QStringList a = liste(), b = liste();
    QStringList z1 = a, z2 = b;
    ASSERT_TRUE(ZeilenAusrichten(diff, HashListeAufbauen(a, false), HashListeAufbauen(b, false), z1, z2, {}));
    ASSERT_EQ(z1.size(), z2.size());
    ASSERT_EQ(z1.size(), diff.Count());
    for (int j = 0; j < diff.Count(); ++j) {
      const TCompareRec r = diff[j];
      // Ties each record kind to its row: an added line has the placeholder on side 1, a deleted
      // one on side 2, and texts agree exactly where the kind is ckNone. A changed row thus holds
      // two real, different lines.
      EXPECT_EQ(z1[j] == P, r.Kind == ckAdd) << lauf << " row " << j;
      EXPECT_EQ(z2[j] == P, r.Kind == ckDelete) << lauf << " row " << j;
      EXPECT_EQ(z1[j] == z2[j], r.Kind == ckNone) << lauf << " row " << j;
    }
    z1.removeAll(P);
    z2.removeAll(P);
    ASSERT_EQ(z1, a);
    ASSERT_EQ(z2, b);
  }
}

TEST(ProgrammVergleich, FlagsNumbersAndColoursTheDifferingRows) {
  const QStringList a = {"N1", "N2 X1", "N3", "N4 X1", "N5 Y1"};
  const QStringList b = {"N1", "N2 X2", "NEU", "N3", "N4 X12", "N5"};
  ProgrammVergleich v;
  const ProgrammVergleichErgebnis e = v.Vergleichen(a, b);

  EXPECT_TRUE(e.ausgerichtet);
  EXPECT_FALSE(e.abgebrochen);
  EXPECT_EQ(e.zeilen1, (QStringList{"N1", "N2 X1", P, "N3", "N4 X1", "N5 Y1"}));
  EXPECT_EQ(e.zeilen3, b);
  // The flag replaces the first of five characters, so a number row keeps its width and row z
  // starts at 6·z. Rows 1, 2, 4 and 5 are flagged, hence red ranges at 6, 12, 24 and 30.
  const QString geaendert = QString::fromUtf16(u"\u2021 2  ");
  // Both number panes carry the same sign for a changed row. Here "<" stands where pane 1 has the
  // shorter text (5 against 6 characters), ">" where it has the longer one (5 against 2), and the
  // double dagger where the lengths are equal.
  EXPECT_EQ(e.nummern2, (QStringList{"  1  ", geaendert, "- 3  ", "  4  ", "< 5  ", "> 6  "}));
  EXPECT_EQ(e.nummern4, (QStringList{"  1  ", geaendert, "+ 3  ", "  4  ", "< 5  ", "> 6  "}));
  // Rows start at 0, 3, 9, 33, 36, 42 in pane 1 and 0, 3, 9, 13, 16, 23 in pane 2.
  EXPECT_EQ(e.rot, (QVector<TextBereich>{{6, 5}, {12, 5}, {24, 5}, {30, 5}}));
  EXPECT_EQ(e.kommentar1, (QVector<TextBereich>{{9, P.size()}}));
  EXPECT_TRUE(e.kommentar3.isEmpty());
  // Offsets count from 0 over the whole pane text. Row 1 starts at 3 and differs in its fifth
  // character, giving 7; row 5 starts at 42 and loses " Y1", giving 44 with length 3. Row 4 has no
  // range here, as only pane 3 has the extra "2", at 16 + 5 = 21.
  EXPECT_EQ(e.hintergrund1, (QVector<TextBereich>{{7, 1}, {9, P.size()}, {44, 3}}));
  EXPECT_EQ(e.hintergrund3, (QVector<TextBereich>{{7, 1}, {9, 3}, {21, 1}}));
  // The 4 unequal rows are the 3 changed ones plus the one-sided NEU; N1 and N3 are the 2 equal
  // ones.
  EXPECT_EQ(e.LabelVergl, QStringLiteral("Vergleich: nicht Identisch, 4 Zeile/n ungleich, 2 gleich, 3 geändert"));
  EXPECT_EQ(e.LabelVerglFarbe, LabelFarbe::Rot);
  EXPECT_EQ(e.LabelVergl1, QStringLiteral("1 gelöscht"));
  EXPECT_EQ(e.LabelVergl3, QStringLiteral("0 hinzugefügt"));
}

TEST(ProgrammVergleich, ASecondRunOnTheAlignedRowsGivesTheSameResult) {
  QStringList a = Programm(30), b = a;
  b.removeAt(3);
  b.insert(20, "M1");
  b[25] = "N999";
  ProgrammVergleich v;
  const ProgrammVergleichErgebnis erst = v.Vergleichen(a, b);
  QStringList z1 = erst.zeilen1, z3 = erst.zeilen3;
  // The aligned rows go back in without their placeholders. Since the same object is used, equal
  // results also show that nothing of the first run carries over.
  z1.removeAll(P);
  z3.removeAll(P);
  const ProgrammVergleichErgebnis zweit = v.Vergleichen(z1, z3);
  EXPECT_EQ(zweit.zeilen1, erst.zeilen1);
  EXPECT_EQ(zweit.nummern4, erst.nummern4);
  EXPECT_EQ(zweit.hintergrund3, erst.hintergrund3);
  EXPECT_EQ(zweit.LabelVergl, erst.LabelVergl);
  // One line removed, one inserted and one changed: b[25] faces a[25], because the removal and the
  // insertion above it cancel out.
  EXPECT_EQ(erst.ungleich, 3);

  const ProgrammVergleichErgebnis gleich = v.Vergleichen(a, a);
  EXPECT_EQ(gleich.LabelVergl, QStringLiteral("Vergleich: Identisch! Zeilen: 30"));
  EXPECT_EQ(gleich.LabelVerglFarbe, LabelFarbe::Gruen);
  EXPECT_TRUE(gleich.rot.isEmpty());
}

TEST(ProgrammVergleich, EscDownSkipsAlignmentAndMarks) {
  const QStringList a = Programm(4), b = {"N1", "N2"};
  EscGehalten esc;
  ProgrammVergleich v;
  const ProgrammVergleichErgebnis e = v.Vergleichen(a, b);
  EXPECT_TRUE(e.abgebrochen);
  EXPECT_FALSE(e.ausgerichtet);
  // Without alignment the panes keep their different lengths of 4 and 2 rows. The number rows are
  // still delivered, but plain and without flags.
  EXPECT_EQ(e.zeilen1, a);
  EXPECT_EQ(e.zeilen3, b);
  EXPECT_EQ(e.nummern2, ZeilenNummern(4));
  EXPECT_EQ(e.LabelVergl, QStringLiteral("Noch kein Vergleich"));
  EXPECT_TRUE(e.LabelVergl1.isEmpty() && e.rot.isEmpty() && e.hintergrund1.isEmpty());
}

TEST(ZeilenNummern, PadNumbersToFiveCharactersUpTo999) {
  const QStringList n = ZeilenNummern(1000);
  EXPECT_EQ(n[0], QStringLiteral("  1  "));
  EXPECT_EQ(n[9], QStringLiteral("  10 "));
  EXPECT_EQ(n[99], QStringLiteral("  100"));
  // From 1000 on the number is not cut and the row grows to six characters, so a fixed row width
  // holds only up to 999.
  EXPECT_EQ(n[999], QStringLiteral("  1000"));
  EXPECT_EQ(ZeilenNummernDokument(1000), n.join(QChar(10)).toLatin1());
  EXPECT_EQ(ZeilenNummernDokument(0), QByteArray());
  // Sized ahead and handed on in pieces: the lengths agree across digit counts.
  for (const auto& [bis, von] : {std::pair{1000, 1}, std::pair{123456, 95}, std::pair{10, 10}, std::pair{3, 5}})
    EXPECT_EQ(ZeilenNummernLaenge(bis, von), ZeilenNummernDokument(bis, von).size()) << bis << " " << von;
  // The last number comes first in the call, and both ends are included. The result has 5 + 1 + 5
  // + 1 + 6 = 18 bytes, with no break after the last row.
  EXPECT_EQ(ZeilenNummernDokument(1000, 998), QByteArray("  998\n  999\n  1000"));
}

// "plumless" and "buckeroo" share one CRC-32: equal hashes must not make
// different lines (or words) equal. GNU diff counts the changed lines.
TEST(ZeilenAusrichten, LinesWithTheSameHashButDifferentTextDifferAsInGnuDiff) {
  // The cases below test the text check only if the two words really collide, so this is asserted
  // before anything else.
  ASSERT_EQ(HashListeAufbauen({"plumless"}, false), HashListeAufbauen({"buckeroo"}, false));
  const std::pair<QStringList, QStringList> faelle[] = {
      {{"plumless"}, {"buckeroo"}},
      {{"N1", "plumless", "N3"}, {"N1", "buckeroo", "N3"}},
      {{"plumless", "buckeroo", "N3"}, {"buckeroo", "plumless", "N3"}},
      {{"buckeroo", "N2", "plumless", "plumless"}, {"plumless", "N2", "buckeroo", "plumless"}},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TDiff diff;
  for (const auto& [a, b] : faelle) {
    const QString p1 = dir.filePath("a"), p2 = dir.filePath("b");
    for (const auto& [pfad, zeilen] : {std::pair{p1, a}, std::pair{p2, b}}) {
      QFile datei(pfad);
      // Both paths are used again for each case, so the old content has to go. The file object
      // ends with each loop pass, which writes the data out before diff reads it.
      ASSERT_TRUE(datei.open(QIODevice::WriteOnly | QIODevice::Truncate));
      datei.write((zeilen.join('\n') + '\n').toUtf8());
    }
    QProcess gnu;
    // Needs a diff program that can be found by name. Its exit code is not checked, since diff
    // returns 1 for files that differ.
    gnu.start("diff", {"--minimal", p1, p2});
    ASSERT_TRUE(gnu.waitForFinished(30000));
    int gnuZeilen = 0;
    for (const QByteArray& z : gnu.readAllStandardOutput().split('\n')) gnuZeilen += z.startsWith('<') || z.startsWith('>');

    QStringList z1 = a, z2 = b;
    ASSERT_TRUE(ZeilenAusrichten(diff, HashListeAufbauen(a, false), HashListeAufbauen(b, false), z1, z2, {}));
    const TDiffStats& s = diff.DiffStats();
    // diff prints a changed line twice, once with "<" and once with ">", so a modify counts
    // double. For plumless against buckeroo that is 2 on both sides.
    EXPECT_EQ(s.adds + s.deletes + 2 * s.modifies, gnuZeilen) << a.join(',').toStdString();
    for (int j = 0; j < diff.Count(); ++j)
      if (diff[j].Kind == ckNone) {
        EXPECT_EQ(z1[j], z2[j]);
      }
  }

  DateiVergleich v;
  const DateiVergleichErgebnis e = v.Vergleichen({"N1", "plumless"}, {"N1", "buckeroo"}, false);
  EXPECT_FALSE(e.identisch);
  EXPECT_EQ(e.infoTyp, InfoUngleich);
  EXPECT_EQ(e.marken1, (QVector<ZeilenMarke>{{1, MarkeGeaendert}}));
  // The word compare of the changed row colours the colliding word.
  QVector<FarbBereich> f1, f2;
  EXPECT_TRUE(v.VergleichenZeileWoerter(0, "G1 plumless", "G1 buckeroo", f1, f2));
  EXPECT_FALSE(f1.isEmpty());
  ProgrammVergleich pv;
  EXPECT_EQ(pv.Vergleichen({"plumless"}, {"buckeroo"}).ungleich, 1);

  // Folder mode confirms by the name column without case.
  const QStringList a = {"plumless (1)"}, b = {"BUCKEROO (1)"};
  ASSERT_EQ(HashListeAufbauen(a, true), HashListeAufbauen(b, true));
  QStringList z1 = a, z2 = b;
  ASSERT_TRUE(ZeilenAusrichten(diff, HashListeAufbauen(a, true), HashListeAufbauen(b, true), z1, z2, {}, true));
  EXPECT_EQ(diff.DiffStats().matches, 0);
  // The opposite case: the same name in other letter case, with different text in the parentheses,
  // must match. The lists are filled anew because the alignment before worked on them in place.
  z1 = {"Plumless (1)"};
  z2 = {"PLUMLESS (2)"};
  ASSERT_TRUE(ZeilenAusrichten(diff, HashListeAufbauen(z1, true), HashListeAufbauen(z2, true), z1, z2, {}, true));
  EXPECT_EQ(diff.DiffStats().matches, 1);
}
