#pragma once
// The main window: the hub that the tabs, the port driver, the transfer engine
// and the other windows meet at. Its methods stay short and call the logic of
// their subsystems. The methods are spread over several files by topic:
//   SendEmpf.cpp              creation and start values
//   SendEmpfOberflaeche.cpp   the frame's widgets and tab pages
//   SendEmpfLebenslauf.cpp    show, activate, start, close query, close, folder watchers
//   SendEmpfProtokolle.cpp    error log, transfer logs, result colours, info panel
//   SendEmpfSteuerzeichen.cpp hex text of control characters
//   SendEmpfPlatzhalter.cpp   stand-ins for the neighbours that join later
//   SendEmpfKomponenten.cpp   port drivers, folder watchers, document globals, exception log
//   SendEmpfEinstellungen.cpp machine settings: reading, writing, the three homes of the values
//   SendEmpfProgrammOptionen.cpp program options file, window position, the start-up's reading
//   SendEmpfPasswort.cpp      settings password
//   transfer/SendEmpfVerbindung.cpp connecting, disconnecting, the lock of the window
//   transfer/SendEmpfEmpfang.cpp    reception and its end, the receive tab
//   transfer/SendEmpfDatenPfad.cpp  data folders and the line-end fields
#include "app/FarbProfil.h"
#include "app/MaschinenEinstellungen.h"
#include "app/Passwort.h"
#include "app/ProgrammOptionen.h"
#include "app/SendEmpfVariablen.h"
//   port/SendEmpfTCPIP.cpp    TCP client, TCP server and UDP, reconnect timer, ping test
//   port/SendEmpfTerminal.cpp terminal tab and port sniffer
#include "app/Protokolle.h"
#include "app/SendEmpfPlatzhalter.h"
#include "port/CommPortDriver.h"
#include "common/ShellNotify.h"
#include "port/KermitServer.h"

#include <QCursor>
#include <QDateTime>
#include <QList>
#include <QMainWindow>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTimer;
class TLogAnzeige;
class TMemIniFile;
class TLSV2DateiDienst;
class TEmpfangsEngine;
class TEmpfangsSenke;
class TIntervallTimer;
class MultiTaskKanal;

enum TTCPProdokollType { ptTCPClient, ptTCPServer, ptUDP };
// TCP/IP transport and terminal
class TClientSocket;
class TServerSocket;
class TCustomWinSocket;
class TUDPClient;
class TUDPServer;
enum TErrorEvent : int;
class QGroupBox;
class QListWidget;
class QMenu;

// What the log tab's print command hands to the print set-up window.
struct LogDruckAuftrag {
  bool TextModusAktiv = true;
  QStringList QRMemo1;   // the text to print
  QString GBox2;         // caption: the file shown
  QString ZoomBox = QStringLiteral("100");
};

class TSendEmpf1 : public QMainWindow {
  Q_OBJECT
public:
  explicit TSendEmpf1(QWidget* parent = nullptr);
  ~TSendEmpf1() override;

  // --- life cycle -----------------------------------------------------------------
  void FormShow();
  void FormActivate();
  void TimerEnterTimer();
  bool FormCloseQuery();
  void FormClose();
  void SetzeShellNotifyD(bool Setze);
  void SetzeShellNotifyO(bool Setze);
  void ShellNotifyDNotify(QObject* Sender, int Event, const QString& Path1, const QString& Path2);
  void ShellNotifyONotify(QObject* Sender, int Event, const QString& Path1, const QString& Path2);
  void HilfeAnzeigen(int kontext);

  // --- logs and result display -----------------------------------------------------
  void FehlerProdo(const QString& FehlerM1, const QString& FehlerM2);
  TFehlerProdoEvent FehlerProdoEreignis();
  void MaschinenLogfile(const QString& FehlerM1, const QString& FehlerM2, bool Fehler);
  void LogfileSenden(const QString& Text);
  void LogfileEmpfangen(const QString& Text);
  // Protocol traces write their lines below the send log's last line.
  void LogfileSendenAnhaengen(const QStringList& zeilen);
  void AppException(QObject* Sender, const QString& meldung);
  void SendeImFehlerfallAusfuehren(QObject* Sender);
  void EditImFehlerfallAusfuehrenTextDblClick();
  void BitBtn2Click();
  void BitBtn11Click();
  void SetzeFarbeEdit(int Farbe, QLineEdit* Edit1);
  void ZeigeInfoEditE3();
  void TimerSITimer();
  void LogfilesLaden();
  void LogfilesSichern();
  TLogListe& FehlerLog() { return m_fehlerLog; }
  TLogListe& SendenLog() { return m_sendenLog; }
  TLogListe& EmpfangenLog() { return m_empfangenLog; }
  // Brings the log memos up to date at once (they follow on a short timer).
  void LogAnzeigenAktualisieren();

