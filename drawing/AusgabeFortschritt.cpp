#include "drawing/AusgabeFortschritt.h"

#include "platform/TastenStatus.h"

#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

namespace {
const QString kTextFeld = QStringLiteral("LabelAusgabe");
}

QLabel* TAusgabeFortschritt::TextFeld(const QStatusBar* leiste) {
  return leiste ? leiste->findChild<QLabel*>(kTextFeld, Qt::FindDirectChildrenOnly) : nullptr;
}

TAusgabeFortschritt::TAusgabeFortschritt(QStatusBar* leiste, const QString& aktion, int seiten)
    : m_leiste(leiste), m_aktion(aktion), m_seiten(std::max(1, seiten)) {
  m_uhr.start();
  // The stop message of an output before goes now.
  delete TextFeld(m_leiste);
  // A tap on Esc before the output (a box closed with it) stops nothing of it.
  m_escMarke = tastenStatus().druecke(Taste::Esc);
  tastenStatus().gedruecktSeitLetzterAbfrage(Taste::Esc);
  m_warten.Abbruch = [this] {
    if (!m_abgebrochen && EscSeit(m_escMarke)) m_abgebrochen = true;
    return m_abgebrochen;
  };
  m_warten.Fortschritt = [this](qint64) { Zeige(); };
}

TAusgabeFortschritt::~TAusgabeFortschritt() {
  delete m_balken.data();
  delete m_text.data();
}

void TAusgabeFortschritt::Seite(int seite) {
  m_seite = seite;
  Zeige();
}

void TAusgabeFortschritt::Zeige() {
  if (!m_leiste || m_uhr.elapsed() < kAnzeigeAbMs) return;
  SetzeText(m_seiten > 1 ? QStringLiteral("%1... Seite %2 von %3 (Abbruch mit ESC)").arg(m_aktion).arg(m_seite).arg(m_seiten)
                         : QStringLiteral("%1... (Abbruch mit ESC)").arg(m_aktion));
  if (!m_balken) {
    m_balken = new QProgressBar(m_leiste);
    m_balken->setObjectName(QStringLiteral("ProgressBarAusgabe"));
    m_balken->setMaximumWidth(200);
    // One page: a busy bar, the painter says nothing of how far it is.
    m_balken->setRange(0, m_seiten > 1 ? m_seiten : 0);
    m_leiste->addPermanentWidget(m_balken);
  }
  if (m_seiten > 1) m_balken->setValue(std::max(0, m_seite - 1));
}

void TAusgabeFortschritt::MeldeAbbruch() {
  delete m_balken.data();
  if (!m_leiste) return;
  SetzeText(m_aktion + QStringLiteral(" mit der ESC Taste abgebrochen!"));
  m_text = nullptr;  // stays when this output is gone
}

void TAusgabeFortschritt::SetzeText(const QString& text) {
  if (!m_text) {
    m_text = new QLabel(m_leiste);
    m_text->setObjectName(kTextFeld);
    // A narrow window cuts the text at its end rather than pushing the fields apart.
    m_text->setMinimumWidth(1);
    m_leiste->addPermanentWidget(m_text);
  }
  if (m_text->text() != text) m_text->setText(text);
}
