// The race scenery's instance fill through its translated entry point,
// against a plain host loop building the same world matrices:
//
//   race_scenery/{ours,host}   1,000 placements (840 of table A, placed as
//                              translations, and 160 of table B, turned by
//                              their heading and split by their selector)
//                              gathered into the scenery's instance set and
//                              its two standalone batches; the batches'
//                              add methods copy each matrix into an array,
//                              the host side writes the same matrices into
//                              host arrays.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "guest_world.h"

namespace velra::bench {
namespace {

constexpr uint32_t kTableACount = 840;
constexpr uint32_t kTableBCount = 160;  // as many as fit before table A
constexpr uint32_t kPlacementBlock = 0x83CA4FD0;
constexpr uint32_t kTableA = 0x834DE7E0;
constexpr uint32_t kTableB = 0x834DA180;
constexpr uint32_t kUpperBatch = 0x82E38088;
constexpr uint32_t kLowerBatch = 0x82E38150;
constexpr uint32_t kBatchTable = kBufferA;
constexpr uint32_t kBatchCode = 0x82A79400;  // unused code addresses: slot n at +4n
constexpr uint32_t kSetOut = kBufferB;       // matrices added to the set
constexpr uint32_t kBatchOut = kBufferB + 0x100000;

using Matrix = std::array<float, 16>;

uint32_t g_set_count = 0;
uint32_t g_batch_count = 0;

void copy_out(uint8_t* base, uint32_t out, uint32_t index, uint32_t matrix) {
  guest::copy_guest(base, out + 64 * index, matrix, 64);
}
void set_add(PPCContext& ctx, uint8_t* base) {
  copy_out(base, kSetOut, g_set_count++, guest::r32(ctx.r4));
}
void batch_add(PPCContext& ctx, uint8_t* base) {
  copy_out(base, kBatchOut, g_batch_count++, guest::r32(ctx.r4));
}
void set_begin(PPCContext&, uint8_t*) { g_set_count = 0; }
void batch_begin(PPCContext& ctx, uint8_t*) {
  if (guest::r32(ctx.r3) == kUpperBatch) g_batch_count = 0;
}
void nothing(PPCContext&, uint8_t*) {}

float position(uint32_t i, uint32_t k) {
  return static_cast<float>(i) * 0.5f + static_cast<float>(k);
}
float heading(uint32_t i) { return static_cast<float>(i % 64) * 0.1f - 3.0f; }
float selector(uint32_t i) { return i % 3 == 0 ? 1.0f : -1.0f; }

void lay_out(GuestWorld& world) {
  uint8_t* base = world.base;
  put_sine_cosine_constants(base);
  guest::store_f32(base, 0x82063DE0, 1.0f);
  guest::store_f32(base, 0x823E9434, 0.0f);
  for (uint32_t n = 0; n < 16; ++n) guest::store_u32(base, kBatchTable + 4 * n, kBatchCode + 4 * n);
  guest::store_u32(base, kUpperBatch, kBatchTable);
  guest::store_u32(base, kLowerBatch, kBatchTable);
  world.put_function(kBatchCode + 4 * 12, batch_begin);
  world.put_function(kBatchCode + 4 * 13, batch_add);
  world.put_function(0x825DF280, set_begin);
  world.put_function(0x825DF300, set_add);
  world.put_function(0x825ACE88, nothing);
  world.put_function(0x825AC548, nothing);
  guest::store_u32(base, kPlacementBlock + 60, kTableACount);
  guest::store_u32(base, kPlacementBlock + 64, kTableBCount);
  for (uint32_t i = 0; i < kTableACount; ++i) {
    for (uint32_t k = 0; k < 3; ++k)
      guest::store_f32(base, kTableA + 64 * i + 4 * k, position(i, k));
  }
  for (uint32_t i = 0; i < kTableBCount; ++i) {
    const uint32_t r = kTableB + 112 * i;
    for (uint32_t k = 0; k < 3; ++k) guest::store_f32(base, r + 16 + 4 * k, position(i, k));
    guest::store_f32(base, r + 80, heading(i));
    guest::store_f32(base, r + 84, selector(i));
  }
}

void fill(GuestWorld& world) {
  world.ctx.r3 = 0;
  sub_825E2AA8(world.ctx, world.base);
}

// The host side: translations for table A; for table B the Y rotation's rows
// with the position as row 3, upper-batch copies first in the array of
// their batch.
void host_fill(std::vector<Matrix>& set, std::vector<Matrix>& upper, std::vector<Matrix>& lower) {
  for (uint32_t i = 0; i < kTableACount; ++i) {
    set[i] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, position(i, 0), position(i, 1), position(i, 2),
              1};
  }
  uint32_t u = 0, l = 0;
  for (uint32_t i = 0; i < kTableBCount; ++i) {
    const float s = std::sin(heading(i)), c = std::cos(heading(i));
    Matrix& m = selector(i) > 0.0f ? upper[u++] : lower[l++];
    m = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, position(i, 0), position(i, 1), position(i, 2), 1};
  }
}

void RaceScenery_Ours(benchmark::State& state) {
  GuestWorld world;
  lay_out(world);
  fill(world);
  // Same translation rows as the host side, and every placement gathered.
  std::vector<Matrix> set(kTableACount), upper(kTableBCount), lower(kTableBCount);
  host_fill(set, upper, lower);
  if (g_set_count != kTableACount || g_batch_count != kTableBCount) {
    state.SkipWithError("placements were lost");
    return;
  }
  for (uint32_t i = 0; i < kTableACount; ++i) {
    for (uint32_t e = 0; e < 16; ++e) {
      if (guest::load_f32(world.base, kSetOut + 64 * i + 4 * e) != set[i][e]) {
        state.SkipWithError("the set's matrices differ from the host reference");
        return;
      }
    }
  }
  for (auto _ : state) {
    fill(world);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * (kTableACount + kTableBCount));
}

void RaceScenery_Host(benchmark::State& state) {
  std::vector<Matrix> set(kTableACount), upper(kTableBCount), lower(kTableBCount);
  for (auto _ : state) {
    host_fill(set, upper, lower);
    benchmark::DoNotOptimize(set.data());
    benchmark::DoNotOptimize(upper.data());
    benchmark::DoNotOptimize(lower.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * (kTableACount + kTableBCount));
}

}  // namespace
}  // namespace velra::bench

BENCHMARK(velra::bench::RaceScenery_Ours)->Name("race_scenery/ours");
BENCHMARK(velra::bench::RaceScenery_Host)->Name("race_scenery/host");
