// The team tactic plan of a volleyball team: per-frame watch and plan building.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Watches and builds team r3's tactic plan.
PPC_FUNC_IMPL(__imp__sub_8267CF60) { velra::game::unbuilt_routine(ctx, base, 0x8267CF60); }
PPC_FUNC_IMPL(__imp__sub_8267CA70) { velra::game::unbuilt_routine(ctx, base, 0x8267CA70); }
