// Reception of a large program in 1 KB packets: the cost per packet must not
// grow with what was received before (end-character and remote-identifier
// checks look at the tail only). Over a line protocol the same holds for the
// borders of blocks without a line end, whether they turn out a stream's cut
// (a first line over every block) or a line per block.
#include "transfer/EmpfangsEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {
constexpr int kPaket = 1024;  // characters per packet

struct LeereSenke final : TEmpfangsSenke {
  TEmpfangsEngine* engine = nullptr;
  qsizetype gesichert = 0;
  void SetzeEnabled(bool) override {}
  void Nachrichten() override {}
  void SetzeSendeStatus(const QString&) override {}
  void SetzeEmpfangsStatus(const QString&) override {}
  QString EmpfangsStatus() const override { return {}; }
  void SetzeEmpfangsErgebnis(const QString&, int) override {}
  QString EmpfangsErgebnis() const override { return {}; }
  void EmpfangBeginnt() override {}
  void ZeigeEmpfangsSeite() override {}
  void BildschirmschonerAusblenden() override {}
  void ZeigeDaten(const QString&) override {}
  void ZeigeInfoLabelMultiTaskStatus(int, const QString&) override {}
  void FehlerProdo(const QString&, const QString&) override {}
  void LogfileEmpfangen(const QString&) override {}
  void EmpfDatenSichern() override { gesichert = engine->EmpfDaten.size(); }
  void EmpfDatenMehrfacherkennungSichern() override {}
  void PruefeUndSetzteRemoteStatusSenden(bool, const QString&) override {}
  void SetzeFilterDaten(const QString&, const QString&, QString&) override {}
  QString HEXStriToStri(const QString&) override { return QStringLiteral("\x1A"); }
  QString WandleHEXimStriNachStrimitSteuerzeichen(const QString& s) override { return s; }
  void SetzeManagerStatus(bool, const QString&) override {}
};

void BM_EmpfangInPaketen(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  const qint64 gesamt = state.range(0);
  QString paket(kPaket, u'G');
  for (int i = 63; i < kPaket; i += 64) paket[i] = u'\n';
  QString letztes = paket;
  letztes.back() = QChar(0x1A);
  MaschinenVariablen e;
  e.EmpfAbschlussZ = QStringLiteral("$1A");
  e.RemoteSenden = true;
  e.RemoteIdentifizierung = QStringLiteral(";DNC-REMOTEMODUS;");
  TCommPortDriver drv;
  QTimer timer1;
  LeereSenke senke;
  for (auto _ : state) {
    TEmpfangsEngine engine(senke, e, drv, &timer1);
    senke.engine = &engine;
    const qint64 pakete = gesamt / kPaket;
    for (qint64 i = 0; i + 1 < pakete; ++i)
      engine.PaketEmpfangen(reinterpret_cast<const char16_t*>(paket.utf16()), kPaket, 0);
    engine.PaketEmpfangen(reinterpret_cast<const char16_t*>(letztes.utf16()), kPaket, 0);
    benchmark::DoNotOptimize(senke.gesichert);
  }
  state.SetBytesProcessed(state.iterations() * gesamt);
  state.SetComplexityN(gesamt);
}
BENCHMARK(BM_EmpfangInPaketen)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Arg(100 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A junk stream in 64 KB packets of random printable characters passes the
// ceiling (here 256 Mi characters, 512 MB held): ende_ms is how long the
// packet that ends the reception keeps its caller (the window's thread), the
// dropping of what came included.
void BM_ObergrenzeEnde(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  constexpr qsizetype kGrenze = qsizetype(256) << 20;
  constexpr int kStueck = 64 << 10;
  TEmpfangsEngine::SetzeEmpfangsObergrenze(kGrenze);
  QString zufall(kStueck * 4, Qt::Uninitialized);
  quint32 x = 12345;
  for (QChar& c : zufall) c = QChar(u' ' + ((x = x * 1664525u + 1013904223u) >> 24) % 95);
  MaschinenVariablen e;
  e.EmpfAbschlussZ.clear();
  TCommPortDriver drv;
  QTimer timer1;
  LeereSenke senke;
  double endeMs = 0;
  for (auto _ : state) {
    TEmpfangsEngine engine(senke, e, drv, &timer1);
    senke.engine = &engine;
    qsizetype i = 0;
    for (; qsizetype(engine.EmpfDatenLaenge()) + kStueck <= kGrenze; ++i)
      engine.PaketEmpfangen(reinterpret_cast<const char16_t*>(zufall.utf16()) + (i % 3) * kStueck, kStueck, 0);
    QElapsedTimer t;
    t.start();
    engine.PaketEmpfangen(reinterpret_cast<const char16_t*>(zufall.utf16()), kStueck, 0);
    endeMs = std::max(endeMs, double(t.nsecsElapsed()) / 1e6);
    if (engine.EmpfDatenAktiv) state.SkipWithError("not ended by the ceiling");
  }
  TEmpfangsEngine::SetzeEmpfangsObergrenze(0);
  state.counters["ende_ms"] = endeMs;
}
BENCHMARK(BM_ObergrenzeEnde)->Iterations(3)->Unit(benchmark::kMillisecond);

// LSV2 reception, range(0) characters. Stream: blocks of 1 KB without a line
// end, then one with CR LF and more behind it, which takes every border back.
// Lines: a line per block, 20 to 59 characters, no line end.
void BM_LSV2Bloecke(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  const qint64 gesamt = state.range(0);
  const bool strom = state.range(1) == 0;
  QList<QString> bloecke;
  if (strom) {
    bloecke << QString(kPaket, u'X') << QString(kPaket, u'X');
    bloecke[1].replace(3, 2, QStringLiteral("\r\n"));
  } else {
    for (int i = 0; i < 40; ++i) bloecke << QString(20 + i, u'G');
  }
  MaschinenVariablen e;
  TCommPortDriver drv;
  drv.SetProtokollMode(pkmLSV2_H);
  QTimer timer1;
  LeereSenke senke;
  for (auto _ : state) {
    TEmpfangsEngine engine(senke, e, drv, &timer1);
    senke.engine = &engine;
    qint64 zeichen = 0;
    for (qint64 i = 0; zeichen < gesamt; ++i) {
      const QString& b = strom ? bloecke[zeichen + 2 * kPaket > gesamt ? 1 : 0] : bloecke[i % bloecke.size()];
      engine.PaketEmpfangen(reinterpret_cast<const char16_t*>(b.utf16()), quint32(b.size()), 0);
      zeichen += b.size();
    }
    drv.FProtokollUebertragungsEnde = true;
    engine.PaketEmpfangen(nullptr, 0, 0);
    drv.FProtokollUebertragungsEnde = false;
    benchmark::DoNotOptimize(senke.gesichert);
  }
  state.SetBytesProcessed(state.iterations() * gesamt);
  state.SetComplexityN(gesamt);
}
BENCHMARK(BM_LSV2Bloecke)
    ->ArgNames({"Zeichen", "Zeilen"})
    ->ArgsProduct({{10 << 20, 100 << 20}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
} // namespace
