/*
 * Checks how a file name and a folder for received data are worked out and confined to the receive
 * folder. ErmittleDateinamen takes them from between markers, from well-known program heads or
 * from a Hurco header, applies the rules for templates, extension and forbidden characters, and
 * reports unusable results through the environment. ZielImEmpfangsordner then joins folder and
 * name to a path that must not leave the base folder. FindeGross is the marker search that ignores
 * the case of the text and lets events run during long texts, so the last tests deal with its
 * positions, its breaks and a buffer replaced meanwhile.
 */
#include "transfer/ProgrammName.h"

#include "support/TestHelpers.h"
#include "transfer/HurcoKonvertierung.h"
#include "TestUmgebung.h"

#include <QDir>
#include <QFile>

namespace {

struct Ergebnis {
  bool ok = false;
  QString name, pfad;
};

// The rules are passed by value because a check can write into them: PruefeDateinamen fills in an
// empty replacement setting. That way a row of a test table stays as written.
Ergebnis Ermittle(const QString& daten, NamensRegeln r, TestUmgebung& t, bool handLeer = false,
                  const THurcoZeichen* hurco = nullptr) {
  Ergebnis e;
  e.ok = ErmittleDateinamen(daten, e.name, e.pfad, handLeer, r, t.umgebung(), hurco);
  return e;
}

} // namespace

TEST(ErmittleDateinamen, TakesNameAndFolderBetweenTheMarkers) {
  NamensRegeln hex;
  hex.BeginName = QStringLiteral("$25");  // "%"
  hex.EndeName = QStringLiteral("$0d");   // upper-cased before the hex groups are read
  NamensRegeln zweiter;
  zweiter.BeginName2 = QStringLiteral("O");
  NamensRegeln ordner4;
  // For the name 123 the first placeholder yields the folder 01, which is added below the folder
  // from the data: "/SUB/01".
  ordner4.DateinameModifizierung = QStringLiteral("(%ORDNER4in2%)\\(%DATEINAME%)");
  NamensRegeln ohneEndung;
  // A single dot stands for no extension, so the name ends without a dot too.
  ohneEndung.DatenEXTSichern = QStringLiteral(".");

  struct Fall {
    const char* name;
    QString daten;
    NamensRegeln regeln;
    QString dateiName, dateiPfad;
  };
  // Empty rules use the defaults, "_N_" and "_MPF" around the name and ".CNC" behind it.
  // "WKS.DIR\SUB.WPD\_N_TEIL1_MPF" therefore gives TEIL1.CNC in "/SUB". Rows with other markers or
  // templates pass the rules built above.
  const Fall faelle[] = {
      {"default markers", "%\r\n_N_Teil1_MPF\r\nN10 G0\r\n", {}, "Teil1.CNC", ""},
      {"markers in lower case, name keeps its case", "_n_Teil1_mpf", {}, "Teil1.CNC", ""},
      {"folder markers", "WKS.DIR\\SUB.WPD\\_N_TEIL1_MPF", {}, "TEIL1.CNC", "/SUB"},
      {"blanks and control characters trimmed", "_N_ \tTeil1  _MPF", {}, "Teil1.CNC", ""},
      {"first occurrence only", "_N_A_MPF\r\nM30\r\n_N_B_MPF", {}, "A.CNC", ""},
      {"slash replaced", "_N_A/B_MPF", {}, "A_B.CNC", ""},
      {"second begin marker", "O4711_MPF", zweiter, "4711.CNC", ""},
      {"hex markers", "%TEIL7\r\nN10", hex, "TEIL7.CNC", ""},
      {"template builds a folder", "WKS.DIR\\SUB.WPD\\_N_123_MPF", ordner4, "123.CNC", "/SUB/01"},
      {"no extension", "_N_Teil1_MPF", ohneEndung, "Teil1", ""},
      {"drive prefix in the folder means the receive folder",
       "WKS.DIR\\C:\\NC\\TEIL.WPD\\_N_A_MPF", {}, "A.CNC", "/NC/TEIL"},
      // Without the begin marker in the data, the heads of the common controls name the program.
      {"O number at the start", "O2000 (WELLE)\r\nG0 X0\r\nM30\r\n", {}, "O2000.CNC", ""},
      {"O number behind the tape start", "%\r\nO0815\r\nM30\r\n%", {}, "O0815.CNC", ""},
      {"plain text program", "0 BEGIN PGM WELLE2 MM\r\n1 END PGM WELLE2 MM\r\n", {}, "WELLE2.CNC", ""},
  };
  for (const Fall& f : faelle) {
    TestUmgebung t;
    const Ergebnis e = Ermittle(f.daten, f.regeln, t);
    EXPECT_TRUE(e.ok) << f.name;
    EXPECT_EQ(e.name, f.dateiName) << f.name;
    EXPECT_EQ(e.pfad, f.dateiPfad) << f.name;
    EXPECT_TRUE(t.fehler.isEmpty()) << f.name;
  }
}

