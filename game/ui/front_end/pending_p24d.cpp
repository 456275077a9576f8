// Routines of the interpreter that this branch calls and other work builds.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Loads the front-end 2D resources.
PPC_FUNC_IMPL(__imp__sub_824C1B68) { velra::game::unbuilt_routine(ctx, base, 0x824C1B68); }
// r3 = 1 when the front-end 2D resources are ready; answers ready so that the
// title screen does not wait on a loader that is not there.
PPC_FUNC_IMPL(__imp__sub_824C1D78) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824C1D78, 1);
}
// Clears the character mask textures.
PPC_FUNC_IMPL(__imp__sub_824B7CE8) { velra::game::unbuilt_routine(ctx, base, 0x824B7CE8); }
