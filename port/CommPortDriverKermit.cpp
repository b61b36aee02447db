// Kermit engine of the port driver: sending a file or a listing (SendChar and
// HandleKermitSend), client orders to a Kermit server (KermitSendOrder) and the
// receive step that the poll timer feeds (KermitEmpfangen), which also hands
// server orders of the machine to the owner.
//
// Nothing is negotiated but long packets: both sides must be set up alike,
// and the parameters the other side sends are only compared. Data packets are
// at most 94 long and there is one packet in flight (window size 1); a control
// packet whose name or order does not fit goes as a long packet where both
// sides offered them, and is refused with an E packet otherwise, never cut.
#include "port/CommPortDriver.h"

#include "common/Mil_VAR.h"
#include "platform/Cp1252.h"
#include "platform/Uhr.h"
#include "port/KermitPaket.h"
#include "port/SendeWarten.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <algorithm>
#include <array>

#include <poll.h>

using kermit::tochar;

namespace {

// Labels that prefix the send errors, in the order of TKermitSendStatus.
const std::array<const char*, 17> kLabel = {
    "",
    "Init: ",
    "Dateiname: ",
    "Dateiattribut: ",
    "Daten: ",
    "Dateiende: ",
    "Uebertragungsende: ",
    "Init-Antwort: ",
    "Dateiname-Antwort: ",
    "Daten-Antwort: ",
    "Dateiende-Antwort: ",
    "Dateiattribut-Antwort: ",
    "Uebertragungsende-Antwort: ",
    "Anforderung: ",
    "Anforderung-Antwort: ",
    "Verzeichnis: ",
    "Verzeichnis-Antwort: "};

QString label(TKermitSendStatus s) { return QString::fromLatin1(kLabel[size_t(s)]); }

const QString kSendeArt = QStringLiteral("Sende       : ");
const QString kEmpfangArt = QStringLiteral("Empfange    : ");

constexpr int kAssemblyGrenze = 1025;      // characters; an assembly that would reach it is dropped
constexpr int kStrayQuittungWarteMs = 500;  // before a stray Y or N is echoed

// Line bytes to program text.
QString alsText(const char16_t* p, int n) {
  QString t(n, Qt::Uninitialized);
  auto* z = reinterpret_cast<char16_t*>(t.data());
  for (int i = 0; i < n; ++i) z[i] = cp1252::zeichen(quint8(p[i]));
  return t;
}

// Program text to line bytes, each in one character of the result.
QString alsBytes(const QString& text) {
  QString b(text.size(), Qt::Uninitialized);
  auto* z = reinterpret_cast<char16_t*>(b.data());
  for (qsizetype i = 0; i < text.size(); ++i) z[i] = cp1252::byteOder(text[i].unicode());
  return b;
}

const char16_t* zeichen(const QString& s) { return reinterpret_cast<const char16_t*>(s.constData()); }

// True when the descriptor reports nothing: no bytes, no hang-up, no error.
bool ohneEreignis(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 0;
}

bool istRunZustand(TKermitSendStatus s) {
  switch (s) {
  case kssInitRun: case kssFilenameRun: case kssDataRun: case kssDateiendeRun: case kssFileAttribRun:
  case kssUebertragungsendeRun: case kssVerzeichnisRun: return true;
  default: return false;
  }
}

} // namespace

// --- reset, packet size, checks --------------------------------------------------------

int TCommPortDriver::KermitPaketLaengeMax() const {
  return std::clamp(KermitPacketSizeSend, kermit::kMinPaketLaenge, kermit::kMaxPaketLaenge);
}

int TCommPortDriver::KermitPruefTyp(char16_t Selektor) const {
  switch (Selektor) {
  case u'S': case u'I': case u'R': case u'G': return 1;
  default: return int(KermitBlockCheck) + 1;
  }
}

void TCommPortDriver::KermitFuellungZuruecksetzen() {
  KermitSendBufferInitValue = 2 + kermit::pruefLaenge(int(KermitBlockCheck) + 1);
  KermitSendBufferAktP = 4;  // data starts at the fifth character
  KermitSendBufferCount = KermitSendBufferInitValue;
  KermitSendBufferFull = false;
}

void TCommPortDriver::KermitSendBufferReset() {
  KermitFuellungZuruecksetzen();
  KermitUnterwegsLaenge = 0;
}

void TCommPortDriver::ResetKermit() {
  TCPIPReadFileInBufferString.clear();
  KermitEingangRest.clear();
  KermitSendBufferReset();
  KermitSendStatus = kssNoStatus;
  KermitInBufferAktP = 0;
  FKermitDateiEnde = false;
  FProtokollUebertragungsEnde = false;
  FKermitSendDateiende = false;
  FKermitSendUebertragungsEnde = false;
  FKermitSendDateiendeFinished = false;
  FKermitSendUebertragungsendeFinished = false;
  FKermitSendError.clear();
  FKermitEmpfangsFehler.clear();
  FProtokollSendDateiname.clear();
  FKermitSendVerzeichnisname.clear();
  FProtokollDateiname.clear();
  FKermitAttrib.clear();
  FKermitDirectory.clear();
  FKermitInit.clear();
  KermitEchoVerwerfen();
  KermitEmpfangAbgelehnt = false;
  KermitDateiVerworfen.clear();
  FKermitSendAttrib = QStringLiteral("!!0");
  KermitBlockNummer = 0;
  KermitLetzteBlockNummer = -1;
  KermitSendBlockNummer = 0;
  KermitBlockRecord.TYP = u' ';
  KermitRetryLimitSendAkt = 0;
  KermitReceiveDirectoryAktiv = false;
  KermitTextAntwort = false;
  KermitLangeSenden = 0;
  KermitLangAngeboten = false;
  FirstTimeTimeoutSend = 0;
  FirstTimeTimeoutReceive = 0;
  const char16_t init[] = {tochar(KermitPaketLaengeMax()),
                           tochar(KermitTimeoutSend / 1000),
                           tochar(KermitPaddingCountSend),
                           char16_t((KermitPaddingValueSend + 64) & 0xFF),
                           tochar(KermitEndBlockSend),
                           char16_t(KermitCtrlZeichen),
                           u'Y',
                           char16_t(u'1' + int(KermitBlockCheck)),
                           char16_t(KermitWdhlZeichen)};
  FKermitSendInit = QString::fromUtf16(init, std::size(init));
}

// --- writing packets ---------------------------------------------------------------------

void TCommPortDriver::KermitLog(const QString& Art, const char16_t* Paket, int Anzahl) {
  if (KermitLogfileActive && OnKermitLogfile) OnKermitLogfile(this, Art, Paket, quint32(Anzahl));
}

bool TCommPortDriver::KermitPaketSchreiben(const char16_t* Paket, int Anzahl) {
  KermitGeradeGeschrieben = true;
  // One packet in flight: each goes out after the other side's packet, which
  // came after our last one had left, so the queue is empty.
  const bool ok = SendeOhneStatus(Paket, quint32(Anzahl)) == quint32(Anzahl);
  KermitLog(kSendeArt, Paket, Anzahl);
  return ok;
}

