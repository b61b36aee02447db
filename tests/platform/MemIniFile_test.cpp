/*
 * Pins down how settings files are read, changed in memory and written back, and how numbers
 * convert to and from their text. The file tests put raw bytes on disk or compare them, so
 * encoding, line ends and order count as well as values. Changes made through the write calls
 * reach the disk with UpdateFile, so a test calls it before it looks at the file.
 */
#include "platform/MemIniFile.h"
#include "support/TestHelpers.h"

#include <QProcess>

class MemIniFileTest : public MilloraTest {};

TEST_F(MemIniFileTest, WrittenFileParsesWithPythonConfigparserAndKeepsUmlautsAsCp1252) {
  const QString name = pfad("Maschine.CNC");
  {
    TMemIniFile ini(name);
    ini.WriteString("Schnittstelle", QStringLiteral("Hardware-Flu\u00df"), "1");
    ini.WriteInteger("Schnittstelle", "Baudrate", 19200);
    ini.WriteBool("Protokoll", "Aktiv", true);
    ini.WriteFloat("Protokoll", "Faktor", 0.25);
    ASSERT_TRUE(ini.UpdateFile());
  }
  const QByteArray roh = LeseDatei(name);
  // The sharp s must be the single byte DF; in UTF-8 it would be the two bytes C3 9F.
  EXPECT_TRUE(roh.contains("Hardware-Flu\xDF=1\r\n"));
  EXPECT_TRUE(roh.startsWith("[Schnittstelle]\r\n"));
  EXPECT_TRUE(roh.contains("\r\n\r\n[Protokoll]\r\n"));

  // configparser lower-cases keys by default; optionxform=str keeps the spelling, so the lookup
  // proves the exact key was written.
  const QByteArray py = FuehreAus("/usr/bin/python3", {"-c",
      "import configparser,sys\n"
      "c=configparser.ConfigParser(strict=False)\n"
      "c.optionxform=str\n"
      "c.read(sys.argv[1],encoding='cp1252')\n"
      "print(c['Schnittstelle']['Hardware-Flu\u00df'],c['Schnittstelle']['Baudrate'],c['Protokoll']['Aktiv'],c['Protokoll']['Faktor'])",
      name});
  EXPECT_EQ(py.trimmed(), QByteArray("1 19200 1 0.25"));
}

TEST_F(MemIniFileTest, ReadsAsTheSettingsFilesWereAlwaysRead) {
  const QString name = pfad("alt.ini");
  // duplicate keys (first wins), blanks around '=', comments, lines before any
  // section, and no line end after the last line
  SchreibeDatei(name, "vorher=x\r\n[Sonstiges]\r\n  Name = Fr\xE4se 1  \r\nname=zweiter\n; Kommentar\r\n"
                      "Zahl=$1F\r\nHex=0x10\r\nKaputt=12a\r\n[sonstiges]\r\nNur=im zweiten\r\n[Leer]\r\nLetzte=ohne Ende");
  TMemIniFile ini(name);
  EXPECT_EQ(ini.ReadString("SONSTIGES", "NAME", "-"), QStringLiteral("Fr\u00e4se 1"));
  // A leading $ or 0x marks hexadecimal: $1F is 31 and 0x10 is 16. Text that is no whole number,
  // such as 12a, gives the caller's default instead of its leading digits.
  EXPECT_EQ(ini.ReadInteger("Sonstiges", "Zahl", 0), 31);
  EXPECT_EQ(ini.ReadInteger("Sonstiges", "Hex", 0), 16);
  EXPECT_EQ(ini.ReadInteger("Sonstiges", "Kaputt", 7), 7);
  EXPECT_EQ(ini.ReadString("Sonstiges", "Nur", "-"), QStringLiteral("-"));  // a repeated section is not searched
  EXPECT_EQ(ini.ReadString("Leer", "Letzte", "-"), QStringLiteral("ohne Ende"));
  EXPECT_FALSE(ini.ValueExists("Sonstiges", "vorher"));
  // Duplicates are listed with their own spelling, while the comment line is not taken for a key.
  EXPECT_EQ(ini.ReadSection("Sonstiges"), (QStringList{"Name", "name", "Zahl", "Hex", "Kaputt"}));

  ini.WriteString("sonstiges", "NAME", "neu");  // replaces the first, keeps the duplicate
  EXPECT_EQ(ini.ReadSectionValues("Sonstiges").mid(0, 2), (QStringList{"NAME=neu", "name=zweiter"}));
}

TEST_F(MemIniFileTest, KeepsUnknownKeysAndOrderWhenWrittenBack) {
  const QString name = pfad("a.ini");
  SchreibeDatei(name, "[B]\r\nunbekannt=1\r\nx=2\r\n[A]\r\ny=3\r\n");
  TMemIniFile ini(name);
  ini.WriteString("B", "x", "5");
  ini.WriteString("C", "z", "");
  ini.DeleteKey("A", "y");
  ASSERT_TRUE(ini.UpdateFile());
  // The emptied section A keeps its header, an empty value is still written as "z=", and each
  // section ends with a blank line although the input had none.
  EXPECT_EQ(LeseDatei(name), QByteArray("[B]\r\nunbekannt=1\r\nx=5\r\n\r\n[A]\r\n\r\n[C]\r\nz=\r\n\r\n"));
  ini.EraseSection("b");
  EXPECT_EQ(ini.ReadSections(), (QStringList{"A", "C"}));
}

TEST_F(MemIniFileTest, FailedWriteLeavesTheOldFileIntact) {
  const QString name = pfad("gesperrt/x.ini");
  QDir().mkpath(pfad("gesperrt"));
  SchreibeDatei(name, "[A]\r\nk=alt\r\n");
  TMemIniFile ini(name);
  ini.WriteString("A", "k", "neu");
  ini.Rename(pfad("fehlt/x.ini"), false);  // folder missing: the write must fail and say so
  QString fehler;
  EXPECT_FALSE(ini.UpdateFile(&fehler));
  EXPECT_FALSE(fehler.isEmpty());
  EXPECT_EQ(LeseDatei(name), QByteArray("[A]\r\nk=alt\r\n"));
}

TEST(DelphiZahlen, ConvertLikeTheOldRuntime) {
  int i = 0;
  EXPECT_TRUE(DelphiTextZuInt(" -12", i)); EXPECT_EQ(i, -12);
  // Hexadecimal fills all 32 bits, so $FFFFFFFF becomes -1, while decimal 2147483648, one above
  // the largest int, is refused. A leading blank is accepted, a trailing one is not.
  EXPECT_TRUE(DelphiTextZuInt("$FFFFFFFF", i)); EXPECT_EQ(i, -1);
  EXPECT_FALSE(DelphiTextZuInt("12 ", i));
  EXPECT_FALSE(DelphiTextZuInt("2147483648", i));
  double d = 0;
  EXPECT_TRUE(DelphiTextZuFloat("1.5e3", d)); EXPECT_EQ(d, 1500.0);
  EXPECT_FALSE(DelphiTextZuFloat("1,5", d));
  EXPECT_EQ(DelphiFloatZuText(0.1), QStringLiteral("0.1"));
  EXPECT_EQ(DelphiFloatZuText(1e20), QStringLiteral("1E20"));
  EXPECT_EQ(DelphiFloatZuText(1234567.0), QStringLiteral("1234567"));
}
