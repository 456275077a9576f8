// The speed figures of a craft. Not translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82637B98) { velra::game::unbuilt_routine(ctx, base, 0x82637B98); }
