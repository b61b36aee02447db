#pragma once
// DNC remote mode: a machine that can only push programs asks the PC for work
// with a small program whose comment lines carry markers (send named programs,
// send a list of programs, store the next program under a name). This unit
// recognises such requests in a finished reception, builds status programs
// from their template and answers when the answer timer fires. It needs no
// window: the main window and each background channel feed it through their
// own sink.
//
// Names that the machine sends are never used as paths as they stand: they are
// resolved below the send folder or the configured remote folders, and a ".."
// segment or a path that would leave them counts as a missing file.
#include "settings/MaschinenEinstellungen.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class TCommPortDriver;
struct TKermitAuftrag;

// The pending request of one transfer engine.
struct TRemoteAnforderung {
  // Programs to send: relative to the send folder for a text request (folder,
  // "\", name and save extension), full paths for a Kermit request. While a
  // listing is pending its first entry restricts the listing. The Kermit
  // listing answer leaves its lines here.
  QStringList RemoteDateien;
  QStringList RemoteListVerz;          // scratch list of folder searches
  QString RemoteVerzeichnisStri1;      // head of a pending listing request; not empty: pending
  QString RemoteVerzeichnisStri2;      // its tail
  QString RemoteStatusStri1;           // finished status program; not empty: pending
  QString RemoteSendeVerzeichnis14Stri;  // folder number text of a numbered send request
  bool TimerRemoteVerzSendenAktiv = false;  // a Kermit client asked for a listing

  void Leeren();
  // The end of a reception drops a listing or status program not yet sent.
  void EmpfangsEndeLeeren();
};

// What the remote logic needs of the window or channel that runs it.
class TRemoteSenke {
public:
  virtual ~TRemoteSenke() = default;

  // Values of the owner that change while it runs.
  struct Felder {
    QString DatenPfadO;          // send folder (full path, "/" separated)
    QString DatenEXTSichern;     // save extension, "." or empty: none
    QString DatenEXTLadenStern;  // program mask, e.g. "*.CNC"
    QString DatenEXTBem;         // remark extension
    bool EmpfFensterZuruecksetzen = false;
  };
  virtual Felder GebeFelder() const = 0;

  virtual QString WandleHEXimStriNachStrimitSteuerzeichen(const QString& Stri) = 0;
  virtual void SetzeFilterDaten(const QString& Suchen, const QString& Ersetzen, QString& Daten) = 0;
  virtual void FehlerProdo(const QString& FehlerM1, const QString& FehlerM2) = 0;
  virtual void Nachrichten() = 0;  // process pending events

  // Receive side: result line (Farbe 1 normal, 2 green, 3 red, 0 keep), status
  // line, control window (an empty text empties it).
  virtual void SetzeEmpfangsErgebnis(const QString& Text, int Farbe) = 0;
  virtual QString EmpfangsErgebnis() const = 0;
  virtual void SetzeEmpfangsStatus(const QString& Text) = 0;
  virtual void ZeigeEmpfangsDaten(const QString& Daten) = 0;
  // Folder and name for the next received program; an invalid time clears it.
  virtual void SetzeEmpfangsZiel(const QString& Verzeichnis, const QString& Name, const QDateTime& Zeit) = 0;

  virtual void TimerRemoteStarten(int ms) = 0;
  virtual void TimerRemoteStoppen() = 0;

  // Send side.
  virtual void SetzeEnabled(bool Setze) = 0;
  // Brings the send page to the front and empties its file field.
  virtual void SendeSeiteVorbereiten() = 0;
  virtual void SendeSeiteFokus() = 0;
  // Puts a text into the send buffer and shows it with its file information.
  virtual void SetzeSendDaten(const QString& Daten, const QString& DateiInfo) = 0;
  virtual bool DatenLadenZumSenden(const QString& Datei) = 0;
  // Sends the send buffer; false when the send ended with an error.
  virtual bool DatenSenden() = 0;
  virtual QString DateiInformation() const = 0;
  // Send result line (Farbe as above).
  virtual void SetzeSendeErgebnis(const QString& Text, int Farbe) = 0;
  virtual QString SendeErgebnis() const = 0;
  // The remark of a program, empty when it has none.
  virtual QString ProgrammBemerkung(const QString& Datei) = 0;
  // A send of the owner is under way (an answer then waits for the next tick).
  virtual bool SendetGerade() const { return false; }
  // A pause between the programs of one answer (the window is not served).
  virtual void Warten(int ms) = 0;

