// The block protocol over the TCP/IP path with a machine that answers at once:
// sending a program line by line through SendChar, and receiving one through
// the poll timer. The cost must grow linearly with the program.
#include "port/CommPortDriver.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr char16_t kStx = 2;
constexpr char16_t kAck = 6;
constexpr char16_t kEtb = 23;

QString Programm(qsizetype groesse) {
  QString p;
  p.reserve(groesse + 64);
  for (int n = 10; p.size() < groesse; n += 10) p += QStringLiteral("N%1 G01 X12.345 Y-67.89 F500\r\n").arg(n);
  return p;
}

QString Telegramm(const QString& zeile) {
  QString t = QChar(kStx) + zeile + QChar(kEtb);
  char16_t bcc = 0;
  for (QChar c : t) bcc ^= char16_t(c.unicode() & 0xFF);
  return t + QChar(bcc);
}

void Verbinde(TCommPortDriver& d) {
  d.SetSchnittstType(stTCPIP);
  d.SetProtokollMode(pkmBLOCK_H);
  d.SetPollingDelay(65535);  // ticks come from the loop
  d.OnTCPIPIfConnected = [] { return true; };
  d.ConnectTCPIP();
}

void BM_BLOCKProgrammSenden(benchmark::State& state) {
  const QString programm = Programm(state.range(0));
  TCommPortDriver d;
  Verbinde(d);
  qint64 telegramme = 0;
  d.OnTCPIPSendeString = [&](const QString& s) {
    if (s.size() > 1) {  // a telegram: the machine acknowledges it
      ++telegramme;
      d.TCPIPReadFileInBufferString += QString(QChar(kAck));
    }
    return int(s.size());
  };
  for (auto _ : state) {
    d.LSV2BlockRecord.LSV2DateiSendPhase = ldInitphase;
    bool ok = d.SendChar(QChar(0));
    for (qsizetype i = 0; ok && i < programm.size(); ++i) ok = d.SendChar(programm.at(i));
    d.LSV2BlockRecord.LSV2DateiSendPhase = ldDateiendephase;
    if (!ok || !d.SendChar(QChar(0))) state.SkipWithError("Senden fehlgeschlagen");
  }
  benchmark::DoNotOptimize(telegramme);
  state.SetBytesProcessed(state.iterations() * programm.size());
  state.SetComplexityN(programm.size());
}
BENCHMARK(BM_BLOCKProgrammSenden)
    ->Arg(256 << 10)
    ->Arg(512 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_BLOCKProgrammEmpfangen(benchmark::State& state) {
  const QStringList zeilen = Programm(state.range(0)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  QStringList telegramme;
  for (const QString& z : zeilen) telegramme << Telegramm(z);
  telegramme << QString(QChar(char16_t(3)));  // ETX: the program ends, no wait for more
  TCommPortDriver d;
  Verbinde(d);
  qsizetype naechstes = 0;
  qint64 empfangen = 0;
  // The machine sends the next line once the previous one is acknowledged.
  d.OnTCPIPSendeString = [&](const QString& s) {
    if (s == QString(QChar(kAck)) && naechstes < telegramme.size())
      d.TCPIPReadFileInBufferString += telegramme.at(naechstes++);
    return int(s.size());
  };
  d.OnReceiveData = [&](TCommPortDriver*, const char16_t*, quint32 n, quint32) { empfangen += n; };
  for (auto _ : state) {
    naechstes = 1;
    d.TCPIPReadFileInBufferString += telegramme.at(0);
    while (naechstes < telegramme.size() || !d.TCPIPReadFileInBufferString.isEmpty()) d.TimerWndProc();
  }
  benchmark::DoNotOptimize(empfangen);
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BLOCKProgrammEmpfangen)
    ->Arg(256 << 10)
    ->Arg(512 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
