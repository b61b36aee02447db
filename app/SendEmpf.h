#pragma once
// The main window: the hub that the tabs, the port driver, the transfer engine
// and the other windows meet at. Its methods stay short and call the logic of
// their subsystems. The methods are spread over several files by topic:
//   app/SendEmpf.cpp                       creation and start values
//   app/SendEmpfOberflaeche.cpp            the frame's widgets and tab pages
//   app/SendEmpfLebenslauf.cpp             show, activate, start, close query, close, folder watchers
//   app/SendEmpfStart.cpp                  the deferred start-up
//   app/SendEmpfKomponenten.cpp            port drivers, folder watchers, document globals, exception log
//   app/SendEmpfProtokolle.cpp             error log, transfer logs, result colours, info panel
//   app/SendEmpfSteuerzeichen.cpp          hex text of control characters
//   app/SendEmpfPlatzhalter.cpp            stand-ins for the neighbours that join later
//   app/SendEmpfEinstellungen.cpp          machine settings: reading, writing, the three homes of the values
//   app/SendEmpfEinstellungsDateien.cpp    the machines' settings files: list, load, save, save as, delete
//   app/SendEmpfEinstellungsSeite.cpp      the settings tab: pages, filling and taking back, file masks
//   app/SendEmpfEinstellungsPruefungen.cpp checks of the settings fields, the editors they open
//   app/SendEmpfFarbProfil.cpp             the tab "Farben/Listen": colour profile of the NC data
//   app/SendEmpfProgrammOptionen.cpp       program options file, window position, the start-up's reading
//   app/SendEmpfPasswort.cpp               settings password
//   app/SendEmpfTabs.cpp                   entering and leaving tabs, idle update, layout
//   app/SendEmpfFunktionstasten.cpp        function keys and Ctrl keys per tab
//   app/SendEmpfInfo.cpp                   help, info tab, log tab, option boxes, small handlers
//   app/SendEmpfSendenRegister.cpp         the send tab's controls the frame works with
//   app/SendEmpfMultiTask.cpp              the background transfer channels: sub-tab, keys, start and stop
//   port/SendEmpfTCPIP.cpp                 TCP client, TCP server and UDP, reconnect timer, ping test
//   port/SendEmpfTerminal.cpp              terminal tab and port sniffer
//   port/SendEmpfKermit.cpp                Kermit server orders, packet trace, directory listings
//   port/SendEmpfLSV2.cpp                  the LSV2 file service on the port driver
//   port/SendEmpfLSV2Manager.cpp           the LSV2 remote manager window (port/LSV2Manager*.cpp)
//   port/SendEmpfBLOCK.cpp                 block protocol requests and the test request button
//   transfer/SendEmpfVerbindung.cpp        connecting, disconnecting, the lock of the window
//   transfer/SendEmpfEmpfang.cpp           reception and its end, the receive tab
//   transfer/SendEmpfSicherung.cpp         saving received programs, the save dialog
//   transfer/SendEmpfDatenPfad.cpp         data folders and the line-end fields
//   transfer/SendEmpfSenden.cpp            sending: the send tab, the send engine's sink, send commands
//   transfer/SendEmpfSendeListe.cpp        the send tab's file browser
//   transfer/SendEmpfKontrollfenster.cpp   control windows of the send and receive tabs
//   transfer/SendEmpfKontrollFarben.cpp    coloured control windows
//   transfer/SendEmpfRemote.cpp            DNC remote requests, status programs and their answers
//   transfer/SendEmpfOrdnerUeberwachung.cpp folder monitoring
//   transfer/SendEmpfImportExport.cpp      import through the reception, export of the send tab
//   editor/SendEmpfEdit.cpp                the edit tab: controls, text and tree view, opening
//   editor/SendEmpfEditAktionen.cpp        the edit tab's part of the idle update
//   editor/SendEmpfEditEingabe.cpp         typing: converted characters, block numbers, colouring, printing
//   editor/SendEmpfEditSpeichern.cpp       save, save as, hand to the send tab
//   editor/SendEmpfEditSuchen.cpp          find and replace dialogs, clipboard and undo
//   editor/SendEmpfFunktionsTabelle.cpp    the NC function table, its file and tab
//   editor/SendEmpfFunktionEinfuegen.cpp   inserting functions, renumbering blocks, templates
//   editor/SendEmpfHurco.cpp               the Hurco program tree on the edit tab
//   compare/SendEmpfVergleich.cpp          the compare windows and the search launch
//   drawing/SendEmpfDruck.cpp              the print set-up window for logs, tabs and editor
//   docmanager/SendEmpfDoku.cpp            remark memos, companion files, the document manager
#include "app/EinstellungsPruefungen.h"
#include "app/FarbProfil.h"
#include "app/Funktionstasten.h"
#include "app/Passwort.h"
#include "app/ProgrammOptionen.h"
#include "app/SendEmpfPlatzhalter.h"
#include "common/OhneDateiname.h"
#include "common/Protokolle.h"
#include "common/ShellNotify.h"
#include "port/CommPortDriver.h"
#include "port/KermitServer.h"
#include "port/TCPIPTransport.h"
#include "settings/MaschinenEinstellungen.h"
#include "settings/SendEmpfVariablen.h"
#include "transfer/HurcoKonvertierung.h"
#include "editor/FunktionsAuswahl.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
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
class QsciLexer;
class QStatusBar;
class QTabWidget;
class QTimer;
class TLogAnzeige;
class TFensterSperre;
class TMalTakt;
class TMemIniFile;
class TLSV2DateiDienst;
class TEmpfangsEngine;
class TEmpfangsSenke;
class TSicherungsSenke;
class TIntervallTimer;
struct TKontrollDaten;
class TRemoteSenke;
class TRemoteBearbeitung;
class MultiTaskKanal;
class TVergleichen1;
class TVergleichenH1;
class QAbstractScrollArea;
class QTableWidget;
struct TSeitenWerte;
struct TRadScroll;
struct TransferUmgebung;
class THurcoBaum;
class THurcoFunktionen;
class THurcoNamensIndex;
class THurcoKnoten;
class THurcoGriff;
struct SicherungsEinstellungen;
struct OrdnerUeberwEinstellungen;
class TOrdnerUeberwachung;
class TOrdnerUeberwSenke;
struct TransferUmgebung;

