// Release of a whole voice list: not translated yet. It reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Releases every voice of the list r3 and leaves it empty.
PPC_FUNC_IMPL(__imp__sub_82668178) { velra::game::unbuilt_routine(ctx, base, 0x82668178); }
