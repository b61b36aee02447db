#pragma once
// Column layout of a Hurco tree in Millora.INI: "Nr <position>" holds the
// number of the column shown at that position, "Breite <number>" its width.
#include <QString>
#include <vector>

class TMemIniFile;

struct THurcoSpalte {
  int Position = 0;
  int Breite = 0;
};

// The tree's section: its name followed by "E-Spalten" ("TabelleHE-Spalten").
inline QString HurcoSpaltenAbschnitt(const QString& Baumname) { return Baumname + QStringLiteral("E-Spalten"); }
void HurcoSpaltenSchreiben(TMemIniFile& Ini, const QString& Abschnitt, const std::vector<THurcoSpalte>& Spalten);
// Reads until the first missing position; a bad column number ends the
// reading. Columns keep what the section does not give.
void HurcoSpaltenLesen(const TMemIniFile& Ini, const QString& Abschnitt, std::vector<THurcoSpalte>& Spalten);
