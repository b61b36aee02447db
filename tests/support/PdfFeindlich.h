#pragma once
// PDFs that the PDF library chews on for minutes or gigabytes, small on disk
// and made where a test needs them.
#include "common/ZLibDaten.h"

#include <QByteArray>
#include <QList>
#include <random>
#include <zlib.h>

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

// One page of the given size whose content stream is daten, packed packungen times;
// eintraege goes into the page's dictionary.
inline QByteArray PdfEineSeite(const QByteArray& mediaBox, const QByteArray& daten, int packungen = 1,
                               const QByteArray& eintraege = {}) {
  QByteArray strom = daten;
  QByteArray filter;
  for (int i = 0; i < packungen; ++i) {
    QByteArray gepackt;
    ZLibPacken(strom, gepackt);
    strom = gepackt;
    filter += " /FlateDecode";
  }
  return PdfAusObjekten({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBox + "] /Contents 4 0 R" + eintraege + " >>",
                         "<< /Length " + QByteArray::number(strom.size()) + " /Filter [" + filter + " ] >>\nstream\n" +
                             strom + "\nendstream"});
}

// An entry of arrays nested tiefe deep, for a page's dictionary: the library
// takes about a second to open a file with a million.
inline QByteArray PdfTiefeFelder(int tiefe) { return " /Tief " + QByteArray(tiefe, '[') + QByteArray(tiefe, ']'); }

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

// Deflated bytes of n blanks, packed piece by piece, so that the test never
// holds what the reader is to inflate.
inline QByteArray LeerzeichenGepackt(qint64 n) {
  z_stream z{};
  deflateInit(&z, 9);
  const QByteArray stueck(1 << 20, ' ');
  QByteArray aus;
  char puffer[1 << 16];
  for (qint64 rest = n; rest >= 0; rest -= stueck.size()) {
    const bool ende = rest <= stueck.size();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stueck.constData()));
    z.avail_in = uInt(qMin<qint64>(rest, stueck.size()));
    do {
      z.next_out = reinterpret_cast<Bytef*>(puffer);
      z.avail_out = sizeof puffer;
      deflate(&z, ende ? Z_FINISH : Z_NO_FLUSH);
      aus.append(puffer, int(sizeof puffer - z.avail_out));
    } while (z.avail_out == 0);
    if (ende) break;
  }
  deflateEnd(&z);
  return aus;
}

// One page whose content stream has the given filter entry and bytes.
inline QByteArray PdfGefilterteSeite(const QByteArray& filter, const QByteArray& strom) {
  return PdfAusObjekten({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
                         "<< /Length " + QByteArray::number(strom.size()) + " /Filter " + filter + " >>\nstream\n" +
                             strom + "\nendstream"});
}

// A page that draws the first of stufen forms, each of which draws the next
// twice: 2^stufen lines from a few kilobytes.
inline QByteArray PdfFormVerdopplung(int stufen) {
  QList<QByteArray> o = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
                         "/Resources << /XObject << /X1 5 0 R >> >> >>",
                         "<< /Length 6 >>\nstream\n/X1 Do\nendstream"};
  for (int i = 1; i <= stufen; ++i) {
    const QByteArray n = QByteArray::number(i + 1);
    const QByteArray inhalt = i < stufen ? QByteArray("/X" + n + " Do /X" + n + " Do") : QByteArray("0 0 m 500 800 l S");
    const QByteArray mittel = i < stufen ? QByteArray(" /Resources << /XObject << /X" + n + " " + QByteArray::number(i + 5) +
                                               " 0 R >> >>")
                                         : QByteArray();
    o.append("<< /Type /XObject /Subtype /Form /BBox [0 0 595 842]" + mittel + " /Length " +
             QByteArray::number(inhalt.size()) + " >>\nstream\n" + inhalt + "\nendstream");
  }
  return PdfAusObjekten(o);
}

// LZW codes (EarlyChange 1, PDF's default) that decode to at least n blanks:
// each code one blank longer than the one before until shortly before the
// table is full, then a clear code and the same again (PdfFeindlich.py).
inline QByteArray LzwLeerzeichen(qint64 n) {
  QList<std::pair<int, int>> runde;  // code, width
  int breite = 9;
  for (int i = 0; i < 3660; ++i) {
    runde.append({i == 0 ? 32 : 258 + i - 1, breite});
    const int groesse = 258 + i;  // the table after this code
    if (groesse == 511) breite = 10;
    else if (groesse == 1023) breite = 11;
    else if (groesse == 2047) breite = 12;
  }
  runde.append({256, breite});
  int bits = 0;
  for (const auto& c : runde) bits += c.second;
  // Clear codes ahead make the round a whole number of bytes.
  for (int i = 0; i < (8 - bits % 8) % 8; ++i) runde.prepend({256, 9});
  auto alsBytes = [](const QList<std::pair<int, int>>& codes) {
    QByteArray aus;
    quint64 puffer = 0;
    int anzahl = 0;
    for (const auto& [code, breite] : codes) {
      puffer = (puffer << breite) | quint64(code);
      anzahl += breite;
      while (anzahl >= 8) {
        anzahl -= 8;
        aus.append(char((puffer >> anzahl) & 0xFF));
      }
      puffer &= (quint64(1) << anzahl) - 1;
    }
    if (anzahl) aus.append(char((puffer << (8 - anzahl)) & 0xFF));
    return aus;
  };
  const QByteArray eine = alsBytes(runde);
  const qint64 blanks = qint64(3660) * 3661 / 2;
  return eine.repeated(int((n + blanks - 1) / blanks)) + alsBytes({{257, 9}});
}

// A0 of random strokes, about bytes large.
inline QByteArray A0Striche(qint64 bytes) {
  std::mt19937 zufall(1);
  std::uniform_real_distribution<double> x(0, 2384), y(0, 3370);
  QByteArray inhalt = "0.2 w\n";
  while (inhalt.size() < bytes)
    inhalt += QByteArray::number(x(zufall), 'f', 1) + ' ' + QByteArray::number(y(zufall), 'f', 1) + " m " +
              QByteArray::number(x(zufall), 'f', 1) + ' ' + QByteArray::number(y(zufall), 'f', 1) + " l S\n";
  return PdfEineSeite("0 0 2384 3370", inhalt);
}
