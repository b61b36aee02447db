/*
 * Checks how a list of entries is written to and read from a DZO file. A "-2 " line opens an
 * entry, and lines starting with "-1", " 0" and " 1" carry name, file and folder. Writing shortens
 * folders below the document folder and reading expands them again, so both calls need the same
 * document folder. Further tests cover when the file is deleted instead, which names are accepted
 * and what a failed write leaves behind.
 */
#include "docmanager/DokuZuordnung.h"
#include "support/TestHelpers.h"
#include "support/VollesDateisystem.h"

#include <QDir>
#include <QFile>

class DokuZuordnung : public MilloraTest {};

namespace {
TMySatzB Satz(const QString& name, const QString& datei, const QString& ordner) {
  TMySatzB s;
  s.s[0] = name;
  s.s[1] = datei;
  s.s[2] = ordner;
  return s;
}
} // namespace

TEST_F(DokuZuordnung, EinEintragWirdByteGenauGeschrieben) {
  const QString d = pfad("TEIL1.DZO");
  const QList<TMySatzB> liste{Satz("Zeichnung", "TEIL1.PDF", "/daten/Dokumente/Teil1/")};
  QString fehler;
  EXPECT_EQ(SchreibeZuordnungsDatei(d, liste, "/daten/Dokumente", fehler), ZuordnungGeschrieben::Geschrieben);
  // printf -- '-2 \r\n-1Zeichnung\r\n 0TEIL1.PDF\r\n 1Teil1/\r\n'
  EXPECT_EQ(LeseDatei(d), FuehreAus("printf", {"--", "-2 \\r\\n-1Zeichnung\\r\\n 0TEIL1.PDF\\r\\n 1Teil1/\\r\\n"}));
  QList<TMySatzB> gelesen;
  ASSERT_TRUE(LeseZuordnungsDatei(d, "/daten/Dokumente", gelesen));
  ASSERT_EQ(gelesen.size(), 1);
  EXPECT_EQ(gelesen[0].s[2], "/daten/Dokumente/Teil1/");
  EXPECT_EQ(gelesen[0].ImageIndex, -1);
}

TEST_F(DokuZuordnung, OrdnerRegel) {
  const QString doku = "/daten/Dokumente";
  struct {
    const char* ordner;
    const char* kurz;
  } schreiben[] = {
      {"/daten/Dokumente/Teil1/", "Teil1/"},
      {"/daten/Dokumente2/", "/daten/Dokumente2/"},  // no separator after the folder: stored whole
      {"/anderswo/x/", "/anderswo/x/"},
      {"C:\\Daten\\", "C:\\Daten\\"},
  };
  for (const auto& f : schreiben) {
    // Shortening cuts off the document folder with its separator, the 17 characters of
    // "/daten/Dokumente/". Expanding must give the same folder back, or an entry would point
    // elsewhere after saving.
    EXPECT_EQ(ErstelleKurzenDatenPfad(f.ordner, doku), QString(f.kurz)) << f.ordner;
    EXPECT_EQ(ErstelleDatenPfad(ErstelleKurzenDatenPfad(f.ordner, doku), doku), QString(f.ordner)) << f.ordner;
  }
  // A single leading backslash is relative, and backslashes in relative folders become slashes. A
  // drive letter, double backslash or leading slash marks an absolute path, which is kept.
  struct {
    const char* gespeichert;
    const char* ordner;
  } lesen[] = {
      {"\\Teil1\\", "/daten/Dokumente/Teil1/"},  // written on Windows, relative
      {"Teil1\\Sub\\", "/daten/Dokumente/Teil1/Sub/"},
      {"", "/daten/Dokumente/"},
      {"C:\\Daten\\", "C:\\Daten\\"},  // kept as it stands
      {"\\\\server\\share\\", "\\\\server\\share\\"},
      {"/abs/", "/abs/"},
  };
  for (const auto& f : lesen) EXPECT_EQ(ErstelleDatenPfad(f.gespeichert, doku), QString(f.ordner)) << f.gespeichert;
}

TEST_F(DokuZuordnung, LesenUeberspringtUndBeendet) {
  const QString d = pfad("A.DZO");
  QList<TMySatzB> l;
  // "12abc" and empty lines are skipped; "-2" without its blank starts an entry.
  SchreibeDatei(d, "-2\r\n12abc\r\n\r\n-1Name\r\n 0a.txt\r\n 1Teil1/\r\n-2 \r\n-1Zwei\r\n");
  ASSERT_TRUE(LeseZuordnungsDatei(d, "/doku", l));
  // The second entry has only a name and still counts; the end of the file closes it.
  ASSERT_EQ(l.size(), 2);
  EXPECT_EQ(l[0].s[0], "Name");
  EXPECT_EQ(l[0].s[1], "a.txt");
  EXPECT_EQ(l[0].s[2], "/doku/Teil1/");
  EXPECT_EQ(l[1].s[0], "Zwei");
  // A "-1" line before any entry gives an empty list.
  SchreibeDatei(d, "-1Vorher\r\n-2 \r\n-1Name\r\n");
  // The early "-1" line ends the reading, so the well-formed entry after it is not read either,
  // and l loses the two entries from before.
  ASSERT_TRUE(LeseZuordnungsDatei(d, "/doku", l));
  EXPECT_TRUE(l.isEmpty());
  // Missing file: empty, no failure.
  EXPECT_TRUE(LeseZuordnungsDatei(pfad("fehlt.DZO"), "/doku", l));
  EXPECT_TRUE(l.isEmpty());
}

