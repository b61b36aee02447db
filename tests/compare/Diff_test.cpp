/*
 * Checks the diff of two sequences against scripts written out by hand, against the rules and the
 * shortest length that PruefeErgebnis works out for itself, and against the counts of GNU diff.
 * Folge and LangeFolgen make input, and Skript turns the records into a short text to compare.
 * Some tests reach into a running Execute: a zero timer or a fake key state is set up first and
 * takes effect when the run lets events through or looks at Esc.
 */
#include "compare/Diff.h"
#include "compare/ZeilenVergleich.h"
#include "platform/TastenStatus.h"
#include "support/TestHelpers.h"

#include <QProcess>
#include <QTimer>

#include <random>
#include <stdexcept>
#include <string>

namespace {
// One element per character with its byte value as hash: 'a' gives 97. The cast keeps bytes above
// 127 from being sign-extended; 0 stays free for the side that a record lacks.
THashListe Folge(const std::string& s) {
  THashListe h;
  for (char c : s) h.append(quintptr(uchar(c)));
  return h;
}

// "N0,0 D2,-1": kind, oldIndex1, oldIndex2 of every record.
std::string Skript(const TDiff& d) {
  std::string r;
  for (const TCompareRec& c : d.Compares()) {
    if (!r.empty()) r += ' ';
    // The letters follow the enum values: none, add, delete, modify. Reordering the enum needs the
    // same change here.
    r += "NADM"[c.Kind];
    r += std::to_string(c.oldIndex1) + ',' + std::to_string(c.oldIndex2);
  }
  return r;
}

// Length of the longest common subsequence, worked out row by row with two rows kept. After the
// swap vorige holds the finished row, so the result is read there; an empty a leaves its zeros.
// "aXb" and "ab" give 2. The time grows with the product of the lengths.
int Lcs(const THashListe& a, const THashListe& b) {
  std::vector<int> zeile(b.size() + 1, 0), vorige(b.size() + 1, 0);
  for (qsizetype i = 1; i <= a.size(); ++i) {
    for (qsizetype j = 1; j <= b.size(); ++j)
      zeile[j] = a[i - 1] == b[j - 1] ? vorige[j - 1] + 1 : std::max(vorige[j], zeile[j - 1]);
    std::swap(zeile, vorige);
  }
  return vorige[b.size()];
}

// The records must rebuild both sequences, agree with the counters and be a
// shortest script; a block of changes is modifies first, then one plain kind.
void PruefeErgebnis(const TDiff& d, const THashListe& a, const THashListe& b) {
  // i1 and i2 count the elements used up on each side. A failing ASSERT leaves just this function,
  // so a caller that loops has to ask for failures itself.
  int i1 = 0, i2 = 0;
  TDiffStats s;
  // The plain kind already seen in the current block, ckNone before there is one; a match ends the
  // block.
  TChangeKind schlicht = ckNone;
  for (const TCompareRec& r : d.Compares()) {
    if (r.Kind != ckAdd) {
      ASSERT_EQ(r.oldIndex1, i1);
      ASSERT_EQ(r.int1, a[i1++]);
    } else {
      // Recorded before the modifies of its block took their elements.
      ASSERT_LE(r.oldIndex1, i1 - 1);
      ASSERT_GE(r.oldIndex1, -1);
      ASSERT_EQ(r.int1, 0u);
    }
    if (r.Kind != ckDelete) {
      ASSERT_EQ(r.oldIndex2, i2);
      ASSERT_EQ(r.int2, b[i2++]);
    } else {
      // "abc" against "de" ends with D2,-1: two modifies have used up side 2, so i2 - 1 is 1, but
      // the record keeps the -1 from before the block.
      ASSERT_LE(r.oldIndex2, i2 - 1);
      ASSERT_GE(r.oldIndex2, -1);
      ASSERT_EQ(r.int2, 0u);
    }
    switch (r.Kind) {
      case ckNone: ++s.matches; ASSERT_EQ(r.int1, r.int2); schlicht = ckNone; break;
      case ckModify: ++s.modifies; ASSERT_NE(r.int1, r.int2); ASSERT_EQ(schlicht, ckNone) << "modify after a plain change"; break;
      case ckAdd: ++s.adds; ASSERT_NE(schlicht, ckDelete); schlicht = ckAdd; break;
      case ckDelete: ++s.deletes; ASSERT_NE(schlicht, ckAdd); schlicht = ckDelete; break;
    }
  }
  ASSERT_EQ(i1, a.size());
  ASSERT_EQ(i2, b.size());
  EXPECT_EQ(s.matches, d.DiffStats().matches);
  EXPECT_EQ(s.adds, d.DiffStats().adds);
  EXPECT_EQ(s.deletes, d.DiffStats().deletes);
  EXPECT_EQ(s.modifies, d.DiffStats().modifies);
  // What is not common must be deleted or added, and a modify does one of each. For "abc" and
  // "de", 1 delete and 2 modifies make 5, as does 3 + 2 - 0.
  EXPECT_EQ(s.adds + s.deletes + 2 * s.modifies, a.size() + b.size() - 2 * Lcs(a, b));
}

// Reports Esc as held for as long as the object lives. The destructor sets the key state to null,
// not to the former one, so two such objects must not overlap.
class EscGehalten final : public TastenStatus {
public:
  EscGehalten() { setzeTastenStatus(this); }
  ~EscGehalten() override { setzeTastenStatus(nullptr); }
  bool gedrueckt(Taste t) override { return t == Taste::Esc; }
  bool gedruecktSeitLetzterAbfrage(Taste) override { return false; }
};

// Esc tapped during the run: up again at every look, but pressed once more
// since the one before (the first look is the run's own, at its start).
class EscGetippt final : public TastenStatus {
public:
  EscGetippt() { setzeTastenStatus(this); }
  ~EscGetippt() override { setzeTastenStatus(nullptr); }
  bool gedrueckt(Taste) override { return false; }
  bool gedruecktSeitLetzterAbfrage(Taste) override { return false; }
  quint64 druecke(Taste t) override { return t == Taste::Esc ? m_druecke++ : 0; }

private:
  quint64 m_druecke = 0;
};

// Two sequences without a common element: the search passes many checks for events.
std::pair<THashListe, THashListe> LangeFolgen(int n) {
  // For n = 3 this gives 1, 3, 5 and 2, 4, 6; the diff then consists of n modifies.
  THashListe a, b;
  for (int i = 0; i < n; ++i) {
    a.append(quintptr(2 * i + 1));
    b.append(quintptr(2 * i + 2));
  }
  return {a, b};
}
} // namespace

