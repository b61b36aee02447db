#include "app/Befehlszeile.h"

#include <QFileInfo>

QString TBefehlszeile::Einstellung(const QString& zuletzt, const QString& EinstPfad) const {
  if (Argument.isEmpty() || FensterBefehl()) return zuletzt;
  // A settings name is a plain file name: a path given here is an NC program.
  if (Argument.contains(u'/') || Argument.contains(u'\\')) return zuletzt;
  return QFileInfo(QFileInfo(EinstPfad + Argument).absoluteFilePath()).isFile() ? Argument : zuletzt;
}

QString TBefehlszeile::NCProgramm(const QString& EinstPfad) const {
  if (Argument.isEmpty() || FensterBefehl()) return {};
  // Started from the settings folder, a settings name is also a file of the current folder.
  if (Einstellung(QString(), EinstPfad) == Argument) return {};
  const QFileInfo datei(Argument);
  return datei.isFile() ? datei.absoluteFilePath() : QString();
}
