// Effect-particle pool reset of a scene slot. Not translated yet: reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// r3 = scene slot; resets that slot's effect-particle pool.
PPC_FUNC_IMPL(__imp__sub_82673698) { unbuilt_routine(ctx, base, 0x82673698); }
