#pragma once
// The port driver: one machine over a serial line or, through the owner's
// socket events, over TCP/IP; plain or with the Kermit, LSV2 or block protocol.
// Reception is polled by a timer in the GUI thread and dispatched by protocol
// mode; sending is synchronous.
//
// Inside the driver a character is a line byte (0..255). Receive events pass
// 16-bit elements, one per byte; send calls take 16-bit elements and put their
// low byte on the line. SendChar and SendString take program text and convert
// it through the program's code page.
//
// The file is split by engine: CommPortDriver.cpp (properties, port, send and
// read), CommPortDriverPolling.cpp (poll timer and receive dispatch),
// CommPortDriverKermit.cpp, CommPortDriverLSV2.cpp, CommPortDriverBLOCK.cpp.
#include "platform/PortSchnittstelle.h"
#include "port/EingangsPuffer.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QSocketNotifier;

// --- enumerations (stored and compared by ordinal) -----------------------------------

enum TPortNumber {
  pnCustom, pnCOM1, pnCOM2, pnCOM3, pnCOM4, pnCOM5, pnCOM6, pnCOM7, pnCOM8,
  pnCOM9, pnCOM10, pnCOM11, pnCOM12, pnCOM13, pnCOM14, pnCOM15, pnCOM16
};
enum TBaudRate {
  brCustom, br110, br300, br600, br1200, br2400, br4800, br9600, br14400, br19200,
  br38400, br56000, br57600, br115200, br128000, br256000
};
enum TDataBits { db5BITS, db6BITS, db7BITS, db8BITS };
enum TStopBits { sb1BITS, sb1HALFBITS, sb2BITS };
enum TParity { ptNONE, ptODD, ptEVEN, ptMARK, ptSPACE };
enum THwFlowControl { hfNONE, hfNONERTSON, hfRTSCTS };
enum TSwFlowControl { sfNONE, sfXONXOFF };
enum TPacketMode { pmDiscard, pmPass };
enum TProtokollMode { pkmNone, pkmKermit, pkmLSV2_H, pkmBLOCK_H };
enum TSchnittstType { stCOMRS232, stTCPIP };
enum TLineStatus { lsCTS, lsDSR, lsRING, lsCD };
// Hold flags of the port state, in bit order.
enum TComStateFlag { fCtlHold, fDsrHold, fRlsHold, fXoffHold, fXoffSent, fEof, fTxim };
enum TKermitBlockCheck { kbc1ByteChecksum, kbc2ByteChecksum, kbc3ByteCRC };
enum TLSV2BlockCheck { lbc1ByteChecksum };

// Kermit engine
enum TKermitSendStatus {
  kssNoStatus, kssInit, kssFilename, kssFileAttrib, kssData, kssDateiende, kssUebertragungsende,
  kssInitRun, kssFilenameRun, kssDataRun, kssDateiendeRun, kssFileAttribRun,
  kssUebertragungsendeRun, kssOrder, kssOrderRun, kssVerzeichnis, kssVerzeichnisRun
};

// LSV2 and block engines
enum TLSV2TelegrammTyp {
  lt_Unbekannt, ltA_Verbindung, ltC_Kommando, ltM_Nachricht, ltX_QuittNachricht,
  ltR_Anfrage, ltS_Senden, ltT_Kontrolle
};
enum TLSV2EmpfPhase { leRuhephase, leAufforderungsphase, leDatenphase, leBCCphase, leAbschlussphase };
enum TLSV2SendPhase {
  lsRuhephase, lsAufforderungsphase1, lsAufforderungsphase2, lsDatenphase,
  lsSendeBestaetigungsphase, lsAbschlussphase
};
enum TLSV2DateiSendPhase { ldRuhephase, ldInitphase, ldDatenphase, ldSendePhase, ldDateiendephase };
enum TLSV2VerbStatus { lvNone, lvBinServer, lvBinClient };

// A set of enumeration values, as the driver's flag sets are used.
template <typename E>
class TMenge {
public:
  constexpr TMenge() = default;
  constexpr TMenge(std::initializer_list<E> werte) {
    for (E w : werte) m_bits |= bit(w);
  }
  static constexpr TMenge ausBits(quint32 bits) {
    TMenge m;
    m.m_bits = bits;
    return m;
  }
  constexpr bool contains(E w) const { return (m_bits & bit(w)) != 0; }
  constexpr void insert(E w) { m_bits |= bit(w); }
  constexpr void remove(E w) { m_bits &= ~bit(w); }
  constexpr bool isEmpty() const { return m_bits == 0; }
  constexpr quint32 bits() const { return m_bits; }
  constexpr bool operator==(const TMenge&) const = default;

private:
  static constexpr quint32 bit(E w) { return quint32(1) << int(w); }
  quint32 m_bits = 0;
};
using TLineStatusSet = TMenge<TLineStatus>;
using TComStateFlags = TMenge<TComStateFlag>;