// TCP/IP transport and terminal
class QGroupBox;
class QListWidget;
class QMenu;
class QAction;
class QProgressBar;
class TCFileListBox;
class QUrl;
struct TBefehlszeile;
class TMilLed;
// edit tab
class TSynEdit;
class TStatusBar;
class TFindDialog;
class QPlainTextEdit;
class QListWidget;
class QTableView;
class QToolBar;
class QAbstractButton;
class TSynEdit;
class TFunktionsListenModell;
class TFunktionEingabe1;
class TTRechner;

// What the log tab's print command hands to the print set-up window.
struct LogDruckAuftrag {
  bool TextModusAktiv = true;
  QStringList QRMemo1;   // the text to print
  QString GBox2;         // caption: the file shown
  QString ZoomBox = QStringLiteral("100");
};

class TSendEmpf1 : public QMainWindow, public TTCPIPSocketSatz {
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
  // SIGTERM or SIGHUP: the program ends as "Ende" answered with "Abbrechen"
  // would, asking nothing; open boxes close.
  void BeendeAufSignal();
  void SetzeShellNotifyD(bool Setze);
  void SetzeShellNotifyO(bool Setze);
  void ShellNotifyDNotify(QObject* Sender, int Event, const QString& Path1, const QString& Path2);
  void ShellNotifyONotify(QObject* Sender, int Event, const QString& Path1, const QString& Path2);
  // A watcher's change reaches its list (file or folder list of the send tab);
  // PauseVorbei when the list's refresh timer has waited out the pause.
  void OrdnerListeFolgen(QTimer*& Nachholen, qint64& SperreBis, void (TSendEmpf1::*NeuLesen)(),
                         bool PauseVorbei = false);
  void HilfeAnzeigen(int kontext);
  void RegisterHilfeKontexteSetzen();

  // --- logs and result display -----------------------------------------------------
  void FehlerProdo(const QString& FehlerM1, const QString& FehlerM2);
  TFehlerProdoEvent FehlerProdoEreignis();
  void MaschinenLogfile(const QString& FehlerM1, const QString& FehlerM2, bool Fehler);
  void FehlerAnzeigen(bool NurHinweis, const QString& Text);
  // Shows the error boxes waiting, one after the other.
  void WartendeFehlerZeigen();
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
  void ZeigeInfoFenster(const QColor& Farbe, const QString& Text);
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
  void VerbindungClick(QObject* Sender);
  void OrdnerUeberwTimerFree();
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
  bool VerbindungSuchen();
  // False locks the window for a transfer, true releases one level.
  void SetzeEnabled(bool Setze);
  QList<QWidget*> GesperrteElemente() const;  // what SetzeEnabled locks
  // Arms the CTS/XON time-out of a send; a setting of 0 s never fires.
  void StarteTimerCTSTimeout();
  // The port as status texts show it: "COM12" for "\\.\COM12", a device path as it is.
  QString PortAnzeige() const;
  void OrdnerUeberwTimerCreate();
  // --- folder monitoring (transfer/SendEmpfOrdnerUeberwachung.cpp) ---------------------
  void OrdnerUeberwTimerTimer(QObject* Sender);
  OrdnerUeberwEinstellungen OrdnerUeberwEinstellungenFenster() const;
  TOrdnerUeberwachung& OrdnerUeberwKern();
  std::shared_ptr<TOrdnerUeberwSenke> OrdnerUeberwSenke;
  std::shared_ptr<TOrdnerUeberwachung> OrdnerUeberwachung;
  // --- import and export (transfer/SendEmpfImportExport.cpp) ---------------------------
  void ImportExportEinrichten();
  void ImportClick(QObject* Sender);
  void BitBtnExportClick();
  QPushButton *BitBtnImport = nullptr, *BitBtnExport = nullptr;
  QCheckBox* CheckBoxImportDateiLoeschen = nullptr;

  // --- transfer engine: reception (transfer/SendEmpfEmpfang.cpp) ----------------------
  void CpDrvReceiveData(TCommPortDriver* Sender, const char16_t* DataPtr, quint32 DataSize, quint32 Error);
  void SetzeTimer1Interval();
  void Timer1Timer();
  // "&Zur\u00fccksetzen": drops the current reception.
  void BitBtn27Click();
  // Feeds a text through the reception in pieces of 100 characters, as received.
  void EmpfangSimulieren(const QString& Daten);
  // "Empf. Simulieren" and "Test Empfangen": the loaded program (or each
  // selected one) prepared as a send would, fed to the reception.
  void Button6Click();
  // Each file selected in the send tab's list, in list order, loaded for
  // sending (with the configured wait between files), then Danach; false from
  // Danach stops the run.
  void GewaehlteDateienLaden(const std::function<bool()>& Danach);
  void ZeigeInfoLabelMultiTaskStatus(int Farbe, const QString& Info);
  void EmpfDatenSichern();
  void EmpfDatenMehrfacherkennungSichern();
  bool PruefeUndSetzteRemoteStatusSenden(bool Fehler, const QString& Status);

  // --- saving received programs (transfer/SendEmpfSicherung.cpp) ----------------------
  SicherungsEinstellungen SicherungsEinstellungenFenster() const;
  // Opens the save-received-data dialog with a proposed name and folder.
  void HandSichernAuto(const QString& DateiName, const QString& DateiPfad);
  // "&Hand-Sichern": the received data under any name.
  void BitBtn25Click();
  TransferUmgebung EmpfSichernUmgebung();
  // Backup copy of a program about to be replaced, by the window's backup rules.
  void ErstelleBAKDatei(const QString& Datei);
  // Removes the remark and document-assignment files of a deleted or renamed program.
  void LoescheBegleitdateien(const QString& Datei);
  // --- DNC remote requests and their answers (transfer/SendEmpfRemote.cpp) ------------
  // True when the received data are a remote request (they are then not saved).
  bool PruefeUndSetzteRemote(QString& Daten);
  void TimerRemoteTimer();
  // The remote request state and its logic, made on first use.
  TRemoteBearbeitung& RemoteKern();
  QTimer* TimerRemote = nullptr;  // answer to a remote request
  std::unique_ptr<TIntervallTimer> TimerRemoteIntervall;
  std::unique_ptr<TRemoteSenke> RemoteSenke;
  std::unique_ptr<TRemoteBearbeitung> Remote;

