// Participant record of a cast slot: r3 = slot; slot 4 is the fixed record
// 0x8342050C; a slot without a cast word (0x83426238 + 4 x slot) is the
// default record 0x839848D8; otherwise the `CastRecord` of the slot's index
// word (0x83426248 + 4 x slot).
#include "guest.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824FFF20) {
  const auto slot = guest::r32(ctx.r3);
  if (slot == 4) {
    ctx.r3 = 0x8342050C;
  } else if (guest::load_u32(base, 0x83426238 + 4 * slot) == 0) {
    ctx.r3 = 0x839848D8;
  } else {
    ctx.r3 = 0x834A3508 + 44 * guest::load_u32(base, 0x83426248 + 4 * slot);
  }
}
