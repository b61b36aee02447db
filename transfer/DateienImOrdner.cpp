/*
 * Collects file names depth first: a folder's own matching files, then each subfolder in turn,
 * sorted without regard to case. GetFilesInDirectory prepares list and start path, and listeOrdner
 * calls itself with two paths that grow together, P for reading the disk and X for the text
 * written to the list.
 */
#include "transfer/DateienImOrdner.h"

#include "common/Mil_VAR.h"
#include "platform/DelphiDatum.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

void listeOrdner(const QString& P, const QString& X, const QString& Mask, QStringList& List, bool WithSubDirs,
                 bool WithDirsName, bool WithFileDate) {
  if (WithDirsName && !X.isEmpty()) List.append(X);
  const QDir ordner(P);
  const QFileInfoList dateien =
      ordner.entryInfoList({Mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& fi : dateien) {
    QString zeile = X + fi.fileName();
    if (WithFileDate) {
      const QDateTime t = fi.lastModified();
      zeile += t.isValid() ? QStringLiteral(" (") + FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), t) + u')'
                           : QStringLiteral(" (Datum Unbekannt)");
    }
    List.append(zeile);
  }
  if (!WithSubDirs) return;
  // No mask here: with "*.txt" a folder named "alt" must still be searched.
  const QFileInfoList unter =
      ordner.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& fi : unter) {
    if (fi.isSymLink()) continue;
    listeOrdner(FuegeBackslashAn(P + fi.fileName()), FuegeBackslashAn(X + fi.fileName()), Mask, List, WithSubDirs,
                WithDirsName, WithFileDate);
  }
}

} // namespace

void GetFilesInDirectory(QString Directory, const QString& Mask, QStringList& List, bool WithSubDirs, bool ClearList,
                         bool WithDirsName, bool WithFileDate, bool WithoutStartDir) {
  // Clearing comes before the check for an empty folder name, so that case still returns an
  // emptied list.
  if (ClearList) List.clear();
  if (Directory.isEmpty()) return;
  Directory = FuegeBackslashAn(Directory);
  listeOrdner(Directory, WithoutStartDir ? QString() : Directory, Mask, List, WithSubDirs, WithDirsName, WithFileDate);
}
