// Network layer services used by the game flow.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8252A7E8) { velra::game::unbuilt_routine(ctx, base, 0x8252A7E8); }

// Online player test: 1 while the online player word (64-bit word +7320 of
// the online session record behind 0x82E27BD8) is set.
PPC_FUNC_IMPL(__imp__sub_8252C2A0) {
  const uint32_t session = guest::load_u32(base, 0x82E27BD8);
  ctx.r3 = guest::load_u64(base, session + 7320) != 0 ? 1 : 0;
}
