/*
 * Checks how the file name and subfolder written in a CNC program are found, and how they are used
 * when saving. The rules in NamensRegeln give the markers; ErmittleProgrammEditDateinamen searches
 * the text with them, and its result feeds ZielPasst, ErwarteterPfad and SpeichernAlsVorschlag.
 * For long programs only an excerpt is searched, and it must lead to the same result as the whole
 * text. The proposal tests work on real folders, since links have to be resolved.
 */
#include "editor/EditSpeichern.h"

#include "support/TestHelpers.h"
#include "editor/SynEdit.h"
#include "editor/SynEditTextBuffer.h"
#include "transfer/HurcoKonvertierung.h"

#include <QDir>
#include <QFile>

namespace {

// Joins the lines with CR LF, given in the hex notation of the rules, and searches without a
// character table, which only the transfer form needs.
EditNamensErgebnis Ermittle(const QStringList& zeilen, const NamensRegeln& r = {}) {
  return ErmittleProgrammEditDateinamen(NamensSuchText(zeilen, "$0D$0A"), r, nullptr);
}

// The first line yields the subfolder /TEIL1, the second the name WELLE between %_N_ and _MPF; the
// third is mere program text.
const QStringList kWelle{"; WKS.DIR\\TEIL1.WPD\\", "%_N_WELLE_MPF", "G0 X0"};

} // namespace

TEST(EditSpeichern, FindsNameAndSubFolderWrittenInTheProgram) {
  const EditNamensErgebnis e = Ermittle(kWelle);
  ASSERT_EQ(e.art, EditNamensErgebnis::Gefunden);
  EXPECT_EQ(e.DateiName, "WELLE.CNC");
  EXPECT_EQ(e.DateiPfad, "/TEIL1");

  // Markers are found regardless of case, and the name comes back in upper case.
  const EditNamensErgebnis klein = Ermittle({"%_N_welle_mpf"});
  EXPECT_EQ(klein.art, EditNamensErgebnis::Gefunden);
  EXPECT_EQ(klein.DateiName, "WELLE.CNC");

  // A marker across the line end, written in hex.
  NamensRegeln r;
  r.BeginName = "O";
  // The end marker is the line break itself, so O4711 gives 4711: the text after the O up to the
  // end of its line.
  r.EndeName = "$0D$0A";
  EXPECT_EQ(Ermittle({"O4711", "G0"}, r).DateiName, "4711.CNC");
}

TEST(EditSpeichern, NameNotFoundCases) {
  NamensRegeln ohneBeginn;
  ohneBeginn.BeginName.clear();
  NamensRegeln aus;
  // Detection switched off is reported as Aus, distinct from a search that found nothing.
  aus.AutoDateiname = false;
  // 101 characters between the markers are too many; the end marker is no longer reached and no
  // name is cut out.
  EXPECT_EQ(Ermittle({"%_N_" + QString(101, u'W') + "_MPF"}).art, EditNamensErgebnis::NichtGefunden);
  EXPECT_EQ(Ermittle(kWelle, ohneBeginn).art, EditNamensErgebnis::NichtGefunden);
  EXPECT_EQ(Ermittle({"G0 X0"}).art, EditNamensErgebnis::NichtGefunden);
  const EditNamensErgebnis a = Ermittle(kWelle, aus);
  EXPECT_EQ(a.art, EditNamensErgebnis::Aus);
  EXPECT_TRUE(a.DateiName.isEmpty());
}