  // --- data folders (transfer/SendEmpfDatenPfad.cpp) ----------------------------------
  void BitBtnPfadAuswaehlen(QObject* Sender);
  void BitBtn60Click();
  void EditEEmpfVChange();
  void EditEEmpfVExit();
  // The receive tab's and both manager windows' folder fields show DatenPfadO and DatenPfadS.
  void OrdnerFelderZeigen();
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
  // Where the main window's buttons and status fields lie on the screen.
  QList<QRect> KermitManagerFreihalten();
  TKermitServerEinstellungen KermitServer;     // from the machine settings
  TKermitVerzeichnisEmpfang KermitVerzeichnis; // EmpfVerzeichnisAktiv, EmpfDatenVerz, ...
  int ToolHelpContext = 0;
  // The user's company, for the header line of printouts (Millora.INI [Sonstiges] FirmenName).
  QString FirmenName;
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
  // The settings files as a list beside the tabs; it follows ComboBox1.
  void ListBoxMEinstClick();
  void EinstellungsListeAbgleichen();
  QListWidget* ListBoxMEinst = nullptr;
  // The settings page: filled from the active settings, and taken back; false
  // when a field is refused (the active settings and the port stay as they were).
  void EinstellungUebergeben();
  bool EinstellungUebernehmen();
  TFarbProfil FarbProfil = StandardFarbProfil();  // ZFarben, ZFarbenHV, ZFarbenZeichenfolge
  TAuswahlListen AuswahlListen;
  bool FarbenGeaendert = false;

  // --- settings page (SendEmpfEinstellungsSeite.cpp, SendEmpfEinstellungsPruefungen.cpp) ---
  void ErzeugeEinstellungsSeite();
  void SetzeFilter();
  void SetzeComboBoxPTypChange(QObject* Sender);
  void SetzeComboBoxKPTChange(QObject* Sender);
  void EinstellungenChange(QObject* Sender);
  // A control of the settings tab by its name.
  QWidget* EinstellungsElement(const QString& name) const;
  // Key filters (true: the key is dropped) and exit checks of the checked fields.
  bool EinstellungTaste(QLineEdit* Edit, QChar Key);
  void EinstellungVerlassen(QLineEdit* Edit);
  bool EditEAZKeyPress(QObject* Sender, QChar Key);
  bool EditLBKeyPress(QObject* Sender, QChar Key);
  void EditEAZExit(QObject* Sender);
  void EditLBExit(QObject* Sender);
  void EditDELExit(QObject* Sender);
  void EditFSSExit(QObject* Sender);
  // The data-filter editor of pair 0..3 (buttons BitBtn24, BitBtn69, BitBtn76, BitBtn77).
  void DatenfilterBearbeiten(int Paar);
  void BitBtn71Click(QObject* Sender);
  void OrdnerWaehlen(const QString& Feld);
  // Wheel turns scroll the list or memo under the mouse pointer.
  void MausradEinrichten();
  void ScrolleMitRad(QAbstractScrollArea* Ziel, const TRadScroll& r);
  TDateiFilter DateiFilter;  // masks and dialog filters of the extensions
  bool MultiTaskAuswahlUebernommen = false;
  QTabWidget *PageControl2 = nullptr, *PageControl3 = nullptr, *PageControl4 = nullptr;

  // --- colour profile and selection lists tab (SendEmpfFarbProfil.cpp) ---
  void ErzeugeFarbRegister();
  void FarbRegisterAnzeigen();
  void FarbenZuweisen();
  void ListBoxFarbenClick();
  void REdit4Change();
  void BitBtn16Click();
  void ComboBox2Change();
  void CheckBox9Click();
  void StringGrid4SetEditText(int Zeile, const QString& Text);
  void BitBtn18Click();  // "Farben Speichern"
  void BitBtn40Click();  // "Listen Speichern"
  void BitBtn17Click();  // "Farbprofil Importieren"
  QListWidget* ListBoxFarben = nullptr;
  QComboBox* REdit4 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QCheckBox* CheckBox9 = nullptr;
  QTableWidget *StringGrid4 = nullptr, *StringGrid1 = nullptr, *StringGrid2 = nullptr, *StringGrid3 = nullptr;
  int FarbZeilenHoehe = 15;
  // The colour dialog; tests put their own here.
  std::function<std::optional<TProfilFarbe>(TProfilFarbe)> FarbDialog;

