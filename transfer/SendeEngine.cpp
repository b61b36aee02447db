#include "transfer/SendeEngine.h"

#include "common/Mil_VAR.h"
#include "platform/Cp1252.h"
#include "platform/Uhr.h"

#include <QScopeGuard>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

namespace {
const QString kAbbruchHinweis = QStringLiteral(" (Abbruch mit \"Trennen\" oder \"Esc\" Taste)");
const QString kDatei = QStringLiteral(" Datei: ");
const QString kBereitSenden = QStringLiteral("bereit zum senden");
const QString kBereitEmpfangen = QStringLiteral("bereit zum empfangen");
const QString kFehlerBeimSenden = QStringLiteral("Fehler beim senden");
const QString kCTSNichtAn = QStringLiteral("Timeout beim Senden (CTS nicht an)");
const QString kXONNicht = QStringLiteral("Timeout beim Senden (XON nicht empfangen)");
const QString kGetrennt = QStringLiteral("Verbindung zur Schnittstelle wurde getrennt!");
const QString kTimeout = QStringLiteral("Timeout beim Senden");
const QString kPufferVoll = QStringLiteral("Fehler beim Senden, Sendebuffer voll, Abbruch nach Timeout!");

QString nr(qint64 n) { return QString::number(n); }

// A send that gives up: what the caller reports has been reported already.
struct Abgebrochen {};
} // namespace

bool NurUnwichtigeZeichen(QStringView Rest) {
  for (const QChar c : Rest)
    if (c != QChar(0) && c != QChar(10) && c != QChar(13)) return false;
  return true;
}

bool NurUnwichtigeZeichen(QByteArrayView Rest) {
  for (const char c : Rest)
    if (c != 0 && c != 10 && c != 13) return false;
  return true;
}

TSendeEngine::TSendeEngine(TSendeSenke& Senke, const MaschinenVariablen& Einstellungen, TCommPortDriver& CpDrv,
                           bool& DatenSendenAktiv, bool& DatenSendenFehler)
    : S(Senke), E(Einstellungen), Drv(CpDrv), Aktiv(DatenSendenAktiv), Fehlerhaft(DatenSendenFehler) {}

void TSendeEngine::DatenSenden(QObject* Sender, bool TestBlock) {
  S.Nachrichten();
  Fehlerhaft = true;
  if (Drv.SchnittstType() == stCOMRS232 || Drv.ProtokollMode() != pkmNone)
    ZeichenPfad(Sender, TestBlock);
  else if (Drv.SchnittstType() == stTCPIP)
    BlockPfad(Sender);
}

// --- shared pieces -------------------------------------------------------------------------

QString TSendeEngine::Sekunden() const { return WandleMillisekundenInSekundenText(quint32(uhr().tickMs() - m_start)); }

QString TSendeEngine::GesendetText(const QString& Warte) const {
  return QStringLiteral("gesendet: ") + nr(m_gesendet) + QStringLiteral(" Byte (") + Sekunden() +
         QStringLiteral(" sec) warte auf ") + Warte + QStringLiteral(" von Maschine") + kAbbruchHinweis;
}

QString TSendeEngine::PortFehlerText() const {
  QString t = TCommPortDriver::GetComErrorText(Drv.FLastCommError);
  if (Drv.FLastWriteFileError != 0) t += QStringLiteral(" (Error ") + nr(Drv.FLastWriteFileError) + QStringLiteral(") ");
  return t;
}

bool TSendeEngine::Abbruch() { return S.CTSTimeout() || !S.IfConnected() || EscAbbruch(); }

bool TSendeEngine::EscAbbruch() {
  if (!m_escAbbruch && S.EscGedrueckt()) m_escAbbruch = true;
  return m_escAbbruch;
}

void TSendeEngine::AbbruchMelden(const QString& Kopf, const QString& Grund, qint64 Nr) {
  Fehler(Kopf, Nr > 0 ? Grund + QStringLiteral(" (Zeichen Nr.: ") + nr(Nr) + QStringLiteral(" )") : Grund, Grund);
}

