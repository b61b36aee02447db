// Properties, life cycle, the serial port and the plain send and read calls.
#include "port/CommPortDriver.h"

#include "platform/Cp1252.h"
#include "platform/SystemFehler.h"
#include "platform/Uhr.h"

#include <QScopedValueRollback>
#include <QSocketNotifier>
#include <QtDebug>
#include <algorithm>
#include <cerrno>
#include <array>
#include <cstring>
#include <utility>
#include <exception>
#include <stdexcept>

namespace {
quint32 klemmePuffer(quint32 wert) {
  return std::clamp(wert, TCommPortDriver::kPufferMin, TCommPortDriver::kPufferMax);
}
} // namespace

TCommPortDriver::TCommPortDriver(QObject* AOwner)
    : QObject(AOwner),
      FPollTimer(this),
      FFortsetzung(this),
      FKermitEcho(this),
      FWorkBuffer(FInBufSize, 0),
      KermitInBuffer(kProtokollPufferZeichen, 0),
      KermitOutBuffer(kProtokollPufferZeichen, 0),
      KermitSendBuffer(kProtokollPufferZeichen, 0),
      KermitSendBufferUnterwegs(kProtokollPufferZeichen, 0),
      KermitDataBuffer(kProtokollPufferZeichen, 0),
      LSV2InBuffer(kProtokollPufferZeichen, 0),
      LSV2SendBuffer(kProtokollPufferZeichen, 0),
      LSV2OutBuffer(kProtokollPufferZeichen, 0) {
  // DataP points straight into the storage of KermitDataBuffer: resizing or reassigning that
  // buffer could leave the pointer dangling.
  KermitBlockRecord.DataP = KermitDataBuffer.data();
  FPollTimer.setTimerType(Qt::PreciseTimer);
  connect(&FPollTimer, &QTimer::timeout, this, &TCommPortDriver::TickAusEreignis);
  FFortsetzung.setSingleShot(true);
  connect(&FFortsetzung, &QTimer::timeout, this, &TCommPortDriver::TickAusEreignis);
  FKermitEcho.setSingleShot(true);
  FKermitEcho.setTimerType(Qt::PreciseTimer);
  connect(&FKermitEcho, &QTimer::timeout, this, &TCommPortDriver::KermitEchoSenden);
}

TCommPortDriver::~TCommPortDriver() { Disconnect(); }

void TCommPortDriver::TickAusEreignis() {
  // The event loop must not see an exception; the engines report through their error fields.
  try {
    TimerWndProc();
  } catch (const std::exception& e) {
    qWarning("TCommPortDriver: Ausnahme im Poll-Timer: %s", e.what());
  }
}

// Creates the notifier on first use and arms it. False means the port is closed or offers no
// descriptor, so the caller has to look again by timer.
bool TCommPortDriver::MelderScharf() {
  if (!FLesbarMelder && ComOffen() && FComPort->lesbarDeskriptor() >= 0) {
    FLesbarMelder = std::make_unique<QSocketNotifier>(FComPort->lesbarDeskriptor(), QSocketNotifier::Read);
    connect(FLesbarMelder.get(), &QSocketNotifier::activated, this, [this] {
      // Level-triggered: inside a tick (a handler's nested loop) or while
      // someone else reads, it would fire on every pass; the tick arms it again.
      if (FImTick || !IsPolling()) {
        FLesbarMelder->setEnabled(false);
        return;
      }
      // Marks this tick as woken by input and not by a timer; the old value comes back even if the
      // tick throws.
      QScopedValueRollback<bool> geweckt(FWeckDurchMelder, true);
      TickAusEreignis();
    });
  }
  if (!FLesbarMelder) return false;
  FLesbarMelder->setEnabled(true);
  return true;
}

// Arranges the next look at the input. The notifier covers bytes still in the port, an immediate
// further tick covers what it cannot report; both may be in force at once.
void TCommPortDriver::TickBeiEingang() {
  FMelderBleibt = true;
  // Bytes of the last load still wait in memory, where the notifier does not see them.
  if (VorratRest() > 0) TickFortsetzen();
  // A port without a descriptor: look again once events have run.
  if (!MelderScharf()) TickFortsetzen();
}

