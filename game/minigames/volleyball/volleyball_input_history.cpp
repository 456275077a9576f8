// The volleyball players' input histories: the per-frame record of each
// player's pad input and the reset of the histories and pending button actions.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Resets the four input histories and the four pending button actions.
PPC_FUNC_IMPL(__imp__sub_8267FD90) { velra::game::unbuilt_routine(ctx, base, 0x8267FD90); }
// Records player r3's pad input of this frame into its input history.
PPC_FUNC_IMPL(__imp__sub_82681138) { velra::game::unbuilt_routine(ctx, base, 0x82681138); }
