/*
 * Pins the lamp control's defaults, its repainting after a real change of value, and its drawing
 * as an ellipse stretched to the control's size.
 */
#include "common/MilLed.h"
#include "support/MalZaehler.h"
#include "support/TestHelpers.h"

#include <QEvent>
#include <QImage>
#include <QTest>

TEST(MilLed, StartsAsADarkRedLampOf17Pixels) {
  TMilLed led;
  EXPECT_EQ(led.geometry(), QRect(10, 80, 17, 17));
  EXPECT_FALSE(led.LedOn());
  EXPECT_EQ(led.LedColor(), QColor(Qt::red));
  EXPECT_EQ(led.LedBack(), QColor(0x80, 0, 0));
}

TEST(MilLed, RepaintsOnlyWhenAValueChanges) {
  QWidget fenster;
  TMilLed led(&fenster);
  fenster.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
  MalZaehler zaehler;
  led.installEventFilter(&zaehler);
  led.SetLedOn(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return zaehler.anzahl == 1; }, 20000));
  // Both setters repeat the current value, red being the default colour, so no further paint may
  // be counted.
  led.SetLedOn(true);
  led.SetLedColor(Qt::red);
  QCoreApplication::processEvents();
  EXPECT_EQ(zaehler.anzahl, 1);
  led.SetBackColor(Qt::white);
  EXPECT_TRUE(QTest::qWaitFor([&] { return zaehler.anzahl == 2; }, 20000));
}

TEST(MilLed, LampFillsTheControlAsAnEllipse) {
  TMilLed led;
  led.resize(30, 20);
  led.SetLedColor(Qt::green);
  led.SetBackColor(Qt::white);
  led.SetLedOn(true);
  const QImage bild = led.grab().toImage();
  ASSERT_EQ(bild.size(), QSize(30, 20));
  // The corner lies outside the ellipse and shows the back colour.
  EXPECT_EQ(QColor(bild.pixel(0, 0)), QColor(Qt::white));
  EXPECT_EQ(QColor(bild.pixel(15, 10)), QColor(Qt::green));
  EXPECT_EQ(QColor(bild.pixel(3, 10)), QColor(Qt::green));    // beyond a circle of 20 pixels
  EXPECT_EQ(QColor(bild.pixel(0, 10)), QColor(Qt::black));    // the outline at the left edge
  led.SetLedOn(false);
  // Switched off, the lamp shows LedBack, which stayed dark red although the lit colour was
  // changed to green.
  EXPECT_EQ(QColor(led.grab().toImage().pixel(15, 10)), QColor(0x80, 0, 0));
}
