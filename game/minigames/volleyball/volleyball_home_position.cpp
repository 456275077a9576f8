// The home position step of the volleyball players.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Walks player r3 toward its home position.
PPC_FUNC_IMPL(__imp__sub_8267B730) { velra::game::unbuilt_routine(ctx, base, 0x8267B730); }
