// Block protocol engine of the port driver: short telegrams framed by SOH or
// STX and ETB with an XOR check, each answered with ACK or NAK; a lone ETX ends
// a program, a lone EOT the transfer. Programs are named H123 on the line and
// 123.H on the PC. The engine shares the LSV2 engine's phases, error fields,
// time-outs and trace.
#include "port/CommPortDriver.h"

#include "platform/Cp1252.h"
#include "platform/Uhr.h"
#include "port/SendeWarten.h"

#include <stdexcept>
#include <string>

namespace {

constexpr char16_t SOH = 1;
constexpr char16_t STX = 2;
constexpr char16_t ETX = 3;
constexpr char16_t EOT = 4;
constexpr char16_t ACK = 6;
constexpr char16_t DC1 = 17;
constexpr char16_t NAK = 21;
constexpr char16_t ETB = 23;

constexpr int kWiederholungen = 2;     // a telegram goes out at most three times
constexpr int kBLOCKZeilenLaenge = 509; // most characters of one data telegram
constexpr int kBLOCKBlockLaenge = 512;
constexpr int kUnbegrenztWarteMs = 100;

const QString kSende = QStringLiteral("Sende       : ");
const QString kEmpfange = QStringLiteral("Empfange    : ");
const QString kSenden = QStringLiteral("Senden      : ");
const QString kEmpfangen = QStringLiteral("Empfangen   : ");

// XOR of the low bytes, from the start character up to and including ETB.
char16_t BLOCKBCCBerechnen(const char16_t* p, int n) {
  char16_t bcc = 0;
  for (int i = 0; i < n; ++i) bcc ^= char16_t(p[i] & 0xFF);
  return bcc;
}

// Line bytes as the trace and the event strings carry them: one element per byte.
QString alsZeichen(const char16_t* p, int n) { return QString::fromUtf16(p, n); }

// Line bytes as program text, through the code page.
QString alsText(const char16_t* p, int n) {
  QByteArray b;
  b.reserve(n);
  for (int i = 0; i < n; ++i) b.append(char(quint8(p[i])));
  return cp1252::decode(b);
}

// Whether the n line bytes at p end with the line end (program text, compared
// by its code-page bytes). Checked for every character sent: no allocation.
bool endetMitZeilenende(const char16_t* p, qsizetype n, const QString& zeilenende) {
  const qsizetype k = zeilenende.size();
  if (k == 0 || n < k) return false;
  for (qsizetype i = 0; i < k; ++i)
    if ((p[n - k + i] & 0xFF) != cp1252::byteOder(zeilenende.at(i).unicode())) return false;
  return true;
}

} // namespace

QString TCommPortDriver::GetFileNameFromBLOCKName(const QString& BlockName) {
  if (BlockName.isEmpty()) return QString();
  return BlockName.mid(1, 99) + u'.' + BlockName.at(0);
}

QString TCommPortDriver::GetBLOCKNameFromFileName(const QString& FileName) {
  if (FileName.isEmpty()) return QString();
  const qsizetype punkt = FileName.indexOf(u'.');
  if (punkt < 0) return FileName.left(1);
  return FileName.mid(punkt + 1, 1) + FileName.left(punkt);
}

bool TCommPortDriver::SendDataBLOCK(const QString& TelegrammTyp_Funktion, const QString& Data) {
  QByteArray daten;
  daten.reserve(Data.size());
  for (QChar z : Data) {
    const int b = cp1252::byteVon(z.unicode());
    if (b < 0) throw std::out_of_range("Fehler bei Bereichsprüfung");
    daten.append(char(b));
  }
  return BLOCKTelegrammSenden(TelegrammTyp_Funktion, daten);
}

