#pragma once
// Listing the files of a folder (and its subfolders) into a list of names.
#include <QString>
#include <QStringList>

// Appends the files of Directory matching Mask to List: each as prefix + name,
// the prefix being Directory (or nothing with WithoutStartDir) and, below it,
// the subfolder path. WithDirsName adds each listed folder with a non-empty
// prefix as a line of its own before its files; WithFileDate appends
// " (date)" to each file. Symbolic links to folders are not followed, so a
// link that points above itself cannot make the listing endless.
void GetFilesInDirectory(QString Directory, const QString& Mask, QStringList& List, bool WithSubDirs, bool ClearList,
                         bool WithDirsName, bool WithFileDate, bool WithoutStartDir);
