// The poll timer: what has arrived is read and handed by protocol mode to an
// engine or, in plain mode, to the owner. Everything runs in the GUI thread.
#include "port/CommPortDriver.h"

#include "platform/Cp1252.h"
#include "platform/Uhr.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <utility>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Ticks running across all drivers, and the work put off until they are done.
int g_tickTiefe = 0;
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> g_nachDemTick;
bool g_nachDemTickGeplant = false;

void NachDemTickAusfuehren() {
  g_nachDemTickGeplant = false;
  // A tick that runs now (this came through its nested loop) plans it again when it ends.
  // Work may put off further work; it runs in the same round.
  while (!g_nachDemTick.empty() && g_tickTiefe == 0) {
    auto [ziel, arbeit] = std::move(g_nachDemTick.front());
    g_nachDemTick.erase(g_nachDemTick.begin());
    if (ziel) arbeit();
  }
}

class TickZaehler {
public:
  TickZaehler() { ++g_tickTiefe; }
  ~TickZaehler() {
    if (--g_tickTiefe > 0 || g_nachDemTick.empty() || g_nachDemTickGeplant) return;
    // Not here: this still runs inside the poll timer's event, and Qt fires no
    // timer again while its event is handled, so a box opened now would stop
    // the port until it closes. The event loop runs it as an event of its own.
    g_nachDemTickGeplant = true;
    QTimer::singleShot(0, [] { NachDemTickAusfuehren(); });
  }
  TickZaehler(const TickZaehler&) = delete;
  TickZaehler& operator=(const TickZaehler&) = delete;
};

} // namespace

bool TCommPortDriver::TickLaeuft() { return g_tickTiefe > 0; }

void TCommPortDriver::NachDemTick(QObject* Ziel, std::function<void()> Arbeit) {
  if (g_tickTiefe == 0) {
    Arbeit();
    return;
  }
  g_nachDemTick.emplace_back(QPointer<QObject>(Ziel), std::move(Arbeit));
}

quint32 TCommPortDriver::LeseDaten(char16_t* Buffer, quint32 Count) {
  if (Count == 0) return 0;
  if (FSchnittstType == stTCPIP) {
    if (TCPIPReadFileInBufferString.isEmpty()) FTCPIPFolge.nachschub(TCPIPReadFileInBufferString);
    const quint32 n = quint32(TCPIPReadFileInBufferString.nimm(Buffer, Count));
    TCPIPPlatzMelden();
    return n;
  }
  PortStatus st;
  if (!LeseStatus(st)) return 0;
  return LeseOhneStatus(Buffer, std::min(Count, st.eingang + VorratRest()));
}

quint32 TCommPortDriver::LeseOhneStatus(char16_t* Buffer, quint32 Count) {
  if (Count == 0 || !ComOffen()) return 0;
  const quint32 ausVorrat = NimmAusVorrat(Buffer, Count);
  if (ausVorrat == Count) return Count;
  Count -= ausVorrat;
  FByteBuffer.resize(Count);
  const qint64 gelesen = FComPort->lese(FByteBuffer.data(), Count);
  if (gelesen <= 0) return ausVorrat;
  std::copy(FByteBuffer.begin(), FByteBuffer.begin() + gelesen, Buffer + ausVorrat);
  return ausVorrat + quint32(gelesen);
}

quint32 TCommPortDriver::LeseNachWarten(char16_t* Buffer, quint32 Count) {
  if (FSchnittstType == stTCPIP) return LeseDaten(Buffer, Count);
  const quint32 n = LeseOhneStatus(Buffer, Count);
  if (ComOffen()) FLastCommError = FComPort->eingangsFehler();
  return n;
}

bool TCommPortDriver::VorratFuellen() {
  VorratVerwerfen();
  if (!ComOffen()) return false;
  FLeseVorrat.resize(std::max(kLeseVorratBytes, FInBufSize));
  const qint64 gelesen = FComPort->lese(FLeseVorrat.data(), qint64(FLeseVorrat.size()));
  if (gelesen < 0) PruefeLeitungGetrennt();
  if (gelesen <= 0) return false;
  FLeitungGetrennt = false;
  FVorratEnde = quint32(gelesen);
  return true;
}

