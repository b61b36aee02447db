#pragma once
// Listing the files of a folder (and its subfolders) into a list of names,
// and the size text shown for a file.
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Appends the files of Directory matching Mask to List: each as prefix + name,
// the prefix being Directory (or nothing with WithoutStartDir) and, below it,
// the subfolder path. WithDirsName adds each listed folder with a non-empty
// prefix as a line of its own before its files; WithFileDate pads each name to
// 50 characters and appends "   (date size Byte)" to a file, "   (date)" to a
// folder. Each level is sorted without case, files first. Symbolic links to folders are not followed, so a
// link that points above itself cannot make the listing endless.
void GetFilesInDirectory(QString Directory, const QString& Mask, QStringList& List, bool WithSubDirs, bool ClearList,
                         bool WithDirsName, bool WithFileDate, bool WithoutStartDir);

// "1023 Byte " below 1024 bytes, else the rounded kilobytes with thousands points and " KB ".
QString GroessenText(qint64 Bytes);
