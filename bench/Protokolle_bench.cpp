// A burst of reports on a full error log, and the settings converters on
// data the size of a program: both must stay linear.
#include "common/Protokolle.h"
#include "common/SteuerzeichenText.h"

#include "GegenKopie.h"

#include <benchmark/benchmark.h>

namespace {
// Measures adding an error entry to a log already filled to its limit, and converting control
// characters to hex and back. The converters' input repeats one 22-character block of CRLF lines
// ending in a control character, so there is work throughout the text. Only whole blocks are
// added, so a request for 100 characters yields 110.
QString programm(qsizetype laenge) {
  QString text;
  while (text.size() < laenge) text += QStringLiteral("%\r\nO1000\r\nN10 G0 X0\r\n\x03");
  return text;
}

QString nachHex(const QString& text) { return WandleStriMitSteuerzeichenNachHEXimStri(SZZeichen, text, {}); }
QString zurueck(const QString& hex) { return WandleSZimStriNachStrimitSteuerzeichen(hex, {}); }
} // namespace

static void BM_FehlerEintragAufVollesLog(benchmark::State& state) {
  TLogListe log;
  QStringList voll;
  for (int i = 0; i < kMaxLogZeilen; ++i) voll.append(QStringLiteral("Was : alte Zeile %1").arg(i));
  log.SetzeZeilen(voll);
  // Taken once, so reading the clock is not part of each pass.
  const QDateTime jetzt = QDateTime::currentDateTime();
  for (auto _ : state) {
    // The entry is built inside the loop, so its formatting is measured together with the
    // insertion.
    log.EintragOben(FehlerEintrag(jetzt, QStringLiteral("Fehler (102) Empfang"), QStringLiteral("Timeout\nZeile 2"),
                                  QStringLiteral("Fraese1.CNC")));
    benchmark::DoNotOptimize(log.Anzahl());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FehlerEintragAufVollesLog);

static void BM_SteuerzeichenNachHexUndZurueck(benchmark::State& state) {
  const QString text = programm(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(zurueck(nachHex(text)));
  // Counts characters of the original text, all ASCII, so this is the program's size in 8-bit
  // bytes, not the QString's memory or the longer hex form.
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_SteuerzeichenNachHexUndZurueck)->Apply(gegenkopie::Groessen);

// There and back against copying the same bytes, pairs alternated.
static void BM_SteuerzeichenNachHexGegenKopie(benchmark::State& state) {
  gegenkopie::Messen(state, programm(state.range(0)), {nachHex, zurueck});
}
BENCHMARK(BM_SteuerzeichenNachHexGegenKopie)
    ->Apply(gegenkopie::Groessen)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

