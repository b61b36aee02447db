// Runs every test program headless, with a QApplication so that widgets,
// timers and events work, and with scripted dialogs installed by default.
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale::c());
  ::testing::InitGoogleTest(&argc, argv);
  ScriptedDialogs dialoge;  // answers with the default button unless a test scripts more
  setzeDialoge(&dialoge);
  const int r = RUN_ALL_TESTS();
  setzeDialoge(nullptr);
  return r;
}
