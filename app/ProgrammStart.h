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

// The program: application, main window, editor module, message loop.
int StarteProgramm(int argc, char** argv);
