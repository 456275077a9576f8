// Callback commands of the 2D draw list.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Appends a call of function r3 with argument r4 in layer r5; r3 = 0 when the
// list has no room.
PPC_FUNC_IMPL(__imp__sub_824DF150) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824DF150, 0);
}
