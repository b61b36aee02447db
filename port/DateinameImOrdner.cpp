#include "port/DateinameImOrdner.h"

#include <QDir>
#include <QDirIterator>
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
    // Machines and their users do not care for case. Of several matches the
    // first in name order is taken, so the match is stable; one pass over the
    // unsorted folder finds it without sorting a large folder for every name.
    QString treffer;
    QDirIterator it(Ordner, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
      it.next();
      const QString e = it.fileName();
      if (e.size() == Name.size() && e.compare(Name, Qt::CaseInsensitive) == 0 && (treffer.isEmpty() || e < treffer))
        treffer = e;
    }
    if (!treffer.isEmpty()) {
      pfad = ordner.filePath(treffer);
      info = QFileInfo(pfad);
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

namespace {

constexpr qsizetype kMaxSegmentBytes = 255;  // NAME_MAX of the usual Linux file systems

bool IstLaufwerk(const QString& segment) {
  return segment.size() >= 2 && segment.endsWith(u':') && segment.indexOf(u':') == segment.size() - 1;
}

} // namespace

bool NormiereFremdenPfad(const QString& Pfad, QString& Normiert) {
  Normiert.clear();
  QString t = Pfad;
  t.replace(u'\\', u'/');
  const QStringList segmente = t.split(u'/');
  QString aus;
  bool erstes = true;
  for (const QString& s : segmente) {
    if (s.isEmpty() || s == u".") continue;
    const bool warErstes = erstes;
    erstes = false;
    if (warErstes && IstLaufwerk(s)) continue;
    if (s == u".." || s.contains(QChar(0)) || QFile::encodeName(s).size() > kMaxSegmentBytes) return false;
    aus += u'/';
    aus += s;
  }
  Normiert = aus;
  return true;
}

QString PfadImOrdner(const QString& Ordner, const QString& Pfad) {
  QString normiert;
  if (Ordner.isEmpty() || !NormiereFremdenPfad(Pfad, normiert)) return QString();
  QString aktuell = Ordner;
  for (const QString& s : normiert.split(u'/', Qt::SkipEmptyParts)) {
    aktuell = DateiImOrdner(aktuell, s);
    if (aktuell.isEmpty()) return QString();
  }
  return aktuell;
}
