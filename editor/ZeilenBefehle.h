#pragma once
// The work of the editor's line commands on plain line lists, so that the editor
// control only selects a range, hands its lines here and puts the result back.
#include <QString>
#include <QStringList>
#include <QStringView>

// Sorted with the locale's comparison, case-sensitive, the same for both directions.
QStringList SortiereZeilen(QStringList zeilen, bool absteigend);

// Keeps the lines that do not contain (mitText true) or that contain (false) the
// text; an exact, case-sensitive search within each line.
QStringList LoescheZeilenMitText(const QStringList& zeilen, const QString& text, bool mitText);

// Keeps the lines that hold more than blanks and control characters.
QStringList LoescheLeereZeilen(const QStringList& zeilen);

enum class TrimmArt { Anfang, Ende, Beide };
// Removes characters with codes up to 32 at the start, the end or both ends.
QString TrimmeZeile(QStringView zeile, TrimmArt art);
QStringList TrimmeZeilen(const QStringList& zeilen, TrimmArt art);

// The text as XML, indented by nesting, with a prolog and without a byte-order
// mark. False (aus untouched) with the reader's message when the text is not
// well-formed XML.
struct XmlFehler {
  QString text;
  qint64 zeile = 0;
  qint64 spalte = 0;
};
bool FormatiereXml(const QString& text, QString& aus, XmlFehler* fehler = nullptr);
