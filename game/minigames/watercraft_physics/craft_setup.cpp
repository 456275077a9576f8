// The craft set-up at race start. Not translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82632250) { velra::game::unbuilt_routine(ctx, base, 0x82632250); }
