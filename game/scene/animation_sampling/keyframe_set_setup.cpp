// The life of a keyframe set around its per-frame advance: the set-up that
// lays its records out in an arena and prepares every item's batch, the start
// that binds the view-mode element into every item and seeds the records
// once, and the per-item calls that the owning scene forwards to the batches.
#include "scene/animation_sampling/keyframe_sets.h"
#include "velra_pch.h"

namespace {

namespace as = velra::game::animation_sampling;
using as::AnimationSet;
using as::AnimationTrack;
using as::KeyframeRecord;
using guest::load_u32;
using guest::r32;

constexpr uint32_t kArenaFree = 16;     // arena word: its current free address
constexpr uint32_t kArenaTakeSlot = 1;  // r4 = bytes taken
constexpr uint32_t kInstanceCapacity = 50;
constexpr uint32_t kSubframeStagger = 7;  // items between consecutive records
constexpr uint32_t kElementNormal = 287, kElementViewMode2 = 288;

constexpr uint32_t kPackedDataHandle = 0x839850C4;

uint32_t item_word(const uint8_t* base, const AnimationSet& set, uint32_t k) {
  return load_u32(base, set.item_words + 4 * k);
}

// The binding record of an item: the first part of the packed block's object
// that the item's record names, when that part takes an element; 0 when the
// chain breaks anywhere (no block, an index beyond the object table, an empty
// object, a part without a binding).
uint32_t binding_record(const uint8_t* base, uint32_t item) {
  const uint32_t handle = load_u32(base, kPackedDataHandle);
  if (handle == 0) return 0;
  const uint32_t block = load_u32(base, load_u32(base, handle));
  const uint32_t table = block + load_u32(base, block + 36);
  const uint32_t index = load_u32(base, item + 20);
  if (index >= load_u32(base, table + 32)) return 0;
  const uint32_t object = load_u32(base, load_u32(base, table + 44) + 4 * index);
  if (object == 0 || load_u32(base, object + 20) == 0) return 0;
  const uint32_t part = load_u32(base, load_u32(base, object + 32));
  if (part == 0) return 0;
  const uint32_t offset = load_u32(base, part + 28);
  if (offset == 0 || load_u32(base, part + 24) == 0) return 0;
  return part + offset;
}

float draw_unit(PPCContext& ctx, uint8_t* base) {
  sub_8273F948(ctx, base);
  return static_cast<float>(ctx.f1);
}

}  // namespace

// Set-up: r3 = AnimationSet, r4 = index of the batch of item 0, r5 = arena.
// The tracks' records are laid out one after the other from the arena's free
// address, the bytes used reported to the arena in one call; every item's
// batch gets its instance capacity and its GPU instance data. The set is left
// not started.
PPC_FUNC_IMPL(__imp__sub_825A4210) {
  const uint32_t set_address = r32(ctx.r3), arena = r32(ctx.r5);
  auto& set = guest::at<AnimationSet>(base, set_address);
  set.first_batch = r32(ctx.r4);
  const uint32_t start = load_u32(base, arena + kArenaFree);
  uint32_t cursor = start;
  for (uint32_t t = 0; t < set.track_count; ++t) {
    auto& track = guest::at<AnimationTrack>(base, set.tracks + 12 * t);
    track.records = cursor;
    cursor += 20 * track.record_count;
  }
  ctx.r4 = cursor - start;
  guest::call_virtual(ctx, base, arena, kArenaTakeSlot);
  for (uint32_t k = 0; k < set.modulus; ++k) {
    const uint32_t batch = as::item_batch(set, k);
    guest::store_u32(base, batch + as::kBatchCapacity, kInstanceCapacity);
    ctx.r3 = batch;
    ctx.r4 = item_word(base, set, k);
    ctx.r5 = arena;
    ctx.r6 = ctx.r7 = ctx.r8 = 0;
    sub_825AC358(ctx, base);
  }
  set.started = 0;
}

// Start: r3 = AnimationSet. Binds the view-mode element (288 in view mode 2,
// else 287) into every item's object on every call; the first call after
// set-up also starts the batches, seeds every record (a subframe staggered by
// seven items, random blends and phase), marks the set started and advances
// it once. Items whose object chain is incomplete are not bound; a set
// without items has no subframe to seed and stays not started.
PPC_FUNC_IMPL(__imp__sub_825A4320) {
  const uint32_t set_address = r32(ctx.r3);
  auto& set = guest::at<AnimationSet>(base, set_address);
  const uint32_t element = as::kViewModeWord(base) == 2 ? kElementViewMode2 : kElementNormal;
  for (uint32_t k = 0; k < set.modulus; ++k) {
    const uint32_t binding = binding_record(base, item_word(base, set, k));
    if (binding == 0) continue;
    ctx.r3 = element;
    sub_82532B90(ctx, base);
    guest::store_u32(base, binding + 12, r32(ctx.r3));
  }
  if (set.started != 0) return;
  const uint32_t n = set.modulus;
  if (n == 0) return;

  for (uint32_t k = 0; k < n; ++k) {
    guest::call_virtual(ctx, base, as::item_batch(set, k), as::kBatchStartSlot);
  }
  for (uint32_t t = 0; t < set.track_count; ++t) {
    const auto& track = guest::at<AnimationTrack>(base, set.tracks + 12 * t);
    for (uint32_t j = 0; j < track.record_count; ++j) {
      auto& record = guest::at<KeyframeRecord>(base, track.records + 20 * j);
      record.subframe = (kSubframeStagger * j) % n;
      record.radius_blend = draw_unit(ctx, base);
      record.height_blend = draw_unit(ctx, base);
      record.blend = draw_unit(ctx, base) + guest::load_f32(base, as::kRateOffset);
      record.phase = guest::load_f32(base, as::kPhaseSpan) * draw_unit(ctx, base);
    }
  }
  set.started = 1;
  ctx.r3 = set_address;
  sub_825A4550(ctx, base);
}

// r3 = AnimationSet: once started, slot +20 of every item's batch with r4 =
// the item word.
PPC_FUNC_IMPL(__imp__sub_825A4798) {
  const auto& set = guest::at<AnimationSet>(base, r32(ctx.r3));
  if (set.started == 0) return;
  for (uint32_t k = 0; k < set.modulus; ++k) {
    ctx.r4 = item_word(base, set, k);
    guest::call_virtual(ctx, base, as::item_batch(set, k), as::kBatchItemSlot);
  }
}

// r3 = AnimationSet: once started, the per-item batch operation on every
// item's batch with r4 = the item word.
PPC_FUNC_IMPL(__imp__sub_825A4818) {
  const auto& set = guest::at<AnimationSet>(base, r32(ctx.r3));
  if (set.started == 0) return;
  for (uint32_t k = 0; k < set.modulus; ++k) {
    ctx.r3 = as::item_batch(set, k);
    ctx.r4 = item_word(base, set, k);
    sub_825ACBD8(ctx, base);
  }
}