bool TCommPortDriver::BLOCKTelegrammSenden(const QString& Funktion, const QByteArray& Daten) {
  TPollingPause pause(*this);
  TLSV2BlockRecord& r = LSV2BlockRecord;

  // A telegram sent from inside another one's answer wait (an error answer)
  // must leave the outer send's state as it found it.
  struct Zustand {
    TCommPortDriver& d;
    TLSV2SendPhase phase;
    qint64 start;
    int versuche;
    ~Zustand() {
      d.LSV2BlockRecord.LSV2SendPhase = phase;
      d.FirstTimeTimeoutSend = start;
      d.LSV2RetryLimitSendAkt = versuche;
    }
  } zustand{*this, r.LSV2SendPhase, FirstTimeTimeoutSend, LSV2RetryLimitSendAkt};
  r.LSV2SendPhase = lsRuhephase;
  FirstTimeTimeoutSend = 0;
  LSV2RetryLimitSendAkt = 0;
  LSV2SendBufferAktP = 0;

  auto fehler = [this](const QString& text) {
    FLSV2SendError = text;
    LSV2LogEintrag(kSenden, text);
    return false;
  };

  // The telegram is built locally: an error answer sent during the wait
  // must not overwrite the telegram that a NAK makes us repeat.
  std::vector<char16_t> telegramm;
  bool mitAntwort = true;
  if (Funktion == u"E" || Funktion == u"U") {
    telegramm.push_back(Funktion == u"E" ? ETX : EOT);
    mitAntwort = false;
  } else {
    telegramm.push_back(Funktion == u"A" || Funktion == u"F" ? SOH : STX);
    for (char c : Daten) telegramm.push_back(quint8(c));
    if (Funktion == u"A") telegramm.push_back(u'E');
    telegramm.push_back(ETB);
    telegramm.push_back(BLOCKBCCBerechnen(telegramm.data(), int(telegramm.size())));
    if (DataBLOCKMitchDC1Senden) telegramm.push_back(DC1);
    // The other side assembles into a buffer of the same size.
    if (telegramm.size() > size_t(kProtokollPufferZeichen))
      return fehler(QStringLiteral("Sendebuffer unerwartet voll"));
  }
  LSV2SendBufferAktP = int(telegramm.size());

  auto schreibe = [&] {
    if (FProtokollSendeVerzoegerung > 0) uhr().schlafe(FProtokollSendeVerzoegerung);
    const quint32 n = quint32(telegramm.size());
    LSV2LogEintrag(kSende, alsZeichen(telegramm.data(), int(n)));
    if (SendData(telegramm.data(), n) == n) return true;
    return fehler(ProtokollSchreibFehler());
  };

  r.LSV2SendPhase = lsDatenphase;
  if (!schreibe()) return false;
  if (!mitAntwort) return true;

  // Answer wait: bounded by LSV2TimeoutSend, then without limit, with a
  // notice to the owner, until an answer, a missing DSR or a lost line.
  r.LSV2SendPhase = lsSendeBestaetigungsphase;
  qint64 start = uhr().tickMs();
  FirstTimeTimeoutSend = start;
  bool ohneLimit = false;
  bool zeichenKam = false;
  int wiederholt = 0;
  // The user stopped the send: the answer on its way is taken first, for a
  // moment, so that the F telegram that follows does not cross it.
  qint64 gestoppt = 0;
  const auto stopp = [&] {
    if (gestoppt == 0 && ProtokollWarten()) gestoppt = uhr().tickMs();
    return gestoppt != 0;
  };
  r.T_Kontrolle.clear();
  for (;;) {
    if (FProtokollAbbruchLaeuft && uhr().tickMs() > FProtokollAbbruchFrist)
      return fehler(QStringLiteral("Timeout, keine Quittierungsantwort erhalten"));
    if (gestoppt != 0 && uhr().tickMs() - gestoppt > kAbbruchAntwortMs)
      return fehler(QString::fromUtf16(kSendeAbbruchEsc));
    if (!ohneLimit && uhr().tickMs() - start > LSV2TimeoutSend) {
      ohneLimit = true;
      FirstTimeTimeoutSend = 0;
      if (OnBLOCKOrder) {
        QString unbenutzt;
        OnBLOCKOrder(this, QStringLiteral("W"), QStringLiteral("Warte auf Bereitschaft von Maschine"), unbenutzt);
      }
      LSV2LogEintrag(kSenden, QStringLiteral("Warte auf Empfangsbereitschaft"));
    }
    if (ohneLimit && !zeichenKam) {
      const qint64 bis = uhr().tickMs() + kUnbegrenztWarteMs;
      while (uhr().tickMs() < bis && !stopp()) uhr().schlafe(kLeerlaufSchlafMs);
      if (stopp()) return fehler(QString::fromUtf16(kSendeAbbruchEsc));
      if (!GetLineStatus().contains(lsDSR))
        return fehler(QStringLiteral("Abbruch, DSR Signal von Maschine nicht gesetzt"));
    }
    stopp();
    if (!ConnectedEx()) return fehler(QStringLiteral("Schnittstelle nicht verbunden"));

    // One character at a time: the receive step drops what follows a whole telegram.
    char16_t c = 0;
    zeichenKam = LeseDaten(&c, 1) == 1;
    if (zeichenKam) {
      BLOCKEmpfangen(&c, 1, FLastCommError);
    } else {
      if (LeitungAufgelegt()) return fehler(AufgelegtText());
      uhr().schlafe(kLeerlaufSchlafMs);
    }

    const QString antwort = r.T_Kontrolle;
    if (antwort.isEmpty()) continue;
    if (gestoppt != 0) return fehler(QString::fromUtf16(kSendeAbbruchEsc));
    if (antwort == u"ACK") {
      if (ohneLimit) {
        const QString text = QStringLiteral("Warten auf Bereitschaft von Maschine beendet");
        if (OnBLOCKOrder) {
          QString unbenutzt;
          OnBLOCKOrder(this, QStringLiteral("WE"), text, unbenutzt);
        }
        LSV2LogEintrag(kSenden, text);
      }
      return true;
    }
    if (antwort == u"NAK") {
      if (wiederholt >= kWiederholungen) return fehler(QStringLiteral("3 mal negative Quittierungsantwort erhalten"));
      ++wiederholt;
      LSV2RetryLimitSendAkt = wiederholt;
      r.T_Kontrolle.clear();
      r.LSV2SendPhase = lsDatenphase;
      if (!schreibe()) return false;
      r.LSV2SendPhase = lsSendeBestaetigungsphase;
      LSV2LogEintrag(kSenden, QString::number(wiederholt) + QStringLiteral(" mal negative Quittierungsantwort erhalten"));
      if (!ohneLimit) {
        start = uhr().tickMs();  // the repeat gets the full time again
        FirstTimeTimeoutSend = start;
      }
      continue;
    }
    return fehler(QStringLiteral("Abbruch, Fehlerantwort erhalten ") + FLSV2ReciveError);
  }
}

