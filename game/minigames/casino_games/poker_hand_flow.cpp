// The poker table's per-frame step. Not translated yet: it reports its call
// and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Per-frame step: counts the wait down, services the displays and voices.
PPC_FUNC_IMPL(__imp__sub_8245EBA8) { unbuilt_routine(ctx, base, 0x8245EBA8); }
