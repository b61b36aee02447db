#pragma once
// Searching a folder for a text in the names or contents of program remark
// files, saved programs and copies; each hit names the NC program it belongs to.
#include <QString>
#include <QStringList>
#include <functional>

struct TBemTreffer {
  QString Dateiname;     // name of the hit file
  QString Unterordner;   // its folder relative to the searched folder, empty at the top
  QString Text;          // "Im Dateinamen gefunden" or the first matching line as it stands
  bool ImNamen = false;
  QString Pfad;          // full path of the hit file
  QString Programm;      // full path of the NC program
};

struct TBemSuchAuftrag {
  QString Ordner;
  QStringList Masken;        // e.g. "*.BEM", "*.NC"; "*.*" alone when all files are searched
  bool ImDateinamen = true;
  bool ImDateiinhalt = true;
  bool MitUnterordner = false;
  QString SuchText;
  QString DatenEXTBem;       // remark extension, with its point
  QString DatenEXT2;         // extension of the program that a remark file belongs to
  // The file name without its extension, as the window cuts it.
  std::function<QString(const QString&)> OhneExt;
  // Asked after each mask and each content test: true ends the search.
  std::function<bool()> Abbrechen;
  // Called once the names are collected and before any file is examined.
  std::function<void()> Gesammelt;
  // Called with each hit as it is found (the window lists it and keeps itself alive).
  std::function<void(const TBemTreffer&)> NachTreffer;
};

struct TBemSuchErgebnis {
  QList<TBemTreffer> Treffer;
  bool Abgebrochen = false;  // ended by Abbrechen; the hits so far stay
  bool Durchsucht = false;   // the files were examined (false when cancelled while listing)
};

// Relative paths of the files matching a mask, sorted; symlinked folders are not entered.
QStringList DateienImOrdner(const QString& ordner, const QString& maske, bool mitUnterordner);

TBemSuchErgebnis SucheBemerkungen(const TBemSuchAuftrag& auftrag);
