// LSV2 engine of the port driver: telegrams with their handshake over the
// serial line (DLE STX, command, data, DLE ETX, BCC; ENQ, DLE 0, DLE 1, EOT,
// NAK) or over TCP/IP (4-byte length, command, data), the answer waits, the
// login, the receive phases with the automatic replies, and the file send by
// blocks through SendChar.
//
// Telegram data is handled as bytes. DLE transparency belongs to the serial
// frame alone: the engine doubles DLE when it sends and undoubles what it
// receives, so owners always see the plain data, and binary fields such as
// 00 00 10 10 mean the same on both forms.
#include "port/CommPortDriver.h"

#include "common/LSV2Felder.h"
#include "platform/Cp1252.h"
#include "platform/Uhr.h"
#include "port/SendeWarten.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <utility>

namespace {

constexpr char16_t STX = 2, ETX = 3, EOT = 4, ENQ = 5, DLE = 0x10, NAK = 0x15;
constexpr int kMindestTelegramm = 8;  // serial: STX, command, DLE ETX BCC; TCP/IP: length, command
constexpr int kBlockGrenze = 250;     // characters of a file block before it is sent without a line end
constexpr int kHandshakeTraceMax = 1024;

const QString kSende = QStringLiteral("Sende       : ");
const QString kEmpfange = QStringLiteral("Empfange    : ");
const QString kSenden = QStringLiteral("Senden      : ");
const QString kEmpfangen = QStringLiteral("Empfangen   : ");

TLSV2TelegrammTyp typVonPraefix(char16_t a, char16_t b) {
  if (b != u'_') return lt_Unbekannt;
  switch (a) {
  case u'A': return ltA_Verbindung;
  case u'C': return ltC_Kommando;
  case u'M': return ltM_Nachricht;
  case u'X': return ltX_QuittNachricht;
  case u'R': return ltR_Anfrage;
  case u'S': return ltS_Senden;
  case u'T': return ltT_Kontrolle;
  default: return lt_Unbekannt;
  }
}

// XOR from the first command character up to ETX; of a DLE pair only the
// second DLE counts, of DLE ETX only ETX.
template <typename It>
quint8 bcc(It von, It bis) {
  quint8 x = 0;
  bool dleOffen = false;
  for (It i = von; i != bis; ++i) {
    const quint8 c = quint8(*i);
    if (c == DLE && !dleOffen) {
      dleOffen = true;
      continue;
    }
    dleOffen = false;
    x ^= c;
  }
  return x;
}

QByteArray einZeichen(char16_t c) { return QByteArray(1, char(c)); }
QByteArray zweiZeichen(char16_t a, char16_t b) {
  const char z[2] = {char(a), char(b)};
  return QByteArray(z, 2);
}

// A trace must not show the password that a login may carry after its access
// name: every byte after the first NUL of an A_LG's data becomes '*'.
QByteArray ohnePasswort(QByteArray telegramm, qsizetype befehl, qsizetype datenEnde) {
  if (telegramm.mid(befehl, 4) != "A_LG") return telegramm;
  const qsizetype nul = telegramm.indexOf('\0', befehl + 4);
  if (nul < 0) return telegramm;
  for (qsizetype i = nul + 1; i < datenEnde; ++i)
    if (telegramm[i] != '\0') telegramm[i] = '*';
  return telegramm;
}

QByteArray alsBytes(const char16_t* p, qsizetype n) {
  QByteArray b(n, Qt::Uninitialized);
  for (qsizetype i = 0; i < n; ++i) b[i] = char(quint8(p[i]));
  return b;
}

} // namespace

void TCommPortDriver::ResetLSV2() {
  TCPIPReadFileInBufferString.clear();
  TLSV2BlockRecord& r = LSV2BlockRecord;
  r.LSV2EmpfPhase = leRuhephase;
  r.LSV2SendPhase = lsRuhephase;
  r.LSV2DateiSendPhase = ldRuhephase;
  r.LSV2VerbStatus = lvNone;
  r.BCC = 0;
  r.TelegrammTyp = lt_Unbekannt;
  r.TelegrammFunktion.clear();
  r.LoginPasswort.clear();
  r.T_Kontrolle.clear();
  r.DataP = nullptr;
  r.DataLen = 0;
  r.BCCOK = false;
  r.NochDatenErwartet = false;
  r.DNCModusAktiv = false;
  r.DNCModusWartenEnde = false;
  LSV2RetryLimitSendAkt = 0;
  LSV2RetryLimitEmpfAkt = 0;
  FirstTimeTimeoutSend = 0;
  FirstTimeTimeoutReceive = 0;
  LSV2SendBufferAktP = 0;
  LSV2InBufferAktP = 0;
  LSV2DLEOffen = false;
  LSV2TCPVerwerfen = 0;
  LSV2LaengeGemeldet = false;
  LSV2SendDateiString.clear();
  LSV2SendDateiStringAktP = 1;
  FLSV2SendError.clear();
  FLSV2ReciveError.clear();
  FProtokollDateiname.clear();
}

// --- trace -------------------------------------------------------------------------------

void TCommPortDriver::LSV2LogBytes(const QString& Art, const QByteArray& Bytes) {
  if (!OnLSV2Logfile || !LSV2LogfileActive) return;
  const std::u16string z = cp1252::alsLeitungsBytes(Bytes);
  OnLSV2Logfile(this, Art, z.data(), quint32(z.size()));
}

