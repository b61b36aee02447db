#pragma once
// The wait of a send loop while the machine holds the line (CTS off, XOFF, a
// socket that takes nothing): it keeps the window alive and gives up on the
// CTS/XON time-out, a lost connection or Esc. Shared by every send loop.
#include <functional>

enum class TWarteEnde { Frei, Timeout, Getrennt };

struct TSendeWarten {
  std::function<bool()> IfConnected;
  // A wait begins: the time-out timer starts and its flag is cleared.
  std::function<void()> WarteBeginn;
  // A wait ends (also when it gave up): the timer stops and its flag is cleared.
  std::function<void()> WarteEnde;
  // The time-out timer has fired during the current wait.
  std::function<bool()> Timeout;
  // The user asks to stop (Esc held in the active main window).
  std::function<bool()> Abbruch;
  // Processes pending window messages.
  std::function<void()> Nachrichten;
};

// Waits while Halt() holds: each pass tests the time-out, the connection and
// Esc, then shows Status (when given), processes messages and sleeps
// kSendeWarteSchlafMs. The timer runs from the start to
// the end of the wait.
TWarteEnde WarteSolange(const TSendeWarten& w, const std::function<bool()>& Halt,
                        const std::function<void()>& Status);

// What a send stopped with Esc reports, on a plain line and to a Kermit peer.
inline constexpr char16_t kSendeAbbruchEsc[] = u"Senden mit der ESC Taste abgebrochen!";

// Pause of a wait pass with nothing to do.
inline constexpr int kSendeWarteSchlafMs = 2;
