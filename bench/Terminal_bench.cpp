// The terminal's display rules on data the size of a large program: both
// views must stay linear in the length of what arrives.
#include "port/Terminal.h"

#include "GegenKopie.h"

#include <benchmark/benchmark.h>

namespace {
const QChar kMarker(0x0160);

QString programm(qsizetype groesse) {
  QString text;
  while (text.size() < groesse) text += QStringLiteral("N10 G01 X12.5 Y-3 F200\r\n\x12N20 M30\r\n");
  return text;
}

QString sichtbar(const QString& text) { return TerminalSichtbar(text, kMarker, QStringLiteral("\r\n")); }
QString crlf(const QString& text) { return ZeilenendenAlsCRLF(text, QStringLiteral("\r\n"), kMarker); }
} // namespace

static void BM_TerminalSichtbar(benchmark::State& state) {
  const QString text = programm(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(TerminalZeilenText(sichtbar(text)));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_TerminalSichtbar)->Apply(gegenkopie::Groessen);

static void BM_ZeilenendenAlsCRLF(benchmark::State& state) {
  const QString text = programm(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(TerminalZeilenText(crlf(text)));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ZeilenendenAlsCRLF)->Apply(gegenkopie::Groessen);

// Both views with the window's line split against copying the same bytes,
// pairs alternated; the second argument 0 the visible view, 1 CR LF.
static void BM_TerminalGegenKopie(benchmark::State& state) {
  gegenkopie::Messen(state, programm(state.range(0)), {state.range(1) == 0 ? sichtbar : crlf, TerminalZeilenText});
}
BENCHMARK(BM_TerminalGegenKopie)
    ->ArgsProduct({gegenkopie::kGroessen, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
