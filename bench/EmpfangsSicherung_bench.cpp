// Saving a reception of many programs must stay linear in the data: 10 MB in
// 2000 programs well under a second, plus the file writes.
#include "transfer/EmpfangsSicherung.h"

#include "Paarweise.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <time.h>

namespace {

struct StilleSenke final : TSicherungsSenke {
  QString status, ergebnis;
  void Nachrichten() override {}
  void SetzeSanduhr(bool) override {}
  void SetzeEmpfangsStatus(const QString& t) override { status = t; }
  QString EmpfangsStatus() const override { return status; }
  void SetzeEmpfangsErgebnis(const QString& t, int) override { ergebnis = t; }
  QString EmpfangsErgebnis() const override { return ergebnis; }
  void SetzeMehrfachInfo(const QString&) override {}
  void SetzeBakInfo(const QString&) override {}
  void ZeigeDaten(const QString&) override {}
  void LeereDaten() override {}
  void ZeigeInfoLabelMultiTaskStatus(int, const QString&) override {}
  void FehlerProdo(const QString&, const QString&) override {}
  void LogfileEmpfangen(const QString&) override {}
  QString WandleHEXimStriNachStrimitSteuerzeichen(const QString& s) override { return s; }
  void Gesichert(const QString&) override {}
  void HandSichernAuto(const QString&, const QString&) override {}
  void Pause(int) override {}
};

QString Empfang(int programme, qsizetype laenge) {
  QString s;
  const QString zeile = QStringLiteral("N100 G01 X123.456 Y-78.9 Z0.5 F1200\r\n");
  for (int i = 0; i < programme; ++i) {
    s += QStringLiteral("%_N_TEIL%1_MPF\r\n").arg(i);
    while (s.size() < (i + 1) * laenge) s += zeile;
    s += QStringLiteral("M30\r\n");
  }
  return s;
}

void BM_MehrfachSichern(benchmark::State& state) {
  const int programme = int(state.range(0));
  const QString daten = Empfang(programme, (10 << 20) / programme);
  QTemporaryDir dir;
  SicherungsEinstellungen e;
  e.DatenPfadS = dir.path();
  e.MehrfacherkennungProgrammEnde = QStringLiteral("M30");
  StilleSenke s;
  for (auto _ : state) {
    QString d = daten;
    EmpfangsDaten ed{d};
    ed.EmpfDatenLaenge = int(d.size());
    EmpfDatenMehrfacherkennungSichern(s, e, ed);
  }
  state.SetBytesProcessed(state.iterations() * daten.size());
}
BENCHMARK(BM_MehrfachSichern)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

// 2000 programs into a folder that already holds 100k files, against the
// same writes alone, in alternated pairs (range(2) of them); the files of each
// side go again before the next. "ms_pro_programm" is what saving adds to
// each write (wall), "cpu_ms_pro_programm" the same in processor time: the
// median of the pairs, with its range.
void BM_SichernInVollenOrdner(benchmark::State& state) {
  const int programme = int(state.range(0));
  const QString daten = Empfang(programme, (10 << 20) / programme);
  QTemporaryDir dir;
  for (int i = 0; i < state.range(1); ++i) {
    QFile f(dir.filePath(QStringLiteral("ALT%1.MPF").arg(i)));
    f.open(QIODevice::WriteOnly);
  }
  SicherungsEinstellungen e;
  e.DatenPfadS = dir.path();
  e.MehrfacherkennungProgrammEnde = QStringLiteral("M30");
  StilleSenke s;
  auto aufraeumen = [&] {
    for (const QString& n : QDir(dir.path()).entryList(QDir::Files))
      if (!n.startsWith(QLatin1String("ALT"))) QFile::remove(dir.filePath(n));
  };
  // Processor milliseconds of this process so far: on a machine whose disk
  // is busy with others the fair measure of what saving adds.
  auto cpuMs = [] {
    timespec z{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &z);
    return z.tv_sec * 1e3 + z.tv_nsec / 1e6;
  };
  std::vector<double> refCpu, eigenCpu;
  // The reference: each program's bytes written to a new file of the folder.
  const qsizetype stueck = daten.size() / programme;
  auto referenz = [&] {
    QElapsedTimer t;
    t.start();
    const double cpu = cpuMs();
    for (int i = 0; i < programme; ++i) {
      QSaveFile f(dir.filePath(QStringLiteral("REF%1.MPF").arg(i)));
      f.open(QIODevice::WriteOnly);
      f.write(daten.mid(i * stueck, stueck).toLatin1());
      f.commit();
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    refCpu.push_back(cpuMs() - cpu);
    aufraeumen();
    return ms;
  };
  auto sichern = [&] {
    QString d = daten;
    EmpfangsDaten ed{d};
    ed.EmpfDatenLaenge = int(d.size());
    QElapsedTimer t;
    t.start();
    const double cpu = cpuMs();
    EmpfDatenMehrfacherkennungSichern(s, e, ed);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    eigenCpu.push_back(cpuMs() - cpu);
    aufraeumen();
    return ms;
  };
  std::vector<double> ref, eigen, zuschlag;
  for (auto _ : state)
    for (int i = 0; i < state.range(2); ++i) {
      ref.push_back(referenz());
      eigen.push_back(sichern());
      zuschlag.push_back((eigen.back() - ref.back()) / programme);
    }
  state.counters["ms_gesamt"] = median(eigen);
  state.counters["ms_schreiben"] = median(ref);
  state.counters["ms_pro_programm"] = median(zuschlag);
  state.counters["ms_pro_programm_min"] = *std::min_element(zuschlag.begin(), zuschlag.end());
  state.counters["ms_pro_programm_max"] = *std::max_element(zuschlag.begin(), zuschlag.end());
  std::vector<double> cpuZuschlag;
  for (size_t i = 0; i < eigenCpu.size() && i < refCpu.size(); ++i)
    cpuZuschlag.push_back((eigenCpu[i] - refCpu[i]) / programme);
  if (cpuZuschlag.empty()) return;
  state.counters["cpu_ms_pro_programm"] = median(cpuZuschlag);
  state.counters["cpu_ms_pro_programm_min"] = *std::min_element(cpuZuschlag.begin(), cpuZuschlag.end());
  state.counters["cpu_ms_pro_programm_max"] = *std::max_element(cpuZuschlag.begin(), cpuZuschlag.end());
}
BENCHMARK(BM_SichernInVollenOrdner)->Args({2000, 100000, 5})->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