  // --- control characters as hex text ------------------------------------------------
  QString HEXStriToStri(const QString& HStri);
  QString WandleHEXimStriNachStrimitSteuerzeichen(const QString& Stri);
  QString WandleSZimStriNachStrimitSteuerzeichen(const QString& Stri);
  QString WandleStriMitSteuerzeichenNachHEXimStri(QChar Zeichen, const QString& Stri);
  QString DollarStriToSZStri(const QString& HStri);
  QString ErstelleIniTextmitLehrzeichen(const QString& Stri);
  QString GebeIniTextmitLehrzeichen(const QString& Stri);

  // --- LSV2 file service (port/SendEmpfLSV2.cpp) ---------------------------------------
  // Sets up the service on CpDrv and binds its events; called once CpDrv exists.
  void LSV2DienstEinrichten();
  void CpDrvLSV2Order(TCommPortDriver* Sender, TLSV2TelegrammTyp TelegrammTyp, const QString& TelegrammFunktion,
                      const QString& Daten, QString& Error);
  void CpDrvLSV2Logfile(TCommPortDriver* Sender, const QString& Art, const char16_t* DataPtr, quint32 DataSize);
  void CheckBoxProdokollLogfileClick();

  // --- LSV2 remote manager window (port/SendEmpfLSV2Manager.cpp) ---------------------------
  // Creates, places and shows the window (true) or saves its place and frees it (false).
  void LSV2ManagerAnzeigen(bool Anzeigen);
  // For reading and applying settings: shows the window exactly when CpDrv speaks LSV2.
  void LSV2ManagerNachEinstellungen();
  // Routes the file service's status lines and answers into the window while it exists.
  void LSV2ManagerEinhaengen();

  // --- neighbours: declared here, defined by their subsystems (stand-ins until then) ---
  void TrennenClick(QObject* Sender);
  void OrdnerUeberwTimerFree();
  void FreeTimerClientSocketOpen();
  void EditFileChange(QObject* Sender);
  void RemoteAnforderungLeeren();
  QString ErstelleDatenPfad(const QString& Stri);
  QString ErstelleKurzenDatenPfad(const QString& Stri);
  void BitBtn6Click(QObject* Sender);
  void ASichernClick(QObject* Sender);
  bool Passwort(bool PStart);
  void BildschirmschonerAusblenden();

  // --- transfer engine: connecting and disconnecting (transfer/SendEmpfVerbindung.cpp) ---
  // Creates the receive tab's controls and binds the engine to CpDrv.
  void TransferEinrichten();
  void VerbindungClick(QObject* Sender);
  bool VerbindungSuchen();
  // False locks the window for a transfer, true releases one level.
  void SetzeEnabled(bool Setze);
  // Arms the CTS/XON time-out of a send; a setting of 0 s never fires.
  void StarteTimerCTSTimeout();
  // The port as status texts show it: "COM12" for "\\.\COM12", a device path as it is.
  QString PortAnzeige() const;
  void OrdnerUeberwTimerCreate();

  // --- transfer engine: reception (transfer/SendEmpfEmpfang.cpp) ----------------------
  void CpDrvReceiveData(TCommPortDriver* Sender, const char16_t* DataPtr, quint32 DataSize, quint32 Error);
  void SetzeTimer1Interval();
  void Timer1Timer();
  // "&Zur\u00fccksetzen": drops the current reception.
  void BitBtn27Click();
  // Feeds a text through the reception in pieces of 100 characters, as received.
  void EmpfangSimulieren(const QString& Daten);
  void ZeigeInfoLabelMultiTaskStatus(int Farbe, const QString& Info);
  void EmpfDatenSichern();
  void EmpfDatenMehrfacherkennungSichern();
  bool PruefeUndSetzteRemoteStatusSenden(bool Fehler, const QString& Status);

