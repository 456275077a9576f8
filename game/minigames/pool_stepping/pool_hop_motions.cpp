// Character motions of the pool game's two stepping characters. Not
// translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Start the side's pending hop motion: r3 = side.
PPC_FUNC_IMPL(__imp__sub_826947F8) { velra::game::unbuilt_routine(ctx, base, 0x826947F8); }
// Per-frame character update: r3 = side, r4 = course; r3 = 1 when the next idle motion started.
PPC_FUNC_IMPL(__imp__sub_826948A0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826948A0, 0);
}
// Idle motion: r3 = side, r4 = course.
PPC_FUNC_IMPL(__imp__sub_82694A70) { velra::game::unbuilt_routine(ctx, base, 0x82694A70); }
// Pre-start pose: r3 = side, r4 = course.
PPC_FUNC_IMPL(__imp__sub_82695018) { velra::game::unbuilt_routine(ctx, base, 0x82695018); }
