#pragma once
// State that the document manager, the previews, the picture view, the print
// set-up and the compare windows share: the settings file Ardovin.INI, the
// program and temporary folders, the file-type lists and the dialog filters
// built from them, and option flags with their start values.
#include "common/Mil_VAR.h"

#include <QDateTime>
#include <QHash>
#include <QString>

class TMemIniFile;

// Set by InitDokuVariablen. UserIni is freed by the main window when it closes.
extern TMemIniFile* UserIni;
extern QString DokuProgPfad;   // program folder with trailing "/"
extern QString DokuTempPfad;   // ".../DokuZipTemp/" inside a folder private to the user
extern QString FilterAlleDateien;
extern QString FilterText, FilterBinaer, FilterDokumente, FilterArchiv, FilterPDF, FilterBild, FilterMedia;
extern QString FilterAlle;           // the kinds text, PDF, picture, documents, media, archive
extern QString FilterArchivZusatz;   // extra archive patterns; empty unless an owner fills it
extern QString FilterBildSichern;    // save filter of the picture view
extern int FilterIndexIcoOhneTransparenz;
extern TextDatei DokuTextDatei;      // assignment files of the document manager
extern int PingTimeout;              // milliseconds

// File-type lists: "F," then items of one flag character and an extension, each
// followed by ","; flag "0" leaves an item out, a leading "0" the whole kind.
extern const char* const kListeText;
extern const char* const kListeBinaer;
extern const char* const kListeDokumente;
extern const char* const kListeArchiv;
extern const char* const kListeOffice;  // no filter is built from it
extern const char* const kListePDF;
extern const char* const kListeBild;
extern const char* const kListeMedia;

// Option flags with their start values; the windows that use them own their meaning.
extern bool AnsichtAllesSichern;
extern bool AnsichtFensterPosUndGroeseSichern;
extern bool AnsichtFensterAufteilungSichern;
extern bool AnsichtPfadEinstellungenSichern;
extern bool AnsichtVorschauEinstelungenSichern;
extern bool OptionBildAnsicht;
extern bool OptionBildEinrichten;
extern bool OptionVergleich;
extern bool OptionDokuManager1, OptionDokuManager2, OptionDokuManager3, OptionDokuManager4;
extern bool AbWindowsXP;  // the system is new enough for the newer views; always so here

void InitDokuVariablen();
// "Name (*.A,*.B)|*.A;*.B;" of the items of one list; empty when the list or all its items are off.
QString ErstelleTypFilter(const QString& name, const QString& liste);

// What a link points to. Links here are symbolic links and ".desktop" files.
struct VerknuepfungsInfo {
  QString linkDatei;        // in: the link file
  QString zielPfad;
  QString arbeitsVerzeichnis;
  QString argumente;
  QString beschreibung;
  QString symbolDatei;
  int symbolIndex = 0;
  quint16 hotKey = 0;
  int anzeigeModus = 1;     // normal window
  // What the target is, as far as it exists.
  bool zielVorhanden = false;
  bool zielIstOrdner = false;
  qint64 zielGroesse = 0;
  QDateTime zielGeaendert;
};
// Fills info from the link named in info.linkDatei; throws std::runtime_error
// when it is no readable link.
void LeseVerknuepfung(VerknuepfungsInfo& info);
// The keys of a ".desktop" file's [Desktop Entry] group with their values unescaped (the first
// of a repeated key holds); false when the file cannot be read.
bool LeseDesktopEintrag(const QString& datei, QHash<QString, QString>& werte);
// The program and arguments of a ".desktop" Exec line for the files: %f %F %u %U standing as
// whole words become the files (or their URLs) as whole arguments; other field codes drop out.
QStringList DesktopExecArgumente(const QString& exec, const QStringList& dateien);
