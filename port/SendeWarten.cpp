/*
 * Runs one wait of a send loop: the time-out is tested before the connection, so it wins when both
 * apply, and each result leaves through WarteEnde after WarteBeginn.
 */
#include "port/SendeWarten.h"

#include "platform/Uhr.h"

TWarteEnde WarteSolange(const TSendeWarten& w, const std::function<bool()>& Halt,
                        const std::function<void()>& Status) {
  w.WarteBeginn();
  TWarteEnde ergebnis = TWarteEnde::Frei;
  while (Halt()) {
    if (w.Timeout()) {
      ergebnis = TWarteEnde::Timeout;
      break;
    }
    if (!w.IfConnected() || (w.Abbruch && w.Abbruch())) {
      ergebnis = TWarteEnde::Getrennt;
      break;
    }
    if (Status) Status();
    if (w.Nachrichten) w.Nachrichten();
    uhr().schlafe(kSendeWarteSchlafMs);
  }
  w.WarteEnde();
  return ergebnis;
}