void TCommPortDriver::LeerlaufMelder() {
  // A Kermit sender's first packet is taken as it comes, as its later ones.
  if (FSchnittstType == stTCPIP || (FProtokollMode != pkmNone && FProtokollMode != pkmKermit) || FPacketSize > 0) return;
  // Reached only for a serial line without a packet size, in plain or Kermit mode. The other cases
  // stay with the rhythm of the poll timer.
  FMelderBleibt = MelderScharf();
}

void TCommPortDriver::LesbarMelderEntfernen() {
  // Before the descriptor closes: a notifier must not outlive it.
  FLesbarMelder.reset();
  FFlutFolge = false;
  FLetzteRundeVoll = false;
  FLetzteRundeLeer = false;
}

// --- properties ------------------------------------------------------------------

void TCommPortDriver::SetPort(TPortNumber Value) {
  if (Connected()) return;
  FPort = Value;
  // Port 3 becomes "\\.\COM3". With pnCustom the name set earlier stays.
  if (Value != pnCustom) FPortName = QString::asprintf("\\\\.\\COM%d", int(Value));
}

void TCommPortDriver::SetPortName(const QString& Value) {
  if (Connected()) return;
  FPortName = Value;
  FPort = pnCustom;
}

void TCommPortDriver::SetBaudRate(TBaudRate Value) {
  FBaudRate = Value;
  // brCustom has no entry to look up here, so the numeric rate set last stays in force.
  if (Value != brCustom) FBaudRateValue = kBaudTabelle[Value];
  EinstellungenGeaendert();
}

void TCommPortDriver::SetBaudRateValue(quint32 Value) {
  FBaudRate = brCustom;
  FBaudRateValue = Value;
  EinstellungenGeaendert();
}

void TCommPortDriver::SetDataBits(TDataBits Value) {
  FDataBits = Value;
  EinstellungenGeaendert();
}

void TCommPortDriver::SetStopBits(TStopBits Value) {
  FStopBits = Value;
  EinstellungenGeaendert();
}

void TCommPortDriver::SetParity(TParity Value) {
  FParity = Value;
  EinstellungenGeaendert();
}

void TCommPortDriver::SetHwFlow(THwFlowControl Value) {
  FHwFlow = Value;
  EinstellungenGeaendert();
}

void TCommPortDriver::SetSwFlow(TSwFlowControl Value) {
  FSwFlow = Value;
  EinstellungenGeaendert();
}

void TCommPortDriver::SetInBufSize(quint32 Value) {
  if (Connected()) return;
  quint32 groesse = klemmePuffer(Value);
  // A packet must fit the work buffer: the packet size wins.
  if (FPacketSize > 0 && quint32(FPacketSize) > groesse) groesse = klemmePuffer(quint32(FPacketSize));
  FInBufSize = groesse;
  // Refills the work buffer at its new size; pointers into the old one must not be kept. This is
  // one reason the size is fixed while connected.
  FWorkBuffer.assign(FInBufSize, 0);
  if (FPacketSize > 0 && quint32(FPacketSize) > FInBufSize) FPacketSize = qint16(FInBufSize);
}

void TCommPortDriver::SetOutBufSize(quint32 Value) {
  if (Connected()) return;
  FOutBufSize = klemmePuffer(Value);
}

void TCommPortDriver::SetPacketSize(qint16 Value) {
  // Zero and negative sizes all become -1, which switches packets off; the other methods test for
  // a size above 0.
  if (Value <= 0) {
    FPacketSize = -1;
    return;
  }
  // Stored before SetInBufSize is called, because that method reads it and may cut it. Without a
  // connection, 9000 ends as 8192 for both the buffer and the packet.
  FPacketSize = Value;
  if (quint32(Value) > FInBufSize) SetInBufSize(quint32(Value));
  // Above 8192, or while connected, the buffer cannot grow: never read past it.
  if (quint32(FPacketSize) > FInBufSize) FPacketSize = qint16(FInBufSize);
}

void TCommPortDriver::SetPacketTimeout(qint32 Value) {
  // Below 1 the time-out is off. One shorter than the polling delay could run out between two
  // ticks, so it is raised to the delay plus 40 percent: with a delay of 50 ms, 20 becomes 70.
  if (Value < 1)
    FPacketTimeout = -1;
  else if (Value < FPollingDelay)
    FPacketTimeout = FPollingDelay + FPollingDelay * 40 / 100;
  else
    FPacketTimeout = Value;
}