// Last received Kermit packet.
struct TKermitBlockRecord {
  char16_t SOH = 0;
  char16_t LEN = 0;
  char16_t BLOCKNR = 0;
  char16_t TYP = u' ';  // ' ': no reply parsed yet
  char16_t CR = 0;
  char16_t* DataP = nullptr;  // decoded data
  int DataLen = 0;
  QString BCC;
  bool LENOK = false;
  bool BCCOK = false;
};

// LSV2 and block telegram state.
struct TLSV2BlockRecord {
  TLSV2EmpfPhase LSV2EmpfPhase = leRuhephase;
  TLSV2SendPhase LSV2SendPhase = lsRuhephase;
  TLSV2DateiSendPhase LSV2DateiSendPhase = ldRuhephase;
  TLSV2VerbStatus LSV2VerbStatus = lvNone;
  char16_t BCC = 0;
  TLSV2TelegrammTyp TelegrammTyp = lt_Unbekannt;
  QString TelegrammFunktion;
  QString LoginPasswort;
  QString T_Kontrolle;
  const char16_t* DataP = nullptr;  // points into the LSV2 input buffer
  int DataLen = 0;
  bool BCCOK = false;
  bool NochDatenErwartet = false;  // a telegram is incomplete; the poll timer waits for more
  bool DNCModusAktiv = false;
  bool DNCModusWartenEnde = false;
};

class TCommPortDriver;

// --- events --------------------------------------------------------------------------
// DataPtr: DataSize elements, each one byte of the line (0..255).
using TReceiveDataEvent =
    std::function<void(TCommPortDriver* Sender, const char16_t* DataPtr, quint32 DataSize, quint32 Error)>;
using TReceivePacketEvent =
    std::function<void(TCommPortDriver* Sender, const char16_t* Packet, quint32 DataSize)>;
// Returns the number of characters handed to the network.
using TTCPIPSendeStringEvent = std::function<int(const QString& Stri)>;
using TTCPIPIfConnectedEvent = std::function<bool()>;
using TKermitOrderEvent = std::function<void(TCommPortDriver* Sender, const QString& Order,
                                             const QString& Daten, QString& Error)>;
using TKermitLogfileEvent = std::function<void(TCommPortDriver* Sender, const QString& Art,
                                               const char16_t* DataPtr, quint32 DataSize)>;
using TKermitReceiveDirectory = TReceiveDataEvent;
using TLSV2OrderEvent =
    std::function<void(TCommPortDriver* Sender, TLSV2TelegrammTyp TelegrammTyp,
                       const QString& TelegrammFunktion, const QString& Daten, QString& Error)>;
using TLSV2LogfileEvent = TKermitLogfileEvent;
using TBLOCKOrderEvent = std::function<void(TCommPortDriver* Sender, const QString& TelegrammFunktion,
                                            const QString& Daten, QString& Error)>;

class TCommPortDriver : public QObject {
  Q_OBJECT

public:
  static constexpr quintptr kHandleUngueltig = quintptr(-1);
  static constexpr quintptr kHandleVergessen = quintptr(-2);

  explicit TCommPortDriver(QObject* AOwner = nullptr);
  ~TCommPortDriver() override;
  TCommPortDriver(const TCommPortDriver&) = delete;
  TCommPortDriver& operator=(const TCommPortDriver&) = delete;

  // --- published properties ---
  TPortNumber Port() const { return FPort; }
  void SetPort(TPortNumber Value);
  const QString& PortName() const { return FPortName; }
  void SetPortName(const QString& Value);
  TBaudRate BaudRate() const { return FBaudRate; }
  void SetBaudRate(TBaudRate Value);
  quint32 BaudRateValue() const { return FBaudRateValue; }
  void SetBaudRateValue(quint32 Value);
  TDataBits DataBits() const { return FDataBits; }
  void SetDataBits(TDataBits Value);
  TStopBits StopBits() const { return FStopBits; }
  void SetStopBits(TStopBits Value);
  TParity Parity() const { return FParity; }
  void SetParity(TParity Value);
  THwFlowControl HwFlow() const { return FHwFlow; }
  void SetHwFlow(THwFlowControl Value);
  TSwFlowControl SwFlow() const { return FSwFlow; }
  void SetSwFlow(TSwFlowControl Value);
  quint32 InBufSize() const { return FInBufSize; }
  void SetInBufSize(quint32 Value);
  quint32 OutBufSize() const { return FOutBufSize; }
  void SetOutBufSize(quint32 Value);
  qint16 PacketSize() const { return FPacketSize; }
  void SetPacketSize(qint16 Value);
  qint32 PacketTimeout() const { return FPacketTimeout; }
  void SetPacketTimeout(qint32 Value);
  TPacketMode PacketMode() const { return FPacketMode; }
  void SetPacketMode(TPacketMode Value) { FPacketMode = Value; }
  quint16 PollingDelay() const { return FPollingDelay; }
  void SetPollingDelay(quint16 Value);
  bool EnableDTROnOpen() const { return FEnableDTROnOpen; }
  void SetEnableDTROnOpen(bool Value) { FEnableDTROnOpen = Value; }
  quint16 OutputTimeout() const { return FOutputTimeout; }
  void SetOutputTimeout(quint16 Value) { FOutputTimeout = Value; }
  quint32 InputTimeout() const { return FInputTimeout; }
  void SetInputTimeout(quint32 Value) { FInputTimeout = Value; }
  bool CheckLineStatus() const { return FCkLineStatus; }
  void SetCheckLineStatus(bool Value) { FCkLineStatus = Value; }
  TProtokollMode ProtokollMode() const { return FProtokollMode; }
  void SetProtokollMode(TProtokollMode Value) { FProtokollMode = Value; }
  TSchnittstType SchnittstType() const { return FSchnittstType; }
  void SetSchnittstType(TSchnittstType Value) { FSchnittstType = Value; }

