// 4,000 failure entries from four threads into a folder list's event log that
// is already full: each entry must cost about the same as on an empty log.
#include "shell/OrdnerListeDaten.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <thread>
#include <vector>

static void BM_EreignisLogVierFaeden(benchmark::State& state) {
  QTemporaryDir dir;
  qputenv("MILLORA_HOME", dir.path().toLocal8Bit());
  for (auto _ : state) {
    TEreignisLog log(QStringLiteral("OrdnerExplorerVT1"));
    std::vector<std::thread> faeden;
    for (int f = 0; f < 4; ++f)
      faeden.emplace_back([&log, f] {
        for (int i = 0; i < 1000; ++i) log.Eintrag(QStringLiteral("  Faden %1 Fehler %2").arg(f).arg(i));
      });
    for (std::thread& t : faeden) t.join();
    benchmark::DoNotOptimize(log.Zeilen().size());
  }
  state.SetItemsProcessed(state.iterations() * 4000);
}
BENCHMARK(BM_EreignisLogVierFaeden)->Unit(benchmark::kMillisecond)->UseRealTime();
