// The main window on the network as the user runs it: shown, started with a
// machine's settings file on the command line (its settings, its own connect
// at start), each case against its reference in turn (Paarweise.h).
//
// BM_LSV2Server/<poll ms>/<pairs>, BM_TCPServer/<poll ms>/<pairs>: a machine
// (bench/TCPIPGegenstelle.py, another process) uploads 200 short programs,
// each in a connection of its own: LSV2 login, C_FL, the lines as S_FL and
// T_FD, waiting for each T_OK as a control does; plain TCP the program in one
// write and the close. The reference is a minimal server in Python that
// writes each program as the program does (temporary file, synced, renamed).
// A side's time runs from the machine's start until its last program is on
// disk. Poll interval 200 ms (a new machine's "LS-Verzögerung") and 5 ms.
// Before each side the disk settles (see platteBeruhigen).
// Counters: "Zyklen/s", "ref_Zyklen/s", "cpu_ms_je_Zyklus" (processor time of
// this process, which is the window's). The label names the display: offscreen
// unless QT_QPA_PLATFORM says otherwise; the window on an X server as the user
// sees it (LSV2 manager shown, every paint through the X server):
//   xvfb-run -a -s '-screen 0 1600x1200x24' env QT_QPA_PLATFORM=xcb build/bench/bench_SendEmpfTCPIPFenster
//
// BM_Fenster100MBGegenSocat/<weg>/<zufall>/<pairs>: 100 MB loaded from a file
// and sent by the shown window as a TCP client (default settings, blocks of
// 128) to a station that reads everything: <weg> 0 F4 with the program on the
// send tab, 1 a DNC remote request the station sends (answer delay 0, which
// is 1 s; the file is loaded for the answer). <zufall> 0 NC text, 1 random
// bytes. The reference is `socat -u OPEN:file TCP:...` sending the same file
// to the same kind of station, from its start. "s" runs from F4 or the
// request until the station has every byte; "erst_s" the first byte after
// the request (less the answer delay); "latenz_max_ms" the longest a posted
// event waited in the window (Latenz.h) over all pairs.
//
// BM_Fenster100MBStationLiestNicht: the same remote request for the 100 MB
// NC program from a station that, after the request, reads nothing at all
// (a receive buffer of 4 KB), until the send gives up after its time-out
// ("CTSSendeTimeout" 5 s, error 106.20) and a few seconds more. Memory of
// the whole process (Spitzenspeicher.h): "rss_vorher_mb" resident before the
// request, "spitze_mb" the peak growth over it until the end (and
// "spitze_je_datei" over the file's size), "danach_mb" the growth 3 s after
// the failure with the heap's free pages handed back; "latenz_max_ms" the
// longest a posted event waited over the whole run, "s" the request until
// the answer gave up. The label gives the send's error heading and result line.
//
// BM_FensterSendenUDPGegenTCP/<block>/<pairs>: 5 MB loaded onto the send tab
// and sent with the send button over UDP to a station that reads everything;
// the reference is the same send over a TCP connection. "faktor" is TCP's time
// over UDP's, "angekommen" UDP's share that arrived. A UDP block is one
// datagram of the block length, while TCP writes 64 KB pieces: UDP's goal is
// set against the send loop alone with the same datagrams (bench_TCPIPSenden
// BM_SendenUDP/128, see bench/README.md).
#include "Hauptfenster.h"
#include "Latenz.h"
#include "Paarweise.h"
#include "Socketsenke.h"
#include "Spitzenspeicher.h"

#include "platform/MemIniFile.h"
#include "port/CommPortDriver.h"
#include "port/TCPIPSockets.h"
#include "transfer/EmpfangsEngine.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTabWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <ctime>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kZyklen = 200;
constexpr qint64 kGrenzeMs = 120000;
const QString kEinstellung = QStringLiteral("TCPIP-Last.CNC");
const QString kSkript = QStringLiteral(MILLORA_BENCH_QUELLE "/TCPIPGegenstelle.py");

