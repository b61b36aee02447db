#pragma once
// A folder's entries straight from the system: one readdir pass, each entry's
// metadata read relative to the open folder (no path walk per entry), as
// `ls -l` does. Folders of 100,000 programs are listed whole.
#include <QByteArray>
#include <QString>

#include <functional>

// Calls je for every entry except "." and ".." with the open folder's
// descriptor and the entry's name as the system gives it; je returns false to
// stop. False when the folder cannot be opened.
bool JederOrdnerEintrag(const QString& ordner, const std::function<bool(int ordnerFd, const char* name)>& je);
// The same for a path in the system's bytes (names that are not UTF-8 stay as they are).
bool JederOrdnerEintrag(const QByteArray& ordner, const std::function<bool(int ordnerFd, const char* name)>& je);
