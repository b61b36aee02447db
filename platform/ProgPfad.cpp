/*
 * Determines the program folder, from the override, then MILLORA_HOME, then the executable, and
 * converts paths between stored and absolute form against it.
 */
#include "platform/ProgPfad.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& ueberschrieben() {
  static QString pfad;
  return pfad;
}
QString mitSchraegstrich(QString p) {
  if (!p.endsWith(u'/')) p += u'/';
  return p;
}
} // namespace

QString ProgPfad() {
  if (!ueberschrieben().isEmpty()) return ueberschrieben();
  const QString home = qEnvironmentVariable("MILLORA_HOME");
  if (!home.isEmpty()) return mitSchraegstrich(QDir(home).absolutePath());
  if (QCoreApplication::instance()) return mitSchraegstrich(QCoreApplication::applicationDirPath());
  return mitSchraegstrich(QDir::currentPath());
}

void SetzeProgPfad(const QString& pfad) {
  // An empty path lifts the override.
  ueberschrieben() = pfad.isEmpty() ? QString() : mitSchraegstrich(QDir(pfad).absolutePath());
}

QString AbsoluterPfad(const QString& gespeichert) {
  QString p = gespeichert;
  p.replace(u'\\', u'/');
  if (p.isEmpty() || p.startsWith(u'/')) return p;
  return ProgPfad() + p;
}

QString GespeicherterPfad(const QString& pfad) {
  QString p = pfad;
  p.replace(u'\\', u'/');
  const QString prog = ProgPfad();
  // The trailing "/" of prog matters: with "/opt/x/", "/opt/x/a.ini" becomes "a.ini", while
  // "/opt/xy/a.ini" does not match and stays absolute.
  if (p.startsWith(prog)) return p.mid(prog.size());
  return p;
}
