// LSV2: sending a program block by block through SendChar, receiving file
// telegrams, DLE transparency and the NC checksum fill. Each must grow
// linearly with the program; the file send must not search the whole block
// per character.
#include "common/LSV2Felder.h"
#include "platform/Cp1252.h"
#include "port/CommPortDriver.h"
#include "port/LSV2DateiDienst.h"
#include "port/TCPIPSockets.h"
#include "port/TCPIPTransport.h"
#include "Spitzenspeicher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The length goes first, as four bytes with the highest first, and counts only the data, not the
// command. With 200 data bytes it is 00 00 00 C8 and the telegram has 208 bytes; T_OK without data
// has 8.
QByteArray tcpTelegramm(const QByteArray& befehl, const QByteArray& daten) {
  const quint32 n = quint32(daten.size());
  QByteArray t;
  t.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
  return t + befehl + daten;
}

// A program of lines of the given length (without line end), every byte value but NUL, CR and LF.
QString programm(qsizetype groesse, int zeilenLaenge) {
  QByteArray p;
  // Reserves two more bytes per line for CR LF; qMax keeps a line length of 0 from dividing by
  // zero.
  p.reserve(groesse + groesse / qMax(1, zeilenLaenge) * 2);
  int spalte = 0;
  for (qsizetype i = 0; p.size() < groesse; ++i) {
    // i % 255 runs from 0 to 254, so c runs from 1 to 255. CR and LF become X, so line ends stand
    // only where the column count puts them.
    char c = char(1 + i % 255);
    if (c == '\r' || c == '\n') c = 'X';
    p.append(c);
    if (++spalte == zeilenLaenge) {
      p.append("\r\n");
      spalte = 0;
    }
  }
  return cp1252::decode(p);
}

void BM_LSV2DateiSenden(benchmark::State& state) {
  const qsizetype groesse = state.range(0);
  const QString text = programm(groesse, int(state.range(1)));
  const QByteArray ok = tcpTelegramm("T_OK", {});

  TCommPortDriver d;
  d.SetProtokollMode(pkmLSV2_H);
  d.SetSchnittstType(stTCPIP);
  d.SetPollingDelay(65535);
  d.OnTCPIPIfConnected = [] { return true; };
  qint64 gesendet = 0;
  // This callback plays the control without a socket. The command stands at characters 4 to 7,
  // behind the length, and only S_FL is answered. The T_OK is already in the read buffer when the
  // send call returns, so no waiting time enters the measurement.
  d.OnTCPIPSendeString = [&](const QString& s) {
    gesendet += s.size();
    // The control takes each block at once.
    if (s.size() >= 8 && s.mid(4, 4) == u"S_FL") d.TCPIPReadFileInBufferString += ok;
    return int(s.size());
  };
  d.ConnectTCPIP();
  for (auto _ : state) {
    d.LSV2BlockRecord.TelegrammTyp = ltR_Anfrage;  // the control asked: no login, no file command
    if (!LSV2DateiSenden(d, text)) state.SkipWithError(d.FLSV2SendError.toUtf8().constData());
  }
  benchmark::DoNotOptimize(gesendet);
  state.SetBytesProcessed(state.iterations() * text.size());
  state.SetComplexityN(groesse);
}
// Short lines: one telegram per line; long lines: blocks cut at 250 characters.
BENCHMARK(BM_LSV2DateiSenden)
    ->ArgsProduct({{1 << 20, 4 << 20}, {60, 100000}})
    ->Unit(benchmark::kMillisecond);

