// The function table file and renumbering grow linearly with their size.
#include "editor/FunktionsTabelle.h"
#include "editor/Nummerierung.h"
#include "platform/Cp1252.h"

#include "GegenKopie.h"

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

// Reading against the memory it needs at least: the file's bytes decoded and
// as many empty records made as the table holds. Pairs alternated; a side
// repeats its step up to the work of 1024 functions.
void FunktionenLesenGegenSpeicher(benchmark::State& state) {
  const int n = int(state.range(0));
  const QByteArray daten = FunktionenDateiInhalt(tabelle(n));
  gegenkopie::Paare(
      state, daten.size(), std::max(1, 1024 / n),
      [&] {
        const QString text = cp1252::decode(daten);
        const TSatzListe leer(n);
        benchmark::DoNotOptimize(text.constData());
        benchmark::DoNotOptimize(leer.constData());
      },
      [&] { benchmark::DoNotOptimize(LeseFunktionen(daten)); });
}
BENCHMARK(FunktionenLesenGegenSpeicher)->Range(16, 1024)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// Renumbering against copying the list and every line into a new string of
// its own. Pairs alternated; a side repeats its step up to 256k lines' worth.
void ZeilenNummerierenGegenKopie(benchmark::State& state) {
  QStringList zeilen;
  qint64 bytes = 0;
  for (int i = 0; i < state.range(0); ++i) {
    zeilen.append(QStringLiteral("N%1 G01 X%1").arg(i));
    bytes += zeilen.last().size() * 2;
  }
  const TNummerFormat f = LeseNummerFormat(QStringLiteral("N XXXXXX "));
  gegenkopie::Paare(
      state, bytes, int(std::max<qint64>(1, (1 << 18) / state.range(0))),
      [&] {
        QStringList z = zeilen;
        for (QString& s : z) s = QString(s.constData(), s.size());
        benchmark::DoNotOptimize(z.constData());
      },
      [&] {
        QStringList z = zeilen;
        benchmark::DoNotOptimize(Nummeriere(z, f, 1, int(z.size()), 5, true, 0));
      });
}
BENCHMARK(ZeilenNummerierenGegenKopie)
    ->Range(1 << 10, 1 << 18)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
