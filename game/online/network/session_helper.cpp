// The constructor of the text check object (80 bytes on the guest heap):
// the two 14-byte verdict buffers of its two requests, and its state.
#include "guest.h"
#include "velra_pch.h"

// r3 = the object: two zeroed 14-byte buffers from the guest heap at +68 and
// +72, bytes +56 and +57 and the state word +76 cleared; r3 = the object. A
// buffer the heap refuses stays 0.
PPC_FUNC_IMPL(__imp__sub_82525998) {
  const uint32_t object = guest::r32(ctx.r3);
  for (uint32_t at : {68u, 72u}) {
    ctx.r3 = 14;
    sub_829A5078(ctx, base);
    const uint32_t buffer = guest::r32(ctx.r3);
    if (buffer != 0) guest::fill_guest(base, buffer, 0, 14);
    guest::store_u32(base, object + at, buffer);
  }
  guest::store_u8(base, object + 56, 0);
  guest::store_u8(base, object + 57, 0);
  guest::store_u32(base, object + 76, 0);
  ctx.r3 = object;
}
