#pragma once
// A window's controls are freed by QWidget's destructor, after the window's
// own members: a focused field that ends its editing then (editingFinished as
// the focus moves) would reach a half-destroyed window. Windows cut their
// controls' signals to themselves first.
#include <QObject>

inline void TrenneSteuerelemente(QObject& fenster) {
  for (QObject* o : fenster.findChildren<QObject*>()) o->disconnect(&fenster);
}
