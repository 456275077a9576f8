// Routines of the screen manager that the menu lists and the side selection
// drawing call and that are not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Ease-out curve between the float pair r5 at frame r3 of r4; f1.
PPC_FUNC_IMPL(__imp__sub_8259A8A8) {
  velra::game::unbuilt_routine_float(ctx, base, 0x8259A8A8, 0.0);
}

// Horizontal selector: r3 = value, r4 = choices, r5 = menu input user; r3.
PPC_FUNC_IMPL(__imp__sub_825A1E48) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825A1E48, ctx.r3);
}

// Side selection title notices of phases 1 and 2.
PPC_FUNC_IMPL(__imp__sub_82595B70) { velra::game::unbuilt_routine(ctx, base, 0x82595B70); }
PPC_FUNC_IMPL(__imp__sub_82595CA8) { velra::game::unbuilt_routine(ctx, base, 0x82595CA8); }
