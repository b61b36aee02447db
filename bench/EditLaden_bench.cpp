// Opening and saving in the edit tab run over the whole program: a 100 MB
// program must open and save in seconds, so each pass is linear in its size.
#include "editor/EditLaden.h"

#include <QBuffer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr qsizetype kZehnMB = 10 << 20;

QString programm(qsizetype laenge) {
  QString s;
  s.reserve(laenge);
  const QString zeile = QStringLiteral("N100 G01 X123.456 Y-78.9 Z0.5 F1200 ; Kontur\t\x01\r\n");
  while (s.size() < laenge) s += zeile;
  s.truncate(laenge);
  return s;
}

void Laden(benchmark::State& state) {
  const QString text = programm(kZehnMB);
  LadeFormat f;
  for (auto _ : state) {
    int typ = 0;
    QString ende;
    benchmark::DoNotOptimize(DatenFormatiereInZeilenendeCRLF(text, false, typ, ende, f));
  }
  state.SetBytesProcessed(state.iterations() * kZehnMB);
}
BENCHMARK(Laden)->Unit(benchmark::kMillisecond);

// The file's bytes into the document's form a piece at a time, as the edit tab
// reads a program: an NC program (plain ASCII lines) and the program above.
void DateiInsDokument(benchmark::State& state) {
  QByteArray bytes;
  if (state.range(0) == 0) {
    char zeile[96];
    for (int n = 1; bytes.size() < kZehnMB; ++n)
      bytes.append(zeile, std::snprintf(zeile, sizeof zeile, "N%d G01 X%.3f Y-%.3f F%d\r\n", n, n * 0.125, n * 0.05, 800 + n % 400));
  } else {
    bytes = programm(kZehnMB).toLatin1();
  }
  QBuffer datei(&bytes);
  datei.open(QIODevice::ReadOnly);
  for (auto _ : state) {
    TEditorDateiLeser leser(datei, QStringLiteral("\r\n"));
    QString ende;
    leser.Erkenne(ende);
    qsizetype n = 0;
    leser.Liefere([&n](QByteArrayView v) { n += v.size(); });
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(DateiInsDokument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void Sichern(benchmark::State& state) {
  LadeFormat f;
  int typ = 0;
  QString ende;
  const QStringList zeilen =
      EditorText(DatenFormatiereInZeilenendeCRLF(programm(kZehnMB), false, typ, ende, f)).split(QStringLiteral("\r\n"));
  for (auto _ : state) benchmark::DoNotOptimize(DatenFormatiereCRLFInZeilenende(zeilen, ende, -1, f, {}));
  state.SetBytesProcessed(state.iterations() * kZehnMB);
}
BENCHMARK(Sichern)->Unit(benchmark::kMillisecond);

} // namespace
