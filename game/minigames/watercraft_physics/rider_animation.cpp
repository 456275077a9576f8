// Rider animations on the craft. Not translated yet: it reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Starts rider animation r3 of racer r4 with mode r5 on craft record r6.
PPC_FUNC_IMPL(__imp__sub_82636B00) { velra::game::unbuilt_routine(ctx, base, 0x82636B00); }