  // --- data folders (transfer/SendEmpfDatenPfad.cpp) ----------------------------------
  void BitBtnPfadAuswaehlen(QObject* Sender);
  void BitBtn60Click();
  void EditEEmpfVChange();
  void EditEEmpfVExit();
  void SichereEinstPfad();
  void EditZEExit(QLineEdit* Sender);

  // --- machine settings, program options, password ------------------------------------
  // Reads the machine sections into the active settings and makes them take effect.
  void IniLesen(const TMemIniFile& IniFile);
  // Writes the active settings; the caller saves the file.
  void IniSchreiben(TMemIniFile& IniFile);
  // The active settings gathered from their homes, and given back to them.
  MachineSettings AktiveEinstellungen() const;
  void SetzeAktiveEinstellungen(const MachineSettings& e);
  QString DateinameOhneExtSichern(const QString& DateiName, bool UpperC);
  // "Passwort ändern"
  void BitBtn46Click();
  // --- Kermit server orders and manager window (port/SendEmpfKermit.cpp) -------------
  // Binds the Kermit events of CpDrv; called once CpDrv exists.
  void KermitEinrichten();
  void CpDrvKermitOrder(TCommPortDriver* Sender, const QString& Order, const QString& Daten, QString& Error);
  void CpDrvKermitLogfile(TCommPortDriver* Sender, const QString& Art, const char16_t* DataPtr, quint32 DataSize);
  void CpDrvKermitReceiveDirectory(TCommPortDriver* Sender, const char16_t* DataPtr, quint32 DataSize, quint32 Error);
  void SetzteKermitEmpfVerzeichnisDaten();
  void KermitManagerAnzeigen(bool Anzeigen);
  TKermitServerEinstellungen KermitServer;     // from the machine settings
  TKermitVerzeichnisEmpfang KermitVerzeichnis; // EmpfVerzeichnisAktiv, EmpfDatenVerz, ...
  int ToolHelpContext = 0;
  TKermitNachbarn KermitNachbarn;

  // --- settings files, colour profile and selection lists (SendEmpfEinstellungsDateien.cpp) ---
  // The colour and list sections, called right after IniSchreiben / IniLesen on the same object.
  void FarbIniSchreiben(TMemIniFile& IniFile);
  void FarbIniLesen(const TMemIniFile& IniFile);
  void ListenIniSchreiben(TMemIniFile& IniFile);
  void ListenIniLesen(const TMemIniFile& IniFile);
  void SucheDateien(const QString& Pfad, QStringList& StringListDateien);
  // Selects and loads the settings file named by ComboBox1.
  void ComboBox1Change(QObject* Sender);
  void BitBtn23Click(QObject* Sender);  // "Einstellungen übernehmen"
  void BitBtn21Click(QObject* Sender);  // "Einstellungen sichern"
  void BitBtn22Click(QObject* Sender);  // "Einstellungen sichern a&ls"
  void BitBtn13Click(QObject* Sender);  // "Löschen"
  // The settings page: filled from the active settings, and taken back; false
  // when a field is refused (the active settings and the port stay as they were).
  void EinstellungUebergeben();
  bool EinstellungUebernehmen();
  TFarbProfil FarbProfil = StandardFarbProfil();  // ZFarben, ZFarbenHV, ZFarbenZeichenfolge
  TAuswahlListen AuswahlListen;
  bool FarbenGeaendert = false;

