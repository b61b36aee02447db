// Converting whole buffers between bytes and text is on every transfer path.
#include "platform/Cp1252.h"

#include <benchmark/benchmark.h>

static void BM_Decode(benchmark::State& state) {
  QByteArray daten(state.range(0), 'G');
  for (qsizetype i = 0; i < daten.size(); i += 7) daten[i] = char(0x80 + i % 32);
  for (auto _ : state) benchmark::DoNotOptimize(cp1252::decode(daten));
  state.SetBytesProcessed(state.iterations() * daten.size());
}
BENCHMARK(BM_Decode)->Arg(1 << 20)->Arg(16 << 20);

static void BM_Encode(benchmark::State& state) {
  const QString text(state.range(0), QChar(0x20AC));
  for (auto _ : state) benchmark::DoNotOptimize(cp1252::encode(text));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Encode)->Arg(1 << 20)->Arg(16 << 20);

