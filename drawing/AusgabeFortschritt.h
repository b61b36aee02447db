#pragma once
// How a window waits for an output that paints in a worker thread: after
// about a second its status bar shows the page and a bar; Esc, held or
// tapped since the output began, stops it. The text has a field of its own
// at the bar's right end, so that the bar's own fields (a preview's page and
// zoom) stay in sight beside it.
#include "platform/ArbeitsFaden.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;
class QStatusBar;

class TAusgabeFortschritt {
public:
  // Outputs shorter than this show nothing.
  static constexpr int kAnzeigeAbMs = 1000;

  // aktion: what runs, as the status bar says it ("Drucken").
  TAusgabeFortschritt(QStatusBar* leiste, const QString& aktion, int seiten);
  ~TAusgabeFortschritt();
  TAusgabeFortschritt(const TAusgabeFortschritt&) = delete;
  TAusgabeFortschritt& operator=(const TAusgabeFortschritt&) = delete;

  const TFadenWarten& Warten() const { return m_warten; }
  // The page being built now (from 1).
  void Seite(int seite);
  bool Abgebrochen() const { return m_abgebrochen; }
  // After a stop: the status bar says so ("Drucken mit der ESC Taste abgebrochen!")
  // until the next output.
  void MeldeAbbruch();

  // The field that shows the text in leiste; nullptr while it shows none.
  static QLabel* TextFeld(const QStatusBar* leiste);

private:
  void Zeige();
  void SetzeText(const QString& text);

  QPointer<QStatusBar> m_leiste;
  QPointer<QProgressBar> m_balken;
  QPointer<QLabel> m_text;
  QString m_aktion;
  int m_seiten = 1, m_seite = 0;
  quint64 m_escMarke = 0;
  bool m_abgebrochen = false;
  QElapsedTimer m_uhr;
  TFadenWarten m_warten;
};
