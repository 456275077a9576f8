// The asset streaming manager's deferred model creation queue: sixteen
// 12-byte requests {state, cell, buffer} behind a cursor word. Slots queue a
// loaded buffer here, the frame update creates at most one model per frame
// (the record at the cursor), and the slots collect their request when it is
// done. Releases look the queue up by buffer so that a buffer is never
// forgotten while a model is being built from it.
#include "sound/sound_manager/asset_streaming.h"

using namespace velra::game::sound_manager;
using guest::r32;
using guest::sign_extend;

namespace {

constexpr uint32_t kFree = 0, kQueued = 1, kCreating = 2, kDone = 3;

CreateRingEntry& record(uint8_t* base, uint32_t i) {
  return guest::at<CreateRingEntry>(base, kCreateRing + sizeof(CreateRingEntry) * i);
}

void clear(CreateRingEntry& r) {
  r.state = 0;
  r.holder = 0;
  r.buffer = 0;
}

// The cursor as an index; a stray value outside 0..15 is taken modulo 16 so
// that no record beyond the queue is touched.
uint32_t cursor(const uint8_t* base) {
  return guest::load_u32(base, kCreateRingIndex) % kCreateRingCount;
}

}  // namespace

namespace velra::game::sound_manager {

void step_model_create_queue(PPCContext& ctx, uint8_t* base) {
  const uint32_t at = cursor(base);
  CreateRingEntry& r = record(base, at);
  if (r.state == kQueued) {
    r.state = kCreating;
    ctx.r3 = r.holder;
    ctx.r4 = r.buffer;
    sub_82758548(ctx, base);
    record(base, at).state = kDone;
  }
  guest::store_u32(base, kCreateRingIndex, (at + 1) % kCreateRingCount);
}

}  // namespace velra::game::sound_manager

// Queues the creation of cell r3 from buffer r4: the first free record from
// the cursor on, wrapping after 15, becomes queued. r3 = its index, or -1
// when all sixteen are in use.
PPC_FUNC_IMPL(__imp__sub_8266EE38) {
  const uint32_t cell = r32(ctx.r3), buffer = r32(ctx.r4);
  const uint32_t start = cursor(base);
  for (uint32_t n = 0; n < kCreateRingCount; ++n) {
    const uint32_t i = (start + n) % kCreateRingCount;
    CreateRingEntry& r = record(base, i);
    if (r.state != kFree) continue;
    r.holder = cell;
    r.buffer = buffer;
    r.state = kQueued;
    ctx.r3 = i;
    return;
  }
  ctx.r3 = sign_extend(-1);
}

// Collects request r3: a done record is freed and answers 1, a free one
// answers 1, a queued or creating one 0. An index outside 0..15 has no
// request: 1.
PPC_FUNC_IMPL(__imp__sub_8266EEA8) {
  const uint32_t i = r32(ctx.r3);
  if (i >= kCreateRingCount) {
    ctx.r3 = 1;
    return;
  }
  CreateRingEntry& r = record(base, i);
  const uint32_t state = r.state;
  if (state == kDone) clear(r);
  ctx.r3 = state == kDone || state == kFree ? 1 : 0;
}

// Drops request r3 (-1 or outside 0..15: nothing): a queued or done record
// is freed; a free or creating one is left.
PPC_FUNC_IMPL(__imp__sub_8266EF00) {
  const uint32_t i = r32(ctx.r3);
  if (i >= kCreateRingCount) return;
  CreateRingEntry& r = record(base, i);
  if (r.state == kQueued || r.state == kDone) clear(r);
}

// Buffer check of buffer r3: 1 at once when a record for it is being
// created; its queued and done records are freed on the way. Else 0.
PPC_FUNC_IMPL(__imp__sub_8266EF50) {
  const uint32_t buffer = r32(ctx.r3);
  for (uint32_t i = 0; i < kCreateRingCount; ++i) {
    CreateRingEntry& r = record(base, i);
    if (r.buffer != buffer) continue;
    if (r.state == kCreating) {
      ctx.r3 = 1;
      return;
    }
    if (r.state == kQueued || r.state == kDone) clear(r);
  }
  ctx.r3 = 0;
}