  // Protocol settings, stored as given.
  TKermitBlockCheck KermitBlockCheck = kbc1ByteChecksum;
  int KermitPacketSizeSend = 90;
  int KermitPacketSizeReceive = 90;
  int KermitTimeoutSend = 7000;     // ms
  int KermitTimeoutReceive = 5000;  // ms
  int KermitRetryLimitSend = 5;
  int KermitStartBlockSend = 1;     // SOH
  int KermitStartBlockReceive = 1;
  int KermitEndBlockSend = 13;      // CR
  int KermitEndBlockReceive = 13;
  int KermitPaddingValueSend = 0;
  int KermitPaddingCountSend = 0;
  int KermitPaddingValueReceive = 0;
  int KermitPaddingCountReceive = 0;
  bool KermitAttribSR = true;
  quint8 KermitCtrlZeichen = '#';
  quint8 KermitWdhlZeichen = '~';
  TLSV2BlockCheck LSV2BlockCheck = lbc1ByteChecksum;
  int LSV2TimeoutSend = 6000;     // ms
  int LSV2TimeoutReceive = 6000;  // ms
  bool LSV2BlockEndeMitZeilenende = true;
  QString LSV2Zeilenende = QStringLiteral("\r\n");

  // The open port's descriptor; kHandleUngueltig when closed. Assigning adopts
  // a port opened elsewhere; -2 forgets the port without closing it.
  quintptr Handle() const;
  void SetHandle(quintptr Value);

  // --- events ---
  TReceiveDataEvent OnReceiveData;
  // The far end hung up the line (a read of the device fails with EIO); once
  // per hang-up, from the poll tick.
  std::function<void(TCommPortDriver* Sender)> OnLeitungGetrennt;
  TReceivePacketEvent OnReceivePacket;
  TTCPIPSendeStringEvent OnTCPIPSendeString;
  TTCPIPIfConnectedEvent OnTCPIPIfConnected;
  TKermitOrderEvent OnKermitOrder;
  TKermitLogfileEvent OnKermitLogfile;
  TKermitReceiveDirectory OnKermitReceiveDirectory;
  TLSV2OrderEvent OnLSV2Order;
  TLSV2LogfileEvent OnLSV2Logfile;
  TBLOCKOrderEvent OnBLOCKOrder;

  // --- public fields of the protocols ---
  bool FProtokollUebertragungsEnde = false;
  QString FProtokollDateiname;
  QString FProtokollSendDateiname;
  int FProtokollSendeVerzoegerung = 0;  // ms before each packet or telegram
  bool FKermitDateiEnde = false;
  QString FKermitDirectory;
  QString FKermitAttrib;
  QString FKermitInit;
  bool FKermitSendDateiende = false;
  bool FKermitSendUebertragungsEnde = false;
  bool FKermitSendDateiendeFinished = false;
  bool FKermitSendUebertragungsendeFinished = false;
  QString FKermitSendError;
  QString FKermitSendVerzeichnisname;
  QString FKermitSendAttrib = QStringLiteral("!!0");
  QString FKermitSendInit = QStringLiteral("z' @-#Y1~");
  // Text of an E packet that ended a Kermit reception; "" while none did. The
  // owner then gets its receive event with DataSize 0 and
  // FProtokollUebertragungsEnde clear: what arrived so far is not a complete file.
  QString FKermitEmpfangsFehler;
  bool KermitLogfileActive = false;
  bool LSV2LogfileActive = false;
  QString FLSV2SendError;
  QString FLSV2ReciveError;
  TLSV2BlockRecord LSV2BlockRecord;
  TKermitSendStatus KermitSendStatus = kssNoStatus;
  TKermitBlockRecord KermitBlockRecord;
  quint32 FLastCommError = 0;
  quint32 FLastWriteFileError = 0;
  TComStateFlags FLastSendCancelFlags;
  // TCP/IP input of the connection being served: the driver takes from the front
  // and refills it from the connections the sockets delivered (below).
  TEingangsPuffer TCPIPReadFileInBufferString;
  bool DataBLOCKMitchDC1Senden = false;
  bool DataBLOCKMitchDC1Empfang = false;