// The detection over the excerpt taken from the lines in place finds what it
// finds in the whole text, wherever the markers stand against the pieces.
TEST(EditSpeichern, ExcerptOfTheLinesGivesTheResultOfTheWholeText) {
  // Filler blocks such as N5 G01 X5 Y-4.5. They contain none of the markers, so a result can only
  // come from the lines put between them.
  auto fuell = [](int n) {
    QStringList z;
    for (int i = 0; i < n; ++i) z << QStringLiteral("N%1 G01 X%2 Y-4.5").arg(i).arg(i % 97);
    return z;
  };
  NamensRegeln zweiter;
  // The first marker does not occur in the text, so the name can only be found through BeginName2.
  zweiter.BeginName = "#BEGIN#";
  zweiter.BeginName2 = "%_N_";
  NamensRegeln euro;
  // The euro sign takes several bytes in UTF-8, which matters where the editor's document is
  // searched byte by byte.
  euro.BeginName = QStringLiteral("\u20acN_");
  struct Fall {
    QString name;
    QStringList zeilen;
    NamensRegeln regeln;
  };
  QVector<Fall> faelle{
      {"name at the start", QStringList{"%_N_WELLE_MPF"} + fuell(9000), {}},
      {"name after several pieces", fuell(9000) + QStringList{"%_N_WELLE_MPF"} + fuell(50), {}},
      {"folder and name far apart", QStringList{"; WKS.DIR\\TEIL1.WPD\\"} + fuell(6000) + QStringList{"%_N_WELLE_MPF"}, {}},
      {"the first of two names", fuell(4000) + QStringList{"%_N_ERSTE_MPF"} + fuell(4000) + QStringList{"%_N_ZWEITE_MPF"}, {}},
      {"second begin marker", fuell(5000) + QStringList{"%_N_WELLE_MPF"} + fuell(10), zweiter},
      {"marker beginning outside Latin-1", fuell(5000) + QStringList{QStringLiteral("\u20acN_WELLE_MPF")}, euro},
      {"end marker beyond the window", fuell(5000) + QStringList{"%_N_" + QString(101, u'W') + "_MPF"}, {}},
      {"name in the last line", fuell(5000) + QStringList{"%_N_WELLE_MPF"}, {}},
      {"markers in lower case", QStringList{"; wks.dir\\teil1.wpd\\"} + fuell(3000) + QStringList{"%_n_welle_mpf"}, {}},
      {"name in the program's head", QStringList{"%", "O2000 (WELLE)"} + fuell(9000), {}},
      {"head name cut by the head's end", QStringList{QString(1994, u';'), "O2000 (WELLE)"} + fuell(9000), {}},
      {"head name and a marker later", QStringList{"O2000"} + fuell(9000) + QStringList{"%_N_WELLE_MPF"}, {}},
      {"no marker", fuell(9000), {}},
      {"empty", {}, {}},
  };
  for (const Fall& f : faelle) {
    // The result for the whole text is the yardstick for both buffers below.
    const EditNamensErgebnis ganz = ErmittleProgrammEditDateinamen(NamensSuchText(f.zeilen, "$0D$0A"), f.regeln, nullptr);
    // The plain buffer and the editor control's, which searches its document's bytes.
    TSynEditStringList liste;
    liste.AddStrings(f.zeilen);
    TSynEdit editor;
    editor.Lines().AddStrings(f.zeilen);
    for (const TSynEditStringList* l : {&liste, &editor.Lines()}) {
      const EditNamensErgebnis auszug =
          ErmittleProgrammEditDateinamen(NamensSuchAuszug(*l, "$0D$0A", f.regeln), f.regeln, nullptr);
      EXPECT_EQ(auszug.art, ganz.art) << f.name.toStdString();
      EXPECT_EQ(auszug.DateiName, ganz.DateiName) << f.name.toStdString();
      EXPECT_EQ(auszug.DateiPfad, ganz.DateiPfad) << f.name.toStdString();
    }
  }
  // The loop only shows that both ways agree. These checks pin real values as well; they address
  // the rows by index, so new rows belong at the end of the table.
  EXPECT_EQ(ErmittleProgrammEditDateinamen(NamensSuchText(faelle[2].zeilen, "$0D$0A"), {}, nullptr).DateiPfad, "/TEIL1");
  EXPECT_EQ(ErmittleProgrammEditDateinamen(NamensSuchText(faelle[3].zeilen, "$0D$0A"), {}, nullptr).DateiName, "ERSTE.CNC");
  EXPECT_EQ(ErmittleProgrammEditDateinamen(NamensSuchText(faelle[5].zeilen, "$0D$0A"), euro, nullptr).DateiName,
            "WELLE.CNC");
  EXPECT_EQ(ErmittleProgrammEditDateinamen(NamensSuchText(faelle[7].zeilen, "$0D$0A"), {}, nullptr).DateiName, "WELLE.CNC");
  // Without markers the O number in the head is used, and here the O stays part of the name.
  EXPECT_EQ(ErmittleProgrammEditDateinamen(NamensSuchText(faelle[9].zeilen, "$0D$0A"), {}, nullptr).DateiName, "O2000.CNC");
  // The 1994 semicolons and the line end put the O at offset 1996, so the head stops within the
  // name and it is not used.
  EXPECT_EQ(ErmittleProgrammEditDateinamen(NamensSuchText(faelle[10].zeilen, "$0D$0A"), {}, nullptr).art,
            EditNamensErgebnis::NichtGefunden);
  // A marker counts more than a name in the head, even thousands of lines later.
  EXPECT_EQ(ErmittleProgrammEditDateinamen(NamensSuchText(faelle[11].zeilen, "$0D$0A"), {}, nullptr).DateiName,
            "WELLE.CNC");
}

// A marker or its window cut by the end of a piece is taken from the next one.
TEST(EditSpeichern, ExcerptTakesMarkersAcrossPieces) {
  constexpr qsizetype kStueck = 70000;
  // Moves the marker in steps of 7 from 130 characters before the piece boundary to just past it,
  // so the cut falls before, inside and behind the name.
  for (qsizetype vor = kStueck - 130; vor < kStueck + 10; vor += 7) {
    // One text goes on for 200000 characters after the end marker, the other stops right there and
    // leaves no later piece to complete the window.
    for (const QString& rest : {QString(QStringLiteral("_MPF") + QString(200000, u'Y')), QStringLiteral("_MPF")}) {
      const QString text = QString(vor, u'X') + "%_N_WELLE" + rest;
      TNamensAuszug auszug{NamensRegeln{}};
      // Feeds the text piece by piece until it ends or Nimm returns false, which says that no more
      // is wanted.
      for (qsizetype i = 0; i < text.size() && auszug.Nimm(QStringView(text).mid(i, kStueck)); i += kStueck) {
      }
      const EditNamensErgebnis e = ErmittleProgrammEditDateinamen(auszug.Text(), {}, nullptr);
      EXPECT_EQ(e.DateiName, "WELLE.CNC") << vor << " " << rest.size();
    }
  }
}