void TCommPortDriver::LSV2LogEintrag(const QString& Art, const QString& Text) {
  if (!OnLSV2Logfile || !LSV2LogfileActive) return;
  LSV2LogBytes(Art, cp1252::encode(Text));
}

// --- sending -----------------------------------------------------------------------------

bool TCommPortDriver::LSV2RohSenden(const QByteArray& Text) {
  if (FProtokollSendeVerzoegerung > 0) uhr().schlafe(FProtokollSendeVerzoegerung);
  if (Text.isEmpty()) return true;
  const quint32 n = SendeBytes(Text);
  LSV2LogBytes(kSende, Text);
  if (n == quint32(Text.size())) return true;
  FLSV2SendError = ProtokollSchreibFehler();
  LSV2LogEintrag(kSenden, FLSV2SendError);
  return false;
}

QByteArray TCommPortDriver::LSV2BaueTelegramm(const QString& Funktion, const QString& Data) const {
  QByteArray daten = cp1252::encode(Data);
  const QByteArray befehl = cp1252::encode(Funktion.left(4));
  QByteArray t;
  if (FSchnittstType == stTCPIP) {
    const quint32 n = quint32(daten.size());
    t.reserve(8 + daten.size());
    t.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    t.append(befehl).append(daten);
    return t;
  }
  VerdoppleDLE(daten);
  t.reserve(7 + daten.size());
  t.append(char(DLE)).append(char(STX)).append(befehl).append(daten).append(char(DLE)).append(char(ETX));
  t.append(char(bcc(t.cbegin() + 2, t.cend())));
  return t;
}

