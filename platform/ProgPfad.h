#pragma once
#include <QString>

// The program folder, with a trailing "/": the folder of the executable, or the
// folder named by MILLORA_HOME (tests, read-only installs).
QString ProgPfad();
// Overrides the program folder for the rest of the run (tests).
void SetzeProgPfad(const QString& pfad);

// Makes a stored path usable on disk: "\" separators become "/", and a path
// that is not absolute is taken relative to the program folder.
QString AbsoluterPfad(const QString& gespeichert);
// The form in which a path is stored: relative to the program folder when it
// lies below it (without a leading separator), absolute otherwise.
QString GespeicherterPfad(const QString& pfad);
