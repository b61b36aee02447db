// Transfers over a socat pseudo-terminal pair at the speed of the line, each
// against its reference in the same run: 100 MB sent by the send loop and
// received by the poll timer against cat / head, Kermit both ways against
// C-Kermit with the same settings. Counters: "s" the program's time,
// "ref_s" the reference's, "faktor" ref_s / s (1.0: as fast as the reference);
// where the program and its reference run in turn several times, the medians.
#include "settings/MaschinenEinstellungen.h"
#include "platform/Cp1252.h"
#include "port/CommPortDriver.h"
#include "tests/port/KermitGegenstelle.h"
#include "StilleSendeSenke.h"
#include "transfer/SendeEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>
#include <benchmark/benchmark.h>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr qint64 kMB = 1 << 20;

QByteArray programm(qint64 groesse) {
  QByteArray p;
  p.reserve(groesse);
  for (int i = 0; p.size() < groesse; ++i) p += "N" + QByteArray::number(i) + " G01 X12.5 Y-3 F200 (\xC4\xD6\xDC\x80)\r\n";
  p.truncate(groesse);
  return p;
}

// The program as a file of the folder, for the peers to send.
QString programmDatei(const QTemporaryDir& dir, const QString& name, const QByteArray& daten) {
  QFile datei(dir.filePath(name));
  datei.open(QIODevice::WriteOnly);
  datei.write(daten);
  return datei.fileName();
}

// Reads n bytes from a device in a thread of its own; the seconds until the last.
class Leser {
public:
  Leser(const QString& geraet, qint64 n) : m_n(n) {
    m_fd = ::open(QFile::encodeName(geraet).constData(), O_RDONLY | O_NOCTTY);
    m_t.start();
    m_thread = std::thread([this] {
      char puffer[65536];
      while (m_gelesen < m_n) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const ssize_t r = ::read(m_fd, puffer, sizeof puffer);
        if (r > 0) m_gelesen += r;
      }
      m_ende = m_t.nsecsElapsed();
    });
  }
  ~Leser() {
    if (m_thread.joinable()) m_thread.join();
    ::close(m_fd);
  }
  double sekunden() {
    m_thread.join();
    return double(m_ende) / 1e9;
  }
  bool fertig() const { return m_gelesen >= m_n; }

private:
  int m_fd = -1;
  qint64 m_n;
  std::atomic<qint64> m_gelesen{0};
  qint64 m_ende = 0;
  QElapsedTimer m_t;
  std::thread m_thread;
};

// Writes the bytes into a device as fast as it takes them, in a thread of its own.
std::thread schreiber(const QString& geraet, const QByteArray& daten) {
  return std::thread([geraet, &daten] {
    const int fd = ::open(QFile::encodeName(geraet).constData(), O_WRONLY | O_NOCTTY);
    qsizetype pos = 0;
    while (pos < daten.size()) {
      const ssize_t n = ::write(fd, daten.constData() + pos, size_t(std::min<qsizetype>(daten.size() - pos, 65536)));
      if (n > 0) pos += n;
    }
    ::close(fd);
  });
}

