#pragma once
// A small RTF reader that gives the plain text of a document: paragraphs and
// line breaks as "\n", tabs as "\t", characters by Windows-1252 or by their
// Unicode number. Formatting, tables' control words and hidden destinations
// (font and colour tables, info, pictures, field instructions, "{\*...}")
// are dropped.
#include <QByteArray>
#include <QString>

// Larger files are refused unread.
constexpr qint64 kRtfHoechstGroesse = 16 * 1024 * 1024;

// Text of RTF data; data that do not start with "{\rtf" are read as Windows-1252 text.
QString RtfZuText(const QByteArray& daten);

// Reads a file and gives its text; false with a reason when it cannot be read
// or is too large.
bool LadeRtfDatei(const QString& pfad, QString& text, QString& fehler);