  // === NC function table, function tab, inserting functions, renumbering, templates ===========
  //   editor/SendEmpfFunktionsTabelle.cpp  the table, its file and the tab "Funktionen"
  //   editor/SendEmpfFunktionEinfuegen.cpp the edit tab's function lists, insertion,
  //                                        renumbering and new programs from templates
  void ErzeugeFunktionsRegister();
  // The start-up's empty table: one empty function, empty argument rows and copies, first rows shown.
  void FunktionsTabellenAnlegen();
  void FunktionenLesen(const QString& DateiName);
  void Import2Click(QObject* Sender);
  void SetzeAnzahlPosA();
  void SetzeAnzahlPosB();
  void TabelleAClick();
  void TabelleBClick();
  void DatenAnTabelleOnChange(QObject* Sender);
  void SetzeSpeedButtonBlochEundEditF5nachEditF6();
  void FunktionVorschau();
  void TabelleEZeileClick();
  void TabelleLZeileClick();
  void TabelleZEinfClick();
  void TabelleZLoechClick();
  void AusschneitenPosClick();
  void PosCopyClick();
  void PosEinfClick();
  void PosCopyBAlleClick();
  void PosEinfBAlleClick();
  void SpeedButtonBlochEClick();
  void BitBtn39Click();
  // Enables the tab's actions by the saved state and the focused list (the idle update).
  void FunktionsAktionenAktualisieren();
  // The function input dialog, created on first use and kept.
  TFunktionEingabe1* FunktionEingabeDialog();
  // Edit tab: function lists, insertion, renumbering, new program.
  void FunktionanBearbeitenAuswahl();
  void FunktionsVorauswahlAktualisieren();
  void BitBtn38Click(QObject* Sender);
  void BitBtn15Click(QObject* Sender);
  void BitBtn5Click(QObject* Sender);
  void ErzeugeFunktionsAuswahl();
  // Insert mode and numbering fields from the machine settings (their changes go back there).
  void FunktionsSteuerelementeSetzen();
  // Typing in the comment field colours the editor again when "Farbig" is ticked.
  void EditKAChange();
  // Points the remark and insertion index at the current function table and
  // refreshes the tree's remarks; runs after every read or change of the table.
  void FunktionsIndexErneuern();
  TFunktionsTabelle Funktionen;      // TabelleAS, TabelleBS, the copies, AktPosA, AktPosB
  QString FunktionenDateiName;       // table file of the active settings; empty until one was read
  bool NochBeimEinlesen = false;
  int CaretMerkerZeile = -1, CaretMerkerSpalte = -1;  // caret when the preselection was computed
  QTableView *TabelleA = nullptr, *TabelleB = nullptr;
  TFunktionsListenModell *TabelleAModell = nullptr, *TabelleBModell = nullptr;
  QLineEdit *EditF1 = nullptr, *EditF2 = nullptr, *EditF3 = nullptr, *EditF4 = nullptr, *EditF5 = nullptr,
            *EditF7 = nullptr, *EditF8 = nullptr;
  QComboBox *EditF6 = nullptr, *EditF9 = nullptr, *EditF10 = nullptr;
  QPushButton *SpeedButtonBlochE = nullptr, *BitBtn39 = nullptr;
  QLabel* LabelFunktionVorschau = nullptr;
  QToolBar* ToolBarA = nullptr;
  QAction *Sichern1 = nullptr, *Import1 = nullptr, *ErsteZeile1 = nullptr, *LetzteZeile1 = nullptr,
          *ZeileEinf1 = nullptr, *ZeileLoesch1 = nullptr, *AusschneitenPos1 = nullptr, *PosCopy1 = nullptr,
          *PosEinf1 = nullptr, *PosCopyBAlle1 = nullptr, *PosEinfBAlle1 = nullptr;
  // The insertion, renumbering and template controls and the editor are the edit tab's.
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
  QByteArray& SendDaten();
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
  // "Farbig" of the control windows; a nil Sender or the settings' box
  // "Daten Farbig formatieren" sets both from the settings.
  void KontrollFarbenEinrichten();
  void CheckBoxDatenFarbigFClick(QObject* Sender);
  // The highlighter a control window colours with (the CNC one while it is coloured), else none.
  QsciLexer* KontrollFensterHighlighter(const QWidget* Ansicht) const;
  // Document assignments of programs (document manager); EditFeld names the page to reset.
  void LoescheDokuDatei(const QString& Datei, QWidget* EditFeld = nullptr);

  // --- fields -------------------------------------------------------------------------
  QString ProgPfad, EinstPfad, LogfilePfad;
  QString DatenPfadO, DatenPfadS, DatenPfadOSave, DatenPfadSSave, DokuPfad, DokuPfadSave;
  QString DatenEXTLaden, DatenEXTLadenStern, DatenEXTSichern, DatenEXTKopie, DatenEXTBem, DatenEXTDoku, DokuExt;
  bool AutoDateiname = true;
  bool AutoSichernRueckfrage = false;
  bool EditFileModified = false;
  // A refresh of the send list waits for its read to find the typed name again.
  bool SendeListeAbgleichen = false;
  // A change of the send folder came while its list was being read.
  bool SendeListeNochmal = false;
  int EmpfangKonvertierenTyp = -1, SendenKonvertierenTyp = -1, EditorVergleichKonvertierenTyp = -1;
  QCursor HelpScreenCursor;
  QWidget* ActiveSynMemo = nullptr;
  bool FehlerMessageAktiv = false;
  bool ClientSocket1ErrorActive = false;
  bool BildschirmschonerBereitsAusgeblendet = false;
  bool ReplaceDialog1FirstSearch = true;
  int FehlerProdoMessageDlgActivCount = 0;
  QStringList m_wartendeFehler;  // error boxes not yet shown
  bool m_fehlerBoxOffen = false;
  bool m_fehlerOhneBox = false;  // while closing: errors go to the logs and the hint only
  TTCPProdokollType AktTCPProdokollType = ptTCPClient;
  bool SchnittstelleAutoVerbinden = true;
  // Loading a machine at the start or on a change may connect its port; tests switch this off.
  bool StartVerbindet = true;
  QString LokalerHostPort, RemoteHostPort, RemoteHostIPName;
  int TCPIPSendeBlocklaenge = 128;
  int TCPClientTimeout = 0;
  int TCPClientReconectDelay = 60;
  int TCPClientConnectTest = 10;
  bool TCPIPBaudrateEmulieren = false;
  QTimer* OrdnerUeberwTimer = nullptr;
  QString GeladeneDokuDatei1, GeladeneDokuDatei2, GeladeneDokuDatei3;
  QString GeladeneDokuProgramm1, GeladeneDokuProgramm2, GeladeneDokuProgramm3;
  QString ProgrammDokuDatei1, ProgrammDokuDatei2, ProgrammDokuDatei3, GeladenerBemerkungDateiName;
  QString DatenGeladenDateiname, DatenGeladenDateinameMitPfad, TerminalEmpfDaten;
  QDateTime GeladenFileAge;
  QByteArray TabelleHSaveStream;
  int TabelleHSaveStreamTyp = -2, TabelleHSaveStreamIstSatz = -2;
  qint64 NotifyStartTickCountD = 0, NotifyStartTickCountO = 0;
  // The file and folder lists' refreshes after their watchers' pauses.
  QTimer *NotifyNachholenD = nullptr, *NotifyNachholenO = nullptr;
  int DirectoryListBox1ItemIndexSave = 0;
  bool GesichertA = true;          // the function table is saved
  bool FehlerNurInLogfile = false; // machine setting: errors as a red hint instead of a dialog
  QString HilfeDatei;              // a help file the user put in place, empty when there is none
  QPointer<class THilfeFenster> HilfeFenster;  // the program's own help, made on first use
  // The help pages shipped beside the program, for a program folder without its own.
  QString MitgelieferteHilfe = QCoreApplication::applicationDirPath() + QStringLiteral("/HILFE/");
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
  TMalTakt* MalTakt = nullptr;  // paints slower while a lock holds the window
  int SperrTiefe = 0;  // nested SetzeEnabled(false) calls not yet released
  TFensterSperre* FensterSperre = nullptr;  // shows a lock that lasts; made at the first
  // A control that SetzeEnabled covers, or one inside it, while the window is locked.
  bool VonSperreErfasst(const QWidget* w) const;
  bool CTSTimeout = false;
  bool DatenSendenAktiv = false;
  // A program is being read for sending; its read passes the events, but no send starts meanwhile.
  bool SendeDatenLaden = false;
  // The send side is taken: a send runs or its program is being read.
  bool SendeSeiteBelegt() const { return DatenSendenAktiv || SendeDatenLaden; }
  QString EmpfDatenVerz;
  QString EmpfangenerDateiName;
  std::unique_ptr<TEmpfangsSenke> EmpfangsSenke;
  std::unique_ptr<TEmpfangsEngine> Empfang;
  std::unique_ptr<TIntervallTimer> CTSTimer;

