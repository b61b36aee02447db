// A burst of reports on a full error log, and the settings converters on
// data the size of a program: both must stay linear.
#include "common/Protokolle.h"
#include "common/SteuerzeichenText.h"

#include <benchmark/benchmark.h>

static void BM_FehlerEintragAufVollesLog(benchmark::State& state) {
  TLogListe log;
  QStringList voll;
  for (int i = 0; i < kMaxLogZeilen; ++i) voll.append(QStringLiteral("Was : alte Zeile %1").arg(i));
  log.SetzeZeilen(voll);
  const QDateTime jetzt = QDateTime::currentDateTime();
  for (auto _ : state) {
    log.EintragOben(FehlerEintrag(jetzt, QStringLiteral("Fehler (102) Empfang"), QStringLiteral("Timeout\nZeile 2"),
                                  QStringLiteral("Fraese1.CNC")));
    benchmark::DoNotOptimize(log.Anzahl());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FehlerEintragAufVollesLog);

static void BM_SteuerzeichenNachHexUndZurueck(benchmark::State& state) {
  QString text;
  while (text.size() < state.range(0)) text += QStringLiteral("%\r\nO1000\r\nN10 G0 X0\r\n\x03");
  for (auto _ : state) {
    const QString hex = WandleStriMitSteuerzeichenNachHEXimStri(SZZeichen, text, {});
    benchmark::DoNotOptimize(WandleSZimStriNachStrimitSteuerzeichen(hex, {}));
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_SteuerzeichenNachHexUndZurueck)->Arg(1 << 20)->Arg(16 << 20);