int TCommPortDriver::KermitKodieren(char16_t Selektor, const char16_t* Daten, int Anzahl, char16_t* Ziel) const {
  // Init data goes as it is; the quote and repeat characters count as data
  // only in the packets whose data the other side decodes with repeats.
  const bool roh = Selektor == u'S' || Selektor == u'I';
  const bool vollstaendig = Selektor == u'D' || Selektor == u'F' || Selektor == u'G' || Selektor == u'R';
  int n = 0;
  for (int i = 0; i < Anzahl; ++i) {
    char16_t kodiert[2];
    const int k = roh ? (kodiert[0] = Daten[i], 1)
                      : kermit::kodiere(quint8(Daten[i]), KermitCtrlZeichen, KermitWdhlZeichen, vollstaendig, kodiert);
    if (Ziel) std::copy_n(kodiert, k, Ziel + n);
    n += k;
  }
  return n;
}

bool TCommPortDriver::KermitPaketPasst(char16_t Selektor, const QString& Daten) const {
  const int pruefLaenge = kermit::pruefLaenge(KermitPruefTyp(Selektor));
  const int n = KermitKodieren(Selektor, zeichen(Daten), int(Daten.size()), nullptr);
  return n <= KermitPaketLaengeMax() - 2 - pruefLaenge || n <= KermitLangeSenden - pruefLaenge;
}

void TCommPortDriver::KermitLangePaketeVereinbaren(const QString& Init) {
  KermitLangeSenden = KermitLangAngeboten ? kermit::langePaketeLaenge(Init) : 0;
}

bool TCommPortDriver::KermitPaketSenden(char16_t Selektor, char16_t Typ, const char16_t* Daten, int Anzahl,
                                        int BlockNr) {
  const int pruefTyp = KermitPruefTyp(Selektor);
  const int pruefLaenge = kermit::pruefLaenge(pruefTyp);
  const bool roh = Selektor == u'S' || Selektor == u'I';
  const int gesamt = KermitKodieren(Selektor, Daten, Anzahl, nullptr);
  const int kurz = KermitPaketLaengeMax() - 2 - pruefLaenge;
  // Callers check that names and orders fit; only an error text may be cut.
  const bool lang = gesamt > kurz && KermitLangeSenden > 0 && !roh;
  const int platz = lang ? KermitLangeSenden - pruefLaenge : kurz;
  const int kopf = lang ? 7 : 4;  // long packets: LENX1, LENX2 and a header check
  auto& p = KermitOutBuffer;
  int pos = kopf;
  for (int i = 0; i < Anzahl; ++i) {
    char16_t kodiert[2];
    const int n = KermitKodieren(Selektor, Daten + i, 1, kodiert);
    if (pos - kopf + n > platz) break;
    for (int k = 0; k < n; ++k) p[size_t(pos++)] = kodiert[k];
  }
  p[0] = char16_t(KermitStartBlockSend & 0xFF);
  p[2] = tochar(BlockNr % 64);
  p[3] = Typ;
  if (lang) {
    const int lenx = pos - kopf + pruefLaenge;
    p[1] = tochar(0);
    p[4] = tochar(lenx / 95);
    p[5] = tochar(lenx % 95);
    kermit::pruefzeichen(1, p.data() + 1, 5, p.data() + 6);
  } else {
    p[1] = tochar(pos - 4 + 2 + pruefLaenge);
  }
  pos += kermit::pruefzeichen(pruefTyp, p.data() + 1, pos - 1, p.data() + pos);
  p[size_t(pos++)] = char16_t(KermitEndBlockSend & 0xFF);
  return KermitPaketSchreiben(p.data(), pos);
}

bool TCommPortDriver::KermitPaketSenden(char16_t Selektor, char16_t Typ, const QString& Daten, int BlockNr) {
  return KermitPaketSenden(Selektor, Typ, zeichen(Daten), int(Daten.size()), BlockNr);
}

bool TCommPortDriver::KermitDatenPaketSenden() {
  auto& p = KermitSendBuffer;
  const int pruefTyp = int(KermitBlockCheck) + 1;
  int pos = KermitSendBufferAktP;
  p[0] = char16_t(KermitStartBlockSend & 0xFF);
  p[1] = tochar(KermitSendBufferCount);
  p[2] = tochar(KermitSendBlockNummer % 64);
  p[3] = u'D';
  pos += kermit::pruefzeichen(pruefTyp, p.data() + 1, pos - 1, p.data() + pos);
  p[size_t(pos++)] = char16_t(KermitEndBlockSend & 0xFF);
  // The packet moves aside whole, so that the caller can fill the next one
  // while this one travels: then the reply is followed at once by the next.
  KermitSendBuffer.swap(KermitSendBufferUnterwegs);
  KermitUnterwegsLaenge = pos;
  KermitFuellungZuruecksetzen();
  return KermitPaketUnterwegsSchreiben();
}

bool TCommPortDriver::KermitPaketUnterwegsSchreiben() {
  return KermitPaketSchreiben(KermitSendBufferUnterwegs.data(), KermitUnterwegsLaenge);
}

// --- reading packets ---------------------------------------------------------------------

bool TCommPortDriver::KermitPaketVollstaendig(char16_t c, const char16_t*& Paket, int& Anzahl) {
  if (c == char16_t(KermitStartBlockReceive & 0xFF)) KermitInBufferAktP = 0;
  KermitInBuffer[size_t(KermitInBufferAktP++)] = c;
  if (c != char16_t(KermitEndBlockReceive & 0xFF)) return false;
  Anzahl = KermitInBufferAktP;
  KermitInBufferAktP = 0;
  // Line noise without a mark, or too short for MARK LEN SEQ TYPE CHECK EOL, is no packet.
  if (Anzahl < 6 || KermitInBuffer[0] != char16_t(KermitStartBlockReceive & 0xFF)) return false;
  Paket = KermitInBuffer.data();
  return true;
}

