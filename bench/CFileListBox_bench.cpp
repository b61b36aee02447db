// The send tab lists folders with thousands of NC programs; reading and sorting
// by size or date must stay n log n.
#include "common/CFileListBox.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
QTemporaryDir& ordnerMit(int anzahl) {
  static std::map<int, std::unique_ptr<QTemporaryDir>> ordner;
  auto& d = ordner[anzahl];
  if (!d) {
    d = std::make_unique<QTemporaryDir>();
    for (int i = 0; i < anzahl; ++i) {
      QFile f(d->filePath(QStringLiteral("P%1.NC").arg((i * 7919) % anzahl, 6, 10, QLatin1Char('0'))));
      f.open(QIODevice::WriteOnly);
      f.resize((i * 104729) % 100000);
    }
  }
  return *d;
}
} // namespace

static void BM_LesenUndSortieren(benchmark::State& state) {
  QTemporaryDir& d = ordnerMit(static_cast<int>(state.range(0)));
  TCFileListBox liste;
  liste.SetTag(TCFileListBox::kTagErweitert);
  liste.SetSortType(static_cast<int>(state.range(1)));
  for (auto _ : state) liste.SetDirectory(d.path());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LesenUndSortieren)->Args({1000, 5})->Args({10000, 5})->Args({10000, 3})->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);
