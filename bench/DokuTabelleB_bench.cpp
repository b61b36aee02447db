// The assignment list on the tree control must stay linear in its entries:
// filling, sorting by a column, reading the entries back for saving and
// removing a large selection of 100 000 entries.
#include "ZuordnungsEintraege.h"
#include "docmanager/DokuTabelleB.h"

#include <benchmark/benchmark.h>

namespace {
TTabelleB1& Liste() {
  static TTabelleB1 liste;
  static bool eingerichtet = false;
  if (!eingerichtet) {
    liste.OnCompareNodes = [](TVirtualStringTree*, TVirtualNode* a, TVirtualNode* b, int spalte) {
      return VergleicheB(*TTabelleB1::Satz(a), *TTabelleB1::Satz(b), spalte);
    };
    eingerichtet = true;
  }
  return liste;
}

void BM_ZuordnungslisteFuellenSortierenLesen(benchmark::State& state) {
  const QList<TMySatzB> l = ZuordnungsEintraege(int(state.range(0)), true);
  TTabelleB1& liste = Liste();
  for (auto _ : state) {
    liste.SetzeEintraege(l);
    liste.Sort(nullptr, 0, Qt::AscendingOrder);
    liste.Sort(nullptr, 1, Qt::DescendingOrder);
    benchmark::DoNotOptimize(liste.Eintraege().size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZuordnungslisteFuellenSortierenLesen)->Arg(100000)->Unit(benchmark::kMillisecond);

// Every second entry selected and removed at once.
void BM_ZuordnungslisteAuswahlEntfernen(benchmark::State& state) {
  const QList<TMySatzB> l = ZuordnungsEintraege(int(state.range(0)), true);
  TTabelleB1& liste = Liste();
  for (auto _ : state) {
    state.PauseTiming();
    liste.SetzeEintraege(l);
    std::vector<TVirtualNode*> weg;
    for (TVirtualNode* n = liste.GetFirst(); n; n = liste.GetNextSibling(n))
      if (n->Index % 2 == 0) weg.push_back(n);
    state.ResumeTiming();
    liste.Entferne(weg);
    benchmark::DoNotOptimize(liste.ChildCount(nullptr));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZuordnungslisteAuswahlEntfernen)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace
