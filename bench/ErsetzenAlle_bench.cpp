// Replace all in the editor over a large program: 1,000,000 hits in about
// 50 MB, against the plain string replacement of the same text and the
// loading of it into the editor; and how long the window leaves its events
// waiting while 20 MB are replaced.
#include "Latenz.h"
#include "Paarweise.h"
#include "Spitzenspeicher.h"

#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>

namespace {

// Every line carries "F350" once; 51 bytes a line.
QString Programm(int zeilen) {
  QByteArray p;
  p.reserve(qsizetype(zeilen) * 52);
  char zeile[96];
  for (int n = 0; n < zeilen; ++n) {
    const int l = std::snprintf(zeile, sizeof zeile, "N%07d G01 X%09.3f Y%09.3f Z%08.3f F350\r\n", n,
                                (n % 9000) * 0.125, (n % 7000) * 0.05, 3.5 - n % 7);
    p.append(zeile, l);
  }
  return QString::fromLatin1(p);
}

const QString& Programm50MB() {
  static const QString t = Programm(1000000);
  return t;
}

TSynEditDataModule1& Modul() {
  static TSynEditDataModule1* m = [] {
    auto* modul = new TSynEditDataModule1;
    SynEditDataModule1 = modul;
    return modul;
  }();
  return *m;
}

constexpr TSynSearchOptions kAlle = TSynSearchOptions(ssoReplace) | ssoReplaceAll | ssoEntireScope;

} // namespace

static void BM_ErsetzenAlle50MB(benchmark::State& state) {
  const QString& text = Programm50MB();
  for (auto _ : state) {
    state.PauseTiming();
    TSynEdit e;
    e.SetText(text);
    spitze::Messung m;
    state.ResumeTiming();
    const int n = Modul().SearchReplaceSynEdit(&e, nullptr, QStringLiteral("F350"), QStringLiteral("F351"), kAlle);
    state.PauseTiming();
    m.Melden(state, text.size() / 1048576.0);
    state.counters["Treffer"] = n;
    if (n != 1000000 || e.Lines().Strings(999999).right(4) != QStringLiteral("F351")) state.SkipWithError("falsch ersetzt");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ErsetzenAlle50MB)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Replace all in the editor against the plain string replacement, in
// alternated pairs (range(0) of them): the goal is under 2 s, whatever the load.
static void BM_ErsetzenAlle50MBPaarweise(benchmark::State& state) {
  const QString& text = Programm50MB();
  for (auto _ : state)
    paarweise(
        state, int(state.range(0)), text.size(),
        [&] {
          QString t = text;
          QElapsedTimer uhr;
          uhr.start();
          t.replace(QStringLiteral("F350"), QStringLiteral("F351"));
          benchmark::DoNotOptimize(t.data());
          return uhr.nsecsElapsed() / 1e9;
        },
        [&] {
          TSynEdit e;
          e.SetText(text);
          QElapsedTimer uhr;
          uhr.start();
          const int n = Modul().SearchReplaceSynEdit(&e, nullptr, QStringLiteral("F350"), QStringLiteral("F351"), kAlle);
          const double s = uhr.nsecsElapsed() / 1e9;
          if (n != 1000000) {
            state.SkipWithError("falsch ersetzt");
            return -1.0;
          }
          return s;
        });
}
BENCHMARK(BM_ErsetzenAlle50MBPaarweise)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: the same replacement on a plain string, nothing else.
static void BM_QStringErsetzen50MB(benchmark::State& state) {
  const QString& text = Programm50MB();
  for (auto _ : state) {
    QString t = text;
    spitze::Messung m;
    t.replace(QStringLiteral("F350"), QStringLiteral("F351"));
    m.Melden(state, text.size() / 1048576.0);
    benchmark::DoNotOptimize(t.data());
  }
}
BENCHMARK(BM_QStringErsetzen50MB)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: setting the same text into the editor.
static void BM_EditorSetzen50MB(benchmark::State& state) {
  const QString& text = Programm50MB();
  for (auto _ : state) {
    TSynEdit e;
    spitze::Messung m;
    e.SetText(text);
    m.Melden(state, text.size() / 1048576.0);
  }
}
BENCHMARK(BM_EditorSetzen50MB)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The longest wait of a posted event while 20 MB (400,000 hits) are replaced,
// and right after.
static void BM_ErsetzenAlle20MBLatenz(benchmark::State& state) {
  const QString text = Programm(400000);
  for (auto _ : state) {
    TSynEdit e;
    e.resize(800, 600);
    e.show();  // painted between the pieces, as in the window
    e.SetText(text);
    LatenzMesser l;
    l.Start();
    Modul().SearchReplaceSynEdit(&e, nullptr, QStringLiteral("F350"), QStringLiteral("F351"), kAlle);
    l.SchrittFertig();
    l.Ausklingen(300);
    state.counters["Latenz_max_ms"] = l.MaxMs();
    state.counters["Latenz_danach_ms"] = l.MaxNachMs();
  }
}
BENCHMARK(BM_ErsetzenAlle20MBLatenz)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {

// 7 MB of random coordinates "X%.3f Y%.3f " without a line end: a program
// that came in as one line. Random, so Scintilla's width cache cannot serve a
// repeated block.
QString LangeZeile7MB() {
  std::mt19937 zufall(4711);
  std::uniform_real_distribution<double> wert(-999.0, 999.0);
  QByteArray b;
  b.reserve((7 << 20) + 64);
  char stueck[64];
  while (b.size() < (7 << 20)) b.append(stueck, std::snprintf(stueck, sizeof stueck, "X%.3f Y%.3f ", wert(zufall), wert(zufall)));
  b.truncate(7 << 20);
  return QString::fromLatin1(b);
}

} // namespace

// Replace all inside one 7 MB line in a shown editor with the CNC colouring:
// range(0) 0 replaces "X" by "X1", 1 the regular expression "Y(-?\d+)" by
// "Q$1". The time of the whole and the longest wait of a posted event, during
// it and right after; the window should answer at least every 100 ms.
static void BM_ErsetzenAlleLangeZeile7MB(benchmark::State& state) {
  static const QString text = LangeZeile7MB();
  const bool regulaer = state.range(0) == 1;
  const QString suche = regulaer ? QStringLiteral("Y(-?\\d+)") : QStringLiteral("X");
  const QString ersatz = regulaer ? QStringLiteral("Q$1") : QStringLiteral("X1");
  const int erwartet = int(text.count(regulaer ? u'Y' : u'X'));
  for (auto _ : state) {
    TSynEdit e;
    e.SetHighlighter(Modul().GetHighlighterForFile(QStringLiteral("LANG.CNC")));
    e.resize(1000, 700);
    e.show();
    e.SetText(text);
    QCoreApplication::processEvents();
    LatenzMesser l;
    l.Start();
    QElapsedTimer uhr;
    uhr.start();
    const int n = Modul().SearchReplaceSynEdit(&e, nullptr, suche, ersatz,
                                               kAlle | (regulaer ? TSynSearchOptions(ssRegulaer) : TSynSearchOptions()));
    e.repaint();
    state.counters["s"] = uhr.nsecsElapsed() / 1e9;
    l.SchrittFertig();
    l.Ausklingen(300);
    state.counters["Latenz_max_ms"] = l.MaxMs();
    state.counters["Latenz_danach_ms"] = l.MaxNachMs();
    state.counters["Treffer"] = n;
    if (n != erwartet) state.SkipWithError("falsch ersetzt");
    e.SetHighlighter(nullptr);
  }
}
BENCHMARK(BM_ErsetzenAlleLangeZeile7MB)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