TEST(TDiff, RecordsEdgeCasesInSequenceOrder) {
  struct Fall {
    const char* a;
    const char* b;
    const char* skript;
    TDiffStats stats;
  };
  // The counters stand in the order matches, adds, deletes, modifies. The index on the lacking
  // side is the last one before the block, or -1 at the start: "aXb" against "ab" gives D1,0.
  const Fall faelle[] = {
      {"", "", "", {0, 0, 0, 0}},
      {"abc", "abc", "N0,0 N1,1 N2,2", {3, 0, 0, 0}},
      {"", "xy", "A-1,0 A-1,1", {0, 2, 0, 0}},
      {"xc", "c", "D0,-1 N1,0", {1, 0, 1, 0}},
      {"a", "b", "M0,0", {0, 0, 0, 1}},
      {"abc", "de", "M0,0 M1,1 D2,-1", {0, 0, 1, 2}},
      {"de", "abc", "M0,0 M1,1 A1,2", {0, 1, 0, 2}},
      {"aXb", "ab", "N0,0 D1,0 N2,1", {2, 0, 1, 0}},
      {"abcd", "abXYZcd", "N0,0 N1,1 A1,2 A1,3 A1,4 N2,5 N3,6", {4, 3, 0, 0}},
  };
  for (const Fall& f : faelle) {
    TDiff d;
    ASSERT_TRUE(d.Execute(Folge(f.a), Folge(f.b))) << f.a << " / " << f.b;
    EXPECT_EQ(Skript(d), f.skript) << f.a << " / " << f.b;
    EXPECT_EQ(d.DiffStats().matches, f.stats.matches);
    EXPECT_EQ(d.DiffStats().adds, f.stats.adds);
    EXPECT_EQ(d.DiffStats().deletes, f.stats.deletes);
    EXPECT_EQ(d.DiffStats().modifies, f.stats.modifies);
    EXPECT_FALSE(d.Cancelled());
  }
}

