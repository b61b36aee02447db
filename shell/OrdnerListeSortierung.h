#pragma once
// Sorting the folder list's rows and renaming before a paste.
#include <QDateTime>
#include <QStringList>

#include "shell/OrdnerListeDaten.h"

// The special date orders of the header menu.
enum class TDatumFolge { Normal, Monat, Tag };

// Sorts the rows by a column (-1: by name, the order the folder gives): the
// back entries stay first, folders and files stay blocks (folders first with
// ordnerOben, last without, in both directions), the rest by the column's key,
// equal keys by name. Keys are computed once per row before the sort, so the
// order is a strict weak order whatever the texts hold; a text column whose
// filled cells all read as dates sorts as dates from then on.
void SortiereZeilen(TOrdnerZeilen& zeilen, TOrdnerSpalten& spalten, int spalte, bool absteigend, bool ordnerOben,
                    TDatumFolge folge = TDatumFolge::Normal);
// Moves one row (its texts changed) to its place in rows sorted by that order,
// by a binary search over the others; gives its new index. The focus follows.
int EinordnenZeile(TOrdnerZeilen& zeilen, TOrdnerSpalten& spalten, int zeile, int spalte, bool absteigend,
                   bool ordnerOben, TDatumFolge folge = TDatumFolge::Normal);

// The order a list is sorted in; a reading thread sorts its rows by it.
struct TSortierFolge {
  int spalte = -1;
  bool absteigend = false;
  bool ordnerOben = true;
  TDatumFolge folge = TDatumFolge::Normal;
  bool operator==(const TSortierFolge&) const = default;
};

// Whether pastes into the folder rename existing items first: some entry of the
// list (lower-case folder prefixes) starts the folder's path.
bool IstOrdnerAutoUmbenennen(const QStringList* liste, const QString& ordner);
// Renames the items of the target folder that the pasted sources would hit to
// "<name>-bisYYYYMMDD-HHMMSS<ext>" (then "-1", "-2", ... when that is taken);
// sources from the target folder itself are left alone. Never replaces
// anything. Gives the new names; failures add their reason to fehler.
QStringList EinfuegenUmbenennen(const QStringList& quellen, const QString& ziel, const QDateTime& jetzt,
                                QStringList* fehler = nullptr);