  // --- transfer engine: sending (transfer/SendEmpfSenden.cpp) ------------------------
  // Creates the send tab's controls and the send engine on CpDrv.
  void SendenEinrichten();
  void DatenSenden(QObject* Sender);
  void DatenLadenZumSenden(const QString& FileName);
  void BitBtn33ExClick(QObject* Sender);  // "Sen&den (F4)"
  void BitBtn33Click(QObject* Sender);
  void ButtonTestBlockSClick();
  void BitBtn34Click();                   // "L&aden und Senden (F2)"
  void FileListBox1DblClick();
  void BitBtn31Click(QObject* Sender);    // "&Laden (F7)"
  void BitBtn29Click(QObject* Sender);    // "&Hand-Laden"
  void BitBtn28Click(QObject* Sender);    // "&Zurücksetzen" of the send tab
  void BitBtn32Click();                   // "Datei-Löschen"
  QString& SendDaten();
  // A program is loaded for sending: the send button's own state, also while the window is locked.
  bool Geladen() const;
  // --- send-tab file list (transfer/SendEmpfSendeListe.cpp) ---------------------------
  void FileListBox1Change(QObject* Sender);
  void ComboBoxSortChange();
  void DirectoryListBox1MouseUp();
  void EditFolderEnter();
  void EditFolderChange();
  void SendeListeNachEinstellungen();
  void SendeDateiListeLesen(const std::function<void()>& Lesen);
  // --- block protocol orders (port/SendEmpfBLOCK.cpp) ------------------------------------
  void BLOCKEinrichten();
  void CpDrvBLOCKOrder(TCommPortDriver* Sender, const QString& TelegrammFunktion, const QString& Daten, QString& Error);
  void Button4Click();  // "Test BLOCK Anfordern"
  std::shared_ptr<class TBLOCKFenster> BLOCKFenster;
  std::shared_ptr<class TBLOCKDateiAnfragen> BLOCKAnfragen;
  QPushButton* Button4 = nullptr;
  // --- control windows (transfer/Kontrollfenster.cpp) ----------------------------------
  void ComboBoxEChange();
  void ComboBoxSChange();
  void CheckBox1Click();
  void CheckBox2Click();
  void BitBtn26Click();  // print the receive control window
  void BitBtn30Click();  // print the send control window
  // The view forms and word wrap of the settings onto the control windows.
  void KontrollfensterEinstellungenAnwenden();
  void KontrollfensterEinrichten();
  // Remarks and document assignments of programs (document manager).
  void ProgBemLesen(const QString& Datei, QWidget* Edit);
  void ProgBemSichern(const QString& Datei, const QString& Bemerkung);
  void LoescheDokuDatei(const QString& Datei);

  // --- fields -------------------------------------------------------------------------
  QString ProgPfad, EinstPfad, LogfilePfad;
  QString DatenPfadO, DatenPfadS, DatenPfadOSave, DatenPfadSSave, DokuPfad, DokuPfadSave;
  QString DatenEXTLaden, DatenEXTLadenStern, DatenEXTSichern, DatenEXTKopie, DatenEXTBem, DatenEXTDoku, DokuExt;
  bool AutoDateiname = true;
  bool AutoSichernRueckfrage = false;
  bool EditFileModified = false;
  int EmpfangKonvertierenTyp = -1, SendenKonvertierenTyp = -1, EditorVergleichKonvertierenTyp = -1;
  QCursor HelpScreenCursor;
  QWidget* ActiveSynMemo = nullptr;
  bool FehlerMessageAktiv = false;
  bool ClientSocket1ErrorActive = false;
  bool BildschirmschonerBereitsAusgeblendet = false;
  bool ReplaceDialog1FirstSearch = true;
  int FehlerProdoMessageDlgActivCount = 0;
  TTCPProdokollType AktTCPProdokollType = ptTCPClient;
  bool SchnittstelleAutoVerbinden = true;
  QString LokalerHostPort, RemoteHostPort, RemoteHostIPName;
  int TCPIPSendeBlocklaenge = 128;
  int TCPClientTimeout = 0;
  quint32 TCPClientTimeoutStartTime = 0;
  int TCPClientReconectDelay = 60;
  int TCPClientConnectTest = 10;
  bool TCPIPBaudrateEmulieren = false;
  QTimer* TimerClientSocketOpen = nullptr;
  QTimer* OrdnerUeberwTimer = nullptr;
  QString GeladeneDokuDatei1, GeladeneDokuDatei2, GeladeneDokuDatei3;
  QString GeladeneDokuProgramm1, GeladeneDokuProgramm2, GeladeneDokuProgramm3;
  QString ProgrammDokuDatei1, ProgrammDokuDatei2, ProgrammDokuDatei3, GeladenerBemerkungDateiName;
  QString DatenGeladenDateiname, DatenGeladenDateinameMitPfad, TerminalEmpfDaten;
  QDateTime GeladenFileAge;
  QByteArray TabelleHSaveStream;
  int TabelleHSaveStreamTyp = -2, TabelleHSaveStreamIstSatz = -2;
  qint64 NotifyStartTickCountD = 0, NotifyStartTickCountO = 0;
  int DirectoryListBox1ItemIndexSave = 0;
  bool GesichertA = true;          // the function table is saved
  bool FehlerNurInLogfile = false; // machine setting: errors as a red hint instead of a dialog
  QString HilfeDatei;              // the help file, empty when there is none
  // Machine settings held in window fields (the others are unit variables and port properties).
  bool EmpfFensterZuruecksetzen = false, SendFensterZuruecksetzen = false;
  int AnzahlSpaltenSend = 0, AnzahlSpaltenSich = 0;
  bool OrdnerUeberwAktiv = false;
  QString OrdnerUeberwUPfad, OrdnerUeberwUPfadSave, OrdnerUeberwVPfad, OrdnerUeberwVPfadSave;
  int OrdnerUeberwAlleXSec = 30, OrdnerUeberwDann = -1, OrdnerUeberwDanach = -1;
  // Machine settings that are the states of controls joining with their tabs.
  MaschinenSteuerelemente SteuerelementEinstellungen;
  // Program options of Millora.INI; the controls that show them read and fill it.
  ProgrammOptionen Optionen;
  PasswortStand Passwoerter;
  bool PasswordDlg1SitzungOK = false;  // "Für diese Sitzung nicht mehr abfragen"

