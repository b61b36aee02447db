/*
 * Checks how a machine's settings travel between INI text and a MachineSettings.
 * LeseMaschinenEinstellungen fills the struct and returns a message for a bad number;
 * SchreibeMaschinenEinstellungen puts the struct into an INI object, whose keys the tests then
 * look at. Folder values depend on the program folder, which is shared state outside the struct
 * and has to be set before reading or writing. The later tests pass the port values through a
 * TCommPortDriver and cut extensions off program names.
 */
#include "settings/MaschinenEinstellungen.h"
#include "platform/MemIniFile.h"
#include "platform/ProgPfad.h"
#include "support/TestHelpers.h"

#include <QFile>

namespace {

// Points the program folder at the test's own directory, so relative folders resolve to a known
// place and no result depends on where the test binary lies.
class MaschinenEinstellungenTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    SetzeProgPfad(m_dir.path());
  }
  // The program folder outlives the test object, so it is reset here; otherwise a later test would
  // resolve its folders against this test's directory.
  void TearDown() override {
    SetzeProgPfad(QString());
    MilloraTest::TearDown();
  }
  // An object holding the given lines, as if read from a file.
  static TMemIniFile ini(const QStringList& zeilen) {
    TMemIniFile i;
    i.SetStrings(zeilen);
    return i;
  }
  // Reads into a new MachineSettings each time, so a key that has no default of its own shows the
  // struct's start value here. The messages are copied out only when the caller passes a list.
  MachineSettings lies(const QStringList& zeilen, QStringList* fehler = nullptr) {
    MachineSettings e;
    const QStringList f = LeseMaschinenEinstellungen(ini(zeilen), e);
    if (fehler) *fehler = f;
    return e;
  }
  // Expected paths are built by plain concatenation, as in prog() + "CNC-Dateien", so ProgPfad()
  // has to end with a separator.
  QString prog() const { return ProgPfad(); }
};

TEST_F(MaschinenEinstellungenTest, AnEmptyFileReadsAsTheDocumentedDefaults) {
  QStringList fehler;
  const MachineSettings e = lies({}, &fehler);
  EXPECT_TRUE(fehler.isEmpty());
  // After C++ escaping this is \\.\COM1, the Windows device form of the port name.
  EXPECT_EQ(e.P.PortName, "\\\\.\\COM1");
  EXPECT_EQ(e.P.BaudRateValue, 9600u);
  EXPECT_EQ(e.P.DataBits, db8BITS);
  EXPECT_EQ(e.P.Parity, ptNONE);
  EXPECT_EQ(e.P.StopBits, sb1BITS);
  EXPECT_EQ(e.P.HwFlow, hfRTSCTS);
  EXPECT_EQ(e.P.SwFlow, sfNONE);
  // A missing DTR key counts like DTR=1, which leaves the line alone on opening.
  EXPECT_FALSE(e.P.EnableDTROnOpen);
  EXPECT_EQ(e.P.InBufSize, 2048u);
  EXPECT_EQ(e.P.OutBufSize, 2048u);
  EXPECT_EQ(e.P.InputTimeout, 500u);
  EXPECT_EQ(e.P.OutputTimeout, 1000);
  EXPECT_EQ(e.P.PollingDelay, 200);
  EXPECT_EQ(e.U.AutoEmpfEnde, 5);
  EXPECT_EQ(e.U.RemoteIdentifizierung, ";DNC-REMOTEMODUS;");
  EXPECT_EQ(e.U.RemoteDateinameB, ";DNC-DATEINAME ");
  EXPECT_EQ(e.U.RemoteVerzeichnisB, ";DNC-DATEIVERZ ");
  // The $0D$0A remains in the setting as written text; reading does not turn the codes into bytes.
  EXPECT_EQ(e.U.RemoteDateinameE, ";$0D$0A");
  EXPECT_EQ(e.U.RemoteVerzeichnisSendenVorDateiname, "$0D$0A; ");
  EXPECT_EQ(e.U.EmpfAbschlussZ, "");
  EXPECT_TRUE(e.U.ZeichenSendEndeIgnorieren);
  EXPECT_EQ(e.F.DatenEXTLaden, ".CNC");
  EXPECT_EQ(e.F.DatenEXTSichern, ".CNC");
  EXPECT_EQ(e.F.DatenEXTKopie, ".BAK");
  EXPECT_EQ(e.F.DatenEXTBem, ".BEM");
  EXPECT_EQ(e.F.DatenPfadO, prog() + "CNC-Dateien");
  EXPECT_EQ(e.F.DatenPfadS, prog() + "CNC-Dateien");
  EXPECT_EQ(e.F.OrdnerUeberwUPfad, prog());  // an empty folder is the program folder
  EXPECT_EQ(e.U.ZeilenEnde, "$0D$0A");
  EXPECT_EQ(e.C.Nummerierung, "N XXX ");
  EXPECT_EQ(e.C.Kommentar, "(;/");
}

