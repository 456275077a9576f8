// Loading of the 2D resource slots: the pictures of the user interface are
// texture bundles loaded by the asset streaming manager into buffers bound to
// numbered slots. Requests, polls (which register a finished bundle once),
// the delayed request of the screen manager's 2D sequences, the two waiting
// loads and the release of the asset streaming group. Owns the counter of
// pending 2D loads and its flag.
#include "core/main_loop/main_loop.h"
#include "sound/sound_manager/sound_records.h"
#include "ui/drawing_2d/draw_list.h"
#include "ui/drawing_2d/resource_slots.h"
#include "velra_pch.h"

namespace {

using guest::r32;

constexpr uint32_t kSlotTable = 0x82C09498;     // 12 bytes: variant, count, size, variants
constexpr uint32_t kSlotBindings = 0x82C09888;  // 8 bytes: +4 bound buffer
constexpr uint32_t kLoadTable = 0x838FBE6C;     // 256 x {+0 id, +4 buffer, +8 done}
constexpr uint32_t kLoadQueue = 0x838FB66C;     // 128 x {+2 id, +4 buffer}
constexpr int32_t kDelayFrames = 150;
constexpr uint32_t kNoResource = 0xFFFF;

// The 32-bit variant word of a slot's current variant; its low 16 bits are
// the resource id.
uint32_t variant_word(const uint8_t* base, uint32_t slot) {
  const uint32_t entry = kSlotTable + 12 * slot;
  const uint32_t variant = guest::load_u16(base, entry);
  return guest::load_u32(base, guest::load_u32(base, entry + 8) + 4 * variant);
}
uint32_t resource_id(const uint8_t* base, uint32_t slot) {
  return variant_word(base, slot) & 0xFFFF;
}
uint32_t bound_buffer(const uint8_t* base, uint32_t slot) {
  return guest::load_u32(base, kSlotBindings + 8 * slot + 4);
}

void start_load(uint8_t* base) { velra::game::drawing_2d::count_2d_load(base); }
void finish_load(uint8_t* base) { velra::game::drawing_2d::uncount_2d_load(base); }

// Queues the load; false when the queue refused it (id 0xFFFF, or a full
// queue): that load never arrives.
bool queue_load(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t buffer, int32_t mode) {
  ctx.r3 = id;
  ctx.r4 = buffer;
  ctx.r5 = static_cast<uint64_t>(static_cast<int64_t>(mode));
  ctx.r6 = 0;
  sub_82669FF8(ctx, base);
  return velra::game::sound_manager::load_accepted(id, ctx.r3);
}

bool load_done(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t buffer) {
  ctx.r3 = id;
  ctx.r4 = buffer;
  sub_8266A0B0(ctx, base);
  return r32(ctx.r3) != 0;
}

// The buffer that holds or awaits resource `id`: the first finished record of
// the loaded-resource table (only when the buffer knows a resource at all),
// else the first record of the request queue; 0xFFFFFFFF when neither has it.
uint32_t buffer_holding(const uint8_t* base, uint32_t id, uint32_t current) {
  if (current != kNoResource) {
    for (uint32_t k = 0; k < 256; ++k) {
      const uint32_t record = kLoadTable + 12 * k;
      if (guest::load_u16(base, record) == id && guest::load_u32(base, record + 8) != 0)
        return guest::load_u32(base, record + 4);
    }
  }
  for (uint32_t k = 0; k < 128; ++k) {
    const uint32_t record = kLoadQueue + 16 * k;
    if (guest::load_u16(base, record + 2) == id) return guest::load_u32(base, record + 4);
  }
  return 0xFFFFFFFFu;
}

}  // namespace