void TCommPortDriver::SetPollingDelay(quint16 Value) {
  Value = std::max(Value, kPollingDelayMin);
  if (Value == FPollingDelay) return;
  FPollingDelay = Value;
  // A running TCP/IP timer keeps its interval until the next ConnectTCPIP.
  if (ComOffen()) FPollTimer.start(FPollingDelay);
  // Checks the time-out against the new delay: 70 ms with a delay raised to 100 becomes 140. It is
  // not lowered again when the delay shrinks, and -1 stays off.
  SetPacketTimeout(FPacketTimeout);
}

quintptr TCommPortDriver::Handle() const {
  return ComOffen() ? quintptr(FComPort->handle()) : kHandleUngueltig;
}

// Adopts a foreign handle in place of the current port. Two values are special: kHandleVergessen
// gives the port up without closing it, kHandleUngueltig only disconnects. Unlike Connect,
// adopting applies no line settings and resets no protocol engine.
void TCommPortDriver::SetHandle(quintptr Value) {
  if (Value == Handle()) return;
  if (Value == kHandleVergessen) {
    if (ComOffen()) {
      // The serial port and TCP/IP share this timer, so it is stopped only when TCP/IP does not
      // need it. DisconnectTCPIP makes the opposite check.
      if (!TCPIPTimerGestartet) FPollTimer.stop();
      LesbarMelderEntfernen();
      // Has to come before the reset: a port object that still holds its handle may close it when
      // destroyed.
      FComPort->gibFrei();
      FComPort.reset();
    }
    return;
  }
  Disconnect();
  if (Value == kHandleUngueltig) return;
  auto port = ErzeugePort();
  // By now the former port is already closed, so a handle that is refused leaves the driver
  // disconnected.
  if (!port->uebernimm(qintptr(Value))) return;
  FComPort = std::move(port);
  FPollTimer.start(FPollingDelay);
}

// --- port ------------------------------------------------------------------------------

void TCommPortDriver::EinstellungenGeaendert() {
  // Applying the settings also flushes both buffers: changing even one property on an open port
  // discards the bytes waiting in either direction.
  if (ComOffen()) WendeEinstellungenAn();
}

bool TCommPortDriver::WendeEinstellungenAn() {
  if (!ComOffen()) return false;
  PortEinstellungen e;
  e.baud = FBaudRateValue;
  // The enumeration counts from 0 for five data bits, so the value 3 gives 8.
  e.datenBits = 5 + int(FDataBits);
  // Parity and stop bits are passed on by number: the driver's enumerations and those of
  // PortEinstellungen must keep the same order.
  e.paritaet = static_cast<PortEinstellungen::Paritaet>(FParity);
  e.stopBits = static_cast<PortEinstellungen::StopBits>(FStopBits);
  e.dtr = FEnableDTROnOpen;
  e.rts = FHwFlow == hfRTSCTS      ? PortEinstellungen::Rts::Handshake
          : FHwFlow == hfNONERTSON ? PortEinstellungen::Rts::An
                                   : PortEinstellungen::Rts::Aus;
  e.xonXoff = FSwFlow == sfXONXOFF;
  if (!FComPort->setzeEinstellungen(e)) return false;
  if (!FlushBuffers(true, true)) return false;
  return FComPort->setzePuffer(FInBufSize, FOutBufSize);
}

bool TCommPortDriver::Connect() {
  // Connecting again is no error: DTR is raised, and the settings, buffers and protocol engines
  // stay as they are.
  if (ComOffen()) {
    FComPort->setzeDtr(true);
    return true;
  }
  FPausePolling = 0;
  auto port = ErzeugePort();
  if (!port->oeffne(FPortName)) return false;
  // The port must be in place before the settings are applied, as WendeEinstellungenAn works on
  // FComPort. If that fails, Disconnect closes it again, so no half-configured port is left open.
  FComPort = std::move(port);
  FLeitungGetrennt = false;
  if (!WendeEinstellungenAn()) {
    Disconnect();
    return false;
  }
  // Reads and writes of the port never wait, which stands in for the 1 ms time-outs.
  FPollTimer.start(FPollingDelay);
  FComPort->setzeDtr(true);
  ResetKermit();
  ResetLSV2();
  LeerlaufMelder();
  return true;
}

