/*
 * Lists a folder's settings files and derives the function table name and the row to select from a
 * chosen file.
 */
#include "app/EinstellungsDateien.h"

#include <QDir>
#include <QFileInfo>

QStringList SucheDateien(const QString& ordner, const QString& maske) {
  QDir dir(ordner);
  dir.setNameFilters({maske});
  dir.setFilter(QDir::Files | QDir::NoDotAndDotDot);  // hidden and system files stay out
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  return dir.entryList();
}

QString FunktionenDateiZu(const QString& einstellungsDatei) {
  const QFileInfo info(einstellungsDatei);
  // Cuts at the last dot, so Mill.5.ini gives Mill.5.FUN.
  const QString basis = info.completeSuffix().isEmpty() ? info.fileName() : info.completeBaseName();
  return QDir(info.path()).filePath(basis + QStringLiteral(".FUN"));
}

QString AuswahlNachSichern(const QStringList& liste, const QString& gewaehlteDatei) {
  const QString name = QFileInfo(gewaehlteDatei).fileName();
  // Returns the list's own spelling, so the result equals a row exactly.
  for (const QString& eintrag : liste)
    if (eintrag.compare(name, Qt::CaseInsensitive) == 0) return eintrag;
  return {};
}
