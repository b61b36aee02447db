#pragma once
// Rules the document manager's lists share, as pure functions: first-letter
// search and the document's info tip.
#include <QString>
#include <QStringList>

// First-letter search: the index of the entry to focus when the key is typed,
// -1 when none matches. Only the letters a to z are compared without case. It
// starts behind the focused entry (or the first, without focus) when that one
// already begins with the key, else at the first entry, and wraps around once.
int ErstbuchstabenSuche(const QStringList& namen, int fokus, QChar taste);
// The keys the search takes: ".", digits and the letters a to z.
bool IstSuchTaste(QChar taste);

// The info tip of a document: its type, size and last change; empty when it
// does not exist.
QString InfoTipp(const QString& pfad);
