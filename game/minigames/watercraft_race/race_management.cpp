// The race management step (computer control pass). Not translated yet: it
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Race management, once per update.
PPC_FUNC_IMPL(__imp__sub_82638CE0) { velra::game::unbuilt_routine(ctx, base, 0x82638CE0); }
