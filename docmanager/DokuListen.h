#pragma once
// Rules the document manager's lists share, as pure functions: first-letter
// search and the document's info tip.
#include <QString>
#include <QList>
#include <QStringList>

// First-letter search: the index of the entry to focus when the key is typed,
// -1 when none matches. Only the letters a to z are compared without case. It
// starts behind the focused entry (or the first, without focus) when that one
// already begins with the key, else at the first entry, and wraps around once.
int ErstbuchstabenSuche(const QStringList& namen, int fokus, QChar taste);
// The keys the search takes: ".", digits and the letters a to z.
bool IstSuchTaste(QChar taste);

// The info tip of a document: its type, size and last change; empty when it
// does not exist.
QString InfoTipp(const QString& pfad);

// What the status text of a folder list is made of. The list's first two rows
// are always "Ordner zurück" and "Hauptebene zurück".
struct OrdnerListenZustand {
  int zeilen = 2;              // all rows, the two back rows included
  int fokus = -1;              // row of the focused item, -1 none
  QList<int> markiert;         // rows of the selected items
  QStringList einzelTexte;     // column texts of the single selected item (0 name .. 7 path)
  QString freierSpeicher;      // "(Freier Speicherplatz: ...)" when the folder is a file system's root
};
// "Dateien/Ordner(#1): ..." for list 1, "(#3)" for list 3.
QString OrdnerListeStatusText(int liste, const OrdnerListenZustand& z);

// "*." + extension + ";" for each comma-separated piece of the text (upper-cased by the caller).
QString ErstelleFilterAusEndungen(const QString& text);
// The characters the extension box refuses with a beep.
bool IstVerboteneEndungsTaste(QChar c);
// The filter string of a folder list from its nine type-filter flags (index 1
// to 9; index 0 unused) and the user's extensions.
QString DateiTypFilterString(const bool (&flags)[10], const QString& eigeneEndungen);
// The nine flags as stored: "J" or "N" each.
QString DateiTypFilterText(const bool (&flags)[10]);
