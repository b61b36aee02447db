#include "app/ProgrammStart.h"
#include "app/SendEmpf.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  RichteAnwendungEin(app);
  TSendEmpf1 fenster;
  fenster.show();
  return app.exec();
}
