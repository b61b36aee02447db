/*
 * Checks the tree and the list built from an archive's entries, how they are compared and sorted,
 * and the status line. Entries come either from real zip files, read through TzipMil and counted
 * against what unzip lists, or from records filled in by hand. BaueArchivBaum turns them into a
 * ZBaum, SortiereArchivBaum reorders that in place, and the helpers read the order back through
 * Baumreihenfolge as plain texts. VergleicheZ is the yardstick for a sorted result, so it is
 * itself tested as an order over a mixed set of records.
 */
#include "docmanager/DokuArchivTabelle.h"
#include "support/TestHelpers.h"

#include <QDir>
#include <QProcess>
#include <vector>

class DokuArchivTabelle : public MilloraTest {
protected:
  // The entry records of an archive as the archive component lists them.
  QList<TArchivEintrag> Eintraege(const QString& archiv) {
    QList<TArchivEintrag> l;
    TzipMil zip;
    // DecompressFileNames delivers the entries through this pointer, so it is set before the call;
    // l is declared before zip and therefore outlives it.
    zip.Fileliste = &l;
    zip.SetArchivname(archiv);
    zip.DecompressFileNames();
    return l;
  }
  static QStringList Pfade(const ZBaum& b) {
    QStringList p;
    for (int k : b.Baumreihenfolge()) p.append(b.knoten[k].satz.s[7]);
    return p;
  }
  static QStringList Namen(const ZBaum& b) {
    QStringList n;
    for (int k : b.Baumreihenfolge()) {
      int tiefe = 0;
      // Climbs the parents until eltern is negative, which marks a root, and indents by one blank
      // per step: x.txt in a/b has two parents and gets two blanks.
      for (int e = b.knoten[k].eltern; e >= 0; e = b.knoten[e].eltern) ++tiefe;
      n.append(QString(tiefe, u' ') + b.knoten[k].satz.s[0]);
    }
    return n;
  }
};

TEST_F(DokuArchivTabelle, BaumUndListeAusZip) {
  QDir().mkpath(pfad("a/b"));
  SchreibeDatei(pfad("a/b/x.txt"), "x");
  SchreibeDatei(pfad("a/y.txt"), "y");
  QProcess zip;
  zip.setWorkingDirectory(m_dir.path());
  zip.start("zip", {"-q", "-r", "mit.zip", "a"});
  ASSERT_TRUE(zip.waitForFinished() && zip.exitCode() == 0);
  // -D leaves out the entries for folders, so this archive holds only the two files.
  zip.start("zip", {"-q", "-r", "-D", "ohne.zip", "a"});
  ASSERT_TRUE(zip.waitForFinished() && zip.exitCode() == 0);

  const QList<TArchivEintrag> mit = Eintraege(pfad("mit.zip"));
  ZBaum b = BaueArchivBaum(mit, true);
  SortiereArchivBaum(b, -1, 3);
  EXPECT_EQ(Namen(b), (QStringList{"a", " b", "  x.txt", " y.txt"}));
  EXPECT_TRUE(b.wurzelLinien);
  const QStringList z1 = QString::fromUtf8(FuehreAus("unzip", {"-Z1", pfad("mit.zip")})).split(u'\n', Qt::SkipEmptyParts);
  EXPECT_EQ(b.knoten.size(), z1.size());
  // The list view: the two files with their folders.
  ZBaum l = BaueArchivBaum(mit, false);
  ASSERT_EQ(l.knoten.size(), 2);
  QStringList ordner;
  for (const ZKnoten& k : l.knoten) ordner.append(k.satz.s[2]);
  // zip stores files in the order the file system gives them, so the folders are sorted before the
  // comparison.
  ordner.sort();
  EXPECT_EQ(ordner, (QStringList{"a", "a/b"}));

  // Without folder entries everything stays flat, without root or tree lines.
  const QList<TArchivEintrag> ohne = Eintraege(pfad("ohne.zip"));
  ZBaum f = BaueArchivBaum(ohne, true);
  EXPECT_FALSE(f.wurzelLinien);
  EXPECT_EQ(f.wurzeln.size(), f.knoten.size());
  const QStringList z2 = QString::fromUtf8(FuehreAus("unzip", {"-Z1", pfad("ohne.zip")})).split(u'\n', Qt::SkipEmptyParts);
  EXPECT_EQ(f.knoten.size(), z2.size());
}

