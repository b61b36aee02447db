/*
 * Turns a wanted lock into two stages: first an application-wide event filter swallows input on
 * the covered controls, then, if the timer runs out while the lock is still wanted, the callback
 * and the wait cursor take over and the filter comes off. Setze starts the first stage and ends
 * whichever one has been reached. m_gesperrt is the wanted state, m_gezeigt the visible one, and
 * m_filter records whether the filter is installed, so that it is removed once.
 */
#include "common/FensterSperre.h"

#include "common/Mil_VAR.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

TFensterSperre::TFensterSperre(QObject* parent, std::function<QList<QWidget*>()> Elemente,
                               std::function<void(bool)> Zeigen, std::function<void(QObject*, QEvent*)> Tasten)
    : QObject(parent), m_elemente(std::move(Elemente)), m_zeigen(std::move(Zeigen)), m_tasten(std::move(Tasten)) {
  m_verzoegerung.setSingleShot(true);
  m_verzoegerung.setInterval(kZeigenMs);
  connect(&m_verzoegerung, &QTimer::timeout, this, [this] {
    if (m_gesperrt && !m_gezeigt) Anzeigen(true);
  });
}

TFensterSperre::~TFensterSperre() {
  if (m_filter) qApp->removeEventFilter(this);
  if (m_gezeigt) SetzeSanduhr(false);
}

void TFensterSperre::Setze(bool gesperrt) {
  m_gesperrt = gesperrt;
  if (gesperrt) {
    if (m_gezeigt) {
      m_zeigen(true);  // a control made meanwhile is covered too
      return;
    }
    if (!m_filter && qApp) {
      qApp->installEventFilter(this);
      m_filter = true;
    }
    // A repeated Setze(true) leaves a running timer alone, so the 150 ms count from the first
    // lock.
    if (!m_verzoegerung.isActive()) m_verzoegerung.start();
    return;
  }
  m_verzoegerung.stop();
  if (m_filter) {
    qApp->removeEventFilter(this);
    m_filter = false;
  }
  if (m_gezeigt) Anzeigen(false);
}

void TFensterSperre::Anzeigen(bool gesperrt) {
  m_gezeigt = gesperrt;
  SetzeSanduhr(gesperrt);
  m_zeigen(gesperrt);
  // The disabled controls take no input themselves now.
  if (gesperrt && m_filter) {
    qApp->removeEventFilter(this);
    m_filter = false;
  }
}

bool TFensterSperre::Gesperrt(const QWidget* w) const {
  if (!m_gesperrt || !w) return false;
  // Covering a parent covers its children too, since the ancestor test includes every widget
  // inside e.
  for (const QWidget* e : m_elemente())
    if (e && (e == w || e->isAncestorOf(w))) return true;
  return false;
}

bool TFensterSperre::eventFilter(QObject* obj, QEvent* ev) {
  switch (ev->type()) {
  case QEvent::ShortcutOverride:
    // The shortcuts are looked up as under a shown lock; one that belongs to a
    // locked control arrives there as a Shortcut event and is held back.
    return false;
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
    if (static_cast<QKeyEvent*>(ev)->key() == Qt::Key_Escape) return false;
    if (!obj->isWidgetType() || !Gesperrt(static_cast<QWidget*>(obj))) return false;
    // The handler sees the key, but the event is consumed whatever it makes of it.
    if (m_tasten) m_tasten(obj, ev);
    return true;
  case QEvent::Shortcut:
    // An action counts as locked when all its controls are.
    if (auto* a = qobject_cast<QAction*>(obj)) {
      const QList<QObject*> objekte = a->associatedObjects();
      // all_of is true for an empty list, so without the isEmpty test an action with no controls
      // would count as locked.
      return !objekte.isEmpty() && std::all_of(objekte.begin(), objekte.end(), [this](QObject* o) {
        return o->isWidgetType() && Gesperrt(static_cast<QWidget*>(o));
      });
    }
    return obj->isWidgetType() && Gesperrt(static_cast<QWidget*>(obj));
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::Wheel:
  case QEvent::ContextMenu:
    return obj->isWidgetType() && Gesperrt(static_cast<QWidget*>(obj));
  default:
    return false;
  }
}
