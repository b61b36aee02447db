/*
 * Searches in two passes: first the names for the masks are listed, then each file is tested, by
 * name first and by content only if the name does not match. A match counts only when the NC
 * program worked out for the file exists. Upper-casing both sides makes the test ignore case. Hits
 * go into the result and, if set, straight to the NachTreffer callback.
 */
#include "editor/BemerkungSuche.h"

#include "common/Mil_VAR.h"
#include "editor/Nummerierung.h"
#include "platform/Cp1252.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

// Sorted within this one call only; SucheBemerkungen strings the lists of several masks together,
// so a file matching two masks appears twice.
QStringList DateienImOrdner(const QString& ordner, const QString& maske, bool mitUnterordner) {
  QStringList namen;
  const QDir basis(ordner);
  QDirIterator it(ordner, {maske}, QDir::Files | QDir::Hidden | QDir::System,
                  mitUnterordner ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
  while (it.hasNext()) namen.append(basis.relativeFilePath(it.next()));
  std::sort(namen.begin(), namen.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  return namen;
}

namespace {

// With DatenEXTBem ".BEM" the point is cut and "teil.bem" counts as a remark file, giving
// OhneExt(pfad) + DatenEXT2; another file is its own program. a.OhneExt must be set.
QString programmZu(const TBemSuchAuftrag& a, const QString& pfad) {
  if (QFileInfo(pfad).suffix().compare(a.DatenEXTBem.mid(a.DatenEXTBem.startsWith(u'.') ? 1 : 0),
                                       Qt::CaseInsensitive) != 0)
    return pfad;
  return a.OhneExt(pfad) + a.DatenEXT2;
}

// The first line containing the (upper-case) search text, or a null string.
QString ersteTrefferZeile(const QString& pfad, const QString& suchText) {
  QFile f(pfad);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray daten = f.readAll();
  if (f.error() != QFileDevice::NoError) return {};
  for (const QString& zeile : TeileInZeilen(cp1252::decode(daten)))
    if (zeile.toUpper().contains(suchText)) return zeile.isNull() ? QStringLiteral("") : zeile;
  return {};
}

}  // namespace

TBemSuchErgebnis SucheBemerkungen(const TBemSuchAuftrag& a) {
  TBemSuchErgebnis e;
  const auto abbrechen = [&] { return a.Abbrechen && a.Abbrechen(); };
  const auto ohneExt = a.OhneExt ? a.OhneExt : [](const QString& n) { return DateinameOhneExt(n, false); };
  QStringList namen;
  for (const QString& maske : a.Masken) {
    namen += DateienImOrdner(a.Ordner, maske, a.MitUnterordner);
    if (abbrechen()) {
      e.Abgebrochen = true;
      return e;
    }
  }
  // Set before the empty search text is sorted out, so that case also counts as examined.
  e.Durchsucht = true;
  if (a.Gesammelt) a.Gesammelt();
  const QString such = a.SuchText.toUpper();
  if (such.isEmpty()) return e;
  // programmZu calls OhneExt unchecked, so it gets a copy with the fallback filled in.
  TBemSuchAuftrag mitExt = a;
  mitExt.OhneExt = ohneExt;
  const QDir basis(a.Ordner);
  for (const QString& relativ : namen) {
    const QString pfad = basis.filePath(relativ);
    const QFileInfo info(pfad);
    TBemTreffer t;
    t.Dateiname = info.fileName();
    t.Unterordner = QFileInfo(relativ).path() == QLatin1String(".") ? QString() : QFileInfo(relativ).path();
    t.Pfad = pfad;
    t.Programm = programmZu(mitExt, pfad);
    if (a.ImDateinamen && ohneExt(info.fileName()).toUpper().contains(such)) {
      if (QFileInfo::exists(t.Programm)) {
        t.ImNamen = true;
        t.Text = QStringLiteral("Im Dateinamen gefunden");
        e.Treffer.append(t);
        if (a.NachTreffer) a.NachTreffer(t);
      }
      // A name match settles the file even when its program is missing: its contents are not read,
      // so a listed name gives at most one hit.
      continue;
    }
    if (a.ImDateiinhalt) {
      const QString zeile = ersteTrefferZeile(pfad, such);
      if (!zeile.isNull() && QFileInfo::exists(t.Programm)) {
        t.Text = zeile;
        e.Treffer.append(t);
        if (a.NachTreffer) a.NachTreffer(t);
      }
    }
    if (abbrechen()) {
      e.Abgebrochen = true;
      return e;
    }
  }
  return e;
}
