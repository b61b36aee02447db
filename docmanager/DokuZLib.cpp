/*
 * Both functions go through ersetze, which reads the whole file into memory, converts it and
 * writes to the path only after the conversion succeeded.
 */
#include "docmanager/DokuZLib.h"

#include "common/Mil_VAR.h"
#include "common/ZLibDaten.h"
#include "platform/DateiSchreiber.h"

#include <QFile>

namespace {
bool ersetze(const QString& pfad, bool packen, QString& fehler) {
  fehler.clear();
  QFile f(pfad);
  if (!f.open(QIODevice::ReadOnly)) {
    fehler = f.errorString();
    return false;
  }
  const QByteArray roh = f.readAll();
  f.close();
  QByteArray neu;
  // ZLibPacken is given no fehler to fill, so its failure gets the general text.
  if (packen ? !ZLibPacken(roh, neu) : !ZLibEntpacken(roh, neu, fehler)) {
    if (fehler.isEmpty()) fehler = QStringLiteral("Fehler beim Packen der Daten");
    return false;
  }
  TDateiSchreiber ziel(pfad);
  // A short write counts as a failure and is never committed.
  if (ziel.open(QIODevice::WriteOnly) && ziel.write(neu) == neu.size() && ziel.commit()) return true;
  fehler = ziel.errorString();
  return false;
}
} // namespace

bool KomprimiereZLibDatei(const QString& pfad, QString& fehler) { return ersetze(pfad, true, fehler); }
bool DekomprimiereZLibDatei(const QString& pfad, QString& fehler) { return ersetze(pfad, false, fehler); }
