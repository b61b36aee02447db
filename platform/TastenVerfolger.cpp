#include "platform/TastenVerfolger.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {
// The key code of Esc on this X server, or 0.
xcb_keycode_t EscTastenCode(xcb_connection_t* c) {
  constexpr uint32_t kEscSymbol = 0xff1b;
  const xcb_setup_t* setup = xcb_get_setup(c);
  const int anzahl = setup->max_keycode - setup->min_keycode + 1;
  auto* r = xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(anzahl)), nullptr);
  if (!r) return 0;
  const xcb_keysym_t* symbole = xcb_get_keyboard_mapping_keysyms(r);
  xcb_keycode_t code = 0;
  for (int i = 0; i < anzahl * r->keysyms_per_keycode && !code; ++i)
    if (symbole[i] == kEscSymbol) code = xcb_keycode_t(setup->min_keycode + i / r->keysyms_per_keycode);
  std::free(r);
  return code;
}

// Esc held down as the X server sees it, while the program is the active one.
// A loop that lets only painting through leaves the key events waiting, so
// the tracker alone would never see the user's Esc. Asking is a round trip:
// the answer holds for 50 ms, as long loops ask after every step.
bool EscLautFenstersystem() {
  static QElapsedTimer seit;
  static bool unten = false;
  if (seit.isValid() && seit.elapsed() < 50) return unten;
  seit.start();
  unten = false;
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection() || QGuiApplication::applicationState() != Qt::ApplicationActive) return false;
  xcb_connection_t* c = x11->connection();
  static const xcb_keycode_t esc = EscTastenCode(c);
  if (!esc) return false;
  if (auto* r = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr)) {
    unten = r->keys[esc / 8] & (1u << (esc % 8));
    std::free(r);
  }
  return unten;
}
} // namespace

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
  // Esc is followed through the key events, and asked of the window system
  // for the loops that hold the key events back.
  if (t == Taste::Esc) return m_escUnten || EscLautFenstersystem();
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
  const bool war = m_escGedrueckt || m_escUnten || EscLautFenstersystem();
  m_escGedrueckt = false;
  return war;
}

quint64 TastenVerfolger::druecke(Taste t) { return t == Taste::Esc ? m_escDruecke : 0; }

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
      if (m_escUnten) {
        m_escGedrueckt = true;
        ++m_escDruecke;
      }
    }
  }
  return QObject::eventFilter(obj, ev);
}
