#pragma once
#include "platform/TastenStatus.h"

#include <QObject>

// Follows the application's key events, so that loops that process events can
// ask whether Esc or a modifier is held down. Esc counts as released once the
// focus or the application's activation goes elsewhere.
class TastenVerfolger final : public QObject, public TastenStatus {
  Q_OBJECT
public:
  explicit TastenVerfolger(QObject* parent = nullptr);
  ~TastenVerfolger() override;
  bool gedrueckt(Taste t) override;
  bool gedruecktSeitLetzterAbfrage(Taste t) override;
  quint64 druecke(Taste t) override;

protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;

private:
  bool m_escUnten = false;
  bool m_escGedrueckt = false;
  quint64 m_escDruecke = 0;
};
