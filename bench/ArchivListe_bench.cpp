// Listing a zip of 100,000 entries into table records, against "7z l" on the same file.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include "shell/ZipMil.h"

namespace {

struct Fixture {
  QTemporaryDir dir;
  QString archiv;
  Fixture() {
    archiv = dir.filePath(QStringLiteral("gross.zip"));
    // The raw string leaves \n for Python to expand. Every thousandth file is preceded by a folder
    // entry: i = 2000 writes ordner2/ and then ordner2/O02000.nc, which makes 100,100 entries in
    // all.
    QProcess::execute(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED)
for i in range(100000):
    if i % 1000 == 0: z.writestr('ordner%d/' % (i // 1000), '')
    z.writestr('ordner%d/O%05d.nc' % (i // 1000, i), '%%\nO%05d\nM30\n%%\n' % i)
z.close())"), archiv});
  }
};

// Built on the first call and shared by both benchmarks; each calls it before its loop, so making
// the archive is not timed.
Fixture& Daten() {
  static Fixture f;
  return f;
}

void BM_ListeHunderttausend(benchmark::State& state) {
  const QString archiv = Daten().archiv;
  qsizetype anzahl = 0;
  for (auto _ : state) {
    // Declared before zip, so the list outlives the reader that holds its address.
    QList<TArchivEintrag> liste;
    TzipMil zip;
    zip.Fileliste = &liste;
    zip.SetArchivname(archiv);
    zip.DecompressFileNames();
    anzahl = liste.size();
    benchmark::DoNotOptimize(liste.data());
  }
  state.counters["Eintraege"] = double(anzahl);
}
BENCHMARK(BM_ListeHunderttausend)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference: the 7z program listing the same archive (process start included).
void BM_SiebenZipListe(benchmark::State& state) {
  const QString archiv = Daten().archiv;
  for (auto _ : state) {
    QProcess p;
    p.start(QStringLiteral("7z"), {QStringLiteral("l"), QStringLiteral("-slt"), archiv});
    // -1 lifts the default limit of 30 seconds, so a slow listing is still timed to its end.
    p.waitForFinished(-1);
    benchmark::DoNotOptimize(p.readAllStandardOutput().size());
  }
}
BENCHMARK(BM_SiebenZipListe)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