  // --- TCP/IP: what the owner's socket handlers hand over, and nothing more ---
  // They only record; the poll tick reads each connection's bytes in order and
  // ends that connection's state (login, half-read telegrams, pending answers,
  // errors) after its last byte, before the next connection is served.
  void TCPIPVerbindungBeginnt();
  void TCPIPDatenEingang(const QByteArray& Bytes);
  void TCPIPVerbindungEndet();
  // Read-ahead from the sockets stops at kTCPIPEingangMax bytes not yet
  // taken, so that a peer that sends faster than the engine takes is held
  // back by TCP, not by memory. A handler that left bytes in its socket asks
  // to be called again (Holen) once the tick has taken half of them.
  static constexpr qsizetype kTCPIPEingangMax = 4 << 20;
  qsizetype TCPIPAusstehend() const;  // bytes and connection ends not yet taken
  qsizetype TCPIPPlatz() const { return std::max<qsizetype>(0, kTCPIPEingangMax - TCPIPAusstehend()); }
  void TCPIPNachschubBeiPlatz(std::function<void()> Holen) { FTCPIPNachschub = std::move(Holen); }
  // Plain mode over TCP/IP: the tick hands what arrived to the owner as text.
  std::function<void(const QString& Stri)> OnTCPIPDatenEmpfangen;
  // A connection's bytes are all processed and its state has been ended.
  std::function<void(TCommPortDriver* Sender)> OnTCPIPVerbindungsEnde;
  // A malformed telegram (too long for the engine, too short), told when it arrives.
  std::function<void(TCommPortDriver* Sender, const QString& Text)> OnProtokollFehler;
  // Set by a sender for the length of its send: a write that finds no room on
  // the line (XOFF, CTS, a full queue) calls it every kSendeWarteTaktMs, and a
  // Kermit, LSV2 or block-protocol send instead of its own pass of the event
  // loop. It lets the owner's events run; true: the user stopped the send, and
  // the write ends at once, a Kermit send with an E packet, an LSV2 or
  // block-protocol send with an error telegram (ProtokollSendAbbrechen).
  std::function<bool()> OnSendeWarten;

  // Whether the poll tick of any driver is running. Work that must not run
  // inside it (a modal message) is put off until the outermost tick returns.
  static bool TickLaeuft();
  static void NachDemTick(QObject* Ziel, std::function<void()> Arbeit);

  // --- port ---
  bool Connect();
  void Disconnect();
  void ConnectTCPIP();
  void DisconnectTCPIP();
  bool Connected() const;
  bool ConnectedEx() const;
  TLineStatusSet GetLineStatus();
  static QString GetComErrorText(quint32 Error);
  TComStateFlags GetComStateFlags();
  bool IsPolling() const { return FPausePolling <= 0; }
  void PausePolling() { ++FPausePolling; }
  void ContinuePolling() {
    if (FPausePolling > 0) --FPausePolling;
  }
  bool FlushBuffers(bool inBuf, bool outBuf);
  int CountRX();
  int OutFreeSpace();

  // --- sending and reading ---
  quint32 SendDataEx(const char16_t* DataPtr, quint32 DataSize, quint32 Timeout);
  quint32 SendData(const char16_t* DataPtr, quint32 DataSize);
  bool SendByte(quint8 Value);
  bool SendString(const QString& s);
  bool SendZString(const char* s);
  bool SendChar(QChar Value);
  quint32 ReadData(char16_t* DataPtr, quint32 MaxDataSize);
  bool ReadByte(quint8& Value);
  bool ReadChar(QChar& Value);
  void ToggleDTR(bool onOff);
  void ToggleRTS(bool onOff);

  // --- protocol operations ---
  void ResetKermit();
  bool KermitSendOrder(QChar Order, const QString& Data);
  void HandleKermitSend();
  // Several files in one exchange: after a file's Z was acknowledged (the
  // transfer end not yet asked for), the next file goes on with its F packet;
  // false when no batch is open. KermitStapelEnde asks for the closing B of
  // an open batch (drive HandleKermitSend until it is acknowledged).
  bool KermitNaechsteDatei(const QString& Name);
  bool KermitStapelEnde();
  // The user stops a Kermit send: the other side gets an E packet (when an
  // exchange runs) and FKermitSendError the reason.
  void KermitSendAbbrechen();
  // The user stops an LSV2 or block-protocol send: the machine gets an error
  // telegram (T_ER, an F telegram), waited for a moment only, and
  // FLSV2SendError the reason. Once per file.
  void ProtokollSendAbbrechen();
  // The far end hung up the serial line; never over TCP/IP.
  bool LeitungAufgelegt();
  // What a send on such a line reports.
  static QString AufgelegtText();
  void ResetLSV2();
  // Logs in to the machine with the access name unless already logged in with it.
  bool CheckLoginStatusLSV2(const QString& Passwort);
  // One LSV2 telegram with its handshake, waiting for the machine's answer
  // where the protocol has one; false with FLSV2SendError set. Data is plain:
  // on the serial line the engine doubles every DLE itself, and OnLSV2Order
  // and OnReceiveData get the received data with its DLE pairs undoubled;
  // over TCP/IP nothing is doubled or undoubled.
  bool SendDataLSV2(TLSV2TelegrammTyp TelegrammTyp, const QString& TelegrammTyp_Funktion, const QString& Data);
  QString GetFileNameFromBLOCKName(const QString& BlockName);
  QString GetBLOCKNameFromFileName(const QString& FileName);
  bool SendDataBLOCK(const QString& TelegrammTyp_Funktion, const QString& Data);

