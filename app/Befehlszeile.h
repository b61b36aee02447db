#pragma once
// The program's command line: only the first argument counts. "Minimize" and
// "Maximize" (exactly so) set the window state; otherwise the argument names a
// settings file in the settings folder or the path of an NC program.
#include <QString>
#include <QStringList>

struct TBefehlszeile {
  QString Argument;  // the first argument, empty when there is none

  explicit TBefehlszeile(const QStringList& argumente) : Argument(argumente.value(0)) {}
  bool Minimieren() const { return Argument == QStringLiteral("Minimize"); }
  bool Maximieren() const { return Argument == QStringLiteral("Maximize"); }
  bool FensterBefehl() const { return Minimieren() || Maximieren(); }

  // The settings file to select: the argument when it exists in the settings
  // folder, else the one used last.
  QString Einstellung(const QString& zuletzt, const QString& EinstPfad) const;
  // The NC program to load onto the send tab: the argument when it names an
  // existing file that is not the settings file chosen by it; empty otherwise.
  QString NCProgramm(const QString& EinstPfad) const;
};
