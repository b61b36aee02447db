// A stream arriving on the terminal tab in chunks of 1 KB: each chunk is
// appended to the receive window, so the bytes per second stay the same
// whether 1 MB or 8 MB arrive.
#include "app/SendEmpf.h"

#include "Spitzenspeicher.h"

#include <QTabWidget>
#include <benchmark/benchmark.h>

namespace {
constexpr int kStueck = 1024;
}

static void BM_TerminalEmpfangInStuecken(benchmark::State& state) {
  QString stueck;
  while (stueck.size() < kStueck) stueck += QStringLiteral("N10 G01 X12.5 Y-3 F200\r\n");
  stueck.truncate(kStueck);
  const qint64 stuecke = state.range(0) / kStueck;
  for (auto _ : state) {
    state.PauseTiming();
    auto fenster = std::make_unique<TSendEmpf1>();
    fenster->PageControl1->setCurrentWidget(fenster->TabSheetTerminal);
    spitze::Messung m;
    state.ResumeTiming();
    for (qint64 i = 0; i < stuecke; ++i) fenster->TerminalDatenEmpfangen(stueck);
    state.PauseTiming();
    m.Melden(state, double(stuecke * kStueck) / 1048576.0);
    fenster.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * stuecke * kStueck);
}
BENCHMARK(BM_TerminalEmpfangInStuecken)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond)->Iterations(2);
