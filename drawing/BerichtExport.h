#pragma once
// Export of a prepared report into files: PDF, word-processor, HTML, text,
// spreadsheet and picture formats, all written from the pages' display lists.
// Every file is written to a temporary file beside the target and renamed over
// it only when complete, so a failed export leaves the old file as it was.
#include "drawing/SeitenBericht.h"
#include "platform/ArbeitsFaden.h"

#include <QString>
#include <QStringList>

// Formats by their number in the save dialogs' filter lists.
enum TExportFormat : int {
  ExpPDF = 1, ExpDOC, ExpRTF, ExpHTML, ExpXHTML, ExpTXT, ExpXLS, ExpDIF, ExpWB1, ExpWB2, ExpSLK,
  ExpBMP, ExpJPG, ExpEMF, ExpWMF, ExpCSV, ExpPNG, ExpTIF, ExpSVG, ExpQRP
};

// The extension of a format, upper case with its dot (".PDF"); HTML and XHTML both ".HTM".
QString ExportEndung(int format);
// The format of an extension (upper case with dot) among the first anzahl formats;
// ".HTM" is XHTML; 0 when none.
int ExportFormatVonEndung(const QString& endung, int anzahl);
// The save dialog filters: 18 entries for the print set-up, 21 for the preview.
QStringList ExportFilterEinrichten();
QStringList ExportFilterVorschau();
// Formats written as one file per page.
bool ExportJeSeite(int format);
// The file of page seite (from 1) of a per-page export: Plan.BMP, Plan2.BMP, ...
QString ExportSeitenDatei(const QString& datei, int seite);

struct TExportErgebnis {
  bool Ok = false;
  bool Abgebrochen = false; // stopped by the user (warten.Abbruch)
  int Dateien = 1; // files written
  QString Fehler;
};

// Writes the report's pages in the format. The pages are built in this
// thread; painting, encoding and writing them run page by page in a worker
// thread while this thread's events go on, as warten says.
TExportErgebnis ExportiereBericht(TSeitenBericht& bericht, int format, const QString& datei,
                                  const TFadenWarten& warten = {}, const std::function<void(int seite)>& seite = {});

// A PDF file as an output's target: written through the file writer at 600
// dpi with the title, it replaces the file only when whole.
std::shared_ptr<TDruckZiel> PdfDateiZiel(const QString& datei, const QString& titel);

// Rows of text cells as the spreadsheet and text formats take them: the text
// runs of each page by their base line, left to right, page after page.
QList<QStringList> BerichtZellen(TSeitenBericht& bericht);
