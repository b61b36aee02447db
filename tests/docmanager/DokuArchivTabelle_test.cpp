#include "docmanager/DokuArchivTabelle.h"
#include "support/TestHelpers.h"

#include <QDir>
#include <QProcess>

class DokuArchivTabelle : public MilloraTest {
protected:
  // The entry records of an archive as the archive component lists them.
  QList<TArchivEintrag> Eintraege(const QString& archiv) {
    QList<TArchivEintrag> l;
    TzipMil zip;
    zip.Fileliste = &l;
    zip.SetArchivname(archiv);
    zip.DecompressFileNames();
    return l;
  }
  static QStringList Namen(const ZBaum& b) {
    QStringList n;
    for (int k : b.Baumreihenfolge()) {
      int tiefe = 0;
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
  EXPECT_EQ(VergleicheZ(satz("a", "kein", ""), satz("b", "auch nicht", ""), 3), 0);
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

TEST_F(DokuArchivTabelle, StatusText) {
  EXPECT_EQ(ArchivStatusText(1, 3, 0, nullptr), "Zip-Datei: Objekt 1 von 3");
  EXPECT_EQ(ArchivStatusText(2, 3, 2, nullptr), "Zip-Datei: Objekt 2 von 3  (2 markiert)");
  TMySatzZ s;
  s.s[1] = "TXT-Datei";
  s.s[3] = "01.02.2023 10:00:00";
  s.s[5] = "1,000";
  s.s[6] = "A";
  EXPECT_EQ(ArchivStatusText(1, 3, 1, &s), "Zip-Datei: Objekt 1 von 3 | 01.02.2023 10:00:00 | 1,000 KB | A | TXT-Datei");
  EXPECT_EQ(ArchivStatusText(0, 0, 0, nullptr), "Zip-Datei: Objekt 0 von 0");
}