  std::unique_ptr<TMemIniFile> ProgIni;
  TCommPortDriver* CpDrv = nullptr;   // port of the active settings
  TCommPortDriver* CpDrv2 = nullptr;  // port sniffer
  std::shared_ptr<TLSV2DateiDienst> LSV2Dienst;  // the LSV2 file service on CpDrv
  QList<MultiTaskKanal*> MultiTaskListe;  // background channels, owned
  // Background channels: the MultiTask sub-tab, the start and stop passes.
  void MultiTaskEinrichten();
  void MultiTaskCheckListBox1NeuSetzen();
  void MultiTaskCheckListBox1IniSichern();
  void CheckBoxMultiTaskClick();
  void MultiTaskVerbinden();
  void MultiTaskTrennen();
  void Button3Click();
  // Developer test: the program loaded for sending as a reception of the first channel.
  void BitBtn47Click();
  bool MultiTaskAuswahlAktuell = true;
  QListWidget *MultiTaskCheckListBox1 = nullptr, *ListBox1 = nullptr;
  QCheckBox* CheckBoxMultiTask = nullptr;
  std::shared_ptr<class TKanalWirt> KanalWirt;  // what the channels see of this window
  friend class TKanalWirtFenster;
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
  QLineEdit *EditS2 = nullptr, *EditE2 = nullptr, *EditEEmpfV = nullptr;
  QPlainTextEdit* EditEBem = nullptr;  // remark of the received program
  QPlainTextEdit* SynMemoE = nullptr;
  QComboBox* ComboBoxE = nullptr;
  QLabel *LabelBakInfoEmpf = nullptr, *LabelMehrfachInfoEmpf = nullptr,
         *LabelMultiTaskStatus = nullptr;
  QPushButton *BitBtn19 = nullptr, *BitBtn27 = nullptr, *BitBtn60 = nullptr, *Button6 = nullptr;
  QPushButton* BitBtn25 = nullptr;  // "&Hand-Sichern"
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
  QCheckBox *CheckBoxFarbigS = nullptr, *CheckBoxFarbigE = nullptr;
  QPushButton *BitBtn31 = nullptr, *BitBtn20 = nullptr, *BitBtn34 = nullptr, *BitBtn32 = nullptr, *BitBtn33 = nullptr,
              *BitBtn29 = nullptr, *BitBtn28 = nullptr, *BitBtn44 = nullptr, *BitBtn47 = nullptr, *BitBtn30 = nullptr, *BitBtn26 = nullptr,
              *ButtonTestBlockS = nullptr;
  QPlainTextEdit *EditSBem = nullptr, *SynMemoS = nullptr;
  QLabel *Label18 = nullptr, *LabelBakInfo = nullptr;
  class QProgressBar* ProgressBarSendestatus1 = nullptr;
  class TMilLed* MilLed5 = nullptr;

  // === TCP/IP and UDP transport (port/SendEmpfTCPIP.cpp) ====================================
  int TCPIPSendeString(const QString& Stri);
  int TCPIPSendeBytes(const QByteArray& Bytes);
  bool IfConnected();
  void TCPIPDatenEmpfangen(const QString& Stri);
  QString GetAktivePortName();
  void SetTCPIPInfo(QObject* Sender);
  void ClientSocket1Connect(QObject* Sender, TCustomWinSocket* Socket);
  void ClientSocket1Disconnect(QObject* Sender, TCustomWinSocket* Socket);
  void ClientSocket1Read(QObject* Sender, TCustomWinSocket* Socket);
  void ClientSocket1Error(QObject* Sender, TCustomWinSocket* Socket, TErrorEvent ErrorEvent, int& ErrorCode);
  void IdUDPServer1UDPRead(QObject* Sender, const QByteArray& AData, const QString& PeerIP, int PeerPort);
  // The driver's word that a connection's bytes are all processed, and that a telegram was malformed.
  void TCPIPVerbindungsEnde();
  void TCPIPProtokollFehler(const QString& Text);
  // The TCP/IP parts of connecting and disconnecting the main port; the
  // transfer engine's VerbindungClick and TrennenClick call them.
  void VerbindeTCPIP();
  void TrenneTCPIP();
  void SpeedButtonPingTestClick();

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
  // Esc is held down, or was pressed since the send began (EscMarkeSetzen),
  // while this window is active: every send and wait loop breaks off.
  bool TerminalEscGedrueckt();
  // A send begins: Esc pressed before it does not stop it.
  void EscMarkeSetzen();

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
  // Gedrosselt: a reception's data; a short program shows at most once per
  // interval (TStueckweiseAnzeige::ZeigeGedrosselt), a large one at once.
  void DatenAnSynMemo(QChar SZ1, int Art, const QString& Stri, QWidget* AnMemo, bool Gedrosselt = false);
  void DatenAnSynMemo(QChar SZ1, int Art, const QByteArray& Bytes, QWidget* AnMemo, bool Gedrosselt = false);
  void DatenAnSynMemo(QChar SZ1, int Art, const TKontrollDaten& Daten, QWidget* AnMemo, bool Gedrosselt);
  void SetzeDokuStatusUndDateiname(const QString& Dateiname, QWidget* Edit);

