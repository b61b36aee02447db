// A burst of 10,000 change notifications on a folder tree holding 10,000 folders
// below 100 expanded ones: the burst is de-duplicated and nodes are found by hash,
// so each folder is read once.
#include "common/ShellNotify.h"
#include "shell/PathExplorerVT.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_NotificationBurst(benchmark::State& state) {
  QTemporaryDir wurzel;
  for (int i = 0; i < 100; ++i)
    for (int j = 0; j < 100; ++j) QDir().mkpath(wurzel.filePath(QString("o%1/u%2").arg(i).arg(j)));
  TPathExplorerVT baum;
  baum.ShowTree();
  baum.SetPathFromName(false, wurzel.path());
  TVirtualNode* oben = baum.FocusedNode();
  baum.SetExpanded(oben, true);
  baum.WaitReadShellItemListThread();
  for (TVirtualNode* k = baum.GetFirstChild(oben); k; k = baum.GetNextSibling(k)) {
    baum.SetExpanded(k, true);
    baum.WaitReadShellItemListThread();
  }
  const int vorher = baum.TotalCount();
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i)
      for (int j = 0; j < 100; ++j) baum.ShellNotify1Notify(neMkDir, wurzel.filePath(QString("o%1/u%2").arg(i).arg(j)), {});
    baum.ShellNotifyTimmerTimer();
    baum.WaitReadShellItemListThread();
  }
  state.counters["Knoten"] = vorher;
  state.counters["Lesungen"] = baum.AnzahlLesungen();
  baum.MemoryFree();
}
BENCHMARK(BM_NotificationBurst)->Unit(benchmark::kMillisecond)->Iterations(3);

#include "common/ZeilenAuswahl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <functional>

namespace {

struct NameDaten : TNodeDaten {
  explicit NameDaten(int n) : nummer(n) {}
  int nummer;
};

// A list of the argument's rows (a folder list's shape: every node at the top,
// eight columns), shown: every third row selected in one step, then sorted
// down and up by the tree with that selection, each until the list is drawn
// (`<Schritt>_s`); `Zeichnen_s` one more paint with the selection standing.
void BM_ListeAuswahlUndSortieren(benchmark::State& state) {
  const int n = int(state.range(0));
  TVirtualStringTree liste;
  liste.setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (int i = 0; i < 8; ++i) liste.AddColumn(QStringLiteral("Spalte %1").arg(i), 90);
  liste.setHeaderHidden(false);
  liste.OnGetText = [](TVirtualStringTree*, TVirtualNode* k, int spalte, TTextArt, QString& text) {
    text = QStringLiteral("O%1.nc").arg(TVirtualStringTree::GetNodeData<NameDaten>(k)->nummer + spalte);
  };
  liste.OnCompareNodes = [](TVirtualStringTree*, TVirtualNode* a, TVirtualNode* b, int) {
    return TVirtualStringTree::GetNodeData<NameDaten>(a)->nummer - TVirtualStringTree::GetNodeData<NameDaten>(b)->nummer;
  };
  liste.AddChildren(nullptr, n, [](int i) { return std::make_unique<NameDaten>(i); });
  liste.resize(900, 700);
  liste.show();
  QApplication::processEvents();
  QItemSelection jedeDritte;
  for (int i = 0; i < n; i += 3) jedeDritte.append(QItemSelectionRange(liste.model()->index(i, 0), liste.model()->index(i, 7)));
  const std::pair<const char*, std::function<void()>> schritte[] = {
      {"JedeDritteMarkieren", [&] { ErsetzeAuswahl(liste.selectionModel(), jedeDritte); }},
      {"Zeichnen", [] {}},
      {"AbsteigendSortieren", [&] { liste.Sort(nullptr, 0, Qt::DescendingOrder); }},
      {"AufsteigendSortieren", [&] { liste.Sort(nullptr, 0, Qt::AscendingOrder); }},
  };
  for (auto _ : state) {
    for (const auto& [name, schritt] : schritte) {
      QElapsedTimer uhr;
      uhr.start();
      schritt();
      QApplication::processEvents();
      liste.viewport()->repaint();
      state.counters[std::string(name) + "_s"] = double(uhr.nsecsElapsed()) / 1e9;
    }
  }
  state.counters["markiert"] = liste.SelectedCount();
}
BENCHMARK(BM_ListeAuswahlUndSortieren)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
