// The idle update runs ten times a second while the program waits; it must stay
// far below a millisecond, also with many files selected on the send tab.
#include "app/SendEmpf.h"
#include "common/CFileListBox.h"

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_LeerlaufMitAusgewaehltenDateien(benchmark::State& state) {
  TSendEmpf1 fenster;
  for (int i = 0; i < state.range(0); ++i) fenster.FileListBox1->addItem(QStringLiteral("P%1.NC").arg(i));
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

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir programmOrdner;  // the window's logs go here, not beside the benchmark
  qputenv("MILLORA_HOME", programmOrdner.path().toLocal8Bit());
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