TWarteEnde TSendeEngine::Warte(const std::function<bool()>& Halt, const std::function<QString()>& Text) {
  TSendeWarten w;
  w.IfConnected = [this] { return S.IfConnected(); };
  w.WarteBeginn = [this] {
    S.StarteTimerCTSTimeout();
    S.SetzeCTSTimeout(false);
  };
  // The flag is read before the end of the wait clears it.
  bool timeout = false;
  w.WarteEnde = [this, &timeout] {
    timeout = S.CTSTimeout();
    S.StoppeTimerCTSTimeout();
    S.SetzeCTSTimeout(false);
  };
  w.Timeout = [this] { return S.CTSTimeout(); };
  w.Abbruch = [this] { return EscAbbruch(); };
  w.Nachrichten = [this] { S.Nachrichten(); };
  const TWarteEnde ende = WarteSolange(w, Halt, [&] { S.SetzeSendeStatus(Text()); });
  return ende == TWarteEnde::Frei ? ende : (timeout ? TWarteEnde::Timeout : TWarteEnde::Getrennt);
}

void TSendeEngine::Fehler(const QString& Kopf, const QString& Text, const QString& Ergebnis) {
  S.FehlerProdo(Kopf, Text + kDatei + S.DateiInfo());
  S.SetzeSendeErgebnis(Ergebnis, 3);
}

void TSendeEngine::WarteFehler(bool Xon, const QString& Kopf, const QString& Text, const QString& Ergebnis) {
  if (!KanalModus) return Fehler(Kopf, Text, Ergebnis);
  if (Xon)
    Fehler(QStringLiteral("Fehler (106) Senden"),
           QStringLiteral("Timeout beim Senden (XON an der Schnittstelle nicht empfangen)!"), kXONNicht);
  else
    Fehler(QStringLiteral("Fehler (106) Senden"), QStringLiteral("Timeout beim Senden (CTS an Schnittstelle nicht an)!"),
           kCTSNichtAn);
}

void TSendeEngine::Ausnahme(const QString& Meldung) {
  Aktiv = false;
  const QString info = S.DateiInfo();
  S.FehlerProdo(QStringLiteral("Fehler (107) Senden"),
                QStringLiteral("Allgemeiner Fehler beim Senden! Datei: ") + info + u' ' + Meldung);
  S.SetzeSendeErgebnis(QStringLiteral("Allgemeiner Fehler beim Senden! Datei: ") + info, 3);
}

QByteArray TSendeEngine::Vorbereiten() {
  QByteArray daten = SendDaten;
  // Filters and conversions work on text; what they give goes out as bytes
  // again, a character without one as '?', as the line would take it.
  if (E.FilterSendenAktiv || SendenKonvertierenTyp > 0) {
    QString text = cp1252::decode(SendDaten);
    if (E.FilterSendenAktiv) {
      S.SetzeSendeStatus(QStringLiteral("setze Filter Daten zum Senden"));
      S.Nachrichten();
      S.SetzeFilterDaten(E.FilterSendenSuchen, E.FilterSendenErsetzen, text);
    }
    if (SendenKonvertierenTyp > 0) {
      S.SetzeSendeStatus(QStringLiteral("Konvertiere Daten zum Senden"));
      S.Nachrichten();
      S.KonvertiereDatenSenden(SendenKonvertierenTyp, text);
    }
    // A protocol takes bytes only: a character the line cannot carry stops
    // the send, now before its first character.
    if (Drv.ProtokollMode() != pkmNone && !cp1252::darstellbar(text))
      throw std::out_of_range("Fehler bei Bereichspr\u00fcfung");
    daten = cp1252::encode(text);
  }
  m_start = uhr().tickMs();
  m_letzteAnzeige = m_start;
  S.SetzeSendeStatus(QStringLiteral("sende:"));
  m_gesendet = 0;
  return daten;
}

