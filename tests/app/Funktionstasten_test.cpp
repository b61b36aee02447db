#include "app/Funktionstasten.h"

#include <QSet>
#include <gtest/gtest.h>
#include <qnamespace.h>

namespace {
using R = THauptRegister;

struct Fall {
  const char* wozu;
  R reg;
  int taste;
  TUmschalt u;
  QSet<QString> aktiv;  // enabled controls
  QString handler;      // expected handler, empty: none
  bool verbraucht;
  bool editorFokus = false;
  bool tabelleB = false;
  bool tabelleH = false;
};

TTastenLage lage(const Fall& f) {
  TTastenLage l;
  l.Register = f.reg;
  l.Taste = f.taste;
  l.Umschalt = f.u;
  l.FokusAufAktivemEditor = f.editorFokus;
  l.FokusAufTabelleB = f.tabelleB;
  l.FokusAufTabelleH = f.tabelleH;
  const QSet<QString> aktiv = f.aktiv;
  l.Aktiv = [aktiv](const QString& n) { return aktiv.contains(n); };
  return l;
}

const TUmschalt kKeine{};
const TUmschalt kStrg{false, true, false};
const TUmschalt kShift{true, false, false};
const TUmschalt kAlt{false, false, true};
const TUmschalt kStrgAlt{false, true, true};
const TUmschalt kStrgShift{true, true, false};
} // namespace

TEST(Funktionstasten, KeyDownRowsActPerTabAndConsumeAsTheTableSays) {
  const Fall faelle[] = {
      {"F6 on the send tab with both document buttons disabled", R::Senden, Qt::Key_F6, kKeine, {}, "", true},
      {"F6 on the send tab runs the first button's handler when only the second is enabled", R::Senden, Qt::Key_F6,
       kKeine, {"BitBtn63"}, "BitBtn62Click", true},
      {"F2 on the send tab when enabled is not consumed", R::Senden, Qt::Key_F2, kKeine, {"BitBtn34"}, "BitBtn34Click",
       false},
      {"F4 on the send tab sends through the extended handler", R::Senden, Qt::Key_F4, kKeine, {"BitBtn33"},
       "BitBtn33ExClick", false},
      {"F4 on the send tab with sending disabled", R::Senden, Qt::Key_F4, kKeine, {}, "", false},
      {"F6 on the receive tab", R::Empfangen, Qt::Key_F6, kKeine, {"BitBtn65"}, "BitBtn64Click", true},
      {"F7 on the edit tab consumes only when the insert runs", R::Bearbeiten, Qt::Key_F7, kKeine, {}, "", false},
      {"F7 on the edit tab inserts", R::Bearbeiten, Qt::Key_F7, kKeine, {"BitBtn38"}, "BitBtn38Click", true},
      {"F3 on the edit tab opens a file", R::Bearbeiten, Qt::Key_F3, kKeine, {}, "BitBtn8Click", true},
      {"F3 in the active editor finds next, also on the edit tab", R::Bearbeiten, Qt::Key_F3, kKeine, {},
       "ReplaceDialog1Find", true, true},
      {"Ctrl+F3 in the active editor is the edit tab's open", R::Bearbeiten, Qt::Key_F3, kStrg, {}, "BitBtn8Click", true,
       true},
      {"F8 anywhere shows the calculator", R::Info, Qt::Key_F8, kKeine, {}, "BitBtn12Click", true},
      {"F10 anywhere closes", R::Logfile, Qt::Key_F10, kShift, {}, "BitBtn3Click", false},
      {"F5 on the function tab without modifiers", R::Funktionen, Qt::Key_F5, kKeine, {"TabelleEZeile", "TabelleLZeile"},
       "TabelleEZeileClick", false},
      {"Ctrl+F5 on the function tab", R::Funktionen, Qt::Key_F5, kStrg, {"TabelleEZeile", "TabelleLZeile"},
       "TabelleLZeileClick", false},
      {"Shift+F5 on the function tab does nothing", R::Funktionen, Qt::Key_F5, kShift,
       {"TabelleEZeile", "TabelleLZeile"}, "", false},
      {"F4 on the terminal sends the input", R::Terminal, Qt::Key_F4, kKeine, {}, "SpeedButtonTSendenClick", true},
      {"F4 on the colour tab is no key of the window", R::Farben, Qt::Key_F4, kKeine, {"BitBtn33"}, "", false},
  };
  for (const Fall& f : faelle) {
    const TTastenAktion a = FunktionstasteGedrueckt(lage(f));
    EXPECT_EQ(a.Handler, f.handler) << f.wozu;
    EXPECT_EQ(a.Verbraucht, f.verbraucht) << f.wozu;
  }
}

TEST(Funktionstasten, KeyUpRowsNeedExactModifiersAndTheirPlace) {
  const Fall faelle[] = {
      {"Ctrl+F on the log tab opens the text search", R::Logfile, Qt::Key_F, kStrg, {}, "SuchenTextDialogClick", true},
      {"Ctrl+F on the colour tab does nothing", R::Farben, Qt::Key_F, kStrg, {}, "", false},
      {"Ctrl+Shift+F is no search", R::Logfile, Qt::Key_F, kStrgShift, {}, "", false},
      {"Alt+F on the edit tab drops down the function choice", R::Bearbeiten, Qt::Key_F, kAlt, {}, "ComboBoxFADropDown",
       true},
      {"Ctrl+F in the Hurco tree is the tree's search only", R::Bearbeiten, Qt::Key_F, kStrg, {"BitBtn14"},
       "BitBtn14Click", false, false, false, true},
      {"Ctrl+C in the Hurco tree with copy disabled", R::Bearbeiten, Qt::Key_C, kStrg, {}, "", false, false, false, true},
      {"Ctrl+Alt+C in the argument list copies all rows", R::Funktionen, Qt::Key_C, kStrgAlt, {}, "PosCopyBAlleClick",
       true, false, true},
      {"Ctrl+Alt+C elsewhere on the function tab does nothing", R::Funktionen, Qt::Key_C, kStrgAlt, {}, "", false},
      {"Ctrl+C on the function tab is consumed even when disabled", R::Funktionen, Qt::Key_C, kStrg, {}, "", true},
      {"Ctrl+L on the function tab deletes the row", R::Funktionen, Qt::Key_L, kStrg, {"TabelleZLoech"},
       "TabelleZLoechClick", true},
  };
  for (const Fall& f : faelle) {
    const TTastenAktion a = TasteLosgelassen(lage(f));
    EXPECT_EQ(a.Handler, f.handler) << f.wozu;
    EXPECT_EQ(a.Verbraucht, f.verbraucht) << f.wozu;
  }
}

TEST(Funktionstasten, TheFunctionNamedEarliestInTheCaretLineIsChosen) {
  const QStringList namen = {"G1", "M3", "G", "T"};
  EXPECT_EQ(WaehleFunktionInZeile("n10 m3 g1 x5", namen), 1);  // compared in capitals, earliest wins
  EXPECT_EQ(WaehleFunktionInZeile("G1 X5", namen), 0);         // equal positions: the first in the list
  EXPECT_EQ(WaehleFunktionInZeile("X5 Y7", namen), -1);
  EXPECT_EQ(WaehleFunktionInZeile("", {""}), -1);
  EXPECT_EQ(WaehleFunktionInZeile(QString(10000, u' ') + "M3", namen), -1);  // beyond the search bound
}
