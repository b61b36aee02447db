#pragma once
// Folders in settings files: a folder below the program folder is stored
// relative to it, any other as it stands; "\" counts as separator on reading.
#include <QString>

// The stored form made usable: relative paths lie below the program folder;
// an empty value is the program folder itself.
QString ErstelleDatenPfad(const QString& gespeichert);
// The form to store: the program folder prefix removed, else unchanged.
QString ErstelleKurzenDatenPfad(const QString& pfad);