// Labels and events at most every kAnzeigeAbstandMs, so that the line is the
// only limit of a fast port.
bool TSendeEngine::Anzeigen(qsizetype Position, bool Erzwingen) {
  const qint64 jetzt = uhr().tickMs();
  const qint64 abstand = Drv.ProtokollMode() == pkmKermit ? kKermitAnzeigeAbstandMs : kAnzeigeAbstandMs;
  if (!Erzwingen && jetzt - m_letzteAnzeige < abstand) return false;
  m_letzteAnzeige = jetzt;
  S.SetzeSendeStatus(QStringLiteral("sende: ") + nr(m_gesendet) + QStringLiteral(" Byte (") + Sekunden() +
                     QStringLiteral(" sec)"));
  if (Position >= 0) S.SetzeFortschritt(int(Position));
  // A Kermit send passes the events itself while its packets travel: a pass
  // here would come between the reply and the next packet, with the line idle.
  if (Drv.ProtokollMode() != pkmKermit) S.Nachrichten();
  return true;
}

void TSendeEngine::Erfolg(QObject* Sender) {
  if (SendFensterZuruecksetzen) S.SendeSeiteZuruecksetzen(Sender);
  const QString ergebnis = nr(m_gesendet) + QStringLiteral(" Byte gesendet (in ") + Sekunden() + QStringLiteral(" sec)");
  S.SetzeSendeErgebnis(ergebnis, 2);
  S.LogfileSenden(ergebnis + kDatei + S.DateiInfo());
  Fehlerhaft = false;
  Aktiv = false;
}

void TSendeEngine::Aufraeumen(bool Zeichenpfad) {
  Aktiv = false;
  S.SetzeEmpfangsStatus(kBereitEmpfangen);
  S.SetzeSendeStatus(kBereitSenden);
  S.ZeigeFortschritt(false);
  if (!Zeichenpfad) return;
  if (E.SendenInBufferLoeschen && Drv.ProtokollMode() == pkmNone) {
    WarteMitNachrichten(kPufferLeerenWarteMs);
    Drv.FlushBuffers(true, false);
  }
  Drv.ContinuePolling();
}

// --- character path ------------------------------------------------------------------------