bool TCommPortDriver::SendDataLSV2(TLSV2TelegrammTyp TelegrammTyp, const QString& TelegrammTyp_Funktion,
                                   const QString& Data) {
  TPollingPause pause(*this);
  const bool tcp = FSchnittstType == stTCPIP;
  TLSV2BlockRecord& r = LSV2BlockRecord;
  // The state of this call lives in locals: a handler may send a telegram of
  // its own while this one waits for its answer. The fields show it and get
  // back what they held before on every way out.
  const auto vorher = std::make_tuple(r.LSV2SendPhase, FirstTimeTimeoutSend, LSV2RetryLimitSendAkt);
  auto zurueck = qScopeGuard([&] { std::tie(r.LSV2SendPhase, FirstTimeTimeoutSend, LSV2RetryLimitSendAkt) = vorher; });

  TLSV2SendPhase phase = tcp ? lsDatenphase : lsRuhephase;
  qint64 start = 0;
  int versuch = 0;
  int nak = 0;
  char16_t c = 0;
  QByteArray empfangen;  // handshake characters received, as the traces show them
  const QByteArray telegramm = LSV2BaueTelegramm(TelegrammTyp_Funktion, Data);
  const QByteArray telegrammTrace = ohnePasswort(telegramm, tcp ? 4 : 2, telegramm.size() - (tcp ? 0 : 3));

  const auto fehler = [this](const QString& text, const QString& trace = QString()) {
    FLSV2SendError = text;
    LSV2LogEintrag(kSenden, trace.isEmpty() ? text : trace);
    return false;
  };
  // The exchange ends where it is: an EOT closes it on the machine's side
  // once the ENQ went out.
  const auto beenden = [&](const QString& text) {
    if (!tcp && phase != lsRuhephase) LSV2RohSenden(einZeichen(EOT));
    return fehler(text);
  };
  const QString stopp = QString::fromUtf16(kSendeAbbruchEsc);
  // The user stopped the send while this exchange ran: the machine's
  // handshake on its way is taken first, for a moment, so that the line is
  // in step for the error telegram.
  qint64 gestoppt = 0;

  for (;;) {
    r.LSV2SendPhase = phase;
    FirstTimeTimeoutSend = start;
    LSV2RetryLimitSendAkt = versuch;
    if (empfangen.size() > kHandshakeTraceMax) {
      empfangen.clear();
      LSV2LogEintrag(kSenden, QStringLiteral("Sendebuffer unerwartet voll"));
    }
    if (c != 0 && phase != lsRuhephase && phase != lsDatenphase) empfangen.append(char(c));
    if (phase == lsRuhephase && FSendeGestoppt && OnSendeWarten && !FProtokollAbbruchLaeuft) return fehler(stopp);

    switch (phase) {
    case lsRuhephase:
      empfangen.clear();
      if (!LSV2RohSenden(einZeichen(ENQ))) return false;
      start = uhr().tickMs();
      phase = lsAufforderungsphase1;
      break;
    case lsAufforderungsphase1:
      if (c == DLE) {
        phase = lsAufforderungsphase2;
        nak = 0;
      } else if (c == NAK) {
        LSV2LogBytes(kEmpfange, empfangen);
        if (nak < 2) {
          start = 0;
          ++nak;
          phase = lsRuhephase;
          LSV2LogEintrag(kSenden, QString::number(nak) + QStringLiteral(" mal negative Quittierungsantwort erhalten"));
        } else {
          return fehler(QStringLiteral("3 mal negative Aufforderungsantwort erhalten"),
                        QStringLiteral("3 mal keine Aufforderungsantwort erhalten"));
        }
      } else if (c == ENQ) {
        // The machine wants to send at the same moment: it goes first. The
        // receive step takes over as if it had answered the ENQ itself.
        LSV2LogBytes(kEmpfange, empfangen);
        fehler(QStringLiteral("Datenübertragungsumschaltung abgewiesen"));
        if (LSV2RohSenden(zweiZeichen(DLE, u'0'))) {
          LSV2InBufferAktP = 0;
          r.LSV2EmpfPhase = leAufforderungsphase;
          FirstTimeTimeoutReceive = uhr().tickMs();
        }
        return false;
      }
      break;
    case lsAufforderungsphase2:
      if (c == u'0') {
        LSV2LogBytes(kEmpfange, empfangen);
        empfangen.clear();
        start = 0;
        phase = lsDatenphase;
      } else if (c == u'1') {
        LSV2LogBytes(kEmpfange, empfangen);
        return fehler(QStringLiteral("Datenübertragungsumschaltung abgewiesen"));
      }
      break;
    case lsDatenphase:
      if (FProtokollSendeVerzoegerung > 0) uhr().schlafe(FProtokollSendeVerzoegerung);
      LSV2LogBytes(kSende, telegrammTrace);
      if (SendeBytes(telegramm) != quint32(telegramm.size()))
        return beenden(ProtokollSchreibFehler());
      empfangen.clear();
      start = uhr().tickMs();
      phase = tcp ? lsAbschlussphase : lsSendeBestaetigungsphase;
      // TCP/IP has no handshake to wait for: the telegram is out, and the
      // caller's own pass of the event loop follows, one for each telegram.
      if (tcp) continue;
      break;
    case lsSendeBestaetigungsphase:
      if (c == DLE) {
        phase = lsAbschlussphase;
        nak = 0;
      } else if (c == NAK) {
        LSV2LogBytes(kEmpfange, empfangen);
        if (nak > 1) return fehler(QStringLiteral("3 mal negative Quittierungsantwort erhalten"));
        start = 0;
        ++nak;
        phase = lsDatenphase;
        LSV2LogEintrag(kSenden, QString::number(nak) + QStringLiteral(" mal negative Quittierungsantwort erhalten"));
      }
      break;
    case lsAbschlussphase:
      if (tcp || c == u'1') {
        if (!tcp) LSV2LogBytes(kEmpfange, empfangen);
        start = 0;
        r.LSV2SendPhase = lsRuhephase;
        FirstTimeTimeoutSend = 0;
        if (!tcp) LSV2RohSenden(einZeichen(EOT));
        return LSV2AntwortAbwarten(TelegrammTyp, TelegrammTyp_Funktion);
      }
      break;
    }

    if (start != 0 && uhr().tickMs() - start > LSV2TimeoutSend) {
      if (versuch > 1) {
        LSV2RohSenden(einZeichen(EOT));
        return fehler(QStringLiteral("Timeout, keine Quittierungsantwort erhalten"),
                      QStringLiteral("Timeout, 3 mal negative Quittierungsantwort erhalten"));
      }
      phase = lsRuhephase;
      start = 0;
      ++versuch;
      LSV2LogEintrag(kSenden, QStringLiteral("Timeout, keine Quittierungsantwort erhalten"));
    }
    if (FProtokollAbbruchLaeuft && uhr().tickMs() > FProtokollAbbruchFrist)
      return beenden(QStringLiteral("Timeout, keine Quittierungsantwort erhalten"));
    if (gestoppt == 0 && ProtokollWarten()) {
      if (tcp) return fehler(stopp);
      gestoppt = uhr().tickMs();
    }
    if (gestoppt != 0 && uhr().tickMs() - gestoppt > kAbbruchAntwortMs) return beenden(stopp);
    if (!ConnectedEx()) return fehler(QStringLiteral("Schnittstelle nicht verbunden"));
    c = 0;
    if (!tcp) {
      char16_t z = 0;
      if (LeseDaten(&z, 1) == 1) {
        c = z;
      } else {
        if (LeitungAufgelegt()) return fehler(AufgelegtText());
        uhr().schlafe(kLeerlaufSchlafMs);
      }
    }
  }
}

