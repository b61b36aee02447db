#include "platform/TastenVerfolger.h"

#include <QApplication>
#include <QKeyEvent>

TastenVerfolger::TastenVerfolger(QObject* parent) : QObject(parent) {
  qApp->installEventFilter(this);
  setzeTastenStatus(this);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState z) {
    if (z != Qt::ApplicationActive) m_escUnten = false;
  });
}

TastenVerfolger::~TastenVerfolger() {
  if (&tastenStatus() == this) setzeTastenStatus(nullptr);
}

bool TastenVerfolger::gedrueckt(Taste t) {
  // Esc is followed through the key events. Only the modifiers need the window
  // system, and asking it is a round trip to the X server: long loops poll Esc
  // after every step.
  if (t == Taste::Esc) return m_escUnten;
  const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
  switch (t) {
    case Taste::Esc: return m_escUnten;
    case Taste::Strg: return m & Qt::ControlModifier;
    case Taste::Umschalt: return m & Qt::ShiftModifier;
    case Taste::Alt: return m & Qt::AltModifier;
  }
  return false;
}

bool TastenVerfolger::gedruecktSeitLetzterAbfrage(Taste t) {
  if (t != Taste::Esc) return gedrueckt(t);
  const bool war = m_escGedrueckt || m_escUnten;
  m_escGedrueckt = false;
  return war;
}

bool TastenVerfolger::eventFilter(QObject* obj, QEvent* ev) {
  switch (ev->type()) {
  // A release that goes to another window or program never comes here: a key
  // still "held" after the focus left would cancel every loop that asks.
  case QEvent::FocusOut:
  case QEvent::WindowDeactivate:
  case QEvent::ApplicationDeactivate: m_escUnten = false; break;
  default: break;
  }
  if (ev->type() == QEvent::KeyPress || ev->type() == QEvent::KeyRelease) {
    auto* k = static_cast<QKeyEvent*>(ev);
    if (k->key() == Qt::Key_Escape && !k->isAutoRepeat()) {
      m_escUnten = ev->type() == QEvent::KeyPress;
      if (m_escUnten) m_escGedrueckt = true;
    }
  }
  return QObject::eventFilter(obj, ev);
}
