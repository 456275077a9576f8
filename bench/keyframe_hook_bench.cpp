// The keyframe set advance through its pacing hook at the flags' defaults,
// against the bare translated body on the same set:
//
//   keyframe_hook/advance/{ours,host}
//       a started set of four items and two tracks of 24 records each: every
//       record moves on by its rate and to its next item, then each record's
//       world matrix goes to its item's batch (the batches' slots are empty
//       host functions). "ours" calls the game's entry, the hook, which
//       counts, snapshots and may hold the step when its flags are on; "host"
//       calls the body the hook wraps. The records keep turning, so every
//       call does the same work.
//
// Before timing, "ours" checks that one call through the hook leaves the
// records as one call of the body does.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "guest_world.h"
#include "scene/animation_sampling/keyframe_sets.h"

namespace velra::bench {
namespace {

constexpr uint32_t kSet = kBufferA;
constexpr uint32_t kTracks = kBufferA + 0x40;
constexpr uint32_t kItemWords = kBufferA + 0x100;
constexpr uint32_t kPaths = kBufferA + 0x200;  // 64 bytes apart
constexpr uint32_t kRecords = kBufferA + 0x400;
constexpr uint32_t kBatchTable = kBufferA + 0x1000;
constexpr uint32_t kBatches = kBufferA + 0x2000;
constexpr uint32_t kBatchCode = 0x82A60000;  // one empty host function for every slot
constexpr uint32_t kItems = 4, kTrackCount = 2, kPerTrack = 24;
constexpr uint32_t kRecordBytes = 20 * kTrackCount * kPerTrack;

PPC_FUNC(empty_batch_slot) {
  (void)ctx;
  (void)base;
}

void put_set(GuestWorld& w) {
  uint8_t* b = w.base;
  put_sine_cosine_constants(b);
  guest::store_f32(b, game::animation_sampling::kPhaseWrap, 6.2831855f);
  guest::store_f32(b, game::animation_sampling::kRecordX, 0.0f);
  guest::store_f32(b, game::animation_sampling::kFrameTiming + 52, 0.5f);
  for (uint32_t slot : {8u, 12u, 20u, 44u, 52u}) {
    guest::store_u32(b, kBatchTable + slot, kBatchCode + slot);
    w.put_function(kBatchCode + slot, &empty_batch_slot);
  }
  guest::store_u32(b, kSet + 0, kTracks);
  guest::store_u32(b, kSet + 4, kTrackCount);
  guest::store_u32(b, kSet + 8, kItemWords);
  guest::store_u32(b, kSet + 12, kItems);
  guest::store_u32(b, kSet + 16, 1);
  guest::store_u32(b, kSet + 20, 1);
  guest::store_u32(b, kSet + 24, 1);
  guest::store_u32(b, kSet + 28, kBatches);
  for (uint32_t i = 0; i < 1 + 2 * kItems + 2; ++i)
    guest::store_u32(b, kBatches + 200 * i, kBatchTable);
  for (uint32_t k = 0; k < kItems; ++k)
    guest::store_u32(b, kItemWords + 4 * k, kBufferB + 0x40 * k);
  for (uint32_t t = 0; t < kTrackCount; ++t) {
    const uint32_t records = kRecords + 20 * kPerTrack * t, path = kPaths + 64 * t;
    guest::store_u32(b, kTracks + 12 * t, records);
    guest::store_u32(b, kTracks + 12 * t + 4, kPerTrack);
    guest::store_u32(b, kTracks + 12 * t + 8, path);
    const float path_floats[] = {1.0f + t, 0.5f, -2.0f, 1.0f, 0,     0,
                                 3.0f,     5.0f, 0.25f, 1.5f, 0.05f, 0.2f};
    for (uint32_t i = 0; i < 4; ++i) guest::store_f32(b, path + 4 * i, path_floats[i]);
    for (uint32_t i = 6; i < 12; ++i) guest::store_f32(b, path + 4 * i, path_floats[i]);
    for (uint32_t j = 0; j < kPerTrack; ++j) {
      const uint32_t r = records + 20 * j;
      guest::store_f32(b, r, 0.25f * static_cast<float>(j));
      guest::store_f32(b, r + 4, static_cast<float>(j % 5) / 4.0f);
      guest::store_f32(b, r + 8, static_cast<float>(j % 3) / 2.0f);
      guest::store_f32(b, r + 12, static_cast<float>(j % 7) / 6.0f);
      guest::store_u32(b, r + 16, j % kItems);
    }
  }
}

void advance(GuestWorld& w, PPCFunc* fn) {
  w.ctx.r3 = kSet;
  fn(w.ctx, w.base);
}

void Advance_Ours(benchmark::State& state) {
  GuestWorld world;
  put_set(world);
  if (!HookMatchesBody(world, kRecords, kRecordBytes, &advance, &sub_825A4550,
                       &__imp__sub_825A4550)) {
    state.SkipWithError("the hook's advance differs from the body's");
    return;
  }
  for (auto _ : state) {
    advance(world, &sub_825A4550);
    benchmark::ClobberMemory();
  }
}

void Advance_Host(benchmark::State& state) {
  GuestWorld world;
  put_set(world);
  for (auto _ : state) {
    advance(world, &__imp__sub_825A4550);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(Advance_Ours)->Name("keyframe_hook/advance/ours");
BENCHMARK(Advance_Host)->Name("keyframe_hook/advance/host");

}  // namespace velra::bench
