/*
 * Sends the terminal's text in a blocking call that keeps the event loop running, and reports
 * progress and failures through the callbacks of TerminalSendeUmgebung. One path hands blocks
 * straight to the TCP/IP connection, the other gives single characters to the driver. Both count
 * what was accepted and try the rest again while the receiver holds them up. As events run in
 * between, the connection can end in mid-send, so the waits are given the means to ask for it
 * again.
 */
#include "port/TerminalSenden.h"

#include "common/Mil_VAR.h"
#include "platform/Uhr.h"
#include "port/CommPortDriver.h"
#include "port/SendeWarten.h"
#include "port/TCPIPTransport.h"

#include <QCoreApplication>
#include <exception>

namespace {

const QString kAbbruchHinweis = QStringLiteral(" (Abbruch mit \"Trennen\" oder \"Esc\" Taste)");

// Holds the driver's polling for its lifetime, so that the early returns of sendeComPort and a
// caught exception resume it as well.
class PollingPause {
public:
  explicit PollingPause(TCommPortDriver& d) : m_d(d) { m_d.PausePolling(); }
  ~PollingPause() { m_d.ContinuePolling(); }
  PollingPause(const PollingPause&) = delete;
  PollingPause& operator=(const PollingPause&) = delete;

private:
  TCommPortDriver& m_d;
};

void nachrichten() { QCoreApplication::processEvents(); }

// Events run first, so a disconnect or Esc can take effect before the caller checks; the sleep
// keeps the waiting loop from loading the processor.
void leererDurchlauf() {
  nachrichten();
  uhr().schlafe(kTerminalWarteSchlafMs);
}

using Warten = TWarteEnde;

// Waits while the hold lasts; gives up on the time-out, a lost port or Esc.
Warten warteSolange(const TerminalSendeUmgebung& u, const std::function<bool()>& halt, const QString& text) {
  TSendeWarten w;
  w.IfConnected = u.IfConnected;
  w.WarteBeginn = u.WarteBeginn;
  w.WarteEnde = u.WarteEnde;
  w.Timeout = u.Timeout;
  w.Abbruch = u.Abbruch;
  w.Nachrichten = nachrichten;
  bool textGezeigt = false;
  return WarteSolange(w, halt, [&] {
    if (!textGezeigt) u.Status(text);
    textGezeigt = true;
  });
}

QString erfolg(qint64 anzahl, qint64 start, const QString& daten, const TerminalSendeUmgebung& u) {
  return QString::number(anzahl) + QStringLiteral(" Byte gesendet (in ") +
         WandleMillisekundenInSekundenText(quint32(uhr().tickMs() - start)) + QStringLiteral(" sec)") + QChar(13) +
         u.MarkerText(daten);
}

// Tells a refusal by the protocol engine from a flow-control hold; LSV2_H and BLOCK_H share one
// error field.
bool protokollFehler(const TCommPortDriver& d) {
  switch (d.ProtokollMode()) {
  case pkmKermit: return !d.FKermitSendError.isEmpty();
  case pkmLSV2_H:
  case pkmBLOCK_H: return !d.FLSV2SendError.isEmpty();
  case pkmNone: break;
  }
  return false;
}

bool sendeComPort(const QString& daten, const TerminalSendeUmgebung& u) {
  // TerminalDatenSenden also comes here when there is no driver, so this check must stand before
  // the dereference.
  if (!u.IfConnected() || !u.CpDrv) {
    u.Status(QStringLiteral("Fehler beim senden, COM-Port nicht verbunden"));
    return false;
  }
  TCommPortDriver& d = *u.CpDrv;
  const PollingPause pause(d);
  const qint64 start = uhr().tickMs();

  if (d.HwFlow() == hfRTSCTS && !d.GetLineStatus().contains(lsCTS)) {
    const Warten w = warteSolange(u, [&] { return !d.GetLineStatus().contains(lsCTS); },
                                  QStringLiteral("warte auf CTS Signal") + kAbbruchHinweis);
    if (w != Warten::Frei) {
      u.Status(QStringLiteral("Timeout beim Senden (CTS nicht an)"));
      return false;
    }
  }

  const bool blockProtokoll = d.ProtokollMode() == pkmLSV2_H || d.ProtokollMode() == pkmBLOCK_H;
  if (blockProtokoll) {
    // The phase must be set before the call, as SendChar gets only a 0 character, which is no part
    // of daten and is not counted in anzahl.
    d.LSV2BlockRecord.LSV2DateiSendPhase = ldInitphase;
    if (!d.SendChar(QChar(0))) {
      u.Status(QStringLiteral("Fehler Init beim senden"));
      return false;
    }
  }

  const bool ohneProtokoll = d.SchnittstType() == stCOMRS232 && d.ProtokollMode() == pkmNone;
  qint64 anzahl = 0;
  u.Status(QStringLiteral("sende:"));
  try {
    for (const QChar c : daten) {
      if (ohneProtokoll && u.SendeVerzoegerung > 0) WarteGenau(u.SendeVerzoegerung);
      // A refused character is tried again once the hold ends, and anzahl grows only when it is
      // accepted. The cases are asked in order: XOFF hold, protocol error, CTS hold; a refusal
      // that fits none of them ends the send.
      while (!d.SendChar(c)) {
        const QString gesendet = QStringLiteral("gesendet: ") + QString::number(anzahl) + QStringLiteral(" Byte, ");
        // A hold counts if the last send recorded it or if it is on now. The waits ask for the
        // current state alone, so a hold that has since ended only leads to another try.
        const auto haelt = [&d](TComStateFlag f) { return d.FLastSendCancelFlags.contains(f) || d.GetComStateFlags().contains(f); };
        if (d.SwFlow() == sfXONXOFF && haelt(fXoffHold)) {
          const Warten w = warteSolange(u, [&d] { return d.GetComStateFlags().contains(fXoffHold); },
                                        gesendet + QStringLiteral("warte auf XON Signal") + kAbbruchHinweis);
          if (w != Warten::Frei) {
            u.Status(QStringLiteral("Timeout beim Senden (XON nicht empfangen)"));
            return false;
          }
        } else if (protokollFehler(d)) {
          return false;  // the engine's error text says it all
        } else if (d.HwFlow() == hfRTSCTS && haelt(fCtlHold)) {
          const Warten w = warteSolange(u, [&d] { return d.GetComStateFlags().contains(fCtlHold); },
                                        gesendet + QStringLiteral("warte auf CTS Signal") + kAbbruchHinweis);
          if (w != Warten::Frei) {
            u.Status(w == Warten::Timeout ? QStringLiteral("Timeout beim Senden (CTS nicht an)")
                                          : QStringLiteral("Verbindung zur Schnittstelle wurde getrennt!"));
            return false;
          }
        } else {
          u.Status(QStringLiteral("Fehler beim senden"));
          return false;
        }
      }
      ++anzahl;
      u.Status(QStringLiteral("sende: ") + QString::number(anzahl) + QStringLiteral(" Byte"));
      nachrichten();
    }
    if (blockProtokoll) {
      d.LSV2BlockRecord.LSV2DateiSendPhase = ldDateiendephase;
      // The file is only complete when its closing telegram went out.
      if (!d.SendChar(QChar(0))) {
        if (!protokollFehler(d)) u.Status(QStringLiteral("Fehler beim senden"));
        return false;
      }
    }
  } catch (const std::exception& e) {
    u.Status(QStringLiteral("Allgemeiner Fehler beim Senden! ") + QString::fromUtf8(e.what()));
    return false;
  }
  u.Status(erfolg(anzahl, start, daten, u));
  return true;
}

bool sendeTCPIP(const QString& daten, const TerminalSendeUmgebung& u) {
  if (!u.IfConnected()) {
    u.Status(QStringLiteral("Fehler beim senden, TCPIP nicht verbunden"));
    return false;
  }
  const qint64 start = uhr().tickMs();
  qint64 anzahl = 0;
  u.Status(QStringLiteral("sende:"));
  try {
    // A copy, since it is cut down as parts are taken. 256 characters in blocks of 128 give three
    // blocks, the last one empty, which the inner loop skips.
    for (QString rest : TCPIPBloecke(daten, u.TCPIPSendeBlocklaenge)) {
      bool wartet = false;
      while (!rest.isEmpty()) {
        // A negative result counts as nothing taken. If 50 of a first block of 128 are taken,
        // anzahl becomes 50 and 78 characters stay in rest for the next pass.
        const int n = qMax(0, u.TCPIPSendeString(rest));
        if (n >= rest.size()) {
          anzahl += rest.size();
          if (wartet) u.WarteEnde();
          u.Status(QStringLiteral("sende: ") + QString::number(anzahl) + QStringLiteral(" Byte"));
          nachrichten();
          break;
        }
        // The connection takes less than the block: wait for it to drain.
        anzahl += n;
        rest.remove(0, n);
        // Called once per stuck block, however many passes it takes; the flag makes the pass that
        // completes the block call WarteEnde.
        if (!wartet) u.WarteBeginn();
        wartet = true;
        u.Status(QStringLiteral("gesendet: ") + QString::number(anzahl) +
                 QStringLiteral(" Byte, warte auf Empfangsbereitschaft") + kAbbruchHinweis);
        leererDurchlauf();
        if (u.Timeout()) {
          u.WarteEnde();
          u.Status(QStringLiteral("Timeout beim Senden"));
          return false;
        }
        if (!u.IfConnected() || u.Abbruch()) {
          u.WarteEnde();
          u.Status(QStringLiteral("Verbindung zur Schnittstelle wurde getrennt!"));
          return false;
        }
      }
    }
  } catch (const std::exception& e) {
    u.Status(QStringLiteral("Allgemeiner Fehler beim Senden! ") + QString::fromUtf8(e.what()));
    return false;
  }
  u.Status(erfolg(anzahl, start, daten, u));
  return true;
}

} // namespace

bool TerminalDatenSenden(const QString& SendDaten, const TerminalSendeUmgebung& u) {
  // The block path is only for TCP/IP without a protocol; with one, the text goes through
  // SendChar, where sendeComPort handles the phases and protocol errors.
  const bool tcpip = u.CpDrv && u.CpDrv->SchnittstType() == stTCPIP && u.CpDrv->ProtokollMode() == pkmNone;
  return tcpip ? sendeTCPIP(SendDaten, u) : sendeComPort(SendDaten, u);
}
