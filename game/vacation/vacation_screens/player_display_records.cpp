// The per-slot display records of the vacation screens (120 bytes each at
// 0x8397A5B0). Not translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Resets the display record of player slot r3 (0-3; a larger r3 returns).
PPC_FUNC_IMPL(__imp__sub_826F4518) { velra::game::unbuilt_routine(ctx, base, 0x826F4518); }
