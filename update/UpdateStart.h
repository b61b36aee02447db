#pragma once
#include <QString>

// The check before the wizard opens: when a main program answers on its
// socket, the user is told to end it, that program is asked to come to the
// front, and false is returned. socketOrdner empty: the user's runtime folder.
bool UpdateDarfStarten(const QString& socketOrdner = QString());

// The program: check, wizard window, message loop.
int StarteUpdate(int argc, char** argv);
