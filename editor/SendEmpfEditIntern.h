#pragma once
// What the edit tab's window files share.
#include "editor/EditLaden.h"

#include <QStringList>

class QObject;
class THurcoZeichen;
class TSendEmpf1;

// The Sender is the control of that name (or its stand-in).
bool IstSender(const QObject* Sender, const char* Name);
// The control named Name, or a stand-in of that name while its tab is not built.
QObject* SenderMarke(const char* Name);
// The Hurco code table of the edit tab, filled once.
const THurcoZeichen& EditHurcoZeichen();
// The load and save formatting with the window's active settings.
LadeFormat EditLadeFormat(TSendEmpf1* w);
// The editor, or in the tree view the tree, gets the focus when the edit tab is in front.
void EditorFokus(TSendEmpf1* w);

// Wait cursor for a scope.
struct EditWarten {
  EditWarten();
  ~EditWarten();
};

class QLabel;

// Writes editor lines as the program file DateiName (backup copy, atomic
// replace); throws std::runtime_error with the reason when it cannot be written.
// PlatzhalterWeglassen as for DatenFormatiereCRLFInZeilenende.
void SchreibeProgrammZeilen(TSendEmpf1* w, const QStringList& Zeilen, const QString& DateiName, const QString& ZEnde,
                            int GeladenKonvertierenTyp, QLabel* LabelTyp, bool PlatzhalterWeglassen = true);
// The same for the lines of an editor; a program in text form is written
// straight from them, a piece at a time.
void SchreibeProgrammZeilen(TSendEmpf1* w, const TSynEditStringList& Zeilen, const QString& DateiName,
                            const QString& ZEnde, int GeladenKonvertierenTyp, QLabel* LabelTyp);