  // Transfer state of the main port.
  bool TrennenClickAktiv = false;
  int SperrTiefe = 0;  // nested SetzeEnabled(false) calls not yet released
  bool CTSTimeout = false;
  bool DatenSendenAktiv = false;
  QString EmpfDatenVerz;
  QString EmpfangenerDateiName;
  // Until saving joins: every program handed to saving, in order.
  QStringList EmpfangeneProgramme;
  std::unique_ptr<TEmpfangsSenke> EmpfangsSenke;
  std::unique_ptr<TEmpfangsEngine> Empfang;
  std::unique_ptr<TIntervallTimer> CTSTimer;

  std::unique_ptr<TMemIniFile> ProgIni;
  TCommPortDriver* CpDrv = nullptr;   // port of the active settings
  TCommPortDriver* CpDrv2 = nullptr;  // port sniffer
  std::shared_ptr<TLSV2DateiDienst> LSV2Dienst;  // the LSV2 file service on CpDrv
  QList<MultiTaskKanal*> MultiTaskListe;  // background channels, owned
  std::unique_ptr<TShellNotify> ShellNotifyO, ShellNotifyD;
  QStringList ShellNotifyStringListO, ShellNotifyStringListD;

  // The print set-up window of the log tab; tests put their own here.
  std::function<void(const LogDruckAuftrag&)> DruckEinrichtungZeigen;
  // Runs one part of the command on error; tests put their own here.
  std::function<void(const FehlerBefehl&)> BefehlAusfuehren;
  // Screen resolution in dots per inch; tests put their own here.
  std::function<int()> BildschirmDpi;

