#pragma once
class QListWidget;
class QString;

// Fills the list box with the names of the files matching "folder/mask".
void ListeDateienInListBox(const QString& maske, QListWidget* liste);
// Sorts the items ascending, case-insensitive.
void SortiereListBox(QListWidget* liste);
