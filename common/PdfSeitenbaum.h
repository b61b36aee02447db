#pragma once
// A look at a PDF's page tree before the PDF library gets the file: the
// library walks the tree without remembering where it has been, so a tree that
// lists a node twice (itself, an ancestor, or one child under two parents)
// keeps it busy for minutes. A real page tree never does.
#include <QByteArray>
#include <QString>

// Empty when the page tree is a tree (or cannot be followed without the
// library: encrypted, unusual); otherwise why the file is refused.
QString PruefePdfSeitenbaum(const QByteArray& daten);
// The same for a file; a file that cannot be read is left to the library.
QString PruefePdfSeitenbaumDatei(const QString& datei);
