// The library's notices. Not built yet: the notice reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Notice: r3 = text (may be 0).
PPC_FUNC_IMPL(__imp__sub_829B0B20) { velra::game::unbuilt_routine(ctx, base, 0x829B0B20); }
