// Comparing two large NC programs: the engine alone, the engine as the
// windows run it (rows read in the panes' documents, every match confirmed
// by the rows' bytes), the whole line compare of each window on its panes,
// and GNU diff on the same files for reference.
#include "compare/Diff.h"
#include "compare/LineHash.h"
#include "compare/VergleichsPane.h"
#include "compare/ZeilenVergleich.h"
#include "editor/SynEdit.h"

#include "Paarweise.h"
#include "Spitzenspeicher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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

// Both programs in editor panes, as the windows hold them after loading.
struct Panes {
  TSynEdit a, b;
  Panes() {
    const Programme& d = Daten();
    a.SetText(d.a.join(QStringLiteral("\r\n")));
    b.SetText(d.b.join(QStringLiteral("\r\n")));
  }
};
Panes& PaneDaten() {
  static Panes* p = new Panes;
  return *p;
}

double GnuDiffSekunden(benchmark::State& state) {
  const Programme& d = Daten();
  QElapsedTimer t;
  t.start();
  QProcess p;
  p.setStandardOutputFile(QProcess::nullDevice());
  p.start("diff", {"--minimal", d.pfadA, d.pfadB});
  if (!p.waitForFinished(-1) || p.exitCode() > 1) {
    state.SkipWithError("diff failed");
    return -1;
  }
  return t.nsecsElapsed() / 1e9;
}

// A step of the windows against `diff --minimal` on the same files, in
// alternated pairs (range(0) of them).
void GegenDiff(benchmark::State& state, const std::function<void()>& schritt) {
  PaneDaten();
  const Programme& d = Daten();
  const qint64 bytes = QFileInfo(d.pfadA).size() + QFileInfo(d.pfadB).size();
  for (auto _ : state)
    paarweise(state, int(state.range(0)), bytes, [&] { return GnuDiffSekunden(state); },
              [&] {
                QElapsedTimer t;
                t.start();
                schritt();
                return t.nsecsElapsed() / 1e9;
              });
  // The program's time as a share of diff's.
  if (state.counters.count("faktor") && state.counters["faktor"] > 0)
    state.counters["Anteil_von_diff"] = 1.0 / state.counters["faktor"];
}

// The engine under both windows: the rows read in the panes' documents and
// hashed from their bytes, the engine run, every match confirmed by the bytes.
void BM_EngineBestaetigtGegenDiff(benchmark::State& state) {
  Panes& p = PaneDaten();
  TDiff diff;
  GegenDiff(state, [&] {
    const PaneZeilenQuelle q1(p.a, false), q3(p.b, false);
    ExecuteBestaetigt(
        diff, q1.Hashes(), q3.Hashes(), [&](int i, int j) { return q1.Gleich(i, q3, j); },
        [&](int seite, int i) { return (seite == 0 ? q1 : q3).Text(i); });
    benchmark::DoNotOptimize(diff.Count());
  });
  state.counters["Aenderungen"] = diff.DiffStats().adds + diff.DiffStats().deletes + 2 * diff.DiffStats().modifies;
}
BENCHMARK(BM_EngineBestaetigtGegenDiff)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The file compare window's run without its panes' updates: rows and hashes
// of both panes, alignment, marks and word compares.
void BM_DateiVergleichGegenDiff(benchmark::State& state) {
  Panes& p = PaneDaten();
  DateiVergleich v;
  GegenDiff(state, [&] {
    PaneZeilenQuelle z1(p.a, false), z2(p.b, false);
    PaneZeilenQuelle::TexteUndHashes(z1, z2);
    const THashListe h1 = z1.Hashes(), h2 = z2.Hashes();
    benchmark::DoNotOptimize(v.Vergleichen(z1.Texte(), z2.Texte(), false, &h1, &h2).ungleich);
  });
}
BENCHMARK(BM_DateiVergleichGegenDiff)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same for the program compare window: alignment, flags and word compares.
void BM_ProgrammVergleichGegenDiff(benchmark::State& state) {
  Panes& p = PaneDaten();
  ProgrammVergleich v;
  v.Abbruch = nullptr;
  GegenDiff(state, [&] {
    const PaneZeilenQuelle q1(p.a, false), q3(p.b, false);
    benchmark::DoNotOptimize(v.Vergleichen(q1, q3).ungleich);
  });
}
BENCHMARK(BM_ProgrammVergleichGegenDiff)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