quint32 TCommPortDriver::NimmAusVorrat(char16_t* Buffer, quint32 Count) {
  const quint32 n = std::min(Count, VorratRest());
  const quint8* von = FLeseVorrat.data() + FVorratPos;
  std::copy(von, von + n, Buffer);
  FVorratPos += n;
  if (FVorratPos == FVorratEnde) VorratVerwerfen();
  return n;
}

// --- TCP/IP connections ------------------------------------------------------------------

void TCommPortDriver::TCPIPVerbindungBeginnt() { FTCPIPFolge.beginnt(); }
void TCommPortDriver::TCPIPDatenEingang(const QByteArray& Bytes) {
  FTCPIPFolge.daten(Bytes);
  TCPIPWecken();
}

void TCommPortDriver::TCPIPPlatzMelden() {
  if (!FTCPIPNachschub || TCPIPAusstehend() > kTCPIPEingangMax / 2) return;
  const auto holen = std::move(FTCPIPNachschub);
  FTCPIPNachschub = nullptr;
  holen();
}

void TCommPortDriver::TCPIPVerbindungEndet() {
  FTCPIPFolge.endet();
  TCPIPWecken();
}

void TCommPortDriver::TCPIPWecken() {
  // Inside a tick the tick itself looks again when it ends; while someone else
  // reads, nothing is taken anyway.
  if (FSchnittstType == stTCPIP && FPollTimer.isActive() && !FImTick && IsPolling()) TickFortsetzen();
}

qsizetype TCommPortDriver::TCPIPAusstehend() const {
  return TCPIPReadFileInBufferString.length() + FTCPIPFolge.umfang();
}

bool TCommPortDriver::TCPIPVerbindungVorbei() const {
  return FTCPIPFolge.aeltesteBeendet() && FTCPIPFolge.aeltesteWartend() == 0 && TCPIPReadFileInBufferString.isEmpty();
}

bool TCommPortDriver::TCPIPSendenMoeglich() const {
  // Answers of an ended connection must not reach whoever connected since.
  if (FTCPIPFolge.aeltesteBeendet()) return false;
  return OnTCPIPIfConnected ? OnTCPIPIfConnected() : false;
}

void TCommPortDriver::TCPIPVerbindungAbschliessen() {
  FTCPIPFolge.entferneAelteste();
  TCPIPReadFileInBufferString.clear();
  // Nothing of the ended connection reaches the next one.
  LSV2VerbindungWeg();
  TLSV2BlockRecord& r = LSV2BlockRecord;
  r.T_Kontrolle.clear();
  r.NochDatenErwartet = false;
  r.TelegrammTyp = lt_Unbekannt;
  r.TelegrammFunktion.clear();
  r.DNCModusAktiv = false;
  r.DNCModusWartenEnde = false;
  LSV2Warteschlange.clear();
  LSV2WartePos = 0;
  LSV2DLEOffen = false;
  LSV2RetryLimitEmpfAkt = 0;
  BLOCKBCCZaehler = 0;
  BLOCKEmpfangsDaten.clear();
  FLSV2ReciveError.clear();
  FLSV2SendError.clear();
  KermitInBufferAktP = 0;
  KermitEingangRest.clear();
  KermitEmpfangZuruecksetzen();
  FKermitEmpfangsFehler.clear();
  FirstTimeTimeoutReceive = 0;
  if (OnTCPIPVerbindungsEnde) OnTCPIPVerbindungsEnde(this);
}

void TCommPortDriver::ProtokollFehlerMelden(const QString& Text) {
  if (OnProtokollFehler) OnProtokollFehler(this, Text);
}

