// Comparing two large NC programs: the engine alone, the whole line compare
// of both windows, and GNU diff on the same files for reference.
#include "compare/Diff.h"
#include "compare/LineHash.h"
#include "compare/ZeilenVergleich.h"

#include "Spitzenspeicher.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {
constexpr int kZeilen = 1000000;
constexpr double kAenderungsAnteil = 0.01;  // share of lines changed, inserted or deleted

struct Programme {
  QStringList a, b;
  QTemporaryDir dir;
  QString pfadA, pfadB;
};

QString Satz(int n, std::mt19937& z) {
  std::uniform_int_distribution<int> mm(-50000, 50000);
  return QStringLiteral("N%1 G01 X%2 Y%3 Z%4 F1200").arg(n).arg(mm(z) / 100.0, 0, 'f', 3).arg(mm(z) / 100.0, 0, 'f', 3).arg(mm(z) / 1000.0, 0, 'f', 3);
}

void Schreibe(const QString& pfad, const QStringList& zeilen) {
  QFile f(pfad);
  if (!f.open(QIODevice::WriteOnly)) return;
  QByteArray puffer;
  for (const QString& z : zeilen) {
    puffer += z.toLatin1();
    puffer += '\n';
    if (puffer.size() > (1 << 20)) {
      f.write(puffer);
      puffer.clear();
    }
  }
  f.write(puffer);
}

// Program 2 is program 1 with a third each of the changed lines altered,
// removed and followed by a new line.
const Programme& Daten() {
  static Programme* p = [] {
    auto* d = new Programme;
    std::mt19937 z(20240601);
    d->a.reserve(kZeilen);
    for (int i = 0; i < kZeilen; ++i) d->a << Satz(i * 10, z);
    std::uniform_real_distribution<double> anteil(0.0, 1.0);
    d->b.reserve(kZeilen + kZeilen / 100);
    for (int i = 0; i < kZeilen; ++i) {
      if (anteil(z) >= kAenderungsAnteil) {
        d->b << d->a[i];
        continue;
      }
      switch (i % 3) {
        case 0: d->b << d->a[i] + QStringLiteral(" M8"); break;
        case 1: break;
        default: d->b << d->a[i] << Satz(i * 10 + 5, z); break;
      }
    }
    d->pfadA = d->dir.filePath("a.nc");
    d->pfadB = d->dir.filePath("b.nc");
    Schreibe(d->pfadA, d->a);
    Schreibe(d->pfadB, d->b);
    return d;
  }();
  return *p;
}

void BM_LineHash(benchmark::State& state) {
  const Programme& d = Daten();
  for (auto _ : state) benchmark::DoNotOptimize(HashListeAufbauen(d.a, false));
  state.SetItemsProcessed(state.iterations() * d.a.size());
}
BENCHMARK(BM_LineHash)->Unit(benchmark::kMillisecond);

void BM_TDiff(benchmark::State& state) {
  const Programme& d = Daten();
  const THashListe h1 = HashListeAufbauen(d.a, false), h2 = HashListeAufbauen(d.b, false);
  TDiff diff;
  for (auto _ : state) {
    diff.Execute(h1, h2);
    benchmark::DoNotOptimize(diff.Count());
  }
  state.counters["Aenderungen"] = diff.DiffStats().adds + diff.DiffStats().deletes + 2 * diff.DiffStats().modifies;
}
BENCHMARK(BM_TDiff)->Unit(benchmark::kMillisecond);

void BM_DateiVergleich(benchmark::State& state) {
  const Programme& d = Daten();
  DateiVergleich v;
  for (auto _ : state) benchmark::DoNotOptimize(v.Vergleichen(d.a, d.b, false).ungleich);
}
BENCHMARK(BM_DateiVergleich)->Unit(benchmark::kMillisecond);

void BM_ProgrammVergleich(benchmark::State& state) {
  const Programme& d = Daten();
  ProgrammVergleich v;
  v.Abbruch = nullptr;
  for (auto _ : state) benchmark::DoNotOptimize(v.Vergleichen(d.a, d.b).ungleich);
}
BENCHMARK(BM_ProgrammVergleich)->Unit(benchmark::kMillisecond);

// From the two files to the edit script, as GNU diff does it: read, hash the
// lines straight from the bytes, run the engine.
void BM_DateienVergleichen(benchmark::State& state) {
  const Programme& d = Daten();
  const double datenMB = (QFileInfo(d.pfadA).size() + QFileInfo(d.pfadB).size()) / 1048576.0;
  TDiff diff;
  for (auto _ : state) {
    spitze::Messung m;
    THashListe h[2];
    const QString* pfade[2] = {&d.pfadA, &d.pfadB};
    for (int i = 0; i < 2; ++i) {
      QFile f(*pfade[i]);
      if (!f.open(QIODevice::ReadOnly) || !LineHashesVonGeraet(f, h[i])) state.SkipWithError("nicht gelesen");
    }
    diff.Execute(h[0], h[1]);
    benchmark::DoNotOptimize(diff.Count());
    m.Melden(state, datenMB);
  }
  state.counters["Aenderungen"] = diff.DiffStats().adds + diff.DiffStats().deletes + 2 * diff.DiffStats().modifies;
}
BENCHMARK(BM_DateienVergleichen)->Unit(benchmark::kMillisecond)->UseRealTime();

void GnuDiff(benchmark::State& state, const QStringList& optionen) {
  const Programme& d = Daten();
  const double cpuVorher = spitze::KinderCpuSekunden();
  for (auto _ : state) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start("diff", optionen + QStringList{d.pfadA, d.pfadB});
    if (!p.waitForFinished(-1) || p.exitCode() > 1) state.SkipWithError("diff failed");
  }
  state.counters["Spitze_MB"] = spitze::KinderSpitzeMB();
  state.counters["CPU_ms_je_Lauf"] = (spitze::KinderCpuSekunden() - cpuVorher) * 1000 / double(state.iterations());
}
void BM_GnuDiffMinimal(benchmark::State& state) { GnuDiff(state, {"--minimal"}); }
void BM_GnuDiff(benchmark::State& state) { GnuDiff(state, {}); }
BENCHMARK(BM_GnuDiffMinimal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GnuDiff)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
