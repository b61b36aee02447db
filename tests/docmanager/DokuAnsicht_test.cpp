/*
 * Checks how the window's settings are stored in an INI section and read back. The group writers
 * fill a TMemIniFile in memory, and UpdateFile puts it on disk, where Python's configparser serves
 * as an independent reader. The other tests plant odd values directly and check that the readers
 * clamp them, ignore them or stop. An empty optional in a result means that nothing usable was
 * stored, which callers must tell apart from a stored false.
 */
#include "common/Doku_VAR.h"
#include "docmanager/DokuAnsicht.h"
#include "platform/MemIniFile.h"
#include "support/TestHelpers.h"

#include <QProcess>

using namespace doku;

class DokuAnsicht : public MilloraTest {};

namespace {
// Keys of a section as Python's configparser sees them (case kept, no interpolation, cp1252).
QMap<QString, QString> PythonAbschnitt(const QString& datei, const QString& abschnitt) {
  const QString skript = QStringLiteral(
      "import configparser,sys\n"
      "c=configparser.ConfigParser(interpolation=None)\n"
      "c.optionxform=str\n"
      "c.read(sys.argv[1],encoding='cp1252')\n"
      "for k,v in c[sys.argv[2]].items(): print(k+'\\t'+v)\n");
  const QByteArray aus = FuehreAus(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), skript, datei, abschnitt});
  QMap<QString, QString> m;
  // One line per key, with a tab between key and value, so neither may contain a tab or a line
  // break.
  for (const QString& z : QString::fromUtf8(aus).split(u'\n', Qt::SkipEmptyParts)) {
    const auto t = z.split(u'\t');
    m.insert(t.value(0), t.value(1));
  }
  return m;
}
} // namespace

TEST_F(DokuAnsicht, AlleGruppenGeschriebenLiestConfigparser) {
  const QString d = pfad("Ardovin.INI");
  TMemIniFile ini(d);
  // A missing key counts as a request for a reset, so this must run before a group is written.
  EXPECT_TRUE(ZuruecksetzenAngefordert(ini));  // fresh file: the reset path
  SchreibeFensterGruppe(ini, QRect(10, 20, 800, 600), DokuFensterZustand::Maximiert);
  SchreibeLayoutGruppe(ini, DokuLayoutWerte{});
  SchreibePfadGruppe(ini, QStringLiteral("/daten/Dokumente"));
  SchreibeVorschauGruppe(ini, DokuVorschauWerte{});
  SchreibeAutosaveSchalter(ini);
  // Python sees only the file on disk; without this call the written groups would exist in memory
  // alone.
  ASSERT_TRUE(ini.UpdateFile());
  const auto m = PythonAbschnitt(d, kAbschnitt);
  // A failed check does not end the loop, so one run names each key that is missing.
  for (const char* key :
       {"AufStandardZurueksetzen", "Top", "Left", "Width", "Height", "WindowState", "TabelleB1HorHeightSave",
        "PanelPVT1HorHeightSave", "PanelErgVorWidthSave", "OrdnerAnsicht", "PathExplorerVT1AktFolderPARSING",
        "AutoKeineDateien1", "AutoAlleDateien1", "AutoAlleBekanntenDateien1", "AutoMarkiertenTypen1",
        "AutoAlleTextDateien1", "AutoAlleBildDateien1", "AutoAllePDFDateien1", "AutoAlleOLEDateien1",
        "AutoAlleMediaDateien1", "AutoAlleZIPDateien1", "AutoAlleOrdner1", "CheckBoxAutovorschau", "CheckBoxO",
        "CheckBoxZU", "CheckBoxFarbigS", "ZoomBox", "ZoomDauerhaft", "TabelleZBaumAnsicht", "ZeitVorschauZeit",
        "VorschauDrehenWinkel", "RotationDauerhaft", "AnsichtAllesSichern1", "AnsichtFensterPosUndGroeseSichern1",
        "AnsichtFensterAufteilungSichern1", "AnsichtPfadEinstellungenSichern1", "AnsichtVorschauEinstelungenSichern1"})
    EXPECT_TRUE(m.contains(QString::fromLatin1(key))) << key;
  EXPECT_EQ(m.value("AufStandardZurueksetzen"), "0");
  EXPECT_EQ(m.value("WindowState"), "wsMaximized");
  EXPECT_EQ(m.value("Left"), "10");
  EXPECT_EQ(m.value("Width"), "800");
  EXPECT_EQ(m.value("PanelPVT1HorHeightSave"), "60");
  // Writing the groups has stored "0" for the reset key, which withdraws the request until it is
  // made again.
  EXPECT_FALSE(ZuruecksetzenAngefordert(ini));
  FordereZuruecksetzenAn(ini);
  EXPECT_TRUE(ZuruecksetzenAngefordert(ini));
}

