#include "app/Befehlszeile.h"

#include "support/TestHelpers.h"

class BefehlszeileTest : public MilloraTest {};

TEST_F(BefehlszeileTest, TheFirstArgumentChoosesWindowStateSettingsFileOrProgram) {
  QDir().mkpath(pfad("Konfig"));
  SchreibeDatei(pfad("Konfig/Fraese.CNC"), "[Sonstiges]\r\n");
  SchreibeDatei(pfad("Teil.NC"), "%\r\n");
  const QString einst = pfad("Konfig") + "/";
  struct Fall {
    QStringList argumente;
    bool minimieren, maximieren;
    QString einstellung;
    QString programm;
  };
  const Fall faelle[] = {
      {{}, false, false, "Alt.CNC", ""},
      {{"Minimize", "Fraese.CNC"}, true, false, "Alt.CNC", ""},
      {{"Maximize"}, false, true, "Alt.CNC", ""},
      {{"maximize"}, false, false, "Alt.CNC", ""},     // compared exactly
      {{"Fraese.CNC"}, false, false, "Fraese.CNC", ""}, // a settings name wins over the last one
      {{"Fehlt.CNC"}, false, false, "Alt.CNC", ""},     // a wrong one falls back
      {{"../Konfig/Fraese.CNC"}, false, false, "Alt.CNC", ""},
      {{pfad("Teil.NC")}, false, false, "Alt.CNC", pfad("Teil.NC")},
      {{pfad("Konfig")}, false, false, "Alt.CNC", ""},  // a folder is no program
  };
  for (const Fall& f : faelle) {
    const TBefehlszeile b(f.argumente);
    const std::string wozu = f.argumente.join(' ').toStdString();
    EXPECT_EQ(b.Minimieren(), f.minimieren) << wozu;
    EXPECT_EQ(b.Maximieren(), f.maximieren) << wozu;
    EXPECT_EQ(b.Einstellung("Alt.CNC", einst), f.einstellung) << wozu;
    EXPECT_EQ(b.NCProgramm(einst), f.programm) << wozu;
  }
  // Started in the settings folder: the settings name is a file there too, but no program.
  const QString vorher = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(pfad("Konfig")));
  const TBefehlszeile b({"Fraese.CNC"});
  EXPECT_EQ(b.Einstellung("Alt.CNC", einst), "Fraese.CNC");
  EXPECT_EQ(b.NCProgramm(einst), "");
  QDir::setCurrent(vorher);
}