void TCommPortDriver::TCPIPTick() {
  for (;;) {
    const qsizetype vorher = TCPIPReadFileInBufferString.length() + FTCPIPFolge.aeltesteWartend();
    if (ConnectedEx()) {
      EmpfangVerteilen();
    } else if (!FTCPIPFolge.aeltesteBeendet()) {
      // No connection at all.
      if (FProtokollMode == pkmLSV2_H) LSV2VerbindungWeg();
      return;
    }
    if (!FTCPIPFolge.aeltesteBeendet()) return;
    // An ended connection: first the rest of its bytes, then its end.
    const qsizetype nachher = TCPIPReadFileInBufferString.length() + FTCPIPFolge.aeltesteWartend();
    if (nachher > 0) {
      if (nachher < vorher && IsPolling()) continue;
      return;  // the engine takes nothing now (a send of its own reads): later
    }
    TCPIPVerbindungAbschliessen();
    if (FTCPIPFolge.leer()) return;
  }
}

void TCommPortDriver::TimerWndProc() {
  // A handler that processes events would otherwise get the next chunk, read
  // into the same buffer, before it has finished with this one.
  if (FImTick || !IsPolling()) return;
  if (FSchnittstType != stTCPIP && !ConnectedEx()) {
    if (FProtokollMode == pkmLSV2_H) LSV2VerbindungWeg();
    return;
  }
  TickZaehler zaehler;
  QScopedValueRollback<bool> imTick(FImTick, true);
  // A notifier left on from tick to tick costs nothing; switching it costs a
  // wake-up of the event loop per round of a flood.
  FMelderBleibt = false;
  if (FSchnittstType == stTCPIP) {
    const qsizetype vorher = TCPIPAusstehend();
    TCPIPTick();
    // What came during the tick (a handler's nested loop), or what the tick
    // took only in part, follows at once; a tick that could take nothing
    // (a send of its own reads) leaves it to the poll timer.
    const qsizetype nachher = TCPIPAusstehend();
    if (nachher > 0 && nachher != vorher && IsPolling()) TickFortsetzen();
  } else {
    EmpfangVerteilen();
  }
  if (!FMelderBleibt && FLesbarMelder) FLesbarMelder->setEnabled(false);
}

void TCommPortDriver::EmpfangVerteilen() {
  switch (FProtokollMode) {
  case pkmKermit:
    // While a send runs, the send loop reads the replies itself; while a
    // stray acknowledgement waits for its echo, the line holds what follows.
    if (KermitSendStatus == kssNoStatus && !KermitEchoOffen) KermitEmpfangsRunde();
    break;
  case pkmLSV2_H:
    ProtokollEmpfang([this](const char16_t* d, quint32 a, quint32 f) { LSV2Empfangen(d, a, f); },
                     LSV2InBufferAktP, kLSV2NachwarteMs);
    PruefeEmpfangsTimeout(false);
    break;
  case pkmBLOCK_H:
    ProtokollEmpfang([this](const char16_t* d, quint32 a, quint32 f) { BLOCKEmpfangen(d, a, f); },
                     LSV2InBufferAktP, kBLOCKNachwarteMs);
    PruefeEmpfangsTimeout(true);
    break;
  case pkmNone:
    if (FSchnittstType == stTCPIP && OnTCPIPDatenEmpfangen) {
      // Everything the connection has delivered goes to the owner at once.
      if (TCPIPReadFileInBufferString.isEmpty()) FTCPIPFolge.nachschub(TCPIPReadFileInBufferString);
      const QByteArray daten = TCPIPReadFileInBufferString.nimmAlles();
      TCPIPPlatzMelden();
      if (!daten.isEmpty()) OnTCPIPDatenEmpfangen(cp1252::decode(daten));
    } else if (FPacketSize > 0) {
      PaketModus();
    } else {
      LeseBisLeer();
    }
    break;
  }
}

