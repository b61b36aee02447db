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
