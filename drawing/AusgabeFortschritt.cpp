#include "drawing/AusgabeFortschritt.h"

#include "platform/TastenStatus.h"

#include <QProgressBar>
#include <QStatusBar>

TAusgabeFortschritt::TAusgabeFortschritt(QStatusBar* leiste, const QString& aktion, int seiten)
    : m_leiste(leiste), m_aktion(aktion), m_seiten(std::max(1, seiten)) {
  m_uhr.start();
  // A tap on Esc before the output (a box closed with it) stops nothing of it.
  m_escMarke = tastenStatus().druecke(Taste::Esc);
  tastenStatus().gedruecktSeitLetzterAbfrage(Taste::Esc);
  m_warten.Abbruch = [this] {
    TastenStatus& t = tastenStatus();
    if (!m_abgebrochen && (t.druecke(Taste::Esc) != m_escMarke || t.gedrueckt(Taste::Esc))) m_abgebrochen = true;
    return m_abgebrochen;
  };
  m_warten.Fortschritt = [this](qint64) { Zeige(); };
}

TAusgabeFortschritt::~TAusgabeFortschritt() {
  delete m_balken.data();
  if (m_leiste && !m_abgebrochen && m_uhr.elapsed() >= kAnzeigeAbMs) m_leiste->clearMessage();
}

void TAusgabeFortschritt::Seite(int seite) {
  m_seite = seite;
  Zeige();
}

void TAusgabeFortschritt::Zeige() {
  if (!m_leiste || m_uhr.elapsed() < kAnzeigeAbMs) return;
  if (!m_balken) {
    m_balken = new QProgressBar(m_leiste);
    m_balken->setObjectName(QStringLiteral("ProgressBarAusgabe"));
    m_balken->setMaximumWidth(200);
    // One page: a busy bar, the painter says nothing of how far it is.
    m_balken->setRange(0, m_seiten > 1 ? m_seiten : 0);
    m_leiste->addPermanentWidget(m_balken);
  }
  if (m_seiten > 1) m_balken->setValue(std::max(0, m_seite - 1));
  const QString text = m_seiten > 1 ? QStringLiteral("%1... Seite %2 von %3 (Abbruch mit ESC)").arg(m_aktion).arg(m_seite).arg(m_seiten)
                                    : QStringLiteral("%1... (Abbruch mit ESC)").arg(m_aktion);
  if (m_leiste->currentMessage() != text) m_leiste->showMessage(text);
}

void TAusgabeFortschritt::MeldeAbbruch() {
  delete m_balken.data();
  if (m_leiste) m_leiste->showMessage(m_aktion + QStringLiteral(" mit der ESC Taste abgebrochen!"));
}