double prozessorSekunden() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// ext4 without a journal (this machine's root) does not reuse an inode freed
// less than a minute ago, five while its inode block is unwritten: every file
// created scans past all of them, and after thousands of deletions creating a
// file takes 20 times as long. So before each side the disk is synced and the
// case's own deletions (the previous case's folder) lie more than a minute
// back, so that neither side pays for the harness's clean-up.
constexpr auto kInodeFrisch = std::chrono::seconds(61);
constexpr auto kSetzen = std::chrono::seconds(6);
std::chrono::steady_clock::time_point g_geloescht = std::chrono::steady_clock::now() - kInodeFrisch;

// The other side's writeback settles too, as in the driver from outside.
void platteBeruhigen() {
  ::sync();
  std::this_thread::sleep_until(std::max(std::chrono::steady_clock::now() + kSetzen, g_geloescht + kInodeFrisch));
}

// Runs the event loop until the condition holds (a timer wakes it to look) or the bound passes.
template <typename F>
bool warteMitSchleife(qint64 grenzeMs, F bedingung) {
  QTimer wecker;
  wecker.start(5);
  QElapsedTimer t;
  t.start();
  while (!bedingung()) {
    if (t.elapsed() > grenzeMs) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// A machine's settings file in the program folder, as the settings page writes one.
void schreibeEinstellung(const QList<std::tuple<const char*, const char*, QString>>& werte) {
  const QString datei = QString::fromLocal8Bit(qgetenv("MILLORA_HOME")) + u'/' + kEinstellung;
  QFile::remove(datei);
  TMemIniFile ini(datei);
  for (const auto& [abschnitt, schluessel, wert] : werte)
    ini.WriteString(QString::fromUtf8(abschnitt), QString::fromUtf8(schluessel), wert);
  ini.UpdateFile();
}

// The program as the user starts it with that settings file; the start connects.
struct LaufendesFenster : Hauptfenster {
  explicit LaufendesFenster(const QString& ordner) : Hauptfenster(ordner) {
    w->StartVerbindet = true;  // Hauptfenster leaves the port to the benchmark; here the settings connect it
    w->Befehlszeile = {kEinstellung};
    w->show();
    (void)QTest::qWaitForWindowExposed(w.get());
    w->TimerEnterTimer();
    QCoreApplication::processEvents();
  }
  ~LaufendesFenster() { w->TrennenClick(nullptr); }
};

// The machine's uploads against the port; seconds until the last program is in the folder.
double maschine(benchmark::State& state, const char* art, quint16 port, const QString& ordner) {
  QProcess kunde;
  QElapsedTimer t;
  t.start();
  kunde.start(QStringLiteral("/usr/bin/python3"), {kSkript, QStringLiteral("kunde"), QString::fromLatin1(art),
                                          QString::number(port), QString::number(kZyklen), QStringLiteral("P")});
  const QString letzte = ordner + QStringLiteral("/P%1").arg(kZyklen - 1) +
                         (qstrcmp(art, "lsv2") == 0 ? QStringLiteral(".H") : QStringLiteral(".CNC"));
  const bool fertig = warteMitSchleife(kGrenzeMs, [&] {
    return kunde.state() == QProcess::NotRunning && QFile::exists(letzte);
  });
  const double s = double(t.nsecsElapsed()) / 1e9;
  if (!fertig || kunde.exitCode() != 0) {
    kunde.kill();
    kunde.waitForFinished();
    state.SkipWithError(QByteArray("Maschine: " + kunde.readAllStandardError().right(300)).constData());
    return -1;
  }
  return s;
}

void serverLast(benchmark::State& state, const char* art) {
  const int poll = int(state.range(0));
  const bool lsv2 = qstrcmp(art, "lsv2") == 0;
  // Removed after the counters, and its clean-up noted for the next case.
  const auto geloescht = qScopeGuard([] { g_geloescht = std::chrono::steady_clock::now(); });
  QTemporaryDir dir;
  int lauf = 0;
  double cpuEigen = 0;
  const auto referenz = [&]() -> double {
    const QString ordner = dir.filePath(QStringLiteral("ref%1").arg(++lauf));
    QDir().mkpath(ordner);
    QProcess server;
    server.start(QStringLiteral("/usr/bin/python3"), {kSkript, QStringLiteral("server"), QString::fromLatin1(art), ordner});
    if (!server.waitForReadyRead(10000)) return state.SkipWithError("Referenzserver"), -1.0;
    const quint16 port = quint16(server.readLine().trimmed().toUInt());
    platteBeruhigen();
    const double s = maschine(state, art, port, ordner);
    server.kill();
    server.waitForFinished();
    return s;
  };
  const auto eigen = [&]() -> double {
    const QString ordner = dir.filePath(QStringLiteral("eigen%1").arg(++lauf));
    QDir().mkpath(ordner);
    schreibeEinstellung({{"Schnittstelle", "AktSchnittstType", QStringLiteral("1")},
                         {"Schnittstelle", "AktTCPProdokollType", QStringLiteral("1")},
                         {"Schnittstelle", "LokalerHostPort", QStringLiteral("0")},
                         {"Schnittstelle", "LS-Verz\u00f6gerung", QString::number(poll)},
                         {"Protokoll", "ProtokollMode", QString::number(lsv2 ? pkmLSV2_H : pkmNone)},
                         {"Sonstiges", "DatenPfad", ordner},
                         {"Sonstiges", "DatenPfad-S", ordner}});
    LaufendesFenster f(ordner);
    const quint16 port = quint16(f.w->ServerSocket1->LauschPort());
    if (port == 0) return state.SkipWithError("Server lauscht nicht"), -1.0;
    platteBeruhigen();
    const double cpu = prozessorSekunden();
    const double s = maschine(state, art, port, ordner);
    cpuEigen += prozessorSekunden() - cpu;
    return s;
  };
  int paare = 0;
  for (auto _ : state) {
    paarweise(state, int(state.range(1)), 0, referenz, eigen);
    paare += int(state.range(1));
  }
  state.counters.erase("MB/s");
  state.SetLabel(QGuiApplication::platformName().toStdString());
  if (state.counters["s"] > 0) {
    state.counters["Zyklen/s"] = kZyklen / state.counters["s"];
    state.counters["ref_Zyklen/s"] = kZyklen / state.counters["ref_s"];
    state.counters["cpu_ms_je_Zyklus"] = cpuEigen * 1000 / (double(kZyklen) * paare);
  }
}

void BM_LSV2Server(benchmark::State& state) { serverLast(state, "lsv2"); }
void BM_TCPServer(benchmark::State& state) { serverLast(state, "plain"); }
BENCHMARK(BM_LSV2Server)->Args({200, 3})->Args({5, 3})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_TCPServer)->Args({200, 3})->Args({5, 3})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Numbered NC lines, CR LF.
QByteArray programm(qint64 groesse) {
  QByteArray p = "%_N_LAST_MPF\r\n";
  p.reserve(groesse);
  for (int i = 0; p.size() < groesse; ++i) p += "N" + QByteArray::number(i) + " G01 X12.5 Y-3 F200\r\n";
  p.truncate(groesse);
  return p;
}

// The program the station asks for: NC text or random bytes, in the data folder.
void schreibeGrossesProgramm(const QString& datei, qint64 groesse, bool zufall) {
  QByteArray daten;
  if (zufall) {
    daten.resize(groesse);
    quint64 x = 88172645463325252ull;
    for (qint64 i = 0; i < groesse; ++i) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      daten[i] = char(x >> 24);
    }
  } else {
    daten = programm(groesse);
  }
  QFile f(datei);
  f.open(QIODevice::WriteOnly);
  f.write(daten);
}