bool TCommPortDriver::LSV2AntwortAbwarten(TLSV2TelegrammTyp Typ, const QString& Funktion) {
  const auto fehler = [this](const QString& text) {
    FLSV2SendError = text;
    LSV2LogEintrag(kSenden, text);
    return false;
  };
  if (Typ == lt_Unbekannt) {
    fehler(QStringLiteral("Telegrammtyp unbekannt"));
    return true;
  }
  static const QStringList kMitAntwortA = {QStringLiteral("A_LG"), QStringLiteral("A_LO")};
  static const QStringList kMitAntwortC = {
      QStringLiteral("C_ST"), QStringLiteral("C_FD"), QStringLiteral("C_DD"), QStringLiteral("C_FR"),
      QStringLiteral("C_FC"), QStringLiteral("C_FA"), QStringLiteral("C_DC"), QStringLiteral("C_FL"),
      QStringLiteral("C_DM"), QStringLiteral("C_NC"), QStringLiteral("C_CC")};
  static const QStringList kMitAntwortS = {QStringLiteral("S_DR"), QStringLiteral("S_FL"), QStringLiteral("S_NC")};
  const bool datenTelegramm = Typ == ltS_Senden && kMitAntwortS.contains(Funktion);
  if (!datenTelegramm && !(Typ == ltA_Verbindung && kMitAntwortA.contains(Funktion)) &&
      !(Typ == ltC_Kommando && kMitAntwortC.contains(Funktion)))
    return true;

  TLSV2BlockRecord& r = LSV2BlockRecord;
  // A wait inside another wait (a handler answering from within the outer
  // one's receive step) must not leave its answer for the outer one.
  ++LSV2WarteTiefe;
  auto ende = qScopeGuard([&] {
    if (--LSV2WarteTiefe > 0) r.T_Kontrolle.clear();
  });
  std::vector<char16_t> puffer(FInBufSize);
  qint64 start = uhr().tickMs();  // 0: the machine asked to wait, without a time limit
  // The user stopped the send: the answer on its way is taken first, for a
  // moment, so that the error telegram that follows does not cross it.
  qint64 gestoppt = 0;
  for (;;) {
    r.T_Kontrolle.clear();
    while (r.T_Kontrolle.isEmpty()) {
      if (start != 0 && uhr().tickMs() - start > LSV2TimeoutSend)
        return fehler(QStringLiteral("Timeout, keine Bestätigungsantwort erhalten"));
      if (gestoppt == 0 && ProtokollWarten()) gestoppt = uhr().tickMs();
      if (gestoppt != 0 && uhr().tickMs() - gestoppt > kAbbruchAntwortMs) break;
      if (!ConnectedEx()) return fehler(QStringLiteral("Schnittstelle nicht verbunden"));
      if (datenTelegramm && r.DNCModusAktiv && !GetLineStatus().contains(lsDSR))
        return fehler(QStringLiteral("Abbruch, DSR Signal von Maschine nicht gesetzt"));
      const quint32 n = LeseDaten(puffer.data(), quint32(puffer.size()));
      if (n > 0 || LSV2WartePos < LSV2Warteschlange.size()) {
        LSV2Empfangen(puffer.data(), n, FLastCommError);
      } else {
        if (LeitungAufgelegt()) return fehler(AufgelegtText());
        uhr().schlafe(kLeerlaufSchlafMs);
      }
    }
    if (gestoppt != 0) return fehler(QString::fromUtf16(kSendeAbbruchEsc));
    const QString antwort = r.T_Kontrolle;
    if (antwort == u"OK") return true;
    if (datenTelegramm && r.DNCModusAktiv) {
      if (antwort == u"BD") {
        LSV2LogEintrag(kSenden, QStringLiteral("DNC Modus, warten Info erhalten"));
        start = 0;
        continue;
      }
      if (antwort == u"DR") {
        LSV2LogEintrag(kSenden, QStringLiteral("DNC Modus, weitersenden Info erhalten"));
        r.DNCModusWartenEnde = true;
        return true;
      }
    }
    return fehler(Typ == ltC_Kommando ? QStringLiteral("Abbruch, negative Quittierungsantwort erhalten")
                                      : QStringLiteral("Timeout, negative Quittierungsantwort erhalten"));
  }
}

bool TCommPortDriver::CheckLoginStatusLSV2(const QString& Passwort) {
  TLSV2BlockRecord& r = LSV2BlockRecord;
  if (r.LSV2VerbStatus != lvNone && r.LoginPasswort == Passwort) return true;
  if (!SendDataLSV2(ltA_Verbindung, QStringLiteral("A_LG"), Passwort + QChar(0))) return false;
  if (r.LSV2VerbStatus == lvNone) r.LSV2VerbStatus = lvBinServer;
  r.LoginPasswort = Passwort;
  return true;
}

// --- receiving ---------------------------------------------------------------------------

void TCommPortDriver::LSV2Empfangen(const char16_t* Daten, quint32 Anzahl, quint32 Fehler) {
  TLSV2BlockRecord& r = LSV2BlockRecord;
  LSV2Warteschlange.insert(LSV2Warteschlange.end(), Daten, Daten + Anzahl);
  while (LSV2WartePos < LSV2Warteschlange.size()) {
    LSV2Zeichen(LSV2Warteschlange[LSV2WartePos++], Fehler);
    // A waiting send takes its answer and leaves what follows it for later,
    // so that a wait inside another one does not swallow the outer answer.
    if (LSV2WarteTiefe > 0 && !r.T_Kontrolle.isEmpty()) break;
  }
  if (LSV2WartePos >= LSV2Warteschlange.size()) {
    LSV2Warteschlange.clear();
    LSV2WartePos = 0;
  }
  // A telegram under way: the poll timer waits a moment for the rest of it.
  r.NochDatenErwartet = FSchnittstType == stTCPIP ? LSV2InBufferAktP > 0 || LSV2TCPVerwerfen > 0
                                                  : r.LSV2EmpfPhase != leRuhephase;
}

