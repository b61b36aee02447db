#include "editor/EditSpeichern.h"

#include "support/TestHelpers.h"
#include "transfer/HurcoKonvertierung.h"

#include <QDir>
#include <QFile>

namespace {

EditNamensErgebnis Ermittle(const QStringList& zeilen, const NamensRegeln& r = {}) {
  return ErmittleProgrammEditDateinamen(NamensSuchText(zeilen, "$0D$0A"), r, nullptr);
}

const QStringList kWelle{"; WKS.DIR\\TEIL1.WPD\\", "%_N_WELLE_MPF", "G0 X0"};

} // namespace

TEST(EditSpeichern, FindsNameAndSubFolderWrittenInTheProgram) {
  const EditNamensErgebnis e = Ermittle(kWelle);
  ASSERT_EQ(e.art, EditNamensErgebnis::Gefunden);
  EXPECT_EQ(e.DateiName, "WELLE.CNC");
  EXPECT_EQ(e.DateiPfad, "/TEIL1");

  const EditNamensErgebnis klein = Ermittle({"%_N_welle_mpf"});
  EXPECT_EQ(klein.art, EditNamensErgebnis::Gefunden);
  EXPECT_EQ(klein.DateiName, "WELLE.CNC");

  // A marker across the line end, written in hex.
  NamensRegeln r;
  r.BeginName = "O";
  r.EndeName = "$0D$0A";
  EXPECT_EQ(Ermittle({"O4711", "G0"}, r).DateiName, "4711.CNC");
}

TEST(EditSpeichern, NameNotFoundCases) {
  NamensRegeln ohneBeginn;
  ohneBeginn.BeginName.clear();
  NamensRegeln aus;
  aus.AutoDateiname = false;
  EXPECT_EQ(Ermittle({"%_N_" + QString(101, u'W') + "_MPF"}).art, EditNamensErgebnis::NichtGefunden);
  EXPECT_EQ(Ermittle(kWelle, ohneBeginn).art, EditNamensErgebnis::NichtGefunden);
  EXPECT_EQ(Ermittle({"G0 X0"}).art, EditNamensErgebnis::NichtGefunden);
  const EditNamensErgebnis a = Ermittle(kWelle, aus);
  EXPECT_EQ(a.art, EditNamensErgebnis::Aus);
  EXPECT_TRUE(a.DateiName.isEmpty());
}

TEST(EditSpeichern, HurcoNameIsTakenFromTheFirstCharacters) {
  THurcoZeichen tabelle;
  tabelle.Fuellen();
  NamensRegeln r;
  r.HurcoDateinameErmitteln = true;
  r.DatenEXTSichern = ".HD3";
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
  EXPECT_EQ(ErwarteterPfad(s + "/TEIL1/WELLE2.CNC", e, o, s), "/DATEN/EMPFANG/TEIL1/WELLE.CNC");
  EXPECT_EQ(ErwarteterPfad(o + "/TEIL1/X.CNC", e, o, s), "/DATEN/SENDEN/TEIL1/WELLE.CNC");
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
  QFile::link(pfad("aussen"), s + "/LINK");
  NamensRegeln r;

  EXPECT_EQ(SpeichernAlsVorschlag(Ermittle(kWelle), "NoName", false, r, s), s + "/TEIL1/WELLE.CNC");
  // Climbing out is refused by the name search; a link out is dropped here.
  const EditNamensErgebnis hoch = Ermittle({"WKS.DIR\\..\\..\\ETC.WPD\\", "%_N_PASSWD_MPF"});
  EXPECT_NE(hoch.art, EditNamensErgebnis::Gefunden);
  EXPECT_EQ(SpeichernAlsVorschlag(hoch, "/x/ALT.CNC", true, r, s), s + "/ALT.CNC");
  const EditNamensErgebnis link = Ermittle({"WKS.DIR\\LINK.WPD\\", "%_N_PASSWD_MPF"});
  EXPECT_EQ(link.DateiPfad, "/LINK");
  EXPECT_EQ(SpeichernAlsVorschlag(link, "NoName", false, r, s), s + "/PASSWD.CNC");
  EXPECT_EQ(SpeichernAlsVorschlag({}, "NoName", false, r, s), s + "/.CNC");
  r.AutoDateiname = false;
  EXPECT_EQ(SpeichernAlsVorschlag({}, "/x/ALT.cnc", true, r, s), "/x/ALT.cnc");
}

TEST(EditSpeichern, TemplatesFolder) {
  EXPECT_TRUE(IstVorlagenDatei("/prog/Vorlagen-Neu/A.CNC", "/prog/"));
  EXPECT_FALSE(IstVorlagenDatei("/prog/CNC-Dateien/A.CNC", "/prog/"));
}
