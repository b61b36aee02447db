// Reception of a large program in 1 KB packets: the cost per packet must not
// grow with what was received before (end-character and remote-identifier
// checks look at the tail only).
#include "transfer/EmpfangsEngine.h"

#include <QCoreApplication>
#include <QTimer>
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
} // namespace