void TCommPortDriver::KermitPaketAuswerten(const char16_t* Paket, int Anzahl) {
  TKermitBlockRecord& r = KermitBlockRecord;
  r.SOH = Paket[0];
  r.LEN = Paket[1];
  r.BLOCKNR = Paket[2];
  r.TYP = Paket[3];
  r.CR = Paket[Anzahl - 1];
  const bool init = KermitSendStatus == kssInitRun || KermitSendStatus == kssOrderRun;
  int pruefTyp = init ? 1 : KermitPruefTyp(r.TYP);
  // A Kermit that has not yet exchanged parameters with us (a server refusing
  // a get or a listing) sends its E with the one-character check.
  if (r.TYP == u'E' && pruefTyp != 1 && !kermit::pruefeBCC(pruefTyp, Paket, Anzahl) &&
      kermit::pruefeBCC(1, Paket, Anzahl))
    pruefTyp = 1;
  const int pruefLaenge = kermit::pruefLaenge(pruefTyp);
  // LEN 0 announces the extended header of a long packet: LENX1, LENX2
  // (characters behind the header) and a type-1 check of the header.
  const bool lang = r.LEN == tochar(0) && Anzahl >= 8;
  const int kopf = lang ? 7 : 4;
  if (lang) {
    char16_t h;
    kermit::pruefzeichen(1, Paket + 1, 5, &h);
    r.LENOK = h == Paket[6] && kermit::unchar(Paket[4]) * 95 + kermit::unchar(Paket[5]) == Anzahl - 8;
  } else {
    r.LENOK = r.LEN == tochar(Anzahl - 3);
  }
  const int datenLaenge = Anzahl - kopf - 1 - pruefLaenge;
  r.DataLen = 0;
  if (datenLaenge < 0) {
    r.BCC.resize(0);
    r.BCCOK = false;
    return;
  }
  // In place: the check characters of every packet without an allocation on the way to the next one.
  r.BCC.resize(pruefLaenge);
  std::copy_n(Paket + Anzahl - 1 - pruefLaenge, pruefLaenge, reinterpret_cast<char16_t*>(r.BCC.data()));
  r.BCCOK = kermit::pruefeBCC(pruefTyp, Paket, Anzahl);
  if (datenLaenge == 0) return;
  const char16_t* daten = Paket + kopf;
  if (r.TYP == u'S' || r.TYP == u'I' || KermitSendStatus == kssInitRun) {
    if (KermitDataBuffer.size() < size_t(datenLaenge)) KermitDataBuffer.resize(size_t(datenLaenge));
    std::copy(daten, daten + datenLaenge, KermitDataBuffer.begin());
    r.DataLen = datenLaenge;
  } else {
    const bool wiederholung = r.TYP == u'D' || r.TYP == u'F' || r.TYP == u'G' || r.TYP == u'R';
    r.DataLen = kermit::dekodiere(daten, datenLaenge, KermitCtrlZeichen, KermitWdhlZeichen, wiederholung,
                                  KermitDataBuffer);
  }
  r.DataP = KermitDataBuffer.data();
}

void TCommPortDriver::KermitAntwortEmpfangen(const char16_t* Daten, quint32 Anzahl) {
  if (KermitInBufferAktP + qint64(Anzahl) >= kAssemblyGrenze) {
    KermitInBufferAktP = 0;
    return;
  }
  for (quint32 i = 0; i < Anzahl; ++i) {
    const char16_t* paket = nullptr;
    int n = 0;
    if (!KermitPaketVollstaendig(Daten[i], paket, n)) continue;
    KermitLog(kEmpfangArt, paket, n);
    KermitPaketAuswerten(paket, n);
    // A late duplicate acknowledges an earlier packet, not the one sent: the
    // reply may still follow.
    if (KermitBlockRecord.TYP == u'Y' && (kermit::unchar(KermitBlockRecord.BLOCKNR) & 63) != KermitSendBlockNummer % 64) {
      KermitBlockRecord.TYP = u' ';
      continue;
    }
    // One reply per packet sent. When the reply ends the exchange, the other
    // side may already have sent its next packet (a client's next order right
    // behind its last acknowledgement): it is kept for the receive path. A
    // packet sent meanwhile drops it again.
    KermitEingangRest.assign(Daten + i + 1, Daten + Anzahl);
    return;
  }
}

quint32 TCommPortDriver::KermitEingangLesen(char16_t* Buffer, quint32 Count, bool NachWarten) {
  if (KermitEingangRest.empty()) return NachWarten ? LeseNachWarten(Buffer, Count) : LeseDaten(Buffer, Count);
  const quint32 n = std::min(Count, quint32(KermitEingangRest.size()));
  std::copy_n(KermitEingangRest.begin(), n, Buffer);
  KermitEingangRest.erase(0, n);
  return n;
}

void TCommPortDriver::KermitAntwortenLesen(bool ErstWarten) {
  const bool geradeGeschrieben = std::exchange(KermitGeradeGeschrieben, false);
  quint32 n = 0;
  if (FSchnittstType == stTCPIP || !ErstWarten) {
    // A socket's bytes come through the event loop, and an order reads as it
    // always did: take what is there, else give it a moment.
    n = LeseDaten(FWorkBuffer.data(), FInBufSize);
    // A line that woke the wait without a byte to read was hung up.
    if (n == 0 && KermitBlockRecord.TYP == u' ' && WarteAufEingang(1) && CountRX() <= 0 && LeitungAufgelegt()) {
      KermitSendeAufgelegt();
      return;
    }
  } else {
    // Right after a packet the reply is still on its way: the event loop gets
    // its pass now, while the packet travels, and not when the reply has come.
    // Then wait on the port, which wakes as the reply comes, until the next
    // pass is due; read without asking for the queue first (the descriptor
    // does not block).
    const qint64 seitPass = uhr().tickMs() - KermitSendeEreignisseZuletzt;
    const bool passJetzt = geradeGeschrieben && seitPass >= kSendeEreignisAbstandMs;
    const int warten = passJetzt ? 0 : int(std::clamp<qint64>(kSendeWarteMs - seitPass, 0, kSendeWarteMs));
    if (WarteAufEingang(warten)) {
      n = LeseOhneStatus(FWorkBuffer.data(), FInBufSize);
      // Readable without a byte: the other end hung up, and the wait would
      // return at once until the time-out.
      if (n == 0 && LeitungAufgelegt()) {
        KermitSendeAufgelegt();
        return;
      }
    }
  }
  KermitSendeLeerlauf = n == 0;
  if (n > 0) KermitAntwortEmpfangen(FWorkBuffer.data(), n);
}

void TCommPortDriver::KermitSendeEreignisse() {
  // A pass of the event loop costs more than a packet that the other side
  // answers at once: the window gets one while a packet travels, at most
  // every kSendeEreignisAbstandMs, and whenever a wait for a reply found the
  // port quiet that long.
  const qint64 jetzt = uhr().tickMs();
  if (FSchnittstType != stTCPIP && !KermitSendeLeerlauf) return;
  if (FSchnittstType != stTCPIP && jetzt - KermitSendeEreignisseZuletzt < kSendeEreignisAbstandMs) return;
  KermitSendeEreignisseZuletzt = jetzt;
  if (!OnSendeWarten) {
    QCoreApplication::processEvents();
    return;
  }
  if (OnSendeWarten()) KermitSendAbbrechen();
}

void TCommPortDriver::KermitEmpfangsRunde() {
  KermitEmpfangsRundeLesen();
  // The packet behind a Z did not come in this round: the file ends now.
  KermitDateiEndeNachholen();
}