TEST(ErmittleDateinamen, RefusesUnusableNamesWithTheSaveError) {
  NamensRegeln streng;
  // With this switched off a forbidden character is no longer replaced but makes the name
  // unusable.
  streng.DateinameUZEntfernen = false;
  NamensRegeln lang;
  // Repeating the name three times turns 90 characters into 270, or 274 with ".CNC", above the
  // usual limit of 255 for a file name.
  lang.DateinameModifizierung = QStringLiteral("(%DATEINAME%)(%DATEINAME%)(%DATEINAME%)");
  const QString name90(90, u'X');

  struct Fall {
    const char* name;
    QString daten;
    NamensRegeln regeln;
    QString letzteMeldung;
  };
  // The last message carries the name as far as it was worked out, so it ends in nothing where no
  // name was found and in the complete path where the folder is the problem.
  const Fall faelle[] = {
      {"no markers in the data", "N10 G0\r\nM30\r\nG0 O5\r\n", {}, "Fehler beim ermitteln des Dateinamens! "},
      {"end marker beyond the window", "_N_" + QString(100, u'A') + "_MPF", {}, "Fehler beim ermitteln des Dateinamens! "},
      {"end marker right behind the begin marker", "_N__MPF", {}, "Fehler beim ermitteln des Dateinamens! "},
      {"name is the extension", "_N_.CNC_MPF", {}, "Fehler beim ermitteln des Dateinamens! .CNC"},
      {"invalid character refused", "_N_A/B_MPF", streng, "Fehler beim ermitteln des Dateinamens! A/B"},
      {"folder climbs out", "WKS.DIR\\..\\..\\etc.WPD\\_N_A_MPF", {},
       "Fehler beim ermitteln des Dateinamens! \\..\\..\\etc\\A.CNC"},
      {"name longer than a file system allows", "_N_" + name90 + "_MPF", lang,
       "Fehler beim ermitteln des Dateinamens! " + name90 + name90 + name90 + ".CNC"},
  };
  for (const Fall& f : faelle) {
    TestUmgebung t;
    const Ergebnis e = Ermittle(f.daten, f.regeln, t);
    EXPECT_FALSE(e.ok) << f.name;
    ASSERT_FALSE(t.fehler.isEmpty()) << f.name;
    EXPECT_EQ(t.fehler.last().first, "Fehler (103) Sichern") << f.name;
    EXPECT_EQ(t.fehler.last().second, f.letzteMeldung) << f.name;
  }

  TestUmgebung t;
  Ermittle("_N_A/B_MPF", streng, t);
  // The check reports the forbidden characters first and the general save error follows, which is
  // why the table above looks only at the last message.
  ASSERT_EQ(t.fehler.size(), 2);
  EXPECT_EQ(t.fehler[0].second, "Fehler, unerlaubte Zeichen / \\ ? \"  * : < > | im Dateinamen A/B");
}

