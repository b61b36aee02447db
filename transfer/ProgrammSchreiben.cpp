#include "transfer/ProgrammSchreiben.h"

#include "platform/Cp1252.h"
#include "platform/SystemFehler.h"

#include <QSaveFile>
#include <cerrno>

namespace {
std::function<bool(const QString&)> g_fehlerHook;
}

ProgrammSchreibErgebnis SchreibeProgramm(const QString& Datei, const QString& Daten, const SicherungsRegeln& Regeln,
                                         const TransferUmgebung& Umgebung) {
  return SchreibeProgramm(
      Datei,
      [&Daten](QIODevice& f) {
        const QByteArray bytes = cp1252::encode(Daten);
        return f.write(bytes) == bytes.size();
      },
      Regeln, Umgebung);
}

ProgrammSchreibErgebnis SchreibeProgramm(const QString& Datei, const std::function<bool(QIODevice&)>& Schreiben,
                                         const SicherungsRegeln& Regeln, const TransferUmgebung& Umgebung) {
  ProgrammSchreibErgebnis e;
  e.Sicherung = ErstelleBAKDatei(Datei, Regeln, Umgebung);
  if (e.Sicherung == SicherungsErgebnis::Fehler) return e;
  // The rename of the temporary file would replace a read-only program; a
  // write protection must hold as it does for every other writer.
  if (IstDateiSchreibgeschuetzt(Datei)) {
    e.Fehler = QStringLiteral("Zugriff verweigert");
    return e;
  }
  // The system reads a name only up to a NUL: it would write another file.
  if (Datei.contains(QChar(0))) {
    e.Fehler = SystemFehlerText(EINVAL);
    return e;
  }
  QSaveFile f(Datei);
  errno = 0;  // the reason of a failure is the number its call leaves
  if (!f.open(QIODevice::WriteOnly)) {
    e.Fehler = DateiFehlerGrund(f);
    return e;
  }
  if (!Schreiben(f)) {
    e.Fehler = DateiFehlerGrund(f);
    f.cancelWriting();
    return e;
  }
  if (g_fehlerHook && g_fehlerHook(Datei)) {
    f.cancelWriting();
    e.Fehler = QStringLiteral("Schreiben abgebrochen");
    return e;
  }
  if (!f.commit()) {
    e.Fehler = DateiFehlerGrund(f);
    return e;
  }
  e.ok = true;
  return e;
}

void SetzeProgrammSchreibenFehler(std::function<bool(const QString&)> hook) { g_fehlerHook = std::move(hook); }