void TCommPortDriver::LSV2Zeichen(char16_t c, quint32 Fehler) {
  TLSV2BlockRecord& r = LSV2BlockRecord;
  const auto speichere = [&]() {
    if (LSV2InBufferAktP >= kProtokollPufferZeichen) {
      FLSV2ReciveError = QStringLiteral("Empfangs Buffer unerwartet voll");
      LSV2InBufferAktP = 0;
      r.LSV2EmpfPhase = leRuhephase;
      FirstTimeTimeoutReceive = 0;
      return false;
    }
    LSV2InBuffer[size_t(LSV2InBufferAktP++)] = c;
    return true;
  };

  if (FSchnittstType == stTCPIP) {
    // The receive time-out runs while a telegram is skipped, too: a peer that
    // stops in the middle of one is not waited for without end.
    if (LSV2TCPVerwerfen > 0) {
      --LSV2TCPVerwerfen;
      FirstTimeTimeoutReceive = LSV2TCPVerwerfen > 0 ? uhr().tickMs() : 0;
      return;
    }
    if (!speichere()) return;
    FirstTimeTimeoutReceive = uhr().tickMs();
    if (LSV2InBufferAktP < kMindestTelegramm) return;
    const auto& b = LSV2InBuffer;
    const qint64 laenge = (qint64(b[0]) << 24) | (qint64(b[1]) << 16) | (qint64(b[2]) << 8) | qint64(b[3]);
    if (laenge > kProtokollPufferZeichen - kMindestTelegramm) {
      // Longer than any telegram the engine can hold: a telegram a control
      // may send is skipped whole, so that its data are not taken for
      // telegrams; a length no telegram has is refused at once, and what
      // follows is read as the next telegram. Reported once until a telegram
      // is served again, so that a flood of such lengths is not a flood of reports.
      FLSV2ReciveError = QStringLiteral("Empfangs Buffer unerwartet voll");
      LSV2TCPVerwerfen = laenge <= kLSV2TelegrammMax ? laenge : 0;
      LSV2InBufferAktP = 0;
      FirstTimeTimeoutReceive = LSV2TCPVerwerfen > 0 ? uhr().tickMs() : 0;
      if (!LSV2LaengeGemeldet) {
        LSV2LaengeGemeldet = true;
        LSV2LogEintrag(kEmpfangen, FLSV2ReciveError);
        ProtokollFehlerMelden(FLSV2ReciveError);
      }
      return;
    }
    if (LSV2InBufferAktP - kMindestTelegramm < laenge) return;
    LSV2LogBytes(kEmpfange, ohnePasswort(alsBytes(b.data(), LSV2InBufferAktP), 4, LSV2InBufferAktP));
    LSV2TelegrammAuswerten();
    LSV2InBufferAktP = 0;
    FirstTimeTimeoutReceive = 0;
    LSV2LaengeGemeldet = false;
    LSV2Verteile(Fehler);
    return;
  }

  switch (r.LSV2EmpfPhase) {
  case leRuhephase:
    // Anything but ENQ between telegrams is noise.
    if (c != ENQ) break;
    LSV2LogBytes(kEmpfange, einZeichen(c));
    LSV2InBufferAktP = 0;
    FLSV2ReciveError.clear();
    LSV2RohSenden(zweiZeichen(DLE, u'0'));
    FirstTimeTimeoutReceive = uhr().tickMs();
    r.LSV2EmpfPhase = leAufforderungsphase;
    break;
  case leAufforderungsphase:
    if (c == DLE) {
      LSV2LogBytes(kEmpfange, einZeichen(c));
      LSV2InBufferAktP = 0;  // the telegram is stored from STX on
      LSV2DLEOffen = false;
      FirstTimeTimeoutReceive = uhr().tickMs();
      r.LSV2EmpfPhase = leDatenphase;
    } else if (c == ENQ) {
      // Our DLE 0 did not arrive and the machine asks again.
      LSV2RohSenden(zweiZeichen(DLE, u'0'));
      FirstTimeTimeoutReceive = uhr().tickMs();
    } else if (c == EOT) {
      r.LSV2EmpfPhase = leRuhephase;
      FirstTimeTimeoutReceive = 0;
    }
    break;
  case leDatenphase:
    FirstTimeTimeoutReceive = uhr().tickMs();
    if (!speichere()) break;
    // DLE DLE is a data byte 0x10; only an unpaired DLE before ETX ends the telegram.
    if (LSV2DLEOffen) {
      LSV2DLEOffen = false;
      if (c == ETX) r.LSV2EmpfPhase = leBCCphase;
    } else if (c == DLE) {
      LSV2DLEOffen = true;
    }
    break;
  case leBCCphase: {
    if (!speichere()) break;
    LSV2LogBytes(kEmpfange, ohnePasswort(alsBytes(LSV2InBuffer.data(), LSV2InBufferAktP), 1,
                                         LSV2InBufferAktP - 3));
    LSV2TelegrammAuswerten();
    LSV2InBufferAktP = 0;
    if (r.BCCOK) {
      LSV2RohSenden(zweiZeichen(DLE, u'1'));
      LSV2RetryLimitEmpfAkt = 0;
      FirstTimeTimeoutReceive = uhr().tickMs();
      r.LSV2EmpfPhase = leAbschlussphase;
    } else if (LSV2RetryLimitEmpfAkt > 1) {
      const QString text = QStringLiteral("3 mal Prüfzeichen BCC im Telegramm falsch");
      LSV2RetryLimitEmpfAkt = 0;
      FirstTimeTimeoutReceive = 0;
      r.LSV2EmpfPhase = leRuhephase;
      FProtokollDateiname.clear();
      LSV2LogEintrag(kEmpfangen, text);
      FLSV2ReciveError = text;
      // A file whose telegrams keep arriving damaged ends here; its name is
      // dropped, so what came is not saved over the named program.
      const bool datei = r.TelegrammTyp == ltS_Senden && (r.TelegrammFunktion == u"FL" || r.TelegrammFunktion == u"NC");
      if (datei && OnReceiveData) {
        FProtokollUebertragungsEnde = true;
        auto ende = qScopeGuard([this] { FProtokollUebertragungsEnde = false; });
        OnReceiveData(this, LSV2DatenBuffer.data(), 0, Fehler);
      }
    } else {
      LSV2RohSenden(einZeichen(NAK));
      ++LSV2RetryLimitEmpfAkt;
      FirstTimeTimeoutReceive = uhr().tickMs();
      r.LSV2EmpfPhase = leAufforderungsphase;
      LSV2LogEintrag(kEmpfangen,
                     QString::number(LSV2RetryLimitEmpfAkt) + QStringLiteral(" mal Prüfzeichen BCC im Telegramm falsch"));
    }
    break;
  }
  case leAbschlussphase:
    if (c != EOT) break;
    r.LSV2EmpfPhase = leRuhephase;
    FirstTimeTimeoutReceive = 0;
    LSV2LogBytes(kEmpfange, einZeichen(c));
    LSV2Verteile(Fehler);
    break;
  }
}

