// Craft parameters of a racer from its two craft choices. Not translated
// yet: they report their call and do nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Watercraft parameters of one racer for its two choices.
PPC_FUNC_IMPL(__imp__sub_82632020) { velra::game::unbuilt_routine(ctx, base, 0x82632020); }

// Loads a racer's throttle, craft kind and drive parameters from its choice
// record: r3 = racer record, r4 = choice column, r5 = choice row.
PPC_FUNC_IMPL(__imp__sub_82631ED8) { velra::game::unbuilt_routine(ctx, base, 0x82631ED8); }
