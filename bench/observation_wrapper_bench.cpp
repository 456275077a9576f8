// A frame stage through its observation wrapper at the flags' defaults,
// against the bare translated body on the same data:
//
//   observation_wrapper/view_refresh/{ours,host}
//       the view refresh of a view-blocking set of 24 elements: the view
//       point and the near and scale values from the scene camera, then each
//       element's weight, clear mark and 64-byte test state of the current
//       view copied into the spare view. "ours" calls the game's entry, the
//       wrapper, which opens a write-attribution scope and takes a phase key
//       (both inert while their flags are off) around the body; "host" calls
//       the body it wraps.
//
// Before timing, "ours" checks that one call through the wrapper leaves the
// set as one call of the body does.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "guest_world.h"

namespace velra::bench {
namespace {

constexpr uint32_t kSet = kBufferA;
constexpr uint32_t kElements = kBufferA + 0x1000;
constexpr uint32_t kElementCount = 24;
constexpr uint32_t kElementSize = 176;
constexpr uint32_t kSetBytes = 0x1000 + kElementCount * kElementSize;

void put_set(GuestWorld& w) {
  uint8_t* b = w.base;
  for (uint32_t i = 0; i < 4; ++i) guest::store_f32(b, 0x839BC290 + 4 * i, 1.0f + i);
  guest::store_f32(b, 0x839BC2DC, 0.5f);
  guest::store_f32(b, 0x839BC2D8, 2.0f);
  guest::store_u32(b, kSet + 144, kElements);
  guest::store_u32(b, kSet + 156, kElementCount);
  guest::store_u32(b, kSet + 172, 0);  // view
  guest::store_u32(b, kSet + 176, 1);  // spare view
  for (uint32_t e = 0; e < kElementCount; ++e) {
    const uint32_t at = kElements + kElementSize * e;
    guest::store_u32(b, at + 4, e % 2);
    guest::store_f32(b, at + 12, 0.125f * static_cast<float>(e));
    for (uint32_t k = 0; k < 16; ++k) guest::store_u32(b, at + 48 + 4 * k, e * 16 + k);
  }
}

void refresh(GuestWorld& w, PPCFunc* fn) {
  w.ctx.r3 = kSet;
  fn(w.ctx, w.base);
}

void ViewRefresh_Ours(benchmark::State& state) {
  GuestWorld world;
  put_set(world);
  if (!HookMatchesBody(world, kSet, kSetBytes, &refresh, &sub_825AB408, &__imp__sub_825AB408)) {
    state.SkipWithError("the wrapper's refresh differs from the body's");
    return;
  }
  for (auto _ : state) {
    refresh(world, &sub_825AB408);
    benchmark::ClobberMemory();
  }
}

void ViewRefresh_Host(benchmark::State& state) {
  GuestWorld world;
  put_set(world);
  for (auto _ : state) {
    refresh(world, &__imp__sub_825AB408);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(ViewRefresh_Ours)->Name("observation_wrapper/view_refresh/ours");
BENCHMARK(ViewRefresh_Host)->Name("observation_wrapper/view_refresh/host");

}  // namespace velra::bench
