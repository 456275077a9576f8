// The decoder library's word copy, used by the table set-up and the header
// layer. Not built yet: it reports its call and copies nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Copies r5 words from r4 to r3.
PPC_FUNC_IMPL(__imp__sub_829DDA58) { velra::game::unbuilt_routine(ctx, base, 0x829DDA58); }