bool TCommPortDriver::BLOCKRohSenden(char16_t Zeichen) {
  if (FProtokollSendeVerzoegerung > 0) uhr().schlafe(FProtokollSendeVerzoegerung);
  LSV2LogEintrag(kSende, alsZeichen(&Zeichen, 1));
  if (SendData(&Zeichen, 1) == 1) return true;
  FLSV2SendError = ProtokollSchreibFehler();
  LSV2LogEintrag(kSenden, FLSV2SendError);
  return false;
}

void TCommPortDriver::BLOCKTelegrammAuswerten() {
  TLSV2BlockRecord& r = LSV2BlockRecord;
  r.TelegrammTyp = lt_Unbekannt;
  r.TelegrammFunktion = QStringLiteral(" ");
  r.DataP = nullptr;
  r.DataLen = 0;
  r.BCCOK = false;
  r.NochDatenErwartet = false;

  const char16_t* p = LSV2InBuffer.data();
  const int anzahl = LSV2InBufferAktP;
  const int schluss = DataBLOCKMitchDC1Empfang ? 3 : 2;  // ETB, BCC [, DC1]
  if (anzahl <= 1 + schluss) {
    const QString text = QStringLiteral("zu kurzes Telegramm erhalten");
    LSV2LogEintrag(kEmpfangen, text);
    FLSV2ReciveError = text;
    return;
  }
  const int etb = anzahl - schluss;
  r.BCC = p[etb + 1];
  r.BCCOK = BLOCKBCCBerechnen(p, etb + 1) == r.BCC;
  r.DataP = p + 1;
  r.DataLen = etb - 1;
  if (p[0] == STX) {
    r.TelegrammFunktion = QStringLiteral("D");
    return;
  }
  const char16_t letztes = r.DataP[r.DataLen - 1];
  if (letztes == u'A' || letztes == u'E') {
    r.TelegrammFunktion = QString(QChar(letztes));
    --r.DataLen;
  } else {
    r.TelegrammFunktion = QStringLiteral("F");
  }
}

