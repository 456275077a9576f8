// Routines of the interpreter that this branch calls and other work builds.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Stops the side fibers of set r3.
PPC_FUNC_IMPL(__imp__sub_824C0458) { velra::game::unbuilt_routine(ctx, base, 0x824C0458); }
// Selects side set r3.
PPC_FUNC_IMPL(__imp__sub_824C04D0) { velra::game::unbuilt_routine(ctx, base, 0x824C04D0); }
// Releases the held start-list fibers.
PPC_FUNC_IMPL(__imp__sub_824B9598) { velra::game::unbuilt_routine(ctx, base, 0x824B9598); }
// Scan of thread r3 to the next opcode of list r4; r3 = the command, 0 = none.
PPC_FUNC_IMPL(__imp__sub_824BE9A8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824BE9A8, 0);
}
// Model variant and flag reset.
PPC_FUNC_IMPL(__imp__sub_824BBC10) { velra::game::unbuilt_routine(ctx, base, 0x824BBC10); }
// Voice-line window off with a music return over r3 frames.
PPC_FUNC_IMPL(__imp__sub_824BBED0) { velra::game::unbuilt_routine(ctx, base, 0x824BBED0); }
// Loads the front-end 2D resources.
PPC_FUNC_IMPL(__imp__sub_824C1B68) { velra::game::unbuilt_routine(ctx, base, 0x824C1B68); }
// r3 = 1 when the front-end 2D resources are ready; answers ready so that the
// title screen does not wait on a loader that is not there.
PPC_FUNC_IMPL(__imp__sub_824C1D78) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824C1D78, 1);
}
// Clears the character mask textures.
PPC_FUNC_IMPL(__imp__sub_824B7CE8) { velra::game::unbuilt_routine(ctx, base, 0x824B7CE8); }
