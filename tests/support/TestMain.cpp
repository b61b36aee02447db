// Runs every test program headless, with a QApplication so that widgets,
// timers and events work, and with scripted dialogs installed by default.
#include "support/ScriptedDialogs.h"
#include "platform/HelferProzess.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // The program's helpers run as the test program started again.
  if (const int code = helferprozess::StarteWennVerlangt(argc, argv); code >= 0) return code;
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
