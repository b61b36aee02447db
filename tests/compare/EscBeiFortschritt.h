#pragma once
// A compare run that lasts: a clock that moves on 100 ms at every look, and a
// step taken once the window shows its progress bar (Esc pressed through the
// application's key events, a pane edited), as a user does who watches a long compare.
#include "platform/TastenVerfolger.h"
#include "platform/Uhr.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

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

// Runs aktion once the window shows its progress bar (at abProzent or more),
// from the run's own event processing.
class BeimFortschritt {
public:
  BeimFortschritt(QWidget* fenster, std::function<void()> aktion, int abProzent = 0)
      : m_fenster(fenster), m_aktion(std::move(aktion)), m_abProzent(abProzent) {
    Warte();
  }
  int balkenProzent = -1;  // what the bar showed then; -1: never shown

private:
  void Warte() {
    QTimer::singleShot(0, &m_kontext, [this] {
      auto* balken = m_fenster ? m_fenster->findChild<QProgressBar*>(QStringLiteral("ProgressBarVergleich")) : nullptr;
      if (!balken || !balken->isVisible() || balken->value() < m_abProzent) {
        if (m_fenster && m_warten++ < 100000) Warte();
        return;
      }
      balkenProzent = balken->value();
      m_aktion();
    });
  }
  QPointer<QWidget> m_fenster;
  std::function<void()> m_aktion;
  int m_abProzent;
  QObject m_kontext;
  LaufendeUhr m_uhr;
  int m_warten = 0;
};

// Esc pressed through the application's key events once the bar shows (at
// abProzent or more); tippen lets it up at once, as a short tap does.
class EscBeiFortschritt {
public:
  explicit EscBeiFortschritt(QWidget* fenster, int abProzent = 0, bool tippen = false)
      : m_fenster(fenster), m_beim(
                                fenster,
                                [this, tippen] {
                                  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                                  if (m_fenster) QCoreApplication::sendEvent(m_fenster, &esc);
                                  if (tippen) Loslassen();
                                },
                                abProzent) {}
  // Esc up again.
  void Loslassen() {
    QKeyEvent los(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    if (m_fenster) QCoreApplication::sendEvent(m_fenster, &los);
  }
  int balkenProzent() const { return m_beim.balkenProzent; }

private:
  TastenVerfolger m_tasten;
  QPointer<QWidget> m_fenster;
  BeimFortschritt m_beim;
};
