// An archive of 100,000 entries in 1,000 folders listed into the document
// manager's archive table as the user opens it (tree view, columns fitted),
// as a zip and as a tar of the same, against "7z l" on the same files; then
// sorted by its date column.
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
  QString archiv, tar;
  // The fixture ends after the application object, when widgets can no longer
  // be deleted: the window and the data module (which holds dialogs) are left
  // to the process's end; the folder is still removed.
  TSynEditDataModule1* modul = new TSynEditDataModule1;
  TMemIniFile ini{dir.filePath(QStringLiteral("Ardovin.INI"))};
  TDokuSuchen* fenster = nullptr;
  Fixture() {
    archiv = dir.filePath(QStringLiteral("gross.zip"));
    tar = dir.filePath(QStringLiteral("gross.tar"));
    QProcess::execute(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import io, sys, tarfile, time, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED)
t = tarfile.open(sys.argv[2], 'w', format=tarfile.GNU_FORMAT)
for i in range(100000):
    if i % 100 == 0:
        z.writestr('ordner%d/' % (i // 100), '')
        o = tarfile.TarInfo('ordner%d' % (i // 100))
        o.type = tarfile.DIRTYPE
        t.addfile(o)
    zeit = (2000 + i % 25, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0)
    z.writestr(zipfile.ZipInfo('ordner%d/O%05d.nc' % (i // 100, i), zeit), 'M30\n')
    d = tarfile.TarInfo('ordner%d/O%05d.nc' % (i // 100, i))
    d.size, d.mtime = 4, time.mktime(zeit + (0, 0, -1))
    t.addfile(d, io.BytesIO(b'M30\n'))
z.close()
t.close())"), archiv, tar});
    SynEditDataModule1 = modul;
    UserIni = &ini;
    DokuHaken haken;
    haken.DokuPfad = dir.filePath(QStringLiteral("Dokumente"));
    fenster = new TDokuSuchen(haken);
    fenster->show();
    fenster->TabelleZ->setVisible(true);
  }
};

Fixture& Daten() {
  static Fixture f;
  return f;
}

void InDieTabelle(benchmark::State& state, const QString& archiv) {
  Fixture& f = Daten();
  for (auto _ : state) {
    f.fenster->LeseArchivInTabelleZ(archiv);
    benchmark::DoNotOptimize(f.fenster->TabelleZModell->Baum().knoten.size());
  }
  state.counters["Knoten"] = double(f.fenster->TabelleZModell->Baum().knoten.size());
}

// The reference: the 7z program listing the same file (process start included).
void SiebenZipListe(benchmark::State& state, const QString& archiv) {
  for (auto _ : state) {
    QProcess p;
    p.start(QStringLiteral("7z"), {QStringLiteral("l"), archiv});
    p.waitForFinished(-1);
    benchmark::DoNotOptimize(p.readAllStandardOutput().size());
  }
}

void BM_ArchivInDieTabelle(benchmark::State& state) { InDieTabelle(state, Daten().archiv); }
BENCHMARK(BM_ArchivInDieTabelle)->Unit(benchmark::kMillisecond)->Iterations(2);
void BM_SiebenZipListe(benchmark::State& state) { SiebenZipListe(state, Daten().archiv); }
BENCHMARK(BM_SiebenZipListe)->Unit(benchmark::kMillisecond)->Iterations(2);
void BM_TarInDieTabelle(benchmark::State& state) { InDieTabelle(state, Daten().tar); }
BENCHMARK(BM_TarInDieTabelle)->Unit(benchmark::kMillisecond)->Iterations(2);
void BM_SiebenZipListeTar(benchmark::State& state) { SiebenZipListe(state, Daten().tar); }
BENCHMARK(BM_SiebenZipListeTar)->Unit(benchmark::kMillisecond)->Iterations(2);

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