// Every key of a file with values other than the defaults survives reading and
// writing: a key the reader missed would come back as its default, a key the
// writer missed would be absent.
TEST_F(MaschinenEinstellungenTest, EveryKeyIsReadAndWrittenBackUnchanged) {
  const TMemIniFile quelle(TestDaten("einstellungen/Alle.CNC"));
  MachineSettings e;
  EXPECT_TRUE(LeseMaschinenEinstellungen(quelle, e).isEmpty());
  EXPECT_EQ(e.F.DatenPfadO, prog() + "NC/Senden");
  EXPECT_EQ(e.F.DatenPfadS, "/srv/nc/empfang");
  EXPECT_EQ(e.U.BeimEmpfVon, " G1 ");
  // The broken bar lies beyond ASCII, so this also checks how the bytes of the file are decoded.
  EXPECT_EQ(e.U.FilterSendenSuchen, QStringLiteral("G0\u00a6G1"));

  // Nothing has been written under this name in the test, so a key found in ziel was put there by
  // the writer and not left over from the source.
  TMemIniFile ziel(pfad("neu.CNC"));
  SchreibeMaschinenEinstellungen(ziel, e);
  EXPECT_EQ(ziel.ReadSections(), quelle.ReadSections());
  // Joining the values compares their order as well as their content: a writer that merely moved a
  // key within its section fails here.
  for (const QString& abschnitt : quelle.ReadSections())
    EXPECT_EQ(ziel.ReadSectionValues(abschnitt).join('\n').toStdString(),
              quelle.ReadSectionValues(abschnitt).join('\n').toStdString());
  // A fresh object, so equality with e has to come from the written keys and cannot be left over
  // from the first read.
  MachineSettings wieder;
  LeseMaschinenEinstellungen(ziel, wieder);
  EXPECT_EQ(wieder, e);
}

TEST_F(MaschinenEinstellungenTest, AWrittenFileIsCp1252AndParsesWithConfigparser) {
  TMemIniFile ziel(pfad("neu.CNC"));
  SchreibeMaschinenEinstellungen(ziel, lies({}));
  // Writing the settings fills only the object in memory; UpdateFile puts them on disk, where the
  // raw bytes and Python can be checked.
  ASSERT_TRUE(ziel.UpdateFile());
  const QByteArray roh = LeseDatei(pfad("neu.CNC"));
  EXPECT_TRUE(roh.startsWith("[Schnittstelle]\r\nSchnittstelleAutoVerbinden=1\r\n"));
  // In cp1252 the sharp s is the single byte DF. In UTF-8 it would be the two bytes C3 9F, and
  // this search would fail.
  EXPECT_TRUE(roh.contains("\r\nHardware-Flu\xDF=2\r\n"));
  EXPECT_TRUE(roh.contains("\r\nLS-Verz\xF6gerung=200\r\n"));
  // The literal is split after \xFC because the following c is a hex digit and would be taken into
  // the escape.
  EXPECT_TRUE(roh.contains("\r\nEmpfFensterZur\xFC" "cksetzen=0\r\n"));
  // The value is "N XXX " with a blank at its end; LEHR on both sides keeps that blank from being
  // lost in the file.
  EXPECT_TRUE(roh.contains("\r\nNummerierung=LEHRN XXX LEHR\r\n"));
  // RawConfigParser leaves percent signs alone, and optionxform=str keeps the case of the keys,
  // which configparser would otherwise turn to lower case.
  const QByteArray py = FuehreAus("/usr/bin/python3", {"-c",
      "import configparser,sys\n"
      "c=configparser.RawConfigParser()\n"
      "c.optionxform=str\n"
      "c.read(sys.argv[1],encoding='cp1252')\n"
      "print(c.sections())\n"
      "print(c['Schnittstelle']['Hardware-Flu\u00df'],c['Schnittstelle']['COM-Port'],c['Editor']['Zeilenende'])",
      pfad("neu.CNC")});
  // Sections print in file order, so this fixes the order in which the writer creates them.
  EXPECT_EQ(py, "['Schnittstelle', 'Protokoll', 'Protokoll-Kermit', 'Sonstiges', 'Ueberwachung', 'Editor']\n"
                "2 \\\\.\\COM1 $0D$0A\n");
}