void TCommPortDriver::Disconnect() {
  // A repeated call does nothing; the destructor and SetHandle rely on this and call without
  // checking.
  if (!ComOffen()) return;
  // DTR is dropped while the handle is still valid; after the close the line could no longer be
  // driven from here.
  FComPort->setzeDtr(false);
  if (!TCPIPTimerGestartet) FPollTimer.stop();
  LesbarMelderEntfernen();
  VorratVerwerfen();
  FComPort->schliesse();
  FComPort.reset();
  ResetKermit();
  ResetLSV2();
}

// Opens no connection itself: it starts the polling, while the OnTCPIP handlers supply the
// connection state and the sending. A second call changes nothing, so a running exchange is not
// reset.
void TCommPortDriver::ConnectTCPIP() {
  if (TCPIPTimerGestartet) return;
  FPausePolling = 0;
  FPollTimer.start(FPollingDelay);
  TCPIPTimerGestartet = true;
  FTCPIPFolge.clear();
  ResetKermit();
  ResetLSV2();
}

void TCommPortDriver::DisconnectTCPIP() {
  if (!TCPIPTimerGestartet) return;
  // An open serial port still needs the shared timer.
  if (!ComOffen()) FPollTimer.stop();
  TCPIPTimerGestartet = false;
  FTCPIPFolge.clear();
  ResetKermit();
  ResetLSV2();
}

bool TCommPortDriver::Connected() const { return ComOffen(); }

bool TCommPortDriver::ConnectedEx() const {
  if (FSchnittstType == stTCPIP) {
    // An ended connection's bytes are still read; then it is gone, whoever connected since.
    if (FTCPIPFolge.aeltesteBeendet()) return !TCPIPVerbindungVorbei();
    return OnTCPIPIfConnected ? OnTCPIPIfConnected() : false;
  }
  return Connected();
}

// A device that fails with EIO was hung up by the far end (a pseudo-terminal
// whose other side closed, an adapter pulled): told once, until bytes come again.
void TCommPortDriver::PruefeLeitungGetrennt() {
  if (!ComOffen() || FComPort->letzterFehler() != EIO) return;
  // The flag is set before the handler runs, so a further failure met inside the handler is not
  // told again. It is set without a handler too.
  if (!std::exchange(FLeitungGetrennt, true) && OnLeitungGetrennt) OnLeitungGetrennt(this);
}

// Reads the port's state, for a sender through ausgangsStatus. On failure s is all zero, which
// looks like an empty queue and no hold, so callers that must know the difference check the
// result. FLastCommError then keeps its old value.
bool TCommPortDriver::LeseStatus(PortStatus& s, bool fuerSender) {
  if (!ComOffen() || !(fuerSender ? FComPort->ausgangsStatus(s) : FComPort->status(s))) {
    PruefeLeitungGetrennt();
    s = {};
    return false;
  }
  FLastCommError = s.fehler;
  return true;
}

TLineStatusSet TCommPortDriver::GetLineStatus() {
  if (FSchnittstType == stTCPIP)
    return ConnectedEx() ? TLineStatusSet{lsCTS, lsDSR, lsRING, lsCD} : TLineStatusSet{};
  TLineStatusSet s;
  quint32 leitungen = 0;
  if (!ComOffen() || !FComPort->modemLeitungen(leitungen)) return s;
  if (leitungen & PortLeitung::Cts) s.insert(lsCTS);
  if (leitungen & PortLeitung::Dsr) s.insert(lsDSR);
  if (leitungen & PortLeitung::Ring) s.insert(lsRING);
  if (leitungen & PortLeitung::Dcd) s.insert(lsCD);
  return s;
}

