// The network layer's narrow TextString (28 bytes: +4 16 inline bytes or the
// heap text, +20 length, +24 capacity, 15 inline): its construction from a
// zero-terminated text, and the two assignments it rests on, which are not
// translated yet (each reports its call and does nothing).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Construct from text: r3 = string storage, r4 = zero-terminated text. The
// string starts empty (length 0, capacity 15) and gets the text's bytes
// (sub_8252D508). r3 = the string.
PPC_FUNC_IMPL(__imp__sub_8252D3B0) {
  const uint32_t string = guest::r32(ctx.r3), text = guest::r32(ctx.r4);
  guest::store_u32(base, string + 20, 0);
  guest::store_u32(base, string + 24, 15);
  guest::store_u8(base, string + 4, 0);
  uint32_t length = 0;
  while (guest::load_u8(base, text + length) != 0) ++length;
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = string;
  ctx.r4 = text;
  ctx.r5 = length;
  sub_8252D508(ctx, base);
  ctx.r3 = string;
}

// Assign bytes: r3 = string, r4 = text, r5 = length.
PPC_FUNC_IMPL(__imp__sub_8252D508) { velra::game::unbuilt_routine(ctx, base, 0x8252D508); }
// Assign a part: r3 = destination, r4 = source string, r5 = position, r6 =
// count (-1 = all).
PPC_FUNC_IMPL(__imp__sub_8252C770) { velra::game::unbuilt_routine(ctx, base, 0x8252C770); }