TEST_F(MaschinenEinstellungenTest, MarkerKeysGiveTheirBuiltInTextOnlyWhenMissing) {
  struct Fall { QStringList zeilen; QString erwartet; };
  // A missing key and the marker KEIN-TEXT-1, bare or wrapped in LEHR, give the built-in text,
  // while an empty value stays empty. In the last case the value itself contains an equals sign,
  // so only the first one in the line may separate key from value.
  const Fall faelle[] = {
      {{}, ";DNC-DATEINAME "},
      {{"[Sonstiges]", "RemoteDateinameB="}, ""},
      {{"[Sonstiges]", "RemoteDateinameB=KEIN-TEXT-1"}, ";DNC-DATEINAME "},
      {{"[Sonstiges]", "RemoteDateinameB=LEHRKEIN-TEXT-1LEHR"}, ";DNC-DATEINAME "},
      {{"[Sonstiges]", "RemoteDateinameB=;N="}, ";N="},
  };
  for (const Fall& f : faelle) EXPECT_EQ(lies(f.zeilen).U.RemoteDateinameB, f.erwartet) << f.zeilen.join('|').toStdString();
  // A present but empty key is written back empty, so it stays empty.
  TMemIniFile ziel;
  SchreibeMaschinenEinstellungen(ziel, lies({"[Sonstiges]", "RemoteDateinameB="}));
  // The fallback "-" tells a key that is present but empty from one that is missing.
  EXPECT_EQ(ziel.ReadString("Sonstiges", "RemoteDateinameB", "-"), "");
}

TEST_F(MaschinenEinstellungenTest, AFilterIsOnOnlyWithASearchText) {
  const MachineSettings ohne = lies({"[Sonstiges]", "FilterSendenAktiv=1", "FilterSendenSuchen="});
  EXPECT_FALSE(ohne.U.FilterSendenAktiv);
  const MachineSettings mit = lies({"[Sonstiges]", "FilterSendenAktiv=1", "FilterSendenSuchen=G0"});
  EXPECT_TRUE(mit.U.FilterSendenAktiv);
  // A flag set by hand without a text is written as off.
  MachineSettings e = ohne;
  e.U.FilterEmpfangAktiv = true;
  TMemIniFile ziel;
  SchreibeMaschinenEinstellungen(ziel, e);
  // An empty fallback makes a missing key fail as well: the flag must really be written as 0.
  EXPECT_EQ(ziel.ReadString("Sonstiges", "FilterSendenAktiv", ""), "0");
  EXPECT_EQ(ziel.ReadString("Sonstiges", "FilterEmpfangAktiv", ""), "0");
}

TEST_F(MaschinenEinstellungenTest, DtrZeroRaisesDtrOnOpenAndIsWrittenBackAsZero) {
  struct Fall { const char* zeile; bool dtrBeimOeffnen; const char* zurueck; };
  // The setting is the reverse of the key: 0 gives true, while 1, 5 or no key gives false. Only
  // the flag is kept, so DTR=5 comes back as 1.
  for (const Fall& f : {Fall{"DTR=0", true, "0"}, Fall{"DTR=1", false, "1"}, Fall{"DTR=5", false, "1"},
                        Fall{"Sonst=1", false, "1"}}) {
    const MachineSettings e = lies({"[Schnittstelle]", f.zeile});
    EXPECT_EQ(e.P.EnableDTROnOpen, f.dtrBeimOeffnen) << f.zeile;
    TMemIniFile ziel;
    SchreibeMaschinenEinstellungen(ziel, e);
    EXPECT_EQ(ziel.ReadString("Schnittstelle", "DTR", ""), f.zurueck) << f.zeile;
  }
}

