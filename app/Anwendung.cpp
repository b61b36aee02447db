/*
 * Guards Qt's event delivery: notify wraps the base class call in LiefereGeschuetzt, which turns
 * an escaping exception into a text and passes it to melde. The handler melde calls sits in one
 * static object that SetzeAnwendungsAusnahme replaces.
 */
#include "app/Anwendung.h"

#include <QtGlobal>
#include <exception>

namespace {
// Built on first use, so it exists whenever a caller asks, and empty until a handler is set.
TAusnahmeEreignis& ausnahmeEreignis() {
  static TAusnahmeEreignis e;
  return e;
}

void melde(QObject* empfaenger, const QString& meldung) {
  if (ausnahmeEreignis()) {
    try {
      ausnahmeEreignis()(empfaenger, meldung);
    } catch (...) {
      // The exception event itself failed; nothing is left to report to.
    }
    return;
  }
  qWarning("Unbehandelter Fehler: %s", qPrintable(meldung));
}
} // namespace

TMilloraAnwendung::TMilloraAnwendung(int& argc, char** argv) : QApplication(argc, argv) {}

bool TMilloraAnwendung::notify(QObject* empfaenger, QEvent* ereignis) {
  return LiefereGeschuetzt(empfaenger, [&] { return QApplication::notify(empfaenger, ereignis); });
}

void SetzeAnwendungsAusnahme(TAusnahmeEreignis ereignis) { ausnahmeEreignis() = std::move(ereignis); }

bool LiefereGeschuetzt(QObject* empfaenger, const std::function<bool()>& zustellen) {
  try {
    return zustellen();
  } catch (const std::exception& e) {
    melde(empfaenger, QString::fromLocal8Bit(e.what()));
  } catch (...) {
    melde(empfaenger, QStringLiteral("Unbekannter Fehler"));
  }
  return false;
}