TEST(TDiff, FindsAShortestScriptOnRandomSequences) {
  std::mt19937 zufall(4711);
  TDiff d;  // one instance for all runs: each Execute starts clean
  for (int lauf = 0; lauf < 3000; ++lauf) {
    // Two to six different values, so that equal elements are frequent and many alignments
    // compete.
    const int alphabet = 2 + lauf % 5;
    auto folge = [&](int maxLaenge) {
      THashListe h;
      const int n = std::uniform_int_distribution<int>(0, maxLaenge)(zufall);
      for (int i = 0; i < n; ++i) h.append(quintptr(std::uniform_int_distribution<int>(1, alphabet)(zufall)));
      return h;
    };
    const THashListe a = folge(lauf % 3 == 0 ? 60 : 12);
    const THashListe b = folge(lauf % 3 == 0 ? 60 : 12);
    ASSERT_TRUE(d.Execute(a, b));
    PruefeErgebnis(d, a, b);
    if (HasFatalFailure() || HasNonfatalFailure()) {
      ADD_FAILURE() << "Lauf " << lauf;
      return;
    }
  }
}

TEST(TDiff, PairsLongDeleteAndAddRunsInOrder) {
  THashListe a, b;
  for (int i = 0; i < 3000; ++i) a.append(quintptr(1000000 + i));
  for (int i = 0; i < 2000; ++i) b.append(quintptr(2000000 + i));
  // The shared 1 becomes record 0. The 2000 adds pair with the first 2000 deletes as records 1 to
  // 2000, and the other 1000 deletes follow from 2001 on.
  a.prepend(1);
  b.prepend(1);
  TDiff d;
  ASSERT_TRUE(d.Execute(a, b));
  PruefeErgebnis(d, a, b);
  EXPECT_EQ(d.DiffStats().modifies, 2000);
  EXPECT_EQ(d.DiffStats().deletes, 1000);
  EXPECT_EQ(d.GetCompare(1).oldIndex1, 1);
  EXPECT_EQ(d.GetCompare(1).oldIndex2, 1);
  EXPECT_EQ(d.GetCompare(2000).Kind, ckModify);
  EXPECT_EQ(d.GetCompare(2001).Kind, ckDelete);
}

TEST(TDiff, CharFormComparesUtf16Characters) {
  // The ä is a single UTF-16 unit and so a single record, number 7.
  const QString a = QStringLiteral("G01 X10ä"), b = QStringLiteral("G01 X11ä");
  TDiff d;
  ASSERT_TRUE(d.Execute(a.constData(), b.constData(), int(a.size()), int(b.size())));
  EXPECT_EQ(Skript(d), "N0,0 N1,1 N2,2 N3,3 N4,4 N5,5 M6,6 N7,7");
  EXPECT_EQ(d[6].chr1(), QChar(u'0'));
  EXPECT_EQ(d[6].chr2(), QChar(u'1'));
  EXPECT_EQ(d[7].chr1(), QChar(0xE4));
}

TEST(TDiff, GetCompareOutsideTheListThrows) {
  TDiff d;
  ASSERT_TRUE(d.Execute(Folge("ab"), Folge("b")));
  EXPECT_THROW(d.GetCompare(d.Count()), std::out_of_range);
  EXPECT_THROW(d.GetCompare(-1), std::out_of_range);
  d.Clear();
  EXPECT_EQ(d.Count(), 0);
  EXPECT_EQ(d.DiffStats().matches, 0);
}