// A number outside its range takes the default and is named; the keys after
// it are still read, so no file ends up half of one machine and half of another.
TEST_F(MaschinenEinstellungenTest, ABadNumberTakesItsDefaultAndReadingGoesOn) {
  // Returning qint64 lets enums, signed and unsigned numbers and the ports, which are kept as
  // text, share one table.
  struct Fall { QString abschnitt, zeile; std::function<qint64(const MachineSettings&)> wert; qint64 vorgabe; };
  const Fall faelle[] = {
      {"Schnittstelle", "Schreib-Zeit=70000", [](auto& e) { return e.P.OutputTimeout; }, 1000},
      {"Schnittstelle", "LS-Verz\u00f6gerung=-1", [](auto& e) { return e.P.PollingDelay; }, 200},
      {"Schnittstelle", "Baud-Rate=-9600", [](auto& e) { return e.P.BaudRateValue; }, 9600},
      {"Schnittstelle", "Lese-Buffer=-1", [](auto& e) { return e.P.InBufSize; }, 2048},
      {"Schnittstelle", "Daten-Bits=9", [](auto& e) { return e.P.DataBits; }, db8BITS},
      {"Schnittstelle", "Hardware-Flu\u00df=3", [](auto& e) { return e.P.HwFlow; }, hfRTSCTS},
      {"Protokoll", "ProtokollMode=7", [](auto& e) { return e.P.ProtokollMode; }, pkmNone},
      // Beyond any int, or no number at all: as wrong as out of range.
      {"Protokoll", "ProtokollMode=99999999999", [](auto& e) { return e.P.ProtokollMode; }, pkmNone},
      {"Protokoll", "ProtokollMode=abc", [](auto& e) { return e.P.ProtokollMode; }, pkmNone},
      {"Schnittstelle", "Baud-Rate=99999999999999999999", [](auto& e) { return e.P.BaudRateValue; }, 9600},
      {"Schnittstelle", "Schreib-Zeit=lang", [](auto& e) { return e.P.OutputTimeout; }, 1000},
      {"Schnittstelle", "LokalerHostPort=99999999999999",
       [](auto& e) { return e.F.LokalerHostPort.toLongLong(); }, 1470},
      {"Schnittstelle", "RemoteHostPort=65536", [](auto& e) { return e.F.RemoteHostPort.toLongLong(); }, 1470},
      {"Schnittstelle", "RemoteHostPort=abc", [](auto& e) { return e.F.RemoteHostPort.toLongLong(); }, 1470},
      {"Protokoll-Kermit", "CtrlZeichen=256", [](auto& e) { return e.P.KermitCtrlZeichen; }, '#'},
      {"Sonstiges", "AutoEmpfangsEnde=3000000", [](auto& e) { return e.U.AutoEmpfEnde; }, 5},
      {"Sonstiges", "CTSSendeTimeout=-2", [](auto& e) { return e.U.CTSSendeTimeout; }, 60},
      {"Sonstiges", "MehrfacherkennungProgrammBeginZeichen=-5",
       [](auto& e) { return e.U.MehrfacherkennungProgrammBeginZeichen; }, 0},
  };
  for (const Fall& f : faelle) {
    QStringList fehler;
    // The key is the part before the first equals sign, so "Daten-Bits=9" gives "Daten-Bits",
    // which the message must contain.
    const QString schluessel = f.zeile.section(u'=', 0, 0);
    // Zeilenende=$0A differs from the default $0D$0A, so a read that stopped at the bad number
    // would be noticed.
    const MachineSettings e = lies({"[" + f.abschnitt + "]", f.zeile, "[Editor]", "Zeilenende=$0A"}, &fehler);
    EXPECT_EQ(f.wert(e), f.vorgabe) << f.zeile.toStdString();
    ASSERT_EQ(fehler.size(), 1) << f.zeile.toStdString();
    EXPECT_TRUE(fehler[0].contains(schluessel)) << fehler[0].toStdString();
    EXPECT_EQ(e.U.ZeilenEnde, "$0A");  // read after the bad key
  }
  // An empty value counts as missing; a port in range stays as it was written.
  QStringList fehler;
  // 65535 and 0 are the ends of the accepted port range; 65536 in the table above is the first
  // number beyond it.
  const MachineSettings e = lies({"[Schnittstelle]", "Schreib-Zeit=", "LokalerHostPort=65535", "RemoteHostPort=0"}, &fehler);
  EXPECT_EQ(e.P.OutputTimeout, 1000);
  EXPECT_EQ(e.F.LokalerHostPort, "65535");
  EXPECT_EQ(e.F.RemoteHostPort, "0");
  EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'|').toStdString();
  // Hexadecimal numbers are read too.
  EXPECT_EQ(lies({"[Schnittstelle]", "Baud-Rate=$4B00"}).P.BaudRateValue, 19200u);
}

