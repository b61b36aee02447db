#pragma once
// The installation of the new files into the program folder, started from the
// ready page: optional full backup, dated copy of the old program, staged copy
// of "Update-Files" (all files first under temporary names, then renamed into
// place; a failure puts everything back), progress and messages through the
// dialog service.
#include <QString>
#include <QStringList>
#include <functional>

class UpdateDateisystem;

struct InstallationsHaken {
  std::function<void(bool)> zeigeStatus;  // the progress group shown or hidden
  std::function<void(int)> fortschritt;   // adds to the progress bar
  std::function<void()> verarbeite;       // lets pending messages through
};

// Runs the installation. False: it ended early (after its message); the
// wizard then closes without asking.
bool InstallFiles(const QString& programmOrdner, const QString& wizardOrdner, const InstallationsHaken& haken,
                  UpdateDateisystem& fs);

// Waits the given milliseconds on the platform clock without letting messages through.
void WarteMilliSekunden(int ms);

// The dated copy's name for a day, "millora-bisYYYYMMDD".
QString DatierteKopie(const QDate& tag);

// Copies a folder tree into another (created when missing): files by
// temporary name and rename with their permission bits, links as links,
// never following a link. False with the path and reason.
bool KopiereOrdnerBaum(const QString& quelle, const QString& ziel, UpdateDateisystem& fs, QString& fehler);