  // One tick of the poll timer: reads what has arrived and dispatches it.
  void TimerWndProc();

  // Rates of br110 ... br256000; brCustom has none.
  static constexpr std::array<quint32, 16> kBaudTabelle = {
      0, 110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};

  // Limits, with their units.
  static constexpr quint32 kPufferMin = 128;   // characters
  static constexpr quint32 kPufferMax = 8192;  // characters
  static constexpr quint16 kPollingDelayMin = 5;        // ms
  static constexpr qint64 kHaltWarteMs = 1000;          // longest wait on an XOFF or CTS hold
  static constexpr qint64 kSendeWarteTaktMs = 10;       // a waiting write lets the owner's events run this often
  static constexpr int kProtokollPufferZeichen = 1024;  // each protocol buffer, 16-bit characters
  // TCP/IP: the longest data an LSV2 telegram may announce. Controls work with
  // buffers of a few KB; a longer length is no telegram but a broken stream.
  static constexpr qint64 kLSV2TelegrammMax = 64 * 1024;
  static constexpr int kLSV2NachwarteMs = 400;          // wait for the rest of a telegram
  static constexpr int kBLOCKNachwarteMs = 200;
  static constexpr int kLeerlaufSchlafMs = 2;           // sleep of a protocol wait on an empty read
  static constexpr qint64 kLeseBudgetMs = 50;           // longest reading of one tick
  static constexpr int kLeseBloeckeMax = 4096;          // most blocks of one tick
  static constexpr quint32 kFlutZeichen = 1024;        // a round of one tick this large: a flood
  static constexpr int kFlutNachlaufMs = 5;             // next look of a flood whose last round was small
  static constexpr quint32 kFlutZeichenJeMs = 100;      // a flood goes on while rounds bring this rate (about 1 Mbaud)
  static constexpr quint32 kLeseVorratBytes = 16384;    // one read of a plain round; a tty hands out at most 4 KB a read
  static constexpr qint64 kSendeEreignisAbstandMs = 20;  // shortest stretch of a Kermit send between passes of the event loop
  static constexpr qint64 kEmpfangFolgeMs = 10;         // longest stretch of a Kermit reception's tick waiting for the next packet
  static constexpr qint64 kDateiEndeWarteMs = 200;      // longest wait of a Kermit reception after a Z for the packet behind it
  static constexpr qint64 kSendeWarteMs = 20;           // longest wait of a Kermit send for a reply before a pass of the event loop
  static constexpr qint64 kAbbruchAntwortMs = 300;      // longest wait of a stopped send for the reply on its way, and of its error telegram

private:
  friend struct CommPortDriverTestZugang;
  // Pauses polling for a scope, so that every way out continues it.
  class TPollingPause {
  public:
    explicit TPollingPause(TCommPortDriver& d) : m_d(d) { m_d.PausePolling(); }
    ~TPollingPause() { m_d.ContinuePolling(); }
    TPollingPause(const TPollingPause&) = delete;
    TPollingPause& operator=(const TPollingPause&) = delete;

  private:
    TCommPortDriver& m_d;
  };
  using EmpfangsSchritt = std::function<void(const char16_t* Daten, quint32 Anzahl, quint32 Fehler)>;

  // CommPortDriver.cpp
  bool WendeEinstellungenAn();
  void EinstellungenGeaendert();
  // Updates FLastCommError; a sender's query leaves the input count 0.
  bool LeseStatus(PortStatus& s, bool fuerSender = false);
  bool WarteHalt(quint32 haltBit, PortStatus& st);
  // One look of a waiting write at the owner (OnSendeWarten, at most every
  // kSendeWarteTaktMs): false when the write must end, stopped by the user
  // or with the port closed meanwhile.
  bool SendeWartenWeiter(qint64& Zuletzt);
  // One pass of the owner's events inside an LSV2 or block-protocol wait:
  // true when the user stopped the send.
  bool ProtokollWarten();
  // Why a protocol's write did not go out whole: the user's stop, a hung-up
  // line, or else the full buffer of the write time-out.
  QString ProtokollSchreibFehler();
  bool ComOffen() const { return FComPort && FComPort->offen(); }
  quint32 SendeBytes(const QByteArray& bytes);
  // Writes without asking for the queue and the line first, where the caller
  // knows the queue is empty; where a handshake is watched, or if the device
  // takes only a part, as SendData.
  quint32 SendeOhneStatus(const char16_t* DataPtr, quint32 DataSize);
  // One write of the characters' low bytes; notes the system's error code.
  qint64 SchreibeBytes(const char16_t* Daten, quint32 Anzahl);

