#pragma once
// The name and folder of a received program, read from the program text
// between marker texts (or from Hurco data), turned into a file name through
// the file-name template and the save extension, and checked.
//
// A name or folder taken from program text is outside input: the results are
// in their safe relative form and are only ever resolved below the receive
// folder (ZielImEmpfangsordner).
#include "transfer/TransferUmgebung.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

class THurcoZeichen;
struct MachineSettings;

// The settings the detection reads. PruefeDateinamen may set
// DateinameUZErsetzen (empty -> "_"); the owner copies it back into its settings.
struct NamensRegeln {
  bool AutoDateiname = true;
  bool AutoHandSichern = false;
  bool HurcoDateinameErmitteln = false;
  bool HurcoVerzeichnisErmitteln = false;
  // Marker texts with hex groups, as stored.
  QString BeginVerz = QStringLiteral("WKS.DIR\\");
  QString EndeVerz = QStringLiteral(".WPD\\");
  QString BeginName = QStringLiteral("_N_");
  QString BeginName2;
  QString EndeName = QStringLiteral("_MPF");
  QString EndeName2;
  QString DateinameModifizierung = QStringLiteral("(%DATEINAME%)");
  QString DatenEXTSichern = QStringLiteral(".CNC");  // "." means none
  bool DateinameUZEntfernen = true;
  QString DateinameUZErsetzen = QStringLiteral("_");
  // A background channel upper-cases a name found between the name markers;
  // its Hurco fallback keeps the name's case.
  bool KanalModus = false;
};

NamensRegeln NamensRegelnAus(const MachineSettings& e);

// Working positions of the last search, 1-based in the searched data; the
// splitting save cuts programs with them. Anfang is the first character behind
// the begin marker (0: not found), Ende the length of the text in the
// 100-character window (-1: end marker missing). The Hurco path sets all to 1.
struct DateinamenPositionen {
  qsizetype DateiVerzPosAnfang = 0;
  qsizetype DateiVerzPosEnde = 0;
  qsizetype DateiNamePosAnfang = 0;
  qsizetype DateiNamePosEnde = 0;
};

// Characters that no file name may hold on the machines' PCs.
extern const QString kUnerlaubteDateinamenZeichen;  // " * / : < > ? \ |
// Characters the marker window spans behind a begin marker.
constexpr qsizetype kMarkerFenster = 100;
// Characters at the start of a program in which its head (an O number,
// %_N_..._MPF, BEGIN PGM) names it when the name markers find nothing.
constexpr qsizetype kProgrammkopfLaenge = 2000;

// A marker as the searches compare it: upper-cased, then its hex groups converted.
QString SuchMarker(const QString& Marker, const TransferUmgebung& Umgebung);
// 0-based index of the first occurrence of the (upper-cased) marker in Text
// from Ab on, comparing Text's characters upper-cased; -1 when none or the
// marker is empty. Zwischendurch, when given, runs after every few megabytes
// or few milliseconds searched: the window answers while a large reception is
// searched to its end.
qsizetype FindeGross(QStringView Text, QStringView Marker, qsizetype Ab = 0,
                     const std::function<void()>& Zwischendurch = {});
// Every code unit whose upper case (as FindeGross compares) is g.
std::vector<char16_t> GrossVarianten(char16_t g);

// Replaces invalid characters of Name by the first character of
// DateinameUZErsetzen, or (DateinameUZEntfernen cleared) stops at the first one
// with false, reporting "Fehler (103) Sichern" when Meldung is set.
// Throws std::length_error for a name of more than 255 characters.
bool PruefeDateinamen(QString& Name, bool Meldung, NamensRegeln& Regeln, const TransferUmgebung& Umgebung);

// Finds the file name (with extension, without folder) and the folder of the
// program at the start of EmpfDaten. DateiPfad is empty or a relative folder in
// safe form ("/SUB/TEIL"). True with both empty when neither AutoDateiname nor
// AutoHandSichern is set. False after the failure has been reported
// ("Fehler (103) Sichern"); the owner then shows the data as not saved.
// Hurco may be null when HurcoDateinameErmitteln is off.
bool ErmittleDateinamen(const QString& EmpfDaten, QString& DateiName, QString& DateiPfad, bool MitHandSichernLeer,
                        NamensRegeln& Regeln, const TransferUmgebung& Umgebung, const THurcoZeichen* Hurco = nullptr,
                        DateinamenPositionen* Positionen = nullptr);

// The full path of program DateiName in the relative folder DateiPfad below
// the receive folder Empfangsordner; existing entries are matched ignoring case.
// Empty when the result would not lie below Empfangsordner.
QString ZielImEmpfangsordner(const QString& Empfangsordner, const QString& DateiPfad, const QString& DateiName);
