#include "docmanager/DokuListen.h"
#include "common/Doku_VAR.h"
#include "support/TestHelpers.h"

TEST(DokuListen, ErstbuchstabenSuche) {
  const QStringList abc{"Abc", "Teil", "Test"};
  // None focused: T three times gives Teil, Test, Teil.
  int f = ErstbuchstabenSuche(abc, -1, u'T');
  EXPECT_EQ(f, 1);
  f = ErstbuchstabenSuche(abc, f, u't');
  EXPECT_EQ(f, 2);
  f = ErstbuchstabenSuche(abc, f, u'T');
  EXPECT_EQ(f, 1);
  // The first entry already begins with the key: the search starts behind it.
  EXPECT_EQ(ErstbuchstabenSuche({"Teil", "Test"}, -1, u'T'), 1);
  // Wraps around; no match gives -1.
  EXPECT_EQ(ErstbuchstabenSuche({"Bild.png", "a.txt", "c.txt"}, 2, u'b'), 0);
  EXPECT_EQ(ErstbuchstabenSuche({"a.txt"}, 0, u'x'), -1);
  EXPECT_EQ(ErstbuchstabenSuche({}, -1, u'x'), -1);
  // Only a to z are folded.
  EXPECT_EQ(ErstbuchstabenSuche({"\u00c4pfel", "\u00e4rger"}, -1, u'\u00e4'), 1);
  EXPECT_TRUE(IstSuchTaste(u'.'));
  EXPECT_TRUE(IstSuchTaste(u'7'));
  EXPECT_FALSE(IstSuchTaste(u'-'));
  EXPECT_FALSE(IstSuchTaste(u'\u00e4'));
}

TEST(DokuListen, OrdnerListeStatusText) {
  OrdnerListenZustand leer;
  EXPECT_EQ(OrdnerListeStatusText(1, leer), "Dateien/Ordner(#1): 0 Objekt(e)");
  leer.freierSpeicher = "(Freier Speicherplatz: 1,0 GB)";
  EXPECT_EQ(OrdnerListeStatusText(1, leer), "Dateien/Ordner(#1): 0 Objekt(e)  (Freier Speicherplatz: 1,0 GB)");
  OrdnerListenZustand zurueck{9, 0, {0}, {}, {}};
  EXPECT_EQ(OrdnerListeStatusText(1, zurueck), "Dateien/Ordner(#1): 7 Objekt(e) | Zeile: Ordner zur\u00fcck");
  OrdnerListenZustand haupt{9, 1, {1}, {}, {}};
  EXPECT_EQ(OrdnerListeStatusText(3, haupt), "Dateien/Ordner(#3): 7 Objekt(e) | Zeile: Hauptebene zur\u00fcck");
  // The 5th of 12 focused (row 6), three selected.
  OrdnerListenZustand drei{14, 6, {4, 6, 9}, {}, {}};
  EXPECT_EQ(OrdnerListeStatusText(1, drei), "Dateien/Ordner(#1): Objekt 5 von 12  (3 markiert)");
  // A single selected file shows its changed date, size, created date and type; empty texts add nothing.
  OrdnerListenZustand eins{14, 6, {6}, {"a.txt", "1 KB", "Text", "01.01.2024", "", "", "", ""}, {}};
  EXPECT_EQ(OrdnerListeStatusText(1, eins), "Dateien/Ordner(#1): Objekt 5 von 12 | 01.01.2024 | 1 KB | Text");
}

TEST(DokuListen, DateiTypFilter) {
  InitDokuVariablen();
  EXPECT_EQ(ErstelleFilterAusEndungen(QStringLiteral("pas,doc,jpg").toUpper()), "*.PAS;*.DOC;*.JPG;");
  EXPECT_EQ(ErstelleFilterAusEndungen("A,,B "), "*.A;*.;*.B ;");
  EXPECT_EQ(ErstelleFilterAusEndungen(""), "");
  for (QChar c : QStringLiteral("./:<>\\|")) EXPECT_TRUE(IstVerboteneEndungsTaste(c));
  EXPECT_FALSE(IstVerboteneEndungsTaste(u','));
  bool flags[10] = {};
  flags[1] = true;
  EXPECT_EQ(DateiTypFilterString(flags, ""), FilterAlle);
  flags[1] = false;
  flags[2] = true;
  EXPECT_TRUE(DateiTypFilterString(flags, "").isEmpty());  // marked kinds, none ticked
  flags[3] = flags[4] = true;
  EXPECT_EQ(DateiTypFilterString(flags, ""), FilterText + FilterBild);
  EXPECT_EQ(DateiTypFilterText(flags), "NJJJNNNNN");
  flags[9] = true;
  EXPECT_TRUE(DateiTypFilterString(flags, "pas").endsWith("*.PAS;"));
}
