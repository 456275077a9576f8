// Draw-list append of the 2D layer.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Links the command r4 of r6 bytes into layer r5 of the Draw2DList r3; r3 = 1,
// or 0 when the link-node pool is full.
PPC_FUNC_IMPL(__imp__sub_824DD900) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824DD900, 0);
}
