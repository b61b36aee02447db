#pragma once
// Diagnostic log of every exception the process raises, also of those that a
// handler catches later: a yearly file "Except_Logfile_<yyyy>.TXT" beside the
// program. It is meant for the development set-up and is off unless switched on.
//
// What it sees here: each C++ exception at the moment it is thrown (the throw
// itself is intercepted, so the log sees it before any handler), and the fatal
// signals SIGSEGV, SIGBUS, SIGFPE and SIGILL, written under the codes a Windows
// build of this log used (access violation, integer division by zero, ...).
// What it cannot see: there are no first-chance system exceptions that a
// program survives (a fault is fatal here, so "caught" access violations and
// divisions by zero do not exist), no RPC or OLE errors of system libraries, no
// second entry for a rethrow (`throw;`, std::rethrow_exception), and no
// exception thrown inside a library that binds its throws to itself. A stack
// overflow is logged as an access violation. Signal entries are written with
// async-signal-safe calls only: they carry the time, the computer and user
// names, the code and the faulting address, but no window lines; the process
// then ends as it would have without the log.
#include <QDateTime>
#include <QString>
#include <QStringList>

// What the log needs to know about one exception.
struct AusnahmeDatensatz {
  quint32 code = 0;
  quint32 flags = 0;
  int parameterAnzahl = 0;
  bool mitObjekt = false;     // an exception object with class name and message
  QString klassenName;
  QString meldung;
  QString komponentenName;    // object name when the object has one
  QStringList stapel;         // stack lines, innermost first
};

// The code under which the program's own exceptions (C++ throws) are written.
constexpr quint32 kCodeLaufzeitAusnahme = 0x0EEDFADEu;
constexpr quint32 kFlagNichtFortsetzbar = 1;
constexpr int kMaxStapelZeilen = 22;

// Switches the log on or off. Switched off, the interception stays installed and does nothing.
void SetzeVectoredExceptionLog(bool an);
bool ExceptionLogAktiv();
// Writes one entry unless an entry is being written right now or a skip list names it.
void SaveLogExcept(const AusnahmeDatensatz& ausnahme);
QString GebeExceptionCodeName(quint32 code);
// Program folder + "Except_Logfile_" + year + ".TXT".
QString ExceptLogDateiName(const QDateTime& moment);
