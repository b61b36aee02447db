#include "port/DateinameImOrdner.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool IstEinfacherName(const QString& name) {
  if (name.isEmpty() || name == u"." || name == u"..") return false;
  for (QChar c : name)
    if (c == u'/' || c == u'\\' || c.unicode() == 0) return false;
  return true;
}

} // namespace

QString DateiImOrdner(const QString& Ordner, const QString& Name) {
  if (!IstEinfacherName(Name) || Ordner.isEmpty()) return QString();
  const QDir ordner(Ordner);
  QString pfad = ordner.filePath(Name);
  QFileInfo info(pfad);
  if (!info.exists() && !info.isSymLink()) {
    // Machines and their users do not care for case; the folder is listed sorted, so the match is stable.
    const QStringList eintraege =
        ordner.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : eintraege) {
      if (e.compare(Name, Qt::CaseInsensitive) == 0) {
        pfad = ordner.filePath(e);
        info = QFileInfo(pfad);
        break;
      }
    }
  }
  if (info.isSymLink() || info.exists()) {
    const QString wurzel = QFileInfo(Ordner).canonicalFilePath();
    const QString ziel = info.canonicalFilePath();  // empty for a dangling link
    const QString praefix = wurzel.endsWith(u'/') ? wurzel : wurzel + u'/';
    if (wurzel.isEmpty() || ziel.isEmpty() || !ziel.startsWith(praefix)) return QString();
  }
  return pfad;
}