TEST_F(MaschinenEinstellungenTest, KeysWithoutADefaultKeepTheValuesOfTheFileReadBefore) {
  MachineSettings e;
  LeseMaschinenEinstellungen(TMemIniFile(TestDaten("einstellungen/Alle.CNC")), e);
  // This second read goes into the same object. Whoever loads another machine into a used
  // MachineSettings keeps the earlier values of the keys checked below; a new object avoids that.
  LeseMaschinenEinstellungen(ini({"[Sonstiges]", "AutoEmpfangsEnde=9"}), e);
  EXPECT_EQ(e.P.KermitBlockCheck, kbc3ByteCRC);
  EXPECT_EQ(e.P.KermitTimeoutSend, 9000);
  EXPECT_TRUE(e.P.KermitAttribSR);
  // 45 comes from the first file; a fresh object would show 60.
  EXPECT_EQ(e.U.CTSSendeTimeout, 45);
  EXPECT_EQ(e.F.DokuPfad, prog() + "Doku");
  EXPECT_EQ(e.F.DokuPfadSave, prog() + "Doku");
  // Those with a default of their own do not.
  EXPECT_EQ(e.U.AutoEmpfEnde, 9);
  EXPECT_EQ(e.P.BaudRateValue, 9600u);
  EXPECT_EQ(e.U.SendeVerzoegerung, 0);
}

TEST_F(MaschinenEinstellungenTest, FoldersBelowTheProgramFolderAreStoredRelative) {
  // The backslash in DokuPfad is read as a forward slash, so a folder written in Windows style
  // also resolves.
  const MachineSettings e = lies({"[Sonstiges]", "DatenPfad=CNC-Dateien", "DokuPfad=Daten\\Doku",
                                  "[Ueberwachung]", "OrdnerUeberwUPfad=/srv/nc", "OrdnerUeberwVPfad="});
  EXPECT_EQ(e.F.DatenPfadO, prog() + "CNC-Dateien");
  EXPECT_EQ(e.F.DatenPfadS, prog() + "CNC-Dateien");  // the receive folder defaults to the send folder
  EXPECT_EQ(e.F.DokuPfad, prog() + "Daten/Doku");
  EXPECT_EQ(e.F.OrdnerUeberwUPfad, "/srv/nc");
  EXPECT_EQ(e.F.OrdnerUeberwVPfad, prog());

  // The data folders are written from their save copies, the monitoring folders as they are.
  MachineSettings g = e;
  // Changing DatenPfadO alone must not reach the file: DatenPfad is still written as CNC-Dateien
  // below.
  g.F.DatenPfadO = "/tmp/nur-fuer-jetzt";
  g.F.DatenPfadSSave = "/srv/nc/empfang";
  g.F.OrdnerUeberwUPfad = prog() + "Eingang";
  TMemIniFile ziel;
  SchreibeMaschinenEinstellungen(ziel, g);
  EXPECT_EQ(ziel.ReadString("Sonstiges", "DatenPfad", ""), "CNC-Dateien");
  EXPECT_EQ(ziel.ReadString("Sonstiges", "DatenPfad-S", ""), "/srv/nc/empfang");
  EXPECT_EQ(ziel.ReadString("Sonstiges", "DokuPfad", ""), "Daten/Doku");
  EXPECT_EQ(ziel.ReadString("Ueberwachung", "OrdnerUeberwUPfad", "-"), "Eingang");
  // The program folder itself is written as an empty value, which reads back as the program
  // folder.
  EXPECT_EQ(ziel.ReadString("Ueberwachung", "OrdnerUeberwVPfad", "-"), "");
}

