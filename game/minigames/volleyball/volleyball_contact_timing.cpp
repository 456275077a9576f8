// The contact timing update of the volleyball players.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Times and starts player r3's chosen action.
PPC_FUNC_IMPL(__imp__sub_8267A1A0) { velra::game::unbuilt_routine(ctx, base, 0x8267A1A0); }
