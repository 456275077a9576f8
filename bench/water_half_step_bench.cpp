// The water pacing's half-way pass over one 256 x 256 patch, against a plain
// host loop of the same formulas on the same data held as host-order floats:
//
//   water_half_step/pass/{ours,host}
//       65,536 cells: the full step's second value is corrected and kept
//       with the height in the snapshot, and the current buffer becomes the
//       average with the other one. The pass rewrites the current buffer in
//       place, so its values settle toward a fixed point; every pass does
//       the same work.
//
// Before timing, "ours" checks that one pass gives the host loop's buffer
// and snapshot bit for bit.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "guest_world.h"
#include "water_pacing.h"

namespace velra::bench {
namespace {

constexpr uint32_t kCells = native60::kWaterBufferWords / 2;
constexpr uint32_t kCur = kBufferA, kOther = kBufferB;
constexpr float kRest = 1.5f, kH = 0.3f * (1.0f - 0.5f);

struct HostCell {
  float height, second;
};

std::vector<HostCell> random_cells(uint32_t seed) {
  std::vector<HostCell> cells(kCells);
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (HostCell& c : cells) c = {kRest + 0.25f * unit(random), 0.125f * unit(random)};
  return cells;
}

void host_pass(std::vector<HostCell>& cur, const std::vector<HostCell>& other,
               std::vector<float>& snapshot) {
  for (uint32_t j = 0; j < kCells; ++j) {
    const float v = cur[j].second + (kRest - other[j].height) * kH;
    snapshot[2 * j] = cur[j].height;
    snapshot[2 * j + 1] = v;
    cur[j].height = (cur[j].height + other[j].height) * 0.5f;
    cur[j].second = (v + other[j].second) * 0.5f;
  }
}

void put_cells(GuestWorld& w, uint32_t at, const std::vector<HostCell>& cells) {
  for (uint32_t j = 0; j < kCells; ++j) {
    guest::store_f32(w.base, at + 8 * j, cells[j].height);
    guest::store_f32(w.base, at + 8 * j + 4, cells[j].second);
  }
}

void Pass_Ours(benchmark::State& state) {
  GuestWorld world;
  std::vector<HostCell> cur = random_cells(7);
  const std::vector<HostCell> other = random_cells(8);
  put_cells(world, kCur, cur);
  put_cells(world, kOther, other);
  std::vector<uint32_t> snapshot(native60::kWaterBufferWords);
  std::vector<float> expected(native60::kWaterBufferWords);
  host_pass(cur, other, expected);
  native60::WaterHalfStep(world.host(kCur), world.host(kOther), snapshot.data(), kRest, kH);
  for (uint32_t j = 0; j < kCells; ++j) {
    const bool same =
        std::bit_cast<uint32_t>(guest::load_f32(world.base, kCur + 8 * j)) ==
            std::bit_cast<uint32_t>(cur[j].height) &&
        std::bit_cast<uint32_t>(guest::load_f32(world.base, kCur + 8 * j + 4)) ==
            std::bit_cast<uint32_t>(cur[j].second) &&
        __builtin_bswap32(snapshot[2 * j]) == std::bit_cast<uint32_t>(expected[2 * j]) &&
        __builtin_bswap32(snapshot[2 * j + 1]) == std::bit_cast<uint32_t>(expected[2 * j + 1]);
    if (!same) {
      state.SkipWithError("the half-way pass differs from the host loop");
      return;
    }
  }
  for (auto _ : state) {
    native60::WaterHalfStep(world.host(kCur), world.host(kOther), snapshot.data(), kRest, kH);
    benchmark::DoNotOptimize(snapshot.data());
    benchmark::ClobberMemory();
  }
}

void Pass_Host(benchmark::State& state) {
  std::vector<HostCell> cur = random_cells(7);
  const std::vector<HostCell> other = random_cells(8);
  std::vector<float> snapshot(native60::kWaterBufferWords);
  for (auto _ : state) {
    host_pass(cur, other, snapshot);
    benchmark::DoNotOptimize(cur.data());
    benchmark::DoNotOptimize(snapshot.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(Pass_Ours)->Name("water_half_step/pass/ours");
BENCHMARK(Pass_Host)->Name("water_half_step/pass/host");

}  // namespace velra::bench