void TCommPortDriver::BLOCKEmpfangen(const char16_t* Daten, quint32 Anzahl, quint32 Fehler) {
  Q_UNUSED(Fehler);
  TLSV2BlockRecord& r = LSV2BlockRecord;
  if (qint64(LSV2InBufferAktP) + qint64(Anzahl) >= kProtokollPufferZeichen + 1) {
    LSV2InBufferAktP = 0;
    FLSV2ReciveError = QStringLiteral("Empfangs Buffer unerwartet voll");
    return;
  }
  r.NochDatenErwartet = true;

  auto speichere = [this](char16_t c) {
    // The check above holds for this chunk; a handler that ran a nested receive may have moved the position.
    if (LSV2InBufferAktP >= kProtokollPufferZeichen) {
      LSV2InBufferAktP = 0;
      FLSV2ReciveError = QStringLiteral("Empfangs Buffer unerwartet voll");
    }
    LSV2InBuffer[size_t(LSV2InBufferAktP++)] = c;
  };
  auto spur = [this] { LSV2LogEintrag(kEmpfange, alsZeichen(LSV2InBuffer.data(), LSV2InBufferAktP)); };
  // ETX and EOT end a program and a transfer; both forget the telegram state.
  auto ende = [&](const QString& funktion) {
    r.TelegrammFunktion = funktion;
    r.TelegrammTyp = lt_Unbekannt;
    r.DataP = nullptr;
    r.DataLen = 0;
    r.BCCOK = true;
    r.NochDatenErwartet = false;
    LSV2RetryLimitEmpfAkt = 0;
    FirstTimeTimeoutReceive = 0;
    if (OnBLOCKOrder) {
      QString unbenutzt;
      OnBLOCKOrder(this, funktion, FProtokollDateiname, unbenutzt);
    }
  };

  // A sender that does not wait for each acknowledgement (a socket carries its
  // telegrams in one piece) has them all taken in order; the events may read
  // into the buffer this chunk came in, so the loop works on a copy.
  const std::u16string stueck(Daten, Anzahl);
  for (const char16_t roh : stueck) {
    const char16_t c = char16_t(roh & 0xFF);
    switch (r.LSV2EmpfPhase) {
    case leRuhephase:
      LSV2InBufferAktP = 0;
      FLSV2ReciveError.clear();
      r.T_Kontrolle.clear();
      switch (c) {
      case SOH:
      case STX:
        speichere(c);
        r.TelegrammFunktion = c == SOH ? QStringLiteral("A") : QStringLiteral("D");
        FirstTimeTimeoutReceive = uhr().tickMs();
        r.LSV2EmpfPhase = leDatenphase;
        break;
      case ETX:
        speichere(c);
        spur();
        ende(QStringLiteral("P"));
        if (OnReceiveData) {
          FProtokollUebertragungsEnde = true;
          OnReceiveData(this, LSV2InBuffer.data(), 0, FLastCommError);
          FProtokollUebertragungsEnde = false;
        }
        break;
      case EOT:
        speichere(c);
        spur();
        ende(QStringLiteral("U"));
        break;
      case ACK:
      case NAK:
        speichere(c);
        spur();
        r.NochDatenErwartet = false;
        LSV2RetryLimitEmpfAkt = 0;
        FirstTimeTimeoutReceive = 0;
        r.T_Kontrolle = c == ACK ? QStringLiteral("ACK") : QStringLiteral("NAK");
        break;
      case DC1:
      case 0:
        break;
      default:
        speichere(c);
        spur();
        r.NochDatenErwartet = false;
        SendDataBLOCK(QStringLiteral("F"), QStringLiteral("Abbruch Blockstart falsch"));
        FLSV2ReciveError = QStringLiteral("Blockstartzeichen falsch");
        r.T_Kontrolle = QStringLiteral("F");
        return;
      }
      break;

    case leDatenphase:
      speichere(c);
      FirstTimeTimeoutReceive = uhr().tickMs();
      if (c == ETB) {
        BLOCKBCCZaehler = 0;
        r.LSV2EmpfPhase = leBCCphase;
      }
      break;

    case leBCCphase: {
      speichere(c);
      ++BLOCKBCCZaehler;
      if (DataBLOCKMitchDC1Empfang) {
        if (BLOCKBCCZaehler == 1) break;  // the BCC; DC1 follows
        if (c != DC1) {
          // The ETB belonged to the data.
          r.LSV2EmpfPhase = leDatenphase;
          if (c == ETB) {
            BLOCKBCCZaehler = 0;
            r.LSV2EmpfPhase = leBCCphase;
          }
          break;
        }
      }
      spur();
      BLOCKTelegrammAuswerten();
      LSV2InBufferAktP = 0;

      if (r.BCCOK) {
        r.LSV2EmpfPhase = leRuhephase;
        LSV2RetryLimitEmpfAkt = 0;
        r.NochDatenErwartet = false;
        FirstTimeTimeoutReceive = 0;
        const QString funktion = r.TelegrammFunktion;
        if (funktion == u"D") {
          r.NochDatenErwartet = true;
          if (!OnReceiveData) {
            BLOCKRohSenden(NAK);
            return;
          }
          // A data telegram carries one line without its line end; the receiver
          // of the data closes each packet with the line end.
          BLOCKEmpfangsDaten.assign(r.DataP, r.DataP + r.DataLen);
          FProtokollUebertragungsEnde = false;
          BLOCKRohSenden(ACK);
          OnReceiveData(this, BLOCKEmpfangsDaten.data(), quint32(BLOCKEmpfangsDaten.size()), FLastCommError);
          break;
        }
        const QString daten = alsText(r.DataP, r.DataLen);
        BLOCKRohSenden(ACK);
        if (funktion == u"F") {
          r.T_Kontrolle = QStringLiteral("FEHLER");
          FLSV2ReciveError = daten;
        }
        if (OnBLOCKOrder) {
          QString antwort;
          OnBLOCKOrder(this, funktion, daten, antwort);
          if (!antwort.isEmpty()) SendDataBLOCK(QStringLiteral("F"), antwort);
        }
        break;
      }

      // Wrong check character (or a telegram without data): ask again, twice.
      if (LSV2RetryLimitEmpfAkt < kWiederholungen) {
        BLOCKRohSenden(NAK);
        ++LSV2RetryLimitEmpfAkt;
        FirstTimeTimeoutReceive = uhr().tickMs();
        r.LSV2EmpfPhase = leRuhephase;
        LSV2LogEintrag(kEmpfangen, QString::number(LSV2RetryLimitEmpfAkt) +
                                       QStringLiteral(" mal Prüfzeichen BCC im Telegramm falsch"));
        break;
      }
      const QString text = QStringLiteral("3 mal Prüfzeichen BCC im Telegramm falsch");
      const bool daten = r.TelegrammFunktion == u"D";
      LSV2RetryLimitEmpfAkt = 0;
      FirstTimeTimeoutReceive = 0;
      r.LSV2EmpfPhase = leRuhephase;
      FProtokollDateiname.clear();
      LSV2LogEintrag(kEmpfangen, text);
      BLOCKRohSenden(NAK);
      FLSV2ReciveError = text;
      if (daten && OnReceiveData) OnReceiveData(this, LSV2InBuffer.data(), 0, FLastCommError);
      return;
    }

    default:
      // A phase the LSV2 engine left behind.
      r.LSV2EmpfPhase = leRuhephase;
      LSV2RetryLimitEmpfAkt = 0;
      r.NochDatenErwartet = false;
      FirstTimeTimeoutReceive = 0;
      break;
    }
  }
}