void TCommPortDriver::LSV2TelegrammAuswerten() {
  TLSV2BlockRecord& r = LSV2BlockRecord;
  const int n = LSV2InBufferAktP;
  const char16_t* b = LSV2InBuffer.data();
  LSV2DatenBuffer.clear();
  if (n < kMindestTelegramm) {
    const QString text = QStringLiteral("zu kurzes Telegramm erhalten");
    r.TelegrammTyp = lt_Unbekannt;
    r.TelegrammFunktion.clear();
    r.DataP = nullptr;
    r.DataLen = 0;
    r.BCCOK = false;
    r.NochDatenErwartet = false;
    LSV2LogEintrag(kEmpfangen, text);
    FLSV2ReciveError = text;
    return;
  }
  const bool tcp = FSchnittstType == stTCPIP;
  const int befehl = tcp ? 4 : 1;
  r.TelegrammTyp = typVonPraefix(b[befehl], b[befehl + 1]);
  r.TelegrammFunktion = QString(QChar(cp1252::zeichen(quint8(b[befehl + 2])))) + QChar(cp1252::zeichen(quint8(b[befehl + 3])));
  if (tcp) {
    LSV2DatenBuffer.assign(b + 8, b + n);
    r.BCC = 0;
    r.BCCOK = true;
  } else {
    // STX, command, data with doubled DLE, DLE ETX, BCC.
    const char16_t* daten = b + 5;
    const char16_t* datenEnde = b + n - 3;
    LSV2DatenBuffer.reserve(size_t(datenEnde - daten));
    for (const char16_t* p = daten; p < datenEnde; ++p) {
      LSV2DatenBuffer.push_back(*p);
      if (*p == DLE && p + 1 < datenEnde && p[1] == DLE) ++p;
    }
    r.BCC = b[n - 1];
    r.BCCOK = b[0] == STX && bcc(b + 1, b + n - 1) == quint8(r.BCC);
  }
  r.DataP = LSV2DatenBuffer.data();
  r.DataLen = int(LSV2DatenBuffer.size());
}

void TCommPortDriver::LSV2Verteile(quint32 Fehler) {
  TLSV2BlockRecord& r = LSV2BlockRecord;
  const TLSV2TelegrammTyp typ = r.TelegrammTyp;
  const QString funktion = r.TelegrammFunktion;
  // Copies: a handler that sends reads further telegrams into the same buffers.
  const std::vector<char16_t> daten(LSV2DatenBuffer.begin(), LSV2DatenBuffer.end());
  QString text(qsizetype(daten.size()), Qt::Uninitialized);
  for (size_t i = 0; i < daten.size(); ++i) text[qsizetype(i)] = QChar(cp1252::zeichen(quint8(daten[i])));

  const auto antwort = [this](const QString& f, const QString& d = QString()) {
    SendDataLSV2(ltT_Kontrolle, f, d);
  };
  const auto fehlerDaten = [](const QString& e) -> QString { return QChar(2) + e + QChar(0); };
  const auto auftrag = [&](const QString& d) {
    QString error;
    OnLSV2Order(this, typ, funktion, d, error);
    return error;
  };

  switch (typ) {
  case lt_Unbekannt:
    antwort(QStringLiteral("T_ER"));
    break;
  case ltA_Verbindung:
    if (funktion == u"LG") {
      r.LSV2VerbStatus = lvBinClient;
      // The access name; a password after it is not kept.
      r.LoginPasswort = text.left(text.indexOf(QChar(0)));
      antwort(QStringLiteral("T_OK"));
    } else if (funktion == u"LO") {
      r.LSV2VerbStatus = lvNone;
      r.LoginPasswort.clear();
      antwort(QStringLiteral("T_OK"));
    }
    if (OnLSV2Order) auftrag(text);
    break;
  case ltS_Senden:
    if ((funktion == u"FL" || funktion == u"NC") && OnReceiveData) {
      FProtokollUebertragungsEnde = false;
      OnReceiveData(this, daten.data(), quint32(daten.size()), Fehler);
      antwort(QStringLiteral("T_OK"));
      break;
    }
    [[fallthrough]];
  case ltC_Kommando:
  case ltR_Anfrage:
    if (!OnLSV2Order) {
      antwort(QStringLiteral("T_ER"));
      break;
    }
    if (typ == ltC_Kommando) r.T_Kontrolle.clear();
    if (const QString e = auftrag(text); !e.isEmpty()) antwort(QStringLiteral("T_ER"), fehlerDaten(e));
    break;
  case ltM_Nachricht:
    if (!OnLSV2Order) {
      antwort(QStringLiteral("T_ER"));
    } else if (const QString e = auftrag(text); !e.isEmpty()) {
      antwort(QStringLiteral("T_ER"), fehlerDaten(e));
    } else if (r.DNCModusAktiv && funktion == u"DR") {
      r.T_Kontrolle = funktion;  // releases a waiting block send
    } else {
      antwort(QStringLiteral("T_OK"));
    }
    break;
  case ltX_QuittNachricht:
    if (!OnLSV2Order) {
      antwort(QStringLiteral("X_ER"));
    } else if (const QString e = auftrag(text); !e.isEmpty()) {
      antwort(QStringLiteral("X_ER"), fehlerDaten(e));
    } else {
      antwort(QStringLiteral("X_OK"));
    }
    break;
  case ltT_Kontrolle:
    r.T_Kontrolle = funktion;
    if (funktion == u"FD" && !FProtokollDateiname.isEmpty()) {
      // End of a file the machine sent.
      FProtokollUebertragungsEnde = true;
      auto ende = qScopeGuard([this] {
        FProtokollUebertragungsEnde = false;
        FProtokollDateiname.clear();  // a later T_FD (end of a listing) is no file end
      });
      if (OnLSV2Order) auftrag(FProtokollDateiname);
      if (OnReceiveData) OnReceiveData(this, daten.data(), 0, Fehler);
    } else if (OnLSV2Order) {
      auftrag(text);
    }
    break;
  }
}

