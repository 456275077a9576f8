// Creation, reset and rewind of the CPU render queue, and the protocol by
// which render code adds an entry to it.
#include "render/render_helpers/render_queue.h"

#include <algorithm>

#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace velra::game::render_helpers {

namespace {

constexpr uint32_t kArenaBytes = 0x80000;
// Capacities of lists 2, 4 and 6; lists 1, 3 and 5 take the list set-up's own.
constexpr uint32_t kDepthListEntries[3] = {4096, 4096, 256};

}  // namespace

uint32_t add_render_queue_entry(PPCContext& ctx, uint8_t* base, uint32_t queue, uint32_t list,
                                const QueuedEntry& entry) {
  auto& q = render_queue(base, queue);
  auto& arena = q.records[0];
  const uint32_t size = entry_size(list);
  const uint32_t e = arena.next;
  arena.requests = arena.requests + size;
  const uint32_t last = e + size - 1;
  if (last < arena.begin || last >= arena.begin + arena.capacity) return 0;
  arena.next = e + size;
  if (e == 0) return 0;
  ctx.r3 = queue + 16 * list;
  ctx.r4 = 1;
  sub_82576818(ctx, base);
  const uint32_t slot = guest::r32(ctx.r3);
  if (slot == 0) {
    arena.next = std::max<uint32_t>(arena.next - size, arena.begin);
    return 0;
  }
  guest::store_u32(base, slot, e);
  auto& record = guest::at<RenderQueueEntry>(base, e);
  record.callback = entry.callback;
  record.argument = entry.argument;
  record.flags = entry.flags;
  record.word14 = entry.word14;
  if (size == 16) {
    record.key = static_cast<uint32_t>(entry.key);
  } else {
    for (int i = 0; i < 4; ++i) record.position[i] = entry.position[i];
  }
  return e;
}

}  // namespace velra::game::render_helpers

using namespace velra::game::render_helpers;

// Creates the render queue at r3 once at graphics initialisation: a 512 KiB
// arena (halved after each failed allocation, begin and capacity 0 when none
// can be had) and lists 1 to 6. Storage that exists already is kept with its
// capacity; every next and every mark goes back to its begin, the request
// counts stay. The capacities are the routine's own, whatever r4..r9 hold.
PPC_FUNC_IMPL(__imp__sub_82756F28) {
  const uint32_t queue = guest::r32(ctx.r3);
  auto& arena = render_queue(base, queue).records[0];
  if (arena.begin == 0) {
    uint32_t capacity = kArenaBytes;
    arena.capacity = capacity;
    for (;;) {
      ctx.r3 = capacity;
      ctx.r4 = velra::crt::kNoThrowTag;
      sub_829EEC10(ctx, base);
      arena.begin = guest::r32(ctx.r3);
      if (arena.begin != 0) break;
      const uint32_t before = capacity;
      capacity >>= 1;
      arena.capacity = capacity;
      if (before <= 1) break;
    }
  }
  arena.next = arena.begin;
  for (uint32_t list = 1; list <= 6; ++list) {
    ctx.r3 = queue + 16 * list;
    if (list % 2 == 1) {
      sub_827573D8(ctx, base);
    } else {
      ctx.r4 = kDepthListEntries[list / 2 - 1];
      sub_82757470(ctx, base);
    }
  }
  auto& q = render_queue(base, queue);
  for (int k = 0; k < 7; ++k) q.marks[k] = q.records[k].begin;
}

// Reset: every record empty, its request count 0 and its mark at its begin.
// Nothing is freed and no entry is visited.
PPC_FUNC_IMPL(__imp__sub_82757028) {
  auto& q = render_queue(base, guest::r32(ctx.r3));
  for (int k = 0; k < 7; ++k) {
    q.records[k].next = q.records[k].begin;
    q.records[k].requests = 0;
    q.marks[k] = q.records[k].begin;
  }
}

// Rewind, used while the keep flag is set: every next is cut back to its mark
// (never below its begin, never forward); the request counts keep growing.
PPC_FUNC_IMPL(__imp__sub_827570C0) {
  auto& q = render_queue(base, guest::r32(ctx.r3));
  for (int k = 0; k < 7; ++k) {
    const uint32_t floor = std::max<uint32_t>(q.marks[k], q.records[k].begin);
    q.records[k].next = std::min<uint32_t>(q.records[k].next, floor);
  }
}
