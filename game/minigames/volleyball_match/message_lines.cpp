// The match's message lines.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Per-frame step of the four message lines.
PPC_FUNC_IMPL(__imp__sub_8268ABE8) { velra::game::unbuilt_routine(ctx, base, 0x8268ABE8); }
