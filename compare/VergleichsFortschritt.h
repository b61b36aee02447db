#pragma once
// Progress of a compare run the user started. A run that lasts longer than
// about a second gets a bar under the window's Esc panel; between the engine's
// own looks at pending events the window's events are let through now and
// then, so that Esc is seen in every step of the run.
#include "compare/ZeilenVergleich.h"

#include <QPointer>

class QLabel;
class QProgressBar;

class VergleichsFortschritt {
public:
  // Runs shorter than this show no bar.
  static constexpr int kAnzeigeAbMs = 1000;
  // The window's events are let through at least this often.
  static constexpr int kEreignisseAlleMs = 50;
  // Rows of a result that go into a pane between two steps of Anzeigen.
  static constexpr int kAnzeigeStueck = 1 << 14;

  explicit VergleichsFortschritt(QLabel* PanelEsc);
  ~VergleichsFortschritt();
  VergleichsFortschritt(const VergleichsFortschritt&) = delete;
  VergleichsFortschritt& operator=(const VergleichsFortschritt&) = delete;

  void Melde(VergleichsAbschnitt abschnitt, qint64 erledigt, qint64 gesamt);
  // A step of the result going into the panes: the bar moves on, and false
  // once Esc was pressed, held or tapped, since the run began.
  bool Anzeigen(qint64 erledigt, qint64 gesamt);
  // The run was stopped: no bar from now on.
  void Verbergen();
  // Esc pressed, held or tapped, since the run began or the user chose to go on.
  bool EscGedrueckt() const;
  // The user chose to go on: the presses so far stop nothing.
  void Weiter();
  // The hook for a compare, calling Melde.
  FortschrittMeldung Meldung() {
    return [this](VergleichsAbschnitt a, qint64 erledigt, qint64 gesamt) { Melde(a, erledigt, gesamt); };
  }

private:
  QPointer<QLabel> fPanel;
  QPointer<QProgressBar> fBalken;
  qint64 fStart = 0, fLetzteEreignisse = 0;  // ticks of the clock
  int fProzent = 0;
  quint64 fEscMarke = 0;  // Esc presses counted at the run's start
};
