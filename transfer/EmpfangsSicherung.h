#pragma once
// Saving of a finished reception: receive filter, check digit, conversion,
// remote-request check, then name, folder, overwrite question, backup copy and
// the write, for one program or for several programs in one reception. The
// main window and each background channel call it with their own settings and
// their own outputs (the sink).
#include "port/CommPortDriver.h"
#include "transfer/ProgrammName.h"
#include "transfer/Sicherungskopie.h"
#include "transfer/TransferUmgebung.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

class THurcoZeichen;
class TEmpfangsEngine;
struct MachineSettings;

// What saving needs of its owner. The neighbours that join later (remote
// requests, the Hurco check digit, program remarks) have defaults that do
// nothing: no reception is a remote request, every check digit passes.
class TSicherungsSenke {
public:
  virtual ~TSicherungsSenke() = default;
  virtual void Nachrichten() = 0;
  virtual void SetzeSanduhr(bool An) = 0;
  virtual void SetzeEmpfangsStatus(const QString& Text) = 0;  // EditE2
  virtual QString EmpfangsStatus() const = 0;
  // EditE3; Farbe 2 green, 3 red, 0 leaves the colour.
  virtual void SetzeEmpfangsErgebnis(const QString& Text, int Farbe) = 0;
  virtual QString EmpfangsErgebnis() const = 0;
  virtual void SetzeMehrfachInfo(const QString& Text) = 0;  // LabelMehrfachInfoEmpf
  virtual void SetzeBakInfo(const QString& Text) = 0;       // LabelBakInfoEmpf
  // The receive control window: shows the data, or is cleared.
  virtual void ZeigeDaten(const QString& Daten) = 0;
  virtual void LeereDaten() = 0;
  virtual void ZeigeInfoLabelMultiTaskStatus(int Farbe, const QString& Info) = 0;
  virtual void FehlerProdo(const QString& FehlerM1, const QString& FehlerM2) = 0;
  virtual void LogfileEmpfangen(const QString& Text) = 0;
  virtual QString WandleHEXimStriNachStrimitSteuerzeichen(const QString& Stri) = 0;
  // A program was saved as Datei: remember it and enable its edit button.
  virtual void Gesichert(const QString& Datei) = 0;
  // Opens the save-received-data dialog with a proposed name and folder.
  virtual void HandSichernAuto(const QString& DateiName, const QString& DateiPfad) = 0;
  // Short pause between the programs of one reception.
  virtual void Pause(int ms);

  // True when the data were a remote request and have been answered.
  virtual bool PruefeUndSetzteRemote(QString& Daten);
  virtual void PruefeUndSetzteRemoteStatusSenden(bool Fehler, const QString& Status);
  // Forgets the pending directory listing and status program of the remote requests.
  virtual void RemoteAntwortenLeeren();
  virtual void PruefzifferPruefung(QString& Stri);
  // Shows the remark file of a program in the receive tab.
  virtual void ProgBemLesen(const QString& Datei);
};

// The settings saving reads.
struct SicherungsEinstellungen {
  QString DatenPfadS;  // receive folder, absolute
  NamensRegeln Namen;
  SicherungsRegeln Kopie;
  bool AutoSichernRueckfrage = false;
  bool EmpfFensterZuruecksetzen = false;
  int EmpfangKonvertierenTyp = -1;
  bool FilterEmpfangAktiv = false;
  QString FilterEmpfangSuchen, FilterEmpfangErsetzen;
  QString MehrfacherkennungProgrammEnde, MehrfacherkennungProgrammEnde2;  // hex text
  int MehrfacherkennungProgrammBeginZeichen = 0;
  bool RemoteSenden = false;
  // The numbered receive folders of remote requests that the user set as
  // absolute folders: each is a root of its own, not a folder below DatenPfadS.
  QStringList RemoteEmpfangsWurzeln;
  const THurcoZeichen* Hurco = nullptr;  // needed for Hurco names and conversions
  // A background channel: no XON/XOFF warning, no "(Bitte von Hand sichern)",
  // the overwrite question names the channel's settings, and without automatic
  // names the save dialog opens at once with the name of a program without one.
  bool KanalModus = false;
  QString AktEinstellung;
};

SicherungsEinstellungen SicherungsEinstellungenAus(const MachineSettings& e, const QString& DatenEXTDoku);

// The reception to save: its data (changed in place by filter and conversion),
// its character count and what the line protocol carried.
struct EmpfangsDaten {
  QString& EmpfDaten;
  int EmpfDatenLaenge = 0;
  TProtokollMode ProtokollMode = pkmNone;
  QString ProtokollDateiname{};
  // The target a remote request announced for the next program; used once.
  QString* RemoteDateiname = nullptr;
  QString* RemoteVerzeichnis = nullptr;
  QDateTime* RemoteZeit = nullptr;
  // Why data are known to be missing; empty for a whole reception.
  QString Unvollstaendig{};
};

// An incomplete reception is kept under the program's name with this ending,
// so that it is never sent or loaded as the program, nor replaces it.
inline const QString kUnvollstaendigEndung = QStringLiteral(".unvollstaendig");

// The engine's reception, with the protocol state of its port driver.
EmpfangsDaten EmpfangsDatenVon(TEmpfangsEngine& Empfang, const TCommPortDriver& Drv);

// An announced remote target keeps for 5 minutes.
constexpr qint64 kRemoteZielGueltigMs = 300000;
// Pause after each program of a reception with several programs.
constexpr int kMehrfachPauseMs = 200;

void EmpfDatenSichern(TSicherungsSenke& S, SicherungsEinstellungen E, EmpfangsDaten D);
// Several programs in one reception; writes the receive log itself. The data
// hold the whole (filtered, converted) reception afterwards.
void EmpfDatenMehrfacherkennungSichern(TSicherungsSenke& S, SicherungsEinstellungen E, EmpfangsDaten D);

// One program cut off the front of Rest by the split rule: the program's
// length, or Rest.size() when it is the last one. Pos are the positions the
// name detection found in Rest.
qsizetype MehrfachSchnitt(QStringView Rest, const DateinamenPositionen& Pos, const SicherungsEinstellungen& E,
                          const TransferUmgebung& U);

// The text of a failed save: "(" + Datei + ") , Datei ist Schreibgeschützt! "
// when Datei is read-only, else ")! ", then the reason.
QString SichernFehlerText(const QString& Anfang, const QString& Datei, const QString& Grund);
