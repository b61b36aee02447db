#pragma once
// What the LSV2 remote manager computes without its window: the folder that
// "Wechseln" sends, the payload of a write-protection command, the local name
// a fetched program is saved under, and the place of the window on screen.
#include <QList>
#include <QRect>
#include <QString>

// The folder for C_DC: ".." is the parent of AktVerz (the drive's "\" stays,
// so "TNC:\NC_PROG\" gives "TNC:\"); a bare name lies below AktVerz; a name
// with ":" or "\" is a path of its own and is sent as it is.
QString LSV2WechselOrdner(const QString& AktVerz, const QString& Name);

// C_FA payload: flag word 00 00 (remove the protection) when the entry's
// attribute text holds "R", else 00 01 (set it); then name, NUL, the guard
// number, NUL.
QString LSV2SchreibschutzDaten(const QString& Atribut, const QString& Name);

// The name a program of the control is saved under in the receive folder: the
// last part of the name, with the characters a file name cannot hold replaced
// by "_". Empty when nothing usable is left ("", ".", "..").
QString LSV2LokalerDateiname(const QString& Name);

// The window's place: a negative edge becomes 0, and so does a left (top) edge
// at or beyond the largest right (bottom) edge of all monitors.
QRect LSV2ManagerPlatz(QRect Platz, const QList<QRect>& Monitore);
// The window's frame beside the buttons it must leave free (the settings
// page's, where choosing LSV2 opens it), within Bildschirm: moved left of them,
// else above them, else as it is.
QRect LSV2ManagerNebenKnoepfen(QRect Rahmen, const QRect& Knoepfe, const QRect& Bildschirm);
