/*
 * Checks how the program options travel between a ProgrammOptionen and an ini file, and how a
 * stored window rectangle is fitted to the monitors present. Paths below the program folder are
 * stored relative to it and made absolute again on reading, so the fixture sets that folder for
 * each test. The ini files live in memory, and the position checks are plain calculations on lists
 * of rectangles.
 */
#include "app/ProgrammOptionen.h"
#include "platform/MemIniFile.h"
#include "platform/ProgPfad.h"
#include "support/TestHelpers.h"

namespace {

class ProgrammOptionenTest : public MilloraTest {
protected:
  // The base class comes first because m_dir is used right after it. TearDown goes the other way
  // round and clears the global program folder before the base class cleans up.
  void SetUp() override {
    MilloraTest::SetUp();
    SetzeProgPfad(m_dir.path());
  }
  void TearDown() override {
    SetzeProgPfad(QString());
    MilloraTest::TearDown();
  }
};

TEST_F(ProgrammOptionenTest, MissingKeysTakeTheirDefaultsAndTheRectangleStaysAsItWas) {
  TMemIniFile ini;
  // "zwei" is no number, so the start tab takes its default as if the key were missing. Of the
  // rectangle only the left edge is given: x becomes 40, while 20, 800 and 600 stay from before.
  ini.SetStrings({"[Sonstiges]", "Start-Register=zwei", "Fensterposition-Links=40"});
  ProgrammOptionen o;
  o.MaximiertStarten = true;  // whatever it held before
  o.FensterRechteck = QRect(10, 20, 800, 600);
  LeseProgrammOptionen(ini, o);
  ProgrammOptionen erwartet;
  erwartet.FensterRechteck = QRect(40, 20, 800, 600);
  erwartet.LogfilePfad = ProgPfad() + "Logfile";
  EXPECT_EQ(o, erwartet);
}

TEST_F(ProgrammOptionenTest, OptionsAreWrittenInTheirFileOrderAndReadBack) {
  ProgrammOptionen o;
  o.Einstellung = "Fraese1.CNC";
  o.XPStyle = false;
  o.StartRegister = 4;
  o.LogfilePfad = ProgPfad() + "Logs";
  o.FensterRechteck = QRect(10, 20, 800, 600);
  o.Fensterstatus = "wsMaximized";
  o.BemSuchen.CheckListBox4Checked = true;
  o.FirmenName = "Muster GmbH";
  TMemIniFile ini;
  SchreibeProgrammOptionen(ini, o, false);
  // The comparison covers the order of the keys too, so a key added or moved in the writer has to
  // be added or moved here.
  EXPECT_EQ(ini.ReadSection("Sonstiges"),
            (QStringList{"DatumUndGroesseEinblenden", "MaximiertStarten", "Fensterposition-Merken",
                         "BeiEmpfangFensterAktiveren", "ImportierenDisketteDialog", "BeiEmpfangInfoFenster",
                         "XP-Style", "DateiLoeschen", "Einstellungen-Als-Liste", "Einstellungen-Breite",
                         "Terminal-Register-Anzeigen", "Terminal-Bei-Eingabe-Senden",
                         "Terminal-Strg+Sonder-Tasten-Senden", "Terminal-Sonderzeichen", "Start-Register",
                         "Logfiles-f\u00fcr-jede-Maschine", "LogfilePfad", "ImFehlerfallAusfuehrenAktiv",
                         "ImFehlerfallAusfuehrenText", "Fensterposition-Oben", "Fensterposition-Links",
                         "Fensterposition-Breite", "Fensterposition-Hoehe", "Fensterstatus", "AppFensterstatus",
                         "SpeedButtonEditSBem", "SpeedButtonEditEBem", "FirmenName"}));
  EXPECT_EQ(ini.ReadSections(), (QStringList{"Programm-Status", "Sonstiges", "BemSuchen"}));
  EXPECT_EQ(ini.ReadString("Sonstiges", "FirmenName", "?"), "Muster GmbH");
  // The program folder is cut off the front of the path; the read below puts it back, or the two
  // structures would differ.
  EXPECT_EQ(ini.ReadString("Sonstiges", "LogfilePfad", ""), "Logs");
  EXPECT_EQ(ini.ReadString("Sonstiges", "Fensterposition-Breite", ""), "800");
  ProgrammOptionen wieder;
  LeseProgrammOptionen(ini, wieder);
  EXPECT_EQ(wieder, o);
}

TEST_F(ProgrammOptionenTest, AMinimisedWindowLeavesItsStoredStateAlone) {
  TMemIniFile ini;
  ini.SetStrings({"[Sonstiges]", "Fensterstatus=wsMaximized"});
  ProgrammOptionen o;
  o.Fensterstatus = "wsNormal";
  o.AppFensterstatus = "wsMinimized";
  // With true as the last argument the window's own state is not written, so the stored
  // wsMaximized survives although the options hold wsNormal.
  SchreibeProgrammOptionen(ini, o, true);
  EXPECT_EQ(ini.ReadString("Sonstiges", "Fensterstatus", ""), "wsMaximized");
  EXPECT_EQ(ini.ReadString("Sonstiges", "AppFensterstatus", ""), "wsMinimized");
}

TEST(PruefeFensterposition, APositionBeyondEveryMonitorStartsAtZero) {
  const QList<QRect> zwei = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  struct Fall { QRect gespeichert; QRect erwartet; };
  // Each axis is judged by itself. The monitors end at x = 1920 + 1280 = 3200, so a left edge of
  // 3200 is already outside and becomes 0 while y stays 50; a top edge of 1080 becomes 0 while x
  // stays 100.
  for (const Fall& f : {Fall{QRect(100, 50, 800, 600), QRect(100, 50, 800, 600)},
                        Fall{QRect(2500, 50, 800, 600), QRect(2500, 50, 800, 600)},  // on the second monitor
                        Fall{QRect(3200, 50, 800, 600), QRect(0, 50, 800, 600)},
                        Fall{QRect(100, 1080, 800, 600), QRect(100, 0, 800, 600)},
                        Fall{QRect(5000, 5000, 800, 600), QRect(0, 0, 800, 600)}})
    EXPECT_EQ(PruefeFensterposition(f.gespeichert, zwei), f.erwartet) << f.gespeichert.x() << "," << f.gespeichert.y();
}

TEST(PruefeFensterposition, AWindowLeftOnAMonitorThatIsGoneMovesOntoTheFirstMonitor) {
  // The second monitor is shorter; a third one left of the first has been removed.
  const QList<QRect> zwei = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  struct Fall { QRect gespeichert; QRect erwartet; };
  // Here the edges alone do not decide. A top edge of 1040 is within the first monitor's 1080, but
  // at x = 2500 the screen ends at 1024. From -700 a width of 800 reaches x = 100 and the window
  // stays; from -3000 a width of 2400 ends at -600, so it moves, and its size is cut to 1920 x
  // 1080.
  for (const Fall& f : {Fall{QRect(-1500, 100, 800, 600), QRect(0, 0, 800, 600)},
                        Fall{QRect(2500, 1040, 800, 600), QRect(0, 0, 800, 600)},      // below the shorter one
                        Fall{QRect(-700, 100, 800, 600), QRect(-700, 100, 800, 600)},  // its title reaches onto one
                        Fall{QRect(-3000, 100, 2400, 1400), QRect(0, 0, 1920, 1080)}})
    EXPECT_EQ(PruefeFensterposition(f.gespeichert, zwei), f.erwartet) << f.gespeichert.x() << "," << f.gespeichert.y();
}

TEST_F(ProgrammOptionenTest, TheSettingsFolderIsStoredRelativeBelowTheProgramFolder) {
  struct Fall { QString gespeichert; QString gelesen; };
  for (const Fall& f : {Fall{"", ""}, Fall{"Konfig", ProgPfad() + "Konfig/"}, Fall{"Konfig\\", ProgPfad() + "Konfig/"},
                        Fall{"/srv/maschinen", "/srv/maschinen/"}}) {
    TMemIniFile ini;
    ini.WriteString("Sonstiges", "Einstellungen-Pfad", f.gespeichert);
    EXPECT_EQ(LeseEinstellungenPfad(ini), f.gelesen) << f.gespeichert.toStdString();
  }
  // A missing key gives the default folder, whereas a key stored empty, the first case above,
  // stays empty.
  EXPECT_EQ(LeseEinstellungenPfad(TMemIniFile()), ProgPfad() + "Konfig/");
  TMemIniFile ini;
  SchreibeEinstellungenPfad(ini, ProgPfad() + "Konfig/");
  // The closing slash is dropped on writing and added on reading, for relative and absolute paths
  // alike.
  EXPECT_EQ(ini.ReadString("Sonstiges", "Einstellungen-Pfad", ""), "Konfig");
  SchreibeEinstellungenPfad(ini, "/srv/maschinen/");
  EXPECT_EQ(ini.ReadString("Sonstiges", "Einstellungen-Pfad", ""), "/srv/maschinen");
}

} // namespace
