// velra_bench: every pair registers itself; the runtime's console logging is
// on so that a routine that reports a problem is seen next to the numbers.
#include <benchmark/benchmark.h>

#include "orun/logging.h"

int main(int argc, char** argv) {
  orun::InitLoggingEarly();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