void TCommPortDriver::LeseBisLeer() {
  // One block of InBufSize per tick is slower than a fast line: each tick reads
  // until the port is empty, block by block as the owner expects them, within
  // a bound that keeps the window responsive under a flood.
  // A pseudo-terminal holds only about 4 KB and counts what its peer has not
  // passed on yet as nothing: after a tick that saw a flood the next one comes
  // when the port has bytes again, or a flood runs at 4 KB per poll interval.
  const qint64 frist = uhr().tickMs() + kLeseBudgetMs;
  const quint32 schwelle = std::min<quint32>(FInBufSize, kFlutZeichen);
  const bool folge = std::exchange(FFlutFolge, false);
  quint32 gelesen = 0;
  // A serial port: the line errors once per round, then reads until the
  // device has nothing more (the descriptor does not block).
  const bool seriell = FSchnittstType != stTCPIP;
  PortStatus st;
  if (seriell && !LeseStatus(st)) return;
  quint32 fehler = FLastCommError;
  for (int block = 0; block < kLeseBloeckeMax; ++block) {
    // A tty hands out at most one load (about 4 KB) per read whatever the
    // size asked for: one read per load, then the blocks from memory.
    if (seriell && VorratRest() == 0 && !VorratFuellen()) break;
    const quint32 n = seriell ? NimmAusVorrat(FWorkBuffer.data(), FInBufSize) : LeseDaten(FWorkBuffer.data(), FInBufSize);
    if (n == 0) break;
    gelesen += n;
    if (!seriell) fehler = FLastCommError;
    if (OnReceiveData) OnReceiveData(this, FWorkBuffer.data(), n, std::exchange(fehler, 0));
    // The handler may have closed the port or switched the mode.
    if (!IsPolling() || !ConnectedEx() || FProtokollMode != pkmNone || FPacketSize > 0) return;
    if (uhr().tickMs() > frist) {
      FFlutFolge = true;
      TickFortsetzen();
      return;
    }
  }
  if (FSchnittstType == stTCPIP) return;
  // A round that is small only because it came right after the last one is
  // still a flood: the rate counts, with the clock's millisecond as its step.
  const qint64 jetzt = uhr().tickMs();
  const qint64 seitLetzter = std::max<qint64>(1, jetzt - std::exchange(FLetzteRunde, jetzt));
  const bool voll = gelesen >= schwelle || (folge && gelesen >= kFlutZeichenJeMs * seitLetzter);
  const bool vorigeVoll = std::exchange(FLetzteRundeVoll, voll);
  const bool vorigeLeer = std::exchange(FLetzteRundeLeer, gelesen == 0);
  if (gelesen > 0) FLetzteDaten = jetzt;
  // One small round after a full one is the peer not scheduled in time under
  // load, not the end of the flood; the port wakes the next tick.
  if (voll || (folge && vorigeVoll)) {
    FFlutFolge = true;
    TickBeiEingang();
  } else if (gelesen > 0) {
    // A flood that slowed down, a line at its own pace, or the small first
    // piece a busy machine hands over: a short look later, so that a slow
    // line still arrives in chunks worth a tick, and the rest is followed.
    FFlutFolge = true;
    FFortsetzung.start(kFlutNachlaufMs);
  } else if (folge && !vorigeLeer && jetzt - FLetzteDaten < FPollingDelay) {
    // A flood that paused: its next bytes wake the tick until a poll interval
    // without any has passed, instead of waiting for the poll timer. A second
    // empty wake in a row (a hung-up device stays readable) ends it.
    FFlutFolge = true;
    TickBeiEingang();
  } else if (gelesen == 0 && !FWeckDurchMelder) {
    // Only a tick that did not come through the notifier arms it: a device
    // that reports readiness without bytes would keep the loop awake.
    LeerlaufMelder();
  }
}

bool TCommPortDriver::WarteAufEingang(int ms) {
  if (VorratRest() > 0) return true;
  if (FSchnittstType == stTCPIP || !ComOffen()) {
    uhr().schlafe(ms);
    return FSchnittstType == stTCPIP && !TCPIPReadFileInBufferString.isEmpty();
  }
  return FComPort->warteLesbar(ms);
}

void TCommPortDriver::LiefereStueckweise(const EmpfangsSchritt& schritt, const int& belegt,
                                         const char16_t* daten, quint32 anzahl, quint32 fehler) {
  // An engine drops a chunk that would overflow its assembly buffer. Handing it
  // only what still fits keeps the telegrams of a large chunk; only a telegram
  // that is itself too long is lost.
  while (anzahl > 0) {
    const int frei = kProtokollPufferZeichen - belegt;
    const quint32 stueck = frei > 0 ? std::min(anzahl, quint32(frei)) : 1;
    schritt(daten, stueck, fehler);
    daten += stueck;
    anzahl -= stueck;
  }
}

