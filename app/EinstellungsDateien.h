#pragma once
// Rules of the settings files in the settings folder: which files are listed,
// where a settings file's function table lies.
#include <QString>
#include <QStringList>

// Names (without folder) of the plain, visible files in ordner that match the
// mask (case-insensitive, "*" and "?"), sorted so the list is the same on every run.
QStringList SucheDateien(const QString& ordner, const QString& maske);

// The function table beside a settings file: the same name with ".FUN".
// Built from the chosen file itself, so a file saved outside the settings
// folder keeps its table beside it.
QString FunktionenDateiZu(const QString& einstellungsDatei);

// The text of the row to select after a save: the chosen file's name when the
// settings folder lists it, else empty (no selection).
QString AuswahlNachSichern(const QStringList& liste, const QString& gewaehlteDatei);
