// The function table file and renumbering grow linearly with their size.
#include "editor/FunktionsTabelle.h"
#include "editor/Nummerierung.h"

#include <benchmark/benchmark.h>

namespace {

TSatzListe tabelle(int anzahl) {
  TSatzListe t;
  for (int i = 0; i < anzahl; ++i) {
    ASatz s = NeuerSatz();
    s[kFeldName] = QStringLiteral("G%1").arg(i);
    s[ArgFeld(0, afBeginn)] = QStringLiteral("X");
    t.append(s);
  }
  return t;
}

void FunktionenSchreiben(benchmark::State& state) {
  const TSatzListe t = tabelle(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(FunktionenDateiInhalt(t));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(FunktionenSchreiben)->Range(16, 1024)->Complexity(benchmark::oN);

void FunktionenLesen(benchmark::State& state) {
  const QByteArray daten = FunktionenDateiInhalt(tabelle(int(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(LeseFunktionen(daten));
  state.SetBytesProcessed(state.iterations() * daten.size());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(FunktionenLesen)->Range(16, 1024)->Complexity(benchmark::oN);

void ZeilenNummerieren(benchmark::State& state) {
  QStringList zeilen;
  for (int i = 0; i < state.range(0); ++i) zeilen.append(QStringLiteral("N%1 G01 X%1").arg(i));
  const TNummerFormat f = LeseNummerFormat(QStringLiteral("N XXXXXX "));
  for (auto _ : state) {
    QStringList z = zeilen;
    benchmark::DoNotOptimize(Nummeriere(z, f, 1, int(z.size()), 5, true, 0));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(ZeilenNummerieren)->Range(1 << 10, 1 << 18)->Complexity(benchmark::oN);

}  // namespace
