// Item quad routines this layer calls before they are translated.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Builds the item quad command r3 from the item r4 (r5 placed, r6 kind, r7
// texture offset); r3 = 1 when there is something to link.
PPC_FUNC_IMPL(__imp__sub_824E3548) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824E3548, 0);
}
// Draws the item quad command r5 at once through the vertices r4.
PPC_FUNC_IMPL(__imp__sub_824E5F90) { velra::game::unbuilt_routine(ctx, base, 0x824E5F90); }