  // CommPortDriverPolling.cpp
  quint32 LeseDaten(char16_t* Buffer, quint32 Count);
  // The serial port's bytes as they are, without asking for the queue and errors first.
  quint32 LeseOhneStatus(char16_t* Buffer, quint32 Count);
  // After a wait that found bytes: reads them with the line's error bits but
  // without asking for the queue first.
  quint32 LeseNachWarten(char16_t* Buffer, quint32 Count);
  // A plain round reads the device's whole load at once and hands it out in
  // blocks; what is left when a handler switches the mode stays here and
  // every read takes it first, so no byte is lost or moved.
  quint32 VorratRest() const { return FVorratEnde - FVorratPos; }
  bool VorratFuellen();
  void PruefeLeitungGetrennt();
  quint32 NimmAusVorrat(char16_t* Buffer, quint32 Count);
  void VorratVerwerfen() { FVorratPos = FVorratEnde = 0; }
  void LeseBisLeer();
  // Waits at most ms for input: on the serial port until bytes come, over
  // TCP/IP (whose bytes come through events) by a short sleep. True when
  // bytes may be there.
  bool WarteAufEingang(int ms);
  // A tick that stopped at its bound while data kept coming: the next one
  // follows as soon as the event loop has run once.
  void TickFortsetzen() { FFortsetzung.start(0); }
  // The next tick comes as soon as the port has bytes again, not a poll
  // interval later; the event loop waits for them, the GUI thread never does.
  void TickBeiEingang();
  // A plain port with nothing to read: its first bytes wake the tick, so a
  // transfer does not wait up to a poll interval before it is seen.
  void LeerlaufMelder();
  bool MelderScharf();  // false: the port has no descriptor to wait on
  void LesbarMelderEntfernen();
  void TickAusEreignis();
  void ProtokollEmpfang(const EmpfangsSchritt& schritt, const int& belegt, int nachwarteMs);
  void LiefereStueckweise(const EmpfangsSchritt& schritt, const int& belegt, const char16_t* daten,
                          quint32 anzahl, quint32 fehler);
  void PruefeEmpfangsTimeout(bool block);
  void PaketModus();
  void EmpfangVerteilen();
  void TCPIPTick();
  // What the sockets delivered is taken at once, not at the next poll: a
  // machine that waits for each answer would otherwise wait a poll interval
  // per telegram. The tick still runs only from the event loop.
  void TCPIPWecken();
  // The served connection has ended and all its bytes are taken.
  bool TCPIPVerbindungVorbei() const;
  void TCPIPVerbindungAbschliessen();
  bool TCPIPSendenMoeglich() const;
  void ProtokollFehlerMelden(const QString& Text);

