// Camera points of the pool-stepping minigame: the target point and the angle
// vector (pitch, yaw, third value, distance) that the minigame's camera mode
// follows. Not translated yet: each reports its call and writes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = 16-byte output buffer, r4 = the minigame state; returns r3 unchanged.
PPC_FUNC_IMPL(__imp__sub_82699008) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82699008, ctx.r3);
}
// r3 = 16-byte output buffer, r4 = the minigame state; no result.
PPC_FUNC_IMPL(__imp__sub_826992D0) { velra::game::unbuilt_routine(ctx, base, 0x826992D0); }
