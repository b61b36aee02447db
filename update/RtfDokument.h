#pragma once
// Shows RTF formatted: the RTF reader's text and formats built into a
// QTextDocument with cursor and formats, so nothing of the file is ever read
// as markup.
#include <QByteArray>
#include <QString>

class QTextDocument;

// Replaces the document's content with the RTF data (or plain text) and gives
// the plain text of the same reading.
QString RtfInDokument(const QByteArray& daten, QTextDocument& dokument);

// Reads a file into the document; false with a reason, the document left
// empty, when the file cannot be read or is too large.
bool LadeRtfDokument(const QString& pfad, QTextDocument& dokument, QString& fehler);
