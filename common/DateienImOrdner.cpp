/*
 * Walks a folder depth first and turns its files into text lines, and words file sizes.
 * GetFilesInDirectory prepares the start path and hands over to listeOrdner, which carries two
 * paths side by side: P to read the disk and X as the shown prefix. Both grow by the same
 * subfolder name on each level, and all levels append to the caller's one list.
 */
#include "common/DateienImOrdner.h"

#include "common/Mil_VAR.h"
#include "platform/DelphiDatum.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

// A listing line with date: the name padded to 50 characters, then the date
// in brackets, for a file followed by its full size in bytes.
QString ZeileMitDatum(const QString& name, const QFileInfo& fi, bool datei) {
  QString z = name.leftJustified(50, u' ');
  const QDateTime t = fi.lastModified();
  // Without a valid date the line ends here, so a file then shows no size either.
  if (!t.isValid()) return z + QStringLiteral("   (Datum Unbekannt)");
  z += QStringLiteral("   (") + FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), t);
  if (datei) z += u' ' + QString::number(fi.size()).rightJustified(9, u' ') + QStringLiteral(" Byte");
  return z + u')';
}

void listeOrdner(const QString& P, const QString& X, const QString& Mask, QStringList& List, bool WithSubDirs,
                 bool WithDirsName, bool WithFileDate) {
  if (WithDirsName && !X.isEmpty()) List.append(WithFileDate ? ZeileMitDatum(X, QFileInfo(P), false) : X);
  const QDir ordner(P);
  const QFileInfoList dateien =
      ordner.entryInfoList({Mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& fi : dateien)
    List.append(WithFileDate ? ZeileMitDatum(X + fi.fileName(), fi, true) : X + fi.fileName());
  if (!WithSubDirs) return;
  const QFileInfoList unter =
      ordner.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& fi : unter) {
    if (fi.isSymLink()) continue;
    // Names are joined straight onto P and X, so both must end in a separator before the next
    // level uses them.
    listeOrdner(FuegeBackslashAn(P + fi.fileName()), FuegeBackslashAn(X + fi.fileName()), Mask, List, WithSubDirs,
                WithDirsName, WithFileDate);
  }
}

} // namespace

void GetFilesInDirectory(QString Directory, const QString& Mask, QStringList& List, bool WithSubDirs, bool ClearList,
                         bool WithDirsName, bool WithFileDate, bool WithoutStartDir) {
  // Clearing comes before the check for an empty Directory, so the caller never keeps stale
  // entries.
  if (ClearList) List.clear();
  if (Directory.isEmpty()) return;
  Directory = FuegeBackslashAn(Directory);
  listeOrdner(Directory, WithoutStartDir ? QString() : Directory, Mask, List, WithSubDirs, WithDirsName, WithFileDate);
}

QString GroessenText(qint64 Bytes) {
  if (Bytes < 1024) return QString::number(Bytes) + QStringLiteral(" Byte ");
  // 1536 bytes are 1.5 and round up to "2 KB ".
  return ZahlMitTausendern(std::round(double(Bytes) / 1024.0), 0) + QStringLiteral(" KB ");
}
