#include "transfer/ProgrammSchreiben.h"

#include "platform/Cp1252.h"
#include "platform/DateiSchreiber.h"
#include "platform/SystemFehler.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace {
std::function<bool(const QString&)> g_fehlerHook;

// Encoded a piece at a time: no encoded copy of the whole program.
constexpr qsizetype kSchreibStueck = 1 << 20;

// Everything of a save that may wait for the disk: the temporary file, the
// bytes, the sync of the commit and the replace. The reason of a failure is
// read where its call left it (errno is the thread's own).
ProgrammSchreibErgebnis SchreibeAufPlatte(const QString& Datei, const std::function<bool(QIODevice&)>& Schreiben) {
  ProgrammSchreibErgebnis e;
  TDateiSchreiber f(Datei);
  errno = 0;
  if (!f.open(QIODevice::WriteOnly)) {
    e.Fehler = f.Fehler();
    return e;
  }
  if (!Schreiben(f)) {
    e.Fehler = f.Fehler();
    f.cancelWriting();
    return e;
  }
  if (g_fehlerHook && g_fehlerHook(Datei)) {
    f.cancelWriting();
    e.Fehler = QStringLiteral("Schreiben abgebrochen");
    return e;
  }
  if (!f.commit()) {
    e.Fehler = f.Fehler();
    return e;
  }
  e.ok = true;
  return e;
}

ProgrammSchreibErgebnis SchreibeAufPlatte(const QString& Datei, const QString& Text) {
  return SchreibeAufPlatte(Datei, [&Text](QIODevice& f) {
    QByteArray stueck;
    stueck.reserve(qMin(kSchreibStueck, Text.size()));
    for (qsizetype ab = 0; ab < Text.size(); ab += kSchreibStueck) {
      stueck.resize(0);
      cp1252::encodeAppend(QStringView(Text).mid(ab, qMin(kSchreibStueck, Text.size() - ab)), stueck);
      if (f.write(stueck) != stueck.size()) return false;
    }
    return true;
  });
}

// A large program is written by a thread of its own while the owner's events
// run: a write or sync that waits for a busy disk (the kernel throttles a
// writer with many dirty pages) would stop the window for as long. The thread
// works on its own copy of the text and name, so the events may change or
// free the caller's; the owner waits for the result, so the program is on
// the disk (or its failure known) before anything reports it, also when the
// window is closed or the program quit meanwhile. A program of less than a
// piece is written sooner than a thread is started and the events looked at.
ProgrammSchreibErgebnis SchreibeMitNachrichten(const QString& Datei, const QString& Text,
                                                 const std::function<void()>& Nachrichten) {
  if (!Nachrichten || Text.size() < kSchreibStueck) return SchreibeAufPlatte(Datei, Text);
  ProgrammSchreibErgebnis ergebnis;
  std::atomic<bool> fertig{false};
  std::thread schreiber([datei = Datei, text = Text, &ergebnis, &fertig] {
    ergebnis = SchreibeAufPlatte(datei, text);
    fertig = true;
  });
  do {
    Nachrichten();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (!fertig);
  schreiber.join();
  return ergebnis;
}

// The backup copy and the checks before a write, then Schreiben; the result
// carries the backup's outcome. Nothing is written when a check fails.
ProgrammSchreibErgebnis SchreibeGeprueft(const QString& Datei, const SicherungsRegeln& Regeln,
                                         const TransferUmgebung& Umgebung,
                                         const std::function<ProgrammSchreibErgebnis()>& Schreiben) {
  ProgrammSchreibErgebnis e;
  e.Sicherung = ErstelleBAKDatei(Datei, Regeln, Umgebung);
  if (e.Sicherung == SicherungsErgebnis::Fehler) return e;
  // The rename of the temporary file would replace a read-only program; a
  // write protection must hold as it does for every other writer.
  if (IstDateiSchreibgeschuetzt(Datei)) {
    e.Fehler = QStringLiteral("Zugriff verweigert\r\n") + SchreibschutzGrund(Datei);
    return e;
  }
  // The system reads a name only up to a NUL: it would write another file.
  if (Datei.contains(QChar(0))) {
    e.Fehler = SystemFehlerText(EINVAL);
    return e;
  }
  const SicherungsErgebnis sicherung = e.Sicherung;
  e = Schreiben();
  e.Sicherung = sicherung;
  return e;
}
} // namespace

ProgrammSchreibErgebnis SchreibeProgramm(const QString& Datei, const QString& Daten, const SicherungsRegeln& Regeln,
                                         const TransferUmgebung& Umgebung) {
  return SchreibeGeprueft(Datei, Regeln, Umgebung,
                          [&] { return SchreibeMitNachrichten(Datei, Daten, Umgebung.Nachrichten); });
}

ProgrammSchreibErgebnis SchreibeProgramm(const QString& Datei, const std::function<bool(QIODevice&)>& Schreiben,
                                         const SicherungsRegeln& Regeln, const TransferUmgebung& Umgebung) {
  return SchreibeGeprueft(Datei, Regeln, Umgebung, [&] { return SchreibeAufPlatte(Datei, Schreiben); });
}

void SetzeProgrammSchreibenFehler(std::function<bool(const QString&)> hook) { g_fehlerHook = std::move(hook); }
