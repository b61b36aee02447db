// The Kermit engine's send path: filling and quoting data packets against a
// peer that acknowledges at once (the engine's own cost, which must grow
// linearly), and a 1 MB file to C-Kermit over a socat pseudo-terminal pair.
#include "platform/Cp1252.h"
#include "port/CommPortDriver.h"
#include "port/KermitPaket.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

QByteArray Daten(qsizetype groesse) {
  QByteArray d(groesse, Qt::Uninitialized);
  for (qsizetype i = 0; i < groesse; ++i) d[i] = char(i * 13 + i / 4096);
  return d;
}

QString Sende(TCommPortDriver& d, const QByteArray& datei) {
  d.ResetKermit();
  d.FProtokollSendDateiname = QStringLiteral("BENCH.BIN");
  for (char c : datei)
    if (!d.SendChar(QChar(cp1252::zeichen(quint8(c))))) return d.FKermitSendError;
  d.FKermitSendDateiende = d.FKermitSendUebertragungsEnde = true;
  while (!d.FKermitSendUebertragungsendeFinished && d.FKermitSendError.isEmpty()) {
    QCoreApplication::processEvents();
    d.HandleKermitSend();
  }
  return d.FKermitSendError;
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
    if (!Sende(d, datei).isEmpty()) state.SkipWithError("Senden fehlgeschlagen");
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
  const QString a = dir.filePath(QStringLiteral("kA"));
  const QString b = dir.filePath(QStringLiteral("kB"));
  QProcess socat;
  socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + a,
                                        QStringLiteral("pty,raw,echo=0,link=") + b});
  QElapsedTimer t;
  t.start();
  while (!(QFileInfo::exists(a) && QFileInfo::exists(b)) && t.elapsed() < 5000) QThread::msleep(10);
  if (!QFileInfo::exists(b)) {
    state.SkipWithError("socat fehlt");
    return;
  }
  const QByteArray datei = Daten(1 << 20);
  TCommPortDriver d;
  d.SetPortName(a);
  d.SetProtokollMode(pkmKermit);
  d.SetPollingDelay(5);
  if (!d.Connect()) {
    state.SkipWithError("Leitung nicht offen");
    return;
  }
  for (auto _ : state) {
    // A receiving C-Kermit empties its input when it starts; its first
    // negative acknowledgement (after 1 s) brings our send-init again.
    QProcess kermit;
    kermit.setWorkingDirectory(dir.path());
    kermit.start(QStringLiteral("kermit"),
                 {QStringLiteral("-Y"), QStringLiteral("-C"),
                  QStringLiteral("set line %1, set exit hangup off, set carrier-watch off, set flow none, "
                                 "set parity none, set file type binary, set protocol kermit {} {} {}, "
                                 "set block-check 1, set window-size 1, set send packet-length 90, "
                                 "set receive packet-length 90, set file names literal, "
                                 "set file collision overwrite, set send timeout 1 fixed, receive, exit")
                      .arg(b)});
    const QString fehler = kermit.waitForStarted(5000) ? Sende(d, datei) : QStringLiteral("kermit fehlt");
    if (!fehler.isEmpty()) state.SkipWithError(fehler.toLocal8Bit().constData());
    kermit.waitForFinished(30000);
  }
  state.SetBytesProcessed(state.iterations() * datei.size());
  d.Disconnect();
  socat.terminate();
  socat.waitForFinished(5000);
}
BENCHMARK(BM_KermitAnCKermit)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
