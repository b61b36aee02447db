// Opening, styling and saving large NC programs in the editor, and the buffer's
// hot loops. The 100 MB program is generated at run time.
#include "editor/SteuerZeichen.h"
#include "editor/SynEdit.h"
#include "editor/SynEditTextBuffer.h"
#include "editor/SynHighlighterCNC.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// An NC program of about the given size: numbered blocks with moves, a comment
// now and then, CR LF line ends.
QByteArray NcProgramm(qsizetype bytes) {
  QByteArray p;
  p.reserve(bytes + 64);
  char zeile[96];
  for (int n = 1; p.size() < bytes; ++n) {
    const int l = n % 50 == 0 ? std::snprintf(zeile, sizeof zeile, "N%d (Werkzeug %d wechseln)\r\n", n, n % 12)
                              : std::snprintf(zeile, sizeof zeile, "N%d G01 X%.3f Y-%.3f Z%.3f F%d\r\n", n,
                                              n * 0.125, n * 0.05, 3.5 - n % 7, 800 + n % 400);
    p.append(zeile, l);
  }
  return p;
}

const QString& ProgrammDatei100MB() {
  static QTemporaryDir ordner;
  static const QString name = [] {
    const QString n = ordner.filePath("gross.nc");
    QFile f(n);
    if (f.open(QIODevice::WriteOnly)) f.write(NcProgramm(100 << 20));
    return n;
  }();
  return name;
}

} // namespace

static void BM_TeileInZeilen(benchmark::State& state) {
  const QString text = QString::fromLatin1(NcProgramm(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(TeileInZeilen(text, false));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_TeileInZeilen)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

static void BM_ExpandControlCharacter(benchmark::State& state) {
  QString zeile = QStringLiteral("N10 G01 X12.500 Y-3.250 F800");
  zeile += QChar(13);
  zeile = zeile.repeated(8);
  for (auto _ : state) {
    QString s = zeile;
    benchmark::DoNotOptimize(ExpandControlCharacter(s));
  }
  state.SetBytesProcessed(state.iterations() * zeile.size());
}
BENCHMARK(BM_ExpandControlCharacter);

// Opening a 100 MB program in the editor: reading, splitting, filling the document.
static void BM_Editor100MBOeffnen(benchmark::State& state) {
  const QString datei = ProgrammDatei100MB();
  for (auto _ : state) {
    TSynEdit e;
    e.LoadFromFile(datei);
    benchmark::DoNotOptimize(e.Lines().Count());
    state.counters["Zeilen"] = e.Lines().Count();
  }
  state.SetBytesProcessed(state.iterations() * (100 << 20));
}
BENCHMARK(BM_Editor100MBOeffnen)->Iterations(1)->Unit(benchmark::kMillisecond);

// Styling all of it with the CNC highlighter, as when the view jumps to the end.
static void BM_Editor100MBFaerben(benchmark::State& state) {
  TSynEdit e;
  e.LoadFromFile(ProgrammDatei100MB());
  TSynCNCSyn cnc;
  e.SetHighlighter(&cnc);
  for (auto _ : state) {
    e.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0UL, 0L);
    e.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    state.counters["Stile"] = cnc.AnzahlStile();
  }
  state.SetBytesProcessed(state.iterations() * (100 << 20));
}
BENCHMARK(BM_Editor100MBFaerben)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_Editor100MBSpeichern(benchmark::State& state) {
  TSynEdit e;
  e.LoadFromFile(ProgrammDatei100MB());
  QTemporaryDir ordner;
  for (auto _ : state) benchmark::DoNotOptimize(e.SaveToFile(ordner.filePath("neu.nc")));
  state.SetBytesProcessed(state.iterations() * (100 << 20));
}
BENCHMARK(BM_Editor100MBSpeichern)->Iterations(1)->Unit(benchmark::kMillisecond);
