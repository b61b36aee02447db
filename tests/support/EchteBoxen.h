#pragma once
// The program's real message boxes, answered as the user does. Each box, once
// shown, becomes the active window as the window system makes a modal box: the
// window below loses the focus to it and is active again once the box has closed.
// Its text is noted, and a key answers it: Return (the default button), or the
// button whose caption is queued, clicked with the mouse, or the queued Esc key
// or the window system's close of the box.
#include "platform/QtDialoge.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <deque>

class EchteBoxen final : public DialogService {
public:
  EchteBoxen() {
    setzeDialoge(this);
    m_takt.setInterval(5);
    QObject::connect(&m_takt, &QTimer::timeout, [this] { Beantworte(); });
    m_takt.start();
  }
  ~EchteBoxen() override { setzeDialoge(&ScriptedDialogs::aktiv()); }
  EchteBoxen(const EchteBoxen&) = delete;
  EchteBoxen& operator=(const EchteBoxen&) = delete;

  void antworte(const QString& knopf) { m_antworten.push_back({Art::Knopf, knopf}); }
  void antworteEsc() { m_antworten.push_back({Art::Esc, {}}); }
  void antworteSchliessen() { m_antworten.push_back({Art::Schliessen, {}}); }
  // The real box; once it has closed and the window system has had its say,
  // the window that was active before is active again.
  int zeige(Nachricht& n) override {
    QPointer<QWidget> vorher = QApplication::activeWindow();
    const int antwort = m_echte.zeige(n);
    QCoreApplication::processEvents();
    if (vorher && vorher->isVisible()) QApplication::setActiveWindow(vorher);
    return antwort;
  }
  void piep() override { ScriptedDialogs::aktiv().piep(); }
  QStringList texte;  // line breaks as the box shows them

private:
  void Beantworte() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box == m_letzte) return;
    m_letzte = box;
    QApplication::setActiveWindow(box);
    texte << box->text();
    QWidget* fokus = QApplication::focusWidget() ? QApplication::focusWidget() : box;
    QAbstractButton* knopf = nullptr;
    if (!m_antworten.empty()) {
      const Antwort a = m_antworten.front();
      m_antworten.pop_front();
      if (a.art == Art::Esc) return QTest::keyClick(fokus, Qt::Key_Escape);
      if (a.art == Art::Schliessen) {
        box->windowHandle()->close();
        return;
      }
      for (QAbstractButton* b : box->buttons())
        if (b->text() == a.knopf) knopf = b;
    }
    if (knopf) QTest::mouseClick(knopf, Qt::LeftButton);
    else QTest::keyClick(fokus, Qt::Key_Return);
  }

  enum class Art { Knopf, Esc, Schliessen };
  struct Antwort {
    Art art;
    QString knopf;
  };

  QtDialoge m_echte;
  QTimer m_takt;
  QPointer<QMessageBox> m_letzte;
  std::deque<Antwort> m_antworten;
};
