// Hands out entries of a BoundedEntryArray, the primitive through which the
// render code puts its commands into the CPU render queue.
#include "online/lobby_scene/bounded_entry_array.h"

#include "velra_pch.h"

using velra::game::online::BoundedEntryArray;

// r3 = the array; r4 is not read (every caller asks for one entry). Counts
// the request first, granted or not; answers r3 = the entry at next and
// advances next by 4 while begin <= next < end, otherwise r3 = 0 and next
// stays. The end is begin + 4 x capacity in 32 bits: a header whose end wraps
// past 2^32 lies partly outside guest memory, so it wraps below begin and
// every request is refused rather than handing out entries beyond the image.
PPC_FUNC_IMPL(__imp__sub_82576818) {
  auto& array = guest::at<BoundedEntryArray>(base, guest::r32(ctx.r3));
  const uint32_t begin = array.begin;
  const uint32_t next = array.next;
  const uint32_t end = begin + 4u * array.capacity;
  array.requests = array.requests + 1;
  if (next >= end || next < begin) {
    ctx.r3 = 0;
    return;
  }
  array.next = next + 4;
  ctx.r3 = next;
}
