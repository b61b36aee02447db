#pragma once
// Counts the paints of the widgets it is installed on as an event filter.
#include <QEvent>
#include <QObject>

class MalZaehler final : public QObject {
public:
  int anzahl = 0;
  bool eventFilter(QObject*, QEvent* ev) override {
    if (ev->type() == QEvent::Paint) ++anzahl;
    return false;
  }
};
