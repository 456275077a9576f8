// The reset of the UI presentation parameters to their defaults, not
// translated yet: it reports its call and changes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82460E68) { velra::game::unbuilt_routine(ctx, base, 0x82460E68); }
