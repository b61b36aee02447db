#pragma once
// A file name that a machine supplies is never used as a path as it stands:
// it must be a plain name, and it is looked up below the folder that serves it.
#include <QString>

// The path of the entry called Name in Ordner: the exact name, else the first
// entry whose name matches it ignoring case, else (nothing there yet) the
// exact name. Empty when Name is not a plain file name (empty, ".", "..", a
// separator "/" or "\", a NUL) or when the entry, after resolving symbolic
// links, lies outside Ordner.
QString DateiImOrdner(const QString& Ordner, const QString& Name);
