// The CPU render queue (`RenderQueue`, the one object at 0x83DC8780): a byte
// arena that holds the queued entries and six lists of entry addresses, each
// a `BoundedEntryArray`. Render code adds callback entries while a frame is
// built; the dispatcher later runs the live range [mark, next) of every list
// in the order 1, 2, 3, 6, 4, 5. Reset and rewind drop all entries at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "ppc/ppc_context.h"

namespace velra::game::render_helpers {

using guest::be;

constexpr uint32_t kRenderQueue = 0x83DC8780;

// The shape of the arena (capacity and count in bytes) and of every list
// (capacity and count in 4-byte entries).
struct BoundedEntryArray {
  be<uint32_t> begin;     // +0 storage, 0 when none could be allocated
  be<uint32_t> capacity;  // +4
  be<uint32_t> next;      // +8 where the next entry goes
  be<uint32_t> requests;  // +12 requested since the last reset, failed requests too
};
static_assert(sizeof(BoundedEntryArray) == 16);

struct RenderQueue {
  BoundedEntryArray records[7];  // +0 the arena, +16k list k
  be<uint32_t> marks[7];         // +112 start of record k's live range
};
static_assert(offsetof(RenderQueue, marks) == 112);
static_assert(sizeof(RenderQueue) == 140);

inline RenderQueue& render_queue(uint8_t* base, uint32_t address) {
  return guest::at<RenderQueue>(base, address);
}

// One entry in the arena: 16 bytes in lists 1, 3 and 5 (key written by the
// adder), 32 bytes in lists 2, 4 and 6 (key = view depth written by the
// flush from the world position).
struct RenderQueueEntry {
  be<uint32_t> key;       // +0 s32 or f32
  be<uint32_t> callback;  // +4 called with r3 = 1, r4 = argument
  be<uint32_t> argument;  // +8
  be<uint16_t> flags;     // +12 bit 0 set: dispatched
  be<uint16_t> word14;    // +14 the adder's second word
  be<float> position[4];  // +16 lists 2, 4, 6 only
};
static_assert(offsetof(RenderQueueEntry, flags) == 12);
static_assert(offsetof(RenderQueueEntry, position) == 16);
static_assert(sizeof(RenderQueueEntry) == 32);

constexpr uint16_t kEntryEnabled = 1;

// Entry size of list k (1..6).
constexpr uint32_t entry_size(uint32_t list) { return list % 2 == 1 ? 16 : 32; }

// What an adder puts into an entry; `key` for 16-byte entries, `position`
// for 32-byte ones.
struct QueuedEntry {
  uint32_t callback = 0;
  uint32_t argument = 0;
  uint16_t flags = kEntryEnabled;
  uint16_t word14 = 0;
  int32_t key = 0;
  float position[4] = {};
};

// The protocol every adder follows: takes the entry's bytes from the arena
// and a slot of `list` (1..6) through the list-slot helper, and fills both.
// A full arena or list drops the entry (the arena gets its bytes back, never
// below its begin). The entry's address, or 0 when it was dropped.
uint32_t add_render_queue_entry(PPCContext& ctx, uint8_t* base, uint32_t queue, uint32_t list,
                                const QueuedEntry& entry);

// Hands the live range [mark, next) of list record `list` (1..6) of the queue
// at kRenderQueue to one of the list sorts: r3 = first entry, r4 = end, r5 =
// the number of entries, r6 = 0.
inline void sort_render_queue_list(PPCContext& ctx, uint8_t* base, uint32_t list,
                                   void (*sort)(PPCContext&, uint8_t*)) {
  const auto& queue = render_queue(base, kRenderQueue);
  const uint32_t first = queue.marks[list], end = queue.records[list].next;
  ctx.r3 = first;
  ctx.r4 = end;
  ctx.r5 = end > first ? (end - first) / 4 : 0;
  ctx.r6 = 0;
  sort(ctx, base);
}

}  // namespace velra::game::render_helpers
