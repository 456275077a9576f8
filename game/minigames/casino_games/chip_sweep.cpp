// The sweep of the losing chips off the roulette table, not translated yet:
// it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Starts the sweep: r3 = the winning-spot list, r4 = its count, r5 = the
// result spot.
PPC_FUNC_IMPL(__imp__sub_82452D58) { velra::game::unbuilt_routine(ctx, base, 0x82452D58); }