  // --- widgets ------------------------------------------------------------------------
  QLineEdit* Edit1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* Trennen = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QPushButton* BitBtn4 = nullptr;
  QPushButton* BitBtn12 = nullptr;
  QPushButton* BitBtn45 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QLabel* LabelFehlerHinweis = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget *TabSheet3 = nullptr, *TabSheet1 = nullptr, *TabSheet6 = nullptr, *TabSheet7 = nullptr,
          *TabSheet8 = nullptr, *TabSheetTerminal = nullptr, *TabSheet2 = nullptr, *TabSheet4 = nullptr,
          *TabSheet5 = nullptr;
  QTabWidget* PageControlLogfile = nullptr;
  QWidget *TabSheetFehler = nullptr, *TabSheetSendenLogfile = nullptr, *TabSheetEmpfangenLogfile = nullptr,
          *TabSheetMaschinenLogfile = nullptr;
  QPlainTextEdit *FehlerPSynMemo1 = nullptr, *LogfileSendenSynMemo1 = nullptr, *LogfileEmpfangenSynMemo1 = nullptr,
                 *LogfileMaschinenSynMemo1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn11 = nullptr;
  QCheckBox* CheckBoxProdokollLogfile = nullptr;
  QCheckBox* CheckBox22 = nullptr;
  QCheckBox* CheckBoxImFehlerfallAusfuehrenAktiv = nullptr;
  QLineEdit* EditImFehlerfallAusfuehrenText = nullptr;
  QPushButton* BitBtn75 = nullptr;
  QCheckBox* CheckBoxInfoFenster = nullptr;
  QLineEdit* EditE3 = nullptr;
  QLabel* LabelBDateiName = nullptr;
  QFrame* GroupBoxSI = nullptr;
  QLabel* LabelSI = nullptr;
  QTimer* TimerSI = nullptr;
  QTimer* TimerEnter = nullptr;
  QTimer* Timer1 = nullptr;           // silence that ends a reception
  QTimer* TimerCTSTimeout = nullptr;  // CTS or XON wait of a send
  QPushButton* BitBtn46 = nullptr;    // "Passwort ändern"
  // The transfer's status and receive controls.
  QLineEdit *EditS2 = nullptr, *EditE2 = nullptr, *EditEBem = nullptr, *EditEEmpfV = nullptr;
  QPlainTextEdit* SynMemoE = nullptr;
  QComboBox* ComboBoxE = nullptr;
  QLabel *LabelBakInfoEmpf = nullptr, *LabelMehrfachInfoEmpf = nullptr,
         *LabelMultiTaskStatus = nullptr;
  QPushButton *BitBtn19 = nullptr, *BitBtn27 = nullptr, *BitBtn60 = nullptr;
  QComboBox* ComboBoxCP = nullptr;  // the 32 selectable COM ports
  QStatusBar* StatusBar1 = nullptr;
  // The send tab.
  std::shared_ptr<class TSendeSenke> SendeSenke;
  std::shared_ptr<class TSendeEngine> Senden;
  class TCFileListBox* FileListBox1 = nullptr;
  class TDirectoryListBox* DirectoryListBox1 = nullptr;
  QComboBox *FilterComboBox1 = nullptr, *ComboBoxSort = nullptr, *ComboBoxS = nullptr;
  QLineEdit *EditFile = nullptr, *EditFolder = nullptr, *EditS3 = nullptr;
  QCheckBox *CheckBox10 = nullptr, *CheckBox19 = nullptr, *CheckBox1 = nullptr, *CheckBox2 = nullptr;
  QPushButton *BitBtn31 = nullptr, *BitBtn20 = nullptr, *BitBtn34 = nullptr, *BitBtn32 = nullptr, *BitBtn33 = nullptr,
              *BitBtn29 = nullptr, *BitBtn28 = nullptr, *BitBtn44 = nullptr, *BitBtn30 = nullptr, *BitBtn26 = nullptr,
              *ButtonTestBlockS = nullptr;
  QPlainTextEdit *EditSBem = nullptr, *SynMemoS = nullptr;
  QLabel *Label18 = nullptr, *LabelBakInfo = nullptr;
  class QProgressBar* ProgressBarSendestatus1 = nullptr;
  class TMilLed* MilLed5 = nullptr;
  QString OpenDialog1FileName;  // the file of the hand-load dialog

  // === TCP/IP and UDP transport (port/SendEmpfTCPIP.cpp) ====================================
  int TCPIPSendeString(const QString& Stri);
  bool IfConnected();
  void TCPIPDatenEmpfangen(const QString& Stri);
  QString GetAktivePortName();
  void SetTCPIPInfo(QObject* Sender);
  void ClientSocket1Connect(QObject* Sender, TCustomWinSocket* Socket);
  void ClientSocket1Disconnect(QObject* Sender, TCustomWinSocket* Socket);
  void ClientSocket1Read(QObject* Sender, TCustomWinSocket* Socket);
  void ClientSocket1Error(QObject* Sender, TCustomWinSocket* Socket, TErrorEvent ErrorEvent, int& ErrorCode);
  void IdUDPServer1UDPRead(QObject* Sender, const QByteArray& AData, const QString& PeerIP, int PeerPort);
  void CreateTimerClientSocketOpen();
  void TimerClientSocketOpenTimer(QObject* Sender);
  // The TCP/IP parts of connecting and disconnecting the main port; the
  // transfer engine's VerbindungClick and TrennenClick call them.
  void VerbindeTCPIP();
  void TrenneTCPIP();
  void SpeedButtonPingTestClick();

