// velra_bench: every pair registers itself; the runtime's console logging is
// on so that a routine that reports a problem is seen next to the numbers.
// A pair whose routine no longer gives the host reference's output skips with
// an error; the program then ends with status 1, so that the smoke run in the
// test suite fails on it rather than timing nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "orun/logging.h"

namespace {

class ErrorCountingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) ++errors;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  int errors = 0;
};

}  // namespace

int main(int argc, char** argv) {
  orun::InitLoggingEarly();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ErrorCountingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.errors != 0) {
    std::fprintf(stderr, "%d benchmark runs reported an error\n", reporter.errors);
    return 1;
  }
  return 0;
}
