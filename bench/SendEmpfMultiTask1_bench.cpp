// Eight background channels receive a 10 MB program each at the same time,
// over pseudo-terminals, all in the one GUI thread. Reports the total rate
// and whether every byte arrived in every saved file.
#include "KanalBench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <atomic>
#include <benchmark/benchmark.h>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace {

constexpr int kKanaele = 8;
// Writes the whole block to a non-blocking descriptor, at most 65536 bytes a call. A short write
// advances pos by what was taken, and the rest follows in the next round. The function returns
// only when every byte is written.
void schreibe(int fd, const QByteArray& daten) {
  qsizetype pos = 0;
  while (pos < daten.size()) {
    const ssize_t n = ::write(fd, daten.constData() + pos, size_t(qMin<qsizetype>(daten.size() - pos, 65536)));
    if (n > 0) {
      pos += n;
    } else {
      // With no room in the terminal, the thread sleeps until there is some, at most 10 ms,
      // instead of spinning.
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 10);
    }
  }
}

} // namespace

static void BM_AchtKanaeleEmpfangen(benchmark::State& state) {
  KanalBenchUmgebung umgebung;
  // Both ends stay open until the channels are closed. The name is the slave's path, which the
  // channel gets as its COM-Port.
  struct Leitung {
    int master = -1, slave = -1;
    QString name;
  };
  std::vector<Leitung> leitungen(kKanaele);
  std::vector<std::unique_ptr<TSendEmpfMultiTask1>> kanaele;
  std::vector<QByteArray> daten;
  for (int i = 0; i < kKanaele; ++i) {
    char name[256] = {};
    if (openpty(&leitungen[i].master, &leitungen[i].slave, name, nullptr, nullptr) != 0) {
      state.SkipWithError("kein Pseudo-Terminal");
      return;
    }
    ::fcntl(leitungen[i].master, F_SETFL, ::fcntl(leitungen[i].master, F_GETFL) | O_NONBLOCK);
    auto k = umgebung.verbundenerKanal(
        i + 1, QStringLiteral("[Schnittstelle]\r\nCOM-Port=%1\r\nBaud-Rate=256000\r\nHardware-Flu\u00df=0\r\n"
                              "Software-Flu\u00df=0\r\nLese-Buffer=65536\r\nLS-Verz\u00f6gerung=1\r\n"
                              "[Sonstiges]\r\nDatenPfad-S=Empf%2\r\nDatenEXT=.NC\r\n"
                              "EmpfangAbschlusszeichen=$03\r\nAutoEmpfangsEnde=60\r\n")
                   .arg(QString::fromLocal8Bit(name))
                   .arg(i + 1));
    if (!k) {
      state.SkipWithError("Kanal nicht verbunden");
      return;
    }
    kanaele.push_back(std::move(k));
    daten.push_back(programm(i + 1) + "\x03");
  }
  bool vollstaendig = true;
  double sekunden = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    std::vector<std::thread> schreiber;
    // The writers need threads of their own: a terminal takes more only after the channel has
    // read, and the channels read in the GUI thread, which runs the event loop below. std::cref
    // spares each thread a copy of its program, so daten must stay unchanged until the join.
    for (int i = 0; i < kKanaele; ++i) schreiber.emplace_back(schreibe, leitungen[i].master, std::cref(daten[i]));
    auto fertig = [&] {
      for (int i = 0; i < kKanaele; ++i)
        if (QFileInfo(umgebung.datei(i + 1)).size() != kGroesse) return false;
      return true;
    };
    while (!fertig() && t.elapsed() < 600000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Taken before the join, so the time ends when the last file has its full size or the limit
    // has passed.
    sekunden = t.elapsed() / 1000.0;
    // A std::thread that is still joinable when destroyed ends the process, so each is joined
    // before the vector goes.
    for (std::thread& s : schreiber) s.join();
  }
  for (int i = 0; i < kKanaele; ++i) {
    // The wait looked only at sizes; this compares the contents, without the closing ETX.
    QFile f(umgebung.datei(i + 1));
    vollstaendig = vollstaendig && f.open(QIODevice::ReadOnly) && f.readAll() == daten[i].chopped(1);
  }
  for (auto& k : kanaele) k->FormClose();
  for (Leitung& l : leitungen) {
    ::close(l.master);
    ::close(l.slave);
  }
  // Total over all channels: 80 MB in 16 s give 5.
  state.counters["MB_pro_s_gesamt"] = benchmark::Counter(kKanaele * double(kGroesse) / (1 << 20) / qMax(sekunden, 0.001));
  state.counters["vollstaendig"] = vollstaendig ? 1 : 0;
  state.counters["fehler"] = double(umgebung.wirt.fehlerLog.size());
  if (!vollstaendig) state.SkipWithError("Daten verloren oder verfaelscht");
}
BENCHMARK(BM_AchtKanaeleEmpfangen)->Unit(benchmark::kSecond)->Iterations(1);
