/*
 * Setze passes a text straight on or parks it in m_text, from where the single-shot timer fetches
 * it through Nachreichen; both paths end in Zeige.
 */
#include "transfer/GedrosselteAnzeige.h"

#include "platform/Uhr.h"

#include <utility>

TGedrosselteAnzeige::TGedrosselteAnzeige(std::function<void(const QString&)> Zeigen, int IntervallMs)
    : m_zeigen(std::move(Zeigen)), m_intervall(IntervallMs) {
  m_timer.setSingleShot(true);
  QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Nachreichen(); });
}

void TGedrosselteAnzeige::Zeige(const QString& Text) {
  // Cleared before the callback, so a text that m_zeigen itself hands to Setze stays held.
  m_gehalten = false;
  m_timer.stop();
  m_zeigen(Text);
}

void TGedrosselteAnzeige::Setze(const QString& Text) {
  const qint64 jetzt = uhr().tickMs();
  const qint64 frist = m_gezeigt + m_intervall;
  if (m_frei || jetzt >= frist) {
    m_frei = false;
    m_gezeigt = jetzt;
    Zeige(Text);
    return;
  }
  m_text = Text;
  m_gehalten = true;
  // A running timer is not restarted: shown at 1000 with interval 100, a text at 1030 starts 70
  // ms, one at 1060 only replaces m_text.
  if (!m_timer.isActive()) m_timer.start(int(frist - jetzt));
}

void TGedrosselteAnzeige::Verwerfen() {
  m_frei = true;
  m_gehalten = false;
  m_text.clear();
  m_timer.stop();
}

void TGedrosselteAnzeige::Nachreichen() {
  if (!m_gehalten) return;
  // The clock may have stood still (or the event came early): the shown text counts from now.
  m_gezeigt = uhr().tickMs();
  Zeige(std::exchange(m_text, QString()));
}