TEST_F(DokuAnsicht, GespeicherteWerteWerdenGeklemmt) {
  TMemIniFile ini(pfad("A.INI"));
  ini.WriteInteger(kAbschnitt, "Left", 5000);
  ini.WriteInteger(kAbschnitt, "Top", -30);
  ini.WriteInteger(kAbschnitt, "Width", 700);
  ini.WriteInteger(kAbschnitt, "Height", 500);
  ini.WriteString(kAbschnitt, "WindowState", "wsMinimized");
  ini.WriteFloat(kAbschnitt, "PanelPVT1HorHeightSave", 250);
  ini.WriteFloat(kAbschnitt, "PanelErgVorWidthSave", -4);
  ini.WriteInteger(kAbschnitt, "TabelleB1HorHeightSave", 3);
  const auto f = LeseFensterGruppe(ini, QRect(0, 0, 865, 659), QRect(0, 0, 1920, 1080));
  // Left 5000 lies beyond the 1920 wide desktop and top -30 above it, so both become 0. The stored
  // size is kept and replaces the 865x659 default.
  EXPECT_EQ(f.rechteck, QRect(0, 0, 700, 500));
  EXPECT_FALSE(f.zustand.has_value());  // minimized is not applied
  const auto l = LeseLayoutGruppe(ini, DokuLayoutWerte{});
  // The two panel values are held between 0 and 100, so 250 becomes 100 and -4 becomes 0; the
  // table height has a lower limit of 80.
  EXPECT_EQ(l.PanelPVT1HorHeightSave, 100);
  EXPECT_EQ(l.PanelErgVorWidthSave, 0);
  EXPECT_EQ(l.TabelleB1HorHeightSave, 80);
  // A second monitor to the left: its edge counts.
  EXPECT_EQ(KlemmeAufDesktop(QRect(1900, 100, 10, 10), QRect(-1280, 0, 3200, 1080)).topLeft(), QPoint(1900, 100));
  // The far edge is exclusive: 1920 and 1080 are the first coordinates outside, so both go back to
  // 0.
  EXPECT_EQ(KlemmeAufDesktop(QRect(1920, 1080, 10, 10), QRect(0, 0, 1920, 1080)).topLeft(), QPoint(0, 0));
}

TEST_F(DokuAnsicht, SpaltenAbschnitt) {
  TMemIniFile ini(pfad("S.INI"));
  // Only "Nr 0" and "Nr 2": only position 0 is placed.
  ini.WriteInteger(kAbschnittDB1, "Nr 0", 2);
  ini.WriteInteger(kAbschnittDB1, "Breite 0", 77);
  ini.WriteInteger(kAbschnittDB1, "Nr 2", 0);
  ini.WriteBool(kAbschnittDB1, "AutoBreite", false);
  auto g = LeseSpaltenAbschnitt(ini, kAbschnittDB1, {250, 200, 800}, false);
  // The missing "Nr 1" ends the placing of columns, so the later "Nr 2" has no effect. AutoBreite
  // is still read after such a gap.
  EXPECT_EQ(g.tagAnPosition, QList<int>{2});
  ASSERT_EQ(g.breiteVonIndex.size(), 1);
  EXPECT_EQ(g.breiteVonIndex[0], 77);
  EXPECT_EQ(g.autoBreite, false);
  // A tag out of range ends the reading; what was read stays.
  ini.WriteInteger(kAbschnittDB1, "Nr 1", 9);
  // Three default widths mean three columns, so tag 9 does not exist. Unlike a gap, it stops the
  // reading before AutoBreite, which stays empty although false is stored.
  g = LeseSpaltenAbschnitt(ini, kAbschnittDB1, {250, 200, 800}, false);
  EXPECT_EQ(g.tagAnPosition, QList<int>{2});
  EXPECT_FALSE(g.autoBreite.has_value());

  // Written and read back; a column with a sort image is stored 28 narrower;
  // "Sichtbar" shorter than the columns leaves the rest alone.
  QList<SpaltenZustand> spalten;
  // Column 6 is hidden and column 3 carries the sort image, so the two special cases fall on
  // different columns.
  for (int i = 0; i < 8; ++i) spalten.append({i, i, 100 + i, i != 6, i == 3});
  SchreibeSpaltenAbschnitt(ini, kAbschnittDZ, spalten, true, true);
  // One character per column, counted from 0: the only zero is at index 6.
  EXPECT_EQ(ini.ReadString(kAbschnittDZ, "Sichtbar", ""), "11111101");
  // The stored width is 103-28=75.
  EXPECT_EQ(ini.ReadInteger(kAbschnittDZ, "Breite 3", 0), 103 - kSortBildBreite);
  ini.WriteString(kAbschnittDZ, "Sichtbar", "1101");
  g = LeseSpaltenAbschnitt(ini, kAbschnittDZ, QList<int>(8, 50), true);
  EXPECT_EQ(g.tagAnPosition.size(), 8);
  ASSERT_EQ(g.sichtbarVonIndex.size(), 8);
  EXPECT_EQ(g.sichtbarVonIndex[2], false);
  EXPECT_EQ(g.sichtbarVonIndex[3], true);
  // Only four characters are stored, so column 5 has no value at all, neither shown nor hidden.
  EXPECT_FALSE(g.sichtbarVonIndex[5].has_value());
}
