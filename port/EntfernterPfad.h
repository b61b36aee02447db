#pragma once
// Names that a machine or a peer sends are never used as paths as they stand:
// they are mapped below the folder that serves them. "\" and "/" both
// separate, a drive prefix ("TNC:\", "C:\") or a leading separator means the
// served root, a name part is matched without regard to case where the exact
// one is missing, and a ".." part, a NUL or a result outside the root (after
// resolving symlinks) is refused.
#include <QString>
#include <QStringList>

// wurzel: the served root; aktuell: the folder a relative name starts from (at
// or below the root). False when the name is refused; pfad need not exist.
bool LoeseEntferntenPfad(const QString& wurzel, const QString& aktuell, const QString& name, QString& pfad);

// True when pfad (or, when it does not exist, its nearest existing folder) lies
// at or below wurzel after resolving symlinks.
bool LiegtUnterhalb(const QString& wurzel, const QString& pfad);

// Full paths of the files in ordner whose names match the mask (case ignored),
// sorted by name, each folder's files before its subfolders; symlinked folders
// are not entered, and files that resolve outside wurzel are left out.
QStringList FindeDateienUnterhalb(const QString& wurzel, const QString& ordner, const QString& maske,
                                  bool mitUnterordnern);
