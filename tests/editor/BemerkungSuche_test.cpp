/*
 * Runs SucheBemerkungen over a small folder tree that SetUp writes anew for each test, and checks
 * which files are reported and with what text. A test takes the standard order from auftrag,
 * changes single switches and compares the hits as strings made by namen. Adding a file to the
 * tree can therefore change the expected lists of several tests.
 */
#include "editor/BemerkungSuche.h"
#include "support/TestHelpers.h"

#include <QDir>

class BemerkungSuche : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    QDir().mkpath(pfad("daten/unter"));
    SchreibeDatei(pfad("daten/Teil.BEM"), "Erste Zeile\r\nSpannen in Vorrichtung\tB\r\n");
    SchreibeDatei(pfad("daten/Teil.NC"), "%\r\nN10 G0\r\n");
    SchreibeDatei(pfad("daten/Waise.BEM"), "auch VORRICHTUNG\r\n");   // no program beside it
    SchreibeDatei(pfad("daten/Vorrichtung.NC"), "N1 (vorrichtung)\r\n");
    // The literal is split after \xdf because the following e is a hex digit and would be read as
    // part of the escape. The two bytes are the code page 1252 forms of the umlaut and the sharp
    // s.
    SchreibeDatei(pfad("daten/unter/Welle.NC"), "N1 (Spannen \xc4u\xdf" "ere Vorrichtung)\r\n");
    SchreibeDatei(pfad("daten/NC_in_Endung.vorrichtung"), "nichts\r\n");
  }
  // Name search, content search and the top folder only are the defaults the tests build on; they
  // switch these one at a time.
  TBemSuchAuftrag auftrag(const QString& text) {
    TBemSuchAuftrag a;
    a.Ordner = pfad("daten");
    a.Masken = {"*.BEM", "*.NC"};
    a.SuchText = text;
    a.DatenEXTBem = ".BEM";
    a.DatenEXT2 = ".NC";
    return a;
  }
  // Keeps the order of the hits, so comparing the lists also checks the order in which files are
  // reported.
  static QStringList namen(const TBemSuchErgebnis& e) {
    QStringList n;
    for (const TBemTreffer& t : e.Treffer)
      n << (t.Unterordner.isEmpty() ? t.Dateiname : t.Unterordner + "/" + t.Dateiname) + "|" + t.Text;
    return n;
  }
};

TEST_F(BemerkungSuche, ARemarkHitIsListedOnlyWithItsProgramFile) {
  const TBemSuchErgebnis e = SucheBemerkungen(auftrag("vorrichtung"));
  EXPECT_EQ(namen(e), QStringList({"Teil.BEM|Spannen in Vorrichtung\tB", "Vorrichtung.NC|Im Dateinamen gefunden"}));
  ASSERT_FALSE(e.Treffer.isEmpty());
  // A hit in a remark file names the program beside it, not the .BEM itself.
  EXPECT_EQ(e.Treffer[0].Programm, pfad("daten/Teil.NC"));
  EXPECT_EQ(e.Treffer[1].Programm, pfad("daten/Vorrichtung.NC"));
}

TEST_F(BemerkungSuche, SubfoldersAllFilesAndUmlautsAcrossCase) {
  TBemSuchAuftrag a = auftrag(QString("\u00e4u\u00dfere"));
  a.MitUnterordner = true;
  const TBemSuchErgebnis e = SucheBemerkungen(a);
  ASSERT_EQ(e.Treffer.size(), 1);
  EXPECT_EQ(e.Treffer[0].Unterordner, "unter");
  a.Masken = {"*.*"};
  a.MitUnterordner = false;
  // All files are examined now, but the only match lies in the subfolder, so nothing may be found.
  EXPECT_TRUE(SucheBemerkungen(a).Treffer.isEmpty());
}

TEST_F(BemerkungSuche, NameTestIgnoresTheExtensionButTheContentTestMayStillFind) {
  TBemSuchAuftrag a = auftrag("NC");
  a.Masken = {"*.*"};
  a.ImDateiinhalt = false;
  EXPECT_EQ(namen(SucheBemerkungen(a)), QStringList({"NC_in_Endung.vorrichtung|Im Dateinamen gefunden"}));
  a = auftrag("G0");
  a.ImDateinamen = false;
  EXPECT_EQ(namen(SucheBemerkungen(a)), QStringList({"Teil.NC|N10 G0"}));
}

TEST_F(BemerkungSuche, EmptySearchTextExaminesNothingAndCancelKeepsEarlierHits) {
  EXPECT_TRUE(SucheBemerkungen(auftrag("")).Treffer.isEmpty());
  TBemSuchAuftrag a = auftrag("e");
  // The first two questions fall to the masks; the third comes at Vorrichtung.NC, which has no e
  // in its name.
  int fragen = 0;
  // Two masks; name hits are not asked; the first content test is Vorrichtung.NC, the last file.
  a.Abbrechen = [&] { return ++fragen == 3; };
  const TBemSuchErgebnis e = SucheBemerkungen(a);
  EXPECT_TRUE(e.Abgebrochen);
  // Waise.BEM also has an e in its name but is left out, since it has no program.
  EXPECT_EQ(namen(e), QStringList({"Teil.BEM|Im Dateinamen gefunden", "Teil.NC|Im Dateinamen gefunden"}));
}
