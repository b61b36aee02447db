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

// The name of the entry in Ordner that matches Name ignoring case (of
// several, the first in name order), or empty. The folder's names are listed
// once and kept while the folder is unchanged (see DateiImOrdnerAngelegt).
QString EintragOhneGrossKlein(const QString& Ordner, const QString& Name);

// Tells the lookup of DateiImOrdner that this program has just created the
// file Pfad, so that the next name in that folder needs no new listing.
void DateiImOrdnerAngelegt(const QString& Pfad);

// A relative path that a machine or a program text supplies, in its safe form:
// "\" and "/" both separate, a leading drive prefix ("C:", "TNC:") stands for
// the served folder itself, empty and "." segments drop out. The result is
// empty (the folder itself) or begins with "/" and joins its segments with
// "/". False when a segment is "..", holds a NUL or is longer than a file
// system allows (255 bytes).
bool NormiereFremdenPfad(const QString& Pfad, QString& Normiert);

// The folder or file that Pfad (see NormiereFremdenPfad) names below Ordner,
// each existing segment matched ignoring case as DateiImOrdner does; missing
// segments keep their spelling. Empty when Pfad is refused or when a segment,
// after resolving symbolic links, lies outside Ordner.
QString PfadImOrdner(const QString& Ordner, const QString& Pfad);
