// The Kermit engine's send path: filling and quoting data packets against a
// peer that acknowledges at once (the engine's own cost, which must grow
// linearly), and a 1 MB file to C-Kermit over a socat pseudo-terminal pair.
#include "platform/Cp1252.h"
#include "port/CommPortDriver.h"
#include "port/KermitPaket.h"
#include "tests/port/KermitGegenstelle.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QByteArray Daten(qsizetype groesse) {
  QByteArray d(groesse, Qt::Uninitialized);
  for (qsizetype i = 0; i < groesse; ++i) d[i] = char(i * 13 + i / 4096);
  return d;
}

// A peer that answers each packet with Y at once.
QByteArray Quittung(const QString& paket) {
  const char16_t seq = paket.size() > 2 ? paket[2].unicode() : u' ';
  const bool init = paket.size() > 3 && paket[3] == u'S';
  std::vector<char16_t> p = {1, 0, seq, u'Y'};
  if (init)
    for (QChar c : QStringLiteral("z' @-#Y1~")) p.push_back(c.unicode());
  p[1] = kermit::tochar(int(p.size()) - 2 + 1);
  char16_t pruef[1];
  kermit::pruefzeichen(1, p.data() + 1, int(p.size()) - 1, pruef);
  p.push_back(pruef[0]);
  p.push_back(13);
  QByteArray b;
  for (char16_t c : p) b.append(char(c));
  return b;
}

void BM_KermitSendenMotor(benchmark::State& state) {
  const QByteArray datei = Daten(state.range(0));
  TCommPortDriver d;
  d.SetPollingDelay(65535);
  d.SetSchnittstType(stTCPIP);
  d.SetProtokollMode(pkmKermit);
  d.OnTCPIPIfConnected = [] { return true; };
  d.OnTCPIPSendeString = [&d](const QString& s) {
    d.TCPIPReadFileInBufferString += Quittung(s);
    return int(s.size());
  };
  d.ConnectTCPIP();
  for (auto _ : state)
    if (!KermitSende(d, QStringLiteral("BENCH.BIN"), datei).isEmpty()) state.SkipWithError("Senden fehlgeschlagen");
  state.SetBytesProcessed(state.iterations() * datei.size());
  state.SetComplexityN(datei.size());
}
BENCHMARK(BM_KermitSendenMotor)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_KermitAnCKermit(benchmark::State& state) {
  QTemporaryDir dir;
  KermitLeitung leitung;
  if (!leitung.starte(dir.path())) {
    state.SkipWithError("socat fehlt");
    return;
  }
  const QByteArray datei = Daten(1 << 20);
  TCommPortDriver d;
  d.SetPortName(leitung.seiteA());
  d.SetProtokollMode(pkmKermit);
  d.SetPollingDelay(5);
  if (!d.Connect()) {
    state.SkipWithError("Leitung nicht offen");
    return;
  }
  for (auto _ : state) {
    // A receiving C-Kermit empties its input when it starts; its first
    // negative acknowledgement (after 1 s) brings our send-init again.
    KermitPeer kermit = KermitPeer::cKermit(leitung.seiteB(), dir.path(), QStringLiteral("receive"),
                                            QStringLiteral("set send timeout 1 fixed"));
    const QString fehler =
        kermit.laeuft() ? KermitSende(d, QStringLiteral("BENCH.BIN"), datei) : QStringLiteral("kermit fehlt");
    if (!fehler.isEmpty()) state.SkipWithError(fehler.toLocal8Bit().constData());
    kermit.endet(30000);
  }
  state.SetBytesProcessed(state.iterations() * datei.size());
  d.Disconnect();
}
BENCHMARK(BM_KermitAnCKermit)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
