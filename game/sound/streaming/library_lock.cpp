// The streaming library's global lock (a recursive critical section) and its
// counted module. Not translated yet: each reports its call and does nothing,
// so callers run unlocked on the one thread that reaches them.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Lock module start-up (counted).
PPC_FUNC_IMPL(__imp__sub_829B0430) { unbuilt_routine(ctx, base, 0x829B0430); }
// Lock module shut-down (counted).
PPC_FUNC_IMPL(__imp__sub_829B04A0) { unbuilt_routine(ctx, base, 0x829B04A0); }
// Takes the global lock.
PPC_FUNC_IMPL(__imp__sub_829B0518) { unbuilt_routine(ctx, base, 0x829B0518); }
// Releases the global lock.
PPC_FUNC_IMPL(__imp__sub_829B0558) { unbuilt_routine(ctx, base, 0x829B0558); }
