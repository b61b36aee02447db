#pragma once
// A background transfer channel: the transfer engine for one further machine
// settings file on a port of its own, without a window. It runs the same
// reception, saving and send engines as the main window through sinks of its
// own; what it has to show or log goes to the main window through TKanalWirt.
#include "settings/MaschinenEinstellungen.h"
#include "transfer/MultiTaskKanal.h"
#include "transfer/EmpfangsSicherung.h"
#include "port/TCPIPTransport.h"
#include "transfer/HurcoKonvertierung.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QTimer;
class TCommPortDriver;
class TEmpfangsEngine;
class TEmpfangsSenke;
class TSendeEngine;
class TSendeSenke;
class TMemIniFile;
class TOrdnerUeberwachung;
class TOrdnerUeberwSenke;
class TRemoteBearbeitung;
class TRemoteSenke;
class TSendEmpfMultiTask1;
struct OrdnerUeberwEinstellungen;
class TLSV2DateiDienst;
class TBLOCKDateiAnfragen;
class TBLOCKFenster;

// What a channel needs of the main window.
class TKanalWirt {
public:
  virtual ~TKanalWirt() = default;
  // Program folder and settings folder, each ending with a separator.
  virtual QString ProgPfad() const = 0;
  virtual QString EinstPfad() const = 0;
  // "Protokoll Logfile aktivieren (nur für Tests)": the send log is not cut.
  virtual bool ProdokollLogfile() const = 0;
  virtual QString DatenEXTDoku() const = 0;
  // The yearly machine logs: on or off, and their folder.
  virtual bool MaschinenLogAktiv() const = 0;
  virtual QString LogfilePfad() const = 0;
  // Entries on top of the main window's error, send and receive logs.
  virtual void FehlerLogEintrag(const QStringList& Eintrag) = 0;
  virtual void SendenLogEintrag(const QStringList& Eintrag, bool Begrenzt) = 0;
  virtual void EmpfangenLogEintrag(const QStringList& Eintrag) = 0;
  // After an error entry: the red hint (NurHinweis) or the error box with the text.
  virtual void FehlerMelden(bool NurHinweis, const QString& Text) = 0;
  virtual void SetzeMultiTaskStatus(const QString& Text) = 0;  // LabelMultiTaskStatus
  // "Datei-Löschen erlauben": machines may delete, rename and copy files.
  virtual bool DateiLoeschenErlaubt() const { return false; }
  // Lines at the end of the send log (the protocol trace); the log is not cut.
  virtual void SendenLogAnhaengen(const QStringList& /*Zeilen*/) {}
  virtual void ZeigeInfoLabelMultiTaskStatus(int Farbe, const QString& Info) = 0;
  virtual void BildschirmschonerAusblenden() = 0;
  // A save-received-data window of its own for the channel's data; the result
  // text to append to the receive result (", von Hand nicht gesichert!" when cancelled).
  virtual QString HandSichern(TSendEmpfMultiTask1& Kanal, const QString& DateiName, const QString& DateiPfad) = 0;
};

class TSendEmpfMultiTask1 : public QObject, public MultiTaskKanal, public TTCPIPSocketSatz {
  Q_OBJECT
public:
  TSendEmpfMultiTask1(TKanalWirt& Wirt, QObject* Owner = nullptr);
  ~TSendEmpfMultiTask1() override;

  // Set-up of a new channel whose AktEinstellung the caller has set; true when
  // it may be connected. A missing settings file is logged and gives false.
  bool FormCreate();
  // Forgets the last reception and send data and reads the settings file again.
  void ZuruecksetzenUndIniLesen();
  void IniLesen(const TMemIniFile& Ini);
  void FormClose() override;
  void EmpfangBeimBeendenVerwerfen() override;

  bool VerbindungClick();
  void TrennenClick() override;
  bool IstTCPIP() const override;
  bool IfConnected() const override;
  // COM port name, or the TCP/IP text of the main window's channel list.
  QString GetAktivePortName() const override;

  // TCP/IP and UDP: the one send call (bytes taken, 0 when none), what the
  // sockets deliver, and their events.
  int TCPIPSendeString(const QString& Stri);
  int TCPIPSendeBytes(const QByteArray& Bytes);
  void TCPIPDatenEmpfangen(const QString& Stri);
  void ClientSocket1Read(QObject* Sender, TCustomWinSocket* Socket);
  void ClientSocket1Connect(QObject* Sender, TCustomWinSocket* Socket);
  void ClientSocket1Disconnect(QObject* Sender, TCustomWinSocket* Socket);
  void ClientSocket1Error(QObject* Sender, TCustomWinSocket* Socket, TErrorEvent ErrorEvent, int& ErrorCode);
  void IdUDPServer1UDPRead(QObject* Sender, const QByteArray& AData, const QString& PeerIP, int PeerPort);
  // The driver's word that a connection's bytes are all processed, and that a telegram was malformed.
  void TCPIPVerbindungsEnde();
  void TCPIPProtokollFehler(const QString& Text);

  // The port driver's receive event.
  void CpDrvReceiveData(const char16_t* DataPtr, quint32 DataSize, quint32 Error);
  void Timer1Timer();

  // Loading and sending (remote answers, file requests, folder monitoring).
  bool DatenLadenZumSenden(const QString& Pfad);
  void DatenSenden();

