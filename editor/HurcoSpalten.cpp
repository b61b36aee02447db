/*
 * Saves and restores the order and widths of columns in an ini section; the vector index is the
 * column number on both sides, so writing and reading need the same order of columns.
 */
#include "editor/HurcoSpalten.h"

#include "platform/MemIniFile.h"

void HurcoSpaltenSchreiben(TMemIniFile& Ini, const QString& Abschnitt, const std::vector<THurcoSpalte>& Spalten) {
  for (size_t nr = 0; nr < Spalten.size(); ++nr) {
    Ini.WriteInteger(Abschnitt, QStringLiteral("Nr %1").arg(Spalten[nr].Position), int(nr));
    Ini.WriteInteger(Abschnitt, QStringLiteral("Breite %1").arg(nr), Spalten[nr].Breite);
  }
}

void HurcoSpaltenLesen(const TMemIniFile& Ini, const QString& Abschnitt, std::vector<THurcoSpalte>& Spalten) {
  const int n = int(Spalten.size());
  for (int i = 0; i < n; ++i) {
    const int nr = Ini.ReadInteger(Abschnitt, QStringLiteral("Nr %1").arg(i), -2);
    // -2 marks a missing key; the other tests keep nr a valid index into Spalten.
    if (nr == -2 || nr < 0 || nr >= n) return;
    Spalten[size_t(nr)].Position = i;
    Spalten[size_t(i)].Breite = Ini.ReadInteger(Abschnitt, QStringLiteral("Breite %1").arg(i), Spalten[size_t(i)].Breite);
  }
}
