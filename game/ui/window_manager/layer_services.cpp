// Menu layer services: layer open, item scale step and row edge fades.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Open menu layer r3 (r4 rows, r5 items, r6/r7 position, r8 owner).
PPC_FUNC_IMPL(__imp__sub_824C5B90) { velra::game::unbuilt_routine(ctx, base, 0x824C5B90); }
// Item scale step of layer r3 (transition r4, item r5, time step f1); f1 = the scale.
PPC_FUNC_IMPL(__imp__sub_824C6F58) {
  velra::game::unbuilt_routine_float(ctx, base, 0x824C6F58, 0.0);
}
// Edge-fade byte of row r4 of list r3 into the byte r5.
PPC_FUNC_IMPL(__imp__sub_824C6A58) { velra::game::unbuilt_routine(ctx, base, 0x824C6A58); }