  // CommPortDriverKermit.cpp
  bool KermitSendChar(quint8 Value);
  // NachWarten: a wait has just found bytes (LeseNachWarten).
  quint32 KermitEingangLesen(char16_t* Buffer, quint32 Count, bool NachWarten = false);
  void KermitEmpfangen(const char16_t* Daten, quint32 Anzahl, quint32 Fehler);
  int KermitPaketLaengeMax() const;
  int KermitPruefTyp(char16_t Selektor) const;
  void KermitSendBufferReset();
  void KermitFuellungZuruecksetzen();
  void KermitSendStart();
  bool KermitPaketSenden(char16_t Selektor, char16_t Typ, const char16_t* Daten, int Anzahl, int BlockNr);
  bool KermitPaketSenden(char16_t Selektor, char16_t Typ, const QString& Daten, int BlockNr);
  // The data field of a control packet fits a packet of the agreed length.
  bool KermitPaketPasst(char16_t Selektor, const QString& Daten) const;
  int KermitKodieren(char16_t Selektor, const char16_t* Daten, int Anzahl, char16_t* Ziel) const;
  void KermitLangePaketeVereinbaren(const QString& Init);
  bool KermitDatenPaketSenden();
  bool KermitPaketUnterwegsSchreiben();
  bool KermitPaketSchreiben(const char16_t* Paket, int Anzahl);
  void KermitLog(const QString& Art, const char16_t* Paket, int Anzahl);
  void KermitPaketAuswerten(const char16_t* Paket, int Anzahl);
  bool KermitPaketVollstaendig(char16_t c, const char16_t*& Paket, int& Anzahl);
  void KermitAntwortEmpfangen(const char16_t* Daten, quint32 Anzahl);
  // ErstWarten: on the serial port, wait for the reply and read it without a
  // status query (the send loop); otherwise read first, then wait (orders).
  void KermitAntwortenLesen(bool ErstWarten);
  void KermitSendeEreignisse();
  void KermitEmpfangsRunde();
  void KermitEmpfangsRundeLesen();
  void KermitDateiEndeNachholen();
  void KermitSendeFehler(const QString& Text, char16_t Selektor);
  // The line was hung up during a send: ends it with the system's reason,
  // without an E packet that no one would read.
  void KermitSendeAufgelegt();
  void KermitNegativeAntwort(TKermitSendStatus SendeZustand, char16_t Selektor);
  void KermitTimeoutPruefen(char16_t Selektor);
  void KermitOrderSchritt(char16_t Order, const QString& Data);
  void KermitPaketBehandeln(quint32 Fehler);
  void KermitEmpfangZuruecksetzen();
  void KermitEmpfangsEnde(quint32 Fehler);
  void KermitEchoSenden();
  void KermitEchoVerwerfen();
  // Selektor: the packet the E answers (its check type).
  void KermitEmpfangAblehnen(const QString& Grund, int BlockNr, quint32 Fehler, char16_t Selektor = u'E');
  // CommPortDriverLSV2.cpp
  bool LSV2SendChar(quint8 Value);
  bool LSV2DateiBlockSenden(const QString& Daten);
  void LSV2Empfangen(const char16_t* Daten, quint32 Anzahl, quint32 Fehler);
  void LSV2Zeichen(char16_t c, quint32 Fehler);
  void LSV2TelegrammAuswerten();
  void LSV2Verteile(quint32 Fehler);
  bool LSV2AntwortAbwarten(TLSV2TelegrammTyp Typ, const QString& Funktion);
  bool LSV2RohSenden(const QByteArray& Text);
  QByteArray LSV2BaueTelegramm(const QString& Funktion, const QString& Data) const;
  QString LSV2EmpfangAbbrechen();  // a stalled reception: resets it and gives the error text
  void LSV2VerbindungWeg();
  void LSV2LogEintrag(const QString& Art, const QString& Text);
  void LSV2LogBytes(const QString& Art, const QByteArray& Bytes);
  // CommPortDriverBLOCK.cpp
  bool BLOCKSendChar(quint8 Value);
  void BLOCKEmpfangen(const char16_t* Daten, quint32 Anzahl, quint32 Fehler);
  void BLOCKTelegrammAuswerten();
  bool BLOCKTelegrammSenden(const QString& Funktion, const QByteArray& Daten);
  bool BLOCKRohSenden(char16_t Zeichen);
  int BLOCKBCCZaehler = 0;                  // characters stored after ETB
  std::vector<char16_t> BLOCKEmpfangsDaten; // data of a received program line, as on the line

  // Properties
  TPortNumber FPort = pnCOM2;
  QString FPortName = QStringLiteral("\\\\.\\COM2");
  TBaudRate FBaudRate = br9600;
  quint32 FBaudRateValue = 9600;
  TDataBits FDataBits = db8BITS;
  TStopBits FStopBits = sb1BITS;
  TParity FParity = ptNONE;
  THwFlowControl FHwFlow = hfNONERTSON;
  TSwFlowControl FSwFlow = sfNONE;
  quint32 FInBufSize = 2048;
  quint32 FOutBufSize = 2048;
  qint16 FPacketSize = -1;
  qint32 FPacketTimeout = -1;
  TPacketMode FPacketMode = pmDiscard;
  quint16 FPollingDelay = 50;
  bool FEnableDTROnOpen = true;
  quint16 FOutputTimeout = 500;
  quint32 FInputTimeout = 200;
  bool FCkLineStatus = false;
  TProtokollMode FProtokollMode = pkmNone;
  TSchnittstType FSchnittstType = stCOMRS232;

  // Port and polling
  std::unique_ptr<PortSchnittstelle> FComPort;
  QTimer FPollTimer;
  QTimer FFortsetzung;  // single shot: the rest of a bounded tick
  QTimer FKermitEcho;   // single shot: the echo of a stray acknowledgement is due
  std::unique_ptr<QSocketNotifier> FLesbarMelder;  // armed by TickBeiEingang and LeerlaufMelder
  bool FMelderBleibt = false;  // this tick armed the notifier for the next one
  bool FWeckDurchMelder = false;  // the running tick was woken by the notifier
  bool FFlutFolge = false;  // the last plain tick saw a flood
  bool FLeitungGetrennt = false;  // reported since the last successful read
  qint64 FLetzteRunde = 0;  // tick of the last plain round that read until empty
  qint64 FLetzteDaten = 0;  // tick of the last plain round that brought bytes
  bool FLetzteRundeVoll = false;  // the last plain round had the size or rate of a flood
  bool FLetzteRundeLeer = false;  // the last plain round read nothing
  std::vector<char16_t> FWorkBuffer;  // receive work buffer, InBufSize elements
  std::vector<quint8> FByteBuffer;    // raw bytes of one read or write call
  std::vector<quint8> FLeseVorrat;    // the device's last load, handed out from FVorratPos
  quint32 FVorratPos = 0;
  quint32 FVorratEnde = 0;
  int FPausePolling = 0;
  bool FImTick = false;               // a tick is running; nested ticks return at once
  bool TCPIPTimerGestartet = false;
  TVerbindungsFolge FTCPIPFolge;      // what the sockets delivered, by connection
  std::function<void()> FTCPIPNachschub;  // fetches what a socket holds back, once there is room
  void TCPIPPlatzMelden();
  qint64 FPaketStart = 0;             // arrival of the current packet's first byte, 0 = none

