// Saving a reception of many programs must stay linear in the data: 10 MB in
// 2000 programs well under a second, plus the file writes.
#include "transfer/EmpfangsSicherung.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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
// same writes alone: "ms_pro_programm" is what saving adds to each write.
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
  // The reference: each program's bytes written to a new file of the folder.
  const qsizetype stueck = daten.size() / programme;
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < programme; ++i) {
    QSaveFile f(dir.filePath(QStringLiteral("REF%1.MPF").arg(i)));
    f.open(QIODevice::WriteOnly);
    f.write(daten.mid(i * stueck, stueck).toLatin1());
    f.commit();
  }
  const double schreiben = double(t.nsecsElapsed()) / 1e6;
  for (auto _ : state) {
    QString d = daten;
    EmpfangsDaten ed{d};
    ed.EmpfDatenLaenge = int(d.size());
    t.restart();
    EmpfDatenMehrfacherkennungSichern(s, e, ed);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    state.counters["ms_gesamt"] = ms;
    state.counters["ms_schreiben"] = schreiben;
    state.counters["ms_pro_programm"] = (ms - schreiben) / programme;
  }
}
BENCHMARK(BM_SichernInVollenOrdner)->Args({2000, 100000})->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
