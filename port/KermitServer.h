#pragma once
// What the Kermit orders of a machine mean for the PC's files, and the
// directory listings that a Kermit server sends back, without any window:
// the main window's handlers and the Kermit manager call these and only show
// the results.
#include <QString>
#include <QStringList>
#include <functional>

class TCommPortDriver;

struct TKermitServerEinstellungen {
  bool RemoteSenden = false;          // R orders are carried out
  int RemoteSendeverz = 30;           // s before requested files are sent
  bool RemoteUnterVerz = false;       // masks also search subfolders
  bool DateiLoeschenErlaubt = false;  // "Datei-Löschen erlauben": G E orders are carried out
  // A background channel lists its folder only on a bare "D" (always all
  // files); a "D" with a mask is refused as not supported.
  bool NurVerzeichnisOhneMaske = false;
};

// The folders the server works on. Orders address files below DatenPfadO, and
// a folder change never leaves Wurzel, the configured send folder.
struct TKermitServerOrdner {
  QString Wurzel;
  QString DatenPfadO;
  QString DatenPfadS;  // follows a folder change
};

// The answer to one order and what the window has to do for it.
struct TKermitAuftrag {
  QString Error;                   // "" = carried out or accepted
  QStringList RemoteDateien;       // R: the files to send, in order
  bool VerzeichnisSenden = false;  // G D: send the listing of DatenPfadO
  QString RemoteVerzeichnisMaske;  // G D: the machine's mask
  int TimerRemoteMs = 0;           // > 0: arm the remote timer with this interval
  bool OrdnerGewechselt = false;   // G C carried out: show the new folders
  QString GeloeschteDatei;         // G E carried out: its remark and document files go too
  QString ManagerStatus;           // for the manager's status line, "" = leave it
};

TKermitAuftrag KermitAuftragAusfuehren(const QString& Order, const QString& Daten,
                                       const TKermitServerEinstellungen& Einstellungen, TKermitServerOrdner& Ordner);

// A listing as the manager shows it.
struct TKermitVerzeichnis {
  QString AktVerz;
  QStringList Ordner;
  QStringList Dateien;
};
// Line 1 names the folder (the text after its first ':'), then one line per
// entry: "NAME <DIR>" is a folder, "NAME   EXT" the file NAME.EXT.
TKermitVerzeichnis KermitVerzeichnisZerlegen(const QString& Daten);

// What the directory reception needs of the main window.
class TKermitVerzeichnisDienste {
public:
  virtual ~TKermitVerzeichnisDienste() = default;
  virtual void SetzeEnabled(bool Setze) = 0;
  virtual void Timer1Starten(int ms) = 0;
  virtual void Timer1Stoppen() = 0;
  virtual void FehlerProdo(const QString& FehlerM1, const QString& FehlerM2) = 0;
  virtual void ManagerStatus(const QString& Text) = 0;
  // The listing has arrived: parse it into the manager.
  virtual void VerzeichnisFertig() = 0;
  // A requested listing is awaited (the reception's time-out watches it) or no longer.
  virtual void VerzeichnisWartet(bool) {}
  virtual bool SchnittstellenFehlerMelden() = 0;
  virtual void Nachrichten() = 0;  // process pending events
};

// A directory listing arriving in chunks from the port driver's Kermit engine.
class TKermitVerzeichnisEmpfang {
public:
  bool EmpfVerzeichnisAktiv = false;
  QString EmpfDatenVerz;
  int EmpfDatenVerzLaenge = 0;
  QStringList ReceiveDataErrorList;

  // One call of the driver's directory event; DataSize 0 with the driver's
  // transfer end flag set ends the listing, with its receive error set fails it.
  void Daten(TCommPortDriver& Port, TKermitVerzeichnisDienste& Fenster, const char16_t* DataPtr, quint32 DataSize,
             quint32 Error);

private:
  void Ende(TCommPortDriver& Port, TKermitVerzeichnisDienste& Fenster);
  void Abbruch(TCommPortDriver& Port, TKermitVerzeichnisDienste& Fenster);
};

// What the main window's Kermit handlers need of the transfer engine and the
// document manager; an empty hook does nothing.
struct TKermitNachbarn {
  std::function<void(bool Setze)> SetzeEnabled;
  std::function<void(int ms)> Timer1Starten;  // end of a reception by silence
  std::function<void()> Timer1Stoppen;
  // A get or listing order to answer: the remote request and its timer.
  std::function<void(const TKermitAuftrag& Auftrag)> RemoteAnfordern;
  // A program was deleted on the machine's order: its remark and document files go too.
  std::function<void(const QString& Datei)> ProgrammGeloescht;
  // The save folder changed: the main window's save-folder edit shows it.
  std::function<void(const QString& Pfad)> EmpfangsOrdnerZeigen;
};