void TCommPortDriver::KermitEmpfangsRundeLesen() {
  // With one packet in flight the sender waits for each acknowledgement: a
  // reception that read only once per tick would run at the pace of the poll
  // interval. After packets came, the next tick comes with the next bytes;
  // the bound hands a long run to a follow-up tick.
  const qint64 frist = uhr().tickMs() + kLeseBudgetMs;
  const qint64 folgeFrist = uhr().tickMs() + kEmpfangFolgeMs;
  bool nachWarten = false;
  for (;;) {
    const quint32 n = KermitEingangLesen(FWorkBuffer.data(), FInBufSize, std::exchange(nachWarten, false));
    if (n == 0) {
      // The next bytes wake the tick, or they would wait for the next poll
      // tick: between two packets, inside a packet that came in part, and at
      // rest, where the sender's first packet would wait for up to a poll
      // interval (C-Kermit's receiver takes it as it comes). That holds for a
      // follow-up tick too, whose notifier the tick before it switched off.
      // Not on a port that reports an event without bytes (a hang-up): the
      // notifier would fire on and on.
      if (ComOffen() && FComPort->lesbarDeskriptor() >= 0) {
        if (ohneEreignis(FComPort->lesbarDeskriptor())) FMelderBleibt = MelderScharf();
        else if (CountRX() > 0) continue;  // the bytes came right after the read
      }
      return;
    }
    LiefereStueckweise([this](const char16_t* d, quint32 a, quint32 f) { KermitEmpfangen(d, a, f); },
                       KermitInBufferAktP, FWorkBuffer.data(), n, FLastCommError);
    // The events may have started a send, closed the port or switched the mode;
    // a stray acknowledgement's echo lets the rest wait.
    if (KermitSendStatus != kssNoStatus || FProtokollMode != pkmKermit || !ConnectedEx() || KermitEchoOffen) return;
    if (uhr().tickMs() > frist && !KermitDateiEndeOffen) {
      TickFortsetzen();
      return;
    }
    if (FSchnittstType != stTCPIP && KermitEingangRest.empty()) {
      // The other side sends its next packet as soon as it has our
      // acknowledgement: waiting for it here a few ms costs less than a pass
      // of the event loop per packet, and the window gets its pass after.
      // Behind a Z the sender's next packet is on its way and waits for
      // nothing but our reading.
      const qint64 rest = KermitDateiEndeOffen ? kDateiEndeWarteMs : folgeFrist - uhr().tickMs();
      const bool laeuft = KermitLetzteBlockNummer >= 0 && !FProtokollUebertragungsEnde;
      if (laeuft && rest > 0 && IsPolling() && WarteAufEingang(int(rest))) {
        nachWarten = true;
        continue;
      }
      TickBeiEingang();
      return;
    }
  }
}

// --- send machine -------------------------------------------------------------------------

void TCommPortDriver::KermitSendStart() {
  KermitSendBufferReset();
  KermitEchoVerwerfen();
  KermitDateiVerworfen.clear();
  KermitSendStatus = kssInit;
  KermitBlockRecord.TYP = u' ';
  KermitRetryLimitSendAkt = 0;
  KermitSendBlockNummer = 0;
  KermitEingangRest.clear();
  FKermitSendError.clear();
  FKermitSendDateiende = false;
  FKermitSendUebertragungsEnde = false;
  FKermitSendDateiendeFinished = false;
  FKermitSendUebertragungsendeFinished = false;
  FirstTimeTimeoutSend = 0;
  FirstTimeTimeoutReceive = 0;
  KermitSendeLeerlauf = true;
  KermitGeradeGeschrieben = false;
}

void TCommPortDriver::KermitSendeFehler(const QString& Text, char16_t Selektor) {
  FKermitSendError = Text;
  KermitRetryLimitSendAkt = 0;
  KermitSendStatus = kssNoStatus;
  KermitEingangRest.clear();
  KermitPaketSenden(Selektor, u'E', alsBytes(Text), KermitSendBlockNummer);
}

void TCommPortDriver::KermitSendeAufgelegt() {
  FKermitSendError = label(KermitSendStatus) + AufgelegtText();
  FirstTimeTimeoutSend = 0;
  KermitRetryLimitSendAkt = 0;
  KermitSendStatus = kssNoStatus;
  KermitEingangRest.clear();
}

void TCommPortDriver::KermitSendAbbrechen() {
  if (!FKermitSendError.isEmpty()) return;
  if (KermitSendStatus == kssNoStatus) {
    FKermitSendError = QString::fromUtf16(kSendeAbbruchEsc);
    return;
  }
  // The reply to the packet on its way comes in a moment: the E packet goes
  // after it, with the number the other side expects next. One that crossed
  // the reply would bear the number of a packet acknowledged already, and
  // the other side would take it for a repeat of that packet.
  const TKermitSendStatus zustand = KermitSendStatus;
  if (istRunZustand(zustand)) {
    const qint64 frist = uhr().tickMs() + kAbbruchAntwortMs;
    while (KermitBlockRecord.TYP == u' ' && FKermitSendError.isEmpty() && ConnectedEx() && uhr().tickMs() < frist)
      KermitAntwortenLesen(true);
    if (!FKermitSendError.isEmpty()) return;
    if (KermitBlockRecord.TYP == u'Y') ++KermitSendBlockNummer;
  }
  FirstTimeTimeoutSend = 0;
  KermitSendeFehler(label(zustand) + QString::fromUtf16(kSendeAbbruchEsc), zustand == kssInitRun ? u'S' : u'E');
}

void TCommPortDriver::KermitNegativeAntwort(TKermitSendStatus SendeZustand, char16_t Selektor) {
  const TKermitBlockRecord& r = KermitBlockRecord;
  const TKermitSendStatus zustand = KermitSendStatus;
  if (KermitRetryLimitSendAkt < KermitRetryLimitSend && r.TYP != u'E') {
    ++KermitRetryLimitSendAkt;
    KermitSendStatus = SendeZustand;  // which sends the same packet again
    return;
  }
  const QString antwort = r.DataLen > 0 ? alsText(r.DataP, r.DataLen) : QString();
  if (r.TYP == u'E') {
    FKermitSendError = label(zustand) + QStringLiteral("Antwort = Abbruch/Fehler!");
    KermitRetryLimitSendAkt = 0;
    KermitSendStatus = kssNoStatus;
  } else {
    KermitSendeFehler(label(zustand) + QStringLiteral("Anzahl Negative Quittung ueberschritten!"), Selektor);
  }
  if (!antwort.isEmpty()) FKermitSendError += u' ' + antwort;
  if (zustand == kssDataRun) KermitSendBufferReset();
}

void TCommPortDriver::KermitTimeoutPruefen(char16_t Selektor) {
  if (KermitSendStatus == kssNoStatus || FirstTimeTimeoutSend == 0) return;
  if (uhr().tickMs() - FirstTimeTimeoutSend <= KermitTimeoutSend) return;
  FirstTimeTimeoutSend = 0;
  KermitSendeFehler(label(KermitSendStatus) + QStringLiteral("Timeout!"), Selektor);
}

