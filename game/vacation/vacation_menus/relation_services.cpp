// The fallback scene start of a location screen. Not translated yet: it
// reports its call and changes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Fallback scene start of a location screen: r3 = signed kind byte, r4 = time
// of day.
PPC_FUNC_IMPL(__imp__sub_826B87D8) { unbuilt_routine(ctx, base, 0x826B87D8); }
