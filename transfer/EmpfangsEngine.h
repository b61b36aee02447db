#pragma once
// Reception of programs from a machine: collects the packets the port driver
// reports, ends a reception by end characters, by a protocol's end signal or
// by silence, and hands the collected data to its owner for saving. The main
// window and each background channel run one engine on their own port; what
// the engine shows, logs or saves goes through the owner's sink.
#include "settings/MaschinenEinstellungen.h"
#include "platform/SeitenVoraus.h"
#include "port/CommPortDriver.h"
#include "transfer/GedrosselteAnzeige.h"
#include "transfer/IntervallTimer.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// What the engine needs of its owner.
class TEmpfangsSenke {
public:
  virtual ~TEmpfangsSenke() = default;
  // Locks (false) and releases (true) the owner's controls; calls come in pairs.
  virtual void SetzeEnabled(bool Setze) = 0;
  // Lets the owner process pending messages.
  virtual void Nachrichten() = 0;
  virtual void SetzeSendeStatus(const QString& Text) = 0;      // EditS2
  virtual void SetzeEmpfangsStatus(const QString& Text) = 0;   // EditE2
  virtual QString EmpfangsStatus() const = 0;
  // EditE3; Farbe 1 normal, 2 green, 3 red, 0 leaves the colour.
  virtual void SetzeEmpfangsErgebnis(const QString& Text, int Farbe) = 0;
  virtual QString EmpfangsErgebnis() const = 0;
  // A reception starts: the receive page forgets the last program (control
  // window, saved name, backup and several-programs information, remark,
  // document state, the edit button).
  virtual void EmpfangBeginnt() = 0;
  virtual void ZeigeEmpfangsSeite() = 0;
  virtual void BildschirmschonerAusblenden() = 0;
  // Shows data that were not saved in the receive control window.
  virtual void ZeigeDaten(const QString& Daten) = 0;
  // Status line of the background channels (Farbe 4 blue).
  virtual void ZeigeInfoLabelMultiTaskStatus(int Farbe, const QString& Info) = 0;
  virtual void FehlerProdo(const QString& FehlerM1, const QString& FehlerM2) = 0;
  virtual void LogfileEmpfangen(const QString& Text) = 0;
  // Saving of the collected data (EmpfDaten of the engine); the result goes to EmpfangsErgebnis.
  virtual void EmpfDatenSichern() = 0;
  virtual void EmpfDatenMehrfacherkennungSichern() = 0;
  // May answer the machine with a status program (DNC remote mode).
  virtual void PruefeUndSetzteRemoteStatusSenden(bool Fehler, const QString& Status) = 0;
  virtual void SetzeFilterDaten(const QString& Suchen, const QString& Ersetzen, QString& Daten) = 0;
  // Hex text of a setting into characters; HEXStriToStri gives " " for nothing.
  virtual QString HEXStriToStri(const QString& HStri) = 0;
  virtual QString WandleHEXimStriNachStrimitSteuerzeichen(const QString& Stri) = 0;
  // Status line of the Kermit manager (Kermit true) or the LSV2 manager window.
  virtual void SetzeManagerStatus(bool Kermit, const QString& Text) = 0;
};

class TEmpfangsEngine {
public:
  // Settings and driver belong to the owner and outlive the engine; the
  // silence timer is the owner's (its timeout calls Timer1Timer).
  TEmpfangsEngine(TEmpfangsSenke& Senke, const MaschinenVariablen& Einstellungen, TCommPortDriver& CpDrv,
                  QTimer* Timer1);

  // One packet of the port driver (transfer branch): DataSize line characters
  // and the line-error code of the read. DataSize 0 while the driver's
  // FProtokollUebertragungsEnde is set is a protocol's end signal.
  void PaketEmpfangen(const char16_t* DataPtr, quint32 DataSize, quint32 Error);
  // Text of a network socket in plain mode.
  void TextEmpfangen(const QString& Text);
  void Timer1Timer();
  void SetzeTimer1Interval();
  // Drops the current reception (the receive tab's reset).
  void Zuruecksetzen();
  // The program quits during a reception: it is dropped, logged as not saved.
  void BeimBeendenVerwerfen();
  // The system dropped datagrams of the station: they are missing in the
  // reception under way, or, while none is, in the next one (they had not
  // reached the program yet). True for the first loss of that reception,
  // which is to be reported; later ones are only counted into its result.
  bool DatagrammeVerloren(qint64 Anzahl);
  // The port's line was hung up: a reception under way is cut off.
  void LeitungGetrennt();
  // Why the current reception is incomplete; empty while nothing is known missing.
  QString Unvollstaendig() const;
  // The part of a connect that forgets the transfer state; with the data
  // when the user asked for the connect.
  void VerbindungZuruecksetzen(bool DatenVerwerfen);

  int EmpfDatenLaenge() const { return int(EmpfDaten.size()); }
  // Shows the progress a packet left held (the status is shown at most every
  // few milliseconds while packets stream in).
  void FortschrittNachreichen() { m_fortschritt.Nachreichen(); }

  // A background channel runs the engine without a window: its progress goes
  // to the multitask status with the "Multitask: " prefix, a reception ended
  // by its end characters is saved whatever its length, a too short one ended
  // by silence is dropped without a word, a protocol reception ended by
  // silence is also written to the error log, and the message of a failure
  // in socket text stands on a line of its own.
  bool KanalModus = false;
  TIntervallTimer& Timer() { return m_timer1; }

