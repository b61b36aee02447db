// An archive of 100,000 entries in 1,000 folders listed into the document
// manager's archive table as the user opens it (tree view, columns fitted),
// then sorted by its date column.
#include "common/Doku_VAR.h"
#include "docmanager/DokuSuchen.h"
#include "docmanager/DokuTabelleZ.h"
#include "editor/SynEditDataModule.h"
#include "platform/MemIniFile.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>

namespace {

struct Fixture {
  QTemporaryDir dir;
  QString archiv;
  TSynEditDataModule1 modul;
  TMemIniFile ini{dir.filePath(QStringLiteral("Ardovin.INI"))};
  std::unique_ptr<TDokuSuchen> fenster;
  Fixture() {
    archiv = dir.filePath(QStringLiteral("gross.zip"));
    QProcess::execute(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED)
for i in range(100000):
    if i % 100 == 0: z.writestr('ordner%d/' % (i // 100), '')
    z.writestr(zipfile.ZipInfo('ordner%d/O%05d.nc' % (i // 100, i), (2000 + i % 25, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0)), 'M30\n')
z.close())"), archiv});
    SynEditDataModule1 = &modul;
    UserIni = &ini;
    DokuHaken haken;
    haken.DokuPfad = dir.filePath(QStringLiteral("Dokumente"));
    fenster = std::make_unique<TDokuSuchen>(haken);
    fenster->show();
    fenster->TabelleZ->setVisible(true);
  }
};

Fixture& Daten() {
  static Fixture f;
  return f;
}

void BM_ArchivInDieTabelle(benchmark::State& state) {
  Fixture& f = Daten();
  for (auto _ : state) {
    f.fenster->LeseArchivInTabelleZ(f.archiv);
    benchmark::DoNotOptimize(f.fenster->TabelleZModell->Baum().knoten.size());
  }
  state.counters["Knoten"] = double(f.fenster->TabelleZModell->Baum().knoten.size());
}
BENCHMARK(BM_ArchivInDieTabelle)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_NachDatumSortieren(benchmark::State& state) {
  Fixture& f = Daten();
  if (f.fenster->TabelleZModell->Baum().knoten.isEmpty()) f.fenster->LeseArchivInTabelleZ(f.archiv);
  for (auto _ : state) {
    f.fenster->TabelleZModell->Sortiere(3, 1, 0);
    f.fenster->TabelleZModell->Sortiere(3, 2, 0);
  }
}
BENCHMARK(BM_NachDatumSortieren)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
