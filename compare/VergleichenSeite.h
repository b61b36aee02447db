#pragma once
// One pane of the file compare window with its controls, so that the handlers
// of pane 1 and pane 2 are one routine.
#include "compare/Vergleichen.h"

struct TVergleichen1::Seite {
  Seite(int n, TVergleichen1& w)
      : nr(n),
        DateiName(n == 1 ? w.GeladenerDateiName1 : w.GeladenerDateiName2),
        ZEnde(n == 1 ? w.GeladenerDateiZEnde1 : w.GeladenerDateiZEnde2),
        KonvertierenTyp(n == 1 ? w.GeladenKonvertierenTyp1 : w.GeladenKonvertierenTyp2),
        Pfad(n == 1 ? w.VerzeichnisGeLadenPfad1 : w.VerzeichnisGeLadenPfad2),
        Caption(n == 1 ? w.GroupBox1Caption : w.GroupBox2Caption),
        CaptionEx(n == 1 ? w.GroupBox1CaptionEx : w.GroupBox2CaptionEx) {}
  int nr;
  QString& DateiName;
  QString& ZEnde;
  int& KonvertierenTyp;
  QString& Pfad;
  QString& Caption;
  QString& CaptionEx;
  // The file the pane shows as loaded or saved; the creator may set DateiName
  // to the next one before it calls the open.
  QString geladen;
  bool Liste = false;  // the pane holds a folder listing
  TSynEdit* pane = nullptr;
  QGroupBox* box = nullptr;
  TStatusBar* status = nullptr;
  QPushButton *oeffnen = nullptr, *verzeichnis = nullptr, *sichernAls = nullptr, *sichern = nullptr, *neu = nullptr,
              *drucken = nullptr, *uebergeben = nullptr;
  QComboBox *highlighter = nullptr, *encoding = nullptr, *format = nullptr;
};