  // Folder monitoring (SendEmpfMultiTask1Ordner.cpp): on from a successful
  // connect with valid settings until the next disconnect.
  void OrdnerUeberwTimerCreate();
  void OrdnerUeberwTimerFree();
  void OrdnerUeberwTimerTimer();
  OrdnerUeberwEinstellungen OrdnerUeberwEinstellungenKanal() const;
  QTimer* OrdnerUeberwTimer = nullptr;
  // DNC remote requests, status programs and Kermit server orders
  // (SendEmpfMultiTask1Remote.cpp). The answer timer is made on first need.
  bool PruefeUndSetzteRemote(QString& Daten);
  bool PruefeUndSetzteRemoteStatusSenden(bool Fehler, const QString& Status);
  void CreateTimerRemote();
  void TimerRemoteTimer();
  void CpDrvKermitOrder(const QString& Order, const QString& Daten, QString& Error);
  // The first line of the program's remark file; empty when there is none.
  QString LeseBemerkungErsteZeile(const QString& Pfad) const;
  TRemoteBearbeitung& RemoteKern();

  // The channel's log routines: every entry names it "Multitask Einstellung: ".
  void FehlerProdo(const QString& FehlerM1, const QString& FehlerM2);
  void MaschinenLogfile(const QString& FehlerM1, const QString& FehlerM2, bool Fehler);
  void LogfileSenden(const QString& Text);
  void LogfileEmpfangen(int Farbe, const QString& Text);
  QString HEXStriToStri(const QString& HStri);
  QString WandleHEXimStriNachStrimitSteuerzeichen(const QString& Stri);

  // Line protocols: the machine's LSV2 telegrams and trace, its block orders.
  void CpDrvLSV2Order(TCommPortDriver* Sender, TLSV2TelegrammTyp TelegrammTyp, const QString& TelegrammFunktion,
                      const QString& Daten, QString& Error);
  void CpDrvLSV2Logfile(TCommPortDriver* Sender, const QString& Art, const char16_t* DataPtr, quint32 DataSize);
  void CpDrvBLOCKOrder(TCommPortDriver* Sender, const QString& TelegrammFunktion, const QString& Daten,
                       QString& Error);
  // Companion files: the backup before a program is replaced, and removing the
  // remark and document-assignment files of a deleted program.
  void ErstelleBAKDatei(const QString& Datei);
  void LoescheBemDatei(const QString& Datei);
  void LoescheDokuDatei(const QString& Datei);

  // The receive folder's saving rules for the shared saving core.
  SicherungsEinstellungen SicherungsEinstellungenKanal() const;
  TransferUmgebung Umgebung();

  // "*" before every extension of DatenEXT; "*." becomes "*.*".
  static QString LadeMaske(const QString& DatenEXT);
  // A CTS time-out below one second is taken as 60 s.
  static constexpr int kCTSMindestens = 1;
  static constexpr int kCTSErsatz = 60;

  TKanalWirt& Wirt;
  QString ProgPfad, EinstPfad;
  MachineSettings Einst;
  QString DatenEXTLadenStern;
  QString EditS3Text, EditE3Text, Label18Caption, EmpfangenerDateiName;
  bool DatenSendenFehler = false;
  bool CTSTimeout = false;
  THurcoZeichen HurcoZeichen;
  TCommPortDriver* CpDrv = nullptr;
  QTimer* Timer1 = nullptr;
  QTimer* TimerCTSTimeout = nullptr;  // made at the first wait for CTS or XON
  QTimer* TimerRemote = nullptr;      // answer to a remote request or Kermit order
  bool ClientSocket1ErrorActive = false;
  std::unique_ptr<TEmpfangsEngine> Empfang;
  std::unique_ptr<TSendeEngine> Senden;
  std::shared_ptr<TLSV2DateiDienst> LSV2Dienst;
  std::shared_ptr<TBLOCKDateiAnfragen> BLOCKAnfragen;

  // Test seam: the engines of a set-up channel.
  bool Eingerichtet() const { return m_eingerichtet; }

private:
  void CreateTimerCTSTimeout();
  void StatusUebernehmen();
  void ProtokolleEinrichten();
  void ProtokolleAktualisieren();  // after the settings were read
  void ProtokolleFreigeben();
  void RemoteEinrichten();
  void RemoteFreigeben();
  TOrdnerUeberwachung& OrdnerUeberwKern();
  void ErzeugeSockets();
  void FreigebenSockets();
  void SocketEinstellungen();
  void VerbindeTCPIP();
  void TrenneTCPIP();

  std::unique_ptr<TEmpfangsSenke> m_empfangsSenke;
  std::unique_ptr<TSendeSenke> m_sendeSenke;
  std::shared_ptr<TOrdnerUeberwSenke> m_ordnerSenke;
  std::shared_ptr<TOrdnerUeberwachung> m_ordner;
  std::shared_ptr<TBLOCKFenster> m_blockFenster;
  std::unique_ptr<TRemoteSenke> m_remoteSenke;
  std::unique_ptr<TRemoteBearbeitung> m_remote;
  bool m_eingerichtet = false;
};

// Whether a channel would use the main window's port: the same interface kind
// and, by the main window's TCP kind, the same port texts, compared exactly as
// the two settings files hold them. Channels are never compared with each other.
bool GleicheSchnittstelle(const TSendEmpfMultiTask1& Kanal, const TCommPortDriver& HauptPort,
                          const MaschinenFelder& Haupt);