  // === tabs, keys, idle update and layout (SendEmpfTabs.cpp, SendEmpfFunktionstasten.cpp) ===
  // Leaving the tab verlassen; false keeps it.
  bool PageControl1Changing(QWidget* verlassen);
  // Entering the shown tab; Sender is null when called to refresh it.
  void PageControl1Change(QObject* Sender);
  void PageControl2Change();
  // The key tables; true when the key is consumed.
  bool FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
  bool FormKeyUp(int Key, Qt::KeyboardModifiers Shift);
  // Runs a handler the key tables name; false when there is none.
  bool TastenHandlerAusfuehren(const QString& Handler);
  // What a key table's handler name runs; empty when the window has nothing of that name.
  std::function<void()> TastenHandlerFinden(const QString& Handler);
  void ActionListAUpdate();
  void FormResize(QObject* Sender);
  void BitBtn3Click();
  THauptRegister GezeigtesRegister() const;
  // Handlers the key tables run by name, for those that are no button click;
  // the subsystems that own them put them here.
  QHash<QString, std::function<void()>> TastenHandler;
  QTimer* TimerLeerlauf = nullptr;  // drives ActionListAUpdate while the program is idle

  // === help, info tab, log tab, option boxes (SendEmpfInfo.cpp) ==============================
  void DirektHilfePopup(QWidget* Sender);
  void Direkthilfe1Click();
  void DirekthilfeMausClick();
  // The application's message hook while the direct-help cursor is on; true: swallowed.
  bool HilfeMessage(QObject* obj, QEvent* ev);
  void InfoRegisterAktualisieren(bool VomBenutzer);
  void TCPIPInfoZurueckstellen();
  void PageControlLogfileChange();
  void FileListBoxMLogfileChange();
  void CheckBox11Click();
  void CheckBox16Click();
  void CheckBox17Click();
  void CheckBox19Click();
  void CheckBox20Click();
  void SpeedButtonOrdnerAktuallisierenClick();
  void SpeedButtonHomeVClick();
  void ListBoxMEinstItemsAssignComboBox1Items();
  void BitBtn12Click();
  // The function dialog's F8: a new calculator window, shown modally.
  void RechnerModalZeigen();
  TTRechner* ErzeugeRechner();
  void Label128Click();
  void Button2Click();
  // The support page; tests put their own opener here.
  std::function<void(const QUrl&)> WebSeiteOeffnen;

  QPushButton* DirekthilfeMaus = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QAction* Direkthilfe1 = nullptr;
  QFrame *Panel1 = nullptr, *Panel2 = nullptr;
  QLabel *PhysMem = nullptr, *FreeRes = nullptr, *Label35 = nullptr, *Label84 = nullptr, *Label128 = nullptr;
  TMilLed *MilLed1 = nullptr, *MilLed2 = nullptr, *MilLed3 = nullptr, *MilLed4 = nullptr;
  QPushButton* Button2 = nullptr;
  QCheckBox *CheckBox3 = nullptr, *CheckBox4 = nullptr, *CheckBox18 = nullptr, *CheckBoxImportierenDisketteDialog = nullptr,
            *CheckBox16 = nullptr, *CheckBox17 = nullptr, *CheckBox20 = nullptr, *CheckBox11 = nullptr;
  QLineEdit* EditEBreite = nullptr;
  QComboBox* ComboBoxStartRegister = nullptr;
  TCFileListBox* FileListBoxMLogfile = nullptr;

  // === the send tab's controls only the frame works with (created with the send tab) =========
  QLabel *Label17 = nullptr, *LabelMehrfachInfo = nullptr, *LabelCTSLed5 = nullptr;
  QPushButton *SpeedButtonHomeV = nullptr, *SpeedButtonOrdnerAktuallisieren = nullptr, *SpeedButtonEditSBem = nullptr;
  QPushButton *BitBtn35 = nullptr, *BitBtn62 = nullptr, *BitBtn63 = nullptr;

