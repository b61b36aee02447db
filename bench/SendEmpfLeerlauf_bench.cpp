// The idle update runs ten times a second while the program waits; it must stay
// far below a millisecond, also with many files selected on the send tab and
// with a long program on the edit tab.
#include "app/SendEmpf.h"
#include "app/EditorModul.h"
#include "common/CFileListBox.h"
#include "editor/SynEdit.h"

#include <QTabWidget>
#include <benchmark/benchmark.h>

static void BM_LeerlaufMitAusgewaehltenDateien(benchmark::State& state) {
  TSendEmpf1 fenster;
  QStringList namen;
  for (int i = 0; i < state.range(0); ++i) namen << QStringLiteral("P%1.NC").arg(i);
  fenster.FileListBox1->SetzeEintraege(namen);
  fenster.FileListBox1->selectAll();
  for (auto _ : state) fenster.ActionListAUpdate();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LeerlaufMitAusgewaehltenDateien)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_LeerlaufAufDemInfoRegister(benchmark::State& state) {
  TSendEmpf1 fenster;
  fenster.PageControl1->setCurrentWidget(fenster.TabSheet5);
  for (auto _ : state) fenster.ActionListAUpdate();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LeerlaufAufDemInfoRegister)->Unit(benchmark::kMicrosecond);

// The edit tab with a long program and a table of 200 functions; with the
// argument 1 the caret moves before every update, so the caret line's function
// is looked for each time.
static void BM_LeerlaufAufDemBearbeitenRegister(benchmark::State& state) {
  ErzeugeEditorModul();
  {
    TSendEmpf1 fenster;
    TSatzListe tabelle;
    for (int i = 0; i < 200; ++i) {
      ASatz s = NeuerSatz();
      s[kFeldName] = QStringLiteral("G%1").arg(i + 100);
      tabelle.append(s);
    }
    fenster.Funktionen.SetzeTabelle(tabelle);
    fenster.FunktionanBearbeitenAuswahl();
    constexpr int kZeilen = 20000;
    QStringList zeilen;
    for (int i = 1; i <= kZeilen; ++i) zeilen << QStringLiteral("N%1 X%2 Y%3 Z-5.0 F1200 M8 G299").arg(i * 10).arg(i).arg(i);
    fenster.SynMemoB->SetText(zeilen.join(QStringLiteral("\r\n")));
    fenster.PageControl1->setCurrentWidget(fenster.TabSheet6);
    fenster.ActiveSynMemo = fenster.SynMemoB;
    const bool bewegt = state.range(0) != 0;
    int zeile = 1;
    for (auto _ : state) {
      if (bewegt) fenster.SynMemoB->SetCaretXY({1, zeile = zeile % kZeilen + 1});
      fenster.ActionListAUpdate();
    }
    state.SetItemsProcessed(state.iterations());
  }
  FreigebenEditorModul();
}
BENCHMARK(BM_LeerlaufAufDemBearbeitenRegister)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