TEST(EditSpeichern, HurcoNameIsTakenFromTheFirstCharacters) {
  THurcoZeichen tabelle;
  tabelle.Fuellen();
  NamensRegeln r;
  r.HurcoDateinameErmitteln = true;
  r.DatenEXTSichern = ".HD3";
  // The name is taken although blanks and a question mark disturb the expected form. No subfolder
  // comes with it.
  const EditNamensErgebnis e =
      ErmittleProgrammEditDateinamen("_ULTIMAX 3  \r\n1,2?PART7.HD3\r\n", r, &tabelle);
  EXPECT_EQ(e.art, EditNamensErgebnis::Gefunden);
  EXPECT_EQ(e.DateiName, "PART7.HD3");
  EXPECT_TRUE(e.DateiPfad.isEmpty());
}

TEST(EditSpeichern, TargetIsComparedWithThePathTheTextAsksFor) {
  const EditNamensErgebnis e = Ermittle(kWelle);
  const QString o = "/daten/senden", s = "/daten/empfang";
  EXPECT_TRUE(ZielPasst(s + "/TEIL1/WELLE.CNC", e, o, s));
  EXPECT_FALSE(ZielPasst(s + "/TEIL1/WELLE2.CNC", e, o, s));
  // The expected path is built from the root the target lies in, here the receive folder, plus the
  // subfolder and name from the text, all in upper case.
  EXPECT_EQ(ErwarteterPfad(s + "/TEIL1/WELLE2.CNC", e, o, s), "/DATEN/EMPFANG/TEIL1/WELLE.CNC");
  EXPECT_EQ(ErwarteterPfad(o + "/TEIL1/X.CNC", e, o, s), "/DATEN/SENDEN/TEIL1/WELLE.CNC");
  // A target outside both roots keeps its own folder as the base.
  EXPECT_EQ(ErwarteterPfad("/anders/X.CNC", e, o, s), "/ANDERS/TEIL1/WELLE.CNC");
  EXPECT_EQ(AbweichungFrageSichern(s + "/TEIL1/WELLE2.CNC", "/DATEN/EMPFANG/TEIL1/WELLE.CNC"),
            "Programm Sichern \"WELLE2.CNC\"\r\rDer Programmpfad oder/und Dateiname, weichen von dem im "
            "CNC-Programm ermittelten ab!\r\rErmittelt : \r/DATEN/EMPFANG/TEIL1/WELLE.CNC\r\r"
            "Sichern/geladen : \r/DATEN/EMPFANG/TEIL1/WELLE2.CNC\r\rDas Sichern abbrechen?");
}

class SpeichernAlsTest : public MilloraTest {};

TEST_F(SpeichernAlsTest, ProposalNeverLiesOutsideTheReceiveFolder) {
  const QString s = pfad("empfang");
  QDir().mkpath(s + "/TEIL1");
  QDir().mkpath(pfad("aussen"));
  // The link lies inside the receive folder but leads out of it, so comparing path text alone
  // would not notice.
  QFile::link(pfad("aussen"), s + "/LINK");
  NamensRegeln r;

  EXPECT_EQ(SpeichernAlsVorschlag(Ermittle(kWelle), "Unbenannt", false, r, s), s + "/TEIL1/WELLE.CNC");
  // Climbing out is refused by the name search; a link out is dropped here.
  const EditNamensErgebnis hoch = Ermittle({"WKS.DIR\\..\\..\\ETC.WPD\\", "%_N_PASSWD_MPF"});
  EXPECT_NE(hoch.art, EditNamensErgebnis::Gefunden);
  // Without a usable name the old file name is kept, but moved from /x into the receive folder.
  EXPECT_EQ(SpeichernAlsVorschlag(hoch, "/x/ALT.CNC", true, r, s), s + "/ALT.CNC");
  const EditNamensErgebnis link = Ermittle({"WKS.DIR\\LINK.WPD\\", "%_N_PASSWD_MPF"});
  EXPECT_EQ(link.DateiPfad, "/LINK");
  // The name found is kept and only the subfolder dropped, so the file lands directly in the
  // receive folder.
  EXPECT_EQ(SpeichernAlsVorschlag(link, "Unbenannt", false, r, s), s + "/PASSWD.CNC");
  EXPECT_EQ(SpeichernAlsVorschlag({}, "Unbenannt", false, r, s), s + "/.CNC");
  r.AutoDateiname = false;
  // With detection off the present path is proposed unchanged, including the case of its
  // extension.
  EXPECT_EQ(SpeichernAlsVorschlag({}, "/x/ALT.cnc", true, r, s), "/x/ALT.cnc");
}

TEST(EditSpeichern, TemplatesFolder) {
  EXPECT_TRUE(IstVorlagenDatei("/prog/Vorlagen-Neu/A.CNC", "/prog/"));
  EXPECT_FALSE(IstVorlagenDatei("/prog/CNC-Dateien/A.CNC", "/prog/"));
}