QString TCommPortDriver::GetComErrorText(quint32 Error) {
  // Expects a single error bit. Several together match no case: 2 and 8 arrive as 10 and give an
  // empty text, so a caller has to split the bits first.
  switch (Error) {
  case 1: return QStringLiteral("Lese Buffer voll (Zeichen können verloren sein)");
  case 2: return QStringLiteral("Buffer überlauf, Zeichen verloren");
  case 4: return QStringLiteral("Parity Fehler (Zeichen können falsch sein)");
  case 8: return QStringLiteral("Framing Fehler (Anzahl Daten-Bits, Stop-Bits und Parity passen nicht zu einander)");
  case 16: return QStringLiteral("Unterbrechung erkannt");
  case 256: return QStringLiteral("Schreib Buffer voll (Zeichen können verloren sein)");
  case 512: return QStringLiteral("Parallelfehler Timeout");
  case 1024: return QStringLiteral("I/O Fehler");
  case 2048: return QStringLiteral("Parallelfehler");
  case 4096: return QStringLiteral("Parallelfehler Papier leer");
  case 32768: return QStringLiteral("Modus wird nicht unterstützt");
  default: return QString();
  }
}

TComStateFlags TCommPortDriver::GetComStateFlags() {
  PortStatus s;
  // An empty result can mean that nothing holds the line or that the status could not be read.
  if (!LeseStatus(s)) return {};
  return TComStateFlags::ausBits(s.halt);
}

bool TCommPortDriver::FlushBuffers(bool inBuf, bool outBuf) {
  if (!ComOffen()) return false;
  const bool ok = FComPort->leere(inBuf, outBuf);
  if (ok) FPaketStart = 0;
  // Input already loaded into memory goes as well, even if the port refused to flush; otherwise
  // old bytes would still be read afterwards.
  if (inBuf) VorratVerwerfen();
  return ok;
}

int TCommPortDriver::CountRX() {
  // Without a port the result is no real count, so ReadData checks ComOffen before it asks.
  if (!ComOffen()) return 65535;
  PortStatus s;
  LeseStatus(s);
  // Bytes already loaded into memory have left the port's own count and are added here; a reader
  // would otherwise miss them.
  return int(s.eingang + VorratRest());
}

int TCommPortDriver::OutFreeSpace() {
  if (!ComOffen()) return 65535;
  PortStatus s;
  LeseStatus(s);
  // Measured against the driver's own limit and not the device's room, so it becomes negative when
  // more than FOutBufSize is queued.
  return int(FOutBufSize) - int(s.ausgang);
}

void TCommPortDriver::ToggleDTR(bool onOff) {
  if (ComOffen()) FComPort->setzeDtr(onOff);
}

void TCommPortDriver::ToggleRTS(bool onOff) {
  if (ComOffen()) FComPort->setzeRts(onOff);
}

// --- sending ---------------------------------------------------------------------------

bool TCommPortDriver::SendeWartenWeiter(qint64& Zuletzt) {
  // The error telegram of a stopped send gets a moment only.
  if (FProtokollAbbruchLaeuft) return uhr().tickMs() < FProtokollAbbruchFrist;
  // With no handler there is nobody to ask, and the time limits of the calling loops end the wait.
  if (!OnSendeWarten) return true;
  const qint64 jetzt = uhr().tickMs();
  // The handler is asked once per interval at most, although the loops come here about every
  // millisecond. Zuletzt belongs to the caller, so each wait keeps its own rhythm.
  if (jetzt - Zuletzt < kSendeWarteTaktMs) return true;
  Zuletzt = jetzt;
  if (OnSendeWarten()) {
    // Lets later code tell a stop by the owner from a send that failed or ran out of time.
    FSendeGestoppt = true;
    return false;
  }
  // The events may close the port ("Trennen"); the far end may have hung up.
  return ComOffen() && !LeitungAufgelegt();
}

bool TCommPortDriver::LeitungAufgelegt() {
  return FSchnittstType != stTCPIP && ComOffen() && FComPort->aufgelegt();
}

QString TCommPortDriver::AufgelegtText() {
  return QStringLiteral("Leitung von der Gegenstelle getrennt (") + SystemFehlerText(EIO) + QStringLiteral(")!");
}

// Waits until haltBit is gone from st, refreshing st on the way. False means the send must end:
// the hold lasted longer than kHaltWarteMs, which is noted in FLastSendCancelFlags, or the wait
// was broken off. An unreadable status ends the wait with true, and the write that follows then
// meets the error itself.
bool TCommPortDriver::WarteHalt(quint32 haltBit, PortStatus& st) {
  const qint64 start = uhr().tickMs();
  qint64 ereignisse = start;
  while (st.halt & haltBit) {
    if (uhr().tickMs() - start > kHaltWarteMs) {
      FLastSendCancelFlags = TComStateFlags::ausBits(st.halt);
      return false;
    }
    uhr().schlafe(1);
    if (!SendeWartenWeiter(ereignisse)) return false;
    if (!LeseStatus(st)) break;
  }
  return true;
}

