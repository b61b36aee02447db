#pragma once
// A tool bar outside a main window cannot grow when its extension button is
// pressed; Qt offers what did not fit in a menu instead, but only plain
// actions: buttons put in with addWidget stayed out of reach.
class QToolBar;
class QToolButton;

// The extension button of the bar offers every action and button that did not
// fit, in the bar's order, and choosing one does what clicking it does.
void LeistenMenue(QToolBar* leiste);
// Shows or hides a button put into a bar with addWidget: the bar's layout shows
// its widgets again itself, only the action's visibility holds.
void LeistenKnopfZeigen(QToolButton* knopf, bool zeigen);
