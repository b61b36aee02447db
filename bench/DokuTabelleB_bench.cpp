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

// A list of a million entries sorted by each column in turn, as header clicks sort it.
void BM_ZuordnungslisteSortieren(benchmark::State& state) {
  TTabelleB1& liste = Liste();
  liste.SetzeEintraege(ZuordnungsEintraege(int(state.range(0)), true));
  int spalte = 0;
  for (auto _ : state) {
    liste.OrdneNachPlaetzen(TTabelleB1::SortPlaetze(liste.Eintraege(), spalte, Qt::AscendingOrder));
    spalte = (spalte + 1) % 3;
  }
  liste.SetzeEintraege({});
}
BENCHMARK(BM_ZuordnungslisteSortieren)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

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

#include "FensterSchritt.h"
#include "Latenz.h"
#include "Spitzenspeicher.h"
#include "common/Doku_VAR.h"
#include "docmanager/DokuSuchen.h"
#include "editor/SynEditDataModule.h"
#include "platform/MemIniFile.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <functional>
#include <string>

namespace {
// The document manager window opened on an assignment file of n entries (100
// folders, names in no order), as the main window opens it.
struct ZuordnungsFenster {
  QTemporaryDir dir;
  // Left to the process's end, as the window outlives the application object.
  TSynEditDataModule1* modul = new TSynEditDataModule1;
  TMemIniFile ini{dir.filePath(QStringLiteral("Ardovin.INI"))};
  DokuHaken haken;
  QString datei;
  explicit ZuordnungsFenster(int n) {
    SynEditDataModule1 = modul;
    UserIni = &ini;
    haken.DokuPfad = QStringLiteral("/daten/Dokumente");
    datei = dir.filePath(QStringLiteral("GROSS.DZO"));
    QString fehler;
    SchreibeZuordnungsDatei(datei, ZuordnungsEintraege(n, true), haken.DokuPfad, fehler);
  }
  TDokuSuchen* Fenster() {
    auto* w = new TDokuSuchen(haken);
    w->show();
    return w;
  }
  void Oeffne(TDokuSuchen* w) {
    DokuOeffnenDaten d;
    d.GeladeneDokuDatei = datei;
    d.ProgrammDokuDatei = QStringLiteral("GROSS.NC");
    w->Oeffne(d);
  }
};

// The shown window given a large assignment file as the main window opens it,
// until the list shows every entry (`s`), the longest a posted event waited meanwhile (`Latenz_max_ms`),
// the peak resident growth (`Spitze_MB`) and what the list holds then
// (`gehalten_MB`); then the list sorted by a header click (`sortieren_s`,
// `sortieren_Latenz_max_ms`), saved with "Sichern" (`sichern_s`,
// `sichern_Latenz_max_ms`) and the window closed (`schliessen_s`), with what
// is still resident beyond the start once it has gone (`nach_schliessen_MB`).
void BM_ZuordnungImFenster(benchmark::State& state) {
  ZuordnungsFenster f(int(state.range(0)));
  for (auto _ : state) {
    TDokuSuchen* w = f.Fenster();
    FensterSchritt oeffnen;
    f.Oeffne(w);
    while (w->ZuordnungWirdGelesen()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QThread::msleep(1);
    }
    oeffnen.Melden(state);
    state.counters["gehalten_MB"] = spitze::StatusMB("VmRSS:") - oeffnen.VorherMB();
    state.counters["Eintraege"] = double(w->TabelleB1->ChildCount(nullptr));
    // A header click and a save, each with the longest a posted event waited meanwhile.
    QElapsedTimer uhr;
    const auto schritt = [&](const char* name, const std::function<void()>& tun) {
      LatenzMesser l;
      l.Start();
      uhr.restart();
      tun();
      state.counters[std::string(name) + "_s"] = double(uhr.nsecsElapsed()) / 1e9;
      l.SchrittFertig();
      l.Ausklingen(100);
      state.counters[std::string(name) + "_Latenz_max_ms"] = l.MaxMs();
    };
    schritt("sortieren", [&] { w->TabelleB1HeaderClick(0, Qt::LeftButton, Qt::NoModifier); });
    schritt("sichern", [&] { w->ToolButton8Click(); });
    uhr.restart();
    w->close();
    delete w;
    state.counters["schliessen_s"] = double(uhr.nsecsElapsed()) / 1e9;
    QThreadPool::globalInstance()->waitForDone();
    state.counters["nach_schliessen_MB"] = spitze::StatusMB("VmRSS:") - oeffnen.VorherMB();
  }
}
BENCHMARK(BM_ZuordnungImFenster)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The reference: the same file read and put into the list in the window's
// thread, as the window did before it read beside it.
void BM_ZuordnungImFensterfaden(benchmark::State& state) {
  ZuordnungsFenster f(int(state.range(0)));
  TTabelleB1& liste = Liste();
  for (auto _ : state) {
    QElapsedTimer uhr;
    uhr.start();
    QList<TMySatzB> l;
    LeseZuordnungsDatei(f.datei, f.haken.DokuPfad, l);
    liste.SetzeEintraege(l);
    state.counters["s"] = double(uhr.nsecsElapsed()) / 1e9;
    liste.SetzeEintraege({});
  }
}
BENCHMARK(BM_ZuordnungImFensterfaden)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
} // namespace
