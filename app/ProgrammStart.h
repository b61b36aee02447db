#pragma once
class QApplication;

// Application-wide set-up before the main window exists: titles, number and
// date formats, the real dialogs and the key tracker.
void RichteAnwendungEin(QApplication& app);

// The program: application, main window, editor module, message loop.
int StarteProgramm(int argc, char** argv);
