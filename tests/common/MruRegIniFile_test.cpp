/*
 * Checks a settings store that keeps its values in INI files, whether it is addressed by a file
 * path or by a registry-style key, and an enumerator over string lists. In registry mode the root
 * selects the file, and path and section joined by a backslash form the section name. The tests
 * write through the store, then look at the raw bytes or read back through a store. File names
 * come from pfad, so they stay with the fixture.
 */
#include "common/AutoComplete.h"
#include "common/MruRegIniFile.h"
#include "support/TestHelpers.h"

#include <QCoreApplication>
#include <QStandardItemModel>

namespace {
class MruRegIniFileTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    // The default key ends in the application name, so the name is fixed for the test and the old
    // one restored in TearDown.
    m_alterName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Millora"));
  }
  void TearDown() override {
    QCoreApplication::setApplicationName(m_alterName);
    MilloraTest::TearDown();
  }
  QString m_alterName;
};
} // namespace

TEST_F(MruRegIniFileTest, RegistryModeWithoutPathUsesTheTempKeyAndFollowsTheRoot) {
  TMruRegIniFile s;
  s.SetPathType(TMruPathType::ptRegistry);
  s.WriteString(QStringLiteral("Liste"), QStringLiteral("A"), QStringLiteral("1"));
  EXPECT_EQ(s.Path(), QStringLiteral("\\Software\\Temp\\Millora"));
  EXPECT_TRUE(LeseDatei(pfad("Verlauf.INI")).contains("[Software\\Temp\\Millora\\Liste]\r\nA=1\r\n"));

  // The path stays the same but another root means another file, so the value written before is
  // not found and the new one must not appear in the first file.
  s.SetRegKey(TMruRegKey::hkeyLocalMachine);
  EXPECT_EQ(s.ReadString(QStringLiteral("Liste"), QStringLiteral("A"), QStringLiteral("fehlt")), QStringLiteral("fehlt"));
  s.WriteString(QStringLiteral("Liste"), QStringLiteral("B"), QStringLiteral("2"));
  EXPECT_TRUE(LeseDatei(pfad("Verlauf-HKEY_LOCAL_MACHINE.INI")).contains("B=2"));
  EXPECT_FALSE(LeseDatei(pfad("Verlauf.INI")).contains("B=2"));

  // A path names a key relative to the root, with or without a leading "\".
  TMruRegIniFile k;
  k.SetPathType(TMruPathType::ptRegistry);
  k.SetPath(QStringLiteral("\\SuchTextMemo"));
  k.WriteInteger(QStringLiteral("SuchTexteDS"), QStringLiteral("Z"), 3);
  k.WriteString(QStringLiteral("SuchTexteDS"), QStringLiteral("A"), QStringLiteral("x"));
  EXPECT_TRUE(LeseDatei(pfad("Verlauf.INI")).contains("[SuchTextMemo\\SuchTexteDS]\r\nZ=3\r\nA=x\r\n"));
  QStringList werte;
  // The file keeps the order of writing, Z before A; sorting happens when the section is read.
  k.ReadSectionValues(QStringLiteral("SuchTexteDS"), werte);
  EXPECT_EQ(werte, QStringList({"A=x", "Z=3"}));  // sorted by name
  QStringList fehlt;
  k.ReadSectionValues(QStringLiteral("Nirgends"), fehlt);
  EXPECT_TRUE(fehlt.isEmpty());
  QStringList unterschluessel;
  k.ReadSections(unterschluessel);
  EXPECT_EQ(unterschluessel, QStringList{"SuchTexteDS"});
}

TEST_F(MruRegIniFileTest, IniModeWithoutPathKeepsAwayFromTheOptionsFile) {
  TMruRegIniFile s;
  s.WriteInteger(QStringLiteral("S"), QStringLiteral("N"), 7);
  EXPECT_EQ(s.Path(), pfad("Verlauf.INI"));
  EXPECT_EQ(s.ReadInteger(QStringLiteral("S"), QStringLiteral("N"), 0), 7);
  EXPECT_FALSE(QFile::exists(pfad("test_common.ini")));

  s.WriteString(QStringLiteral("S"), QStringLiteral("Text"), QStringLiteral("keine Zahl"));
  // Text that is no number reads as 0 and raises nothing.
  EXPECT_EQ(s.ReadInteger(QStringLiteral("S"), QStringLiteral("Text"), 0), 0);
  s.WriteDate(QStringLiteral("S"), QStringLiteral("D"), QDate(2024, 2, 29));
  EXPECT_EQ(s.ReadString(QStringLiteral("S"), QStringLiteral("D"), {}), QStringLiteral("29.02.2024"));
  EXPECT_EQ(s.ReadDate(QStringLiteral("S"), QStringLiteral("D"), {}), QDate(2024, 2, 29));
}

