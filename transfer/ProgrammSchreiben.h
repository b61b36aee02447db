#pragma once
// Writing a received or edited program over its file: backup copy first,
// then the new bytes into a temporary file that replaces the program only
// when complete. A failure leaves the old program intact.
#include "transfer/Sicherungskopie.h"

#include <QString>
#include <functional>

class QIODevice;

struct ProgrammSchreibErgebnis {
  bool ok = false;
  SicherungsErgebnis Sicherung = SicherungsErgebnis::Aus;
  QString Fehler;  // the reason of a failed write; empty after a refused backup (already reported)
};

// Writes Daten (program text, one byte per character in the program's code
// page) as Datei. With backups on and no backup made, nothing is written.
// With Umgebung.Nachrichten set, a large program is written by a thread while
// the owner's events run; the call returns when it is on the disk or failed.
ProgrammSchreibErgebnis SchreibeProgramm(const QString& Datei, const QString& Daten, const SicherungsRegeln& Regeln,
                                         const TransferUmgebung& Umgebung);

// The same with the bytes put out by Schreiben into the file being written,
// in the calling thread; Schreiben returns false when a write failed.
ProgrammSchreibErgebnis SchreibeProgramm(const QString& Datei, const std::function<bool(QIODevice&)>& Schreiben,
                                         const SicherungsRegeln& Regeln, const TransferUmgebung& Umgebung);

// Test seam: a hook that makes the final replace of a name fail (called by
// the writing thread for a large program).
void SetzeProgrammSchreibenFehler(std::function<bool(const QString&)> hook);
