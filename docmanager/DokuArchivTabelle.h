#pragma once
// The archive contents table of the document manager without widgets: the
// entry records the archive component lists (TMyASatzZ1), the table's nodes built from them as
// a folder tree or a flat list, the order of the nodes, and the status text.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QString>

#include "shell/ZipMil.h"

// One entry record of the table's list (TabelleZS): the archive component's own.
using TMyASatzZ1 = TArchivEintrag;

// One node of the table.
struct TMySatzZ {
  int ImageIndex = -1;
  int Typ = 0;  // 0 file, 1 folder
  QString s[8];
};

struct ZKnoten {
  TMySatzZ satz;
  int eltern = -1;
  QList<int> kinder;
  int zeile = 0;  // position among its parent's children (or the top-level nodes)
};

struct ZBaum {
  QList<ZKnoten> knoten;
  QList<int> wurzeln;
  bool wurzelLinien = false;  // the archive holds folder entries: root and tree lines show
  // The nodes in tree order (parents before their children, siblings in order),
  // the first hoechstens of them when that is not negative.
  QList<int> Baumreihenfolge(qsizetype hoechstens = -1) const;
};

// Builds the nodes: as a folder tree (every folder entry and each of its
// parents once, found through a map of paths; files under their folder's
// node) or, for the list view, the file entries alone at the top level.
ZBaum BaueArchivBaum(const QList<TMyASatzZ1>& eintraege, bool baum);

// Order of two nodes by a column (-1: none, all nodes of a kind equal). A folder
// comes before a file in either direction. Within a column empty texts come
// first, then unreadable ones by their text, then the values; equal keys go by
// name and path, so the order is a strict weak one and the same whatever order
// the nodes had. datumsModus is the column menu's choice for the date column:
// 11/12 month first, 13/14 day first.
int VergleicheZ(const TMySatzZ& a, const TMySatzZ& b, int spalte, int datumsModus = 0);

// Sorts the children of every node (and the top level) stably: 1 ascending,
// 2 descending, 3 no column (folders move before files, the rest keeps its order).
// Gives the number of texts read as dates or sizes: each node's once.
int SortiereArchivBaum(ZBaum& baum, int spalte, int richtung, int datumsModus = 0);

// "Zip-Datei: Objekt P von T", the count of selected nodes, and for a single
// selected node its changed date, size, attributes and type. position counts
// from 1, 0 without a focused node; einzeln: the node when exactly one is selected.
QString ArchivStatusText(int position, int gesamt, int markiert, const TMySatzZ* einzeln);

// A size text of the table ("1.234,567") as a number, read with the decimal
// comma whatever the program's locale; false when it is no number.
bool LeseKBText(const QString& text, double& wert);

// Names handed to the archive component, from the selected nodes (their paths
// s[7]), in tree order.
// Every selected file node.
QStringList EstelleZipStringListDateienZ(const ZBaum& baum, const QSet<int>& markiert);
// What to extract: selected files, and every file below a selected folder;
// nodes inside a selected folder are taken once.
QStringList EstelleZipStringListZ(const ZBaum& baum, const QSet<int>& markiert);
// What to hand on after extracting: every selected node that is not inside a selected folder.
QStringList EstelleZipStringListDateienOrdnerZ(const ZBaum& baum, const QSet<int>& markiert);
// True when at least one node is selected and all selected nodes are files.
bool TabelleZnurDateienMarkiert(const ZBaum& baum, const QSet<int>& markiert);

// True when the file's extension is one of the archive kinds (FilterArchiv);
// with programmeAuch also for ".EXE" (self-extracting programs).
bool IstArchivArt(const QString& pfad, bool programmeAuch);
