// The main of benchmarks that make widgets: offscreen unless told otherwise,
// and the program folder (logs, options) in a temporary folder, not beside the benchmark.
#include "platform/GrossSpeicher.h"
#include "platform/HelferProzess.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  if (const int code = helferprozess::StarteWennVerlangt(argc, argv); code >= 0) return code;
  grossspeicher::MallocInGrossenSeiten(argv); // as the program does
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir programmOrdner;
  qputenv("MILLORA_HOME", programmOrdner.path().toLocal8Bit());
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
