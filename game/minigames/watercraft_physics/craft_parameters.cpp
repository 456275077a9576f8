// Watercraft parameters of one racer for its two choices. Not translated
// yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82632020) { velra::game::unbuilt_routine(ctx, base, 0x82632020); }