// Returns how many characters were taken, which can be fewer than DataSize. Each one carries a
// byte in its low eight bits. The call blocks, and OnSendeWarten may run events meanwhile, so the
// port can be gone when a wait returns.
quint32 TCommPortDriver::SendDataEx(const char16_t* DataPtr, quint32 DataSize, quint32 Timeout) {
  FLastSendCancelFlags = {};
  if (FSchnittstType == stTCPIP) {
    if (!TCPIPSendenMoeglich() || !OnTCPIPSendeString) return 0;
    QString text(qsizetype(DataSize), Qt::Uninitialized);
    auto* z = reinterpret_cast<char16_t*>(text.data());
    // The TCP/IP handler takes text, so each byte is turned into its Windows-1252 character first.
    for (quint32 i = 0; i < DataSize; ++i) z[i] = cp1252::zeichen(quint8(DataPtr[i]));
    const int n = OnTCPIPSendeString(text);
    return n > 0 ? quint32(n) : 0;
  }
  if (!ComOffen()) return 0;

  quint32 gesendet = 0;
  // The time-out counts from the last bytes taken, not from the start: with 1000 ms, a line that
  // takes a few bytes every 900 ms keeps the send going.
  qint64 fortschritt = uhr().tickMs();
  qint64 ereignisse = fortschritt;
  while (gesendet < DataSize) {
    PortStatus st;
    LeseStatus(st, true);
    // The driver's own limit decides: with 4096 allowed and 4000 queued, 96 bytes may go now and
    // the rest waits for later rounds.
    const qint64 frei = qint64(FOutBufSize) - qint64(st.ausgang);
    bool abgewiesen = false;
    if (frei > 0) {
      if (FCkLineStatus) {
        if (FSwFlow == sfXONXOFF && !WarteHalt(PortHalt::Xoff, st)) return gesendet;
        if (FHwFlow == hfRTSCTS && !WarteHalt(PortHalt::Cts, st)) return gesendet;
      }
      const quint32 anzahl = quint32(std::min<qint64>(frei, DataSize - gesendet));
      const qint64 n = SchreibeBytes(DataPtr + gesendet, anzahl);
      if (n > 0) {
        gesendet += quint32(n);
        fortschritt = uhr().tickMs();
        continue;
      }
      // A failed write (the line hung up, the device gone) will not take
      // anything later either.
      if (n < 0) break;
      abgewiesen = true;
    }
    if (uhr().tickMs() - fortschritt > qint64(Timeout)) {
      // The values in st are no longer needed; a successful read leaves the current error bits in
      // FLastCommError.
      LeseStatus(st);
      break;
    }
    // A hung-up line whose queue holds bytes no one reads: the write would
    // wait for its whole time-out. Without an owner to ask, asked here.
    if (!OnSendeWarten && LeitungAufgelegt()) break;
    // A device that refused the write wakes us as soon as it has room; our own
    // queue limit is only seen by asking again, so then the line gets its time.
    if (abgewiesen)
      FComPort->warteSchreibbar(1);
    else
      uhr().schlafe(1);
    if (!SendeWartenWeiter(ereignisse)) break;
  }
  return gesendet;
}

qint64 TCommPortDriver::SchreibeBytes(const char16_t* Daten, quint32 Anzahl) {
  FByteBuffer.resize(Anzahl);
  for (quint32 i = 0; i < Anzahl; ++i) FByteBuffer[i] = quint8(Daten[i]);
  const qint64 n = FComPort->schreibe(FByteBuffer.data(), Anzahl);
  // Taken directly after the write, before another port call can replace the error; a write that
  // succeeds resets it to 0.
  FLastWriteFileError = n < 0 ? quint32(FComPort->letzterFehler()) : 0;
  return n;
}

quint32 TCommPortDriver::SendData(const char16_t* DataPtr, quint32 DataSize) {
  return SendDataEx(DataPtr, DataSize, FOutputTimeout);
}