bool TCommPortDriver::BLOCKSendChar(quint8 Value) {
  TLSV2BlockRecord& r = LSV2BlockRecord;
  if (r.LSV2DateiSendPhase != ldInitphase && !FLSV2SendError.isEmpty()) return false;

  QString& block = LSV2SendDateiString;
  int& pos = LSV2SendDateiStringAktP;  // 1-based: the next character goes to block[pos - 1]
  auto neuerBlock = [&] {
    block = QString(kBLOCKBlockLaenge, u' ');
    pos = 1;
  };
  const auto abbruch = [&] {
    r.LSV2DateiSendPhase = ldRuhephase;
    if (FSendeGestoppt) ProtokollSendAbbrechen();
    return false;
  };
  auto sendeBlock = [&] {
    QByteArray daten;
    daten.reserve(pos - 1);
    for (int i = 0; i < pos - 1; ++i) daten.append(char(quint8(block.at(i).unicode())));
    return BLOCKTelegrammSenden(QStringLiteral("D"), daten);
  };

  switch (r.LSV2DateiSendPhase) {
  case ldRuhephase:
    return false;
  case ldInitphase:
    FLSV2SendError.clear();
    FSendeGestoppt = false;
    FProtokollAbbruchGesendet = false;
    neuerBlock();
    r.LSV2DateiSendPhase = ldDatenphase;
    return true;
  case ldDatenphase: {
    if (block.size() < kBLOCKBlockLaenge) block.resize(kBLOCKBlockLaenge, u' ');
    block[pos - 1] = QChar(char16_t(Value));
    ++pos;
    if (endetMitZeilenende(reinterpret_cast<const char16_t*>(block.constData()), pos - 1, LSV2Zeilenende)) {
      pos -= int(LSV2Zeilenende.size());  // the line end is not sent
      r.LSV2DateiSendPhase = ldSendePhase;
    } else if (pos > kBLOCKZeilenLaenge) {
      r.LSV2DateiSendPhase = ldSendePhase;
    }
    if (r.LSV2DateiSendPhase != ldSendePhase) break;
    [[fallthrough]];
  }
  case ldSendePhase:
    if (!sendeBlock()) return abbruch();
    neuerBlock();
    r.LSV2DateiSendPhase = ldDatenphase;
    break;
  case ldDateiendephase:
    if (pos > 1 && !sendeBlock()) return abbruch();
    neuerBlock();
    BLOCKTelegrammSenden(QStringLiteral("E"), QByteArray());
    r.LSV2DateiSendPhase = ldRuhephase;
    break;
  }
  if (!FLSV2SendError.isEmpty()) return abbruch();
  return true;
}
