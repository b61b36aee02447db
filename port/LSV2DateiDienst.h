#pragma once
// The LSV2 file service: what the PC does for a Heidenhain control when the
// port driver hands it a telegram (OnLSV2Order). The control logs in, sends
// and fetches programs, lists the folder and manages files and folders; when
// the PC itself asks through the remote manager, the control's answers arrive
// here too. Window-free: the main window and each background channel own one
// service on their own driver and fill its hooks.
//
// Safe forms: file commands and requests are served only after the control
// has logged in on this connection; every name is mapped below the served
// folder (drive prefixes mean that folder, ".." and NUL are refused, and so is
// anything that leads outside through a symlink); commands that change files
// or folders are served only while "Datei-Löschen erlauben" is ticked.
#include "common/LSV2Felder.h"
#include "port/CommPortDriver.h"

#include <QString>
#include <QStringList>
#include <functional>

// What the service needs of its owner. An empty hook does nothing unless its
// comment names a stand-in.
struct LSV2DienstUmgebung {
  // A status line of the remote manager window; empty: the service's StatusListe.
  std::function<void(const QString& Text)> SetzeEditSText;
  // Locks (false) and unlocks (true) the owner's window while a command runs.
  std::function<void(bool Setze)> SetzeEnabled;
  // Lets the window breathe; empty: processes pending events.
  std::function<void()> Pumpe;
  std::function<void(const QString& FehlerM1, const QString& FehlerM2)> FehlerProdo;

  // A program about to be replaced gets its backup; empty: a copy under the
  // same name with the extension ".BAK" beside it.
  std::function<void(const QString& Datei)> ErstelleBAKDatei;
  // Remark file and document assignment of a deleted or renamed program.
  std::function<void(const QString& Datei)> BegleitdateienLoeschen;
  // A command changed the loaded program's file: the send tab's remark is emptied.
  std::function<void()> BemerkungZuruecksetzen;
  // The control changed the folder (send and receive folder are now both it).
  std::function<void(const QString& DatenPfadO, const QString& DatenPfadS)> OrdnerGewechselt;

  // The control fetches a program: before loading, the window shows its send tab.
  std::function<void()> VorDateianforderung;
  // Loads the program for sending; empty: the service reads the file itself.
  std::function<bool(const QString& Datei)> DatenLadenZumSenden;
  // Sends the loaded program; empty: the service sends it through the engine.
  std::function<void()> DatenSenden;
  // The file information shown for the loaded program (error log); empty: its path.
  std::function<QString()> DateiInfo;
  // The send of Datei failed: the owner shows Text ("Fehler beim senden") as its send result.
  std::function<void(const QString& Text, const QString& Datei)> SendeErgebnisFehler;

  // Answers for the remote manager.
  std::function<void(const QString& Text)> MaschinenInfo;    // LabelMaschinenInfo
  std::function<void(const QString& Pfad)> AktVerz;          // AktVerz, the control's folder
  std::function<void(const QString& Text)> FreierSpeicher;   // LabelFreierSpeicher
  std::function<void(const TLSV2FileListBoxExData& Eintrag)> OrdnerHinzu;
  std::function<void(const QString& Text, const TLSV2FileListBoxExData& Eintrag)> DateiHinzu;

  // Protocol trace: control characters as hex groups with the marker
  // character (the window's converter); empty: the text as it is.
  std::function<QString(const QString& Text)> SteuerzeichenAlsHex;
  // The three lines of a trace entry, appended at the end of the send log.
  std::function<void(const QStringList& Zeilen)> SendeLogAnhaengen;

  // Background channel: the channel's status label.
  std::function<void(const QString& Text)> SetzeMultiTaskStatus;
};

class TLSV2DateiDienst {
public:
  explicit TLSV2DateiDienst(TCommPortDriver& CpDrv);
  TLSV2DateiDienst(const TLSV2DateiDienst&) = delete;
  TLSV2DateiDienst& operator=(const TLSV2DateiDienst&) = delete;

  // Binds the driver's OnLSV2Order and OnLSV2Logfile to this service.
  void Verbinde();

  // The folder the user chose to serve; the send folder and the receive
  // folder start there, and the control's folder changes stay below it.
  void SetzeServierterOrdner(const QString& Ordner);
  const QString& ServierterOrdner() const { return m_Wurzel; }