  // === deferred start-up (SendEmpfStart.cpp) ================================================
  // The Hurco code table, filled at the start.
  THurcoZeichen HurcoZeichen;
  // The program's arguments without the program name; the start-up reads the first.
  QStringList Befehlszeile;
  // === edit tab (editor/SendEmpfEdit*.cpp) ===================================================
  // Opening programs (SendEmpfEdit.cpp)
  void ErzeugeBearbeitenRegister();
  void SetzeEditorSynMemoBTabelleH(bool Tabelle);
  // The tab shows the Hurco program tree instead of the text editor.
  bool TabelleHAktiv() const;
  // The edit tab holds a program: text in the editor, or nodes in the tree shown.
  bool EditorHatProgramm() const;
  // Puts the Hurco program tree into the tab (hidden until the tree view is chosen).
  void EditorTabelleHEinsetzen(THurcoBaum* Baum);
  void BitBtn8Click(QObject* Sender);
  void EditorLaden(QObject* Sender);
  // After opening: the name in the program against the file's name and folder, warnings only.
  void EditorNamenPruefen();
  QString DatenFormatiereInZeilenendeCRLF(const QString& Stri, bool MemoAktiv, int& GeladenKonvertierenTyp,
                                          QString& ZEnde, QLabel* LabelTyp);
  // Writes one file; throws std::runtime_error with the reason when it cannot be written.
  void DatenFormatiereCRLFInZeilenendeSichereDatei(const QString& Stri, const QString& DateiName, const QString& ZEnde,
                                                   int GeladenKonvertierenTyp, QLabel* LabelTyp);
  QString ZeichenInHexSteuerString(QChar Ch);
  void BitBtn20Click(QObject* Sender);
  void BitBtn19Click(QObject* Sender);
  // === compare windows (compare/SendEmpfVergleich.cpp) ==========================================
  void BitBtn45Click();
  void VergleichNeuOeffnen(const QString& Datei1, const QString& Datei2);
  // A file compare window with its hooks, dressed like the editor quelle.
  TVergleichen1* ErzeugeDateiVergleich(QWidget* quelle);
  void DateiVergleichLaden(TVergleichen1* v, const QString& datei1, const QString& datei2);
  // A program compare window with its hooks and the colours of the machine.
  TVergleichenH1* ErzeugeProgrammVergleich();
  // Saving programs (SendEmpfEditSpeichern.cpp)
  void BitBtn7Click(QObject* Sender);
  // True when the file was written.
  bool ProgrammSichern();
  bool ErmittleProgrammEditDateinamen(QString& DateiName, QString& DateiPfad, bool Meldung);
  QString HurcoProgrammEditDateiname();
  void BitBtn10Click(QObject* Sender);
  // Typing aids, colouring, cursor buttons, printing (SendEmpfEditEingabe.cpp)
  // Returns true when the key was handled here and must not reach the editor.
  bool SynMemoBKeyPress(QChar& Key);
  void SynMemoBKeyUp(int& Key, Qt::KeyboardModifiers Shift);
  void SynMemoBChange();
  int KommentarAbZeichen(const QString& Stri);
  bool SetzeSynMemoBSelStartUndLength(const QString& Stri);
  void CheckBox7Click(QObject* Sender);
  void SetzeSynCNCSyn1Filename();
  void CheckBox8Click(QObject* Sender);
  void BitBtn54Click(QObject* Sender);
  void BitBtn55Click(QObject* Sender);
  void BitBtn59Click(QObject* Sender);
  void BitBtn9Click(QObject* Sender);
  // The edit tab's controls show the active settings' values (after reading settings).
  void BearbeitenEinstellungenAnzeigen();
  // The edit tab's part of the idle update: buttons and menu entries, the caret line's function, the status bar.
  void BearbeitenAktionenAktualisieren();
  // Entering the edit tab: the view for a saved program; an empty unnamed program counts as saved.
  void BearbeitenRegisterBetreten();
  // Search, replace and clipboard (SendEmpfEditSuchen.cpp)
  void SynMemoEnter(QWidget* Sender);
  void BitBtn14Click(QObject* Sender);
  void SuchenTextDialogClick(QObject* Sender);
  void ReplaceDialog1Find(TFindDialog* Sender);
  void ReplaceDialog1Replace(TFindDialog* Sender);
  void ReplaceDialog1Close(TFindDialog* Sender);
  void Kopieren1Click(QObject* Sender);
  void Ausschneiden1Click(QObject* Sender);
  void Einfuegen1Click(QObject* Sender);
  void Loeschen1Click(QObject* Sender);
  void Allesauswaehlen1Click(QObject* Sender);
  void RueckgaengigClick(QObject* Sender);
  void Hilfestellung1Click(QObject* Sender);
  QStringList TabelleHDatenTexte(int Anzahl);  // Daten of the first nodes of TabelleH in tree order
  QStringList FunktionsNamen();                // names of the active machine's NC functions
  // Program remarks and the document manager (docmanager/SendEmpfDoku.cpp).
  void ProgBemLesen(const QString& DateiName, QPlainTextEdit* EditFeld);
  void ProgBemSichern(const QString& DateiName, QPlainTextEdit* EditFeld);
  // An empty Bemerkung deletes the remark file.
  void ProgBemSichern(const QString& DateiName, const QString& Bemerkung);
  void DokuSeitenEinrichten();
  void EditSBemChange(QPlainTextEdit* Sender);
  void BitBtn35Click();
  void BitBtn36Click();
  void BitBtn37Click();
  // Without a sender the state in the button's "Tag" is applied instead of toggled.
  void SpeedButtonEditSBemClick(QObject* Sender);
  void SpeedButtonEditEBemClick(QObject* Sender);
  void BitBtn62Click();
  void BitBtn64Click();
  void BitBtn66Click();
  QPushButton *BitBtn36 = nullptr, *BitBtn64 = nullptr, *BitBtn65 = nullptr, *SpeedButtonEditEBem = nullptr;
  QString GeladenerBemerkungDateiName1, GeladenerBemerkungDateiName2, GeladenerBemerkungDateiName3;