void ergebnis(benchmark::State& state, double s, double ref, qint64 bytes) {
  state.counters["s"] = s;
  state.counters["ref_s"] = ref;
  state.counters["faktor"] = s > 0 ? ref / s : 0;
  state.counters["MB/s"] = s > 0 ? double(bytes) / kMB / s : 0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The reference and the program in turn, n pairs: the load of a shared
// machine changes within seconds, so each pair compares like with like and
// the medians are reported (faktor the median of the pairs' factors).
// A side returns its seconds, or a negative value after SkipWithError.
void paarweise(benchmark::State& state, int n, qint64 bytes, const std::function<double()>& referenz,
               const std::function<double()>& eigen) {
  std::vector<double> refs, eigene, faktoren;
  for (int i = 0; i < n; ++i) {
    const double ref = referenz();
    const double s = eigen();
    if (ref < 0 || s < 0) return;
    refs.push_back(ref);
    eigene.push_back(s);
    faktoren.push_back(s > 0 ? ref / s : 0);
  }
  ergebnis(state, median(eigene), median(refs), bytes);
  state.counters["faktor"] = median(faktoren);
  state.counters["faktor_min"] = *std::min_element(faktoren.begin(), faktoren.end());
  state.counters["faktor_max"] = *std::max_element(faktoren.begin(), faktoren.end());
}

void BM_Senden(benchmark::State& state) {
  const qint64 groesse = state.range(0) * kMB;
  const QByteArray daten = programm(groesse);
  QTemporaryDir dir;
  const QString datei = programmDatei(dir, QStringLiteral("p.nc"), daten);
  const auto referenz = [&]() -> double {
    KermitLeitung leitung;
    if (!leitung.starte(dir.path())) return state.SkipWithError("socat"), -1.0;
    Leser leser(leitung.seiteB(), groesse);
    QProcess cat;
    cat.setStandardInputFile(datei);
    cat.setStandardOutputFile(leitung.seiteA(), QIODevice::Append);
    cat.start(QStringLiteral("cat"), {});
    cat.waitForFinished(-1);
    return leser.sekunden();
  };
  const auto eigen = [&]() -> double {
    KermitLeitung leitung;
    if (!leitung.starte(dir.path())) return state.SkipWithError("socat"), -1.0;
    TCommPortDriver drv;
    drv.SetPortName(leitung.seiteA());
    drv.SetSwFlow(sfNONE);
    drv.SetHwFlow(hfNONE);
    drv.SetBaudRate(br115200);
    if (!drv.Connect()) return state.SkipWithError("Connect"), -1.0;
    MaschinenVariablen e;
    e.SendBeginnZ.clear();
    e.SendAbschlussZ.clear();
    StilleSenke senke;
    bool aktiv = false, fehler = false;
    TSendeEngine engine(senke, e, drv, aktiv, fehler);
    engine.SendDaten = cp1252::decode(daten);
    Leser leser(leitung.seiteB(), groesse);
    engine.DatenSenden(nullptr);
    const double s = leser.sekunden();
    if (fehler) return state.SkipWithError(senke.ergebnis.toStdString().c_str()), -1.0;
    return s;
  };
  for (auto _ : state) paarweise(state, int(state.range(1)), groesse, referenz, eigen);
}
BENCHMARK(BM_Senden)->Args({100, 3})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_Empfangen(benchmark::State& state) {
  const qint64 groesse = state.range(0) * kMB;
  const QByteArray daten = programm(groesse);
  QTemporaryDir dir;
  int lauf = 0;
  // Each side on a fresh pair: socat stops passing data to an end that was closed once.
  auto neueLeitung = [&](KermitLeitung& l) {
    const QString ordner = dir.filePath(QString::number(++lauf));
    QDir().mkpath(ordner);
    return l.starte(ordner);
  };
  const auto referenz = [&]() -> double {
    // Ended before the program's turn: a socat left running beside it takes a core.
    KermitLeitung leitung;
    if (!neueLeitung(leitung)) return state.SkipWithError("socat"), -1.0;
    // head ends after the count: a reader like cat that knows when to stop.
    QProcess head;
    head.setStandardInputFile(leitung.seiteA());
    head.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    head.start(QStringLiteral("head"), {QStringLiteral("-c"), QString::number(groesse)});
    head.waitForStarted();
    std::thread w = schreiber(leitung.seiteB(), daten);
    head.waitForFinished(-1);
    const double ref = double(t.nsecsElapsed()) / 1e9;
    w.join();
    return ref;
  };
  const auto eigen = [&]() -> double {
    KermitLeitung leitung;
    if (!neueLeitung(leitung)) return state.SkipWithError("socat"), -1.0;
    // The defaults of the machine settings: 2048 characters, a tick every 200 ms.
    TCommPortDriver drv;
    drv.SetPortName(leitung.seiteA());
    drv.SetSwFlow(sfNONE);
    drv.SetHwFlow(hfNONE);
    drv.SetInBufSize(2048);
    drv.SetPollingDelay(200);
    qint64 empfangen = 0;
    QString text;
    drv.OnReceiveData = [&](TCommPortDriver*, const char16_t* p, quint32 n, quint32) {
      text = cp1252::ausLeitungsBytes(p, n);
      empfangen += n;
    };
    if (!drv.Connect()) return state.SkipWithError("Connect"), -1.0;
    QElapsedTimer t;
    t.start();
    std::thread w = schreiber(leitung.seiteB(), daten);
    while (empfangen < groesse) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double s = double(t.nsecsElapsed()) / 1e9;
    w.join();
    return s;
  };
  for (auto _ : state) paarweise(state, int(state.range(1)), groesse, referenz, eigen);
}
BENCHMARK(BM_Empfangen)->Args({100, 3})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The program's text looks like text to C-Kermit, which would then send its
// line ends converted: every side transfers the bytes as they are, and prints
// no progress into the benchmark's pipes.
const QString kBinaer = QStringLiteral("set transfer mode manual, set transfer display none");

// Against the program's sender, C-Kermit sends the packets the program sends:
// it fills a packet to one more than the length its receiver asks for, and by
// default leaves the C1 controls (the program's 0x80) unquoted; so its 20 MB
// took 4% fewer packets.
const QString kWieDasProgrammEmpfaenger = QStringLiteral("set receive packet-length 89");
const QString kWieDasProgrammSender = QStringLiteral("set prefixing all");

// C-Kermit to C-Kermit with the settings the program uses: the reference of both directions.
double kermitReferenz(const QString& ordner, const QString& datei, const QString& empfaengerZusatz = {},
                      const QString& senderZusatz = {}) {
  KermitLeitung leitung;
  if (!leitung.starte(ordner)) return -1;
  const QString ziel = ordner + QStringLiteral("/ref");
  QDir().mkpath(ziel);
  const auto zusatz = [](const QString& z) { return z.isEmpty() ? kBinaer : kBinaer + QStringLiteral(", ") + z; };
  QElapsedTimer t;
  t.start();
  KermitPeer empfang = KermitPeer::cKermit(leitung.seiteA(), ziel, QStringLiteral("receive"), zusatz(empfaengerZusatz));
  KermitPeer senden =
      KermitPeer::cKermit(leitung.seiteB(), ordner, QStringLiteral("send ") + datei, zusatz(senderZusatz));
  senden.warteEnde(600000);
  empfang.warteEnde(600000);
  return double(t.nsecsElapsed()) / 1e9;
}

void BM_KermitSenden(benchmark::State& state) {
  const qint64 groesse = state.range(0) * kMB;
  const QByteArray daten = programm(groesse);
  QTemporaryDir dir;
  programmDatei(dir, QStringLiteral("k.nc"), daten);
  const bool wieDasProgramm = state.range(2) != 0;
  const auto referenz = [&] {
    return wieDasProgramm
               ? kermitReferenz(dir.path(), QStringLiteral("k.nc"), kWieDasProgrammEmpfaenger, kWieDasProgrammSender)
               : kermitReferenz(dir.path(), QStringLiteral("k.nc"));
  };
  const auto eigen = [&]() -> double {
    KermitLeitung leitung;
    if (!leitung.starte(dir.path())) return state.SkipWithError("socat"), -1.0;
    const QString ziel = dir.filePath(QStringLiteral("peer"));
    QDir().mkpath(ziel);
    TCommPortDriver drv;
    drv.SetPortName(leitung.seiteA());
    drv.SetProtokollMode(pkmKermit);
    drv.SetPollingDelay(200);
    if (!drv.Connect()) return state.SkipWithError("Connect"), -1.0;
    KermitPeer empfang = KermitPeer::cKermit(leitung.seiteB(), ziel, QStringLiteral("receive"), kBinaer);
    QTest::qWait(300);
    QElapsedTimer t;
    t.start();
    const QString fehler = KermitSende(drv, QStringLiteral("K.NC"), daten);
    empfang.warteEnde(600000);
    const double s = double(t.nsecsElapsed()) / 1e9;
    if (!fehler.isEmpty()) return state.SkipWithError(fehler.toStdString().c_str()), -1.0;
    return s;
  };
  for (auto _ : state) paarweise(state, int(state.range(1)), groesse, referenz, eigen);
}
// Arguments: MB, pairs, 1 = the reference sends the program's packets (0: C-Kermit's own).
BENCHMARK(BM_KermitSenden)->Args({2, 3, 1})->Args({20, 1, 1})->Args({20, 1, 0})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_KermitEmpfangen(benchmark::State& state) {
  const qint64 groesse = state.range(0) * kMB;
  const QByteArray daten = programm(groesse);
  QTemporaryDir dir;
  programmDatei(dir, QStringLiteral("k.nc"), daten);
  const auto referenz = [&] { return kermitReferenz(dir.path(), QStringLiteral("k.nc")); };
  const auto eigen = [&]() -> double {
    KermitLeitung leitung;
    if (!leitung.starte(dir.path())) return state.SkipWithError("socat"), -1.0;
    TCommPortDriver drv;
    drv.SetPortName(leitung.seiteA());
    drv.SetProtokollMode(pkmKermit);
    drv.SetPollingDelay(quint16(state.range(1)));
    qint64 empfangen = 0;
    bool ende = false;
    drv.OnReceiveData = [&](TCommPortDriver* d, const char16_t*, quint32 n, quint32) {
      empfangen += n;
      if (n == 0 && d->FProtokollUebertragungsEnde) ende = true;
    };
    if (!drv.Connect()) return state.SkipWithError("Connect"), -1.0;
    QElapsedTimer t;
    t.start();
    KermitPeer senden = KermitPeer::cKermit(leitung.seiteB(), dir.path(), QStringLiteral("send k.nc"), kBinaer);
    while (!ende && senden.laeuft()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    senden.warteEnde(600000);
    const double s = double(t.nsecsElapsed()) / 1e9;
    if (empfangen != groesse)
      return state.SkipWithError(("unvollstaendig: " + std::to_string(empfangen) + " von " + std::to_string(groesse)).c_str()), -1.0;
    return s;
  };
  for (auto _ : state) paarweise(state, int(state.range(2)), groesse, referenz, eigen);
}
BENCHMARK(BM_KermitEmpfangen)->Args({2, 200, 3})->Args({20, 200, 1})->Args({20, 5, 1})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
