// Value routines of the UI: eased 16-bit interpolation.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Eased value between the pair r5 at counter r3 of r4 frames; r3 = the value.
PPC_FUNC_IMPL(__imp__sub_824C4738) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824C4738, 0);
}
