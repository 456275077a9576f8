// The streaming library's global lock. Not translated yet: each reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Takes the library's global lock.
PPC_FUNC_IMPL(__imp__sub_829B0518) { unbuilt_routine(ctx, base, 0x829B0518); }
// Releases the library's global lock.
PPC_FUNC_IMPL(__imp__sub_829B0558) { unbuilt_routine(ctx, base, 0x829B0558); }
