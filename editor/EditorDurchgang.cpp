/*
 * Runs the window's events between the pieces of a long pass, timed by two clocks: m_uhr restarts
 * after each run of events, while m_dauer measures the whole pass and decides when progress
 * appears.
 */
#include "editor/EditorDurchgang.h"

#include "editor/StatusBar.h"
#include "platform/TastenStatus.h"

#include <QCoreApplication>

TEditorDurchgang::TEditorDurchgang(TStatusBar* statusBar, const QString& was)
    : m_status(statusBar), m_was(was), m_escMarke(tastenStatus().druecke(Taste::Esc)) {
  m_uhr.start();
  m_dauer.start();
}

TEditorDurchgang::~TEditorDurchgang() {
  if (m_status && m_fortschrittGezeigt) m_status->SetPanelText(4, m_textVorher);
}

void TEditorDurchgang::Ereignisse(qint64 erledigt, qint64 gesamt) {
  if (!Faellig()) return;
  if (m_status && m_dauer.elapsed() >= kFortschrittAbMs) {
    // Taken only at the first showing, as the panel later holds the progress text itself.
    if (!m_fortschrittGezeigt) m_textVorher = m_status->PanelText(4);
    m_fortschrittGezeigt = true;
    // gesamt counts as at least 1, so a total of 0 cannot divide by zero; 50 of 200 gives 25.
    const qint64 prozent = qBound<qint64>(0, erledigt, qMax<qint64>(1, gesamt)) * 100 / qMax<qint64>(1, gesamt);
    m_status->SetPanelText(4, QStringLiteral("%1 %2 % - Abbruch mit ESC").arg(m_was).arg(prozent));
  }
  QCoreApplication::processEvents();
  m_uhr.restart();
}

bool TEditorDurchgang::Esc() const { return EscSeit(m_escMarke); }

TStatusBar* TEditorDurchgang::StatusBarVon(const QObject* editor) {
  for (const QObject* o = editor ? editor->parent() : nullptr; o; o = o->parent())
    if (auto* s = o->findChild<TStatusBar*>(QString(), Qt::FindDirectChildrenOnly)) return s;
  return nullptr;
}