  TClientSocket* ClientSocket1 = nullptr;
  TServerSocket* ServerSocket1 = nullptr;
  TUDPClient* IdUDPClient1 = nullptr;
  TUDPServer* IdUDPServer1 = nullptr;
  int TimerClientSocketOpenTag = 0;  // -99 while the timer closes the client itself
  QPlainTextEdit* MemoTCPIPInfo = nullptr;
  QPushButton* Button1 = nullptr;  // "Aktualisieren" of the status memo
  QPushButton* SpeedButtonPingTest = nullptr;
  QLabel* LabelPingTest = nullptr;

  // === terminal and port sniffer (port/SendEmpfTerminal.cpp) ==================================
  void TerminalDatenEmpfangen(const QString& Stri);
  void DatenAnMemoAnhaenghen(QChar SZ1, int Art, const QString& Stri, QPlainTextEdit* AnMemo);
  void TermialDatenSenden(const QString& SendDaten);
  void SpeedButtonTSendenClick();
  // Returns true when the key is swallowed.
  bool MemoTerminalSKeyPress(QChar Key, bool Strg);
  void MemoTerminalSKeyUp(int Key);
  void ListBoxTerminalSClick();
  void SpeedButtonTSSonderzeichenClick();
  void SpeedButtonTSLoeschenClick();
  void SpeedButtonTELoeschenClick();
  void SpeedButtonTESpeichernClick();
  void CheckBoxSzETerminalClick();
  void CheckBoxBESTerminalClick();
  void AktuelleZeileausListeloeschen1Click();
  void AlleZeilenausListeloeschen1Click();
  void Listesichern1Click();
  void TerminalSendenListeLaden();
  void TerminalZeigeZeilevonZeilen();
  void ComboBoxPortSnifflerChange();
  void CpDrv2ReceiveData(TCommPortDriver* Sender, const char16_t* DataPtr, quint32 DataSize, quint32 Error);
  void CheckBox21Click();
  void TimerCTSTimeoutTimer();
  // Esc is held down while this window is active: every send and wait loop breaks off.
  bool TerminalEscGedrueckt();

  int TerminalEmpfDatenLaenge = 0;
  QPlainTextEdit* MemoTerminalS = nullptr;
  QListWidget* ListBoxTerminalS = nullptr;
  QMenu* PopupMenuTerminalLS = nullptr;
  QCheckBox *CheckBoxBESTerminal = nullptr, *CheckBoxSSTTerminal = nullptr, *CheckBoxSzETerminal = nullptr;
  QPushButton *SpeedButtonTSenden = nullptr, *SpeedButtonTSSonderzeichen = nullptr, *SpeedButtonTSLoeschen = nullptr,
              *SpeedButtonTELoeschen = nullptr, *SpeedButtonTESpeichern = nullptr;
  QLabel* LabelTerminalSStatus = nullptr;
  QPlainTextEdit* MemoTerminalE = nullptr;
  QGroupBox *GroupBoxTEmpf = nullptr, *GroupBoxTSend = nullptr;
  QLabel* LabelTerminalZvZ = nullptr;
  QLineEdit* EditZETerminal = nullptr;
  QComboBox* ComboBoxPortSniffler = nullptr;
  QCheckBox* CheckBox21 = nullptr;  // "Terminal Register anzeigen"

