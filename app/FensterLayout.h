#pragma once
// Sizes of the main window's layout that follow rules rather than the layout
// engine: the settings list beside the tabs.
#include <QString>

// Width of the settings list from the text of its width field: the number, at
// least 20 pixels and at most half the client width.
int EinstellungsListenBreite(const QString& text, int clientBreite);
