#pragma once
// The settings of one machine as its settings file holds them, grouped by
// where the active values live in the main window: unit variables (U), window
// fields (F), properties of the main port driver (P) and the states of
// controls (C). The member initialisers are the values the program starts
// with before any settings file is read.
//
// Reading and writing work on an in-memory INI object; the caller loads and
// saves the file. A key that is missing or not a number takes its default; a
// number outside the range its setting allows also takes its default and is
// named in the reader's error list.
#include "port/CommPortDriver.h"

#include <QString>
#include <QStringList>

class TMemIniFile;

// Unit variables of the main window; the background channels keep fields of the same names.
struct MaschinenVariablen {
  // [Schnittstelle]
  int VerbindungSuchenTyp = 0;  // 0 fixed port, 1 search upward, 2 search downward
  // [Sonstiges]
  int AutoEmpfEnde = 5;  // s of silence that end a reception; 0: no end by silence
  int WarteZeitVorSenden = 0;  // s
  int SendeVerzoegerung = 0;   // ms per character; also the protocols' send delay
  int EmpfangVerzoegerung = 0; // ms per received character
  int CTSSendeTimeout = 60;    // s
  bool SchnittstellenFehlerMelden = true;
  bool SendenInBufferLoeschen = false;  // clear the receive buffer after sending
  bool EmpfangenInBufferLoeschen = true;
  QString EmpfAbschlussZ = QStringLiteral("$03");  // hex text
  QString SendAbschlussZ = QStringLiteral("$03");  // hex text
  QString SendBeginnZ = QStringLiteral("$13");     // hex text
  int EmpfDatenVerwerfenByte = 5;
  QString BeimEmpfVon, BeimEmpfVonSendenVon;
  bool EmpfAbschlussZEntf = true;
  bool NullZeichenEmpfEntfernen = false;
  bool NullZeichenSendEntfernen = false;
  bool ZeichenSendEndeIgnorieren = false;
  bool MehrfachauswahlBeimSenden = false;
  bool ChecksummeDeckelDialog11 = false;
  int WartezeitMehrfachSenden = 0;  // ms
  bool MehrfacherkennungBeimEmpf = false;
  int MehrfacherkennungProgrammBeginZeichen = 0;
  QString MehrfacherkennungProgrammEnde, MehrfacherkennungProgrammEnde2;
  bool BAKDateiErstellen = false;
  bool AutoHandSichern = false;
  bool PruefungDateinamEditor = true;
  bool DateinameUZEntfernen = true;
  QString DateinameUZErsetzen = QStringLiteral("_");
  bool HurcoDateinameErmitteln = false;
  bool HurcoVerzeichnisErmitteln = false;
  QString BeginVerz = QStringLiteral("WKS.DIR\\");
  QString EndeVerz = QStringLiteral(".WPD\\");
  QString BeginName = QStringLiteral("_N_");
  QString BeginName2;
  QString EndeName = QStringLiteral("_MPF");
  QString EndeName2;
  QString DateinameModifizierung = QStringLiteral("(%DATEINAME%)");
  QString SicherungskopieModifizierung = QStringLiteral("(%DATEINAME%)");
  bool RemoteSenden = false;
  int RemoteSendeverz = 0;  // s
  QString RemoteIdentifizierung, RemoteDateinameB, RemoteVerzeichnisB, RemoteDateinameE, RemoteVerzeichnisE;
  bool RemoteUnterVerz = false;
  QString RemoteVerzeichnisSendenIdentifizierung, RemoteVerzeichnisSendenVorDateiname,
      RemoteVerzeichnisSendenNachDateiname;
  bool RemoteVerzeichnisSendenBemerkung = false;
  int RemoteVerzeichnisSendenMaxZeilen = 0;
  int RemoteVerzeichnisSendenMaxZeichen = 0;
  bool RemoteStatusProgrammF = false;
  bool RemoteStatusProgrammOK = false;
  QString RemoteStatusProgrammText;
  QString FilterSendenSuchen, FilterSendenErsetzen;  // several texts separated by U+00A6
  QString FilterEmpfangSuchen, FilterEmpfangErsetzen;
  QString FilterDateinameRemoteSuchen, FilterDateinameRemoteErsetzen;
  bool FilterSendenAktiv = false;  // only with a search text
  bool FilterEmpfangAktiv = false;
  bool FilterDateinameRemoteAktiv = false;
  QString RemoteDateinameBE, RemoteVerzeichnisBE, RemoteDateinameEE, RemoteVerzeichnisEE;
  bool RemoteSendeVerzeichnis14 = false;
  bool RemoteEmpfangVerzeichnis14 = false;
  QString FilterDateinameRemoteSuchenE, FilterDateinameRemoteErsetzenE;
  bool FilterDateinameRemoteAktivE = false;
  QString RemoteEmpfangsVerzeichnis1, RemoteEmpfangsVerzeichnis2, RemoteEmpfangsVerzeichnis3,
      RemoteEmpfangsVerzeichnis4;
  QString RemoteSendeVerzeichnis1, RemoteSendeVerzeichnis2, RemoteSendeVerzeichnis3, RemoteSendeVerzeichnis4;
  // [Editor]
  QString ZeilenEnde = QStringLiteral("$0D$0A");  // hex text

