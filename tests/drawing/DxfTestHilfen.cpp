/*
 * Turns a compact one-line notation into DXF bytes for the tests: Zeichnung joins the sections
 * into one string, Gruppen splits that into code and value lines, and LadeOk loads the bytes into
 * a canvas.
 */
#include "DxfTestHilfen.h"

QByteArray Gruppen(const QString& kurz, const char* zeilenEnde) {
  QByteArray aus;
  // A doubled bar is parked as U+0001 so that split does not cut the value there; it becomes a
  // single bar again below.
  const QString geschuetzt = QString(kurz).replace(u"||"_qs, u"\u0001"_qs);
  for (const QString& gruppe : geschuetzt.split(u'|', Qt::SkipEmptyParts)) {
    const qsizetype i = gruppe.indexOf(u' ');
    aus += gruppe.left(i).trimmed().toLatin1() + zeilenEnde;
    aus += (i < 0 ? QString() : gruppe.mid(i + 1)).replace(u'\u0001', u'|').toUtf8() + zeilenEnde;
  }
  return aus;
}

QByteArray Zeichnung(const QString& entities, const QString& tabellen, const QString& bloecke, const QString& header) {
  QString s;
  if (!header.isEmpty()) s += u"0 SECTION|2 HEADER|" + header + u"|0 ENDSEC|";
  if (!tabellen.isEmpty()) s += u"0 SECTION|2 TABLES|" + tabellen + u"|0 ENDSEC|";
  if (!bloecke.isEmpty()) s += u"0 SECTION|2 BLOCKS|" + bloecke + u"|0 ENDSEC|";
  s += u"0 SECTION|2 ENTITIES|" + entities + u"|0 ENDSEC|0 EOF";
  return Gruppen(s);
}

void LadeOk(TDxfCanvas& c, const QByteArray& daten) {
  const TDxfLadeErgebnis r = c.LoadFromBytes(daten);
  ASSERT_TRUE(r.Ok) << r.Meldung.toStdString() << " in Zeile " << r.Zeile;
}
