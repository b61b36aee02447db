// The terminal's display rules on data the size of a large program: both
// views must stay linear in the length of what arrives.
#include "port/Terminal.h"

#include <benchmark/benchmark.h>

namespace {
const QChar kMarker(0x0160);

QString programm(qsizetype groesse) {
  QString text;
  while (text.size() < groesse) text += QStringLiteral("N10 G01 X12.5 Y-3 F200\r\n\x12N20 M30\r\n");
  return text;
}
} // namespace

static void BM_TerminalSichtbar(benchmark::State& state) {
  const QString text = programm(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(TerminalZeilenText(TerminalSichtbar(text, kMarker, QStringLiteral("\r\n"))));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_TerminalSichtbar)->Arg(1 << 20)->Arg(16 << 20);

static void BM_ZeilenendenAlsCRLF(benchmark::State& state) {
  const QString text = programm(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(TerminalZeilenText(ZeilenendenAlsCRLF(text, QStringLiteral("\r\n"), kMarker)));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ZeilenendenAlsCRLF)->Arg(1 << 20)->Arg(16 << 20);
