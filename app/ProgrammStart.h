#pragma once
class QApplication;

// Application-wide set-up before the main window exists: titles, number and
// date formats, the real dialogs and the key tracker.
void RichteAnwendungEin(QApplication& app);

// Qt's German texts (file, print and input dialogs, context menus, standard
// buttons); false when Qt's translations are not installed.
bool LadeQtUebersetzungen();

// The environment from which Qt takes the system locale: German messages and
// dates, before the application exists.
void SetzeDeutscheUmgebung();
// German for Qt's own texts: its translations and the default locale.
void SetzeDeutscheSprache();

// The program's symbol: window icon and the picture of the info tab.
class QIcon;
QIcon ProgrammSymbol();

// Closing the main window ends the program, whatever other windows are open.
class TSendEmpf1;
void VerbindeProgrammEnde(TSendEmpf1& fenster);
// The end of the program once its main window has closed: the other windows
// are closed, and the event loop ends even if one refuses.
void BeendeProgramm();

// The program: application, main window, editor module, message loop.
int StarteProgramm(int argc, char** argv);