  // Reception state, read and written by saving and the protocol handlers.
  QString EmpfDaten;
  bool EmpfDatenAktiv = false;
  QStringList ReceiveDataErrorList;
  qint64 t1E = 0;
  bool BildschirmschonerBereitsAusgeblendet = false;
  bool EmpfVerzeichnisAktiv = false;
  bool EmpfRemoteDateiAktiv = false;
  // A manager's file request locked the window and waits: the end of the
  // wait (file saved, time-out, refusal) unlocks it.
  bool AnforderungsSperre = false;
  qint64 EmpfVerzeichnisGetTickCount = 0;
  // A file name announced by the machine for the next program, and when.
  QString RemoteVerzeichnisEmpfangenStri;
  QString RemoteDateinameEmpfangenStri;
  QDateTime RemoteVerzeichnisDateinameEmpfangenDateTime;

  // The most characters a reception may hold: an eighth of the physical
  // memory (held as two bytes each, so a quarter of it), at least 256 MiB
  // and at most 1 GiB (the lengths of a reception are counted in int). A
  // flood that passes it ends the reception as failed and gives its memory
  // back. Test seam: Zeichen > 0 sets it, 0 restores it.
  static qsizetype EmpfangsObergrenze();
  static void SetzeEmpfangsObergrenze(qsizetype Zeichen);
  static constexpr qsizetype kObergrenzeMin = qsizetype(256) << 20;
  static constexpr qsizetype kObergrenzeMax = qsizetype(1) << 30;

  // Limits, with their units.
  static constexpr int kRemoteIntervallMs = 2000;       // silence once a remote request is in the data
  static constexpr int kOhneAutoEndeMs = 60000;         // safety time-out with AutoEmpfEnde 0
  static constexpr qint64 kRemoteNameGueltigMs = 300000;  // an announced file name keeps for 5 minutes
  static constexpr int kSimulationsStueck = 100;        // characters per packet of a simulated reception
  static constexpr qsizetype kStartVorrat = 16 << 10;     // characters reserved when a reception starts
  static constexpr qsizetype kEmpfangsVorrat = 32 << 20;  // characters reserved once it outgrows that

private:
  // Where a block of a line protocol has line ends.
  struct BlockZeilenenden {
    bool hat = false;        // it has one
    bool nul = false;        // the first is a NUL
    bool folgtMehr = false;  // characters follow the first
    bool endet = false;      // the block ends with one
    bool text = false;       // one is not a NUL
  };
  static BlockZeilenenden ZeilenendenImBlock(QStringView daten, QStringView ze);

  QString PaketText(const char16_t* DataPtr, quint32 DataSize);
  // Whether the borders of blocks without a line end are line ends.
  void BlockGrenzenEntscheiden(const BlockZeilenenden& b, qsizetype groesse, qsizetype basis, const QString& ze);
  void LaufGrenzenZuruecknehmen(const QString& ze);
  void ProtokollEnde();
  void DatenAnhaengen(const QString& paket, TProtokollMode mode);
  void PlatzFuer(qsizetype dazu);
  void EmpfangStarten();
  void Abschlusszeichen(const QString& E);
  void ZuKurz(bool gefiltert);
  void UeberObergrenze(qsizetype Laenge);
  // Ends the reception under way and gives its data and their memory back.
  void DatenVerwerfen();
  void DatenAbgeben();
  void ZeigeUngesichert();
  void Sperren();
  void Freigeben();
  void AnforderungFreigeben();
  QString FehlerListenText() const;
  void MerkeFehler(const QString& Text);
  void PruefeRemoteKennung(qsizetype neu);
  void Schlafen(quint32 DataSize);
  void ZeigeFortschritt(const QString& Text);

  TEmpfangsSenke& S;
  const MaschinenVariablen& E;
  TCommPortDriver& Drv;
  TIntervallTimer m_timer1;
  // "empfange Daten: ..." after the packets of a flood.
  TGedrosselteAnzeige m_fortschritt;
  // The engine holds one level of the owner's lock from the start of a
  // reception to its end, and releases only what it took.
  bool m_gesperrt = false;
  // Line protocols: the last block did not end with a line end; whether its
  // border is one is decided by the blocks (TGrenzArt).
  bool m_zeilenendeOffen = false;
  // This reception's machine writes line ends of its own (not NUL).
  bool m_textZeilen = false;
  // The borders of blocks without a line end: not known yet, no line ends
  // (a stream), line ends (a line per block).
  enum class TGrenzArt { Unentschieden, Strom, Zeilen };
  TGrenzArt m_grenzArt = TGrenzArt::Unentschieden;
  // The blocks without a line end since the last one, while undecided: all
  // of one size, with a line end given between each two.
  qsizetype m_laufAnfang = 0;
  qsizetype m_laufGroesse = 0;
  qsizetype m_laufBloecke = 0;
  qsizetype m_laufEnde = 0;  // where the data end after the run's last block
  qint64 m_verloren = 0;
  qint64 m_verlorenNaechster = 0;
  bool m_leitungGetrennt = false;
  // The remote identifier was found in the data of this reception.
  bool m_remoteKennung = false;
  QString m_remoteKennungText;
  // Touches the text's room ahead of the packets; last, so that it stops
  // before the text goes.
  SeitenVoraus m_seitenVoraus;
};
