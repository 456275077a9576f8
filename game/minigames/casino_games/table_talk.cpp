// Reactions queued for the girls at the roulette table. Not translated yet:
// each reports its call and queues nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Queues reaction 4 (a seat won) for the girl code in r3.
PPC_FUNC_IMPL(__imp__sub_8244F6C0) { velra::game::unbuilt_routine(ctx, base, 0x8244F6C0); }

// ---- Queues reaction 5 (a seat won at least five times its stake) for the
// girl code in r3.
PPC_FUNC_IMPL(__imp__sub_8244F730) { velra::game::unbuilt_routine(ctx, base, 0x8244F730); }