QString TCommPortDriver::LSV2EmpfangAbbrechen() {
  // A TCP/IP telegram that stops before its length and command are complete is too short.
  const bool zuKurz = FSchnittstType == stTCPIP && LSV2InBufferAktP > 0 && LSV2InBufferAktP < kMindestTelegramm;
  LSV2InBufferAktP = 0;
  LSV2DLEOffen = false;
  LSV2TCPVerwerfen = 0;
  return zuKurz ? QStringLiteral("zu kurzes Telegramm erhalten") : QStringLiteral("Block Empfangen Timeout");
}

void TCommPortDriver::LSV2VerbindungWeg() {
  // A login holds for one connection only.
  TLSV2BlockRecord& r = LSV2BlockRecord;
  r.LSV2VerbStatus = lvNone;
  r.LoginPasswort.clear();
  r.LSV2EmpfPhase = leRuhephase;
  LSV2InBufferAktP = 0;
  LSV2TCPVerwerfen = 0;
  LSV2LaengeGemeldet = false;
  FirstTimeTimeoutReceive = 0;
}

// --- the user's stop ---------------------------------------------------------------------

bool TCommPortDriver::ProtokollWarten() {
  if (!OnSendeWarten || FProtokollAbbruchLaeuft) {
    QCoreApplication::processEvents();
    return false;
  }
  // Asked each time: the flag may hold from an earlier send.
  if (!OnSendeWarten()) return false;
  FSendeGestoppt = true;
  return true;
}

QString TCommPortDriver::ProtokollSchreibFehler() {
  if (FSendeGestoppt && OnSendeWarten && !FProtokollAbbruchLaeuft) return QString::fromUtf16(kSendeAbbruchEsc);
  if (LeitungAufgelegt()) return AufgelegtText();
  return QStringLiteral("Timeout, Buffer voll");
}

void TCommPortDriver::ProtokollSendAbbrechen() {
  FSendeGestoppt = true;
  LSV2BlockRecord.LSV2DateiSendPhase = ldRuhephase;
  if (FProtokollAbbruchGesendet || FProtokollAbbruchLaeuft) return;
  FProtokollAbbruchGesendet = true;
  const QString text = QString::fromUtf16(kSendeAbbruchEsc);
  if (ConnectedEx() && !LeitungAufgelegt()) {
    const QScopedValueRollback<bool> laeuft(FProtokollAbbruchLaeuft, true);
    FProtokollAbbruchFrist = uhr().tickMs() + kAbbruchAntwortMs;
    if (ProtokollMode() == pkmLSV2_H) {
      // The machine may start its own telegram at the same moment (the answer
      // to the block that was stopped): it goes first, then ours.
      const QString daten = QChar(2) + text + QChar(0);
      std::vector<char16_t> puffer(FInBufSize);
      while (!SendDataLSV2(ltT_Kontrolle, QStringLiteral("T_ER"), daten) &&
             LSV2BlockRecord.LSV2EmpfPhase != leRuhephase) {
        while (LSV2BlockRecord.LSV2EmpfPhase != leRuhephase && uhr().tickMs() < FProtokollAbbruchFrist && ConnectedEx()) {
          const quint32 n = LeseDaten(puffer.data(), quint32(puffer.size()));
          if (n > 0 || LSV2WartePos < LSV2Warteschlange.size())
            LSV2Empfangen(puffer.data(), n, FLastCommError);
          else
            uhr().schlafe(kLeerlaufSchlafMs);
        }
        if (uhr().tickMs() >= FProtokollAbbruchFrist) break;
      }
    } else if (ProtokollMode() == pkmBLOCK_H)
      SendDataBLOCK(QStringLiteral("F"), text);
  }
  // Whatever became of the error telegram, the send ended by the user's hand.
  FLSV2SendError = text;
  LSV2LogEintrag(kSenden, text);
}

