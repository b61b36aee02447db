/*
 * Turns the steps of a compare run into one percentage and shows it in a bar below the panel. Both
 * the engine's hook and Anzeigen end in Melde, which also lets events through. Panel and bar are
 * held by QPointer, since those events may destroy them.
 */
#include "compare/VergleichsFortschritt.h"

#include "platform/TastenStatus.h"
#include "platform/Uhr.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace {
// Share of the whole run each step stands for, in percent: the search is the
// part whose length nobody can tell in advance.
struct Anteil {
  int ab, bis;
};
Anteil AnteilVon(VergleichsAbschnitt a) {
  switch (a) {
    case VergleichsAbschnitt::Suche: return {0, 50};
    case VergleichsAbschnitt::Ausrichten: return {50, 65};
    case VergleichsAbschnitt::Markieren: return {65, 80};
    case VergleichsAbschnitt::Anzeigen: return {80, 100};
  }
  return {0, 100};
}
} // namespace

VergleichsFortschritt::VergleichsFortschritt(QLabel* PanelEsc)
    : fPanel(PanelEsc), fStart(uhr().tickMs()), fLetzteEreignisse(fStart),
      // A tap on Esc before the run (a box closed with it) stops nothing of it.
      fEscMarke(tastenStatus().druecke(Taste::Esc)) {}

VergleichsFortschritt::~VergleichsFortschritt() { delete fBalken.data(); }

// With fPanel null, later calls of Melde create no new bar but still process events.
void VergleichsFortschritt::Verbergen() {
  delete fBalken.data();
  fPanel = nullptr;
}

void VergleichsFortschritt::Melde(VergleichsAbschnitt abschnitt, qint64 erledigt, qint64 gesamt) {
  const Anteil a = AnteilVon(abschnitt);
  // Ausrichten at 1 of 3 gives 15 * 1 / 3 = 5, so 55 percent; a total of 0 stays at the step's
  // start.
  const qint64 teil = gesamt > 0 ? std::clamp<qint64>(erledigt, 0, gesamt) * (a.bis - a.ab) / gesamt : 0;
  // The bar never moves back, even when a step reports less than before.
  fProzent = std::max(fProzent, int(a.ab + teil));
  const qint64 jetzt = uhr().tickMs();
  if (jetzt - fStart >= kAnzeigeAbMs && fPanel && fPanel->parentWidget()) {
    if (!fBalken) {
      fBalken = new QProgressBar(fPanel->parentWidget());
      fBalken->setObjectName(QStringLiteral("ProgressBarVergleich"));
      fBalken->setRange(0, 100);
    }
    fBalken->setGeometry(fPanel->x(), fPanel->y() + fPanel->height(), fPanel->width(), 20);
    fBalken->setValue(fProzent);
    fBalken->raise();
    fBalken->show();
  }
  if (jetzt - fLetzteEreignisse >= kEreignisseAlleMs) {
    QCoreApplication::processEvents();
    fLetzteEreignisse = jetzt;
  }
}

bool VergleichsFortschritt::Anzeigen(qint64 erledigt, qint64 gesamt) {
  // Melde comes first, so an Esc among the events it processes already counts below.
  Melde(VergleichsAbschnitt::Anzeigen, erledigt, gesamt);
  return !EscGedrueckt();
}

bool VergleichsFortschritt::EscGedrueckt() const { return EscSeit(fEscMarke); }

void VergleichsFortschritt::Weiter() { fEscMarke = tastenStatus().druecke(Taste::Esc); }