TEST(TDiff, RefusesANestedRunAndFinishesTheFirst) {
  const auto [a, b] = LangeFolgen(1200);
  TDiff d;
  int verschachtelt = 0;
  // Starts as true, so that false can come from the nested call alone. The timer fires inside the
  // outer Execute, since nothing else here processes events before the checks.
  bool verschachteltErgebnis = true;
  QTimer::singleShot(0, [&] {
    ++verschachtelt;
    verschachteltErgebnis = d.Execute(Folge("xy"), Folge("z"));
  });
  ASSERT_TRUE(d.Execute(a, b));
  EXPECT_EQ(verschachtelt, 1);
  EXPECT_FALSE(verschachteltErgebnis);
  EXPECT_EQ(d.DiffStats().modifies, 1200);
  PruefeErgebnis(d, a, b);
}

TEST(TDiff, CancelEscOrClearDuringARunEndsItEmpty) {
  const auto [a, b] = LangeFolgen(1200);
  enum class Weg { Cancel, Clear, Esc, EscGetippt };
  for (Weg weg : {Weg::Cancel, Weg::Clear, Weg::Esc, Weg::EscGetippt}) {
    TDiff d;
    std::unique_ptr<TastenStatus> esc;
    if (weg == Weg::Esc) esc = std::make_unique<EscGehalten>();
    else if (weg == Weg::EscGetippt) esc = std::make_unique<EscGetippt>();
    else QTimer::singleShot(0, [&d, weg] { weg == Weg::Cancel ? d.Cancel() : d.Clear(); });
    // A Clear during the run counts as a cancel too: the result is false, and no partial records
    // or counters remain.
    EXPECT_FALSE(d.Execute(a, b)) << int(weg);
    EXPECT_TRUE(d.Cancelled());
    EXPECT_EQ(d.Count(), 0);
    EXPECT_EQ(d.DiffStats().modifies, 0);
    esc.reset();
    // The next run starts afresh.
    EXPECT_TRUE(d.Execute(Folge("ab"), Folge("b")));
    EXPECT_FALSE(d.Cancelled());
    EXPECT_EQ(d.Count(), 2);
  }
}

TEST(TDiff, SmallSearchesNeitherYieldNorWatchEsc) {
  // Esc is held from the start, yet this run completes.
  EscGehalten esc;
  TDiff d;
  EXPECT_TRUE(d.Execute(Folge("abcdefgh"), Folge("hgfedcba")));
  EXPECT_FALSE(d.Cancelled());
}

namespace {
// Lines that GNU diff --minimal marks as changed ("<" and ">") between two
// line lists written as files.
int GnuDiffZeilen(const QTemporaryDir& dir, const QStringList& l1, const QStringList& l2) {
  const QString p1 = dir.filePath("a.nc"), p2 = dir.filePath("b.nc");
  for (auto [pfad, l] : {std::pair{p1, &l1}, std::pair{p2, &l2}}) {
    QByteArray daten;
    // The last line gets a break too, so diff has no missing newline to report.
    for (const QString& z : *l) daten += z.toUtf8() + '\n';
    SchreibeDatei(pfad, daten);
  }
  QProcess diff;
  diff.start("diff", {"--minimal", p1, p2});
  // diff exits with 0 for equal files, 1 for different ones and more for trouble. A diff that
  // cannot start or takes too long also gives -1.
  if (!diff.waitForFinished(600000) || diff.exitCode() > 1) return -1;
  int gnu = 0;
  for (const QByteArray& z : diff.readAllStandardOutput().split('\n'))
    if (z.startsWith('<') || z.startsWith('>')) ++gnu;
  return gnu;
}

int GeaenderteZeilen(const TDiff& d) {
  const TDiffStats& s = d.DiffStats();
  // GNU diff prints a changed line once with "<" and once with ">", so a modify counts twice.
  return s.adds + s.deletes + 2 * s.modifies;
}
} // namespace

// GNU diff --minimal is the reference for a shortest line script.
TEST(TDiff, CountsTheSameChangedLinesAsGnuDiff) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::mt19937 zufall(1234);
  const QStringList vorrat = {"G01 X10 Y20", "G01 X11 Y20", "M30", "", "N10 T1 M6", "(KOMMENTAR)", "G00 Z100"};
  TDiff d;
  for (int lauf = 0; lauf < 25; ++lauf) {
    auto liste = [&] {
      QStringList l;
      const int n = std::uniform_int_distribution<int>(0, 40)(zufall);
      for (int i = 0; i < n; ++i) l << vorrat[std::uniform_int_distribution<int>(0, int(vorrat.size()) - 1)(zufall)];
      return l;
    };
    const QStringList l1 = liste(), l2 = liste();
    const int gnu = GnuDiffZeilen(dir, l1, l2);
    ASSERT_GE(gnu, 0);
    ASSERT_TRUE(d.Execute(HashListeAufbauen(l1, false), HashListeAufbauen(l2, false)));
    // The counts are compared and not the scripts, as several scripts can share the shortest
    // length.
    EXPECT_EQ(GeaenderteZeilen(d), gnu) << "Lauf " << lauf;
  }
}

