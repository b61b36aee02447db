// Draining the TCP/IP input buffer through the poll timer: the owner appends
// socket chunks, each tick takes InBufSize characters from the front. The
// cost must grow linearly with the amount buffered.
#include "port/CommPortDriver.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

QByteArray Daten(qsizetype groesse) {
  QByteArray d(groesse, Qt::Uninitialized);
  for (qsizetype i = 0; i < groesse; ++i) d[i] = char(i * 13 + i / 4096);
  return d;
}

void BM_TcpPufferLeeren(benchmark::State& state) {
  const qsizetype groesse = state.range(0);
  const QByteArray daten = Daten(groesse);
  constexpr qsizetype kSegment = 1460;  // one TCP segment per socket event

  TCommPortDriver d;
  d.SetSchnittstType(stTCPIP);
  d.SetPollingDelay(65535);  // ticks come from the loop below
  d.OnTCPIPIfConnected = [] { return true; };
  qint64 empfangen = 0;
  d.OnReceiveData = [&empfangen](TCommPortDriver*, const char16_t*, quint32 n, quint32) { empfangen += n; };
  d.ConnectTCPIP();

  for (auto _ : state) {
    // The whole transfer is buffered before the first tick: the worst case for front removal.
    for (qsizetype i = 0; i < groesse; i += kSegment) d.TCPIPReadFileInBufferString += daten.mid(i, kSegment);
    while (!d.TCPIPReadFileInBufferString.isEmpty()) d.TimerWndProc();
  }
  if (empfangen != groesse * qint64(state.iterations())) state.SkipWithError("Daten verloren");
  state.SetBytesProcessed(state.iterations() * groesse);
  state.SetComplexityN(groesse);
}
BENCHMARK(BM_TcpPufferLeeren)
    ->Arg(1 << 20)
    ->Arg(2 << 20)
    ->Arg(5 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