TEST(ErmittleDateinamen, WithoutAutomaticSavingOrWithoutNameMarkersForTheDialog) {
  TestUmgebung t;
  NamensRegeln aus;
  aus.AutoDateiname = false;
  Ergebnis e = Ermittle("_N_TEIL1_MPF", aus, t);
  // Without automatic naming an empty result counts as success, even though the data contains a
  // usable name.
  EXPECT_TRUE(e.ok && e.name.isEmpty() && e.pfad.isEmpty());

  NamensRegeln dialog;
  dialog.AutoDateiname = false;
  dialog.AutoHandSichern = true;
  dialog.BeginName.clear();
  dialog.EndeName.clear();
  // With both markers empty and handLeer set, the bare extension is accepted as a start for the
  // dialog. The same call without handLeer fails.
  e = Ermittle("N10 G0", dialog, t, true);
  EXPECT_TRUE(e.ok);
  EXPECT_EQ(e.name, ".CNC");
  e = Ermittle("N10 G0", dialog, t, false);
  EXPECT_FALSE(e.ok);
}

TEST(PruefeDateinamen, ReplacesWithTheFirstCharacterOfTheSettingAndFillsAnEmptySetting) {
  TestUmgebung t;
  NamensRegeln r;
  r.DateinameUZErsetzen = QStringLiteral("-+");
  QString n = QStringLiteral("a\"*/:<>?\\|b");
  // Only the first character "-" of the setting is used. The nine forbidden characters between a
  // and b become nine of them, so the length stays the same.
  EXPECT_TRUE(PruefeDateinamen(n, true, r, t.umgebung()));
  EXPECT_EQ(n, "a---------b");

  r.DateinameUZErsetzen.clear();
  n = QStringLiteral("a:b");
  EXPECT_TRUE(PruefeDateinamen(n, true, r, t.umgebung()));
  EXPECT_EQ(n, "a_b");
  // The default is written back into the rules, so a caller that keeps them sees the setting
  // changed.
  EXPECT_EQ(r.DateinameUZErsetzen, "_");

  // One character more than 255 is answered with an exception and not with a message, so callers
  // have to be ready for both kinds of failure.
  QString lang(256, u'a');
  EXPECT_THROW(PruefeDateinamen(lang, true, r, t.umgebung()), std::length_error);
  EXPECT_TRUE(t.fehler.isEmpty());
}

TEST(ErmittleDateinamen, KeepsThePositionsForTheSplittingSave) {
  TestUmgebung t;
  NamensRegeln r;
  QString name, pfad;
  DateinamenPositionen p;
  ASSERT_TRUE(ErmittleDateinamen("abc_N_TEIL1_MPF WKS.DIR\\X.WPD\\", name, pfad, false, r, t.umgebung(), nullptr, &p));
  // "abc" and "_N_" take positions 1 to 6, so TEIL1 starts at 7. The value called Ende is counted
  // from the start of the name and not from the start of the text: 5 for TEIL1 and 1 for "X".
  EXPECT_EQ(p.DateiNamePosAnfang, 7);  // 1-based, behind "_N_"
  EXPECT_EQ(p.DateiNamePosEnde, 5);
  EXPECT_EQ(p.DateiVerzPosAnfang, 25);
  EXPECT_EQ(p.DateiVerzPosEnde, 1);

  // The same p is used again to show that old values do not survive: a missing end marker gives -1
  // and a missing folder start gives 0.
  ErmittleDateinamen("_N_TEIL1", name, pfad, false, r, t.umgebung(), nullptr, &p);
  EXPECT_EQ(p.DateiNamePosAnfang, 4);
  EXPECT_EQ(p.DateiNamePosEnde, -1);
  EXPECT_EQ(p.DateiVerzPosAnfang, 0);
}