  // Kermit manager window: status line and file filter box (empty without window).
  virtual void SetzeKermitStatus(const QString& Text) = 0;
  virtual QString KermitDateifilter() const = 0;
};

class TRemoteBearbeitung {
public:
  TRemoteBearbeitung(TRemoteSenke& Senke, const MaschinenVariablen& Einstellungen);

  TRemoteAnforderung Anforderung;
  // A background channel: no texts for recognised requests but the listing
  // and the send list, Kermit answer errors under code 106 naming the
  // requested file.
  bool KanalModus = false;

  // Examines a finished reception of EmpfDatenLaenge characters. True when it
  // holds the identifier: it is then a request and is not saved as a program.
  bool PruefeUndSetzteRemote(const QString& Daten, int EmpfDatenLaenge);
  // Queues a status program for the outcome; true when one was queued.
  bool PruefeUndSetzteRemoteStatusSenden(bool Fehler, const QString& Status);
  // A Kermit client's get or listing order (from the Kermit server).
  void KermitAnforderung(const TKermitAuftrag& Auftrag);

  // The answer timer's handler; Drv decides between plain and Kermit answers.
  // The send loops process events: an answer that comes due while another
  // answer or a send runs waits for the next tick instead of cutting in.
  void TimerRemoteTimer(TCommPortDriver* Drv);
  void TimerRemoteTimerSendenNormal();
  void TimerRemoteTimerSendenKermit(TCommPortDriver& Drv);
  void TimerRemoteTimerSendenVerzKermit(TCommPortDriver& Drv);

  // The directory-list program for the pending listing request.
  QString VerzeichnisProgramm();
  // The file a text request names, empty when there is none: below the send
  // folder (or, numbered, below the remote send folders), in subfolders when
  // the settings allow.
  QString FindeAngeforderteDatei(const QString& Eintrag, bool Nummeriert);

  // ms the answer timer waits.
  int AntwortIntervall() const;

  static constexpr int kMaxListenEintraege = 1001;   // names of one send list
  static constexpr int kMaxStatusRest = 1000;        // characters kept after a status placeholder
  static constexpr int kMaxListenZeichen = 200;      // characters of a listed path
  static constexpr int kMaxSchwanzSchnitte = 100000; // old listings removed from a request's tail

private:
  void ArmiereTimer();
  // The result text of a recognised request, which a channel does not show.
  void Erkannt(const QString& Text, int Farbe);
  void MeldeFehler(int n, const QString& T, const QString& TLog = QString());
  void Nichtgefunden(const QString& Eintrag);
  void AntwortDateien();
  bool KermitWarten(TCommPortDriver& Drv, bool Letzte);
  QString Marke(const QString& m) const;
  QString MitEndung(const QString& name) const;

  TRemoteSenke& S;
  const MaschinenVariablen& E;
  int m_intervall = 0;          // the answer timer's last interval
  bool m_antwortAktiv = false;  // an answer is being sent
};

// The entries of Directory as a DOS-style listing (for a Kermit client):
// "Directory of: " and the folder's name, an empty line, folders as
// "NAME         <DIR>", then the files matching Mask as "NAME     EXT".
void GetFilesInDirectoryDOSList(const QString& Directory, const QString& Mask, QStringList& List, bool ClearList);

// Status text without control characters, so that text from the machine cannot
// add lines to a status program.
QString OhneSteuerzeichen(const QString& Text);
