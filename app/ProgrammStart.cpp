#include "app/ProgrammStart.h"

#include "app/Anwendung.h"
#include "app/EditorModul.h"
#include "app/SendEmpf.h"
#include "platform/LaufendesProgramm.h"
#include "platform/QtDialoge.h"
#include "platform/TastenVerfolger.h"

#include <QApplication>
#include <QLocale>
#include <memory>

void RichteAnwendungEin(QApplication& app) {
  app.setApplicationName(QStringLiteral("Millora"));
  // Numbers are read and written with '.' as decimal separator throughout;
  // dates and times are formatted by the program's own patterns.
  QLocale::setDefault(QLocale::c());
  static QtDialoge dialoge;
  setzeDialoge(&dialoge);
  new TastenVerfolger(&app);
}

int StarteProgramm(int argc, char** argv) {
  TMilloraAnwendung app(argc, argv);
  RichteAnwendungEin(app);
  auto fenster = std::make_unique<TSendEmpf1>();
  fenster->Befehlszeile = app.arguments().mid(1);
  ErzeugeEditorModul();
  // Closing the main window ends the program, whatever other windows are open.
  QObject::connect(fenster.get(), &TSendEmpf1::Geschlossen, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  // Tells the update wizard that the program runs, until it ends.
  LaufendesProgrammSignal laeuft;
  laeuft.NachVorne = [f = fenster.get()] {
    if (f->isMinimized()) f->showNormal();
    f->raise();
    f->activateWindow();
  };
  fenster->show();
  const int ergebnis = app.exec();
  FreigebenEditorModul();
  fenster.reset();
  setzeDialoge(nullptr);
  return ergebnis;
}