TEST(ErmittleDateinamen, TakesHurcoNamesFromTheHeadAndFallsBackToTheMarkers) {
  THurcoZeichen tabelle;
  tabelle.Fuellen();
  NamensRegeln r;
  r.HurcoDateinameErmitteln = true;
  r.HurcoVerzeichnisErmitteln = true;
  r.DatenEXTSichern = QStringLiteral(".HD3");
  QString daten = QStringLiteral("_ULTIMAX3_\r\n WELLE.HD3 \r\nC:\\PROG\\TEIL1\\WELLE.HD3\r\nN1\r\n");
  // The data is searched in transfer form, as it arrives from the line, so the table is needed to
  // read the header.
  KonvertiereDatenSenden(tabelle, 1, daten);
  TestUmgebung t;
  Ergebnis e = Ermittle(daten, r, t, false, &tabelle);
  EXPECT_TRUE(e.ok);
  EXPECT_EQ(e.name, "WELLE.HD3");
  EXPECT_EQ(e.pfad, "/PROG/TEIL1");

  // No name in the head: the markers give it, upper-cased, and no folder.
  e = Ermittle(QStringLiteral("_ULTIMAX3_\r\n_N_welle_MPF\r\n"), r, t, false, &tabelle);
  EXPECT_TRUE(e.ok);
  EXPECT_EQ(e.name, "WELLE.HD3");
  EXPECT_EQ(e.pfad, "");

  // With neither a name in the header nor a begin marker nothing is left to try, and the message
  // names the Hurco search.
  r.BeginName.clear();
  e = Ermittle(QStringLiteral("_ULTIMAX3_\r\n"), r, t, false, &tabelle);
  EXPECT_FALSE(e.ok);
  ASSERT_FALSE(t.fehler.isEmpty());
  EXPECT_EQ(t.fehler.last().second, "Fehler beim ermitteln des Hurco Dateinamens! ");
}

class ZielImEmpfangsordnerTest : public MilloraTest {};

TEST_F(ZielImEmpfangsordnerTest, StaysBelowTheReceiveFolder) {
  const QString b = pfad("empfang");
  ASSERT_TRUE(QDir().mkpath(b + "/Sub"));
  ASSERT_TRUE(QDir().mkpath(pfad("fremd")));
  // The link lies inside the receive folder but points outside it. Comparing path texts alone
  // would accept it, so it has to be resolved first.
  ASSERT_TRUE(QFile::link(pfad("fremd"), b + "/raus"));

  struct Fall {
    QString ordner, name, erwartet;  // erwartet below b; empty: refused
  };
  const QList<Fall> faelle{
      {"", "TEIL1.CNC", "/TEIL1.CNC"},
      {"/SUB", "TEIL1.CNC", "/Sub/TEIL1.CNC"},  // the spelling on disk
      {"/Sub/neu", "A.CNC", "/Sub/neu/A.CNC"},
      {"\\NC\\X", "A.CNC", "/NC/X/A.CNC"},
      {"/raus", "A.CNC", ""},  // a link out of the folder
      {"/../fremd", "A.CNC", ""},
      {"", "../A.CNC", ""},
      {"", "", ""},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(QString(f.ordner + " " + f.name).toStdString());
    // A refusal is an empty string, which callers must check before they write.
    EXPECT_EQ(ZielImEmpfangsordner(b, f.ordner, f.name), f.erwartet.isEmpty() ? QString() : b + f.erwartet);
  }
}

TEST(ErmittleDateinamen, AChannelUpperCasesTheMarkedNameTheWindowKeepsItsCase) {
  TestUmgebung t;
  NamensRegeln r;
  r.DatenEXTSichern = QStringLiteral(".NC");
  EXPECT_EQ(Ermittle(QStringLiteral("%_N_Welle1_MPF\r\nG0\r\n"), r, t).name, "Welle1.NC");
  r.KanalModus = true;
  EXPECT_EQ(Ermittle(QStringLiteral("%_N_Welle1_MPF\r\nG0\r\n"), r, t).name, "WELLE1.NC");
}

