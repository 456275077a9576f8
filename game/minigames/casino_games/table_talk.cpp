// The roulette table's talk. Not translated yet: requesting a seated girl's
// voice data reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- r3 = girl; no result.
PPC_FUNC_IMPL(__imp__sub_8244FA50) { velra::game::unbuilt_routine(ctx, base, 0x8244FA50); }
