#pragma once
// What the preview hands the print set-up as text: the text preview's lines and
// the hex view's rows.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The lines of a text to print: NUL becomes a blank, tabs are expanded.
QStringList DruckTextZeilen(QString text, int tabBreite);

// One printed hex row of 58 characters: 16 characters ("." below 32, blank past
// the end), a blank, 32 hex digits (two blanks per byte past the end), a blank
// and the offset as 8 hex digits.
QString HexDruckZeile(const QByteArray& daten, int zeile);
// The rows to print: the selected ones when more than one is, else all.
QList<int> HexDruckZeilen(int anzahl, QList<int> markiert);
constexpr int kHexDruckFrageAb = 20000;  // more rows ask first
