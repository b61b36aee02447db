// A message box answers only keys pressed while it stands: a key held from
// before (auto-repeat, then its release) must leave it open for the user.
#include "platform/QtDialoge.h"

#include "support/EchteBoxen.h"
#include "support/QtWarten.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

namespace {

void Sende(QWidget* box, QEvent::Type art, int taste, const QString& text, bool wiederholt, quint64 zeit) {
  QWidget* ziel = box->focusWidget() ? box->focusWidget() : box;
  QKeyEvent k(art, taste, Qt::NoModifier, text, wiederholt);
  k.setTimestamp(zeit);
  QApplication::sendEvent(ziel, &k);
}

TEST(QtDialogeTest, KeyHeldBeforeTheBoxOpenedLeavesItOpenAndAFreshPressAnswers) {
  struct Fall {
    const char* name;
    int knoepfe;
    int taste;
    QString text;
    int erwartet;
  } faelle[] = {
      {"Return presses the default", dlg::OK, Qt::Key_Return, "\r", dlg::OK},
      {"Space presses the focused button", dlg::Ja | dlg::Nein, Qt::Key_Space, " ", dlg::Ja},
      {"Escape presses cancel", dlg::Ja | dlg::Nein | dlg::Abbrechen, Qt::Key_Escape, "\x1b", dlg::Abbrechen},
      {"the accelerator letter presses its button", dlg::Ja | dlg::Nein, Qt::Key_N, "n", dlg::Nein},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    QPointer<QWidget> box;
    bool offenNachGehaltener = false;
    QTimer takt;
    takt.setInterval(5);
    QObject::connect(&takt, &QTimer::timeout, [&] {
      auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!b || !b->isVisible() || box) return;
      box = b;
      QApplication::setActiveWindow(b);
      // The key went down before the box: the box sees its repeats, then a
      // release and a press of one moment (a repeat without detectable
      // auto-repeat), then the release of the key.
      for (int i = 0; i < 5; ++i) {
        Sende(b, QEvent::KeyRelease, f.taste, f.text, true, 1000 + i);
        Sende(b, QEvent::KeyPress, f.taste, f.text, true, 1000 + i);
      }
      Sende(b, QEvent::KeyRelease, f.taste, f.text, false, 2000);
      Sende(b, QEvent::KeyPress, f.taste, f.text, false, 2000);
      Sende(b, QEvent::KeyRelease, f.taste, f.text, false, 2030);
      // A button pressed by its letter clicks 100 ms later.
      QTest::qWait(300);
      offenNachGehaltener = b->isVisible();
      if (offenNachGehaltener) QTest::keyClick(b->focusWidget() ? b->focusWidget() : b, Qt::Key(f.taste));
    });
    takt.start();
    Nachricht n;
    n.text = QStringLiteral("Fehler beim senden");
    n.typ = dlg::Typ::Fehler;
    n.knoepfe = f.knoepfe;
    QtDialoge echt;
    const int antwort = echt.zeige(n);
    EXPECT_TRUE(offenNachGehaltener);
    EXPECT_EQ(antwort, f.erwartet);
  }
}

// The window system addresses keys to the window that had the keyboard until
// the box took it; such a key, typed while the box was on its way, answers the
// box the first time instead of going lost in the window the box blocks.
TEST(QtDialogeTest, AKeyTypedWhileTheBoxOpensAnswersIt) {
  QWidget haupt;
  haupt.show();
  QApplication::setActiveWindow(&haupt);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&haupt));
  QWindow* fenster = haupt.windowHandle();
  QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
      fenster, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
      fenster, QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  // Only a lost key leaves the box standing; then it goes away as "Nein".
  QTimer notbremse;
  QObject::connect(&notbremse, &QTimer::timeout, [] {
    if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) b->reject();
  });
  notbremse.start(5000);
  Nachricht n;
  n.text = QStringLiteral("Programm trotzdem Senden?");
  n.typ = dlg::Typ::Warnung;
  n.knoepfe = dlg::Ja | dlg::Nein;
  n.standard = dlg::Ja;
  QtDialoge echt;
  EXPECT_EQ(echt.zeige(n), dlg::Ja);
}

// Esc and the window system's close give the same answer: the one the caller
// names as keeping unsaved work, else cancel, else no.
TEST(QtDialogeTest, EscAndCloseGiveTheKeepingAnswer) {
  struct Fall {
    const char* name;
    int knoepfe;
    int behalten;
    QStringList frei;
    int escapeKnopf;
    int erwartet;
  } faelle[] = {
      {"no", dlg::Ja | dlg::Nein, dlg::Kein, {}, -1, dlg::Nein},
      {"cancel before no", dlg::Ja | dlg::Nein | dlg::Abbrechen, dlg::Kein, {}, -1, dlg::Abbrechen},
      {"yes keeps the work", dlg::Ja | dlg::Nein, dlg::Ja, {}, -1, dlg::Ja},
      {"a free button", 0, dlg::Kein, {"Abbrechen", "Verwerfen"}, 0, dlg::FreierKnopf + 0},
  };
  for (const Fall& f : faelle) {
    for (const bool schliessen : {false, true}) {
      SCOPED_TRACE(std::string(f.name) + (schliessen ? ", closed" : ", Esc"));
      Nachricht n;
      n.text = QStringLiteral("Die Datei wurde ver\u00e4ndert!");
      n.typ = dlg::Typ::Warnung;
      n.knoepfe = f.knoepfe;
      n.behaltenKnopf = f.behalten;
      n.freieKnoepfe = f.frei;
      n.escapeKnopf = f.escapeKnopf;
      EchteBoxen boxen;
      if (schliessen) boxen.antworteSchliessen();
      else boxen.antworteEsc();
      EXPECT_EQ(boxen.zeige(n), f.erwartet);
      EXPECT_EQ(boxen.texte.size(), 1);
      EXPECT_EQ(EscapeAntwort(n), f.erwartet);
    }
  }
}

} // namespace
