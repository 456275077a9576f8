// The scene code's float and matrix primitives through their translated entry
// points, against host references doing the same work on the same data:
//
//   scene_sine_cosine/{ours,host}   the sine and cosine of 256 angles in
//                                   [-9, 9] into guest memory, one call per
//                                   angle, against std::sin and std::cos of
//                                   the same angles into host arrays.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <numbers>

#include "guest_world.h"

namespace velra::bench {
namespace {

// ---- scene_sine_cosine ----

constexpr uint32_t kAngleCount = 256;
constexpr uint32_t kSineCosineOut = kBufferA;  // sine at +8 i, cosine at +8 i + 4
// The largest difference the single-precision series shows against the host
// over these angles.
constexpr float kSineCosineTolerance = 2e-6f;

std::array<float, kAngleCount> sine_cosine_angles() {
  std::array<float, kAngleCount> angles;
  for (uint32_t i = 0; i < kAngleCount; ++i)
    angles[i] = -9.0f + 18.0f * static_cast<float>(i) / (kAngleCount - 1);
  return angles;
}

void guest_sine_cosine(GuestWorld& world, const std::array<float, kAngleCount>& angles) {
  for (uint32_t i = 0; i < kAngleCount; ++i) {
    world.ctx.f1 = angles[i];
    world.ctx.r3 = kSineCosineOut + 8 * i;
    world.ctx.r4 = kSineCosineOut + 8 * i + 4;
    sub_82417BF8(world.ctx, world.base);
  }
}

void SceneSineCosine_Ours(benchmark::State& state) {
  GuestWorld world;
  put_sine_cosine_constants(world.base);
  const std::array<float, kAngleCount> angles = sine_cosine_angles();
  guest_sine_cosine(world, angles);
  for (uint32_t i = 0; i < kAngleCount; ++i) {
    const float s = guest::load_f32(world.base, kSineCosineOut + 8 * i);
    const float c = guest::load_f32(world.base, kSineCosineOut + 8 * i + 4);
    if (!(std::fabs(s - std::sin(angles[i])) <= kSineCosineTolerance) ||
        !(std::fabs(c - std::cos(angles[i])) <= kSineCosineTolerance)) {
      state.SkipWithError("the sine or cosine differs from the host reference");
      return;
    }
  }
  for (auto _ : state) {
    guest_sine_cosine(world, angles);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kAngleCount);
}

void SceneSineCosine_Host(benchmark::State& state) {
  std::array<float, kAngleCount> angles = sine_cosine_angles();
  std::array<float, kAngleCount> sines, cosines;
  benchmark::DoNotOptimize(angles.data());  // the angles are read afresh every pass
  for (auto _ : state) {
    for (uint32_t i = 0; i < kAngleCount; ++i) {
      sines[i] = std::sin(angles[i]);
      cosines[i] = std::cos(angles[i]);
    }
    benchmark::DoNotOptimize(sines.data());
    benchmark::DoNotOptimize(cosines.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kAngleCount);
}

}  // namespace
}  // namespace velra::bench

BENCHMARK(velra::bench::SceneSineCosine_Ours)->Name("scene_sine_cosine/ours");
BENCHMARK(velra::bench::SceneSineCosine_Host)->Name("scene_sine_cosine/host");
