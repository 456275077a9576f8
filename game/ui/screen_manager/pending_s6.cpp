// Menu widgets that other parts of the screen manager provide.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Whether the shown dialogue line is still running (1) or finished (0).
PPC_FUNC_IMPL(__imp__sub_8259C928) { velra::game::unbuilt_routine(ctx, base, 0x8259C928); }
// Grid cursor step: r4 = cursor, r5 = grid; r3 = the new cursor.
PPC_FUNC_IMPL(__imp__sub_8259D3C0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8259D3C0, ctx.r4);
}
