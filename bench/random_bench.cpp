// The engine's Mersenne-Twister drawing one million raw words through its word
// front-end, after seeding through the game's seeding routine, against
// std::mt19937 drawing as many.
#include <benchmark/benchmark.h>

#include <random>

#include "guest_world.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::bench {
namespace {

constexpr uint32_t kEngineRandom = 0x83DC6870;
constexpr uint32_t kEngineRandomLock = 0x83DC7238;
constexpr uint32_t kSeed = 5489;
constexpr int kWords = 1'000'000;

void Random_Ours(benchmark::State& state) {
  GuestWorld world;
  PPCContext& ctx = world.ctx;
  ctx.r3 = kEngineRandomLock;
  RtlInitializeCriticalSection(ctx, world.base);
  ctx.r3 = kEngineRandom;
  ctx.r4 = kSeed;
  sub_824707C0(ctx, world.base);
  for (auto _ : state) {
    uint32_t sum = 0;
    for (int i = 0; i < kWords; ++i) {
      sub_8273FA10(ctx, world.base);
      sum += static_cast<uint32_t>(ctx.r3);
    }
    benchmark::DoNotOptimize(sum);
  }
}

void Random_Host(benchmark::State& state) {
  std::mt19937 random(kSeed);
  for (auto _ : state) {
    uint32_t sum = 0;
    for (int i = 0; i < kWords; ++i) sum += static_cast<uint32_t>(random());
    benchmark::DoNotOptimize(sum);
  }
}

BENCHMARK(Random_Ours)->Name("mt_random_1M/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(Random_Host)->Name("mt_random_1M/host")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velra::bench
