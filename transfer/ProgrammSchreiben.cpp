#include "transfer/ProgrammSchreiben.h"

#include "platform/Cp1252.h"
#include "platform/SystemFehler.h"

#include <QSaveFile>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {
std::function<bool(const QString&)> g_fehlerHook;

// A large program goes out in pieces of a few milliseconds each: no encoded
// copy of the whole, and the window answers between pieces.
constexpr qsizetype kSchreibStueck = 1 << 20;

// The commit waits until the file's bytes are on the disk, for a large
// program a long stop of the window: the bytes are put on the disk by a
// thread of its own first, while the owner's events run; the commit then
// finds little left to wait for. A program of less than a piece is on the
// disk sooner than a thread is started and the events looked at.
void AufPlatteMitNachrichten(QSaveFile& f, const TransferUmgebung& Umgebung) {
  if (!Umgebung.Nachrichten || f.pos() < kSchreibStueck || !f.flush() || f.handle() < 0) return;
  std::atomic<bool> fertig{false};
  std::thread platte([fd = f.handle(), &fertig] {
    ::fdatasync(fd);
    fertig = true;
  });
  while (!fertig) {
    Umgebung.Nachrichten();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  platte.join();
}
} // namespace

ProgrammSchreibErgebnis SchreibeProgramm(const QString& Datei, const QString& Daten, const SicherungsRegeln& Regeln,
                                         const TransferUmgebung& Umgebung) {
  // The events processed between pieces may change the caller's text; this
  // copy keeps the program being written as it was.
  const QString text = Daten;
  return SchreibeProgramm(
      Datei,
      [&text, &Umgebung](QIODevice& f) {
        QByteArray stueck;
        stueck.reserve(qMin(kSchreibStueck, text.size()));
        for (qsizetype ab = 0; ab < text.size(); ab += kSchreibStueck) {
          stueck.resize(0);
          const QString teil = QString::fromRawData(text.constData() + ab, qMin(kSchreibStueck, text.size() - ab));
          cp1252::encodeAppend(teil, stueck);
          if (f.write(stueck) != stueck.size()) return false;
          if (Umgebung.Nachrichten && ab + kSchreibStueck < text.size()) Umgebung.Nachrichten();
        }
        return true;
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
  AufPlatteMitNachrichten(f, Umgebung);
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