// Entries naming the same stored folder share its text; written and read
// again, the list gives the same bytes.
TEST_F(DokuZuordnung, EntriesOfOneFolderShareItsText) {
  const QString d = pfad("G.DZO");
  const char* ordner[] = {"Teil1/", "\\Teil1\\", "Kunde \xE4/Teil2/", "/mnt/archiv/2024/", "C:\\Daten\\"};
  QByteArray text;
  // The names are out of order, 0, 119, 38 for the first three, since 7919 % 200 is 119. The
  // checks by index below need the reader to keep the file's order.
  for (int i = 0; i < 200; ++i)
    text += "-2 \r\n-1Name " + QByteArray::number(i * 7919 % 200) + "\r\n 0T" + QByteArray::number(i) + ".pdf\r\n 1" +
            ordner[i % 5] + "\r\n";
  SchreibeDatei(d, text);
  QList<TMySatzB> l;
  ASSERT_TRUE(LeseZuordnungsDatei(d, "/daten/Dokumente", l));
  ASSERT_EQ(l.size(), 200);
  EXPECT_EQ(l[2].s[2], QStringLiteral("/daten/Dokumente/Kunde \u00e4/Teil2/"));
  int eigene = 0;
  // Equal constData pointers mean one shared buffer. Entry 7 is compared with entry 2, the first
  // with that folder text; a separate copy adds 1.
  for (int i = 5; i < l.size(); ++i) eigene += l[i].s[2].constData() != l[i % 5].s[2].constData();
  EXPECT_EQ(eigene, 0) << "entries with a copy of their folder";
  EXPECT_EQ(l[1].s[2], l[0].s[2]);
  EXPECT_EQ(l[4].s[2], "C:\\Daten\\");
  QString fehler;
  ASSERT_EQ(SchreibeZuordnungsDatei(pfad("G2.DZO"), l, "/daten/Dokumente", fehler), ZuordnungGeschrieben::Geschrieben);
  QList<TMySatzB> wieder;
  ASSERT_TRUE(LeseZuordnungsDatei(pfad("G2.DZO"), "/daten/Dokumente", wieder));
  EXPECT_EQ(ZuordnungsBytes(wieder, "/daten/Dokumente"), LeseDatei(pfad("G2.DZO")));
}

TEST_F(DokuZuordnung, WindowsDateiInCp1252) {
  const QString d = pfad("W.DZO");
  // iconv supplies the bytes, so the test does not rely on the writer's encoding. The single byte
  // E4 before an s is not valid UTF-8, so the reader must take the file as CP1252.
  const QByteArray text = FuehreAus("iconv", {"-f", "UTF-8", "-t", "CP1252"},
                                    QStringLiteral("-2 \r\n-1Fr\u00e4ser\r\n 0TEIL1.PDF\r\n 1\\Teil1\\\r\n"
                                                   "-2 \r\n-1Alt\r\n 0B.DXF\r\n 1C:\\Daten\\\r\n")
                                        .toUtf8());
  SchreibeDatei(d, text);
  QList<TMySatzB> l;
  ASSERT_TRUE(LeseZuordnungsDatei(d, "/daten/Dokumente", l));
  ASSERT_EQ(l.size(), 2);
  EXPECT_EQ(l[0].s[0], QStringLiteral("Fr\u00e4ser"));
  EXPECT_EQ(l[0].s[2], "/daten/Dokumente/Teil1/");
  EXPECT_EQ(l[1].s[2], "C:\\Daten\\");
  // Written back, the foreign folder stays unchanged.
  QString fehler;
  ASSERT_EQ(SchreibeZuordnungsDatei(d, l, "/daten/Dokumente", fehler), ZuordnungGeschrieben::Geschrieben);
  EXPECT_TRUE(LeseDatei(d).contains(" 1C:\\Daten\\\r\n"));
  EXPECT_TRUE(LeseDatei(d).contains("-1Fr\xE4ser\r\n"));
}

TEST_F(DokuZuordnung, TextAusserhalbCp1252WirdUtf8) {
  const QString d = pfad("U.DZO");
  QString fehler;
  const QList<TMySatzB> l{Satz(QStringLiteral("\u2300 20"), "x.pdf", "/a/")};
  ASSERT_EQ(SchreibeZuordnungsDatei(d, l, "/doku", fehler), ZuordnungGeschrieben::Geschrieben);
  EXPECT_TRUE(LeseDatei(d).startsWith("\xEF\xBB\xBF"));
  QList<TMySatzB> gelesen;
  ASSERT_TRUE(LeseZuordnungsDatei(d, "/doku", gelesen));
  EXPECT_EQ(gelesen.value(0).s[0], QStringLiteral("\u2300 20"));
}

