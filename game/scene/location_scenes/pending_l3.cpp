// Routines of the scene classes that other work builds at the same time.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Draw parameters of a line-object scene element (r3) from the scene's table.
PPC_FUNC_IMPL(__imp__sub_826206B0) { velra::game::unbuilt_routine(ctx, base, 0x826206B0); }

// Scene-active predicate of the jointed-rig scene: r3 = 0 or 1.
PPC_FUNC_IMPL(__imp__sub_82611FA0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82611FA0, 0);
}

// Render-queue submission of the line-object scene's animation draw (r3 = the
// scene, r4 = 1).
PPC_FUNC_IMPL(__imp__sub_82622D18) { velra::game::unbuilt_routine(ctx, base, 0x82622D18); }
