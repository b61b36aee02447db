// The preview must stay linear in the file: a 200 MiB text loads in one read,
// a 1 GiB file loads into the hex view and is searched through once, and a
// copy of 300000 hex rows fills one pre-sized buffer.
#include "docmanager/HexPuffer.h"
#include "docmanager/VorschauText.h"
#include "editor/SynEdit.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString Datei(QTemporaryDir& dir, qint64 groesse, char fuell) {
  const QString pfad = dir.filePath(QString("d%1.bin").arg(groesse));
  QFile f(pfad);
  f.open(QIODevice::WriteOnly);
  QByteArray block(1 << 20, fuell);
  for (int i = 99; i < block.size(); i += 100) block[i] = '\n';
  for (qint64 n = 0; n < groesse; n += block.size()) f.write(block.constData(), qMin<qint64>(block.size(), groesse - n));
  return pfad;
}

void TextLaden200MiB(benchmark::State& state) {
  QTemporaryDir dir;
  const QString pfad = Datei(dir, qint64(200) << 20, 'a');
  TVorschauText text;
  for (auto _ : state) benchmark::DoNotOptimize(text.LadeTextvonDateiInSynMemo(pfad));
  state.SetBytesProcessed(state.iterations() * (qint64(200) << 20));
}
BENCHMARK(TextLaden200MiB)->Unit(benchmark::kMillisecond)->Iterations(1);

void HexLadenUndSuchen1GiB(benchmark::State& state) {
  QTemporaryDir dir;
  const QString pfad = Datei(dir, qint64(1) << 30, 'x');
  THexPuffer puffer;
  for (auto _ : state) {
    puffer.LadeDateiInBuffer(pfad);
    benchmark::DoNotOptimize(puffer.Suche("nicht da", 0, false, false));
  }
  state.SetBytesProcessed(state.iterations() * (qint64(1) << 30));
}
BENCHMARK(HexLadenUndSuchen1GiB)->Unit(benchmark::kMillisecond)->Iterations(1);

void ZeilenKopieren300000(benchmark::State& state) {
  THexPuffer puffer;
  puffer.SetzeBytes(QByteArray(300000 * 16, 'z'));
  QList<int> zeilen;
  for (int z = 0; z < 300000; ++z) zeilen << z;
  for (auto _ : state) benchmark::DoNotOptimize(puffer.ZeilenKopieren(zeilen, THexPuffer::AnsichtZeile));
}
BENCHMARK(ZeilenKopieren300000)->Unit(benchmark::kMillisecond);

}  // namespace
