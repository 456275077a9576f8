// The lobby's general list-slot helper, which the render-queue adders use for
// their list slot: a bounded array of 4-byte slots {begin, capacity in
// entries, next, request count} hands out the slot at next while one is left.
#include "velra_pch.h"

// r3 = the array record; r4 is not read. Counts the request; answers r3 = the
// slot at next and advances next by 4 while next lies in [begin, begin +
// 4 x capacity), otherwise r3 = 0 ("no slot") and next stays.
PPC_FUNC_IMPL(__imp__sub_82576818) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t begin = guest::load_u32(base, record);
  const uint32_t capacity = guest::load_u32(base, record + 4);
  const uint32_t next = guest::load_u32(base, record + 8);
  guest::store_u32(base, record + 12, guest::load_u32(base, record + 12) + 1);
  // Compared in 64 bits so that a capacity near 2^30 cannot wrap the end.
  const uint64_t end = uint64_t{begin} + 4 * uint64_t{capacity};
  if (next >= begin && next < end) {
    guest::store_u32(base, record + 8, next + 4);
    ctx.r3 = next;
  } else {
    ctx.r3 = 0;
  }
}
