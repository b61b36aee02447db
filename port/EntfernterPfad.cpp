/*
 * Maps names sent by a peer to paths below a served root and searches that root for files by mask.
 * LoeseEntferntenPfad walks a name part by part through DateiImOrdner and hands the result to
 * LiegtUnterhalb; FindeDateienUnterhalb puts each matching file through the same check. Both sides
 * of that check are canonical paths, so symbolic links are resolved before comparing.
 */
#include "port/EntfernterPfad.h"

#include "common/Mil_VAR.h"
#include "port/DateinameImOrdner.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString kanonisch(const QString& pfad) {
  QString p = QDir::cleanPath(pfad);
  // The nearest existing folder stands for a path that does not exist yet.
  while (!QFileInfo::exists(p)) {
    const QString oben = QFileInfo(p).path();
    if (oben == p) return {};
    p = oben;
  }
  return QFileInfo(p).canonicalFilePath();
}

} // namespace

bool LiegtUnterhalb(const QString& wurzel, const QString& pfad) {
  const QString w = QFileInfo(wurzel).canonicalFilePath();
  const QString p = kanonisch(pfad);
  if (w.isEmpty() || p.isEmpty()) return false;
  // The added separator keeps /srv/nc2 from passing as below /srv/nc.
  return p == w || p.startsWith(w.endsWith(u'/') ? w : w + u'/');
}

bool LoeseEntferntenPfad(const QString& wurzel, const QString& aktuell, const QString& name, QString& pfad) {
  if (name.contains(QChar(0))) return false;
  QString n = name;
  n.replace(u'\\', u'/');
  static const QRegularExpression laufwerk(QStringLiteral("^[A-Za-z0-9_]+:"));
  QString basis = aktuell;
  // "TNC:\A\b.h" becomes "/A/b.h" and starts at the root; aktuell counts only for names without a
  // prefix or leading separator.
  if (const auto m = laufwerk.match(n); m.hasMatch()) {
    n.remove(0, m.capturedLength());
    basis = wurzel;
  } else if (n.startsWith(u'/')) {
    basis = wurzel;
  }
  QString ergebnis = QDir::cleanPath(basis);
  for (const QString& teil : n.split(u'/', Qt::SkipEmptyParts)) {
    if (teil == QLatin1String(".")) continue;
    // Each part is one plain name in the folder reached so far.
    ergebnis = DateiImOrdner(ergebnis, teil);
    if (ergebnis.isEmpty()) return false;
  }
  // DateiImOrdner checks a part only against its own folder, so this also catches an aktuell
  // outside the root.
  if (!LiegtUnterhalb(wurzel, ergebnis)) return false;
  pfad = ergebnis;
  return true;
}

QStringList FindeDateienUnterhalb(const QString& wurzel, const QString& ordner, const QString& maske,
                                  bool mitUnterordnern) {
  QStringList ergebnis;
  QDir d(ordner);
  const QFileInfoList dateien =
      d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& fi : dateien)
    if (PasstZuMaske(fi.fileName(), maske) && LiegtUnterhalb(wurzel, fi.filePath())) ergebnis.append(fi.filePath());
  if (!mitUnterordnern) return ergebnis;
  const QFileInfoList ordnerListe =
      d.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  // Skipping links keeps a link to a parent folder from recursing endlessly.
  for (const QFileInfo& fi : ordnerListe)
    if (!fi.isSymLink()) ergebnis += FindeDateienUnterhalb(wurzel, fi.filePath(), maske, true);
  return ergebnis;
}