  bool operator==(const MaschinenVariablen&) const = default;
};

// Fields of the main window. Folders are absolute once read; before that they
// hold the relative start values.
struct MaschinenFelder {
  // [Schnittstelle]
  bool SchnittstelleAutoVerbinden = true;
  int AktTCPProdokollType = 0;  // 0 TCP client, 1 TCP server, 2 UDP
  QString LokalerHostPort = QStringLiteral("1470");
  QString RemoteHostPort = QStringLiteral("1470");
  QString RemoteHostIPName = QStringLiteral("192.168.0.1");
  int TCPIPSendeBlocklaenge = 128;  // bytes
  int TCPClientTimeout = 0;         // s, 0 off
  int TCPClientReconectDelay = 60;  // s
  int TCPClientConnectTest = 10;    // s, 0 off
  bool TCPIPBaudrateEmulieren = false;
  // [Sonstiges]
  int EmpfangKonvertierenTyp = -1;
  int SendenKonvertierenTyp = -1;
  int EditorVergleichKonvertierenTyp = -1;
  // The save copies are what the settings file gets; the folders themselves may
  // be changed for the moment on the tabs.
  QString DatenPfadO = QStringLiteral("CNC-Dateien"), DatenPfadOSave = QStringLiteral("CNC-Dateien");
  QString DatenPfadS = QStringLiteral("CNC-Dateien"), DatenPfadSSave = QStringLiteral("CNC-Dateien");
  QString DokuPfad = QStringLiteral("Dokumente"), DokuPfadSave = QStringLiteral("Dokumente");
  QString DatenEXTLaden = QStringLiteral(".CNC");
  QString DatenEXTSichern = QStringLiteral(".CNC");  // "." means none
  QString DatenEXTKopie = QStringLiteral(".BAK");
  QString DatenEXTBem = QStringLiteral(".BEM");
  bool AutoDateiname = true;
  bool AutoSichernRueckfrage = false;
  bool EmpfFensterZuruecksetzen = false;
  bool SendFensterZuruecksetzen = false;
  int AnzahlSpaltenSend = 0;
  int AnzahlSpaltenSich = 0;
  bool FehlerNurInLogfile = false;
  // [Ueberwachung]
  bool OrdnerUeberwAktiv = false;
  QString OrdnerUeberwUPfad, OrdnerUeberwUPfadSave;
  QString OrdnerUeberwVPfad, OrdnerUeberwVPfadSave;
  int OrdnerUeberwAlleXSec = 30;
  int OrdnerUeberwDann = -1;
  int OrdnerUeberwDanach = -1;

  bool operator==(const MaschinenFelder&) const = default;
};