// Request: r3 = slot, r4 = buffer. Unloads the slot, binds it to the buffer,
// unloads the slots whose memory the buffer overlaps and queues the current
// variant asynchronously. r3 = 1; 0 when the queue refused the load: then no
// load is counted outstanding, and waiting for the slot would never end.
PPC_FUNC_IMPL(__imp__sub_824DB870) {
  const uint32_t slot = r32(ctx.r3), buffer = r32(ctx.r4);
  const uint32_t id = resource_id(base, slot);
  ctx.r3 = slot;
  sub_824DBF68(ctx, base);
  guest::store_u32(base, kSlotBindings + 8 * slot + 4, buffer);
  ctx.r3 = buffer;
  ctx.r4 = slot;
  sub_824DC0C0(ctx, base);
  start_load(base);
  if (!queue_load(ctx, base, id, buffer, 5)) {
    finish_load(base);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = 1;
}

// Poll: r3 = slot, r4 = the buffer expected (0 = any). r3 = 1 once the slot's
// current variant is loaded and registered; the first poll that sees it
// loaded registers the bundle and counts the load finished. A slot bound to
// another buffer answers 0.
PPC_FUNC_IMPL(__imp__sub_824DB928) {
  const uint32_t slot = r32(ctx.r3), expected = r32(ctx.r4);
  const uint32_t bound = bound_buffer(base, slot);
  if (expected != 0 && bound != 0 && bound != expected) {
    ctx.r3 = 0;
    return;
  }
  if (!load_done(ctx, base, resource_id(base, slot), bound)) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t bundle =
      guest::load_u32(base, velra::game::drawing_2d::kResourceSlotTable + 4 * slot);
  if (guest::load_u32(base, bundle) == 0) {
    ctx.r3 = slot;
    sub_824DC1C8(ctx, base);
    finish_load(base);
  }
  ctx.r3 = 1;
}

// Delayed request: r3 = the caller's frame count, r4 = slot (-1 none), r5 =
// buffer (0 none). From the 151st call on, queues the slot's current variant
// whenever the buffer neither holds nor awaits it. r3 = the count + 1, or the
// count unchanged without slot or buffer.
PPC_FUNC_IMPL(__imp__sub_824DBA58) {
  const auto count = static_cast<int32_t>(ctx.r3);
  const auto slot = static_cast<int32_t>(ctx.r4);
  const uint32_t buffer = r32(ctx.r5);
  if (slot == -1 || buffer == 0) {
    ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(count));
    return;
  }
  if (count > kDelayFrames) {
    const uint32_t word = variant_word(base, static_cast<uint32_t>(slot));
    ctx.r3 = buffer;
    sub_8266A258(ctx, base);
    const uint32_t current = r32(ctx.r3) & 0xFFFF;
    if (word != current || buffer_holding(base, word & 0xFFFF, current) != buffer)
      queue_load(ctx, base, word & 0xFFFF, buffer, 5);
  }
  ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(count + 1));
}

// Waiting load on a script fiber: r3 = slot (-1 nothing), r4 = buffer. Queues
// the current variant and yields the task once per frame until it is loaded,
// asking again for a load the full queue refused until the queue takes it; a
// variant naming no resource (id 0xFFFF) is never queued and not waited for
// (the buffer stays as it was). The slot is neither bound nor registered.
// r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824DBC50) {
  const auto slot = static_cast<int32_t>(ctx.r3);
  const uint32_t buffer = r32(ctx.r4);
  if (slot != -1) {
    constexpr int32_t kWaitingPriority = -30;
    const uint32_t id = resource_id(base, static_cast<uint32_t>(slot));
    start_load(base);
    queue_load(ctx, base, id, buffer, kWaitingPriority);
    while (id != kNoResource && !load_done(ctx, base, id, buffer)) {
      velra::game::drawing_2d::ask_again_if_lost(ctx, base, id, buffer, kWaitingPriority);
      auto& task =
          velra::game::task(base, static_cast<uint32_t>(velra::game::kCurrentTask(base).get()));
      task.flags = task.flags.get() & ~velra::game::kTaskFresh;
      task.wait = 1;
      ctx.r3 = velra::game::kSchedulerFiber(base);
      sub_82783210(ctx, base);
    }
    finish_load(base);
  }
  ctx.r3 = 1;
}

// Waiting load through the blocking loader: r3 = slot, r4 = buffer. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_824DBDA0) {
  const uint32_t slot = r32(ctx.r3), buffer = r32(ctx.r4);
  const uint32_t id = resource_id(base, slot);
  start_load(base);
  ctx.r3 = id;
  ctx.r4 = buffer;
  ctx.r5 = static_cast<uint64_t>(int64_t{-30});
  sub_82669F88(ctx, base);
  finish_load(base);
  ctx.r3 = 1;
}

// Releases the asset streaming group and asset slot 0 and resets the 2D
// memory region (its bump pointer back to the region base).
PPC_FUNC_IMPL(__imp__sub_824DC270) {
  ctx.r3 = 0;
  ctx.r4 = 0;
  sub_8266CA00(ctx, base);
  ctx.r3 = 0;
  sub_8266D330(ctx, base);
  guest::store_u32(base, 0x833BDEA0, guest::load_u32(base, 0x833B87C8));
  guest::store_u32(base, 0x833BDE98, 0);
  guest::store_u32(base, 0x833BDE9C, 0);
}
