#pragma once
// PDFs that the PDF library chews on for minutes or gigabytes, small on disk
// and made where a test needs them.
#include "common/ZLibDaten.h"

#include <QByteArray>
#include <QList>

// A PDF whose objects are numbered from 1 in the given order (1 is the
// catalog), with a correct cross-reference table.
inline QByteArray PdfAusObjekten(const QList<QByteArray>& objekte) {
  QByteArray text = "%PDF-1.4\n";
  QList<qsizetype> lagen;
  for (qsizetype i = 0; i < objekte.size(); ++i) {
    lagen.append(text.size());
    text += QByteArray::number(i + 1) + " 0 obj\n" + objekte[i] + "\nendobj\n";
  }
  const qsizetype xref = text.size();
  text += "xref\n0 " + QByteArray::number(objekte.size() + 1) + "\n0000000000 65535 f \n";
  for (qsizetype l : lagen) text += QByteArray::number(l).rightJustified(10, '0') + " 00000 n \n";
  text += "trailer\n<< /Size " + QByteArray::number(objekte.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
          QByteArray::number(xref) + "\n%%EOF\n";
  return text;
}

// One page of the given size whose content stream is daten, packed packungen times.
inline QByteArray PdfEineSeite(const QByteArray& mediaBox, const QByteArray& daten, int packungen = 1) {
  QByteArray strom = daten;
  QByteArray filter;
  for (int i = 0; i < packungen; ++i) {
    QByteArray gepackt;
    ZLibPacken(strom, gepackt);
    strom = gepackt;
    filter += " /FlateDecode";
  }
  return PdfAusObjekten({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBox + "] /Contents 4 0 R >>",
                         "<< /Length " + QByteArray::number(strom.size()) + " /Filter [" + filter + " ] >>\nstream\n" +
                             strom + "\nendstream"});
}

// Page content of bytes bytes that draws a line again and again: the library
// makes an object of every line.
inline QByteArray PdfLinienInhalt(qint64 bytes) {
  const QByteArray linie = "0 0 m 100 100 l S\n";
  QByteArray inhalt;
  inhalt.reserve(bytes);
  while (inhalt.size() < bytes) inhalt += linie;
  return inhalt;
}

// A page of one line followed by anzahl streams that lack their end, as a
// damaged file repeats them: the library looks for each end to the end of the file.
inline QByteArray PdfOffeneStroeme(int anzahl) {
  QByteArray text = PdfEineSeite("0 0 595 842", "0 0 m 100 100 l S\n");
  text.chop(text.size() - text.lastIndexOf("xref"));
  for (int i = 0; i < anzahl; ++i) text += "4 0 obj << /Length 999999 >> stream\nq Q\n";
  return text + "trailer << /Root 1 0 R >>\n%%EOF\n";
}