// Many equal rows against a short program that holds that row or not, on
// either side: the search stays as narrow as the short side, and the script
// is as short as GNU diff --minimal's.
TEST(TDiff, ManyEqualRowsAgainstAShortProgramCountLikeGnuDiff) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QStringList kurz = {"%", "O1000", "N10 G90 G54", "G01 X10 Y10", "N20 T1 M6", "G01 X10 Y10", "G01 X10 Y10",
                            "N30 X100", "N40 M30", "G01 X10 Y10", "%"};
  struct Fall {
    const char* zeile;
    int anzahl;
    bool kurzLinks;
  };
  // kurz has 11 rows, four of them "G01 X10 Y10". Against 20000 such rows, 20000 + 11 - 2 * 4 =
  // 20003 lines change; against 20000 rows it lacks, 20011; against 1 or 7 of its own, 10.
  const Fall faelle[] = {{"G01 X10 Y10", 20000, false}, {"G01 X10 Y10", 20000, true}, {"G01 X10 Y20", 20000, false},
                         {"G01 X10 Y10", 1, false},     {"G01 X10 Y10", 7, true}};
  for (const Fall& f : faelle) {
    const QStringList viele(f.anzahl, QString::fromLatin1(f.zeile));
    const QStringList& l1 = f.kurzLinks ? kurz : viele;
    const QStringList& l2 = f.kurzLinks ? viele : kurz;
    const int gnu = GnuDiffZeilen(dir, l1, l2);
    ASSERT_GE(gnu, 0);
    TDiff d;
    ASSERT_TRUE(d.Execute(HashListeAufbauen(l1, false), HashListeAufbauen(l2, false)));
    EXPECT_EQ(GeaenderteZeilen(d), gnu) << f.zeile << " " << f.anzahl << " " << f.kurzLinks;
    PruefeErgebnis(d, HashListeAufbauen(l1, false), HashListeAufbauen(l2, false));
  }
}

// A long run of equal elements with a few changes in it: every search ends
// within a few hundred steps but follows long snakes. The run tells its
// progress and lets events through, so a cancel from a handler reaches it.
TEST(TDiff, LongSnakesBetweenFewChangesTellProgressAndCanBeCancelled) {
  const THashListe a(1000000, quintptr(1));
  THashListe b = a;
  // The changes lie at 5000, 15000 and so on up to 995000. Each is a modify, hence the 200 changed
  // lines below.
  for (int i = 0; i < 100; ++i) b[i * 10000 + 5000] = quintptr(2);
  TDiff d;
  qint64 letzte = -1, gesamt = 0;
  int meldungen = 0;
  d.OnFortschritt = [&](qint64 erledigt, qint64 g) {
    EXPECT_GE(erledigt, letzte);
    EXPECT_LE(erledigt, g);
    letzte = erledigt;
    gesamt = g;
    ++meldungen;
  };
  ASSERT_TRUE(d.Execute(a, b));
  EXPECT_EQ(GeaenderteZeilen(d), 200);
  EXPECT_GT(meldungen, 0);
  EXPECT_EQ(gesamt, 2000000);

  // The callback stays set for the second run, whose progress starts afresh; the old value would
  // fail the check that it does not go back.
  letzte = -1;
  QObject kontext;  // a cancel that never came goes with the test
  QTimer::singleShot(0, &kontext, [&d] { d.Cancel(); });
  EXPECT_FALSE(d.Execute(a, b));
  EXPECT_TRUE(d.Cancelled());
  EXPECT_EQ(d.Count(), 0);
}