void BM_LSV2DateiEmpfangen(benchmark::State& state) {
  const qsizetype groesse = state.range(0);
  QByteArray strom;
  constexpr int kBlock = 200;
  // Each telegram carries 199 times N and a closing NUL. For 1 MB that makes 5243 telegrams with
  // 1,048,600 data bytes, slightly more than asked for.
  for (qsizetype i = 0; i < groesse; i += kBlock) strom += tcpTelegramm("S_FL", QByteArray(kBlock - 1, 'N') + '\0');

  TCommPortDriver d;
  d.SetProtokollMode(pkmLSV2_H);
  d.SetSchnittstType(stTCPIP);
  // The receive loop below calls TimerWndProc itself, so the polling rate must not set the pace.
  d.SetPollingDelay(65535);
  d.OnTCPIPIfConnected = [] { return true; };
  d.OnTCPIPSendeString = [](const QString& s) { return int(s.size()); };
  qint64 empfangen = 0;
  d.OnReceiveData = [&](TCommPortDriver*, const char16_t*, quint32 n, quint32) { empfangen += n; };
  d.ConnectTCPIP();
  for (auto _ : state) {
    // The whole stream is put in at once, and the pass ends only when the driver has emptied the
    // buffer. A driver that copied the remainder for each telegram would show up here as more than
    // linear cost.
    d.TCPIPReadFileInBufferString += strom;
    while (!d.TCPIPReadFileInBufferString.isEmpty()) d.TimerWndProc();
  }
  // The sum covers all passes. At 1 MB a pass that delivered only the 199 N of each block,
  // 1,043,357 bytes, would already count as loss.
  if (empfangen < groesse * qint64(state.iterations())) state.SkipWithError("Daten verloren");
  state.SetBytesProcessed(state.iterations() * strom.size());
  state.SetComplexityN(groesse);
}
BENCHMARK(BM_LSV2DateiEmpfangen)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A peer that floods the server with telegrams too long to keep, as fast as
// loopback carries them: the read-ahead stays bounded, so the peak memory must
// not grow with the flood (the goal: below 64 MB for 400 MB).
void BM_LSV2FlutAmServer(benchmark::State& state) {
  const qsizetype groesse = state.range(0);
  // 0xf000 is 61,440 data bytes, 61,448 with length and command. Eighteen of these make up one
  // piece of 1,106,064 bytes, the first multiple above 1 MB.
  const QByteArray gross = tcpTelegramm("C_FL", QByteArray(0xf000, 'x'));
  QByteArray stueck;
  while (stueck.size() < (1 << 20)) stueck += gross;

  TCommPortDriver d;
  d.SetProtokollMode(pkmLSV2_H);
  d.SetSchnittstType(stTCPIP);
  // Unlike in the benchmarks above, the driver polls by itself here, while the event loop below
  // runs.
  d.SetPollingDelay(TCommPortDriver::kPollingDelayMin);
  TServerSocket server;
  server.OnClientConnect = [&](QObject*, TCustomWinSocket*) { d.TCPIPVerbindungBeginnt(); };
  server.OnClientRead = [&](QObject*, TCustomWinSocket* c) { SocketDatenUebergeben(&d, c); };
  // What the socket still holds must reach the driver before it is told that the connection has
  // ended.
  server.OnClientDisconnect = [&](QObject*, TCustomWinSocket* c) {
    SocketDatenUebergeben(&d, c, true);
    d.TCPIPVerbindungEndet();
  };
  d.OnTCPIPIfConnected = [&] { return server.ActiveConnections() > 0; };
  d.OnTCPIPSendeString = [&](const QString& s) {
    // Replies go to the first connection; the pointer is tested because the client may already be
    // gone.
    if (TCustomWinSocket* c = server.Connections(0)) c->SendBuf(cp1252::encode(s));
    return int(s.size());
  };
  // The server must listen before the peer thread asks for its port.
  server.Open();
  d.ConnectTCPIP();
  for (auto _ : state) {
    spitze::FreienSpeicherAbgeben();
    spitze::Messung messung;
    // Written by the peer thread and read by this one, hence atomic.
    std::atomic<bool> fertig = false;
    // The peer needs its own thread because its socket calls block while this thread must run the
    // server's events. The lambda refers to locals of this pass, so the thread has to end before
    // they do.
    std::unique_ptr<QThread> peer(QThread::create([&] {
      QTcpSocket s;
      s.connectToHost(QHostAddress::LocalHost, quint16(server.LauschPort()));
      if (s.waitForConnected(5000))
        for (qsizetype n = 0; n < groesse; n += stueck.size()) {
          s.write(stueck);
          // Waiting until each piece is written keeps the peer's own send buffer to about one
          // piece. Both ends share one process, so a queued flood would otherwise count in the
          // measured peak.
          while (s.bytesToWrite() > 0 && s.waitForBytesWritten(60000)) {
          }
        }
      s.disconnectFromHost();
      // Qt does not allow waitForDisconnected on a socket that is already unconnected, which it
      // may be right after disconnectFromHost.
      if (s.state() != QAbstractSocket::UnconnectedState) s.waitForDisconnected(60000);
      // Set even when connecting failed, otherwise the loop below would never end.
      fertig = true;
    }));
    peer->start();
    while (!fertig || d.TCPIPAusstehend() > 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The flag is set shortly before the thread function returns, so the thread must still be
    // joined before its object and the captured locals are destroyed.
    peer->wait();
    messung.Melden(state, double(groesse) / (1 << 20));
  }
  d.DisconnectTCPIP();
  server.Close();
  state.SetBytesProcessed(state.iterations() * groesse);
}
// Two sizes, so that the peaks can be compared: with a bounded read-ahead both stay about the
// same.
BENCHMARK(BM_LSV2FlutAmServer)->Arg(64 << 20)->Arg(400 << 20)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DLETransparenz(benchmark::State& state) {
  QByteArray daten(state.range(0), 'a');
  // Every 16th byte is a DLE, so 1 MB holds 65,536 of them. Doubling must lengthen the data to
  // 1,114,112 bytes, and removing the doubles brings it back.
  for (qsizetype i = 0; i < daten.size(); i += 16) daten[i] = char(kLSV2DLE);
  for (auto _ : state) {
    QByteArray t = daten;
    VerdoppleDLE(t);
    EntferneDoppelteDLE(t);
    benchmark::DoNotOptimize(t.data());
  }
  state.SetBytesProcessed(state.iterations() * daten.size());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DLETransparenz)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_FillNcChecksum(benchmark::State& state) {
  // A block has 912 bytes, so 1 MB takes 1150 of them. With that many, a search that started again
  // from the beginning for each block would show as quadratic growth.
  const QByteArray block = "%" + QByteArray(900, 'G') + "\r\n?\r\n0000\r\n";
  QByteArray text;
  while (text.size() < state.range(0)) text += block;
  for (auto _ : state) {
    // Each pass starts again from blocks that still hold 0000.
    QByteArray t = text;
    FillNcChecksum(t);
    benchmark::DoNotOptimize(t.data());
  }
  state.SetBytesProcessed(state.iterations() * text.size());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FillNcChecksum)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace
