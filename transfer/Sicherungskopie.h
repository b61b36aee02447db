#pragma once
// Backup copies of a program before it is overwritten, with copies of its
// remark and document-assignment files beside the backup.
//
// The backup is a copy: the program stays in place until its writer replaces
// it (QSaveFile), and an older backup is replaced only once the new one is
// complete, so no step leaves the user without a program or a backup.
#include "transfer/TransferUmgebung.h"

#include <QString>

struct MachineSettings;

struct SicherungsRegeln {
  bool BAKDateiErstellen = false;
  QString SicherungskopieModifizierung = QStringLiteral("(%DATEINAME%)");
  QString DatenEXTKopie = QStringLiteral(".BAK");
  QString DatenEXTBem = QStringLiteral(".BEM");
  QString DatenEXTDoku = QStringLiteral(".DZO");
  QString DatenEXTSichern = QStringLiteral(".CNC");
  // A background channel puts the remark copy beside the program, named
  // after it, wherever the template puts the backup.
  bool KanalModus = false;
};

SicherungsRegeln SicherungsRegelnAus(const MachineSettings& e, const QString& DatenEXTDoku);

// Names around program Datei; all full paths.
struct SicherungsNamen {
  QString Kopie;        // the backup copy
  QString BemQuelle;    // the program's remark file
  QString BemKopie;     // its copy beside the backup
  QString DokuQuelle;   // the program's document assignment
  QString DokuKopie;
};

SicherungsNamen BildeSicherungsNamen(const QString& Datei, const SicherungsRegeln& Regeln);

// The companion file (Endung: the remark or document-assignment extension) of
// program Datei: its base name with Endung; a backup copy (extension
// DatenEXTKopie) adds "-" and the backup extension without its point, so
// X.BAK has the remark X-BAK.BEM.
QString BegleitdateiName(const QString& Datei, const QString& Endung, const SicherungsRegeln& Regeln);
// Deletes that companion file when it exists; an empty Datei does nothing.
void LoescheBegleitdatei(const QString& Datei, const QString& Endung, const SicherungsRegeln& Regeln);

enum class SicherungsErgebnis {
  Aus,           // backups are off
  KeinProgramm,  // there was nothing to back up
  Erstellt,      // the backup copy exists now
  Fehler,        // reported ("Fehler (119) ..."); the program must not be replaced
};

// Makes the backup copy of Datei, the full name of a program about to be
// written. Failures are reported through the owner's error log, never raised.
SicherungsErgebnis ErstelleBAKDatei(const QString& Datei, const SicherungsRegeln& Regeln,
                                    const TransferUmgebung& Umgebung);

// The receive tab's hint after a backup was made.
QString BakInfoText(const QString& DatenEXTKopie);

// True when the file exists and is read-only; false also when the test fails.
bool IstDateiSchreibgeschuetzt(const QString& Datei);
