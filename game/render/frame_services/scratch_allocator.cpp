// The per-frame scratch allocator (`ScratchRing` at 0x83DC880C). Render code
// takes its one-frame objects (filter and state nodes of queued draws, draw
// commands, weight records) from this ring; the frame routines destroy them
// all in one walk when they reset or release it together with the render
// queue, whose entries point at them. Every object's class-table slot 0 is a
// destructor that is called with r4 = 1 and gives no memory back to a heap.
//
// The graphics initialisation creates the storage; nothing here frees it.
#include <algorithm>

#include "platform/crt/crt.h"
#include "render/frame_services/scratch_allocator.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

using guest::r32;
using velra::crt::kFailureBaseClassTable;
using velra::crt::kFailureClassTable;
using velra::crt::kFailureThrowInfo;

// The runtime's allocation-failure exception thrown when the ring is full and
// no new handler can make room: its class table, its message text and the
// throw descriptor.
constexpr uint32_t kFailureMessage = 0x82050218;

// Whether a block of bytes starting at next lies inside the storage. Counted in
// 64 bits: a block that would run past the top of guest memory does not fit.
bool fits(const ScratchRing& ring, uint32_t next, uint64_t bytes) {
  const uint64_t last_unit = uint64_t{next} + bytes - kScratchHeaderSize;
  const uint64_t end = uint64_t{ring.begin} + uint64_t{ring.capacity} * kScratchHeaderSize;
  return last_unit >= ring.begin && last_unit < end;
}

// The ring is full: the installed new handler (read by exchanging it out and
// back) is called to make room. Without one the allocation failure is thrown,
// which nothing catches: the title ends.
void make_room_or_throw(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  sub_829EBA18(ctx, base);
  const uint32_t handler = r32(ctx.r3);
  ctx.r3 = handler;
  sub_829EBA18(ctx, base);
  if (handler != 0) {
    guest::call_indirect(ctx, base, handler);
    return;
  }
  guest::Frame frame(ctx, base, 96);
  const uint32_t failure = frame.local(80);
  guest::store_u32(base, failure, kFailureClassTable);
  guest::store_u32(base, failure + 4, kFailureMessage);
  ctx.r3 = failure;
  ctx.r4 = kFailureThrowInfo;
  sub_829F3840(ctx, base);
  velra::crt::end_title(3, "the throw of the scratch ring's allocation failure returned");
}

// Destroys the objects of the chain from block p on, oldest first. A walk
// ends at the newest block (header 0) and also at the first block at or past
// next: the blocks there were destroyed by a release already, and their stale
// headers must not lead a later walk to destroy them a second time.
void destroy_chain(PPCContext& ctx, uint8_t* base, uint32_t p) {
  while (p != 0 && p < kScratchRing(base).next) {
    ctx.r4 = 1;
    guest::call_virtual(ctx, base, p + kScratchHeaderSize, 0);
    p = guest::load_u32(base, p);
  }
}

}  // namespace

// Allocates scratch storage for one object of this frame: r3 = size in bytes;
// r3 = the object's storage (uninitialised, 16-byte aligned relative to the
// ring's begin), never 0. The block is chained after the newest one and its
// own header cleared. When the ring is full the new handler runs and the
// request is tried again (and counted again); without a handler the title ends
// on the runtime's allocation failure.
PPC_FUNC_IMPL(__imp__sub_8275A6E0) {
  const uint32_t size = r32(ctx.r3);
  const uint32_t units = size / 4 + 1;
  const uint64_t bytes = scratch_block_bytes(size);
  for (;;) {
    ScratchRing& ring = kScratchRing(base);
    ring.requested = ring.requested + units;
    const uint32_t block = ring.next;
    if (fits(ring, block, bytes)) {
      ring.next = static_cast<uint32_t>(block + bytes);
      if (block != 0) {
        if (ring.last != 0) guest::store_u32(base, ring.last, block);
        ring.last = block;
        guest::store_u32(base, block, 0);
      }
      ctx.r3 = block + kScratchHeaderSize;
      return;
    }
    make_room_or_throw(ctx, base);
  }
}

// Copy constructor of the allocation-failure exception: r3 = destination,
// r4 = source. The base class table, then the final one; the message pointer
// is shared with the source.
PPC_FUNC_IMPL(__imp__sub_8275A7D8) {
  const uint32_t destination = r32(ctx.r3);
  const uint32_t message = guest::load_u32(base, r32(ctx.r4) + 4);
  guest::store_u32(base, destination, kFailureBaseClassTable);
  guest::store_u32(base, destination, kFailureClassTable);
  guest::store_u32(base, destination + 4, message);
}

// Reset, once per frame with the render queue's reset: destroys every object
// allocated since the last reset, oldest first (the first block sits at the
// begin), clears the request count and the newest-block word and rewinds next
// and the mark to the begin.
PPC_FUNC_IMPL(__imp__sub_8275AE18) {
  if (kScratchRing(base).last != 0) destroy_chain(ctx, base, kScratchRing(base).begin);
  ScratchRing& ring = kScratchRing(base);
  const uint32_t begin = ring.begin;
  ring.requested = 0;
  ring.next = begin;
  ring.last = 0;
  ring.mark = begin;
}

// Release to the mark, with the render queue's cut-back while the keep flag is
// set: destroys the objects from the mark on, oldest first, and cuts next back
// to the mark (never below the begin, never forward). The request count, the
// newest-block word and the mark stay.
PPC_FUNC_IMPL(__imp__sub_8275AEA8) {
  {
    const ScratchRing& ring = kScratchRing(base);
    if (ring.last != 0 && ring.mark != ring.next) destroy_chain(ctx, base, ring.mark);
  }
  ScratchRing& ring = kScratchRing(base);
  const uint32_t floor = std::max<uint32_t>(ring.mark, ring.begin);
  ring.next = std::min<uint32_t>(ring.next, floor);
}
