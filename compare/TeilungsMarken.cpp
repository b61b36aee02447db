#include "compare/TeilungsMarken.h"

#include "editor/SynEdit.h"

#include <QEvent>

#include <Qsci/qsciscintilla.h>

using S = QsciScintillaBase;

TeilungsMarken::TeilungsMarken(TSynEdit& pane) : QObject(&pane), m_pane(pane) {
  pane.installEventFilter(this);
  connect(&pane, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int pos, int art, const char*, int laenge, int, int, int, int, int, int) {
            Modifiziert(pos, art, laenge);
          });
}

void TeilungsMarken::BenutzerAenderung() {
  if (m_benutzer) return;
  m_benutzer = true;
  // The edit runs before the next pass of the event loop.
  QMetaObject::invokeMethod(
      this,
      [this] {
        Nachziehen();
        m_benutzer = false;
      },
      Qt::QueuedConnection);
}

void TeilungsMarken::EigeneAenderung() {
  Nachziehen();
  m_benutzer = false;
}

bool TeilungsMarken::eventFilter(QObject* o, QEvent* e) {
  if (o == &m_pane) {
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::Drop: BenutzerAenderung(); break;
    default: break;
    }
  }
  return QObject::eventFilter(o, e);
}

bool TeilungsMarken::Mark(int zeile) const { return m_pane.SendScintilla(S::SCI_GETLINESTATE, zeile) & 1; }

void TeilungsMarken::SetzeMark(int zeile, bool an) {
  const long zustand = m_pane.SendScintilla(S::SCI_GETLINESTATE, zeile);
  if (bool(zustand & 1) != an) m_pane.SendScintilla(S::SCI_SETLINESTATE, zeile, (zustand & ~1L) | (an ? 1L : 0L));
}

void TeilungsMarken::Modifiziert(int position, int art, int laenge) {
  // Setting a mark is a notice too (a change of the line state).
  if (!m_benutzer || !(art & (S::SC_MOD_BEFOREINSERT | S::SC_MOD_BEFOREDELETE))) return;
  // Notices come before each edit: the one before has finished by now.
  Nachziehen();
  const int zeile = int(m_pane.SendScintilla(S::SCI_LINEFROMPOSITION, position));
  if (art & S::SC_MOD_BEFOREINSERT) {
    m_zeile = zeile;
    m_mark = Mark(zeile);
    m_zeilenVorher = int(m_pane.SendScintilla(S::SCI_GETLINECOUNT));
  } else if (art & S::SC_MOD_BEFOREDELETE) {
    // The joined row ends where the last row of the deleted range ended.
    const int letzte = int(m_pane.SendScintilla(S::SCI_LINEFROMPOSITION, position + laenge));
    if (letzte > zeile) SetzeMark(zeile, Mark(letzte));
  }
}

void TeilungsMarken::Nachziehen() {
  if (m_zeile < 0) return;
  const int zeile = m_zeile;
  m_zeile = -1;
  const int neu = int(m_pane.SendScintilla(S::SCI_GETLINECOUNT)) - m_zeilenVorher;
  // The broken row's upper part and the new rows end in a line break of their
  // own; the last of them ends where the row ended before.
  for (int i = 0; i < neu; ++i) SetzeMark(zeile + i, false);
  if (neu > 0) SetzeMark(zeile + neu, m_mark);
}