  // Driver events.
  void CpDrvLSV2Order(TCommPortDriver* Sender, TLSV2TelegrammTyp TelegrammTyp, const QString& TelegrammFunktion,
                      const QString& Daten, QString& Error);
  void CpDrvLSV2Logfile(TCommPortDriver* Sender, const QString& Art, const char16_t* DataPtr, quint32 DataSize);

  // A name from a telegram as a path below the served folder; false when it
  // is refused. Relative names are taken below DatenPfadO.
  bool LoeseNamenAuf(const QString& Name, QString& Pfad) const;
  // Pfad (its deepest existing part, symlinks resolved) lies in the served folder.
  bool ImServiertenOrdner(const QString& Pfad) const;
  // Drops the listing entries of Ordner that lead out of the served folder.
  void NurImServiertenOrdner(const QString& Ordner, QStringList& Liste) const;
  // The folder as the control sees it: "C:\" and the path below the served folder.
  QString MaschinenPfad(const QString& Ordner) const;
  // A file line of the manager's file list: name, date, size and attribute columns.
  static QString DateiZeilenText(const TLSV2FileListBoxExData& Eintrag);

  LSV2DienstUmgebung Umgebung;
  TCommPortDriver& CpDrv;
  bool KanalModus = false;            // background channel: no window, no manager answers
  QString AktEinstellung;             // name of the active settings (trace, channel status)
  bool DateiLoeschenErlaubt = false;  // "Datei-Löschen erlauben"
  QString DateiFilter;                // the manager's filter for listings; empty: "*.*"
  QString DatenPfadO;                 // send folder: relative names and listings
  QString DatenPfadS;                 // receive folder
  // Wait state of a request of the remote manager.
  bool EmpfVerzeichnisAktiv = false;
  qint64 EmpfVerzeichnisGetTickCount = 0;
  // The control refused the request (T_ER): its text; the wait ended with it.
  QString AnforderungAbgelehnt;
  // Stand-in for the manager's status list: newest first, at most 50 lines.
  QStringList StatusListe;

  static constexpr int kStatusZeilen = 50;
  static constexpr int kAktVerzZeichen = 200;

private:
  struct Befehl;
  void Status(const QString& Text);
  void MultiTaskStatus(const QString& Text);
  void Pumpe();
  void Sperre(bool gesperrt);
  bool SendeOK();
  bool Angemeldet() const;

  void Kommando(const QString& Funktion, QString Daten, QString& Error);
  void Anfrage(const QString& Funktion, const QString& Daten, QString& Error);
  void ManagerAntwort(TLSV2TelegrammTyp Typ, const QString& Funktion, const QString& Daten);

  bool DateiEmpfang(const Befehl& b, const QString& Daten, QString& Error);
  bool Verzeichnis(const Befehl& b, const QString& Funktion, const QString& Daten, QString& Error);
  bool DateiLoeschen(const Befehl& b, const QString& Daten, QString& Error);
  bool Umbenennen(const Befehl& b, const QString& Quelle, const QString& Ziel, const QString& Daten, QString& Error);
  bool Kopieren(const Befehl& b, const QString& Quelle, const QString& Ziel, const QString& Daten, QString& Error);
  bool Attribut(const Befehl& b, QChar Kennung, const QString& Datei, const QString& Kennzahl, const QString& Daten,
                QString& Error);
  void Ablehnen(const Befehl& b, const QString& Daten, const QString& Kurz, const QString& Lang, QString& Error);
  bool Fertig(const Befehl& b, const QString& Daten);
  void ZielVorbereiten(const QString& Ziel);

  void SendeAntwort(const QString& Label, const QString& Funktion, const QString& Daten,
                    const QString& Telegramm, const QString& Payload, QString& Error);
  void VerzeichnisSenden(const QString& Daten, QString& Error);
  void DateiAnfrage(const QString& Daten, QString& Error);
  void Dateianforderung(const QString& Funktion, const QString& Daten, QString& Error);

  QString m_Wurzel;       // the served folder
  QString m_SendDaten;    // program loaded by the stand-in loader
  QString m_SendDatei;
  bool m_Arbeitet = false;  // a command or request runs; the loops inside it pump events
};

// Sends a program over the LSV2 line the way the transfer engine does in the
// protocol mode: file start, every character through SendChar, file end.
// False with the driver's FLSV2SendError set when it failed.
bool LSV2DateiSenden(TCommPortDriver& CpDrv, const QString& Text);
