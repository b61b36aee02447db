// The compare windows and the document preview turn whole programs into
// hex-code text and back; cost must stay linear in the program's size.
#include "common/HexCodeText.h"

#include "GegenKopie.h"

#include <benchmark/benchmark.h>

namespace {
QString programm(qsizetype laenge) {
  const QString satz = QStringLiteral("N10 G01 X100.5 Y-20.25 F1500\r\n");
  QString s;
  s.reserve(laenge + satz.size());
  while (s.size() < laenge) s += satz;
  return s;
}
} // namespace

static void BM_SteuerzeichenZuHexCodeText(benchmark::State& state) {
  const QString text = programm(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(SteuerzeichenZuHexCodeText(text));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_SteuerzeichenZuHexCodeText)->Apply(gegenkopie::Groessen);

static void BM_HexCodeTextZuSteuerzeichen(benchmark::State& state) {
  const QString text = SteuerzeichenZuHexCodeText(programm(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(HexCodeTextZuSteuerzeichen(text));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_HexCodeTextZuSteuerzeichen)->Apply(gegenkopie::Groessen);

// Both ways against copying the same bytes, pairs alternated.
static void BM_HexCodeTextGegenKopie(benchmark::State& state) {
  const QString text = programm(state.range(0));
  gegenkopie::Messen(state, state.range(1) == 0 ? text : SteuerzeichenZuHexCodeText(text),
                     {state.range(1) == 0 ? SteuerzeichenZuHexCodeText : HexCodeTextZuSteuerzeichen});
}
BENCHMARK(BM_HexCodeTextGegenKopie)
    ->ArgsProduct({gegenkopie::kGroessen, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
