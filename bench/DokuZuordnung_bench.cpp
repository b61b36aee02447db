// Reading and writing a large assignment file, and building the archive table
// of a large listing.
#include "docmanager/DokuArchivTabelle.h"
#include "docmanager/DokuZuordnung.h"
#include "ZuordnungsEintraege.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// Times two bulk jobs on generated data: a round trip of entries through one file, and the build
// and sort of an archive tree. Input is made before each timed loop, so the loops hold little
// beyond the measured calls.
void BM_ZuordnungSchreibenLesen(benchmark::State& state) {
  QTemporaryDir dir;
  const QString datei = dir.filePath(QStringLiteral("GROSS.DZO"));
  const QList<TMySatzB> liste = ZuordnungsEintraege(int(state.range(0)));
  QString fehler;
  for (auto _ : state) {
    SchreibeZuordnungsDatei(datei, liste, QStringLiteral("/daten/Dokumente"), fehler);
    // A new list each pass, so nothing read in the pass before is counted again.
    QList<TMySatzB> gelesen;
    LeseZuordnungsDatei(datei, QStringLiteral("/daten/Dokumente"), gelesen);
    benchmark::DoNotOptimize(gelesen.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZuordnungSchreibenLesen)->Arg(100000)->Unit(benchmark::kMillisecond);

// 1 000 folders with 100 files each.
void BM_ArchivTabelleBauen(benchmark::State& state) {
  QList<TArchivEintrag> e;
  for (int o = 0; o < 1000; ++o) {
    TArchivEintrag ordner;
    ordner.Typ = 1;
    ordner.s[0] = QStringLiteral("o%1").arg(o);
    ordner.s[2] = QStringLiteral("wurzel");
    ordner.s[7] = QStringLiteral("wurzel/o%1").arg(o);
    e.append(ordner);
  }
  for (int i = 0; i < 100000; ++i) {
    TArchivEintrag d;
    d.s[0] = QStringLiteral("d%1.txt").arg(i);
    // File 1234 goes to wurzel/o234, so files next to each other in the list belong to different
    // folders.
    d.s[2] = QStringLiteral("wurzel/o%1").arg(i % 1000);
    d.s[7] = d.s[2] + u'/' + d.s[0];
    // 977 does not divide 1000, so one folder's files differ here: files 0, 1000 and 2000 get 0,
    // 23 and 46.
    d.s[5] = QStringLiteral("%1,000").arg(i % 977);
    e.append(d);
  }
  for (auto _ : state) {
    ZBaum b = BaueArchivBaum(e, true);
    SortiereArchivBaum(b, 5, 1);
    benchmark::DoNotOptimize(b.knoten.size());
  }
}
BENCHMARK(BM_ArchivTabelleBauen)->Unit(benchmark::kMillisecond);
} // namespace
