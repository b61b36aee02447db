#pragma once
// Looks at a PDF before the PDF library gets the file, for what keeps the
// library busy for minutes or takes gigabytes and no real PDF holds.
#include <QByteArray>
#include <QString>
#include <functional>

// The library walks the page tree without remembering where it has been, so a
// tree that lists a node twice (itself, an ancestor, or one child under two
// parents) keeps it busy for minutes. A real page tree never does.
// Empty when the page tree is a tree (or cannot be followed without the
// library: encrypted, unusual); otherwise why the file is refused.
QString PruefePdfSeitenbaum(const QByteArray& daten);

// The library inflates a page's content whole and builds an object for every
// drawing operator, so one content stream of a few MB packed that inflates to a
// gigabyte takes minutes and gigabytes; and it looks for the end of every
// stream that lacks one to the end of the file, so thousands of those take
// minutes. Empty when no stream (other than a picture) inflates beyond
// kPdfStromMaxBytes and few streams lack their end; otherwise why the file is
// refused. abbruch, asked now and then, ends the look early (empty result).
constexpr qint64 kPdfStromMaxBytes = 24LL * 1024 * 1024;
constexpr int kPdfOffeneStroemeMax = 100;
QString PruefePdfStroeme(const QByteArray& daten, const std::function<bool()>& abbruch = {});
// Both looks at a file, before the library gets it; a file that cannot be read
// is left to the library.
QString PruefePdfDatei(const QString& datei, const std::function<bool()>& abbruch = {});