// The text is upper-cased for the comparison while the marker is taken as given, so callers have
// to pass it in capitals. The result is a 0-based index at or behind ab, or -1 for an empty
// marker, one longer than the text or a start beyond the end. Upper-casing must keep one character
// per character, or the index would shift: sharp s stays as it is, and the long s at index 7
// matches as "S".
TEST(FindeGross, FindsTheUpperCasedMarkerInAnyCase) {
  struct Fall {
    QString text, marker;
    qsizetype ab, erwartet;
  };
  const Fall faelle[] = {
      {"xx_n_teil", "_N_", 0, 2},
      {"abcABC", "BC", 0, 1},
      {"abcABC", "BC", 2, 4},
      {"aaab", "AAB", 0, 1},                          // a failed candidate does not skip the next one
      {QString::fromUtf16(u"Stra\u00dfe \u017fs"), "SS", 0, 7},  // long s upper-cases to S, sharp s stays
      {QString::fromUtf16(u"x\u00ff"), QString::fromUtf16(u"\u0178"), 0, 1},
      {QString::fromUtf16(u"\u0131i I"), "I", 0, 0},
      {"abc", "ABCD", 0, -1},
      {"ab", "B", 5, -1},
      {"ab", "", 0, -1},
      {"aXb", "x", 0, -1},  // the marker is compared as given
      {"N10 G1 X5\r\nM30", "M30", 0, 11},
      // Matches across and on the borders of the pieces a long text is searched in.
      {QString(65535, u'x') + "m30", "M30", 0, 65535},
      {QString(65536, u'x') + "M30", "M30", 0, 65536},
      {QString(65534, u'x') + "M3M30", "M30", 10, 65536},
      {QString(200000, u'x') + "M3", "M30", 0, -1},
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(FindeGross(f.text, f.marker, f.ab), f.erwartet) << f.text.toStdString() << " / " << f.marker.toStdString();
}

// A search through megabytes lets the window answer now and then and still
// finds what lies on the far side of those breaks.
TEST(FindeGross, ALongSearchRunsTheBreaksAndFindsTheMarkerBehindThem) {
  const QString text = QString(10 << 20, u'x') + "%_n_";
  int pausen = 0;
  const auto pause = [&] { ++pausen; };
  // The marker follows 10 << 20 filler characters, so the index found equals their number. The
  // breaks must not move or lose the position.
  EXPECT_EQ(FindeGross(text, u"%_N_", 0, pause), 10 << 20);
  EXPECT_GE(pausen, 2);
  EXPECT_EQ(FindeGross(text, u"_WPD", 0, pause), -1);

  // A program shorter than a block is searched without a break, however
  // slow the machine: a dialog that follows the search must not see the
  // events run before it.
  pausen = 0;
  EXPECT_EQ(FindeGross(u"WKS.DIR\\SUB.WPD\\_N_TEIL1_MPF", u".WPD", 0, pause), 11);
  EXPECT_EQ(FindeGross(QString(1000, u'x'), u"%_N_", 0, pause), -1);
  EXPECT_EQ(pausen, 0);
}

// The window's events run during a long search; a new reception that replaces
// the buffer meanwhile must not pull the text from under the search.
TEST(ErmittleDateinamen, TheReceptionReplacedDuringTheSearchLeavesItsResult) {
  TestUmgebung t;
  TransferUmgebung u = t.umgebung();
  QString empfang = QString(10 << 20, u'x') + QStringLiteral("_N_TEIL9_MPF\r\n");
  // Stands for a reception that arrives while events run. The marker sits behind ten megabytes, so
  // the replacement happens before it is reached, and the result must still come from the text as
  // it was at the call.
  u.Nachrichten = [&empfang] { empfang = QStringLiteral("neu"); };
  NamensRegeln r;
  QString name, pfad;
  ASSERT_TRUE(ErmittleDateinamen(empfang, name, pfad, false, r, u, nullptr));
  EXPECT_EQ(name, "TEIL9.CNC");
}
