// Saving a history box's list: 25 entries, each save one new entry on top.
// The history file is replaced through a temporary file and fsync; a save
// should cost one such write, not one per entry.
#include "common/CComboBox.h"
#include "common/MruRegIniFile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_VerlaufSichern(benchmark::State& state) {
  QTemporaryDir dir;
  TMruRegIniFile speicher;
  speicher.SetPath(dir.filePath(QStringLiteral("Verlauf.INI")));
  TCComboBox box;
  box.SetMruRegIniFile(&speicher);
  box.SetMruSection(QStringLiteral("SuchTexteDS"));
  box.SetMruID(QStringLiteral("SuchTextID"));
  box.SetMaxHistory(25);
  for (int i = 0; i < 25; ++i) box.addItem(QStringLiteral("G0 X%1 Y%1").arg(i));
  int n = 0;
  for (auto _ : state) {
    box.setEditText(QStringLiteral("G1 X%1 F200").arg(n++));
    box.UpdateMRUList();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VerlaufSichern)->Unit(benchmark::kMillisecond)->Iterations(200);
