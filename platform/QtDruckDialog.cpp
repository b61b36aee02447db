/*
 * Runs one print dialog on a temporary QPrinter: the printer is filled from wahl, the dialog edits
 * it, and only acceptance copies the result back, so a cancelled dialog leaves wahl as it was.
 */
#include "platform/QtDruckDialog.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

bool QtDruckDialog::zeige(TDruckAuswahl& wahl) {
  QPrinter drucker;
  // An index outside the list yields an empty name, which names no printer and so ends in PDF
  // output.
  const QString name = wahl.drucker.value(wahl.druckerIndex);
  if (!QPrinterInfo::printerInfo(name).isNull())
    drucker.setPrinterName(name);
  else
    drucker.setOutputFormat(QPrinter::PdfFormat);
  drucker.setCopyCount(wahl.kopien);
  drucker.setCollateCopies(wahl.sortiert);
  QPrintDialog dialog(&drucker, QApplication::activeWindow());
  if (wahl.nurEinrichten) {
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  } else {
    dialog.setMinMax(wahl.minSeite, wahl.maxSeite);
    dialog.setFromTo(wahl.minSeite, wahl.maxSeite);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  // indexOf gives -1 for a name not in the list; the clamp turns that into entry 0.
  wahl.druckerIndex = std::max<int>(0, int(wahl.drucker.indexOf(drucker.printerName())));
  wahl.kopien = drucker.copyCount();
  wahl.sortiert = drucker.collateCopies();
  wahl.datei = drucker.outputFormat() == QPrinter::PdfFormat ? drucker.outputFileName() : QString();
  if (drucker.printRange() == QPrinter::PageRange) {
    wahl.vonSeite = drucker.fromPage();
    wahl.bisSeite = drucker.toPage();
  }
  return true;
}
