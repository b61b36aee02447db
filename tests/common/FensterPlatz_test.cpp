// A window placed whole on its screen, its frame included.
#include "common/FensterPlatz.h"

#include <gtest/gtest.h>

TEST(FensterPlatz, TheWindowWithItsFrameFitsTheScreenItOpensOn) {
  const QRect klein(0, 0, 1024, 768), rechts(1920, 0, 1280, 1024);
  const QMargins ohne, rahmen(2, 24, 2, 2);
  const struct {
    QRect platz, bildschirm;
    QMargins rahmen;
    QRect erwartet;
  } faelle[] = {
      {QRect(100, 200, 343, 525), klein, ohne, QRect(100, 200, 343, 525)},
      {QRect(100, 200, 343, 525), klein, rahmen, QRect(100, 200, 343, 525)},
      // The default place below a main window: the bottom runs off, the frame's too.
      {QRect(10, 310, 343, 525), klein, ohne, QRect(10, 243, 343, 525)},
      {QRect(10, 310, 343, 525), klein, rahmen, QRect(10, 241, 343, 525)},
      // As wide as the screen: the frame pushes it in and narrows it.
      {QRect(0, 100, 1024, 576), klein, rahmen, QRect(2, 100, 1020, 576)},
      // Stored on a larger screen: shrinks and moves in.
      {QRect(200, 200, 5000, 5000), klein, ohne, QRect(0, 0, 1024, 768)},
      {QRect(200, 200, 5000, 5000), klein, rahmen, QRect(2, 24, 1020, 742)},
      {QRect(900, 700, 343, 525), klein, ohne, QRect(681, 243, 343, 525)},
      {QRect(3000, 900, 343, 525), rechts, rahmen, QRect(2855, 497, 343, 525)},
  };
  for (const auto& f : faelle)
    EXPECT_EQ(FensterImBildschirm(f.platz, f.rahmen, f.bildschirm), f.erwartet) << f.platz.x() << ',' << f.platz.y();
}

// A tool window kept off the rectangles to keep free: where it already is, at
// the nearest free place, smaller where only a smaller one fits, and where it
// was when nothing fits.
TEST(FensterPlatz, AToolWindowKeepsTheGivenRectanglesFree) {
  const QRect bildschirm(0, 0, 1000, 800);
  // A main window's buttons on the right, its status line across the bottom.
  const QList<QRect> frei{QRect(700, 100, 250, 400), QRect(0, 600, 1000, 30)};
  const QSize mindest(300, 200);
  const struct {
    const char* fall;
    QRect wunsch, erwartet;
  } faelle[] = {
      {"already free", QRect(50, 100, 400, 300), QRect(50, 100, 400, 300)},
      {"over the buttons: moved left", QRect(500, 100, 400, 300), QRect(296, 100, 400, 300)},
      {"over the status line: moved up", QRect(50, 400, 400, 300), QRect(50, 296, 400, 300)},
      {"too tall for any gap: lower", QRect(50, 300, 400, 700), QRect(50, 8, 400, 588)},
      {"too wide and too tall: the largest that fits", QRect(0, 0, 900, 780), QRect(0, 0, 692, 588)},
  };
  for (const auto& f : faelle) {
    const QRect platz = FreierPlatz(f.wunsch, mindest, frei, bildschirm);
    EXPECT_EQ(platz, f.erwartet) << f.fall;
  }
  const QList<QRect> ueberall{QRect(0, 0, 1000, 800)};
  EXPECT_EQ(FreierPlatz(QRect(10, 10, 400, 300), mindest, ueberall, bildschirm), QRect(10, 10, 400, 300));
}
