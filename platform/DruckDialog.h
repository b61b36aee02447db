#pragma once
// The print dialog as a service beside the other dialogs: the program installs
// the real one, tests a scripted one, so no test blocks on it. Without any the
// dialog counts as cancelled.
#include <QString>
#include <QStringList>

struct TDruckAuswahl {
  QStringList drucker;
  int druckerIndex = 0;
  int kopien = 1;
  bool sortiert = true;
  int minSeite = 1, maxSeite = 1; // pages offered
  int vonSeite = 0, bisSeite = 0; // chosen range; 0, 0: all pages
  QString datei;                  // print into this PDF file instead
  bool nurEinrichten = false;     // printer set-up only, no page range
};

class DruckDialogService {
public:
  virtual ~DruckDialogService() = default;
  // False: cancelled.
  virtual bool zeige(TDruckAuswahl& wahl) = 0;
};

bool DruckDialog(TDruckAuswahl& wahl);
// nullptr: none (every print dialog counts as cancelled).
void SetzeDruckDialog(DruckDialogService* d);
