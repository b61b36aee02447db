/*
 * Reads and writes one remark as text, carrying the encoding from load to save: LeseBemerkung
 * reports the encoding it found, and SichereBemerkung passes it on to BemerkungsBytes, whose bytes
 * go to the file through a TDateiSchreiber.
 */
#include "docmanager/DokuBemerkung.h"

#include "platform/Cp1252.h"
#include "platform/DateiSchreiber.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

bool LeseBemerkung(const QString& datei, QString& text, TListenKodierung& kodierung, QString& fehler) {
  text.clear();
  fehler.clear();
  kodierung = TListenKodierung::Ansi;
  // A missing file counts as an empty remark and not as an error.
  if (!QFileInfo(datei).isFile()) return true;
  QStringList zeilen;
  if (!LadeStringsAusDatei(false, zeilen, datei, fehler, &kodierung)) return false;
  text = zeilen.join(u'\n');
  return true;
}

QByteArray BemerkungsBytes(const QString& text, TListenKodierung kodierung) {
  QString mitCrLf = text;
  mitCrLf.replace(u'\n', QStringLiteral("\r\n"));
  if (kodierung == TListenKodierung::Ansi && cp1252::darstellbar(mitCrLf)) return cp1252::encode(mitCrLf);
  if (kodierung == TListenKodierung::Ansi) kodierung = TListenKodierung::Utf8;
  const QStringConverter::Encoding e = kodierung == TListenKodierung::Utf8      ? QStringConverter::Utf8
                                       : kodierung == TListenKodierung::Utf16LE ? QStringConverter::Utf16LE
                                                                                : QStringConverter::Utf16BE;
  // The mark lets the next LeseBemerkung recognise the encoding.
  auto kodierer = QStringEncoder(e, QStringConverter::Flag::WriteBom);
  return kodierer(mitCrLf);
}

bool SichereBemerkung(const QString& datei, const QString& text, TListenKodierung kodierung, QString& fehler) {
  fehler.clear();
  if (text.isEmpty()) {
    // exists() follows links and is false for a dangling one, so isSymLink() makes sure such a
    // link is still removed.
    if (!QFileInfo::exists(datei) && !QFileInfo(datei).isSymLink()) return true;
    QFile f(datei);
    if (f.remove()) return true;
    fehler = f.errorString();
    return false;
  }
  const QByteArray daten = BemerkungsBytes(text, kodierung);
  TDateiSchreiber f(datei);
  // A short write skips commit() and ends in the error branch.
  if (f.open(QIODevice::WriteOnly) && f.write(daten) == daten.size() && f.commit()) return true;
  fehler = f.errorString();
  return false;
}
