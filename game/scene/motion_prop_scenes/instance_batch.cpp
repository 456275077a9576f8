// InstanceBatch: the 200-byte batch that collects world matrices (and one
// float each, when it has a float array) for one drawable model in three fill
// buffers, one of them current; and the add request of an InstanceSet, an
// array of such batches filled one after the other.
#include "scene/location_scenes/scene_methods.h"
#include "scene/motion_prop_scenes/motion_prop.h"
#include "velra_pch.h"

namespace ls = velra::game::location_scenes;

namespace {

using guest::load_u32;
using guest::r32;
using guest::store_u32;
using ls::AccessorKind;
using ls::AccessorRow;
using ls::ThunkRow;

// InstanceBatch words.
constexpr uint32_t kCapacity = 4;
constexpr uint32_t kMatrices = 8;
constexpr uint32_t kFloats = 12;
constexpr uint32_t kFillWord = 24;
constexpr uint32_t kCurrentBuffer = 28;
constexpr uint32_t kFillCounts = 188;
constexpr uint32_t kBatchSize = 200;
constexpr uint32_t kBeginFillSlot = 12;
constexpr uint32_t kAddSlot = 14;
constexpr uint32_t kCurrentBufferSlot = 7;

// InstanceSet words.
constexpr uint32_t kSetBatches = 0;
constexpr uint32_t kSetBatchCount = 4;
constexpr uint32_t kSetPerBatch = 8;
constexpr uint32_t kSetCounters = 12;

constexpr AccessorRow kWord28{AccessorKind::kLoadWord, 28, true};
constexpr AccessorRow kWord40{AccessorKind::kLoadWord, 40, true};
constexpr AccessorRow kWord52{AccessorKind::kLoadWord, 52, true};
constexpr AccessorRow kMember80{AccessorKind::kAddress, 80};
constexpr AccessorRow kMember176{AccessorKind::kAddress, 176};
constexpr AccessorRow kClearFill{AccessorKind::kClear, kCurrentBuffer, false, kFillWord};
constexpr AccessorRow kGetFillWord{AccessorKind::kLoadWord, kFillWord};
constexpr AccessorRow kGetCurrentBuffer{AccessorKind::kLoadWord, kCurrentBuffer};
constexpr AccessorRow kBeginFill{AccessorKind::kClear, kFillCounts, true};

constexpr ThunkRow kCurrentSlot10{.own_slot = 10, .r4_word = kCurrentBuffer};
constexpr ThunkRow kBeginCurrentFill{.own_slot = kBeginFillSlot, .r4_word = kCurrentBuffer};
constexpr ThunkRow kAddToCurrent{.own_slot = kAddSlot, .r4_word = kCurrentBuffer, .r4_to_r5 = true};

}  // namespace

// r3 = the word at +28 + 4 x r4.
PPC_FUNC_IMPL(__imp__sub_825D9F40) { ls::accessor(ctx, base, kWord28); }

// r3 = the word at +40 + 4 x r4.
PPC_FUNC_IMPL(__imp__sub_825D9F50) { ls::accessor(ctx, base, kWord40); }

// r3 = the word at +52 + 4 x r4.
PPC_FUNC_IMPL(__imp__sub_825D9F60) { ls::accessor(ctx, base, kWord52); }

// r3 = the address of the member at +80.
PPC_FUNC_IMPL(__imp__sub_825D9F70) { ls::accessor(ctx, base, kMember80); }

// r3 = the address of the member at +176.
PPC_FUNC_IMPL(__imp__sub_825D9F78) { ls::accessor(ctx, base, kMember176); }

// Current buffer and the word +24 back to 0.
PPC_FUNC_IMPL(__imp__sub_825D9F80) { ls::accessor(ctx, base, kClearFill); }

// r3 = word +24.
PPC_FUNC_IMPL(__imp__sub_825D9F90) { ls::accessor(ctx, base, kGetFillWord); }

// r3 = the current buffer index.
PPC_FUNC_IMPL(__imp__sub_825D9F98) { ls::accessor(ctx, base, kGetCurrentBuffer); }

// Begins a fill of buffer r4: its fill count = 0.
PPC_FUNC_IMPL(__imp__sub_825D9FF0) { ls::accessor(ctx, base, kBeginFill); }

