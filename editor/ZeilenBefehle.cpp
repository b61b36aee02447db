/*
 * Sorts, filters and trims lists of lines and lays out XML text anew. The line functions leave the
 * caller's list alone and return a new one; the blank-line filter and the list trimming both rest
 * on TrimmeZeile, so they agree on what counts as blank. The XML function instead pumps the tokens
 * of a stream reader into a stream writer and reports success by its return value.
 */
#include "editor/ZeilenBefehle.h"

#include <QCollator>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

QStringList SortiereZeilen(QStringList zeilen, bool absteigend) {
  QCollator c;
  c.setCaseSensitivity(Qt::CaseSensitive);
  std::stable_sort(zeilen.begin(), zeilen.end(), [&](const QString& a, const QString& b) {
    // Descending order swaps the operands instead of reversing the result, so lines that compare
    // equal keep their input order in both directions.
    return absteigend ? c.compare(b, a) < 0 : c.compare(a, b) < 0;
  });
  return zeilen;
}

// With "G0 X1" and "M30" and the text "G0", mitText true leaves "M30" and false leaves "G0 X1". An
// empty text is contained in every line, so true then removes all lines and false none.
QStringList LoescheZeilenMitText(const QStringList& zeilen, const QString& text, bool mitText) {
  QStringList aus;
  for (const QString& z : zeilen)
    if (z.contains(text, Qt::CaseSensitive) != mitText) aus.push_back(z);
  return aus;
}

QString TrimmeZeile(QStringView zeile, TrimmArt art) {
  // The kept part is the half-open range from von to bis. For "\t G1 " and Beide, von stops at 2
  // and bis at 4, which leaves "G1"; in an all-blank line the two meet and the result is empty.
  qsizetype von = 0, bis = zeile.size();
  if (art != TrimmArt::Ende)
    while (von < bis && zeile[von].unicode() <= 32) ++von;
  if (art != TrimmArt::Anfang)
    while (bis > von && zeile[bis - 1].unicode() <= 32) --bis;
  return zeile.mid(von, bis - von).toString();
}

QStringList LoescheLeereZeilen(const QStringList& zeilen) {
  QStringList aus;
  for (const QString& z : zeilen)
    if (!TrimmeZeile(z, TrimmArt::Beide).isEmpty()) aus.push_back(z);
  return aus;
}

QStringList TrimmeZeilen(const QStringList& zeilen, TrimmArt art) {
  QStringList aus;
  aus.reserve(zeilen.size());
  for (const QString& z : zeilen) aus.push_back(TrimmeZeile(z, art));
  return aus;
}

bool FormatiereXml(const QString& text, QString& aus, XmlFehler* fehler) {
  QXmlStreamReader r(text);
  // Names and namespace declarations are written back as they stand.
  r.setNamespaceProcessing(false);
  QString ergebnis;
  QXmlStreamWriter w(&ergebnis);
  w.setAutoFormatting(true);
  w.setAutoFormattingIndent(2);
  bool prolog = false;
  while (!r.atEnd()) {
    switch (r.readNext()) {
    case QXmlStreamReader::StartDocument:
      if (r.isStandaloneDocument()) w.writeStartDocument(r.documentVersion().isEmpty() ? QStringLiteral("1.0") : r.documentVersion().toString(), true);
      else w.writeStartDocument(r.documentVersion().isEmpty() ? QStringLiteral("1.0") : r.documentVersion().toString());
      prolog = true;
      break;
    case QXmlStreamReader::DTD:
      w.writeDTD(r.text().toString());
      break;
    case QXmlStreamReader::StartElement:
      // Writes a default prolog only if no StartDocument token has done so before the first
      // element.
      if (!prolog) { w.writeStartDocument(); prolog = true; }
      w.writeStartElement(r.qualifiedName().toString());
      for (const QXmlStreamAttribute& a : r.attributes()) w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
      break;
    case QXmlStreamReader::EndElement:
      w.writeEndElement();
      break;
    case QXmlStreamReader::Characters:
      if (r.isCDATA()) w.writeCDATA(r.text().toString());
      else if (!r.isWhitespace()) w.writeCharacters(r.text().toString());
      break;
    case QXmlStreamReader::Comment:
      w.writeComment(r.text().toString());
      break;
    case QXmlStreamReader::ProcessingInstruction:
      w.writeProcessingInstruction(r.processingInstructionTarget().toString(), r.processingInstructionData().toString());
      break;
    case QXmlStreamReader::EntityReference:
      w.writeEntityReference(r.name().toString());
      break;
    case QXmlStreamReader::EndDocument:
      w.writeEndDocument();
      break;
    default:
      break;
    }
  }
  // The loop also ends on a reader error, with ergebnis half written, so this test must come
  // before the result is handed over.
  if (r.hasError()) {
    if (fehler) *fehler = {r.errorString(), r.lineNumber(), r.columnNumber()};
    return false;
  }
  while (ergebnis.endsWith(u'\n')) ergebnis.chop(1);
  aus = ergebnis;
  return true;
}