TEST_F(DokuArchivTabelle, VergleichUndSortierung) {
  auto satz = [](const char* name, const char* datum, const char* kb, int typ = 0) {
    TMySatzZ s;
    s.Typ = typ;
    s.s[0] = name;
    s.s[3] = datum;
    s.s[5] = kb;
    return s;
  };
  // The dot groups thousands and the comma is the decimal sign, so this is 1234.567. Compared as
  // text it would come before 999,000, since 1 sorts before 9.
  const TMySatzZ gross = satz("g", "15.01.2023 10:00:00", "1.234,567");
  const TMySatzZ klein = satz("k", "03.02.2022 10:00:00", "999,000");
  const TMySatzZ ordner = satz("o", "", "", 1);
  EXPECT_EQ(VergleicheZ(klein, gross, 5), -1);
  EXPECT_EQ(VergleicheZ(gross, klein, 5), 1);
  EXPECT_EQ(VergleicheZ(gross, klein, 3), 1);
  EXPECT_EQ(VergleicheZ(gross, klein, 3, 11), -1);  // month first: January before February
  EXPECT_EQ(VergleicheZ(klein, gross, 3, 13), -1);  // day first: the 3rd before the 15th
  // A folder before a file both ways.
  EXPECT_EQ(VergleicheZ(ordner, gross, 0), -1);
  EXPECT_EQ(VergleicheZ(gross, ordner, 0), 1);
  // Empty and unreadable dates.
  EXPECT_EQ(VergleicheZ(satz("a", "", ""), klein, 3), -1);
  EXPECT_EQ(VergleicheZ(satz("a", "kein", ""), satz("b", "auch nicht", ""), 3), 1);  // by their text
  EXPECT_EQ(VergleicheZ(satz("a", "kein", ""), klein, 3), -1);
  // The dates are both empty and the records differ only in their names, so a comes before b.
  EXPECT_EQ(VergleicheZ(satz("a", "", ""), satz("b", "", ""), 3), -1);
  double w = 0;
  EXPECT_TRUE(LeseKBText("1.234,567", w));
  EXPECT_DOUBLE_EQ(w, 1234.567);
  EXPECT_FALSE(LeseKBText("x", w));

  // Ascending, descending; unsorted keeps the order with folders first.
  QList<TArchivEintrag> e(3);
  e[0].s[0] = "b";
  e[0].s[5] = "1.234,567";
  e[1].s[0] = "a";
  e[1].s[5] = "999,000";
  e[2].s[0] = "c";
  e[2].s[5] = "5,000";
  ZBaum b = BaueArchivBaum(e, false);
  SortiereArchivBaum(b, 5, 1);
  EXPECT_EQ(Namen(b), (QStringList{"c", "a", "b"}));
  SortiereArchivBaum(b, 5, 2);
  EXPECT_EQ(Namen(b), (QStringList{"b", "a", "c"}));
  SortiereArchivBaum(b, -1, 3);
  EXPECT_EQ(Namen(b), (QStringList{"b", "a", "c"}));
}

// Sorting needs a strict weak order on every column, also with empty and
// unreadable texts, equal values and equal names; the result must not depend
// on the order the entries came in.
TEST_F(DokuArchivTabelle, VergleichIstEineStrengeSchwacheOrdnung) {
  const char* namen[] = {"a.txt", "B.txt", "b.txt", "a.txt", "c"};
  const char* daten[] = {"", "kein Datum", "15.01.2023 10:00:00", "03.02.2022 10:00:00", "15.01.2023 10:00:00", "01.01.2020"};
  const char* groessen[] = {"", "x", "?", "1.234,567", "999,000", "5,000", "5,000", "0"};
  QList<TMySatzZ> saetze;
  for (int i = 0; i < 40; ++i) {
    TMySatzZ s;
    s.Typ = i % 9 == 0 ? 1 : 0;
    s.s[0] = namen[i % 5];
    s.s[1] = i % 3 ? "TXT-Datei" : "txt-datei";
    s.s[2] = i % 4 ? "ordner" : "";
    s.s[3] = daten[i % 6];
    s.s[4] = groessen[(i * 3) % 8];
    s.s[5] = groessen[i % 8];
    s.s[6] = i % 2 ? "A" : "";
    // Equal paths occur as well as equal names: records 1, 6 and 11 all get ordner/B.txt0.
    s.s[7] = (s.s[2].isEmpty() ? QString() : s.s[2] + u'/') + s.s[0] + QString::number(i / 20);
    saetze.append(s);
  }
  for (int spalte = -1; spalte < 8; ++spalte) {
    for (int modus : {0, 11, 13}) {
      // Modes 11 and 13 choose how a date is read, which matters to column 3 alone; the other
      // columns run once, with mode 0.
      if (modus && spalte != 3) continue;
      const int n = int(saetze.size());
      // All 1,600 pairs are compared once up front, so the loops over 64,000 triples below only
      // look results up.
      std::vector<int> tabelle(size_t(n * n));
      for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) tabelle[size_t(x * n + y)] = VergleicheZ(saetze[x], saetze[y], spalte, modus);
      const auto c = [&](int x, int y) { return tabelle[size_t(x * n + y)]; };
      int fehler = 0;
      for (int x = 0; x < saetze.size(); ++x) {
        fehler += c(x, x) != 0;
        for (int y = 0; y < saetze.size(); ++y) {
          fehler += c(x, y) != -c(y, x);
          for (int z = 0; z < saetze.size(); ++z) {
            if (c(x, y) < 0 && c(y, z) < 0) fehler += c(x, z) >= 0;
            // Being equal must carry over as well. An unreadable text that counted as equal to
            // every value would break this: two different values would both equal it, but not each
            // other.
            if (c(x, y) == 0 && c(y, z) == 0) fehler += c(x, z) != 0;
          }
        }
      }
      EXPECT_EQ(fehler, 0) << "Spalte " << spalte << " Modus " << modus;
    }
  }

  // Sorting again, or from another order, gives the same order.
  QList<TArchivEintrag> eintraege;
  for (const TMySatzZ& s : saetze) {
    // Only the texts are copied into a TArchivEintrag, so a folder record would lose its Typ; it
    // is left out.
    if (s.Typ) continue;
    TArchivEintrag e;
    for (int i = 0; i < 8; ++i) e.s[i] = s.s[i];
    eintraege.append(e);
  }
  QList<TArchivEintrag> umgekehrt(eintraege.crbegin(), eintraege.crend());
  for (int spalte = 0; spalte < 8; ++spalte) {
    for (int richtung : {1, 2}) {
      // The same entries go in forwards and backwards, so ties have to be settled by what the
      // entries contain, not by where they stood.
      ZBaum b = BaueArchivBaum(eintraege, false), u = BaueArchivBaum(umgekehrt, false);
      SortiereArchivBaum(b, spalte, richtung);
      const QStringList einmal = Pfade(b);
      SortiereArchivBaum(b, spalte, richtung);
      EXPECT_EQ(Pfade(b), einmal) << spalte;
      SortiereArchivBaum(u, spalte, richtung);
      EXPECT_EQ(Pfade(u), einmal) << spalte;
    }
  }
}

