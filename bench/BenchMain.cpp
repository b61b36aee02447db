// The main of benchmarks without Qt's event loop: the memory set up as the
// program sets it up.
#include "platform/GrossSpeicher.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  grossspeicher::MallocInGrossenSeiten(argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