TEST_F(DokuZuordnung, LoeschRegel) {
  const QString d = pfad("T.DZO");
  QString fehler;
  // A list of just these two prefixed names is treated like an empty one: no file is kept for it.
  const TMySatzB bem = Satz("Bemerkung-TEIL1", "TEIL1.BEM", "/nc/");
  const TMySatzB prog = Satz("Programm-TEIL1", "TEIL1.NC", "/nc/");
  struct {
    QList<TMySatzB> liste;
    ZuordnungGeschrieben erwartet;
  } faelle[] = {
      {{bem, prog}, ZuordnungGeschrieben::Geloescht},
      {{bem, prog, Satz("Bemerkung-X", "x", "/")}, ZuordnungGeschrieben::Geschrieben},  // a third entry
      {{bem, Satz("TEIL1", "TEIL1.NC", "/nc/")}, ZuordnungGeschrieben::Geschrieben},    // renamed without prefix
      {{}, ZuordnungGeschrieben::Geloescht},
  };
  for (const auto& f : faelle) {
    // The old file is put back before each case, so a deletion has something to remove.
    SchreibeDatei(d, "alt");
    EXPECT_EQ(SchreibeZuordnungsDatei(d, f.liste, "/doku", fehler), f.erwartet);
    EXPECT_EQ(QFile::exists(d), f.erwartet == ZuordnungGeschrieben::Geschrieben);
  }
  // A failed write keeps the old file and deletes nothing.
  const QString ordner = pfad("ordner.DZO");
  QDir().mkpath(ordner);
  EXPECT_EQ(SchreibeZuordnungsDatei(ordner, {}, "/doku", fehler), ZuordnungGeschrieben::Fehler);
  EXPECT_TRUE(QFileInfo(ordner).isDir());
}

TEST_F(DokuZuordnung, EintragAusPfadUndNamen) {
  SchreibeDatei(pfad("TEIL1.PDF"), "x");
  QDir().mkpath(pfad("Teil1"));
  TMySatzB s;
  ASSERT_TRUE(EintragAusPfad(pfad("TEIL1.PDF"), s));
  EXPECT_EQ(s.s[0], "TEIL1");
  EXPECT_EQ(s.s[1], "TEIL1.PDF");
  EXPECT_EQ(s.s[2], m_dir.path() + "/");
  // s still holds TEIL1.PDF in s[1] from the first call, which must be emptied for a folder.
  ASSERT_TRUE(EintragAusPfad(pfad("Teil1"), s));
  EXPECT_EQ(s.s[0], "Teil1");
  EXPECT_TRUE(s.s[1].isEmpty());
  EXPECT_EQ(s.s[2], pfad("Teil1") + "/");
  EXPECT_FALSE(EintragAusPfad(pfad("fehlt.txt"), s));
  EXPECT_FALSE(EintragAusPfad(pfad("a\nb"), s));
  EXPECT_FALSE(EintragsNameZulaessig("a\rb"));
  // The limit concerns the name and not the whole path: with 255 letters the path has 258
  // characters and passes.
  EXPECT_FALSE(PfadZulaessig("/x/" + QString(300, u'a')));
  EXPECT_TRUE(PfadZulaessig("/x/" + QString(255, u'a')));
}

// Eine volle Platte: kleine und grosse Listen scheitern mit Grund, die alte Liste bleibt.
TEST_F(DokuZuordnung, VollePlatteLaesstDieAlteListeStehen) {
  const QString d = pfad("P1.DZO");
  QString fehler;
  ASSERT_EQ(SchreibeZuordnungsDatei(d, {Satz("Alt", "A.PDF", "/d/"), Satz("Alt2", "B.PDF", "/d/")}, "/d", fehler),
            ZuordnungGeschrieben::Geschrieben);
  const QByteArray alt = LeseDatei(d);
  // The single entry fails only when the buffer is flushed. An entry takes at least 26 bytes (5 +
  // 8 + 9 + 4 with line ends), so the long list exceeds kGrosseDatei and fails while writing.
  for (qsizetype n : {qsizetype(1), qsizetype(kGrosseDatei / 20)}) {
    QList<TMySatzB> neu;
    for (qsizetype i = 0; i < n; ++i) neu << Satz("Neu" + QString::number(i), "N.PDF", "/d/");
    SchreibFehlerBeim voll(n == 1 ? SchreibSchritt::Leeren : SchreibSchritt::Schreiben);
    EXPECT_EQ(SchreibeZuordnungsDatei(d, neu, "/d", fehler), ZuordnungGeschrieben::Fehler) << n;
    EXPECT_EQ(fehler, kKeinPlatz);
    EXPECT_EQ(LeseDatei(d), alt) << n;
  }
}