// --- file send ----------------------------------------------------------------------------

bool TCommPortDriver::LSV2DateiBlockSenden(const QString& Daten) {
  TLSV2BlockRecord& r = LSV2BlockRecord;
  const bool dnc = r.DNCModusAktiv;
  if (!SendDataLSV2(ltS_Senden, dnc ? QStringLiteral("S_NC") : QStringLiteral("S_FL"), Daten)) return false;
  if (dnc && r.DNCModusWartenEnde) {
    // The machine had asked to wait: the file command goes again before the next block.
    r.DNCModusWartenEnde = false;
    if (!SendDataLSV2(ltC_Kommando, QStringLiteral("C_NC"), QString())) return false;
  }
  return true;
}

bool TCommPortDriver::LSV2SendChar(quint8 Value) {
  TLSV2BlockRecord& r = LSV2BlockRecord;
  QString& block = LSV2SendDateiString;
  const auto abbruch = [&] {
    r.LSV2DateiSendPhase = ldRuhephase;
    if (FSendeGestoppt) ProtokollSendAbbrechen();
    return false;
  };
  const auto blockSenden = [&](const QString& daten) { return LSV2DateiBlockSenden(daten); };

  if (r.LSV2DateiSendPhase == ldInitphase) {
    FLSV2SendError.clear();
    FSendeGestoppt = false;
    FProtokollAbbruchGesendet = false;
    const bool dnc = r.DNCModusAktiv;
    // When the machine asked for the file, it needs no file command.
    if (r.TelegrammTyp != ltR_Anfrage) {
      if (!CheckLoginStatusLSV2(dnc ? QStringLiteral("DNC") : QStringLiteral("FILE"))) {
        FLSV2SendError = QStringLiteral("Login setzen: ") + FLSV2SendError;
        return abbruch();
      }
      if (dnc && !SendDataLSV2(ltC_Kommando, QStringLiteral("C_ST"), QString(QChar(0)) + QChar(2) + QChar(0)))
        return abbruch();
      if (!SendDataLSV2(ltC_Kommando, dnc ? QStringLiteral("C_NC") : QStringLiteral("C_FL"),
                        FProtokollSendDateiname + QChar(0)))
        return abbruch();
    }
    block.clear();
    block.reserve(kBlockGrenze + 8);
    LSV2SendDateiStringAktP = 1;
    r.DNCModusWartenEnde = false;
    r.LSV2DateiSendPhase = ldDatenphase;
    return true;
  }
  if (!FLSV2SendError.isEmpty()) return abbruch();

  switch (r.LSV2DateiSendPhase) {
  case ldRuhephase:
  case ldInitphase:
    return false;
  case ldDatenphase:
  case ldSendePhase: {
    const QChar z(cp1252::zeichen(Value));
    bool senden = false;
    if (LSV2BlockEndeMitZeilenende) {
      block.append(z);
      // Only the end of the block can have become a line end.
      if (!LSV2Zeilenende.isEmpty() && block.endsWith(LSV2Zeilenende)) {
        block.chop(LSV2Zeilenende.size());
        block.append(QChar(0));
        senden = true;
      } else if (block.size() >= kBlockGrenze) {
        block.append(QChar(0));
        senden = true;
      }
    } else {
      // Each line ends in NUL; the other line-end characters are dropped.
      if (!LSV2Zeilenende.contains(z))
        block.append(z);
      else if (z == LSV2Zeilenende.front())
        block.append(QChar(0));
      senden = block.size() >= kBlockGrenze;
    }
    LSV2SendDateiStringAktP = int(block.size()) + 1;
    if (!senden) break;
    r.LSV2DateiSendPhase = ldSendePhase;
    QString daten;
    if (LSV2BlockEndeMitZeilenende) {
      daten = std::exchange(block, QString());
    } else {
      // Whole lines go; the started line waits for the next block.
      const qsizetype nul = block.lastIndexOf(QChar(0));
      daten = nul < 0 ? std::exchange(block, QString()) : block.left(nul + 1);
      block.remove(0, nul < 0 ? 0 : nul + 1);
    }
    LSV2SendDateiStringAktP = int(block.size()) + 1;
    if (!blockSenden(daten)) return abbruch();
    r.LSV2DateiSendPhase = ldDatenphase;
    break;
  }
  case ldDateiendephase: {
    if (!block.isEmpty()) {
      if (LSV2BlockEndeMitZeilenende) block.append(QChar(0));
      const QString daten = std::exchange(block, QString());
      LSV2SendDateiStringAktP = 1;
      if (!blockSenden(daten)) return abbruch();
    }
    SendDataLSV2(ltT_Kontrolle, QStringLiteral("T_FD"), QString());
    r.LSV2DateiSendPhase = ldRuhephase;
    break;
  }
  }
  if (!FLSV2SendError.isEmpty()) return abbruch();
  return true;
}