void TCommPortDriver::HandleKermitSend() {
  if (!ConnectedEx()) {
    FKermitSendError = QStringLiteral("Schnittstelle nicht verbunden");
    return;
  }
  if (KermitSendStatus == kssNoStatus) {
    // A file without a character never passed SendChar: its end starts the exchange.
    if (!FKermitSendDateiende || FKermitSendDateiendeFinished || !FKermitSendError.isEmpty()) return;
    const bool uebertragungsEnde = FKermitSendUebertragungsEnde;
    KermitSendStart();
    FKermitSendDateiende = true;
    FKermitSendUebertragungsEnde = uebertragungsEnde;
  }
  if (FirstTimeTimeoutSend == 0) FirstTimeTimeoutSend = uhr().tickMs();

  const auto pause = [this] {
    if (FProtokollSendeVerzoegerung > 0) uhr().schlafe(FProtokollSendeVerzoegerung);
  };
  const auto gesendet = [this](bool ok, TKermitSendStatus weiter) {
    FirstTimeTimeoutSend = 0;
    if (!ok && LeitungAufgelegt()) {
      KermitSendeAufgelegt();
      return;
    }
    if (!ok) {
      KermitSendeFehler(label(KermitSendStatus) + QStringLiteral("Schnittstelle Puffer voll!"), u'E');
      return;
    }
    KermitInBufferAktP = 0;
    KermitEingangRest.clear();
    KermitBlockRecord.TYP = u' ';
    KermitSendStatus = weiter;
  };
  const char16_t selektor = KermitSendStatus == kssInitRun ? u'S' : u'E';
  TKermitBlockRecord& r = KermitBlockRecord;

  // A name that does not fit the agreed packet length ends the send: cut, it
  // would be saved under another name.
  const auto steuerpaket = [&](char16_t typ, const QString& daten, TKermitSendStatus weiter) {
    pause();
    if (!KermitPaketPasst(typ, daten)) {
      KermitSendeFehler(label(KermitSendStatus) + QStringLiteral("Daten zu lang fuer ein Paket!"), u'E');
      return;
    }
    gesendet(KermitPaketSenden(typ, typ, daten, KermitSendBlockNummer), weiter);
  };

  switch (KermitSendStatus) {
  case kssInit: {
    // Long packets are offered where the other side offered them or where the name needs them.
    const QString name = FKermitSendVerzeichnisname.isEmpty() ? alsBytes(FProtokollSendDateiname.toUpper())
                                                              : alsBytes(FKermitSendVerzeichnisname);
    KermitLangeSenden = 0;
    KermitLangAngeboten = KermitPartnerLang || !KermitPaketPasst(u'F', name);
    const QString init = KermitLangAngeboten ? QString(FKermitSendInit + kermit::langePaketeFelder()) : FKermitSendInit;
    gesendet(KermitPaketSenden(u'S', u'S', init, KermitSendBlockNummer), kssInitRun);
    break;
  }
  case kssFilename:
    steuerpaket(u'F', alsBytes(FProtokollSendDateiname.toUpper()), kssFilenameRun);
    break;
  case kssFileAttrib:
    steuerpaket(u'A', alsBytes(FKermitSendAttrib), kssFileAttribRun);
    break;
  case kssVerzeichnis:
    steuerpaket(u'X', alsBytes(FKermitSendVerzeichnisname), kssVerzeichnisRun);
    break;
  case kssData: {
    pause();
    const bool leer = KermitSendBufferCount == KermitSendBufferInitValue;
    if (KermitUnterwegsLaenge > 0) {
      gesendet(KermitPaketUnterwegsSchreiben(), kssDataRun);
    } else if (FKermitSendDateiende && leer) {
      KermitSendStatus = kssDateiende;
    } else if (KermitSendBufferFull || (FKermitSendDateiende && !leer)) {
      gesendet(KermitDatenPaketSenden(), kssDataRun);
      // The caller fills the next packet before the reply is read.
      if (KermitSendStatus == kssDataRun && !FKermitSendDateiende) return;
    } else {
      FirstTimeTimeoutSend = 0;  // no reply is awaited while the caller fills the packet
    }
    break;
  }
  case kssDateiende:
    pause();
    // "D": the receiver discards what it got of a refused file.
    gesendet(KermitDateiVerworfen.isEmpty() ? KermitPaketSenden(u'Z', u'Z', nullptr, 0, KermitSendBlockNummer)
                                            : KermitPaketSenden(u'Z', u'Z', QStringLiteral("D"), KermitSendBlockNummer),
             kssDateiendeRun);
    if (KermitSendStatus == kssDateiendeRun) FKermitSendDateiende = false;
    break;
  case kssUebertragungsende:
    pause();
    gesendet(KermitPaketSenden(u'B', u'B', nullptr, 0, KermitSendBlockNummer), kssUebertragungsendeRun);
    if (KermitSendStatus == kssUebertragungsendeRun) FKermitSendUebertragungsEnde = false;
    break;
  default:
    if (!istRunZustand(KermitSendStatus) || r.TYP == u' ') break;
    FirstTimeTimeoutSend = 0;
    if (r.TYP != u'Y') {
      static const std::array<std::pair<TKermitSendStatus, TKermitSendStatus>, 7> zurueck = {{
          {kssInitRun, kssInit}, {kssFilenameRun, kssFilename}, {kssFileAttribRun, kssFileAttrib},
          {kssVerzeichnisRun, kssVerzeichnis}, {kssDataRun, kssData}, {kssDateiendeRun, kssDateiende},
          {kssUebertragungsendeRun, kssUebertragungsende}}};
      const auto it = std::find_if(zurueck.begin(), zurueck.end(),
                                   [this](const auto& z) { return z.first == KermitSendStatus; });
      KermitNegativeAntwort(it->second, selektor);
      break;
    }
    KermitRetryLimitSendAkt = 0;
    switch (KermitSendStatus) {
    case kssInitRun: {
      FKermitInit = QString::fromUtf16(r.DataP, r.DataLen);
      KermitLangePaketeVereinbaren(FKermitInit);
      const QString unterschied = kermit::parameterVergleichen(FKermitInit, FKermitSendInit);
      if (!unterschied.isEmpty()) {
        KermitSendBufferReset();
        KermitSendeFehler(label(kssInitRun) + unterschied, u'S');
        break;
      }
      ++KermitSendBlockNummer;
      KermitSendStatus = FKermitSendVerzeichnisname.isEmpty() ? kssFilename : kssVerzeichnis;
      break;
    }
    case kssFilenameRun:
      ++KermitSendBlockNummer;
      KermitSendStatus = KermitAttribSR ? kssFileAttrib : kssData;
      break;
    case kssFileAttribRun:
    case kssVerzeichnisRun:
      ++KermitSendBlockNummer;
      KermitSendStatus = kssData;
      break;
    case kssDataRun:
      ++KermitSendBlockNummer;
      KermitUnterwegsLaenge = 0;
      KermitSendStatus = kssData;
      // X (this file) or Z (the rest) in the acknowledgement: the receiver
      // refuses the file. It ends as the protocol has it, and the send fails.
      if (r.DataLen > 0 && (r.DataP[0] == u'X' || r.DataP[0] == u'Z')) {
        KermitDateiVerworfen = label(kssDataRun) + QStringLiteral("Datei vom Empfaenger abgelehnt!");
        KermitSendStatus = kssDateiende;
      }
      break;
    case kssDateiendeRun:
      ++KermitSendBlockNummer;
      if (!KermitDateiVerworfen.isEmpty()) {
        KermitSendStatus = kssUebertragungsende;
        break;
      }
      FKermitSendDateiendeFinished = true;
      KermitSendStatus = FKermitSendUebertragungsEnde ? kssUebertragungsende : kssNoStatus;
      break;
    case kssUebertragungsendeRun:
      ++KermitSendBlockNummer;
      KermitSendStatus = kssNoStatus;
      if (!KermitDateiVerworfen.isEmpty()) {
        FKermitSendError = std::exchange(KermitDateiVerworfen, QString());
        break;
      }
      FKermitSendUebertragungsendeFinished = true;
      break;
    default: break;
    }
    break;
  }

  if (istRunZustand(KermitSendStatus)) KermitAntwortenLesen(true);
  KermitTimeoutPruefen(KermitSendStatus == kssInitRun ? u'S' : u'E');
}