TEST_F(MruRegIniFileTest, TwoStoresOnOneFileKeepEachOthersValues) {
  SchreibeDatei(pfad("h.ini"), "[Fremd]\r\nBleibt=ja\r\n");
  TMruRegIniFile a, b;
  a.SetPath(pfad("h.ini"));
  b.SetPath(pfad("h.ini"));
  // This read comes before b writes. If a then saved a copy it had kept from here, b's section
  // [Zwei] would be lost with a's next write.
  EXPECT_EQ(a.ReadString(QStringLiteral("Fremd"), QStringLiteral("Bleibt"), {}), QStringLiteral("ja"));
  a.WriteString(QStringLiteral("Eins"), QStringLiteral("X"), QStringLiteral("a"));
  b.WriteString(QStringLiteral("Zwei"), QStringLiteral("X"), QStringLiteral("b"));
  a.WriteString(QStringLiteral("Eins"), QStringLiteral("Y"), QStringLiteral("c"));
  // b removes a key that a wrote, and a's other key Y must survive.
  b.DeleteKey(QStringLiteral("Eins"), QStringLiteral("X"));
  const QByteArray d = LeseDatei(pfad("h.ini"));
  EXPECT_TRUE(d.contains("Bleibt=ja"));
  EXPECT_TRUE(d.contains("[Zwei]\r\nX=b"));
  EXPECT_TRUE(d.contains("[Eins]\r\nY=c"));
  EXPECT_FALSE(d.contains("X=a"));
}

TEST_F(MruRegIniFileTest, ValuesRoundTripExactly) {
  // Values that a plain INI line would damage: outer blanks, line breaks, quotes, control
  // characters and characters outside Windows-1252. The last entry is a literal backslash sequence
  // that must not come back as the letter A.
  const QStringList werte = {" zwei Blanks  ", "a=b;c", "\tTab\t", "Zeile\r\nzwei", "\"in Anführung\"",
                             "schräg\\strich\\", "€ äöü ß", "漢字", "\x01\x1b", "", "\"", "\\u0041"};
  {
    // The writing store is gone before the file is inspected, and a new one reads the values back,
    // so they can come only from the file.
    TMruRegIniFile s;
    s.SetPath(pfad("w.ini"));
    for (int i = 0; i < werte.size(); ++i) s.WriteString(QStringLiteral("W"), QString::number(i), werte[i]);
  }
  const QByteArray d = LeseDatei(pfad("w.ini"));
  EXPECT_EQ(d.count("\r\n"), d.count('\n'));  // no value splits a line
  EXPECT_TRUE(d.contains("\x80 \xE4\xF6\xFC \xDF"));  // Windows-1252
  TMruRegIniFile s;
  s.SetPath(pfad("w.ini"));
  for (int i = 0; i < werte.size(); ++i)
    EXPECT_EQ(s.ReadString(QStringLiteral("W"), QString::number(i), QStringLiteral("fehlt")), werte[i]) << i;
}

TEST_F(MruRegIniFileTest, RegistryWithoutWriteRightRefusesWrites) {
  TMruRegIniFile s;
  s.SetPathType(TMruPathType::ptRegistry);
  s.SetPath(QStringLiteral("K"));
  s.WriteString(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("1"));
  // The rights take effect on a store already in use: with keyRead writing and deleting throw,
  // with keySetValue reading does.
  s.SetRegAccess(keyRead);
  EXPECT_EQ(s.ReadString(QStringLiteral("S"), QStringLiteral("A"), {}), QStringLiteral("1"));
  EXPECT_THROW(s.WriteString(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("2")), EMruSpeicherFehler);
  EXPECT_THROW(s.DeleteKey(QStringLiteral("S"), QStringLiteral("A")), EMruSpeicherFehler);
  s.SetRegAccess(keySetValue);
  EXPECT_THROW(s.ReadString(QStringLiteral("S"), QStringLiteral("A"), {}), EMruSpeicherFehler);
}

TEST(EnumString, FetchesSkipsAndResetsOverALiveList) {
  QStringList liste = {"G01", "G02"};
  TEnumString e(&liste);
  QStringList geholt;
  int anzahl = -1;
  // Next returns true only if it could deliver the full number asked for. Two of three items are
  // still handed over, and anzahl tells how many.
  EXPECT_FALSE(e.Next(3, geholt, &anzahl));
  EXPECT_EQ(anzahl, 2);
  EXPECT_EQ(geholt, liste);
  EXPECT_FALSE(e.Next(1, geholt, &anzahl));
  EXPECT_EQ(anzahl, 0);

  EXPECT_TRUE(e.Reset());
  // Skipping too far stops at the end of the list, position 2, instead of leaving the position
  // where it was.
  EXPECT_FALSE(e.Skip(5));
  EXPECT_EQ(e.Position(), 2);
  liste.append("X1");  // read live: the new item follows
  geholt.clear();
  EXPECT_TRUE(e.Next(1, geholt));
  EXPECT_EQ(geholt, QStringList{"X1"});
  EXPECT_TRUE(e.Reset());
  EXPECT_TRUE(e.Skip(1));
  geholt.clear();
  EXPECT_TRUE(e.Next(2, geholt));
  EXPECT_EQ(geholt, QStringList({"G02", "X1"}));

  // klon starts as a valid pointer, so a null afterwards shows that the refused Clone clears it.
  TEnumString* klon = &e;
  EXPECT_FALSE(e.Clone(klon));
  EXPECT_EQ(klon, nullptr);
  // Without a source the enumerator behaves like an empty list.
  TEnumString leer;
  EXPECT_FALSE(leer.Next(1, geholt, &anzahl));
  EXPECT_EQ(anzahl, 0);

  QStandardItemModel m;
  m.appendRow(new QStandardItem(QStringLiteral("aus Modell")));
  TEnumString ausModell(&m);
  geholt.clear();
  EXPECT_TRUE(ausModell.Next(1, geholt));
  EXPECT_EQ(geholt, QStringList{"aus Modell"});
}
