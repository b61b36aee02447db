// Hurco conversion and data filters run over whole programs on every transfer:
// 10 MB each way must stay well under a second.
#include "transfer/FilterDaten.h"
#include "transfer/HurcoKonvertierung.h"

#include <benchmark/benchmark.h>

namespace {

// This is a count of characters, 10,485,760. The rates below take each QString character as one
// byte, although it occupies two in memory.
constexpr qsizetype kZehnMB = 10 << 20;

// The table is filled on the first call and then shared read-only by all four conversion calls'
// benchmarks.
const THurcoZeichen& tabelle() {
  static const THurcoZeichen t = [] {
    THurcoZeichen z;
    z.Fuellen();
    return z;
  }();
  return t;
}

QString hurcoText(qsizetype laenge) {
  QString s = QStringLiteral("_ULTIMAX3_\r\n");
  const QString zeile = QStringLiteral("N100 G01 X123.456 Y-78.9 Z0.5 F1200 ; Kontur\r\n");
  while (s.size() < laenge) s += zeile;
  // The cut gives the exact length and may fall inside a line: at 10 MB, the 12-character header
  // and 227,951 lines of 46 leave room for just "N1".
  s.truncate(laenge);
  return s;
}

} // namespace

static void BM_TextInUebertragung(benchmark::State& state) {
  const QString text = hurcoText(kZehnMB);
  for (auto _ : state) {
    // The conversion changes its argument in place, so each pass needs the unconverted text again.
    QString s = text;
    benchmark::DoNotOptimize(KonvertiereDatenSenden(tabelle(), 1, s));
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_TextInUebertragung)->Unit(benchmark::kMillisecond);

static void BM_UebertragungInText(benchmark::State& state) {
  // Half the size goes in because the transfer form is what must reach 10 MB; the rate also counts
  // that form, not the resulting text.
  QString uebertragung = hurcoText(kZehnMB / 2);
  KonvertiereDatenSenden(tabelle(), 1, uebertragung);  // 10 MB of transfer form
  for (auto _ : state) {
    QString s = uebertragung;
    benchmark::DoNotOptimize(KonvertiereDatenEmpfangen(tabelle(), 1, s));
  }
  state.SetBytesProcessed(state.iterations() * uebertragung.size());
}
BENCHMARK(BM_UebertragungInText)->Unit(benchmark::kMillisecond);

static void BM_UebertragungInDisk(benchmark::State& state) {
  QString uebertragung = hurcoText(kZehnMB / 2);
  KonvertiereDatenSenden(tabelle(), 1, uebertragung);
  for (auto _ : state) {
    QString s = uebertragung;
    // Only the mode, 2 instead of 1, differs from the benchmark above, so the two times can be
    // compared directly.
    benchmark::DoNotOptimize(KonvertiereDatenEmpfangen(tabelle(), 2, s));
  }
  state.SetBytesProcessed(state.iterations() * uebertragung.size());
}
BENCHMARK(BM_UebertragungInDisk)->Unit(benchmark::kMillisecond);

static void BM_DatenfilterMitPlatzhalter(benchmark::State& state) {
  const QString text = hurcoText(kZehnMB);
  const QString suchen = QStringLiteral(";(%??%)\r\n") + QChar(0x00A6) + QStringLiteral("G01");
  const QString ersetzen = QStringLiteral("\r\n") + QChar(0x00A6) + QStringLiteral("G1");
  const TransferUmgebung umgebung;
  for (auto _ : state) {
    // Without a fresh copy, later passes would search a text whose matches are already replaced.
    QString s = text;
    SetzeFilterDaten(suchen, ersetzen, s, umgebung);
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_DatenfilterMitPlatzhalter)->Unit(benchmark::kMillisecond);

