// Lobby routines that other work builds; each reports its call and does
// nothing until then.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Name tag of a character: r3 = the slot.
PPC_FUNC_IMPL(__imp__sub_8257B788) { velra::game::unbuilt_routine(ctx, base, 0x8257B788); }
