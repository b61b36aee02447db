#pragma once
// A compare run that lasts: a clock that moves on 100 ms at every look, and
// Esc pressed through the application's key events once the window shows
// its progress bar, as a user does who watches a long compare.
#include "platform/TastenVerfolger.h"
#include "platform/Uhr.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

class LaufendeUhr final : public Uhr {
public:
  LaufendeUhr() { setzeUhr(this); }
  ~LaufendeUhr() override { setzeUhr(nullptr); }
  qint64 tickMs() override { return m_tick += 100; }
  QDateTime jetzt() override { return QDateTime::currentDateTime(); }
  void schlafe(int ms) override { m_tick += ms; }

private:
  qint64 m_tick = 0;
};

class EscBeiFortschritt {
public:
  explicit EscBeiFortschritt(QWidget* fenster) : m_fenster(fenster) { Warte(); }
  // Esc up again.
  void Loslassen() {
    QKeyEvent los(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    if (m_fenster) QCoreApplication::sendEvent(m_fenster, &los);
  }
  int balkenProzent = -1;  // what the bar showed when Esc went down; -1: never shown

private:
  void Warte() {
    QTimer::singleShot(0, &m_tasten, [this] {
      auto* balken = m_fenster ? m_fenster->findChild<QProgressBar*>(QStringLiteral("ProgressBarVergleich")) : nullptr;
      if (!balken || !balken->isVisible()) {
        if (m_fenster && m_warten++ < 100000) Warte();
        return;
      }
      balkenProzent = balken->value();
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(m_fenster, &esc);
    });
  }
  QPointer<QWidget> m_fenster;
  TastenVerfolger m_tasten;
  LaufendeUhr m_uhr;
  int m_warten = 0;
};
