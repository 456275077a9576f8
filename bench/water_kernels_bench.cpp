// One simulation step of a 256 x 256 water surface through the wave
// kernels' translated entry points (strip reset, lattice step, small-value
// guard, strip reset, as the worker step runs them), against a plain host
// loop of the same formulas on the same data held as host-order floats:
//
//   water_kernels/step/{ours,host}
//       The surface moved two columns toward -x since the last frame, so both
//       strip resets clear two buffer columns; the lattice step rewrites all
//       65,536 vertices from the other buffer (random heights around rest
//       and random rates of mixed sizes), the guard visits 512 vertices.
//       The buffers stay put between iterations, so every pass does the same
//       work on the same input.
//
// Before timing, "ours" checks that its step's buffer equals the host
// loop's bit for bit.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "fused_inline.h"
#include "guest_world.h"

namespace velra::bench {
namespace {

constexpr uint32_t kSurface = 0x834F7ED0;
constexpr uint32_t kReadBuffer = kBufferA;  // buffer 0: the previous state
constexpr uint32_t kStepBuffer = kBufferB;  // buffer 1: written by the step
constexpr uint32_t kVertices = 65536;

constexpr float kRest = 1.5f, kZero = 0.0f;
constexpr float kK0 = 0.99f, kK1Base = 0.3f, kK2 = 6.0f, kK3 = 0.16f, kFrame = 1.1f;
constexpr float kBand = 1.0f / 1024.0f, kBandLow = -1.0f / 2048.0f;
constexpr uint32_t kStepCount = 37;
constexpr int32_t kColumn = 40, kPreviousColumn = 42, kPreviousBufferColumn = 1;

struct HostVertex {
  float height, second;
};
using HostBuffer = std::vector<HostVertex>;

HostBuffer start_state() {
  HostBuffer buffer(kVertices + 1, HostVertex{kRest, kZero});
  std::mt19937 random(2024);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_int_distribution<int> scale(-14, -2);
  for (uint32_t j = 0; j < kVertices; ++j) {
    buffer[j] = {kRest + std::ldexp(unit(random), scale(random)),
                 std::ldexp(unit(random), scale(random))};
  }
  return buffer;
}

void put_world(GuestWorld& w, const HostBuffer& start) {
  uint8_t* b = w.base;
  const std::pair<uint32_t, float> constants[] = {
      {0x823E9434, kZero},   {0x821CD4D0, kK0},   {0x8228B9D8, kK2},      {0x821CD4D4, kK3},
      {0x821CD4D8, kK1Base}, {0x823EB93C, kBand}, {0x823EB938, kBandLow}, {0x833B84CC, kFrame}};
  for (const auto& [address, value] : constants) guest::store_f32(b, address, value);
  guest::store_u32(b, 0x834F7EA8, 1);  // the step writes buffer 1
  guest::store_u32(b, kSurface + 8, kReadBuffer);
  guest::store_u32(b, kSurface + 12, kStepBuffer);
  guest::store_f32(b, kSurface + 44, kRest);
  guest::store_u32(b, kSurface + 60, kVertices);
  guest::store_u32(b, kSurface + 64, static_cast<uint32_t>(kColumn));
  guest::store_u32(b, kSurface + 88, static_cast<uint32_t>(kPreviousColumn));
  guest::store_u32(b, kSurface + 80, static_cast<uint32_t>(kPreviousBufferColumn));
  guest::store_u32(b, kSurface + 144, kStepCount);
  for (uint32_t j = 0; j <= kVertices; ++j) {
    guest::store_f32(b, kReadBuffer + 8 * j, start[j].height);
    guest::store_f32(b, kReadBuffer + 8 * j + 4, start[j].second);
    guest::store_f32(b, kStepBuffer + 8 * j, kRest);
    guest::store_f32(b, kStepBuffer + 8 * j + 4, kZero);
  }
}

void step_ours(GuestWorld& w) {
  w.ctx.r3 = kSurface;
  sub_82657020(w.ctx, w.base);
  sub_826572A0(w.ctx, w.base);
  w.ctx.r3 = kSurface;
  sub_82657B60(w.ctx, w.base);
  sub_82657020(w.ctx, w.base);
}

// ---- Host reference ----

void host_reset(HostBuffer& d) {
  const int32_t moved = kPreviousColumn - kColumn;  // toward -x
  for (int32_t k = 0; k < moved; ++k) {
    const uint32_t column = static_cast<uint32_t>(kPreviousBufferColumn - 1 - k) & 255;
    for (uint32_t r = 0; r < 256; ++r) d[r * 256 + column] = {kRest, kZero};
  }
}

void host_step(HostBuffer& d, const HostBuffer& s) {
  host_reset(d);
  const float k1 = kFrame * kK1Base;
  for (uint32_t r = 0; r < 256; ++r) {
    const uint32_t p = r & 1;
    const uint32_t up = ((r - 1) & 255) * 256, mid = r * 256, down = ((r + 1) & 255) * 256;
    for (uint32_t c = 0; c < 256; ++c) {
      const float sum = s[up + ((c + p) & 255)].second + s[up + ((c + p - 1) & 255)].second +
                        s[mid + ((c - 1) & 255)].second + s[mid + ((c + 1) & 255)].second +
                        s[down + ((c + p - 1) & 255)].second + s[down + ((c + p) & 255)].second;
      const float a = s[mid + c].height, b = s[mid + c].second;
      const float t1 = -guest::fma_inline(b, kK2, -sum);
      const float t2 = guest::fma_inline(t1, kK3, b * kK0);
      d[mid + c] = {a + b, guest::fma_inline(kRest - a, k1, t2)};
    }
  }
  const float low = kRest - kBand, high = kRest + kBand;
  for (uint32_t j = kStepCount % 128; j < kVertices; j += 128) {
    HostVertex& v = d[j];
    if (kZero < v.second && v.second < kBand) v.second = kBand;
    if (kBandLow < v.second && v.second < kZero) v.second = kBandLow;
    if (kRest < v.height && v.height < high) v.height = high;
    if (low < v.height && v.height < kRest) v.height = low;
  }
  host_reset(d);
}

void Step_Ours(benchmark::State& state) {
  GuestWorld world;
  const HostBuffer start = start_state();
  put_world(world, start);
  HostBuffer expected(kVertices + 1, HostVertex{kRest, kZero});
  host_step(expected, start);
  step_ours(world);
  for (uint32_t j = 0; j <= kVertices; ++j) {
    const uint32_t v = kStepBuffer + 8 * j;
    if (std::bit_cast<uint32_t>(guest::load_f32(world.base, v)) !=
            std::bit_cast<uint32_t>(expected[j].height) ||
        std::bit_cast<uint32_t>(guest::load_f32(world.base, v + 4)) !=
            std::bit_cast<uint32_t>(expected[j].second)) {
      state.SkipWithError("the step's buffer differs from the host loop");
      return;
    }
  }
  for (auto _ : state) {
    step_ours(world);
    benchmark::ClobberMemory();
  }
}

void Step_Host(benchmark::State& state) {
  const HostBuffer start = start_state();
  HostBuffer d(kVertices + 1, HostVertex{kRest, kZero});
  for (auto _ : state) {
    host_step(d, start);
    benchmark::DoNotOptimize(d.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(Step_Ours)->Name("water_kernels/step/ours");
BENCHMARK(Step_Host)->Name("water_kernels/step/host");

}  // namespace velra::bench
