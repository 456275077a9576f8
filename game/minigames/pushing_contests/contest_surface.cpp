// The surface of the pushing contest's ring, not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Unit normal of the surface record r4, written as four floats at r3.
PPC_FUNC_IMPL(__imp__sub_8269F0A8) { velra::game::unbuilt_routine(ctx, base, 0x8269F0A8); }