bool TCommPortDriver::KermitSendChar(quint8 Value) {
  if (!FKermitSendError.isEmpty()) return false;
  const auto schritte = [this](auto bisFertig) {
    do {
      KermitSendeEreignisse();
      HandleKermitSend();
      if (!FKermitSendError.isEmpty()) return false;
    } while (!bisFertig());
    return true;
  };
  if (KermitSendStatus == kssNoStatus) {
    KermitSendStart();
    if (!schritte([this] { return KermitSendStatus == kssData; })) return false;
  }
  const int max = KermitPaketLaengeMax();
  for (;;) {
    char16_t kodiert[2];
    const int n = kermit::kodiere(Value, KermitCtrlZeichen, KermitWdhlZeichen, true, kodiert);
    const bool passt = n == 1 || KermitSendBufferCount <= max - 2;
    if (passt) {
      for (int k = 0; k < n; ++k) KermitSendBuffer[size_t(KermitSendBufferAktP++)] = kodiert[k];
      KermitSendBufferCount += n;
    }
    if (passt && KermitSendBufferCount < max) return true;
    KermitSendBufferFull = true;
    if (!schritte([this] { return !KermitSendBufferFull; })) return false;
    if (passt) return true;
  }
}

bool TCommPortDriver::KermitNaechsteDatei(const QString& Name) {
  if (KermitSendStatus != kssNoStatus || !FKermitSendDateiendeFinished || FKermitSendUebertragungsendeFinished ||
      !FKermitSendError.isEmpty())
    return false;
  FProtokollSendDateiname = Name;
  KermitSendBufferReset();
  FKermitSendDateiende = false;
  FKermitSendDateiendeFinished = false;
  FKermitSendUebertragungsEnde = false;
  KermitBlockRecord.TYP = u' ';
  KermitRetryLimitSendAkt = 0;
  FirstTimeTimeoutSend = 0;
  KermitSendStatus = kssFilename;  // same exchange, next sequence number
  return true;
}

bool TCommPortDriver::KermitStapelEnde() {
  if (KermitSendStatus != kssNoStatus || !FKermitSendDateiendeFinished || FKermitSendUebertragungsendeFinished ||
      !FKermitSendError.isEmpty())
    return false;
  FKermitSendUebertragungsEnde = true;
  KermitBlockRecord.TYP = u' ';
  FirstTimeTimeoutSend = 0;
  KermitSendStatus = kssUebertragungsende;
  return true;
}

// --- client orders ----------------------------------------------------------------------

bool TCommPortDriver::KermitSendOrder(QChar Order, const QString& Data) {
  if (KermitSendStatus != kssNoStatus) return false;
  // Reads and answers packets while offen() holds, until the line is quiet for the send time-out.
  const auto aufnehmen = [this](const auto& offen) {
    TPollingPause pausiert(*this);
    qint64 fortschritt = uhr().tickMs();
    while (offen() && ConnectedEx()) {
      if (!KermitDateiEndeOffen) QCoreApplication::processEvents();
      const quint32 n = KermitEingangLesen(FWorkBuffer.data(), FInBufSize);
      if (n > 0) {
        LiefereStueckweise([this](const char16_t* d, quint32 a, quint32 f) { KermitEmpfangen(d, a, f); },
                           KermitInBufferAktP, FWorkBuffer.data(), n, FLastCommError);
        fortschritt = uhr().tickMs();
      } else if (KermitDateiEndeOffen) {
        if (!WarteAufEingang(int(kDateiEndeWarteMs))) KermitDateiEndeNachholen();
      } else if (uhr().tickMs() - fortschritt > KermitTimeoutSend) {
        break;
      } else {
        WarteAufEingang(1);
      }
    }
    KermitDateiEndeNachholen();
  };
  // A received file ends at its Z, and the window is free again before the
  // sender's B has come: an order sent now would meet that B as its answer.
  aufnehmen([this] { return KermitLetzteBlockNummer >= 0 && !FProtokollUebertragungsEnde; });
  ResetKermit();
  KermitSendStart();
  const char16_t order = cp1252::byteOder(Order.unicode());
  const QString daten = alsBytes(Data);
  do {
    QCoreApplication::processEvents();
    KermitOrderSchritt(order, daten);
    if (!FKermitSendError.isEmpty()) return false;
  } while (KermitSendStatus != kssNoStatus);
  if (!KermitTextAntwort) return true;
  // Take in the rest of the text reply, so that the next order does not meet it.
  aufnehmen([this] { return KermitTextAntwort; });
  KermitTextAntwort = false;
  return true;
}

