// The active machine settings: gathered from and given to their three homes,
// read from and written to a settings file.
#include "app/SendEmpf.h"

#include "settings/SendEmpfVariablen.h"
#include "platform/MemIniFile.h"
#include "port/CommPortDriver.h"

#include <QTimer>

// Moves the machine settings between one MachineSettings value and the places that use them at run
// time: the SendEmpfVariablen block, members of this window, the port driver and the stored
// control settings. Reading takes a snapshot of the active state, lets the file change it and
// gives the result back; writing puts a fresh snapshot into the ini object. The two long field
// lists mirror each other, so a field added to one must be added to the other or it gets lost on
// the way. CpDrv must exist before either list runs, as both dereference it.
MachineSettings TSendEmpf1::AktiveEinstellungen() const {
  MachineSettings e;
  e.U = SendEmpfVariablen;
  MaschinenFelder& f = e.F;
  f.SchnittstelleAutoVerbinden = SchnittstelleAutoVerbinden;
  f.AktTCPProdokollType = AktTCPProdokollType;
  f.LokalerHostPort = LokalerHostPort;
  f.RemoteHostPort = RemoteHostPort;
  f.RemoteHostIPName = RemoteHostIPName;
  f.TCPIPSendeBlocklaenge = TCPIPSendeBlocklaenge;
  f.TCPClientTimeout = TCPClientTimeout;
  f.TCPClientReconectDelay = TCPClientReconectDelay;
  f.TCPClientConnectTest = TCPClientConnectTest;
  f.TCPIPBaudrateEmulieren = TCPIPBaudrateEmulieren;
  f.EmpfangKonvertierenTyp = EmpfangKonvertierenTyp;
  f.SendenKonvertierenTyp = SendenKonvertierenTyp;
  f.EditorVergleichKonvertierenTyp = EditorVergleichKonvertierenTyp;
  f.DatenPfadO = DatenPfadO;
  f.DatenPfadOSave = DatenPfadOSave;
  f.DatenPfadS = DatenPfadS;
  f.DatenPfadSSave = DatenPfadSSave;
  f.DokuPfad = DokuPfad;
  f.DokuPfadSave = DokuPfadSave;
  f.DatenEXTLaden = DatenEXTLaden;
  f.DatenEXTSichern = DatenEXTSichern;
  f.DatenEXTKopie = DatenEXTKopie;
  f.DatenEXTBem = DatenEXTBem;
  f.AutoDateiname = AutoDateiname;
  f.AutoSichernRueckfrage = AutoSichernRueckfrage;
  f.EmpfFensterZuruecksetzen = EmpfFensterZuruecksetzen;
  f.SendFensterZuruecksetzen = SendFensterZuruecksetzen;
  f.AnzahlSpaltenSend = AnzahlSpaltenSend;
  f.AnzahlSpaltenSich = AnzahlSpaltenSich;
  f.FehlerNurInLogfile = FehlerNurInLogfile;
  f.OrdnerUeberwAktiv = OrdnerUeberwAktiv;
  f.OrdnerUeberwUPfad = OrdnerUeberwUPfad;
  f.OrdnerUeberwUPfadSave = OrdnerUeberwUPfadSave;
  f.OrdnerUeberwVPfad = OrdnerUeberwVPfad;
  f.OrdnerUeberwVPfadSave = OrdnerUeberwVPfadSave;
  f.OrdnerUeberwAlleXSec = OrdnerUeberwAlleXSec;
  f.OrdnerUeberwDann = OrdnerUeberwDann;
  f.OrdnerUeberwDanach = OrdnerUeberwDanach;
  // The port values come from the driver itself, so what is saved is what the driver holds at this
  // moment.
  e.P = LesePortWerte(*CpDrv);
  e.C = SteuerelementEinstellungen;
  return e;
}