// A TCP client to the station on the port, answering its DNC remote requests
// from the folder (answer delay 0, which is 1 s); a value in weitere wins.
void schreibeFernClientEinstellung(quint16 port, const QString& ordner,
                                   const QList<std::tuple<const char*, const char*, QString>>& weitere = {}) {
  schreibeEinstellung(QList<std::tuple<const char*, const char*, QString>>{
                          {"Schnittstelle", "AktSchnittstType", QStringLiteral("1")},
                          {"Schnittstelle", "AktTCPProdokollType", QString::number(ptTCPClient)},
                          {"Schnittstelle", "RemoteHostIPName", QStringLiteral("127.0.0.1")},
                          {"Schnittstelle", "RemoteHostPort", QString::number(port)},
                          {"Sonstiges", "DatenPfad", ordner},
                          {"Sonstiges", "DatenPfad-S", ordner},
                          {"Sonstiges", "RemoteSenden", QStringLiteral("1")},
                          {"Sonstiges", "RemoteSendeVerz", QStringLiteral("0")},
                          {"Sonstiges", "EmpfangAbschlusszeichen", QStringLiteral("$03")},
                          {"Sonstiges", "DatenEXTSichern", QStringLiteral(".CNC")}} +
                      weitere);
}
constexpr double kAntwortVerzoegerungS = 1.0;  // RemoteSendeVerz 0

