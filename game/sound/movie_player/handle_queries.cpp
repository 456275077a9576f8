// Queries of a movie handle that other parts of the player make. Not
// translated yet: each reports its call and does nothing, so the caller's
// result words keep what it put there.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Presentation time of handle r3 as numerator (word r4) and denominator
// (word r5).
PPC_FUNC_IMPL(__imp__sub_829BDBB8) { velra::game::unbuilt_routine(ctx, base, 0x829BDBB8); }
// Stores the address of handle r3's timed-data cursor at r4.
PPC_FUNC_IMPL(__imp__sub_829BE280) { velra::game::unbuilt_routine(ctx, base, 0x829BE280); }
