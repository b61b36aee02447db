// The main of benchmarks whose code waits on Qt timers or processes events:
// those need an application object and its event dispatcher.
#include "platform/GrossSpeicher.h"
#include "platform/HelferProzess.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  if (const int code = helferprozess::StarteWennVerlangt(argc, argv); code >= 0) return code;
  grossspeicher::MallocInGrossenSeiten(argv); // as the program does
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
