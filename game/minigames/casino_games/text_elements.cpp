// The initialiser of the 2D text elements shared with the menus, not
// translated yet: it reports its call and leaves the element as it was.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82432818) { velra::game::unbuilt_routine(ctx, base, 0x82432818); }
