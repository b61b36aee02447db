// The main of benchmarks without Qt's event loop: the memory set up as the
// program sets it up.
#include "platform/GrossSpeicher.h"
#include "platform/HelferProzess.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  if (const int code = helferprozess::StarteWennVerlangt(argc, argv); code >= 0) return code;
  grossspeicher::MallocInGrossenSeiten(argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