TEST_F(DokuArchivTabelle, StatusText) {
  EXPECT_EQ(ArchivStatusText(1, 3, 0, nullptr), "Zip-Datei: Objekt 1 von 3");
  EXPECT_EQ(ArchivStatusText(2, 3, 2, nullptr), "Zip-Datei: Objekt 2 von 3  (2 markiert)");
  TMySatzZ s;
  s.s[1] = "TXT-Datei";
  s.s[3] = "01.02.2023 10:00:00";
  s.s[5] = "1,000";
  s.s[6] = "A";
  // With one entry selected and its record given, the line shows date, size, s[6] and type in that
  // order and no count; the count appeared above with two selected.
  EXPECT_EQ(ArchivStatusText(1, 3, 1, &s), "Zip-Datei: Objekt 1 von 3 | 01.02.2023 10:00:00 | 1,000 KB | A | TXT-Datei");
  EXPECT_EQ(ArchivStatusText(0, 0, 0, nullptr), "Zip-Datei: Objekt 0 von 0");
}

// A sort reads each node's date or size once, not at every comparison, and
// gives the order the comparison gives.
TEST_F(DokuArchivTabelle, SortierungLiestJedenWertEinmal) {
  QList<TArchivEintrag> eintraege;
  for (int i = 0; i < 500; ++i) {
    TArchivEintrag e;
    e.s[0] = QStringLiteral("P%1.NC").arg(i);
    // For i = 5 this gives 08.06.2015 10:05:00. The day is 1, 8, 15 or 22, so the date is valid in
    // every month.
    e.s[3] = QStringLiteral("%1.%2.20%3 10:%4:00").arg(1 + i * 7 % 28, 2, 10, QLatin1Char('0')).arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                 .arg(10 + i % 13).arg(i % 60, 2, 10, QLatin1Char('0'));
    e.s[5] = QStringLiteral("%1,000").arg(i * 37 % 101);
    e.s[7] = e.s[0];
    eintraege.append(e);
  }
  for (const int spalte : {3, 5}) {
    ZBaum b = BaueArchivBaum(eintraege, false);
    // The return value counts the values read: 500 for 500 nodes, where reading at every
    // comparison would give thousands.
    EXPECT_EQ(SortiereArchivBaum(b, spalte, 1, 11), 500) << spalte;
    const QList<int> r = b.Baumreihenfolge();
    // Neighbours must be strictly ascending. The sizes repeat, as i * 37 % 101 has only 101 values
    // for 500 entries, so records of equal size must still be told apart by their other texts.
    for (qsizetype i = 1; i < r.size(); ++i)
      ASSERT_LT(VergleicheZ(b.knoten[r[i - 1]].satz, b.knoten[r[i]].satz, spalte, 11), 0) << spalte << " " << i;
  }
}