  QString EditorDateiname = kOhneDateiname;
  QString EditorZeilenende = QStringLiteral("\r\n");
  int EditorGeladenKonvertierenTyp = -1;
  QString OpenDialog1FileName, OpenDialog1InitialDir, SaveDialog1FileName;
  int SaveDialog1FilterIndex = 0;
  TSynEdit* SynMemoB = nullptr;
  TStatusBar* StatusBarSynMemo = nullptr;
  TFindDialog *FindDialog1 = nullptr, *ReplaceDialog1 = nullptr;
  QLabel *Label56 = nullptr, *Label55 = nullptr, *LabelPDateiStatus = nullptr, *LabelPDateiTyp = nullptr,
         *Label37 = nullptr, *Label58 = nullptr, *Label59 = nullptr, *Label60 = nullptr, *Label66 = nullptr,
         *Label67 = nullptr, *PanelEsc = nullptr;
  QPushButton *BitBtn5 = nullptr, *BitBtn6 = nullptr, *BitBtn7 = nullptr, *BitBtn8 = nullptr, *BitBtn9 = nullptr,
              *BitBtn10 = nullptr, *BitBtn14 = nullptr, *BitBtn15 = nullptr, *BitBtn37 = nullptr, *BitBtn38 = nullptr,
              *BitBtn41 = nullptr, *BitBtn49 = nullptr, *BitBtn50 = nullptr, *BitBtn51 = nullptr, *BitBtn52 = nullptr,
              *BitBtn53 = nullptr, *BitBtn54 = nullptr, *BitBtn55 = nullptr, *BitBtn57 = nullptr, *BitBtn58 = nullptr,
              *BitBtn59 = nullptr, *BitBtn66 = nullptr, *BitBtn67 = nullptr;
  QCheckBox *CheckBox5 = nullptr, *CheckBox6 = nullptr, *CheckBox7 = nullptr, *CheckBox8 = nullptr,
            *CheckBoxNAlle = nullptr;
  QLineEdit *EditKA = nullptr, *EditFN = nullptr, *EditSW = nullptr;
  QComboBox *ComboBoxFA = nullptr, *ComboBox3 = nullptr;
  QListWidget* ListBoxFA = nullptr;
  QPlainTextEdit* EditBBem = nullptr;
  // === Hurco program tree of the edit tab (editor/SendEmpfHurco.cpp) ===========================
  // -1: the open has ended; 1: the chosen file is to be opened as a text program.
  int EditorLadenHurco(QObject* Sender);
  void ProgrammSichernHurco();
  // Check-digit test of raw Hurco data in transfer or disk form (messages only).
  void PruefzifferPruefung(const QString& Stri);
  QString PruefzifferTabelleHBerechen(THurcoBaum* Tabelle, bool Eintragen, bool Pruefen);
  void TabelleHInStringlist(QStringList& StringList);
  void TabelleHBerechneSatzMENeu(THurcoBaum* Tabelle);
  void BemerkungenZuNodesEintragen(THurcoBaum* Sender);
  void SetzeTabelleHFont(THurcoBaum* Sender);
  void SetzeTabelleHGeaendert();
  void LeseTabelleHSpalten();
  void TabelleHClick();
  // Creates TabelleH in the given parent (the edit tab) and binds its hooks.
  THurcoBaum* ErzeugeTabelleH(QWidget* Eltern);
  THurcoBaum* TabelleH = nullptr;
  // Inserts function Nr of the table as a block after the tree's focused node
  // (with the companions of its family) and focuses it; returns the block.
  THurcoGriff TabelleHFunktionEinfuegen(THurcoBaum* Tabelle, int Nr);
  // The same into TabelleH, then the program is marked changed and its check digit written.
  void HurcoFunktionEinfuegen(int Nr);
  // Empties TabelleH and builds an empty program from these functions, each after the last root-level node.
  void HurcoGeruestAufbauen(const QList<int>& Nr);
  // The function table's name index for remarks and insertion (FunktionsIndexErneuern).
  const THurcoFunktionen* HurcoFunktionen = nullptr;
  std::shared_ptr<THurcoNamensIndex> HurcoNamensIndex;

private:
  void EinstellungsSeiteVerbinden();
  void SchnittstellenSeiteZeigen();
  void SeiteSchreiben(const TSeitenWerte& w);
  TSeitenWerte SeiteLesen(const TSeitenWerte& vorlage) const;
  void ProgrammOptionenAnzeigen();
  TransferUmgebung SeitenUmgebung();
  void FarbListenSchrift();
  bool FarbOderListenSichern(bool farben);
  bool m_farbRegisterFuellt = false;
  void ErzeugeTCPIPSteuerelemente();
  void ErzeugeTerminalRegister();
  void VerbindungsStatusTexte(const QString& senden, const QString& empfangen);
  void TCPClientFehlerMelden(const QString& text, TErrorEvent ErrorEvent);
  QString TerminalZeilenende();
  void TerminalNeueZeileNachZeilenende();
  void TerminalLFzumCR(bool Weiter);
  void TerminalListeUebernehmen(const QString& zeile);
  bool m_terminalSendet = false;         // a terminal send runs
  quint64 m_escMarke = 0;                // Esc presses counted when the running send began
  // The last read as the plain view showed it: its data and the characters it added there.
  qsizetype m_terminalLetzteLesung = 0, m_terminalLetzteAnzeige = 0;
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
  // tabs, keys and the info tab
  void ErzeugeSendenRegister();
  void ErzeugeInfoRegister();
  void ErzeugeHilfe();
  void RegisterEinrichten();
  bool TasteVorschau(QObject* obj, QEvent* ev);
  void EinstellungsFokus(QWidget* unterRegister);
  QWidget* m_vorigesRegister = nullptr;
  bool m_registerWechsel = false;
  int m_letzteZeileB = 0, m_letzteSpalteB = 0;
  // start-up steps
  void StartTabellenFuellen();
  void StartDialogOrdner();
  void StartEinstellungWaehlen(const TBefehlszeile& befehl);
  void StartNCProgrammLaden(const TBefehlszeile& befehl);
  void SendeOrdnerZeigen(const QString& ordner);
  // start-up and program options
  void ProgrammOptionenOeffnen();
  void StartRegisterZeigen();
  void FensterpositionAnwenden();
  bool PasswortPruefen(const QString& text);
  bool ProgIniSichern();
  // life cycle steps
  void Zeige96DpiHinweis();
  bool WarteAufKanal(MultiTaskKanal* kanal, bool empfang);
  bool WarteBeimBeenden(const QString& Text, int Vorgabe, const std::function<bool()>& Laeuft);
  void EmpfangBeimBeendenVerwerfen();
  void BeendenOhneFragen();
  bool m_beendenAufSignal = false;
  void SchliesseKanaele();
  void SichereProgrammOptionen();
  // logs
  void LogEintragOben(TLogListe& log, QWidget* seite, const QStringList& eintrag, bool begrenzt);
  void FehlerLogSchreiben();
  void EmpfangenLogSchreiben();
  QString Einstellung() const;
  QPlainTextEdit* GezeigtesLogMemo() const;

  TLogListe m_fehlerLog, m_sendenLog, m_empfangenLog;
  TLogAnzeige *m_fehlerAnzeige = nullptr, *m_sendenAnzeige = nullptr, *m_empfangenAnzeige = nullptr;
  TVerzoegertesSchreiben* m_fehlerLogSchreiber = nullptr;
  // What was received is on the disk soon after, not only when the program ends.
  TVerzoegertesSchreiben* m_empfangenLogSchreiber = nullptr;
  QTimer* m_anzeigeTimer = nullptr;
  bool m_logsGeladen = false;
  bool m_96DpiGemerkt = false;  // the 96-dpi notice is not to be shown again
  bool m_gezeigt = false;
  bool m_schliesst = false;
  bool m_geschlossen = false;
  // A close asked for while a reception is saved waits for the save: its
  // steps (logs written, port closed, tables freed) would run in the middle of it.
  void EmpfangSichern(const std::function<void(TSicherungsSenke&)>& Sichern);
  int m_empfangSichern = 0;
  bool m_schliessenNachSichern = false;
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
