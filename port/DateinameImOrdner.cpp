#include "port/DateinameImOrdner.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <mutex>

#include <sys/stat.h>

namespace {

bool IstEinfacherName(const QString& name) {
  if (name.isEmpty() || name == u"." || name == u"..") return false;
  for (QChar c : name)
    if (c == u'/' || c == u'\\' || c.unicode() == 0) return false;
  return true;
}

// The folded names of the last folder searched, so that a run of new files (a
// reception of many programs into a large folder) does not list the folder
// once per file. Valid while the folder's change time is the one taken before
// the listing; a file this program creates there itself is added with it.
struct OrdnerNamen {
  QString ordner;
  timespec stand{};
  QHash<QString, QString> namen;  // folded -> the first entry in name order
};

std::mutex g_namenSperre;
OrdnerNamen g_namen;

bool OrdnerStand(const QString& ordner, timespec& stand) {
  struct stat st {};
  if (::stat(QFile::encodeName(ordner).constData(), &st) != 0) return false;
  stand = st.st_mtim;
  return true;
}

bool GleicherStand(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Of several entries that match Name ignoring case, the first in name order.
QString GefaltetGefunden(const QString& Ordner, const QString& Name) {
  const QString ordner = QDir::cleanPath(Ordner);
  std::lock_guard<std::mutex> sperre(g_namenSperre);
  timespec stand{};
  if (!OrdnerStand(ordner, stand)) return QString();
  if (g_namen.ordner != ordner || !GleicherStand(g_namen.stand, stand)) {
    g_namen = {ordner, stand, {}};
    QDirIterator it(ordner, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
      it.next();
      const QString e = it.fileName();
      QString& erster = g_namen.namen[e.toCaseFolded()];
      if (erster.isEmpty() || e < erster) erster = e;
    }
  }
  return g_namen.namen.value(Name.toCaseFolded());
}

} // namespace

void DateiImOrdnerAngelegt(const QString& Pfad) {
  const QFileInfo info(Pfad);
  const QString ordner = QDir::cleanPath(info.absolutePath());
  std::lock_guard<std::mutex> sperre(g_namenSperre);
  timespec stand{};
  if (g_namen.ordner != ordner || !OrdnerStand(ordner, stand)) return;
  const QString name = info.fileName();
  QString& erster = g_namen.namen[name.toCaseFolded()];
  if (erster.isEmpty() || name < erster) erster = name;
  g_namen.stand = stand;
}

QString DateiImOrdner(const QString& Ordner, const QString& Name) {
  if (!IstEinfacherName(Name) || Ordner.isEmpty()) return QString();
  const QDir ordner(Ordner);
  QString pfad = ordner.filePath(Name);
  QFileInfo info(pfad);
  if (!info.exists() && !info.isSymLink()) {
    // Machines and their users do not care for case.
    const QString treffer = GefaltetGefunden(Ordner, Name);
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
