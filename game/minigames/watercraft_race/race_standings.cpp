// Race standings and race bookkeeping. Not translated yet: they report
// their call and do nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Standings step: r3 = RaceStatusBlock, r4 = the RacerProgress records.
PPC_FUNC_IMPL(__imp__sub_82646CB0) { velra::game::unbuilt_routine(ctx, base, 0x82646CB0); }

// Ranks the racers again: r3 = RaceStatusBlock, r4 = the RacerProgress records.
PPC_FUNC_IMPL(__imp__sub_82646DE8) { velra::game::unbuilt_routine(ctx, base, 0x82646DE8); }
