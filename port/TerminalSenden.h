#pragma once
// The terminal's send loop: character by character through the port driver
// (COM port, or any port with a line protocol) with its CTS and XON waits, or
// block by block over TCP/IP, waiting while the connection takes less than a
// whole block. It keeps the window alive by processing events and reports its
// progress and its end through status texts.
#include <QString>
#include <functional>

#include "port/SendeWarten.h"

class TCommPortDriver;

struct TerminalSendeUmgebung {
  TCommPortDriver* CpDrv = nullptr;
  std::function<bool()> IfConnected;
  std::function<int(const QString& Stri)> TCPIPSendeString;
  std::function<void(const QString& Text)> Status;
  // A wait begins: the time-out timer starts and its flag is cleared.
  std::function<void()> WarteBeginn;
  // A wait ends (also when it gave up): the timer stops and its flag is cleared.
  std::function<void()> WarteEnde;
  // The time-out timer has fired during the current wait.
  std::function<bool()> Timeout;
  // The user asks to stop (Esc held in the active main window).
  std::function<bool()> Abbruch;
  // The sent text in marker notation for the final status.
  std::function<QString(const QString& Stri)> MarkerText;
  int SendeVerzoegerung = 0;        // ms before each character on a COM port without protocol
  int TCPIPSendeBlocklaenge = 128;  // characters per TCP/IP block; below 1 counts as 128
};

// Sends SendDaten on the active port; true when all of it went out.
bool TerminalDatenSenden(const QString& SendDaten, const TerminalSendeUmgebung& u);

// Pause of a wait pass with nothing to do.
inline constexpr int kTerminalWarteSchlafMs = kSendeWarteSchlafMs;