void TCommPortDriver::ProtokollEmpfang(const EmpfangsSchritt& schritt, const int& belegt, int nachwarteMs) {
  quint32 n = LeseDaten(FWorkBuffer.data(), FInBufSize);
  if (n == 0) return;
  TPollingPause pause(*this);
  do {
    LiefereStueckweise(schritt, belegt, FWorkBuffer.data(), n, FLastCommError);
    n = 0;
    if (LSV2BlockRecord.NochDatenErwartet) {
      // The rest of the telegram is on its way; wait for it here so that it
      // is decoded as one, while socket events keep feeding the buffer.
      const qint64 frist = uhr().tickMs() + nachwarteMs;
      for (;;) {
        QCoreApplication::processEvents();
        n = LeseDaten(FWorkBuffer.data(), FInBufSize);
        // After a close nothing more comes.
        if (n > 0 || uhr().tickMs() > frist || (FSchnittstType == stTCPIP && TCPIPVerbindungVorbei())) break;
        uhr().schlafe(kLeerlaufSchlafMs);
      }
      LSV2BlockRecord.NochDatenErwartet = false;
    }
  } while (n > 0);
}

void TCommPortDriver::PruefeEmpfangsTimeout(bool block) {
  if (FirstTimeTimeoutReceive == 0 || uhr().tickMs() - FirstTimeTimeoutReceive <= LSV2TimeoutReceive) return;
  const QString text = block ? QStringLiteral("Block Empfangen Timeout") : LSV2EmpfangAbbrechen();
  LSV2BlockRecord.LSV2EmpfPhase = leRuhephase;
  LSV2RetryLimitEmpfAkt = 0;
  FirstTimeTimeoutReceive = 0;
  FProtokollDateiname.clear();
  LSV2LogEintrag(QStringLiteral("Empfangen   : "), text);
  FLSV2ReciveError = text;
  if (block && OnBLOCKOrder) {
    QString fehler;  // not used: there is nobody to answer
    OnBLOCKOrder(this, QStringLiteral("F"), text, fehler);
  } else if (!block) {
    ProtokollFehlerMelden(text);
  }
}

void TCommPortDriver::PaketModus() {
  if (!ComOffen()) return;  // packets come from the serial port only
  PortStatus st;
  if (!LeseStatus(st)) return;
  quint32 wartend = st.eingang + VorratRest();
  const quint32 groesse = quint32(FPacketSize);
  const qint64 jetzt = uhr().tickMs();

  if (wartend < groesse) {
    if (FPacketTimeout > 0 && FPaketStart != 0 && jetzt - FPaketStart > FPacketTimeout) {
      const quint32 n = LeseDaten(FWorkBuffer.data(), wartend);
      if (FPacketMode == pmPass && n > 0 && OnReceivePacket) OnReceivePacket(this, FWorkBuffer.data(), n);
      FPaketStart = 0;
    } else if (wartend > 0 && FPaketStart == 0) {
      FPaketStart = jetzt;
    }
    return;
  }

  // The rate of the enumerated setting; a custom rate uses its value.
  const quint32 rate = FBaudRate == brCustom ? FBaudRateValue : kBaudTabelle[FBaudRate];
  const qint64 paketMs = rate >= 10 ? qint64(std::llround(double(groesse) / (rate / 10.0) * 1000.0)) : 0;
  // Packets that arrived whole between two ticks have no start yet: count from now.
  if (FPaketStart == 0) FPaketStart = jetzt;
  do {
    const quint32 n = LeseDaten(FWorkBuffer.data(), groesse);
    if (n > 0 && OnReceivePacket) OnReceivePacket(this, FWorkBuffer.data(), n);
    FPaketStart += paketMs;
    wartend -= groesse;
    if (wartend == 0) FPaketStart = 0;
  } while (wartend >= groesse && ComOffen());
}
