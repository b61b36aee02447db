// Esc followed through key events: a release the application never sees (the
// focus or the activation went elsewhere) must not leave it held.
#include "platform/TastenVerfolger.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(TastenVerfolgerTest, EscIsReleasedWhenFocusOrActivationIsLost) {
  QLineEdit feld;
  TastenVerfolger t;
  auto druecken = [&] {
    QKeyEvent k(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&feld, &k);
  };
  struct Fall {
    const char* name;
    std::function<void()> verloren;
  } faelle[] = {
      {"focus out",
       [&] {
         QFocusEvent e(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
         QApplication::sendEvent(&feld, &e);
       }},
      {"window deactivated",
       [&] {
         QEvent e(QEvent::WindowDeactivate);
         QApplication::sendEvent(&feld, &e);
       }},
      {"application deactivated",
       [&] {
         QEvent e(QEvent::ApplicationDeactivate);
         QApplication::sendEvent(qApp, &e);
       }},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    druecken();
    ASSERT_TRUE(t.gedrueckt(Taste::Esc));
    f.verloren();
    EXPECT_FALSE(t.gedrueckt(Taste::Esc));
    // The press itself is still reported once.
    EXPECT_TRUE(t.gedruecktSeitLetzterAbfrage(Taste::Esc));
    EXPECT_FALSE(t.gedruecktSeitLetzterAbfrage(Taste::Esc));
  }
  // A release seen as a key event works as before.
  druecken();
  QKeyEvent los(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&feld, &los);
  EXPECT_FALSE(t.gedrueckt(Taste::Esc));
}

// A tap between two looks of a loop is gone from the held state but not from
// the count; a held key's repeats and other keys add nothing.
TEST(TastenVerfolgerTest, EachEscPressIsCountedOnceAndATapStaysCounted) {
  QLineEdit feld;
  TastenVerfolger t;
  const auto taste = [&](QEvent::Type art, int key, bool wiederholt = false) {
    QKeyEvent k(art, key, Qt::NoModifier, QString(), wiederholt);
    QApplication::sendEvent(&feld, &k);
  };
  const quint64 marke = t.druecke(Taste::Esc);
  taste(QEvent::KeyPress, Qt::Key_Escape);
  taste(QEvent::KeyRelease, Qt::Key_Escape);
  EXPECT_FALSE(t.gedrueckt(Taste::Esc));
  EXPECT_EQ(t.druecke(Taste::Esc), marke + 1);
  taste(QEvent::KeyPress, Qt::Key_Escape);
  taste(QEvent::KeyPress, Qt::Key_Escape, true);
  taste(QEvent::KeyPress, Qt::Key_Escape, true);
  taste(QEvent::KeyPress, Qt::Key_A);
  EXPECT_EQ(t.druecke(Taste::Esc), marke + 2);
  EXPECT_EQ(t.druecke(Taste::Strg), 0u);
  // Asking does not use the count up, unlike the press reported once.
  EXPECT_TRUE(t.gedruecktSeitLetzterAbfrage(Taste::Esc));
  EXPECT_EQ(t.druecke(Taste::Esc), marke + 2);
}

} // namespace