// The batch's slot 10 for the current buffer (r4 = the buffer index).
PPC_FUNC_IMPL(__imp__sub_825D9FD8) { ls::thunk_method(ctx, base, kCurrentSlot10); }

// Begins a fill of the current buffer through the batch's slot 12.
PPC_FUNC_IMPL(__imp__sub_825DA008) { ls::thunk_method(ctx, base, kBeginCurrentFill); }

// Adds the matrix at r4 (and f1) to the current buffer through the batch's
// slot 14; r3 = its result.
PPC_FUNC_IMPL(__imp__sub_825DA0A0) { ls::thunk_method(ctx, base, kAddToCurrent); }

// r3 = the buffer before the current one, (current + 2) mod 3.
PPC_FUNC_IMPL(__imp__sub_825D9FA0) {
  ctx.r3 = (load_u32(base, r32(ctx.r3) + kCurrentBuffer) + 2) % 3;
}

// Adds one instance to buffer r4 of the batch in r3: the 64-byte matrix at r5
// and, when the batch has a float array, f1 go to entry n (the buffer's fill
// count) of the arrays, whatever the buffer. r3 = 1 when added, 0 (nothing
// changed) when the buffer holds its capacity already.
PPC_FUNC_IMPL(__imp__sub_825DA020) {
  const uint32_t batch = r32(ctx.r3);
  const uint32_t count_word = batch + kFillCounts + 4 * r32(ctx.r4);
  const uint32_t n = load_u32(base, count_word);
  if (n >= load_u32(base, batch + kCapacity)) {
    ctx.r3 = 0;
    return;
  }
  guest::copy_guest(base, load_u32(base, batch + kMatrices) + 64 * n, r32(ctx.r5), 64);
  const uint32_t floats = load_u32(base, batch + kFloats);
  if (floats != 0) guest::store_f32(base, floats + 4 * n, static_cast<float>(ctx.f1));
  store_u32(base, count_word, n + 1);
  ctx.r3 = 1;
}

// Adds one instance (r4 = value, f1 = value) to the InstanceSet in r3: the
// set's counter of the current buffer picks the batch it fills, from the
// first on; a full set ignores the request and keeps its counter.
PPC_FUNC_IMPL(__imp__sub_825DF300) {
  const uint32_t set = r32(ctx.r3);
  const uint64_t value = ctx.r4;
  const double value_f = ctx.f1;
  const uint32_t batches = load_u32(base, set + kSetBatches);
  guest::call_virtual(ctx, base, batches, kCurrentBufferSlot);
  const uint32_t buffer = r32(ctx.r3);
  const uint32_t counter_word = set + kSetCounters + 4 * buffer;
  const uint32_t count = load_u32(base, counter_word);
  const uint32_t per_batch = load_u32(base, set + kSetPerBatch);
  const uint32_t batch_count = load_u32(base, set + kSetBatchCount);
  if (count >= per_batch * batch_count) return;
  const uint32_t j = guest::divwu(count, per_batch);
  if (j >= batch_count) return;
  ctx.r4 = buffer;
  ctx.r5 = value;
  ctx.f1 = value_f;
  guest::call_virtual(ctx, base, batches + kBatchSize * j, kAddSlot);
  store_u32(base, counter_word, count + 1);
}

// Begins a fill of the InstanceSet in r3 for the current buffer (slot 7 of
// its first batch): the set's counter of that buffer = 0 and every batch
// begins a fill of it (slot 12). The set's array and batch count are read
// afresh for every batch.
PPC_FUNC_IMPL(__imp__sub_825DF280) {
  const uint32_t set = r32(ctx.r3);
  guest::call_virtual(ctx, base, load_u32(base, set + kSetBatches), kCurrentBufferSlot);
  const uint32_t buffer = r32(ctx.r3);
  store_u32(base, set + kSetCounters + 4 * buffer, 0);
  for (uint32_t j = 0; j < load_u32(base, set + kSetBatchCount); ++j) {
    ctx.r4 = buffer;
    guest::call_virtual(ctx, base, load_u32(base, set + kSetBatches) + kBatchSize * j,
                        kBeginFillSlot);
  }
}