TEST_F(MaschinenEinstellungenTest, BlanksAtTheEndsOfTextsSurviveTheFile) {
  MachineSettings e = lies({});
  e.U.BeimEmpfVon = " G1 ";
  e.U.DateinameUZErsetzen = " ";
  TMemIniFile ziel;
  SchreibeMaschinenEinstellungen(ziel, e);
  // The four letters LEHR are put on each side of " G1 ", and reading takes them off again.
  EXPECT_EQ(ziel.ReadString("Sonstiges", "BeimEmpfVon", ""), "LEHR G1 LEHR");
  EXPECT_EQ(lies(ziel.GetStrings()).U.BeimEmpfVon, " G1 ");
  EXPECT_EQ(lies(ziel.GetStrings()).U.DateinameUZErsetzen, " ");
  // Lehrstring is a second spelling that reads as a single blank here.
  EXPECT_EQ(lies({"[Sonstiges]", "DateinameUZErsetzen=Lehrstring"}).U.DateinameUZErsetzen, " ");
}

TEST_F(MaschinenEinstellungenTest, NoPasswordValueIsEverWrittenIntoAMachineFile) {
  TMemIniFile ziel;
  // The target already holds lines before writing. The Standard Zahl keys must be gone afterwards,
  // while the unknown key Eigenes has to survive.
  ziel.SetStrings({"[Sonstiges]", "Standard Zahl1=590", "Standard Zahl2=590", "Standard Zahl3=-100", "Eigenes=bleibt"});
  SchreibeMaschinenEinstellungen(ziel, lies({}));
  EXPECT_FALSE(ziel.GetStrings().join('\n').contains("Standard Zahl"));
  EXPECT_FALSE(ziel.GetStrings().join('\n').contains("Passwort"));
  EXPECT_EQ(ziel.ReadString("Sonstiges", "Eigenes", ""), "bleibt");
}

TEST_F(MaschinenEinstellungenTest, ThePortValuesGoThroughTheDriversSetters) {
  TCommPortDriver treiber;
  // The start values of the Kermit group are the driver's own.
  MaschinenPortWerte frisch = LesePortWerte(treiber);
  const MaschinenPortWerte start;
  EXPECT_EQ(frisch.KermitPacketSizeSend, start.KermitPacketSizeSend);
  EXPECT_EQ(frisch.KermitTimeoutSend, start.KermitTimeoutSend);
  EXPECT_EQ(frisch.KermitCtrlZeichen, start.KermitCtrlZeichen);
  EXPECT_EQ(frisch.KermitEndBlockReceive, start.KermitEndBlockReceive);

  MachineSettings e;
  LeseMaschinenEinstellungen(TMemIniFile(TestDaten("einstellungen/Alle.CNC")), e);
  SetzePortWerte(treiber, e.P);
  // Equality also shows that the values from the file lie within the driver's limits, since a
  // value outside them would come back changed.
  EXPECT_EQ(LesePortWerte(treiber), e.P);
  // The driver's limits apply.
  MaschinenPortWerte klein = e.P;
  // Both values lie below the driver's minimum and are raised to it, so values read back from a
  // driver can differ from those that were set.
  klein.InBufSize = 50;
  klein.PollingDelay = 1;
  SetzePortWerte(treiber, klein);
  EXPECT_EQ(treiber.InBufSize(), TCommPortDriver::kPufferMin);
  EXPECT_EQ(treiber.PollingDelay(), TCommPortDriver::kPollingDelayMin);
}

// With "." or an empty extension the name stays whole, because its point may belong to the program
// name.
TEST(DateinameOhneExtSichern, KeepsThePointOfANameWhenProgramsHaveNoExtension) {
  EXPECT_EQ(DateinameOhneExtSichern("O1000.5", "."), "O1000.5");
  EXPECT_EQ(DateinameOhneExtSichern("O1000.5", ""), "O1000.5");
  // The ending is cut although .5 is not .CNC: once an extension is set, the part after the last
  // point goes whatever it is.
  EXPECT_EQ(DateinameOhneExtSichern("O1000.5", ".CNC"), "O1000");
  // Only the last part is removed, so the point in Teil.v2 and the folder remain.
  EXPECT_EQ(DateinameOhneExtSichern("/cnc/Teil.v2.mpf", ".MPF"), "/cnc/Teil.v2");
}

} // namespace