void TCommPortDriver::KermitOrderSchritt(char16_t Order, const QString& Data) {
  if (!ConnectedEx()) {
    FKermitSendError = QStringLiteral("Schnittstelle nicht verbunden");
    return;
  }
  if (FirstTimeTimeoutSend == 0) FirstTimeTimeoutSend = uhr().tickMs();
  TKermitBlockRecord& r = KermitBlockRecord;
  const auto gesendet = [this](bool ok, TKermitSendStatus weiter) {
    FirstTimeTimeoutSend = 0;
    if (!ok) {
      KermitSendeFehler(label(KermitSendStatus) + QStringLiteral("Schnittstelle Puffer voll!"), u'E');
      return;
    }
    KermitInBufferAktP = 0;
    KermitEingangRest.clear();
    KermitBlockRecord.TYP = u' ';
    KermitSendStatus = weiter;
  };

  switch (KermitSendStatus) {
  case kssInit:
    KermitLangeSenden = 0;
    KermitLangAngeboten = !KermitPaketPasst(Order, Data);
    gesendet(KermitPaketSenden(u'I', u'I',
                               KermitLangAngeboten ? QString(FKermitSendInit + kermit::langePaketeFelder()) : FKermitSendInit,
                               KermitSendBlockNummer),
             kssInitRun);
    break;
  case kssInitRun:
    if (r.TYP == u' ') break;
    FirstTimeTimeoutSend = 0;
    if (r.TYP != u'Y') {
      KermitNegativeAntwort(kssInit, u'I');
      break;
    }
    FKermitInit = QString::fromUtf16(r.DataP, r.DataLen);
    KermitLangePaketeVereinbaren(FKermitInit);
    if (const QString unterschied = kermit::parameterVergleichen(FKermitInit, FKermitSendInit);
        !unterschied.isEmpty()) {
      KermitSendBufferReset();
      KermitSendeFehler(label(kssInitRun) + unterschied, u'I');
      break;
    }
    KermitRetryLimitSendAkt = 0;
    KermitSendStatus = kssOrder;  // the order goes with the same sequence number
    break;
  case kssOrder:
    if (FProtokollSendeVerzoegerung > 0) uhr().schlafe(FProtokollSendeVerzoegerung);
    if (!KermitPaketPasst(Order, Data)) {
      KermitSendeFehler(label(kssOrder) + QStringLiteral("Daten zu lang fuer ein Paket!"), u'E');
      break;
    }
    gesendet(KermitPaketSenden(Order, Order, Data, KermitSendBlockNummer), kssOrderRun);
    if (KermitSendStatus != kssOrderRun) break;
    FKermitSendDateiende = false;
    // A listing or a file comes as an ordinary reception.
    if (Order == u'R' || (Order == u'G' && Data.startsWith(u'D'))) {
      KermitSendStatus = kssNoStatus;
      KermitRetryLimitSendAkt = 0;
    }
    break;
  case kssOrderRun:
    if (r.TYP == u' ') break;
    FirstTimeTimeoutSend = 0;
    if (r.TYP == u'Y') {
      KermitSendStatus = kssNoStatus;
    } else if (r.TYP == u'S' && r.BCCOK) {
      // A server may answer with a text transfer instead of a short Y: the
      // order was carried out; its text is taken in and dropped.
      KermitSendStatus = kssNoStatus;
      KermitRetryLimitSendAkt = 0;
      KermitTextAntwort = true;
      KermitPaketBehandeln(0);
    } else {
      KermitNegativeAntwort(kssOrder, u'E');
    }
    break;
  default: break;
  }

  if (KermitSendStatus == kssInitRun || KermitSendStatus == kssOrderRun) KermitAntwortenLesen(false);
  // A server that has just ended a transfer clears its input while it settles
  // and then waits in silence: an I packet that met that moment is sent again,
  // as for a negative reply, instead of ending the order.
  if (KermitSendStatus == kssInitRun && FirstTimeTimeoutSend != 0 &&
      uhr().tickMs() - FirstTimeTimeoutSend > KermitTimeoutSend && KermitRetryLimitSendAkt < KermitRetryLimitSend) {
    ++KermitRetryLimitSendAkt;
    FirstTimeTimeoutSend = 0;
    KermitSendStatus = kssInit;
    return;
  }
  KermitTimeoutPruefen(KermitSendStatus == kssInitRun ? u'I' : u'E');
}

// --- receiving -----------------------------------------------------------------------------

void TCommPortDriver::KermitEmpfangZuruecksetzen() {
  FKermitInit.clear();
  FKermitDateiEnde = false;
  FProtokollUebertragungsEnde = false;
  FProtokollDateiname.clear();
  KermitBlockNummer = 0;
  KermitLetzteBlockNummer = -1;
}

void TCommPortDriver::KermitEmpfangsEnde(quint32 Fehler) {
  if (KermitReceiveDirectoryAktiv) {
    if (OnKermitReceiveDirectory) OnKermitReceiveDirectory(this, KermitBlockRecord.DataP, 0, Fehler);
  } else if (OnReceiveData) {
    OnReceiveData(this, KermitBlockRecord.DataP, 0, Fehler);
  }
}

void TCommPortDriver::KermitEmpfangen(const char16_t* Daten, quint32 Anzahl, quint32 Fehler) {
  TPollingPause pausiert(*this);
  if (KermitEchoOffen) {
    KermitEchoRest.append(Daten, Anzahl);
    return;
  }
  if (KermitInBufferAktP + qint64(Anzahl) >= kAssemblyGrenze) {
    KermitInBufferAktP = 0;
    return;
  }
  // The events may send, which reads into the buffer this chunk came in.
  const std::u16string stueck(Daten, Anzahl);

  for (size_t i = 0; i < stueck.size(); ++i) {
    const char16_t* paket = nullptr;
    int n = 0;
    if (!KermitPaketVollstaendig(stueck[i], paket, n)) continue;
    KermitLog(kEmpfangArt, paket, n);
    KermitPaketAuswerten(paket, n);
    KermitPaketBehandeln(Fehler);
    if (KermitEchoOffen) {
      KermitEchoRest.append(stueck, i + 1);
      return;
    }
  }
}

void TCommPortDriver::KermitEchoSenden() {
  if (!std::exchange(KermitEchoOffen, false)) return;
  if (FProtokollMode != pkmKermit || KermitSendStatus != kssNoStatus || !ConnectedEx()) {
    KermitEchoRest.clear();
    return;
  }
  KermitPaketSenden(KermitEchoTyp, KermitEchoTyp, nullptr, 0, KermitEchoBlockNr);
  // What came behind the stray packet is taken in first, at the next round.
  KermitEingangRest.insert(0, KermitEchoRest);
  KermitEchoRest.clear();
  TickFortsetzen();
}

void TCommPortDriver::KermitEchoVerwerfen() {
  FKermitEcho.stop();
  KermitEchoOffen = false;
  KermitEchoRest.clear();
}

void TCommPortDriver::KermitEmpfangAblehnen(const QString& Grund, int BlockNr, quint32 Fehler, char16_t Selektor) {
  KermitPaketSenden(Selektor, u'E', alsBytes(Grund), BlockNr);
  KermitEmpfangAbgelehnt = true;
  FKermitEmpfangsFehler = Grund;
  FProtokollUebertragungsEnde = false;
  KermitEmpfangsEnde(Fehler);
  KermitReceiveDirectoryAktiv = false;
  KermitEmpfangZuruecksetzen();
}

void TCommPortDriver::KermitDateiEndeNachholen() {
  if (!std::exchange(KermitDateiEndeOffen, false)) return;
  FProtokollUebertragungsEnde = true;
  const auto zurueck = qScopeGuard([this] { FProtokollUebertragungsEnde = false; });
  KermitEmpfangsEnde(KermitDateiEndeFehler);
}