TSendeEngine::Schritt TSendeEngine::ZeichenSchritt(QChar c, Phase p, qsizetype Nr,
                                                    const std::function<bool()>& RestUnwichtig, bool Abgelehnt) {
  for (;;) {
    if (!Abgelehnt) {
      if (E.SendeVerzoegerung > 0 && Drv.ProtokollMode() == pkmNone) WarteGenau(E.SendeVerzoegerung);
      if (Drv.SendChar(c)) return Schritt::Gesendet;
    }
    Abgelehnt = false;

    static const QString kPhase[] = {QStringLiteral(" (Beginn)"), QStringLiteral(" (Daten)"), QStringLiteral(" (Abschluss)")};
    // Esc during a write that waited for room; a Kermit send has told it
    // through the driver's error already.
    if (m_escAbbruch && Drv.ProtokollMode() == pkmNone) {
      EscAbbruchMelden(QStringLiteral("Fehler (106.13) Senden") + kPhase[int(p)], Nr);
      return Schritt::Fehler;
    }
    if (RestUnwichtig && RestUnwichtig()) return Schritt::RestUnwichtig;
    const auto haelt = [this](TComStateFlag f) {
      return Drv.FLastSendCancelFlags.contains(f) || Drv.GetComStateFlags().contains(f);
    };
    if (Drv.SwFlow() == sfXONXOFF && haelt(fXoffHold)) {
      const TWarteEnde w = Warte([this] { return Drv.GetComStateFlags().contains(fXoffHold); },
                                 [this] { return GesendetText(QStringLiteral("XON Signal")); });
      if (w != TWarteEnde::Frei && m_escAbbruch && p == Phase::Daten) {
        EscAbbruchMelden(QStringLiteral("Fehler (106.13) Senden (Daten)"), Nr);
        return Schritt::Fehler;
      }
      if (w != TWarteEnde::Frei) {
        static const QString kopf[] = {QStringLiteral("Fehler (106.20) Senden (Beginn)"),
                                       QStringLiteral("Fehler (106.11) Senden (Daten)"),
                                       QStringLiteral("Fehler (106.16) Senden (Abschluss)")};
        WarteFehler(true, kopf[int(p)], QStringLiteral("Timeout beim Senden (XON an der Schnittstelle nicht empfangen)!"),
                    kXONNicht);
        return Schritt::Fehler;
      }
      continue;
    }
    if (Drv.ProtokollMode() == pkmKermit && !Drv.FKermitSendError.isEmpty()) return Schritt::Fehler;
    if ((Drv.ProtokollMode() == pkmLSV2_H || Drv.ProtokollMode() == pkmBLOCK_H) && !Drv.FLSV2SendError.isEmpty()) {
      // The user's stop is no line error.
      if (m_escAbbruch) return Schritt::Fehler;
      if (Drv.FLastCommError != 0)
        Drv.FLSV2SendError += QStringLiteral(" , ") + TCommPortDriver::GetComErrorText(Drv.FLastCommError);
      if (Drv.FLastWriteFileError != 0)
        Drv.FLSV2SendError += QStringLiteral(" (Error ") + nr(Drv.FLastWriteFileError) + QStringLiteral(") ");
      return Schritt::Fehler;
    }
    if (Drv.HwFlow() == hfRTSCTS && haelt(fCtlHold)) {
      S.SetzeCTSLampe(false);
      const TWarteEnde w = Warte([this] { return Drv.GetComStateFlags().contains(fCtlHold); },
                                 [this] { return GesendetText(QStringLiteral("CTS Signal")); });
      if (w != TWarteEnde::Frei) {
        const QString cts = QStringLiteral("Timeout beim Senden (CTS an der Schnittstelle nicht an)!");
        if (KanalModus)
          WarteFehler(false, QString(), QString(), QString());
        else if (p == Phase::Daten && m_escAbbruch)
          EscAbbruchMelden(QStringLiteral("Fehler (106.13) Senden (Daten)"), Nr);
        else if (p == Phase::Beginn)
          Fehler(QStringLiteral("Fehler (106.9) Senden (Beginn)"), cts, kCTSNichtAn);
        else if (p == Phase::Abschluss)
          Fehler(QStringLiteral("Fehler (106.17) Senden (Abschluss)"), cts, kCTSNichtAn);
        else if (w == TWarteEnde::Timeout)
          Fehler(QStringLiteral("Fehler (106.12) Senden (Daten)"), cts + QStringLiteral(" (Zeichen Nr.: ") + nr(Nr) + QStringLiteral(" )"),
                 kCTSNichtAn);
        else
          Fehler(QStringLiteral("Fehler (106.13) Senden (Daten)"),
                 kGetrennt + QStringLiteral(" (Zeichen Nr.: ") + nr(Nr) + QStringLiteral(" )"), kGetrennt);
        return Schritt::Fehler;
      }
      S.SetzeCTSLampe(true);
      continue;
    }
    // "Trennen" closed the port while the characters flowed.
    if (p == Phase::Daten && !S.IfConnected()) {
      Fehler(QStringLiteral("Fehler (106.13) Senden (Daten)"),
             kGetrennt + QStringLiteral(" (Zeichen Nr.: ") + nr(Nr) + QStringLiteral(" )"), kGetrennt);
      return Schritt::Fehler;
    }
    // The other end hung up: no byte will go, however long the wait.
    if (Drv.LeitungAufgelegt()) {
      static const QString kopf[] = {QStringLiteral("Fehler (106.10) Senden (Beginn)"),
                                     QStringLiteral("Fehler (106.13) Senden (Daten)"), QStringLiteral("Fehler (106.18) Senden")};
      AbbruchMelden(kopf[int(p)], TCommPortDriver::AufgelegtText(), Nr);
      return Schritt::Fehler;
    }
    const QString err = PortFehlerText();
    const QString mitErr = err.isEmpty() ? QString() : u' ' + err;
    switch (p) {
    case Phase::Beginn:
      Fehler(QStringLiteral("Fehler (106.10) Senden (Beginn)"), kPufferVoll + mitErr, kFehlerBeimSenden);
      break;
    case Phase::Daten:
      Fehler(err.isEmpty() ? QStringLiteral("Fehler (106.14) Senden (Daten)") : QStringLiteral("Fehler (106.15) Senden (Daten)"),
             kPufferVoll + mitErr + QStringLiteral(" (Zeichen Nr.: ") + nr(Nr) + u')', kFehlerBeimSenden);
      break;
    case Phase::Abschluss:
      Fehler(QStringLiteral("Fehler (106.18) Senden"),
             QStringLiteral("Fehler beim Senden (Abschluss), Sendebuffer voll, Abbruch nach Timeout!") + mitErr,
             kFehlerBeimSenden);
      break;
    }
    return Schritt::Fehler;
  }
}

