// The tug of war's event entry points. Not translated yet: each reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Tug of war teardown: deletes its script tasks.
PPC_FUNC_IMPL(__imp__sub_8269F9F0) { velra::game::unbuilt_routine(ctx, base, 0x8269F9F0); }
// Tug of war player set-up for players 0 and 1.
PPC_FUNC_IMPL(__imp__sub_8269FBF8) { velra::game::unbuilt_routine(ctx, base, 0x8269FBF8); }