  // Kermit engine state
  std::vector<char16_t> KermitInBuffer;  // packet assembly
  int KermitInBufferAktP = 0;            // characters assembled
  // What came in the same read behind the reply that ended a send or an order:
  // the other side's next packet, which the receive path takes first.
  std::u16string KermitEingangRest;
  // A Z was answered and its end (saving, showing) waits until the packet
  // behind it (B or the next F) is answered too: the sender then goes on
  // while the window saves. Never outlives the round that read the Z.
  bool KermitDateiEndeOffen = false;
  quint32 KermitDateiEndeFehler = 0;
  // A stray Y or N waits for its echo: reception rests meanwhile, and what
  // came behind it is kept for the round after the echo.
  bool KermitEchoOffen = false;
  char16_t KermitEchoTyp = u' ';
  int KermitEchoBlockNr = 0;
  std::u16string KermitEchoRest;
  // The receiver refused the announced file (KermitEmpfangsFehler holds why):
  // every packet of that exchange is answered with E until the next S or I.
  bool KermitEmpfangAbgelehnt = false;
  // The receiver refused the file in a data packet's acknowledgement: its
  // end goes as Z with "D", then B, and the send ends with this text.
  QString KermitDateiVerworfen;
  std::vector<char16_t> KermitOutBuffer;
  std::vector<char16_t> KermitSendBuffer;
  int KermitSendBufferAktP = 0;
  int KermitSendBufferCount = 0;
  int KermitSendBufferInitValue = 3;
  bool KermitSendBufferFull = false;
  // The data packet on the line, kept whole until it is acknowledged: the
  // caller fills the next one meanwhile, and a negative answer sends it again.
  std::vector<char16_t> KermitSendBufferUnterwegs;
  int KermitUnterwegsLaenge = 0;  // 0 = none awaits its acknowledgement
  std::vector<char16_t> KermitDataBuffer;  // decoded data, KermitBlockRecord.DataP
  int KermitBlockNummer = 0;
  int KermitSendBlockNummer = 0;
  int KermitRetryLimitSendAkt = 0;
  bool KermitReceiveDirectoryAktiv = false;
  int KermitLetzteBlockNummer = -1;  // sequence of the last packet taken in, -1 = none
  bool KermitTextAntwort = false;    // a server answers an order with a text transfer
  // Long packets: the longest the other side takes (0 = agreed nothing), and
  // whether its last S or I packet offered them.
  int KermitLangeSenden = 0;
  bool KermitPartnerLang = false;
  bool KermitLangAngeboten = false;  // our own S or I offered them
  // The send loop: the last wait for a reply found the port quiet, and when
  // the event loop ran last.
  bool KermitSendeLeerlauf = true;
  bool KermitGeradeGeschrieben = false;  // a packet went out since the last look for a reply
  qint64 KermitSendeEreignisseZuletzt = 0;

  // LSV2 and block engine state
  std::vector<char16_t> LSV2InBuffer;  // telegram assembly
  int LSV2InBufferAktP = 0;            // characters assembled
  std::vector<char16_t> LSV2SendBuffer;
  int LSV2SendBufferAktP = 0;
  std::vector<char16_t> LSV2OutBuffer;
  QString LSV2SendDateiString;
  int LSV2SendDateiStringAktP = 1;
  int LSV2RetryLimitSendAkt = 0;
  int LSV2RetryLimitEmpfAkt = 0;
  // Received characters not yet processed. A handler that sends from inside
  // the receive step reads further characters; they queue behind the rest of
  // the current chunk so that the order on the line is kept.
  std::vector<char16_t> LSV2Warteschlange;
  size_t LSV2WartePos = 0;
  int LSV2WarteTiefe = 0;                // answer waits running, nested ones included
  bool LSV2DLEOffen = false;             // serial: a DLE inside the telegram waits for its partner
  qint64 LSV2TCPVerwerfen = 0;           // TCP/IP: bytes of an oversized telegram still to skip
  bool LSV2LaengeGemeldet = false;       // TCP/IP: a refused length was reported; until a telegram is served
  std::vector<char16_t> LSV2DatenBuffer; // data of the last decoded telegram, DLE pairs undoubled

  // The user stopped the current send (OnSendeWarten said so); a protocol
  // file send clears it at its start.
  bool FSendeGestoppt = false;
  bool FProtokollAbbruchGesendet = false;  // the machine has been told of the stop
  bool FProtokollAbbruchLaeuft = false;    // the error telegram of a stop is on its way
  qint64 FProtokollAbbruchFrist = 0;       // ...and gets until this tick

  // Tick marks of the engines, 0 = not running.
  qint64 FirstTimeTimeoutSend = 0;
  qint64 FirstTimeTimeoutReceive = 0;
};
