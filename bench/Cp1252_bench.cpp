// Converting whole buffers between bytes and text is on every transfer path.
#include "platform/Cp1252.h"

#include <benchmark/benchmark.h>

static void BM_Decode(benchmark::State& state) {
  QByteArray daten(state.range(0), 'G');
  for (qsizetype i = 0; i < daten.size(); i += 7) daten[i] = char(0x80 + i % 32);
  for (auto _ : state) benchmark::DoNotOptimize(cp1252::decode(daten));
  state.SetBytesProcessed(state.iterations() * daten.size());
}
BENCHMARK(BM_Decode)->Arg(1 << 20)->Arg(16 << 20);

static void BM_Encode(benchmark::State& state) {
  const QString text(state.range(0), QChar(0x20AC));
  for (auto _ : state) benchmark::DoNotOptimize(cp1252::encode(text));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Encode)->Arg(1 << 20)->Arg(16 << 20);

// Binary data as the send path turns it into line bytes: the code page's
// ranges mixed at random.
static void BM_LeitungsBytesZufall(benchmark::State& state) {
  QByteArray daten(state.range(0), Qt::Uninitialized);
  quint32 x = 2463534242u;
  for (char& c : daten) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    c = char(x);
  }
  const QString text = cp1252::decode(daten);
  for (auto _ : state) benchmark::DoNotOptimize(cp1252::alsLeitungsBytes(text));
  state.SetBytesProcessed(state.iterations() * daten.size());
}
BENCHMARK(BM_LeitungsBytesZufall)->Arg(1 << 20)->Arg(16 << 20);

// NC text, ASCII but for a comment now and then.
static void BM_LeitungsBytesText(benchmark::State& state) {
  QString text;
  for (int n = 1; text.size() < state.range(0); ++n)
    text += QStringLiteral("N%1 G01 X12.345 Y-3.2 F500%2\r\n").arg(n).arg(n % 50 ? QString() : QStringLiteral(" (äußere Kontur)"));
  text.truncate(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(cp1252::alsLeitungsBytes(text));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_LeitungsBytesText)->Arg(1 << 20)->Arg(16 << 20);