// The station's DNC remote request for GROSS.CNC, ended by ETX.
const QByteArray kFernAnfrage = ";DNC-REMOTEMODUS;\r\n;DNC-DATEIVERZ ;\r\n;DNC-DATEINAME GROSS;\r\n\x03";

void BM_FensterSendenUDPGegenTCP(benchmark::State& state) {
  const qint64 groesse = 5 * kMB;
  const int block = int(state.range(0));
  QTemporaryDir dir;
  const QString datei = dir.filePath(QStringLiteral("LAST.CNC"));
  {
    QFile f(datei);
    f.open(QIODevice::WriteOnly);
    f.write(programm(groesse));
  }
  double angekommen = 1;
  const auto senden = [&](int art) -> double {
    Socketsenke senke(art == ptUDP ? SOCK_DGRAM : SOCK_STREAM);
    senke.starte();
    schreibeEinstellung({{"Schnittstelle", "AktSchnittstType", QStringLiteral("1")},
                         {"Schnittstelle", "AktTCPProdokollType", QString::number(art)},
                         {"Schnittstelle", "RemoteHostIPName", QStringLiteral("127.0.0.1")},
                         {"Schnittstelle", "RemoteHostPort", QString::number(senke.port())},
                         {"Schnittstelle", "LokalerHostPort", QStringLiteral("0")},
                         {"Schnittstelle", "TCPIPSendeBlocklaenge", QString::number(block)},
                         {"Sonstiges", "DatenPfad", dir.path()},
                         {"Sonstiges", "DatenPfad-S", dir.path()}});
    LaufendesFenster f(dir.path());
    if (!warteMitSchleife(10000, [&] { return f.w->IfConnected(); })) return state.SkipWithError("verbinden"), -1.0;
    f.w->DatenLadenZumSenden(datei);
    if (f.w->SendDaten().size() != groesse) return state.SkipWithError("nicht geladen"), -1.0;
    QElapsedTimer t;
    t.start();
    f.w->BitBtn33->click();
    // What is still under way arrives; UDP has no repeat, so what is lost stays lost.
    qint64 zuletzt = -1;
    QElapsedTimer still;
    still.start();
    warteMitSchleife(kGrenzeMs, [&] {
      const qint64 n = senke.gelesen;
      if (n != zuletzt) still.restart();
      zuletzt = n;
      return n >= groesse || still.elapsed() > 1000;
    });
    const double s = double(t.nsecsElapsed()) / 1e9 - (senke.gelesen < groesse ? 1.0 : 0.0);
    if (f.w->DatenSendenFehler) return state.SkipWithError(f.w->EditS3->text().toStdString().c_str()), -1.0;
    if (art == ptUDP) angekommen = std::min(angekommen, double(senke.gelesen) / double(groesse));
    return s;
  };
  for (auto _ : state)
    paarweise(state, int(state.range(1)), groesse, [&] { return senden(ptTCPClient); }, [&] { return senden(ptUDP); });
  state.counters["angekommen"] = angekommen;
}
void BM_Fenster100MBGegenSocat(benchmark::State& state) {
  const qint64 groesse = 100 * kMB;
  const bool remote = state.range(0) == 1;
  const bool zufall = state.range(1) == 1;
  QTemporaryDir dir;
  const QString datei = dir.filePath(QStringLiteral("GROSS.CNC"));
  schreibeGrossesProgramm(datei, groesse, zufall);
  double latenzMax = 0;
  std::vector<double> erste;
  const auto referenz = [&]() -> double {
    Socketsenke senke(SOCK_STREAM);
    senke.starte();
    QElapsedTimer t;
    t.start();
    QProcess socat;
    socat.start(QStringLiteral("socat"), {QStringLiteral("-u"), QStringLiteral("OPEN:") + datei,
                                          QStringLiteral("TCP:127.0.0.1:%1").arg(senke.port())});
    warteMitSchleife(kGrenzeMs, [&] { return senke.gelesen >= groesse; });
    const double s = double(t.nsecsElapsed()) / 1e9;
    socat.waitForFinished();
    if (senke.gelesen != groesse) return state.SkipWithError("socat"), -1.0;
    return s;
  };
  const auto eigen = [&]() -> double {
    Socketsenke senke(SOCK_STREAM);
    senke.starte();
    schreibeFernClientEinstellung(senke.port(), dir.path());
    LaufendesFenster f(dir.path());
    if (!warteMitSchleife(10000, [&] { return f.w->IfConnected() && senke.verbindung >= 0; }))
      return state.SkipWithError("verbinden"), -1.0;
    if (!remote) {
      // F4 sends from the send tab.
      f.w->PageControl1->setCurrentWidget(f.w->TabSheet3);
      f.w->DatenLadenZumSenden(datei);
      if (f.w->SendDaten().size() != groesse) return state.SkipWithError("nicht geladen"), -1.0;
    }
    warteMitSchleife(500, [] { return false; });
    LatenzMesser latenz;
    latenz.Start();
    QElapsedTimer t;
    t.start();
    const qint64 start = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch()).count();
    if (remote) {
      if (::send(senke.verbindung, kFernAnfrage.constData(), size_t(kFernAnfrage.size()), 0) != kFernAnfrage.size())
        return state.SkipWithError("Anfrage"), -1.0;
    } else {
      // As typed: to the control that has the focus.
      QWidget* fokus = QApplication::focusWidget();
      QTest::keyClick(fokus ? fokus : f.w.get(), Qt::Key_F4);
    }
    warteMitSchleife(kGrenzeMs, [&] { return senke.gelesen >= groesse; });
    const double s = double(t.nsecsElapsed()) / 1e9;
    latenz.Ausklingen(200);
    latenzMax = std::max(latenzMax, latenz.MaxMs());
    if (senke.gelesen != groesse || f.w->DatenSendenFehler)
      return state.SkipWithError(QString(QStringLiteral("gelesen ") + QString::number(senke.gelesen) + u' ' + f.w->EditS3->text()).toStdString().c_str()), -1.0;
    erste.push_back(double(senke.erstesNs - start) / 1e9 - (remote ? kAntwortVerzoegerungS : 0));
    return s;
  };
  for (auto _ : state) paarweise(state, int(state.range(2)), groesse, referenz, eigen);
  state.counters["erst_s"] = median(erste);
  state.counters["latenz_max_ms"] = latenzMax;
  state.SetLabel(QGuiApplication::platformName().toStdString());
}
BENCHMARK(BM_Fenster100MBGegenSocat)
    ->ArgsProduct({{0, 1}, {0, 1}, {3}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The station stops reading; the send gives up after this time-out.
constexpr int kSendeTimeoutS = 5;
constexpr int kStationPuffer = 4096;
constexpr int kNachlaufMs = 3000;

// The heading of the newest error log entry whose heading begins so ("Wo  : " + heading + "  (Einstellung: ...)").
QString fehlerKopf(TSendEmpf1& w, const QString& anfang) {
  for (const QString& z : w.FehlerLog().Zeilen())
    if (z.startsWith(QStringLiteral("Wo  : ") + anfang)) return z.mid(6).section(QStringLiteral("  ("), 0, 0);
  return {};
}

void BM_Fenster100MBStationLiestNicht(benchmark::State& state) {
  const qint64 groesse = 100 * kMB;
  QTemporaryDir dir;
  const QString datei = dir.filePath(QStringLiteral("GROSS.CNC"));
  schreibeGrossesProgramm(datei, groesse, false);
  for (auto _ : state) {
    Socketsenke station(SOCK_STREAM);
    station.kleinerEmpfangsPuffer(kStationPuffer);
    station.starte(false);
    schreibeFernClientEinstellung(station.port(), dir.path(),
                                  {{"Sonstiges", "CTSSendeTimeout", QString::number(kSendeTimeoutS)}});
    LaufendesFenster f(dir.path());
    if (!warteMitSchleife(10000, [&] { return f.w->IfConnected() && station.verbindung >= 0; }))
      return state.SkipWithError("verbinden");
    warteMitSchleife(500, [] { return false; });
    spitze::FreienSpeicherAbgeben();
    const spitze::Messung speicher;
    LatenzMesser latenz;
    latenz.Start();
    QElapsedTimer t;
    t.start();
    if (::send(station.verbindung, kFernAnfrage.constData(), size_t(kFernAnfrage.size()), 0) != kFernAnfrage.size())
      return state.SkipWithError("Anfrage");
    // The answer's own report closes it, after the send's error or a failed load.
    const bool beendet = warteMitSchleife(kGrenzeMs, [&] {
      return !f.w->SendeSeiteBelegt() && !fehlerKopf(*f.w, QStringLiteral("Remote-Senden")).isEmpty();
    });
    const double s = double(t.nsecsElapsed()) / 1e9;
    warteMitSchleife(kNachlaufMs, [] { return false; });
    spitze::FreienSpeicherAbgeben();
    const double danach = spitze::StatusMB("VmRSS:") - speicher.VorherMB();
    const double spitzeMB = speicher.ZuwachsMB();
    latenz.Ausklingen(200);
    if (!beendet) return state.SkipWithError("die Antwort endet nicht");
    const QString ende = fehlerKopf(*f.w, QStringLiteral("Fehler (106")) + QStringLiteral(": ") + f.w->EditS3->text();
    // What the window shows of the loaded file: its name and size.
    if (!f.w->Label18->text().contains(QString::number(groesse) + QStringLiteral(" Byte)")) || !f.w->DatenSendenFehler)
      return state.SkipWithError(QString(QStringLiteral("geladen: ") + f.w->Label18->text() + QStringLiteral("; ") + ende)
                                     .toStdString().c_str());
    state.counters["s"] = s;
    state.counters["rss_vorher_mb"] = speicher.VorherMB();
    state.counters["spitze_mb"] = spitzeMB;
    state.counters["spitze_je_datei"] = spitzeMB * kMB / double(groesse);
    state.counters["danach_mb"] = danach;
    state.counters["latenz_max_ms"] = latenz.MaxMs();
    state.SetLabel(QString(QGuiApplication::platformName() + QStringLiteral(", ") + ende).toStdString());
  }
}
BENCHMARK(BM_Fenster100MBStationLiestNicht)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK(BM_FensterSendenUDPGegenTCP)->Args({128, 3})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
