#include "transfer/ProgrammSchreiben.h"

#include "platform/Cp1252.h"

#include <QSaveFile>

namespace {
std::function<bool(const QString&)> g_fehlerHook;
}

ProgrammSchreibErgebnis SchreibeProgramm(const QString& Datei, const QString& Daten, const SicherungsRegeln& Regeln,
                                         const TransferUmgebung& Umgebung) {
  ProgrammSchreibErgebnis e;
  e.Sicherung = ErstelleBAKDatei(Datei, Regeln, Umgebung);
  if (e.Sicherung == SicherungsErgebnis::Fehler) return e;
  // The rename of the temporary file would replace a read-only program; a
  // write protection must hold as it does for every other writer.
  if (IstDateiSchreibgeschuetzt(Datei)) {
    e.Fehler = QStringLiteral("Zugriff verweigert");
    return e;
  }
  QSaveFile f(Datei);
  if (!f.open(QIODevice::WriteOnly)) {
    e.Fehler = f.errorString();
    return e;
  }
  const QByteArray bytes = cp1252::encode(Daten);
  if (f.write(bytes) != bytes.size()) {
    e.Fehler = f.errorString();
    f.cancelWriting();
    return e;
  }
  if (g_fehlerHook && g_fehlerHook(Datei)) {
    f.cancelWriting();
    e.Fehler = QStringLiteral("Schreiben abgebrochen");
    return e;
  }
  if (!f.commit()) {
    e.Fehler = f.errorString();
    return e;
  }
  e.ok = true;
  return e;
}

void SetzeProgrammSchreibenFehler(std::function<bool(const QString&)> hook) { g_fehlerHook = std::move(hook); }
