// Resets of the poker table's player records. Not translated yet: each
// routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- r3 = poker table: empties its four player records.
PPC_FUNC_IMPL(__imp__sub_82441040) { velra::game::unbuilt_routine(ctx, base, 0x82441040); }