quint32 TCommPortDriver::SendeOhneStatus(const char16_t* DataPtr, quint32 DataSize) {
  // The status costs one to three system calls, as much as the write itself.
  const bool halten = FCkLineStatus && (FSwFlow == sfXONXOFF || FHwFlow == hfRTSCTS);
  // Whatever needs the status goes the full way: a hold to watch for, or more bytes than the
  // output limit allows. So do TCP/IP and a closed port, which SendData handles itself.
  if (FSchnittstType == stTCPIP || !ComOffen() || halten || DataSize > FOutBufSize) return SendData(DataPtr, DataSize);
  FLastSendCancelFlags = {};
  const qint64 n = SchreibeBytes(DataPtr, DataSize);
  if (n == qint64(DataSize)) return DataSize;
  const quint32 gesendet = n > 0 ? quint32(n) : 0;
  // SendData takes over the rest with its waits and time-out. If 60 of 100 bytes went out, it gets
  // the 40 from offset 60, and the sum is returned; after a failed write it gets all 100.
  return gesendet + SendData(DataPtr + gesendet, DataSize - gesendet);
}

quint32 TCommPortDriver::SendeBytes(const QByteArray& bytes) {
  const std::u16string zeichen = cp1252::alsLeitungsBytes(bytes);
  return SendData(zeichen.data(), quint32(zeichen.size()));
}

bool TCommPortDriver::SendByte(quint8 Value) {
  const char16_t c = Value;
  return SendData(&c, 1) == 1;
}

bool TCommPortDriver::SendString(const QString& s) {
  // The comparison relies on the encoding giving exactly one byte for each UTF-16 unit of s.
  return SendeBytes(cp1252::encode(s)) == quint32(s.size());
}

bool TCommPortDriver::SendZString(const char* s) {
  // A null pointer counts as an empty text, and sending nothing counts as success.
  const QByteArray bytes(s ? s : "");
  return SendeBytes(bytes) == quint32(bytes.size());
}

bool TCommPortDriver::SendChar(QChar Value) {
  if (FProtokollMode == pkmNone) {
    const char16_t c = cp1252::byteOder(Value.unicode());
    return SendData(&c, 1) == 1;
  }
  // The protocols take the character as a byte; one the line cannot carry is a range error.
  const int b = cp1252::byteVon(Value.unicode());
  if (b < 0) throw std::out_of_range("Fehler bei Bereichsprüfung");
  switch (FProtokollMode) {
  case pkmKermit: return KermitSendChar(quint8(b));
  case pkmLSV2_H: return LSV2SendChar(quint8(b));
  case pkmBLOCK_H: return BLOCKSendChar(quint8(b));
  case pkmNone: break;
  }
  return false;
}

// --- reading ---------------------------------------------------------------------------

quint32 TCommPortDriver::ReadData(char16_t* DataPtr, quint32 MaxDataSize) {
  if (FSchnittstType == stTCPIP || !ComOffen()) return 0;
  // Polling rests until the method returns, so that a tick does not take the bytes this loop is
  // waiting for.
  TPollingPause pause(*this);
  quint32 gelesen = 0;
  qint64 fortschritt = uhr().tickMs();
  while (MaxDataSize > 0 && ComOffen()) {
    // Asks for what is there and reads no more than that, so the read itself does not have to
    // wait.
    const int wartend = CountRX();
    const quint32 n = wartend > 0 ? LeseDaten(DataPtr, std::min(quint32(wartend), MaxDataSize)) : 0;
    if (n > 0) {
      gelesen += n;
      DataPtr += n;
      MaxDataSize -= n;
      fortschritt = uhr().tickMs();
      continue;
    }
    // The limit restarts with each piece received. When it runs out, the bytes read so far stay in
    // the caller's buffer and are counted in the result, so a short read is not lost.
    if (uhr().tickMs() - fortschritt > qint64(FInputTimeout)) break;
    uhr().schlafe(1);
  }
  return gelesen;
}

bool TCommPortDriver::ReadByte(quint8& Value) {
  char16_t c = 0;
  // Without a byte Value keeps what it held, so the result must be checked before it is used.
  if (ReadData(&c, 1) != 1) return false;
  Value = quint8(c);
  return true;
}

bool TCommPortDriver::ReadChar(QChar& Value) {
  char16_t c = 0;
  if (ReadData(&c, 1) != 1) return false;
  Value = QChar(cp1252::zeichen(quint8(c)));
  return true;
}
