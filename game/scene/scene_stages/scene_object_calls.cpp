// Routines that drive a scene object's own methods: a per-index call of its
// virtual +8, and the draw of its item in an item list with the draw
// parameters its virtual +0 gives.
#include "velra_pch.h"

using guest::r32;

namespace {

constexpr uint32_t kItemBytes = 40;

}  // namespace

// r3 = object O, r4 and r5 passed on: calls O's virtual +8 with r6 = i for
// every i below O's word +16, the count re-read after each call.
PPC_FUNC_IMPL(__imp__sub_825C8578) {
  const uint32_t object = r32(ctx.r3);
  const uint64_t a = ctx.r4, b = ctx.r5;
  for (uint32_t i = 0; i < guest::load_u32(base, object + 16); ++i) {
    ctx.r4 = a;
    ctx.r5 = b;
    ctx.r6 = i;
    guest::call_virtual(ctx, base, object, 2);
  }
}

// r3 = object O, r4 = item list record, r5 = 16-bit value, r6 = argument of
// O's virtual +0: marks O's item of the list with the value and queues its
// draw command with O's draw parameters and its model draw.
PPC_FUNC_IMPL(__imp__sub_825C85D8) {
  const uint32_t object = r32(ctx.r3);
  const uint32_t item =
      guest::load_u32(base, r32(ctx.r4) + 4) + kItemBytes * guest::load_u32(base, object + 4);
  const uint64_t argument = ctx.r6;
  guest::store_u16(base, item + 8, static_cast<uint16_t>(ctx.r5));
  guest::store_u32(base, item + 12, 0);
  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t zero_block = frame.local(0x50);
  const uint32_t parameters = frame.local(0x60);  // room for a 64-byte matrix
  guest::fill_guest(base, zero_block, 0, 8);
  ctx.r3 = parameters;
  ctx.r4 = object;
  ctx.r5 = argument;
  guest::call_table_slot(ctx, base, guest::load_u32(base, object), 0);
  const uint32_t returned = r32(ctx.r3);
  ctx.r3 = item;
  ctx.r4 = zero_block;
  ctx.r5 = returned;
  sub_825B4B50(ctx, base);
  ctx.r3 = item;
  ctx.r4 = zero_block;
  sub_825B3F78(ctx, base);
}
