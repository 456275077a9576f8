// The catch-up adjustment of the racer parameters. Not translated yet: it reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82638E50) { velra::game::unbuilt_routine(ctx, base, 0x82638E50); }
