#pragma once
// One side of the program compare window: its panes and controls, its fields,
// and what the colouring keeps of it.
#include "compare/TeilungsMarken.h"
#include "compare/VergleichenH.h"

struct TVergleichenH1::Seite {
  Seite(int n, TVergleichenH1& w)
      : nr(n),
        DateiName(n == 1 ? w.GeladenerDateiName1 : w.GeladenerDateiName3),
        Pfad(n == 1 ? w.VerzeichnisGeLadenPfad1 : w.VerzeichnisGeLadenPfad3),
        ZEnde(n == 1 ? w.EditZEText1 : w.EditZEText3),
        Typ(n == 1 ? w.EditorGeladenKonvertierenTyp1 : w.EditorGeladenKonvertierenTyp3) {}
  int nr;  // 1 or 3
  QString& DateiName;
  QString& Pfad;
  QString& ZEnde;
  int& Typ;
  // The file loaded or saved last, for the question before its changes are dropped.
  QString geladen;
  TSynEdit *text = nullptr, *nummern = nullptr;
  TeilungsMarken* marken = nullptr;  // owned by the text pane
  THurcoBaum* baum = nullptr;
  QWidget* panes = nullptr;  // the text and number panes, hidden in tree mode
  QGroupBox* box = nullptr;
  QPlainTextEdit* bem = nullptr;
  QLabel *zvz = nullptr, *ergebnis = nullptr;
  QPushButton *oeffnen = nullptr, *verzeichnis = nullptr, *sichern = nullptr, *drucken = nullptr,
              *uebergeben = nullptr, *verwerfen = nullptr;
  // The colouring pass the rows were coloured in (line state above bit 3).
  int generation = 16;
  // Difference backgrounds of the last compare, by row.
  QHash<int, QVector<FarbLauf>> differenz;
};

// A number pane is as wide as its widest row: two blanks (the first takes the
// flag) and the digits of the last row, at least five of them.
void NummernBreiteAnpassen(TSynEdit& nummern);