// Properties of the main port driver; the start values are the window's own
// settings of the driver where they differ from the driver's.
struct MaschinenPortWerte {
  // [Schnittstelle]
  TSchnittstType SchnittstType = stCOMRS232;
  QString PortName = QStringLiteral("\\\\.\\COM1");
  quint32 BaudRateValue = 9600;
  TDataBits DataBits = db8BITS;
  TParity Parity = ptNONE;
  TStopBits StopBits = sb1BITS;
  THwFlowControl HwFlow = hfNONE;
  TSwFlowControl SwFlow = sfXONXOFF;
  bool EnableDTROnOpen = false;
  quint32 InBufSize = 2048;
  quint32 OutBufSize = 2048;
  quint32 InputTimeout = 1000;   // ms
  quint16 OutputTimeout = 2000;  // ms
  quint16 PollingDelay = 200;    // ms
  // [Protokoll]
  TProtokollMode ProtokollMode = pkmNone;
  bool LSV2BlockEndeMitZeilenende = true;
  // [Protokoll-Kermit]: the driver's own start values
  TKermitBlockCheck KermitBlockCheck = kbc1ByteChecksum;
  int KermitRetryLimitSend = 5;
  bool KermitAttribSR = false;
  int KermitCtrlZeichen = '#';
  int KermitWdhlZeichen = '~';
  int KermitPacketSizeSend = 90;
  int KermitPacketSizeReceive = 90;
  int KermitTimeoutSend = 7000;     // ms
  int KermitTimeoutReceive = 5000;  // ms
  int KermitStartBlockSend = 1;
  int KermitStartBlockReceive = 1;
  int KermitEndBlockSend = 13;
  int KermitEndBlockReceive = 13;
  int KermitPaddingValueSend = 0;
  int KermitPaddingValueReceive = 0;
  int KermitPaddingCountSend = 0;
  int KermitPaddingCountReceive = 0;

  bool operator==(const MaschinenPortWerte&) const = default;
};

// Settings that are only the state of a control of the main window.
struct MaschinenSteuerelemente {
  // [Sonstiges]
  bool ZeilenumbruchE = false, ZeilenumbruchS = false, ZeilenumbruchL = false;
  int AnsichtsformE = 0, AnsichtsformS = 0;  // 0 original, 1 optimised, 2 none, 3 Hurco translated
  bool AutoLaden = true;
  int DateilisteSortierung = 0;
  bool DatenFarbigF = true;
  // [Editor]
  QString Nummerierung = QStringLiteral("N XXX ");
  bool NummerierungAlle = true;
  QString Schrittweite = QStringLiteral("5");
  QString Kommentar = QStringLiteral("(;");
  bool Grossschreibung = true;
  bool UmlauteErsetzen = true;
  bool Farbig = true;
  bool KommaGleichPunkt = true;
  int EinfuegemodusFunktion = 0;  // 0 dialog, 1 editor

  bool operator==(const MaschinenSteuerelemente&) const = default;
};

struct MachineSettings {
  MaschinenVariablen U;
  MaschinenFelder F;
  MaschinenPortWerte P;
  MaschinenSteuerelemente C;

  bool operator==(const MachineSettings&) const = default;
};

// Reads every key of the machine sections into e. Keys without a default of
// their own keep the value e holds (the settings read before). Returns one
// line per key whose number lay outside its range. Kanal: a background
// channel's reading, whose defaults differ for the handshake, the port
// time-outs and the CTS time-out.
QStringList LeseMaschinenEinstellungen(const TMemIniFile& ini, MachineSettings& e, bool Kanal = false);
// Writes every key in the order of a new file; unknown keys of the object stay.
// Password values never go into a machine settings file: stale ones are removed.
void SchreibeMaschinenEinstellungen(TMemIniFile& ini, const MachineSettings& e);

// The port values the driver holds now.
MaschinenPortWerte LesePortWerte(const TCommPortDriver& treiber);
// Sets the driver through its setters, so its own limits apply.
void SetzePortWerte(TCommPortDriver& treiber, const MaschinenPortWerte& p);

// Interval of the silence timer that ends a reception; 0 s stands for 60 s.
int EmpfangsEndeIntervallMs(int AutoEmpfEnde);

// The name on which companion files of a program are built: without its
// extension, unless programs are saved without one (DatenEXTSichern "." or empty).
QString DateinameOhneExtSichern(const QString& DateiName, const QString& DatenEXTSichern);

