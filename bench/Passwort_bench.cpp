// The cost of checking the settings password: high enough to slow guessing
// from a copied Millora.INI, low enough that the prompt answers within about
// two seconds. Reading and writing a machine settings file is cheap beside it.
#include "settings/MaschinenEinstellungen.h"
#include "app/Passwort.h"
#include "platform/MemIniFile.h"

#include <benchmark/benchmark.h>

static void BM_PasswortPruefen(benchmark::State& state) {
  const QByteArray salz(16, 'x');
  for (auto _ : state)
    benchmark::DoNotOptimize(Pbkdf2HmacSha256("geheim", salz, static_cast<int>(state.range(0)), 32));
}
BENCHMARK(BM_PasswortPruefen)->Arg(10000)->Arg(kPasswortIterationen)->Unit(benchmark::kMillisecond);

static void BM_EinstellungenLesenUndSchreiben(benchmark::State& state) {
  TMemIniFile ini;
  SchreibeMaschinenEinstellungen(ini, MachineSettings());
  for (auto _ : state) {
    MachineSettings e;
    benchmark::DoNotOptimize(LeseMaschinenEinstellungen(ini, e));
    TMemIniFile ziel;
    SchreibeMaschinenEinstellungen(ziel, e);
  }
}
BENCHMARK(BM_EinstellungenLesenUndSchreiben)->Unit(benchmark::kMicrosecond);