// Overwrites all active settings with e, then refreshes what depends on them. The Kermit server
// values and the timers are not touched here; IniLesen sets those after this call.
void TSendEmpf1::SetzeAktiveEinstellungen(const MachineSettings& e) {
  SendEmpfVariablen = e.U;
  const MaschinenFelder& f = e.F;
  SchnittstelleAutoVerbinden = f.SchnittstelleAutoVerbinden;
  // The cast does not check the range, so e must already hold a value of TTCPProdokollType.
  AktTCPProdokollType = static_cast<TTCPProdokollType>(f.AktTCPProdokollType);
  LokalerHostPort = f.LokalerHostPort;
  RemoteHostPort = f.RemoteHostPort;
  RemoteHostIPName = f.RemoteHostIPName;
  TCPIPSendeBlocklaenge = f.TCPIPSendeBlocklaenge;
  TCPClientTimeout = f.TCPClientTimeout;
  TCPClientReconectDelay = f.TCPClientReconectDelay;
  TCPClientConnectTest = f.TCPClientConnectTest;
  TCPIPBaudrateEmulieren = f.TCPIPBaudrateEmulieren;
  EmpfangKonvertierenTyp = f.EmpfangKonvertierenTyp;
  SendenKonvertierenTyp = f.SendenKonvertierenTyp;
  EditorVergleichKonvertierenTyp = f.EditorVergleichKonvertierenTyp;
  DatenPfadO = f.DatenPfadO;
  DatenPfadOSave = f.DatenPfadOSave;
  DatenPfadS = f.DatenPfadS;
  DatenPfadSSave = f.DatenPfadSSave;
  DokuPfad = f.DokuPfad;
  DokuPfadSave = f.DokuPfadSave;
  DatenEXTLaden = f.DatenEXTLaden;
  DatenEXTSichern = f.DatenEXTSichern;
  DatenEXTKopie = f.DatenEXTKopie;
  DatenEXTBem = f.DatenEXTBem;
  AutoDateiname = f.AutoDateiname;
  AutoSichernRueckfrage = f.AutoSichernRueckfrage;
  EmpfFensterZuruecksetzen = f.EmpfFensterZuruecksetzen;
  SendFensterZuruecksetzen = f.SendFensterZuruecksetzen;
  AnzahlSpaltenSend = f.AnzahlSpaltenSend;
  AnzahlSpaltenSich = f.AnzahlSpaltenSich;
  FehlerNurInLogfile = f.FehlerNurInLogfile;
  OrdnerUeberwAktiv = f.OrdnerUeberwAktiv;
  OrdnerUeberwUPfad = f.OrdnerUeberwUPfad;
  OrdnerUeberwUPfadSave = f.OrdnerUeberwUPfadSave;
  OrdnerUeberwVPfad = f.OrdnerUeberwVPfad;
  OrdnerUeberwVPfadSave = f.OrdnerUeberwVPfadSave;
  OrdnerUeberwAlleXSec = f.OrdnerUeberwAlleXSec;
  OrdnerUeberwDann = f.OrdnerUeberwDann;
  OrdnerUeberwDanach = f.OrdnerUeberwDanach;
  SetzePortWerte(*CpDrv, e.P);
  // The protocols use the character delay and the machine's line end as well.
  CpDrv->FProtokollSendeVerzoegerung = e.U.SendeVerzoegerung;
  // The settings keep the line end in its hex notation; the driver gets the converted characters.
  CpDrv->LSV2Zeilenende = HEXStriToStri(e.U.ZeilenEnde);
  SteuerelementEinstellungen = e.C;
  // These calls take no argument and can only work from the members, so they must come after every
  // assignment above.
  BearbeitenEinstellungenAnzeigen();
  FunktionsSteuerelementeSetzen();
  KontrollfensterEinstellungenAnwenden();
  SendeListeNachEinstellungen();
}

void TSendEmpf1::IniLesen(const TMemIniFile& IniFile) {
  try {
    // The file is read over a copy of the active settings. A value the reader leaves alone
    // therefore keeps its present state, and an exception during reading leaves the active
    // settings as they were.
    MachineSettings e = AktiveEinstellungen();
    const QStringList fehler = LeseMaschinenEinstellungen(IniFile, e);
    SetzeAktiveEinstellungen(e);
    // KermitServer holds its own copies, which would keep the former machine's values without
    // these lines.
    KermitServer.RemoteSenden = RemoteSenden;
    KermitServer.RemoteSendeverz = RemoteSendeverz;
    KermitServer.RemoteUnterVerz = RemoteUnterVerz;
    // The setting is in seconds and QTimer wants milliseconds: 5 becomes 5000.
    TimerCTSTimeout->setInterval(CTSSendeTimeout * 1000);
    Timer1->setInterval(EmpfangsEndeIntervallMs(AutoEmpfEnde));
    // The manager windows exist exactly while their protocol is selected.
    if (CpDrv) {
      KermitManagerAnzeigen(CpDrv->ProtokollMode() == pkmKermit);
      LSV2ManagerNachEinstellungen();
    }
    // The masks follow the extensions just read; the manager windows offer them too.
    SetzeFilter();
    // Invalid values do not stop the load. By now the settings are applied, and the rejected
    // entries are listed in one message, one per line.
    if (!fehler.isEmpty())
      FehlerProdo(QStringLiteral("Fehler (113) Fehler beim Laden der Einstellungen"),
                  QStringLiteral("Ung\u00fcltige Werte in ") + IniFile.FileName() + QStringLiteral("\r\n") +
                      fehler.join(QStringLiteral("\r\n")));
  } catch (...) {
    FehlerProdo(QStringLiteral("Fehler (113) Fehler beim Laden der Einstellungen"),
                QStringLiteral("Allgemeiner Fehler beim Laden der Einstellungen!"));
  }
}

// Fills the ini object only; the caller has to write it to disk with UpdateFile. An exception is
// reported here and not passed on, so the caller goes on with its next section.
void TSendEmpf1::IniSchreiben(TMemIniFile& IniFile) {
  try {
    SchreibeMaschinenEinstellungen(IniFile, AktiveEinstellungen());
  } catch (...) {
    FehlerProdo(QStringLiteral("Fehler (112) Fehler beim Sichern der Einstellungen"),
                QStringLiteral("Allgemeiner Fehler beim Sichern der Einstellungen!\r\r"
                               "Pr\u00fcfen Sie bitte, ob Sie auf den Ordner und Datei\r\r") +
                    IniFile.FileName() + QStringLiteral("\r\rschreibrechte haben?"));
  }
}

// The :: is needed: without it the name lookup would stop at this member and not reach the free
// function. The bool is ignored; the extension comes from the active settings.
QString TSendEmpf1::DateinameOhneExtSichern(const QString& DateiName, bool) {
  return ::DateinameOhneExtSichern(DateiName, DatenEXTSichern);
}