void TCommPortDriver::KermitPaketBehandeln(quint32 Fehler) {
  TKermitBlockRecord& r = KermitBlockRecord;
  const int blockNr = kermit::unchar(r.BLOCKNR) & 63;
  const char16_t typ = r.TYP;
  // Only a B or the next F is answered before the end of the file behind
  // which it came; everything else finds the file ended.
  if (KermitDateiEndeOffen && !(r.BCCOK && r.LENOK && (typ == u'B' || typ == u'F'))) KermitDateiEndeNachholen();

  if (typ == u'N' || typ == u'Y') {
    // The echo waits on a timer, not in a sleep: the window goes on meanwhile.
    KermitEchoOffen = true;
    KermitEchoTyp = typ;
    KermitEchoBlockNr = blockNr;
    FKermitEcho.start(kStrayQuittungWarteMs);
    return;
  }
  if (!r.BCCOK || !r.LENOK) {
    const QString text = r.BCCOK ? QStringLiteral("Zeichenanzahl falsch") : QStringLiteral("Pruefziffer falsch");
    KermitPaketSenden(typ, u'N', text, KermitBlockNummer);
    return;
  }

  const bool neuerAustausch = typ == u'S' || typ == u'I' || typ == u'R' || typ == u'G' || typ == u'E';
  if (KermitEmpfangAbgelehnt) {
    // The rest of a refused file is not taken: each packet hears why, until
    // the sender gives up or starts anew.
    if (typ == u'E') {
      KermitEmpfangAbgelehnt = false;
      return;
    }
    if (!neuerAustausch) {
      KermitPaketSenden(typ, u'E', alsBytes(FKermitEmpfangsFehler), blockNr);
      return;
    }
    KermitEmpfangAbgelehnt = false;
  }
  QString dateiname;
  if (typ == u'F') {
    // A name from the line is only ever a plain file name in the receive folder;
    // without one nothing can be saved, and the sender is told before the data.
    QString name = alsText(r.DataP, r.DataLen).trimmed();
    name = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    name.removeIf([](QChar z) { return z.unicode() < 32; });
    if (const qsizetype laufwerk = name.indexOf(u':'); laufwerk >= 0) name.remove(0, laufwerk + 1);
    if (name == QLatin1String(".") || name == QLatin1String("..")) name.clear();
    if (!KermitTextAntwort && (name.isEmpty() || !PruefeDateinameGueltig(name, true, false, false))) {
      KermitDateiEndeNachholen();
      KermitEmpfangAblehnen(QStringLiteral("Fehler beim ermitteln des Dateinamens!"), blockNr, Fehler);
      return;
    }
    dateiname = name;
  }
  if (!neuerAustausch && blockNr == KermitLetzteBlockNummer) {
    // Our acknowledgement was lost and the packet came again: acknowledge, deliver nothing.
    KermitPaketSenden(typ, u'Y', nullptr, 0, blockNr);
    return;
  }

  if (typ == u'S' || typ == u'I') {
    FKermitInit = QString::fromUtf16(r.DataP, r.DataLen);
    // Long packets are agreed when the other side offers them: our answer offers them too.
    KermitLangeSenden = kermit::langePaketeLaenge(FKermitInit);
    KermitPartnerLang = KermitLangeSenden > 0;
    KermitReceiveDirectoryAktiv = false;
    FKermitDateiEnde = false;
    FProtokollUebertragungsEnde = false;
    FKermitEmpfangsFehler.clear();
    FProtokollDateiname.clear();
    KermitBlockNummer = 0;
    KermitLetzteBlockNummer = -1;
  }

  switch (typ) {
  case u'S': {
    // Our answer carries our own packet length and the nine fields this engine knows.
    if (FKermitInit.isEmpty())
      FKermitInit = FKermitSendInit.left(1);
    else
      FKermitInit[0] = FKermitSendInit[0];
    FKermitInit.truncate(9);
    const QString unterschied = kermit::parameterVergleichen(FKermitInit, FKermitSendInit);
    if (!unterschied.isEmpty()) {
      // The owner learns why nothing arrives, as for a refused name.
      KermitEmpfangAblehnen(unterschied, blockNr, Fehler);
      return;
    }
    KermitPaketSenden(u'S', u'Y', KermitPartnerLang ? QString(FKermitInit + kermit::langePaketeFelder()) : FKermitInit, blockNr);
    break;
  }
  case u'I': {
    FKermitInit.truncate(9);
    const QString unterschied = kermit::parameterVergleichen(FKermitInit, FKermitSendInit);
    if (!unterschied.isEmpty()) {
      KermitEmpfangAblehnen(unterschied, blockNr, Fehler, u'I');
      return;
    }
    KermitPaketSenden(u'I', u'Y', KermitPartnerLang ? QString(FKermitInit + kermit::langePaketeFelder()) : FKermitInit, blockNr);
    break;
  }
  case u'R': case u'G': case u'E': break;
  default: KermitPaketSenden(typ, u'Y', nullptr, 0, blockNr); break;
  }
  // The answer is out: the file before it ends while the sender goes on.
  KermitDateiEndeNachholen();
  KermitBlockNummer = (blockNr + 1) % 64;
  KermitLetzteBlockNummer = blockNr;

  switch (typ) {
  case u'D':
    if (r.DataLen <= 0 || KermitTextAntwort) break;
    if (KermitReceiveDirectoryAktiv) {
      if (OnKermitReceiveDirectory) OnKermitReceiveDirectory(this, r.DataP, quint32(r.DataLen), Fehler);
    } else if (OnReceiveData) {
      OnReceiveData(this, r.DataP, quint32(r.DataLen), Fehler);
    }
    break;
  case u'R':
  case u'G': {
    if (r.DataLen <= 0 || !OnKermitOrder) break;
    QString daten = alsText(r.DataP, r.DataLen);
    if (typ == u'R') {
      daten = daten.trimmed();
      if (daten.startsWith(QLatin1String("./"))) daten.remove(0, 2);
      FProtokollDateiname = daten;
    }
    QString fehler;
    OnKermitOrder(this, QString(QChar(typ)), daten, fehler);
    if (!fehler.isEmpty())
      KermitPaketSenden(typ, u'E', alsBytes(fehler), blockNr);
    else if (typ == u'G' && (daten.startsWith(u'C') || daten.startsWith(u'E')))
      KermitPaketSenden(typ, u'Y', alsBytes(daten), blockNr);
    KermitEmpfangZuruecksetzen();
    break;
  }
  case u'Z':
    FKermitDateiEnde = true;
    // Each file of a batch ends at its Z and is saved under its own name,
    // once the packet behind the Z is answered; the B behind the last one
    // ends nothing more. A listing ends at B.
    if (!KermitTextAntwort && !KermitReceiveDirectoryAktiv) {
      KermitDateiEndeOffen = true;
      KermitDateiEndeFehler = Fehler;
    }
    break;
  case u'B':
    FProtokollUebertragungsEnde = true;
    if (KermitTextAntwort)
      KermitTextAntwort = false;
    else if (!FKermitDateiEnde || KermitReceiveDirectoryAktiv)
      KermitEmpfangsEnde(Fehler);
    break;
  case u'F':
    FProtokollDateiname = dateiname;
    FKermitDateiEnde = false;
    break;
  case u'A': FKermitAttrib = alsText(r.DataP, r.DataLen); break;
  case u'X':
    KermitReceiveDirectoryAktiv = true;
    FKermitDirectory = alsText(r.DataP, r.DataLen);
    break;
  case u'E':
    // The other side gave up: what came so far is not a complete file.
    FKermitEmpfangsFehler = r.DataLen > 0 ? alsText(r.DataP, r.DataLen) : QStringLiteral("Abbruch");
    FProtokollUebertragungsEnde = false;
    if (KermitTextAntwort)
      KermitTextAntwort = false;
    else
      KermitEmpfangsEnde(Fehler);
    KermitReceiveDirectoryAktiv = false;
    KermitEmpfangZuruecksetzen();
    break;
  default: break;
  }
}