qsizetype TSendeEngine::BlockLaenge(QByteArrayView Daten, qsizetype Ab) const {
  const qsizetype laenge = std::min(Daten.size() - Ab, kSendeBlock);
  if (!E.NullZeichenSendEntfernen) return laenge;
  const qsizetype nul = Daten.sliced(Ab, laenge).indexOf('\0');
  return nul >= 0 ? nul : laenge;
}

qsizetype TSendeEngine::BlockSchreiben(QByteArrayView Block) {
  m_block = cp1252::alsLeitungsBytes(Block);
  return qsizetype(Drv.SendData(m_block.data(), quint32(m_block.size())));
}

void TSendeEngine::ZeichenPfad(QObject* Sender, bool TestBlock) {
  if (!S.IfConnected()) {
    S.FehlerProdo(QStringLiteral("Fehler (151) Keine Verbindung mit dem COM-Port"),
                  QStringLiteral("Fehler beim Senden! COM-Port nicht verbunden! Datei: ") + S.DateiInfo());
    S.SetzeSendeErgebnis(QStringLiteral("Fehler beim senden, COM-Port nicht verbunden"), 3);
    return;
  }
  Drv.PausePolling();
  S.SetzeFortschritt(1);
  S.SetzeFortschritt(0);
  S.ZeigeFortschritt(true);
  S.SetzeEmpfangsStatus(QStringLiteral("nicht bereit (Sende zur Zeit)"));
  S.SetzeSendeErgebnis(QString(), 1);
  Drv.FKermitSendError.clear();
  Drv.FLSV2SendError.clear();
  Aktiv = true;
  m_start = uhr().tickMs();
  m_gesendet = 0;
  m_escAbbruch = false;
  const TProtokollMode modus = Drv.ProtokollMode();
  // A write that waits for the machine (XOFF, CTS, a full line) or a
  // protocol that waits for its answer keeps the window alive and hears Esc.
  auto warten = std::exchange(Drv.OnSendeWarten, [this] {
    S.Nachrichten();
    return EscAbbruch();
  });
  const auto wartenZurueck = qScopeGuard([&] { Drv.OnSendeWarten = std::move(warten); });
  try {
    // The machine must be ready before the first character.
    if (Drv.HwFlow() == hfRTSCTS && !Drv.GetLineStatus().contains(lsCTS)) {
      S.SetzeCTSLampe(false);
      const TWarteEnde w =
          Warte([this] { return !Drv.GetLineStatus().contains(lsCTS); },
                []() -> QString { return QStringLiteral("warte auf CTS Signal von Maschine") + kAbbruchHinweis; });
      if (w != TWarteEnde::Frei) {
        WarteFehler(false, QStringLiteral("Fehler (106.7) Senden"),
                    QStringLiteral("Timeout beim Senden (CTS an Schnittstelle nicht an)!"), kCTSNichtAn);
        throw Abgebrochen{};
      }
      S.SetzeCTSLampe(true);
    }

    const bool blockProtokoll = modus == pkmLSV2_H || modus == pkmBLOCK_H;
    if (modus == pkmLSV2_H) {
      S.SetzeLSV2ManagerStatus(QStringLiteral("Datei senden (") + Drv.FProtokollSendDateiname +
                               QStringLiteral("): in Arbeit ..."));
      S.Nachrichten();
    }
    if (modus == pkmBLOCK_H && TestBlock)
      Drv.SendDataBLOCK(QStringLiteral("F"), Drv.GetBLOCKNameFromFileName(Drv.FProtokollSendDateiname) + u'A');
    if (blockProtokoll) {
      Drv.LSV2BlockRecord.LSV2DateiSendPhase = ldInitphase;
      if (!Drv.SendChar(QChar(0))) throw Abgebrochen{};
    }

    const QByteArray daten = Vorbereiten();
    if (!E.SendBeginnZ.isEmpty()) {
      for (const QChar c : S.HEXStriToStri(E.SendBeginnZ)) {
        if (ZeichenSchritt(c, Phase::Beginn, 0, {}) == Schritt::Fehler) throw Abgebrochen{};
        ++m_gesendet;
        Anzeigen(-1, true);
      }
    }

    const qsizetype laenge = daten.size();
    S.SetzeFortschrittMax(int(laenge));
    const bool ohneRest = E.ZeichenSendEndeIgnorieren && E.SendAbschlussZ.isEmpty();
    // Without a pause between the characters of a plain line they go out in
    // blocks; a protocol engine takes them one by one.
    const bool bloecke = modus == pkmNone && E.SendeVerzoegerung <= 0;
    const auto fortschritt = [&](qsizetype pos) {
      S.SetzeFortschritt(int(pos));
      S.SetzeFortschritt(int(pos - 1));
    };
    // A Kermit character only joins the packet being filled, a microsecond or
    // two: the bar would be redrawn at once hundreds of times per megabyte,
    // so it follows the status line instead, and the clock is read only at
    // the status step.
    const bool kermit = modus == pkmKermit;
    const qsizetype anzeigeSchritt = kermit ? kKermitStatusSchritt : 1;
    qsizetype i = 0;
    // Made once: a function object per character costs a heap allocation.
    const std::function<bool()> restUnwichtig = [&] {
      return ohneRest && NurUnwichtigeZeichen(QByteArrayView(daten).sliced(i));
    };
    // Looked for whenever the status line was shown: Esc stops the send there.
    const auto escPruefen = [&](qsizetype pos) {
      if (!EscAbbruch()) return;
      // The caller reports the driver's error; the machine hears of it too.
      if (kermit)
        Drv.KermitSendAbbrechen();
      else if (blockProtokoll)
        Drv.ProtokollSendAbbrechen();
      else
        EscAbbruchMelden(QStringLiteral("Fehler (106.13) Senden (Daten)"), pos);
      throw Abgebrochen{};
    };
    for (; i < laenge; ++i) {
      bool abgelehnt = false;
      if (bloecke && !(E.NullZeichenSendEntfernen && daten[i] == '\0')) {
        const qsizetype block = BlockLaenge(daten, i);
        const qsizetype n = BlockSchreiben(QByteArrayView(daten).sliced(i, block));
        m_gesendet += n;
        if (n == block) {
          i += n - 1;
          // The bar follows the labels: set by itself it paints at once.
          if (i + 1 == laenge) fortschritt(i + 1);
          if (Anzeigen(i + 1, false)) escPruefen(i + 1);
          continue;
        }
        i += n;  // the character the port refused takes the single step
        abgelehnt = true;
      }
      const qsizetype pos = i + 1;
      if ((pos % 100 == 0 && !kermit) || pos == laenge) fortschritt(pos);
      const QChar c = cp1252::zeichen(quint8(daten[i]));
      if (E.NullZeichenSendEntfernen && c.unicode() == 0) continue;
      const Schritt s = ZeichenSchritt(c, Phase::Daten, pos, restUnwichtig, abgelehnt);
      if (s == Schritt::Fehler) throw Abgebrochen{};
      if (s == Schritt::RestUnwichtig) break;
      ++m_gesendet;
      if (pos % anzeigeSchritt == 0 && Anzeigen(pos, false)) escPruefen(pos);
    }

    if (!E.SendAbschlussZ.isEmpty()) {
      const QString ende = S.HEXStriToStri(E.SendAbschlussZ);
      for (qsizetype i = 0; i < ende.size(); ++i) {
        const Schritt s = ZeichenSchritt(ende[i], Phase::Abschluss, 0, [&] {
          return E.ZeichenSendEndeIgnorieren && NurUnwichtigeZeichen(QStringView(ende).mid(i));
        });
        if (s == Schritt::Fehler) throw Abgebrochen{};
        if (s == Schritt::RestUnwichtig) break;
        ++m_gesendet;
        Anzeigen(-1, true);
      }
    }

    if (blockProtokoll) {
      Drv.LSV2BlockRecord.LSV2DateiSendPhase = ldDateiendephase;
      // Its result matters only when the user stopped the last block.
      if (!Drv.SendChar(QChar(0)) && m_escAbbruch) throw Abgebrochen{};
      if (modus == pkmLSV2_H)
        S.SetzeLSV2ManagerStatus(QStringLiteral("Datei senden (") + Drv.FProtokollSendDateiname + QStringLiteral("): fertig"));
      S.Nachrichten();
    }
    S.Nachrichten();
    Erfolg(Sender);
  } catch (const Abgebrochen&) {
  } catch (const std::exception& e) {
    Ausnahme(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    Ausnahme(QString());
  }
  Aufraeumen(true);
}

// --- block path (TCP/IP without a line protocol) ----------------------------------------------

// Offers the piece until all of it is taken; false when the wait for the
// other side gave up (the flag CTSTimeout then tells a time-out).
bool TSendeEngine::StueckSenden(QByteArray Stueck, const std::function<bool(QByteArrayView Rest)>& RestUnwichtig,
                                qsizetype Fortschritt, bool EscImLauf) {
  while (!Stueck.isEmpty()) {
    const int n = qMax(0, S.TCPIPSendeBytes(Stueck));
    if (n >= Stueck.size()) {
      S.StoppeTimerCTSTimeout();
      m_gesendet += Stueck.size();
      // Esc while the program's text flows ends the send as a failed piece.
      return !(Anzeigen(Fortschritt, false) && EscImLauf && EscAbbruch());
    }
    m_gesendet += n;
    Stueck.remove(0, n);
    if (RestUnwichtig && RestUnwichtig(Stueck)) return true;
    S.StarteTimerCTSTimeout();
    S.SetzeCTSTimeout(false);
    S.SetzeSendeStatus(GesendetText(QStringLiteral("Empfangsbereitschaft")));
    S.Nachrichten();
    if (Abbruch()) return false;
    // Nothing taken: give the connection a moment before offering again.
    if (n == 0) uhr().schlafe(kSendeWarteSchlafMs);
  }
  return true;
}

void TSendeEngine::BlockPfad(QObject* Sender) {
  if (!S.IfConnected()) {
    S.FehlerProdo(QStringLiteral("Fehler (151) Keine Verbindung mit dem TCPIP"),
                  QStringLiteral("Fehler beim Senden! TCPIP nicht verbunden! Datei: ") + S.DateiInfo());
    S.SetzeSendeErgebnis(QStringLiteral("Fehler beim senden, TCPIP nicht verbunden"), 3);
    return;
  }
  S.SetzeEmpfangsStatus(QStringLiteral("nicht bereit (Sende zur Zeit)"));
  S.SetzeSendeErgebnis(QString(), 1);
  Aktiv = true;
  m_escAbbruch = false;
  const auto timeoutFehler = [this](const QString& kopf) {
    S.StoppeTimerCTSTimeout();
    S.SetzeCTSTimeout(false);
    Fehler(kopf, QStringLiteral("Timeout beim Senden!"), kTimeout);
  };
  try {
    const QByteArray daten = Vorbereiten();
    if (!E.SendBeginnZ.isEmpty() && !StueckSenden(cp1252::encode(S.HEXStriToStri(E.SendBeginnZ)), {})) {
      timeoutFehler(QStringLiteral("Fehler (106.19) Senden (Beginn)"));
      throw Abgebrochen{};
    }
    S.Nachrichten();
    // On a TCP stream without pauses the blocks of the setting would only
    // multiply the writes: the text goes out in pieces as large as the
    // character path's. Over UDP a block is a datagram, and a paced write
    // sleeps after each one, so there the blocks stay as set.
    const qsizetype block = TCPIPOhneBlockgrenzen() ? kSendeBlock : qMax(1, TCPIPSendeBlocklaenge);
    const qsizetype bloecke = daten.size() / block;
    S.SetzeFortschritt(1);
    S.SetzeFortschritt(0);
    S.ZeigeFortschritt(true);
    S.SetzeFortschrittMax(int(bloecke));
    for (qsizetype i = 0; i <= bloecke; ++i) {
      S.StoppeTimerCTSTimeout();
      const QByteArray stueck = daten.mid(i * block, block);
      const qsizetype blockEnde = i * block + stueck.size();
      // The bar follows the status line (at most every kAnzeigeAbstandMs): set
      // for every block it would be looked at, and often painted, a million
      // times for a large program.
      const bool ok = StueckSenden(stueck, [&](QByteArrayView rest) {
        return E.ZeichenSendEndeIgnorieren && NurUnwichtigeZeichen(QByteArrayView(daten).sliced(blockEnde - rest.size()));
      }, i == bloecke ? -1 : i + 1, true);
      if (!ok) {
        S.StoppeTimerCTSTimeout();
        if (m_escAbbruch) {
          S.SetzeCTSTimeout(false);
          EscAbbruchMelden(QStringLiteral("Fehler (106.21) Senden (Daten)"), m_gesendet);
        } else if (S.CTSTimeout()) {
          S.SetzeCTSTimeout(false);
          Fehler(QStringLiteral("Fehler (106.20) Senden (Daten)"), QStringLiteral("Timeout beim Senden!"), kTimeout);
        } else {
          Fehler(QStringLiteral("Fehler (106.21) Senden (Daten)"),
                 kGetrennt + QStringLiteral(" (Zeichen Nr.: ") + nr(m_gesendet) + QStringLiteral(" )"), kGetrennt);
        }
        throw Abgebrochen{};
      }
    }
    S.Nachrichten();
    if (!E.SendAbschlussZ.isEmpty()) {
      const bool ok = StueckSenden(cp1252::encode(S.HEXStriToStri(E.SendAbschlussZ)), [this](QByteArrayView rest) {
        return E.ZeichenSendEndeIgnorieren && NurUnwichtigeZeichen(rest);
      });
      if (!ok) {
        timeoutFehler(QStringLiteral("Fehler (106.22) Senden (Abschluss)"));
        throw Abgebrochen{};
      }
    }
    Erfolg(Sender);
    S.SetzeEmpfangsStatus(kBereitEmpfangen);
    S.SetzeSendeStatus(kBereitSenden);
    S.ZeigeFortschritt(false);
    return;
  } catch (const Abgebrochen&) {
  } catch (const std::exception& e) {
    Ausnahme(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    Ausnahme(QString());
  }
  Aufraeumen(false);
}