  // === used by the transport and the terminal =============================================
  bool DatenSendenFehler = false;
  void DatenAnSynMemo(QChar SZ1, int Art, const QString& Stri, QWidget* AnMemo);
  void SetzeDokuStatusUndDateiname(const QString& Dateiname, QWidget* Edit);

private:
  void ErzeugeTCPIPSteuerelemente();
  void ErzeugeTerminalRegister();
  void VerbindungsStatusTexte(const QString& senden, const QString& empfangen);
  void TCPClientFehlerMelden(const QString& text, TErrorEvent ErrorEvent);
  QString TerminalZeilenende();
  void TerminalNeueZeileNachZeilenende();
  void TerminalListeUebernehmen(const QString& zeile);
  QSet<QString> m_abgewieseneAbsender;  // reported once per address while connected
  bool m_terminalSendet = false;         // a terminal send runs
public:

Q_SIGNALS:
  // The window has closed; the program ends.
  void Geschlossen();

protected:
  void showEvent(QShowEvent* ev) override;
  void changeEvent(QEvent* ev) override;
  void closeEvent(QCloseEvent* ev) override;
  bool eventFilter(QObject* obj, QEvent* ev) override;

private:
  // creation
  void FormCreate();
  void ErzeugeOberflaeche();
  QWidget* ErzeugeKopfzeile();
  void ErzeugeRegister();
  void ErzeugeLogfileRegister();
  void ErzeugeInfoFenster();
  void AnwendungEinhaengen();
  void SetzeStartwerte();
  void ZentriereFenster();
  void HilfeDateiSetzen();
  // stand-ins for neighbours (SendEmpfPlatzhalter.cpp)
  void ErzeugePortTreiber();
  void ErzeugeDruckEinrichtung();
  void FreigebenPortTreiber();
  void ErzeugeSockets();
  void FreigebenSockets();
  void ErzeugeOrdnerWaechter();
  void FreigebenOrdnerWaechter();
  void ErzeugeDokuVariablen();
  void FreigebenDokuVariablen();
  void AusnahmeProtokollEinrichten();
  void TestKnoepfeVerbergen();
  void EditorOptionenLaden();
  void ManagerFensterSchliessen();
  void ProtokollListenFreigeben();
  void FunktionsTabellenFreigeben();
  void ProgrammOptionenLesen();
  void AnzeigeOptionenLesen(const TMemIniFile& ini);
  void ProgrammOptionenSchreiben();
  QString AngezeigterSendeOrdner();
  void SendeDateiListeAktualisieren();
  void SendeOrdnerListeAktualisieren();
  void SendeDateiListeLeeren();
  bool EntwicklungsumgebungLaeuft() const;
  // start-up and program options
  void ProgrammOptionenOeffnen();
  void StartRegisterZeigen();
  void FensterpositionAnwenden();
  void PruefeEinstellungsRegister();
  bool PasswortPruefen(const QString& text);
  bool ProgIniSichern();
  // life cycle steps
  void Zeige96DpiHinweis();
  bool WarteAufKanal(MultiTaskKanal* kanal, bool empfang);
  void SchliesseKanaele();
  void SichereProgrammOptionen();
  // logs
  void LogEintragOben(TLogListe& log, QWidget* seite, const QStringList& eintrag, bool begrenzt);
  void FehlerLogSchreiben();
  QString Einstellung() const;
  QPlainTextEdit* GezeigtesLogMemo() const;

  TLogListe m_fehlerLog, m_sendenLog, m_empfangenLog;
  TLogAnzeige *m_fehlerAnzeige = nullptr, *m_sendenAnzeige = nullptr, *m_empfangenAnzeige = nullptr;
  TVerzoegertesSchreiben* m_fehlerLogSchreiber = nullptr;
  QTimer* m_anzeigeTimer = nullptr;
  bool m_logsGeladen = false;
  bool m_96DpiGemerkt = false;  // the 96-dpi notice is not to be shown again
  bool m_gezeigt = false;
  bool m_schliesst = false;
  bool m_geschlossen = false;
};

// Starts or opens one part of the command on error, never through a shell.
void FuehreFehlerBefehlAus(const FehlerBefehl& b);

// The single main window while it exists, as the other windows reach it.
extern TSendEmpf1* SendEmpf1;
// The editor program is unchanged since it was loaded or saved.
extern bool EditorGesichert;
// The settings page was edited since it was shown, applied or saved.
extern bool EinstellungenGeaendert;
// The deferred start-up has run.
extern bool StartAusgefuehrt;

extern const char* const kProgrammTitel;   // window title
extern const char* const kAnwendungsTitel; // application title the update wizard looks for
