#include "app/ProgrammStart.h"

#include "app/SendEmpf.h"
#include "platform/QtDialoge.h"
#include "platform/TastenVerfolger.h"

#include <QApplication>
#include <QLocale>

void RichteAnwendungEin(QApplication& app) {
  app.setApplicationName(QStringLiteral("Millora"));
  // Numbers are read and written with '.' as decimal separator throughout.
  QLocale::setDefault(QLocale::c());
  static QtDialoge dialoge;
  setzeDialoge(&dialoge);
  new TastenVerfolger(&app);
}
