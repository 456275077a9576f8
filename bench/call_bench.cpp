// A guest call through the indirect-call table against a direct host call of
// the same translated function (the C runtime's letter test, a few
// instructions long).
#include <benchmark/benchmark.h>

#include "guest_world.h"

namespace velra::bench {
namespace {

constexpr uint32_t kLetterTest = 0x829EE668;

void Call_Ours(benchmark::State& state) {
  GuestWorld world;
  uint32_t target = kLetterTest;
  for (auto _ : state) {
    benchmark::DoNotOptimize(target);
    world.ctx.r3 = 'q';
    guest::call_indirect(world.ctx, world.base, target);
    benchmark::DoNotOptimize(world.ctx.r3);
  }
}

void Call_Host(benchmark::State& state) {
  GuestWorld world;
  for (auto _ : state) {
    world.ctx.r3 = 'q';
    sub_829EE668(world.ctx, world.base);
    benchmark::DoNotOptimize(world.ctx.r3);
  }
}

BENCHMARK(Call_Ours)->Name("indirect_call/ours");
BENCHMARK(Call_Host)->Name("indirect_call/host");

}  // namespace
}  // namespace velra::bench
