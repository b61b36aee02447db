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

// The folded names of the folders searched last, so that a run of new files
// (a reception of many programs into a large folder) does not list the folder
// once per file, nor a machine that names its file in the served folder and
// saves it in the receive folder each time. A folder's names are valid while
// its change time is the one taken before the listing; a file this program
// creates there itself is added with it.
struct OrdnerNamen {
  timespec stand{};
  QHash<QString, QString> namen;  // folded -> the first entry in name order
};

constexpr qsizetype kOrdnerGemerkt = 4;
std::mutex g_namenSperre;
QHash<QString, OrdnerNamen> g_ordner;

bool OrdnerStand(const QString& ordner, timespec& stand) {
  struct stat st {};
  if (::stat(QFile::encodeName(ordner).constData(), &st) != 0) return false;
  stand = st.st_mtim;
  return true;
}

bool GleicherStand(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

} // namespace

QString EintragOhneGrossKlein(const QString& Ordner, const QString& Name) {
  const QString ordner = QDir::cleanPath(Ordner);
  std::lock_guard<std::mutex> sperre(g_namenSperre);
  timespec stand{};
  if (!OrdnerStand(ordner, stand)) return QString();
  auto it = g_ordner.find(ordner);
  if (it == g_ordner.end() || !GleicherStand(it->stand, stand)) {
    if (it == g_ordner.end() && g_ordner.size() >= kOrdnerGemerkt) g_ordner.clear();
    OrdnerNamen& n = g_ordner[ordner];
    n = {stand, {}};
    QDirIterator e(ordner, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (e.hasNext()) {
      e.next();
      const QString name = e.fileName();
      QString& erster = n.namen[name.toCaseFolded()];
      if (erster.isEmpty() || name < erster) erster = name;
    }
    return n.namen.value(Name.toCaseFolded());
  }
  return it->namen.value(Name.toCaseFolded());
}

void DateiImOrdnerAngelegt(const QString& Pfad) {
  const QFileInfo info(Pfad);
  const QString ordner = QDir::cleanPath(info.absolutePath());
  std::lock_guard<std::mutex> sperre(g_namenSperre);
  const auto it = g_ordner.find(ordner);
  timespec stand{};
  if (it == g_ordner.end() || !OrdnerStand(ordner, stand)) return;
  const QString name = info.fileName();
  QString& erster = it->namen[name.toCaseFolded()];
  if (erster.isEmpty() || name < erster) erster = name;
  it->stand = stand;
}

QString DateiImOrdner(const QString& Ordner, const QString& Name) {
  if (!IstEinfacherName(Name) || Ordner.isEmpty()) return QString();
  const QDir ordner(Ordner);
  QString pfad = ordner.filePath(Name);
  QFileInfo info(pfad);
  if (!info.exists() && !info.isSymLink()) {
    // Machines and their users do not care for case.
    const QString treffer = EintragOhneGrossKlein(Ordner, Name);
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
