#include "docmanager/DokuListen.h"

#include "common/Mil_VAR.h"

#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>

namespace {
QChar gefaltet(QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; }
bool beginntMit(const QString& name, QChar taste) { return !name.isEmpty() && gefaltet(name[0]) == gefaltet(taste); }
} // namespace

bool IstSuchTaste(QChar t) {
  return t == u'.' || (t >= u'0' && t <= u'9') || (t >= u'A' && t <= u'Z') || (t >= u'a' && t <= u'z');
}

int ErstbuchstabenSuche(const QStringList& namen, int fokus, QChar taste) {
  const int n = int(namen.size());
  if (n == 0) return -1;
  const int bezug = fokus >= 0 && fokus < n ? fokus : 0;
  const int start = beginntMit(namen[bezug], taste) ? bezug + 1 : 0;
  for (int i = start; i < n; ++i)
    if (beginntMit(namen[i], taste)) return i;
  for (int i = 0; i < n; ++i)
    if (beginntMit(namen[i], taste)) return i;
  return -1;
}

QString InfoTipp(const QString& pfad) {
  const QFileInfo fi(pfad);
  if (!fi.exists()) return {};
  static const QMimeDatabase mime;
  QString typ = fi.isDir() ? QStringLiteral("Dateiordner") : mime.mimeTypeForFile(fi).comment();
  if (typ.isEmpty()) typ = fi.suffix().toUpper() + QStringLiteral("-Datei");
  QString tipp = QStringLiteral("Typ: ") + typ;
  if (!fi.isDir())
    tipp += QStringLiteral("\nGr\u00f6\u00dfe: ") + ZahlMitTausendern(double(fi.size()) / 1024.0, 1) + QStringLiteral(" KB");
  tipp += QStringLiteral("\n\u00c4nderungsdatum: ") + fi.lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
  return tipp;
}
