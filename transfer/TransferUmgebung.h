#pragma once
// What the transfer logic needs of the window or background channel that runs
// it. The owner fills the hooks; an empty hook does nothing (a report then goes
// to the debug output only).
#include <QString>
#include <functional>

struct TransferUmgebung {
  // The owner's error log entry: heading with error code and area, text.
  std::function<void(const QString& FehlerM1, const QString& FehlerM2)> FehlerProdo;
  // Hex groups ("$0D", "Š0D") of a settings text into the characters they stand for.
  std::function<QString(const QString& Stri)> WandleHEXimStriNachStrimitSteuerzeichen;
  // Opens the help at a help context.
  std::function<void(int HilfeKontext)> ZeigeHilfe;
  // Stores the help context of a right-clicked control for the shared direct-help menu.
  std::function<void(int HilfeKontext)> SetzeToolHelpContext;
  // Lets the owner's window answer between the pieces of a long step (writing
  // a large program): processes pending events.
  std::function<void()> Nachrichten;

  void meldeFehler(const QString& FehlerM1, const QString& FehlerM2) const;
  QString wandleHex(const QString& Stri) const;
};
