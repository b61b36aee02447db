/*
 * Starts the Qt application, checks for a running main program and, if there is none, shows the
 * wizard until its event loop ends. The dialog service must be set before that check, because the
 * check may already show a message.
 */
#include "update/UpdateStart.h"

#include "platform/Dialoge.h"
#include "platform/LaufendesProgramm.h"
#include "platform/QtDialoge.h"
#include "update/Update1.h"
#include "update/UpdateAblauf.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool UpdateDarfStarten(const QString& socketOrdner) {
  const QString laufend = FindeLaufendesProgramm(socketOrdner);
  if (laufend.isEmpty()) return true;
  MessageBoxText(update::MeldungLaeuftNoch(), QStringLiteral("Update"), dlg::Typ::Fehler, dlg::OK);
  BitteNachVorne(laufend);
  return false;
}

int StarteUpdate(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Update ") + update::kProgrammTitel);
  QLocale::setDefault(QLocale::c());
  QTranslator qtDeutsch;
  if (qtDeutsch.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(&qtDeutsch);
  QtDialoge dialogDienst;
  setzeDialoge(&dialogDienst);
  int ergebnis = 0;
  // If the check refuses, no window is created and the result stays 0.
  if (UpdateDarfStarten()) {
    TUpdate2 fenster(QCoreApplication::applicationDirPath());
    fenster.show();
    ergebnis = app.exec();
  }
  // Unregisters the service while dialogDienst still exists, so no pointer to a destroyed local
  // remains.
  setzeDialoge(nullptr);
  return ergebnis;
}
